// The player level's tier: the level text, the gate's and the icon's looks, the gate's flames and
// the achievements reported; the best stage; and the player-state pop-up's bonus lines.
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "battle/monster_pop_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/local_games_service.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// The level and the owned items are written to the store before play starts, because the load
// reads them and sets the looks from them. The shop string holds one letter for each item owned;
// an empty one means none.
struct level_game : testing::game_fixture {
    explicit level_game(int player_lv, const char* shop = "") {
        store().set_int("PLAYER_LV", player_lv);
        store().set_string("SHOP_BUY_SAVE_STRING", shop);
        start_play();
    }
    gm& hub() { return get<gm>("game_manager"); }
    // The cast is to a reference, so a different games service throws here instead of giving a
    // null pointer.
    local_games_service& games() { return dynamic_cast<local_games_service&>(eng().games()); }
    const std::string& sprite_name(sprite s) { return eng().assets().name_of(s); }
    const std::string& text(const std::string& name) { return get<ui_text>(name).text; }
};

// Achievement numbers start at 1; tier 0 has none.
std::string tier_id(int t) { return "achievement_player_tier_" + std::to_string(t); }

// One row gives a stored level and all that must follow from it. The rows sit on both sides of
// several steps, such as 49 and 50, to catch a comparison that is off by one. A stored level of 0
// is shown as "1".
struct tier_case {
    const char* what;
    int player_lv;
    const char* level_text;
    int tier;
    float flame_y;   // the scene's own height where no flame burns
    bool flames;
};
// gtest finds this by the argument's namespace and prints the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const tier_case& c, std::ostream* os) { *os << c.what; }

// The tier steps at levels 50, 100, 150, 250, 350 and 500; flames burn from tier 5.
const tier_case tier_cases[] = {
    {"new_game", 0, "1", 0, 0.8f, false},
    {"level_49", 49, "49", 0, 0.8f, false},
    {"level_50", 50, "50", 1, 0.8f, false},
    {"level_99", 99, "99", 1, 0.8f, false},
    {"level_100", 100, "100", 2, 0.8f, false},
    {"level_150", 150, "150", 3, 0.8f, false},
    {"level_249", 249, "249", 3, 0.8f, false},
    {"level_250", 250, "250", 4, 0.8f, false},
    {"level_350", 350, "350", 5, 0.6f, true},
    {"level_499", 499, "499", 5, 0.6f, true},
    {"level_500", 500, "500", 6, 1.0f, true},
    {"highest_stage", 2'000'000, "2000000", 6, 1.0f, true},
};

struct tier_by_level : ::testing::TestWithParam<tier_case> {};

// Everything is checked after the load alone, with no further call. Level 250, for example, is
// tier 4: gate_4 and player_icon_4, both flames transparent at height 0.8, four reports, and
// achievements 1 to 4 at 100 with 5 and 6 at 0.
TEST_P(tier_by_level, picks_the_looks_the_flames_and_the_achievements) {
    const tier_case& c = GetParam();
    level_game g(c.player_lv);
    EXPECT_EQ(player_tier_of(c.player_lv), c.tier);
    EXPECT_EQ(g.text("player_lv_text"), c.level_text);
    EXPECT_EQ(g.sprite_name(g.get<sprite_renderer>("gate_Image").img), "gate_" + std::to_string(c.tier));
    EXPECT_EQ(g.sprite_name(g.get<ui_image>("player_icon_SpriteRenderer").img), "player_icon_" + std::to_string(c.tier));
    for (const char* flame : {"gate_fire_1_obj", "gate_fire_2_obj"}) {
        EXPECT_FLOAT_EQ(g.object(flame).local_position.y, c.flame_y) << flame;
        // Flames that do not burn stay in the scene with an alpha of 0.
        EXPECT_FLOAT_EQ(g.get<sprite_renderer>(flame).col.a, c.flames ? 0.7f : 0.0f) << flame;
    }
    EXPECT_EQ(g.hub().gate_ani_chk, c.flames);
    // Every tier reached once at the load; none above it.
    EXPECT_EQ(g.games().reports(), c.tier);
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(g.games().achievement_percent(tier_id(t)), t <= c.tier ? 100 : 0) << t;
}

