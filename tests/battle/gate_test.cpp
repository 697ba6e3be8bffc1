// The summoning gate: odds, prices, the star roll, a failed and a successful tap, the locks and
// the two notices.
#include <gtest/gtest.h>

#include "battle/monster_catalogue.h"
#include "skills/artifact_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

TEST(gate_odds, base_and_shown_rates_by_monster_number) {
    struct row {
        int n;
        bool slot_2_empty;
        int base, shown;
    };
    // The base falls by 2 a number down to 20 at monster 40, then by 1: 100 − 2 × 2 = 96, 60 − 55
    // = 5. Monster 1 has 100 while slot 2 is empty. The shown rate is 8 lower but at least 1, so
    // monster 55 shows 1 and not −3.
    const row rows[] = {
        {0, false, 100, 92}, {1, false, 98, 90}, {1, true, 100, 92}, {2, false, 96, 88},  {40, false, 20, 12},
        {41, false, 19, 11}, {50, false, 10, 2}, {51, false, 9, 1},  {55, false, 5, 1},
    };
    gate_game g;
    g.start_play();
    for (const row& r : rows) {
        EXPECT_EQ(*monster_script::base_win_rate(r.n, r.slot_2_empty), r.base) << r.n;
        // The shown rate is worked out from the monster on the gate and from slot 2, so both are
        // set before the call.
        monster_script::monster_num = r.n;
        game_manager_script::slot(2).monster_num = r.slot_2_empty ? 0 : 1;
        g.gate().monster_win_ran_text_set();
        EXPECT_EQ(monster_script::monster_win_ran_next, r.shown) << r.n << (r.slot_2_empty ? " slot 2 empty" : "");
    }
    // Numbers off the ladder have no rate at all, not a rate of 0, so a caller has to check before
    // reading the value.
    EXPECT_FALSE(monster_script::base_win_rate(56, false));
    EXPECT_FALSE(monster_script::base_win_rate(-1, false));
}

TEST(gate_odds, shop_item_level_and_pity_bonuses_with_the_cap) {
    struct row {
        int n, player_lv, pity;
        bool item_d;
        int rate, shown;
    };
    // Levels 50, 100, 150, 250, 350 and 500 bring 1 to 6 points, and item d brings 10. Pity counts
    // in the real rate but not in the shown one. Monster 52 in the last row has 8 + 6 + 20 + 10 =
    // 44, while its shown rate starts from the lowest value 1: 1 + 6 + 10 = 17.
    const row rows[] = {
        {30, 0, 0, false, 40, 32},     {30, 49, 0, false, 40, 32},   {30, 50, 0, false, 41, 33},
        {30, 100, 0, false, 42, 34},   {30, 150, 0, false, 43, 35},  {30, 250, 0, false, 44, 36},
        {30, 350, 0, false, 45, 37},   {30, 500, 0, false, 46, 38},  {30, 0, 0, true, 50, 42},
        {30, 0, 20, false, 60, 32},    {3, 350, 0, false, 99, 91},   {2, 500, 20, true, 100, 100},
        {52, 500, 20, true, 44, 17},
    };
    gate_game g;
    g.start_play();
    game_manager_script::slot(2).monster_num = 1;
    for (const row& r : rows) {
        monster_script::monster_num = r.n;
        game_manager_script::player_lv = r.player_lv;
        monster_script::monster_win_rate_plus = r.pity;
        // Bought items are letters in one string: ad holds item d and abc does not.
        game_manager_script::shop_buy_save_string = r.item_d ? "ad" : "abc";
        // The two calls work out different numbers: the first the rate a tap is judged by, the
        // second the one the player reads.
        g.gate().monster_win_ran_chk();
        g.gate().monster_win_ran_text_set();
        EXPECT_EQ(monster_script::monster_win_ran, r.rate) << r.n << " lv " << r.player_lv << " pity " << r.pity;
        EXPECT_EQ(monster_script::monster_win_ran_next, r.shown) << r.n << " lv " << r.player_lv;
    }
}

TEST(gate_odds, star_roll_range_and_thresholds) {
    // The thresholds below do not move with the range, so a wider range only adds rolls that give
    // 1 star: 5 stars take 2 values out of 700 or out of 1000.
    EXPECT_EQ(monster_script::star_roll_range(1, 0), 700);
    EXPECT_EQ(monster_script::star_roll_range(49, 49), 700);
    EXPECT_EQ(monster_script::star_roll_range(50, 0), 800);
    EXPECT_EQ(monster_script::star_roll_range(3, 120), 900);
    EXPECT_EQ(monster_script::star_roll_range(400, 60), 1000);
    // The pairs are the two ends of each band: 0 and 1 give 5 stars, the next 10 values 4, the
    // next 50 values 3, the next 200 values 2, and the rest 1.
    const std::pair<int, int> rolls[] = {{0, 5}, {1, 5}, {2, 4}, {11, 4}, {12, 3}, {61, 3}, {62, 2}, {261, 2}, {262, 1}, {999, 1}};
    for (auto [roll, stars] : rolls) EXPECT_EQ(monster_script::stars_of_roll(roll), stars) << roll;
}

