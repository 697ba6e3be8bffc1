// The class-up: its offer in the state pop-up, the awards it pays, the reset of the stages, the
// slots and the skill levels, what it keeps, and its confirmation, which never leaves the
// attacks stopped.
#include <gtest/gtest.h>

#include <string>

#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/ui.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

struct slot_fill {
    int num;
    const char* letters;
};

struct class_up_game : testing::game_fixture {
    class_up_game(int stage, int player_lv, std::initializer_list<slot_fill> filled, preference_store* own = nullptr)
        : game_fixture(1, own) {
        store().set_int("GAME_STAGE", stage);
        store().set_int("PLAYER_LV", player_lv);
        store().set_int("SLOT_LOCK_CHK", 4);
        store().set_int("MONSTER_HIGH_NUM", 40);
        store().set_string("SKILL_BUY_STRING", "123");
        int n = 1;
        for (const slot_fill& f : filled) {
            store().set_int(slot_store_key(n, "NUM"), f.num);
            store().set_int(slot_store_key(n, "LV"), 7);
            store().set_string(slot_store_key(n, "SKILL_STRING"), f.letters);
            ++n;
        }
        for (int s = 1; s <= 10; ++s) store().set_int("SKILL_" + std::to_string(s) + "_LEVEL", 5);
        start_play();
    }
    gm& hub() { return get<gm>("game_manager"); }
    const std::string& text(const std::string& name) { return get<ui_text>(name).text; }
    bool active(const std::string& name) { return object(name).active_self(); }
    // Opens the offer, confirms it and lets the sequence run to its OK button.
    void class_up() {
        hub().player_state_pop_open();
        hub().class_up_pop_open();
        hub().player_class_up_btn_click();
        host->seconds(7);
    }
};

constexpr slot_fill five_stars{55, "abcd"};

struct award_case {
    const char* what;
    int stage;
    int player_lv;
    std::initializer_list<slot_fill> slots;
    const char* gold;
    std::int64_t mana;
    int gems;
    const char* atk_text;
    int level_after;
    const char* next_level_text;
    const std::string* headline;
};
void PrintTo(const award_case& c, std::ostream* os) { *os << c.what; }

// gold = stage × (a × b + 1) × (1 + a × stage), a = 2 × slot 1's monster + the others', b = the
// letters; gems = the larger of 2 × (Σ(monster + letters) + 8 + stage) − 2 × level and the stage;
// mana = gems + a × b. The two gold products are 64-bit: the full slots' first one passes the
// 32-bit range from stage 135,565 on.
const award_case award_cases[] = {
    {"first_at_stage_50", 50, 0, {{10, "ab"}, {8, "c"}}, "5954250", 242, 158, "+50%", 50, "50",
     &text_script::class_up_main_text_classup},
    {"stage_120_over_level_100", 120, 100, {{30, ""}}, "864120", 120, 120, "+20%", 120, "120",
     &text_script::class_up_main_text_only_lvup},
    {"stage_60_below_level_80", 60, 80, {{12, "a"}}, "2161500", 84, 60, "+0%", 80, "80",
     &text_script::class_up_main_text_only_gem},
    {"stage_73_with_full_slots", 73, 50,
     {five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars}, "41787417448",
     16846, 1006, "+23%", 73, "73", &text_script::class_up_main_text_only_lvup},
    {"stage_135565_past_32_bits", 135'565, 100'000,
     {five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars},
     "144106296212131540", 151405, 135565, "+35565%", 135565, "135565", &text_script::class_up_main_text_only_lvup},
    {"highest_stage", 2'000'000, 1'999'000,
     {five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars, five_stars},
     "31365180031682000000", 2015840, 2000000, "+1000%", 2000000, "2000000", &text_script::class_up_main_text_only_lvup},
};

struct class_up_awards : ::testing::TestWithParam<award_case> {};

TEST_P(class_up_awards, pay_gold_mana_and_gems_and_raise_the_level) {
    const award_case& c = GetParam();
    class_up_game g(c.stage, c.player_lv, c.slots);
    g.hub().player_state_pop_open();
    ASSERT_TRUE(g.active("revive_set_obj"));
    EXPECT_FALSE(g.active("revive_set_no_obj"));
    EXPECT_EQ(g.text("class_up_now_lv_text"), std::to_string(c.player_lv));
    EXPECT_EQ(g.text("class_up_next_lv_text"), c.next_level_text);
    EXPECT_EQ(g.text("class_up_get_gem_text"), "+" + std::to_string(c.gems));
    EXPECT_EQ(g.text("class_up_main_text"), *c.headline);

    const decimal_number gold_before = gm::gold_total;
    g.class_up();
    EXPECT_EQ(gm::gold_total - gold_before, *decimal_number::parse(c.gold));
    EXPECT_EQ(gm::mana_total, c.mana);
    EXPECT_EQ(gm::gem_total, c.gems);
    EXPECT_EQ(gm::player_lv, c.level_after);
    EXPECT_EQ(g.store().get_int("PLAYER_LV"), c.level_after);
    EXPECT_EQ(g.store().get_string("MANA_TOTAL"), std::to_string(c.mana));
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), c.gems);
    EXPECT_EQ(g.text("class_up_award_1_text"), c.atk_text);
    EXPECT_EQ(g.text("class_up_award_3_text"), "+" + std::to_string(c.mana));
    EXPECT_EQ(g.text("class_up_award_4_text"), "+" + std::to_string(c.gems));
    g.hub().number_string_change_gold(*decimal_number::parse(c.gold));
    EXPECT_EQ(g.text("class_up_award_2_text"), "+" + gm::number_string);
}