// gtest needs parameter names that are unique and made of letters, digits and underscores, so a
// new row's name should keep to that.
INSTANTIATE_TEST_SUITE_P(levels, tier_by_level, ::testing::ValuesIn(tier_cases), testing::named_by_what{});

// Level 500 is tier 6: six reports from the load and six from the call below make twelve.
// Reporting again is accepted, but a second flame routine would disturb the order of the pictures.
TEST(player_level, each_call_reports_every_tier_again_and_the_flames_start_once) {
    level_game g(500);
    g.hub().player_lv_set();
    EXPECT_EQ(g.games().reports(), 12);
    // The flames show their eight frames in turn, each for 0.07 s (five frames of 1/60 s), and
    // start over: one routine, however often the level is set.
    auto& flame = g.get<sprite_renderer>("gate_fire_1_obj");
    auto& frames = g.get<sprite_script>("gate_fire_sprite_script");
    std::vector<sprite> shown;
    for (int f = 0; f < 45; ++f) {
        // Only changes are recorded, so a picture held for five frames is one entry; 45 frames
        // give nine entries.
        if (shown.empty() || shown.back() != flame.img) shown.push_back(flame.img);
        g.host->frame();
    }
    // Stops here on a short list, since the loop over neighbours would pass without checking
    // anything if the flame never changed.
    ASSERT_GE(shown.size(), 9u);   // every frame, one of them twice
    auto frame_of = [&](sprite s) {
        for (int i = 0; i < 8; ++i)
            if (*frames.at(i) == s) return i;
        // A picture outside the eight gives -1, which can never equal the expected index of 0 to
        // 7, so it fails the check below.
        return -1;
    };
    // The remainder lets the last picture be followed by the first: after 7 comes (7 + 1) % 8 = 0.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(frame_of(shown[i]), (frame_of(shown[i - 1]) + 1) % 8) << i;
    EXPECT_EQ(g.get<sprite_renderer>("gate_fire_2_obj").img, flame.img);
}

// The best stage is raised from 30 to 31 and stored; the later stage 12 must change neither the
// value in memory nor the stored one.
TEST(player_level, the_best_stage_only_rises) {
    level_game g(0);
    gm::game_stage_best = 30;
    gm::game_stage = 31;
    g.hub().game_stage_best_chk();
    EXPECT_EQ(g.store().get_int("GAME_STAGE_BEST"), 31);
    gm::game_stage = 12;
    g.hub().game_stage_best_chk();
    EXPECT_EQ(gm::game_stage_best, 31);
    EXPECT_EQ(g.store().get_int("GAME_STAGE_BEST"), 31);
}

// ---- The state pop-up ----

// Reads the pop-up's value column as its lines.
std::string lines_of(level_game& g) {
    // Opening the pop-up writes the column, so it has to come before the text is read. It also
    // changes the game state to "state".
    g.hub().player_state_pop_open();
    return g.text("player_state_right_text");
}

// Level 120 is tier 2, which together with item 'd' gives the 12% of the first line. The second
// line is the level itself, and the bonus string repeats that figure without its sign and percent
// mark.
TEST(player_state_pop, with_no_bonus_every_line_is_zero_but_the_level_in_the_attack) {
    level_game g(120, "d");
    EXPECT_EQ(lines_of(g), "+12%\n+120%\n+0%\n+0%\n+0%\n+0%\n+0%\n+0%\n+0%");
    EXPECT_EQ(gm::game_state, "state");
    EXPECT_TRUE(g.object("player_state_pop_obj").active_self());
    EXPECT_EQ(g.text("player_state_lv_text"), "120");
    EXPECT_EQ(g.get<ui_image>("player_state_pop_icon").img, g.get<ui_image>("player_icon_SpriteRenderer").img);
    EXPECT_EQ(g.hub().player_lv_bonus_string, "120");
}