TEST(gate_price, empty_gate_and_next_tap_prices_with_the_artifact_reduction) {
    gate_game g;
    g.start_play();
    EXPECT_EQ(monster_script::monster_summon_gold, decimal_number(30));
    EXPECT_EQ(g.text("text_summon_gold_text").text, "30");

    g.stand_on_gate(2, 3, "ab");
    EXPECT_EQ(monster_script::monster_summon_gold, dec("157.5"));
    EXPECT_EQ(monster_script::monster_summon_change_gold, decimal_number(60));
    // The text drops the fraction, while the price keeps its exact 157.5.
    EXPECT_EQ(g.text("text_summon_gold_text").text, "157");

    artifact_script::artifact_summon_bonus = 10;
    // Standing on the gate again works the price out anew, now with the artifact's bonus.
    g.stand_on_gate(2, 3, "ab");
    EXPECT_EQ(monster_script::monster_summon_gold, dec("141.73425"));   // 157.5 less 10.01 %
    // The empty gate comes to a whole 27, where a cut of 10.01 % would leave 26.997.
    EXPECT_EQ(monster_script::empty_gate_price(), decimal_number(27));
    g.gate().monster_change_reset();
    EXPECT_EQ(g.text("text_summon_gold_text").text, "27");

    // A mana number carries its mana value; a gold number none.
    g.stand_on_gate(50, 1, "");
    EXPECT_EQ(monster_script::monster_summon_mana, 19800.0f);
    g.stand_on_gate(51, 1, "");
    EXPECT_EQ(monster_script::monster_summon_mana, 0.0f);
}

TEST(gate_price, a_number_off_the_ladder_keeps_the_empty_gate_price_and_the_offer) {
    gate_game g;
    g.start_play();
    g.stand_on_gate(10, 2, "a");
    // The offer for monster 10 is kept, to show that the number off the ladder does not replace
    // it.
    const decimal_number offer = monster_script::monster_summon_change_gold;
    // Clears what starting the game may have logged, so that the count below belongs to the next
    // call.
    g.log().clear();
    g.stand_on_gate(56, 2, "a");
    EXPECT_EQ(monster_script::monster_summon_gold, decimal_number(30));
    EXPECT_EQ(monster_script::monster_summon_change_gold, offer);
    EXPECT_EQ(g.log_count("monster_change: gate monster 56 is not 1 to 55"), 1u);
}

// A new game with ample gold: slot 1 is empty and the level is 0, so summoned monsters have 1 star
// until a test fills the slot or raises the level.
struct gate_tap : ::testing::Test {
    gate_game g{3};
    void SetUp() override {
        g.start_play();
        game_manager_script::gold_total = dec("1000000000000000000000");
    }
    monster_script& gate() { return g.gate(); }
};

TEST_F(gate_tap, the_first_tap_always_gives_a_plain_monster_1) {
    gate().Grimholt_tab();
    EXPECT_EQ(monster_script::monster_num, 1);
    EXPECT_EQ(monster_script::monster_new_star, 1);   // early game: slot 1 empty, level 0
    EXPECT_EQ(monster_script::monster_skill, "");
    // The gold is exact to the last digit: 30 less than a 1 with 21 zeros, which a double could
    // not hold.
    EXPECT_EQ(game_manager_script::gold_total, dec("999999999999999999970"));
    EXPECT_EQ(g.text("monster_name_main_text").text, "1. Slime");
    // With slot 2 empty monster 1 has a base rate of 100, shown 8 lower.
    EXPECT_EQ(g.text("text_monster_persent").text, "92%");
    EXPECT_EQ(g.text("text_monster_persent_text").text, "Next success rate");
    EXPECT_EQ(g.text("text_monster_atk_text").text, "5");
    EXPECT_EQ(g.text("text_summon_gold_text").text, "84");
    EXPECT_EQ(g.text("text_gate_first_text").text, "");
    EXPECT_EQ(g.get<skeleton_animation>("monster_main_SkeletonAnimation").skin, "slime");
    EXPECT_TRUE(g.active("monster_regist_btn_obj"));
    EXPECT_TRUE(g.active("monster_atk_icon"));
    EXPECT_FALSE(g.active("monster_gold_btn_obj"));   // the first monster can only be placed
    EXPECT_EQ(g.image("monster_star_Image").img, g.named("star_1"));
    EXPECT_EQ(gate().set_color, 0.0f);
    // The gate is locked for 0.05 s after a 1 to 3 star monster.
    EXPECT_FALSE(g.active("monster_tab_btn_obj"));
    g.host->seconds(0.1);
    EXPECT_TRUE(g.active("monster_tab_btn_obj"));
}

