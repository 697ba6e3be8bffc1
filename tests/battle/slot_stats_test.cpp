// One slot's battle values: attack per hit, speed and critical values, the team bonus of the
// fourth letters, the letter texts and icons.
#include <gtest/gtest.h>

#include "core/shop_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Google Test builds a new fixture for each test, so the game in g starts over every time. Tests
// that need a chosen base attack go through compute(); the last one runs the real pass over the
// slots instead.
struct slot_stats : ::testing::Test {
    gate_game g;
    void SetUp() override { g.start_play(); }

    // Computes slot n as the pass does, from a base attack of the caller's choice.
    const monster_slot& compute(int n, const decimal_number& base, int lv, const std::string& letters) {
        gate_game::put(n, 1, lv, letters);
        monster_pop_script& pop = g.slots();
        pop.set_slot_select = n;
        // The base has to be written anew in each call. The computation replaces it with the
        // level-adjusted value, so without this line the level growth would pile up from one call
        // to the next.
        monster_script::monster_atk_basic = base;
        pop.chk_reset();
        pop.monster_skill_set(letters);
        // The result refers to the slot itself and is no copy: a later compute() for the same slot
        // changes what an earlier result shows.
        return game_manager_script::slot(n);
    }
};

TEST_F(slot_stats, attack_per_hit_follows_level_letters_and_the_global_modifiers) {
    struct row {
        const char* what;
        int lv;
        const char* letters;
        int player_lv;
        float artifact_atk;
        int x2;
        const char* power;
    };
    // Power is the level-adjusted base × (1 + percent × 0.010001) × (1 + letters / 2), doubled
    // when x2 is 2. First row: the base grows to 142, 'a' gives 30 × 2 letters = 60 and 'e' gives
    // 10 × level 3 = 30, so 142 × 1.90009 × 2 = 539.62556. Last row: three 'a' give 120 each, so
    // 100 × 4.60036 × 3 = 1380.108.
    const row rows[] = {
        {"worked example", 3, "ae", 0, 0, 1, "539.62556"},
        {"one upgrade later", 4, "ae", 0, 0, 1, "652.0326"},
        {"level 1 adds nothing", 1, "", 0, 0, 1, "100"},
        {"power period doubles", 3, "ae", 0, 0, 2, "1079.25112"},
        {"player level percent", 1, "", 20, 0, 1, "120.002"},
        {"artifact percent", 1, "", 0, 40, 1, "140.004"},
        {"5 stars, fourth letter counts no attack", 1, "aaab", 0, 0, 1, "1380.108"},
    };
    for (const row& r : rows) {
        // The three modifiers are static and outlive a row, so each row writes all of them;
        // otherwise the doubled power of the fourth row would carry over into the fifth.
        game_manager_script::player_lv = r.player_lv;
        artifact_script::artifact_atk_bonus = r.artifact_atk;
        shop_script::x2_int = r.x2;
        const monster_slot& s = compute(1, 100, r.lv, r.letters);
        EXPECT_EQ(s.monster_power, dec(r.power)) << r.what << ": " << s.monster_power.to_string();
    }
    // The level-adjusted base is left for whoever reads it next: 100 + 2 × 20 + 2 at level 3.
    compute(1, 100, 3, "ae");
    EXPECT_EQ(monster_script::monster_atk_basic, decimal_number(142));
    // The damage text drops the fraction: 539.62556 reads 539, not 540.
    EXPECT_EQ(game_manager_script::slot(1).damage_string, "539");
}

TEST_F(slot_stats, own_letters_raise_speed_and_critical_values_by_letter_count_and_level) {
    struct row {
        int lv;
        const char* letters;
        float speed;
        int cri_power, cri_rate;
    };
    // A letter is worth more the more letters the slot has. Three 'b' give 6 points each, and 18
    // points × 0.025 make 0.45. In "ccd" each 'c' adds 90 to the basic 100 and 'd' gives 6. 'f' is
    // also multiplied by the level: 2 × 10 × 5 = 100.
    const row rows[] = {
        {1, "b", 0.05f, 100, 0},        {1, "ccd", 0.0f, 100 + 180, 6},   {5, "ff", 0.0f, 100 + 50 * 2, 0},
        {2, "bbb", 0.45f, 100, 0},     {1, "", 0.0f, 100, 0},
    };
    for (const row& r : rows) {
        const monster_slot& s = compute(1, 10, r.lv, r.letters);
        EXPECT_FLOAT_EQ(s.monster_speed, r.speed) << r.letters;
        EXPECT_EQ(s.monster_cri_power, r.cri_power) << r.letters;
        EXPECT_EQ(s.monster_cri_rate, r.cri_rate) << r.letters;
    }
}