INSTANTIATE_TEST_SUITE_P(stages, class_up_awards, ::testing::ValuesIn(award_cases), testing::named_by_what{});

TEST(class_up_offer, opens_at_stage_50) {
    for (int stage : {49, 50}) {
        class_up_game g(stage, 0, {{10, "ab"}});
        g.hub().player_state_pop_open();
        EXPECT_EQ(g.active("revive_set_obj"), stage == 50) << stage;
        EXPECT_EQ(g.active("revive_set_no_obj"), stage != 50) << stage;
    }
    // Before the first class-up the next icon is tier 1's and the level now shows 0.
    class_up_game g(50, 0, {{10, "ab"}});
    g.hub().player_state_pop_open();
    EXPECT_EQ(g.get<ui_image>("class_up_next_Image").img, g.eng().assets().sprite_named("player_icon_1"));
    EXPECT_EQ(g.get<ui_image>("class_up_now_Image").img, g.eng().assets().sprite_named("player_icon_0"));
    EXPECT_EQ(g.text("class_up_now_lv_text"), "0");
}

TEST(class_up_reset, restarts_the_stages_with_empty_slots_and_keeps_the_rest) {
    memory_preference_store saved;
    {
        class_up_game g(50, 0, {{10, "ab"}, {8, "c"}}, &saved);
        gm::game_sub_stage = 6;
        gm::game_stage_best = 64;
        g.class_up();
        EXPECT_EQ(gm::game_stage, 1);
        EXPECT_EQ(gm::game_sub_stage, 1);
        for (int n = 1; n <= slot_count; ++n) {
            EXPECT_EQ(gm::slot(n).monster_num, 0) << n;
            EXPECT_EQ(gm::slot(n).monster_lv, 1) << n;
            EXPECT_EQ(gm::slot(n).monster_skill_string, "") << n;
        }
        for (int level : gm::skill_level) EXPECT_EQ(level, 1);
        EXPECT_EQ(gm::monster_high_num, 40);
        EXPECT_EQ(gm::slot_lock_chk, 4);
        EXPECT_EQ(gm::skill_buy_string, "123");
        EXPECT_EQ(gm::game_stage_best, 64);
        // The pop-up now shows stage 1: no class-up on offer, and the slot list back at its top.
        EXPECT_FALSE(g.active("revive_set_obj"));
        EXPECT_EQ(g.object("monster_pop_contents").local_position, (vec3{0, 0, 0}));
        EXPECT_TRUE(g.active("class_up_ok_btn"));
        EXPECT_FALSE(g.hub().class_up_start_bool);
        // The OK lowers the rows and lifts the overlay.
        g.hub().class_up_end_ok_click();
        g.host->seconds(3);
        EXPECT_FALSE(g.active("class_up_bg_black_obj"));
        EXPECT_FALSE(g.active("class_up_ok_btn"));
        EXPECT_FLOAT_EQ(g.object("class_up_award_1_set").local_position.y, -780);
        // The battle goes on at stage 1 with nobody in the slots.
        g.host->seconds(5);
        EXPECT_EQ(gm::game_stage, 1);
    }
    // The full save holds it: the next start is at stage 1 with empty slots and the new level.
    testing::game_fixture again(1, &saved);
    again.start_play();
    EXPECT_EQ(gm::game_stage, 1);
    EXPECT_EQ(gm::player_lv, 50);
    for (int n = 1; n <= slot_count; ++n) EXPECT_EQ(gm::slot(n).monster_num, 0) << n;
    EXPECT_EQ(saved.get_int("SKILL_3_LEVEL"), 1);
    EXPECT_EQ(again.get<ui_text>("player_lv_text").text, "50");
}

// ---- The confirmation ----

struct leave_case {
    const char* what;
    void (*leave)(class_up_game&);
};
void PrintTo(const leave_case& c, std::ostream* os) { *os << c.what; }

const leave_case leave_cases[] = {
    {"cancel", [](class_up_game& g) { g.hub().class_up_pop_close(); }},
    {"back_key", [](class_up_game& g) { g.host->back(); g.host->frames(2); }},
    {"state_pop_close", [](class_up_game& g) { g.hub().player_state_pop_close(); }},
};

struct leaving_the_confirmation : ::testing::TestWithParam<leave_case> {};

TEST_P(leaving_the_confirmation, restarts_the_attacks_and_hides_it) {
    class_up_game g(55, 0, {{10, "ab"}});
    g.hub().player_state_pop_open();
    g.hub().class_up_pop_open();
    EXPECT_FALSE(gm::monster_attack_act_bool);
    EXPECT_TRUE(g.active("class_up_pop"));
    GetParam().leave(g);
    EXPECT_TRUE(gm::monster_attack_act_bool);
    EXPECT_FALSE(g.active("class_up_pop"));
    EXPECT_EQ(gm::game_stage, 55);   // nothing was given up
    EXPECT_EQ(gm::slot(1).monster_num, 10);
}

INSTANTIATE_TEST_SUITE_P(ways, leaving_the_confirmation, ::testing::ValuesIn(leave_cases), testing::named_by_what{});

TEST(class_up_sequence, ignores_the_back_key_until_its_ok_button) {
    class_up_game g(50, 0, {{10, "ab"}});
    g.hub().player_state_pop_open();
    g.hub().class_up_pop_open();
    g.hub().player_class_up_btn_click();
    EXPECT_TRUE(g.hub().class_up_start_bool);
    EXPECT_FALSE(gm::monster_attack_act_bool);
    g.host->back();
    g.host->frames(2);
    EXPECT_EQ(gm::game_state, "state");
    EXPECT_TRUE(g.active("class_up_bg_black_obj"));
}

}  // namespace
}  // namespace grim