TEST_F(gate_tap, a_failure_loses_the_monster_and_raises_the_pity_bonus_up_to_20) {
    game_manager_script::monster_high_num = 55;
    // Level 10 ends the early game but is still below 50, so it adds nothing to the rate.
    game_manager_script::player_lv = 10;
    int failures = 0;
    // The rate from monster 54 is 6 plus at most 20 of pity, so most taps fail and 400 tries leave
    // ample room for 25 failures.
    for (int tries = 0; tries < 400 && failures < 25; ++tries) {
        g.host->seconds(0.6);   // every lock has ended
        // The monster is put back before every tap, since a failure empties the gate and a success
        // leaves 55 on it.
        monster_script::monster_num = 54;
        const int pity = monster_script::monster_win_rate_plus;
        gate().Grimholt_tab_active();
        if (monster_script::monster_num != 0) continue;
        ++failures;
        EXPECT_EQ(monster_script::monster_win_rate_plus, std::min(pity + 1, 20));
        EXPECT_GT(gate().monster_ran, monster_script::monster_win_ran);
        EXPECT_EQ(gate().remember_monster_failed_num, 54);
    }
    // Twenty failures fill the pity from 0 to 20, and one more is needed to show that it stays
    // there.
    ASSERT_GE(failures, 21);
    EXPECT_EQ(monster_script::monster_win_rate_plus, 20);
    // The loop normally ends on its 25th failure, so the gate still shows what that failure left:
    // no rate, the price of an empty gate and the button to revive.
    EXPECT_EQ(g.text("text_monster_failed_text").text, "Failed to summon!");
    EXPECT_EQ(g.text("text_monster_persent").text, "");
    EXPECT_EQ(g.text("text_summon_gold_text").text, "30");
    EXPECT_EQ(monster_script::monster_summon_gold, decimal_number(30));
    EXPECT_EQ(g.get<skeleton_animation>("monster_main_SkeletonAnimation").skin, "default");
    EXPECT_TRUE(g.active("revive_btn"));
    EXPECT_FALSE(g.active("monster_regist_btn_obj"));
    // The failure lock holds the tap area for 0.5 s.
    EXPECT_FALSE(g.active("monster_tab_btn_obj"));
    // The lock is sampled on both sides of its end, at 0.4 s and at 0.6 s.
    g.host->seconds(0.4);
    EXPECT_FALSE(g.active("monster_tab_btn_obj"));
    g.host->seconds(0.2);
    EXPECT_TRUE(g.active("monster_tab_btn_obj"));
}

TEST_F(gate_tap, a_rate_of_99_never_fails) {
    game_manager_script::player_lv = 350;   // 94 + 5
    // A filled slot 1 ends the early game here, so the taps run with rolled stars.
    game_manager_script::slot(1).monster_num = 1;
    for (int i = 0; i < 300; ++i) {
        monster_script::monster_num = 3;
        gate().Grimholt_tab_active();
        // Rolls go from 1 to 99 and a roll equal to the rate wins, so 99 covers them all although
        // it is not 100.
        ASSERT_EQ(monster_script::monster_win_ran, 99);
        ASSERT_EQ(monster_script::monster_num, 4) << "roll " << gate().monster_ran;
    }
}

TEST_F(gate_tap, shop_item_c_lifts_one_star_but_not_before_the_first_placement) {
    game_manager_script::shop_buy_save_string = "c";
    // Level 9 with slot 1 empty still counts as the early game, which holds the monster at 1 star
    // even with item c.
    game_manager_script::player_lv = 9;
    for (int i = 0; i < 60; ++i) {
        // From an empty gate the rate is 100, so the star checks always look at a newly summoned
        // monster and never at one left by a failure.
        monster_script::monster_num = 0;
        gate().Grimholt_tab_active();
        ASSERT_EQ(monster_script::monster_new_star, 1);
        ASSERT_EQ(monster_script::monster_skill, "");
    }
    // Once slot 1 is filled the item takes effect: a roll such as 262, worth 1 star by itself,
    // gives at least 2.
    game_manager_script::slot(1).monster_num = 5;
    for (int i = 0; i < 60; ++i) {
        monster_script::monster_num = 0;
        gate().Grimholt_tab_active();
        ASSERT_GE(monster_script::monster_new_star, 2) << "roll " << gate().monster_new_star_ran;
    }
}