// A decimal separator of the user's locale never reaches the texts.
struct comma_decimals : std::numpunct<char> {
    // Installed as the global locale below, this would turn 49.5 into "49,5" in any text written
    // through a stream that takes that locale.
    char do_decimal_point() const override { return ','; }
};

TEST(player_state_pop, sums_every_source_in_float_and_writes_them_with_a_point) {
    level_game g(7, "ac");
    // The new locale owns the facet and deletes it with its last copy. The former global locale is
    // kept for putting back.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new comma_decimals));
    artifact_script::artifact_atk_bonus = 12.5f;
    artifact_script::artifact_speed_bonus = 0.1f;
    artifact_script::artifact_criatk_bonus = 3;
    artifact_script::artifact_crirate_bonus = 1.25f;
    artifact_script::artifact_gold_bonus = 40;
    artifact_script::artifact_soul_bonus = 2.5f;
    artifact_script::artifact_summon_bonus = 15;
    artifact_script::artifact_skill_time_bonus = 0.75f;
    monster_pop_script::chk_monster_power_total_all = 10;
    monster_pop_script::chk_monster_speed_total_all = 2;
    monster_pop_script::chk_monster_cri_power_total_all = 30;
    monster_pop_script::chk_monster_cri_rate_total_all = 4;
    monster_pop_script::chk_monster_gold_bonus_all = 20;
    skill_script::skill_9_act_bool = true;
    // Skill 10 is off, so its damage of 50 must appear in no line, while skill 9, which is on,
    // adds its 20 to the attack.
    skill_script::skill_10_act_bool = false;
    canvas_skill_script::skill_9_damage = 20;
    canvas_skill_script::skill_10_damage = 50;
    const std::string lines = lines_of(g);
    // Put back before the checks, so neither their messages nor later tests run with the comma.
    std::locale::global(before);
    // Summon: tier 0 and no item 'd'. Attack 12.5 + 7 + 10 + 20; speed 0.1f + 2 in float.
    EXPECT_EQ(lines, "+0%\n+49.5%\n+2.1%\n+33%\n+5.25%\n+60%\n+2.5%\n+15%\n+0.75%");
    EXPECT_EQ(g.hub().player_lv_bonus_string, "49.5");
    // Items 'a' and 'c' are owned.
    EXPECT_TRUE(g.object("state_pop_item_set").active_self());
    // The pictures follow the order of the letters: 1 stands for 'a' and 3 for 'c', and the other
    // two stay hidden.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(g.object("state_pop_item_" + std::to_string(i)).active_self(), i == 1 || i == 3) << i;
}

// Both columns move right by 80 in Russian, from -80 to 0 and from 180 to 260. The language is
// changed between two openings without a new start, so the layout has to be chosen at each
// opening.
TEST(player_state_pop, lays_its_columns_out_wider_in_russian) {
    level_game g(0);
    g.hub().player_state_pop_open();
    EXPECT_FLOAT_EQ(g.object("player_state_left_obj").local_position.x, -80);
    EXPECT_FLOAT_EQ(g.object("player_state_right_obj").local_position.x, 180);
    EXPECT_FALSE(g.object("state_pop_item_set").active_self());
    text_script::language_string = "RUSIA";
    g.hub().player_state_pop_open();
    EXPECT_FLOAT_EQ(g.object("player_state_left_obj").local_position.x, 0);
    EXPECT_FLOAT_EQ(g.object("player_state_right_obj").local_position.x, 260);
}

// The first colour is set as the routine starts, before any frame. Each of the six samples is then
// half a second apart, and after 3 s the text has to be left white.
TEST(player_state_pop, the_level_blinks_yellow_three_times) {
    level_game g(60);
    auto& level = g.get<ui_text>("player_state_lv_text");
    g.hub().start_routine(g.hub().player_lv_ani_start());
    const bool yellow_at[] = {true, false, true, false, true, false};
    for (bool yellow : yellow_at) {
        EXPECT_EQ(level.col, yellow ? gm::color_yellow : gm::color_white);
        g.host->seconds(0.5);
    }
    EXPECT_EQ(level.col, gm::color_white);
}

}  // namespace
}  // namespace grim