TEST_F(slot_stats, fourth_letters_of_every_slot_make_the_team_bonus) {
    gate_game::put(2, 9, 1, "aabb");
    gate_game::put(3, 9, 1, "cccb");
    gate_game::put(5, 0, 1, "ddda");   // emptied, but its letters still count
    gate_game::put(6, 9, 1, "ffae");
    // Slot 1 has no fourth letter, so it receives the team bonus without adding to it. Check s
    // before the next compute(), which writes to the same slot.
    const monster_slot& s = compute(1, 100, 1, "b");
    // The amounts of fourth letters are fixed: 'b' in slots 2 and 3 gives 2 + 2, 'a' in slot 5
    // gives 30 and 'e' in slot 6 gives 30.
    EXPECT_EQ(monster_pop_script::chk_monster_speed_total_all, 4);
    EXPECT_EQ(monster_pop_script::chk_monster_power_total_all, 30);
    EXPECT_EQ(monster_pop_script::chk_monster_gold_bonus_all, 30);
    EXPECT_FLOAT_EQ(s.monster_speed, 0.15f);   // own 2 points and 2 × 2 from the team
    EXPECT_EQ(s.monster_power, dec("195.0045"));   // 100 + 30.003 %, × 1.5
    // 'c' and 'd' as fourth letters go to everyone's critical values.
    gate_game::put(2, 9, 1, "aaac");
    gate_game::put(3, 9, 1, "aaad");
    const monster_slot& t = compute(1, 100, 1, "");
    EXPECT_EQ(t.monster_cri_power, 130);
    EXPECT_EQ(t.monster_cri_rate, 2 + 0);
}

TEST_F(slot_stats, skills_enter_through_their_flags) {
    canvas_skill_script::skill_9_damage = 20;
    canvas_skill_script::skill_6_act_up = 50;
    skill_script::skill_6_act_bool_pvp = true;   // any mode's flag counts
    // Both skill amounts are set, but only skill 6 has a flag up, so just its 50 counts. Each flag
    // is lowered before the next rises, which keeps the effects apart.
    EXPECT_EQ(compute(1, 100, 1, "").monster_power, dec("150.005"));
    skill_script::skill_6_act_bool_pvp = false;
    skill_script::skill_9_act_bool = true;
    EXPECT_EQ(compute(1, 100, 1, "").monster_power, dec("120.002"));
    skill_script::skill_9_act_bool = false;
    skill_script::skill_5_act_bool_map = true;
    EXPECT_FLOAT_EQ(compute(1, 100, 1, "b").monster_speed, 0.05f + 1.25f);
}

TEST_F(slot_stats, letters_are_described_and_shown_as_icons) {
    compute(1, 100, 3, "ae");
    monster_pop_script& pop = g.slots();
    // The literals are split after \xB7 because a hex escape swallows all hex digits behind it,
    // and the A, C and D that begin these words are such digits.
    EXPECT_EQ(pop.monster_skill_string, "\xC2\xB7" "Attack +60%\n\xC2\xB7" "Damage per level +10%");
    compute(1, 100, 1, "abcd");
    EXPECT_EQ(pop.monster_skill_string, "\xC2\xB7" "Attack +120%\n\xC2\xB7" "Attack speed +8%\n\xC2\xB7" "Critical damage +120%"
                                        "\n<color=#FF9900>\xC2\xB7" "All Monsters Critical Chance +2%</color>");

    pop.skill_icon_set_slot_num = 4;
    pop.monster_icon_set("fed");
    // The sprite index is the letter's place in the alphabet, 'a' being 1, and 0 stands for an
    // empty place, whose amount is blank. With three letters 'f' and 'e' show 5 × 3 and 'd' shows
    // 2 × 3.
    const int icons[] = {6, 5, 4, 0};
    const char* amounts[] = {"15%", "15%", "6%", ""};
    for (int k = 1; k <= 4; ++k) {
        const std::string at = "4_" + std::to_string(k);
        const sprite want = g.get<sprite_script>("skill_icon_sprite_script").sprite_img[static_cast<std::size_t>(icons[k - 1])];
        EXPECT_EQ(g.image("skill_icon_" + at).img, want) << k;
        EXPECT_EQ(g.image("skill_icon_detail_" + at).img, want) << k;
        EXPECT_EQ(g.text("skill_num_" + at).text, amounts[k - 1]) << k;
    }
    pop.skill_icon_set_slot_num = 0;
    pop.monster_icon_set("abce");
    // The fourth letter has its icon looked up by name and shows the fixed team amount, while 'a'
    // in the first place still grows with the four letters to 120%.
    EXPECT_EQ(g.image("skill_icon_0_4").img, g.named("skill_icon_11"));
    EXPECT_EQ(g.text("skill_num_0_4").text, "30%");
    EXPECT_EQ(g.text("skill_num_0_1").text, "120%");
}

TEST_F(slot_stats, a_bad_letter_changes_nothing_and_is_logged_once) {
    g.log().clear();
    const monster_slot& s = compute(1, 100, 1, "ag");
    // The 'g' brings no bonus of its own but still counts as a letter, both for the amount of 'a'
    // and for the factor 2.
    EXPECT_EQ(s.monster_power, dec("320.012"));   // 'a' at two letters: 60.006 %, × 2
    EXPECT_EQ(g.log_count("letter 'g' is not a to f"), 1u);
}

TEST_F(slot_stats, the_pass_skips_empty_slots_which_keep_their_last_values) {
    gate_game::put(1, 3, 2, "a");
    g.slots().slot_all_chk();
    const decimal_number first = game_manager_script::slot(1).monster_power;
    EXPECT_EQ(first, dec("55.771287"));   // wolf 23 → 28.6 at level 2, + 30.003 %, × 1.5
    EXPECT_TRUE(g.log().contains("slot_1 = ATK+30 SPD+0 CRP+0 CRI+0 LVP+0 LVC+0"));
    gate_game::put(1, 0, 1, "");
    // If the empty slot were computed again, the power period would change its power, so an equal
    // value proves that the pass left it alone.
    shop_script::x2_int = 2;
    g.slots().slot_all_chk();
    EXPECT_EQ(game_manager_script::slot(1).monster_power, first);
}

}  // namespace
}  // namespace grim