TEST_F(gate_tap, a_high_roll_turned_into_one_star_still_locks_for_half_a_second) {
    for (int tries = 0; tries < 3000; ++tries) {
        monster_script::monster_num = 0;
        gate().Grimholt_tab_active();
        // Rolls up to 11 are worth 4 or 5 stars. The others are skipped after 0.1 s, which
        // outlasts their short lock of 0.05 s.
        if (gate().monster_new_star_ran > 11) {
            g.host->seconds(0.1);
            continue;
        }
        // The early game takes the stars and letters away, but the length of the lock follows the
        // roll and not the stars that are left.
        EXPECT_EQ(monster_script::monster_new_star, 1);
        EXPECT_EQ(monster_script::monster_skill, "");
        // At 0.3 s the short lock would be long over; at 0.6 s the long one has ended too.
        g.host->seconds(0.3);
        EXPECT_FALSE(g.active("monster_tab_btn_obj"));
        g.host->seconds(0.3);
        EXPECT_TRUE(g.active("monster_tab_btn_obj"));
        return;
    }
    FAIL() << "no roll of 4 or 5 stars in 3000 taps";
}

TEST_F(gate_tap, too_little_gold_changes_nothing_and_blinks_the_price) {
    g.stand_on_gate(4, 2, "b");
    game_manager_script::gold_total = 100;
    // The flag is raised by hand, to show that the lack of gold also ends an auto summon.
    monster_script::monster_auto_tab_bool = true;
    gate().Grimholt_tab_active();
    EXPECT_EQ(monster_script::monster_num, 4);
    EXPECT_EQ(game_manager_script::gold_total, decimal_number(100));
    EXPECT_FALSE(monster_script::monster_auto_tab_bool);
    ui_text& price = g.text("text_summon_gold_text");
    EXPECT_EQ(price.col, (color{1, 0, 0, 1}));
    EXPECT_EQ(g.text("gold_total_text").col, (color{1, 0, 0, 1}));
    // After the blink each text returns to its own colour, the price to orange and the gold total
    // to white.
    g.host->seconds(0.5);
    EXPECT_EQ(price.col, (color{1, 0.75f, 0.3f, 1}));
    EXPECT_EQ(g.text("gold_total_text").col, game_manager_script::color_white);
}

TEST_F(gate_tap, the_top_of_the_ladder_and_a_locked_number_open_their_notices) {
    monster_script::monster_num = 3;   // monster_high_num is 3
    // Monster 4 would be next but lies past the highest open number, so the tap summons nothing
    // and shows the picture of 4.
    gate().Grimholt_tab();
    EXPECT_EQ(monster_script::monster_num, 3);
    EXPECT_TRUE(g.active("player_lv_no_pop"));
    EXPECT_EQ(g.image("monster_no_pop_thum_Image").img, g.named("monster_thumb_4"));
    g.host->seconds(2);
    gate().Grimholt_tab();   // opening it again does not restart the count
    // The notice is gone 3.1 s after its first opening; if the second tap had restarted the count,
    // it would still be open.
    g.host->seconds(1.1);
    EXPECT_FALSE(g.active("player_lv_no_pop"));
    EXPECT_EQ(gate().monster_no_pop_close_time, 0.0f);

    // At the top there is no next monster, so the other notice opens and takes the place of the
    // first.
    monster_script::monster_num = 55;
    gate().Grimholt_tab();
    EXPECT_TRUE(g.active("player_monster_no_pop"));
    EXPECT_FALSE(g.active("player_lv_no_pop"));
    g.host->seconds(4);
    EXPECT_TRUE(g.active("player_monster_no_pop"));   // it waits to be closed
    // One close call serves both notices, in spite of its name.
    gate().player_lv_no_pop_close();
    EXPECT_FALSE(g.active("player_monster_no_pop"));
}

TEST_F(gate_tap, letters_describe_themselves_on_the_gate) {
    g.stand_on_gate(12, 5, "abcd");
    // The letters stand two to a line, and the fourth is coloured because it helps all monsters.
    // At 5 stars the a gives 5 × 30 − 30 = 120. The dot is kept in a literal of its own: the A or
    // C after it is a hex digit and would be read as part of the escape.
    EXPECT_EQ(g.text("monster_skill_0_text").text,
              "\xC2\xB7" "Attack +120%       \xC2\xB7" "Attack speed +8%\n\xC2\xB7" "Critical damage +120%"
              "       <color=#FF9900>\xC2\xB7" "All Monsters Critical Chance +2%</color>");
    // With 2 stars an e gives 5 × 2 − 5 = 5.
    g.stand_on_gate(12, 2, "e");
    EXPECT_EQ(g.text("monster_skill_0_text").text, "\xC2\xB7" "Damage per level +5%");
    // A monster with 1 star has no letters, so the text of the one before it has to be cleared.
    g.stand_on_gate(12, 1, "");
    EXPECT_EQ(g.text("monster_skill_0_text").text, "");
}

}  // namespace
}  // namespace grim
