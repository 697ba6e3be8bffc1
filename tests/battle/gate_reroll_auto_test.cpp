// Around the tap: the reroll of a 4- or 5-star monster's letters, the auto summon toward a target,
// and the tutorial that guides a new player through the first summons.
#include <gtest/gtest.h>

#include <set>

#include "battle/monster_catalogue.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Starts from a game with slot 1 filled and ample gold, so summoned monsters roll their stars and
// no tap fails for its price unless a test lowers the gold.
struct gate_around : ::testing::Test {
    gate_game g{7};
    void SetUp() override {
        g.start_play();
        // Gold and slot are written straight into the running game, after start_play, so they do
        // not pass through the store.
        game_manager_script::gold_total = dec("1000000000000000000000");
        gate_game::put(1, 1, 1, "");
    }
    monster_script& gate() { return g.gate(); }
    // Runs the auto summon until it ends, at most a minute of game time.
    void run_auto() {
        // Steps of 0.1 s are finer than the 0.3 s between automatic taps, so the loop leaves soon
        // after the run has ended.
        for (int i = 0; i < 600 && monster_script::monster_auto_tab_bool; ++i) g.host->seconds(0.1);
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_FALSE(monster_script::monster_auto_tab_bool) << "the auto summon did not stop";
    }
};

// ---- Reroll ----

TEST_F(gate_around, the_reroll_prices_are_number_times_stars_times_2_in_gems_and_30_in_mana) {
    struct row {
        int num, stars, gems, mana;
    };
    // Monster 12 with 4 stars costs 12 × 4 × 2 = 96 gems or 12 × 4 × 30 = 1440 mana.
    const row rows[] = {{40, 5, 400, 6000}, {12, 4, 96, 1440}, {55, 5, 550, 8250}, {1, 4, 8, 120}};
    for (const row& r : rows) {
        // A monster has one letter fewer than stars, so 4 stars stand on the gate with bbb.
        g.stand_on_gate(r.num, r.stars, std::string(static_cast<std::size_t>(r.stars - 1), 'b'));
        gate().monster_option_pop_open();
        EXPECT_TRUE(g.active("canvas_monster_option_pop")) << r.num;
        EXPECT_EQ(gate().option_change_gem_cost, r.gems) << r.num;
        EXPECT_EQ(gate().option_change_mana_cost, r.mana) << r.num;
        EXPECT_EQ(g.text("option_change_gem_text").text, std::to_string(r.gems)) << r.num;
        EXPECT_EQ(g.text("option_change_mana_text").text, std::to_string(r.mana)) << r.num;
        // The pop-up repeats the description of the letters that the gate itself shows.
        EXPECT_EQ(g.text("option_change_pop_skill_text").text, g.text("monster_skill_0_text").text) << r.num;
        // Closing before the next row keeps its check that the pop-up opens from passing on a
        // pop-up left open.
        gate().monster_option_pop_close();
        EXPECT_FALSE(g.active("canvas_monster_option_pop"));
    }
}

TEST_F(gate_around, a_reroll_draws_new_letters_and_keeps_the_rest) {
    // Monster 40 with 5 stars costs 40 × 5 × 2 = 400 gems, so twenty rerolls take 8000 and leave
    // 2000.
    game_manager_script::gem_total = 10000;
    g.stand_on_gate(40, 5, "bbbb");
    // A pity other than 0 makes it visible if a reroll were to reset or raise it.
    monster_script::monster_win_rate_plus = 6;
    const decimal_number price = monster_script::monster_summon_gold;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        // A reroll closes the pop-up when it succeeds, so it is opened again for every round.
        gate().monster_option_pop_open();
        gate().monster_option_re();
        ASSERT_EQ(monster_script::monster_num, 40);
        ASSERT_EQ(monster_script::monster_new_star, 5);
        const std::string& letters = monster_script::monster_skill;
        ASSERT_EQ(letters.size(), 4u);
        ASSERT_NE(letters[3], 'f');   // the fourth letter comes from a to e
        // The letters' own attack: an a in the first three gives 5 × 30 − 30, a fourth a gives 30.
        float bonus = 0;
        // With 5 stars an e in the first three places gives 5 × 5 − 5 = 20; the other letters add
        // nothing to the attack.
        for (std::size_t k = 0; k < 3; ++k) bonus += letters[k] == 'a' ? 120.0f : letters[k] == 'e' ? 20.0f : 0.0f;
        bonus += letters[3] == 'a' ? 30.0f : 0.0f;
        ASSERT_EQ(gate().monster_atk_bonus, bonus) << letters;
        seen.insert(letters);
    }
    // Draws may repeat, so the test asks for more than ten different sets out of twenty and not
    // for twenty.
    EXPECT_GT(seen.size(), 10u);
    EXPECT_EQ(game_manager_script::gem_total, 10000 - 20 * 400);
    // The store is checked as well as the running total, so the spent gems stay spent after a
    // restart.
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 2000);
    // A reroll is no summon: the price of the next tap and the pity stay as they were.
    EXPECT_EQ(monster_script::monster_summon_gold, price);
    EXPECT_EQ(monster_script::monster_win_rate_plus, 6);
    EXPECT_FALSE(g.active("canvas_monster_option_pop"));
    EXPECT_EQ(g.text("monster_name_main_text").text, "40. Hydra");
}

TEST_F(gate_around, a_mana_reroll_stores_the_mana_and_a_shortfall_only_blinks_the_price) {
    g.stand_on_gate(12, 4, "bbb");
    // One short of the price, 12 × 4 × 30 = 1440, to test the edge of the comparison.
    game_manager_script::mana_total = 1439;
    gate().monster_option_pop_open();
    gate().monster_option_re_mana();
    // A shortfall leaves letters and mana alone and keeps the pop-up open, so the player can still
    // choose the other currency.
    EXPECT_EQ(monster_script::monster_skill, "bbb");
    EXPECT_EQ(game_manager_script::mana_total, 1439);
    EXPECT_TRUE(g.active("canvas_monster_option_pop"));
    ui_text& price = g.text("option_change_mana_text");
    // The blink is sampled at four moments: red at once, white at 0.15 s, red at 0.25 s and white
    // at 0.45 s, where it ends.
    EXPECT_EQ(price.col, (color{1, 0, 0, 1}));
    g.host->seconds(0.15);
    EXPECT_EQ(price.col, (color{1, 1, 1, 1}));
    g.host->seconds(0.1);
    EXPECT_EQ(price.col, (color{1, 0, 0, 1}));
    g.host->seconds(0.2);
    EXPECT_EQ(price.col, (color{1, 1, 1, 1}));

    gate().monster_option_re();   // no gems either
    EXPECT_EQ(g.text("option_change_gem_text").col, (color{1, 0, 0, 1}));

    // The exact price is enough, and it brings the mana down to 0.
    game_manager_script::mana_total = 1440;
    gate().monster_option_re_mana();
    EXPECT_EQ(game_manager_script::mana_total, 0);
    // The mana total is stored as a string, unlike the gems, which are stored as an int.
    EXPECT_EQ(g.store().get_string("MANA_TOTAL"), "0");
    EXPECT_EQ(monster_script::monster_skill.size(), 3u);
}

TEST_F(gate_around, only_a_4_or_5_star_monster_on_the_gate_can_be_rerolled) {
    game_manager_script::gem_total = 10000;
    game_manager_script::mana_total = 100000;
    g.stand_on_gate(12, 4, "bbb");
    gate().monster_option_pop_open();
    // The monster goes while the pop-up is open: its buttons reroll nothing.
    gate().gold_get_click();
    gate().monster_option_re();
    gate().monster_option_re_mana();
    EXPECT_EQ(game_manager_script::gem_total, 10000);
    EXPECT_EQ(game_manager_script::mana_total, 100000);
    // Emptying the gate leaves the old letters in place, so bbb here means that neither button
    // drew new ones.
    EXPECT_EQ(monster_script::monster_skill, "bbb");

    // Three stars are one too few, which is refused both when the pop-up is opened and when the
    // reroll is called directly.
    g.stand_on_gate(12, 3, "bb");
    // The pop-up is still open from the first half and has to be closed, or the next check could
    // not tell a refused opening from an old one.
    gate().monster_option_pop_close();
    gate().monster_option_pop_open();
    EXPECT_FALSE(g.active("canvas_monster_option_pop"));
    gate().monster_option_re();
    EXPECT_EQ(game_manager_script::gem_total, 10000);
}

TEST_F(gate_around, a_failure_hides_the_reroll_button) {
    // Monster 40 has a base rate of 20, so a failure comes soon; the 2000 rounds only keep the
    // loop from running for ever.
    for (int i = 0; i < 2000; ++i) {
        // Longer than the 0.5 s lock that a failure or a high star roll puts on the gate.
        g.host->seconds(0.6);
        g.stand_on_gate(40, 5, "bbbb");
        // The button is shown by hand, so that it can only be hidden again by the tap.
        g.object("monster_option_re_btn").set_active(true);
        gate().Grimholt_tab_active();
        // A success moves on to 41; the next round puts monster 40 back and tries again.
        if (monster_script::monster_num != 0) continue;
        EXPECT_FALSE(g.active("monster_option_re_btn"));
        return;
    }
    FAIL() << "no failure from monster 40";
}

// ---- Auto summon ----

TEST(gate_auto, where_the_auto_summon_stops) {
    struct row {
        const char* name;
        int monster, stars, target;
        bool stop_5, stop_4, stops;
    };
    // The target ends the run whatever the stars. The star stops match their own number exactly,
    // so a 5-star monster passes a run that stops only at 4 stars.
    const row rows[] = {
        {"below the target", 7, 3, 10, false, false, false},
        {"at the target, 1 star", 10, 1, 10, false, false, true},
        {"a 5-star monster, no stop set", 7, 5, 10, false, false, false},
        {"a 5-star monster, 5-star stop", 7, 5, 10, true, false, true},
        {"a 4-star monster, 5-star stop", 7, 4, 10, true, false, false},
        {"a 4-star monster, 4-star stop", 7, 4, 10, false, true, true},
        {"a 5-star monster, 4-star stop", 7, 5, 10, false, true, false},
        // A failure leaves the lost monster's stars: losing a 5-star monster meets the 5-star stop.
        {"a 5-star monster just lost", 0, 5, 10, true, false, true},
    };
    for (const row& r : rows)
        EXPECT_EQ(monster_script::auto_summon_stops(r.monster, r.stars, r.target, r.stop_5, r.stop_4), r.stops) << r.name;
}

TEST_F(gate_around, the_auto_summon_taps_every_0_3_s_up_to_the_target) {
    // Every number up to 55 is open, so a locked number cannot end the run before its target.
    game_manager_script::monster_high_num = 55;
    monster_script::monster_auto_select_num = 6;
    gate().monster_auto_tab_start();
    EXPECT_TRUE(monster_script::monster_auto_tab_bool);
    EXPECT_EQ(monster_script::monster_num, 1);   // the first tap runs at once
    // A quarter of a second is less than the 0.3 s interval, so the second tap is still to come.
    g.host->seconds(0.25);
    EXPECT_EQ(monster_script::monster_num, 1);
    // The number of taps depends on the rolls, so the test waits for the flag to fall and not for
    // a fixed time.
    run_auto();
    EXPECT_EQ(monster_script::monster_num, 6);
    EXPECT_TRUE(gate().auto_end_chk_bool);
    // The end state lasts until the gate is emptied.
    gate().gold_get_click();
    EXPECT_FALSE(gate().auto_end_chk_bool);
}

TEST_F(gate_around, the_auto_summon_stops_at_the_target_even_with_1_star) {
    // Replaces the monster that the fixture put into slot 1 with an empty slot.
    gate_game::put(1, 0, 0, "");   // the early game: every monster has 1 star
    monster_script::monster_auto_select_num = 3;
    gate().monster_auto_tab_start();
    run_auto();
    EXPECT_EQ(monster_script::monster_num, 3);
    EXPECT_EQ(monster_script::monster_new_star, 1);
}

TEST_F(gate_around, with_the_4_star_stop_it_stops_at_the_first_4_star_monster) {
    game_manager_script::monster_high_num = 55;
    // The target is set at the very top, so that the star stop is what ends the run.
    monster_script::monster_auto_select_num = 55;
    gate().auto_4_star_stop_click();
    EXPECT_TRUE(monster_script::monster_4_star_stop_bool);
    EXPECT_TRUE(g.object("monster_4_stat_chk_obj").active_self());   // in the book, closed now
    gate().monster_auto_tab_start();
    run_auto();
    // Exactly 4: a 5-star monster met on the way does not end this run.
    EXPECT_EQ(monster_script::monster_new_star, 4);
    EXPECT_LT(monster_script::monster_num, 55);
    // The same click turns the stop off again, and the mark in the book follows it.
    gate().auto_4_star_stop_click();
    EXPECT_FALSE(monster_script::monster_4_star_stop_bool);
    EXPECT_FALSE(g.object("monster_4_stat_chk_obj").active_self());
}

TEST_F(gate_around, a_start_at_or_past_the_target_empties_the_gate_first) {
    game_manager_script::monster_high_num = 55;
    g.stand_on_gate(9, 2, "b");
    // The target of 5 lies below the 9 on the gate, so the run cannot climb to it from there and
    // has to begin with an empty gate.
    monster_script::monster_auto_select_num = 5;
    game_manager_script::gold_total = 10;   // enough for no tap: the run stops at once
    gate().monster_auto_tab_start();
    // The first tap would cost 30 and only 10 gold are left, so the gate stays as the start
    // emptied it.
    EXPECT_EQ(monster_script::monster_num, 0);
    // Emptied as a sale or a placement empties it: the empty gate's price, no buttons of the old monster.
    EXPECT_EQ(monster_script::monster_summon_gold, decimal_number(30));
    EXPECT_EQ(g.text("text_summon_gold_text").text, "30");
    for (const char* hidden : {"monster_gold_btn_obj", "monster_mana_btn_obj", "monster_regist_btn_obj", "monster_option_re_btn"})
        EXPECT_FALSE(g.active(hidden)) << hidden;
    EXPECT_FALSE(monster_script::monster_auto_tab_bool);   // too little gold
    // Longer than one interval of 0.3 s, so a tap still waiting to run would show.
    g.host->seconds(0.5);
    EXPECT_EQ(monster_script::monster_num, 0);
}

TEST_F(gate_around, a_tap_on_the_gate_or_a_lack_of_gold_ends_the_run) {
    game_manager_script::monster_high_num = 55;
    monster_script::monster_auto_select_num = 50;
    gate().monster_auto_tab_start();
    g.host->seconds(1);
    gate().Grimholt_tab();
    // The number is read after the tap, so the test judges only what happens once the player has
    // stepped in.
    const int at = monster_script::monster_num;
    // Two seconds would hold six automatic taps if the run were still going.
    g.host->seconds(2);
    EXPECT_EQ(monster_script::monster_num, at);
    // Only an ended run sets the end state in these tests; one broken off by the player's tap does
    // not.
    EXPECT_FALSE(gate().auto_end_chk_bool);
}

// ---- The tutorial ----

TEST(gate_tutorial, a_new_game_shows_the_first_hint_and_its_arrow_slides_50_down) {
    // Nothing is put into the store, so slot 1 is empty and the level is 0, which is what makes
    // this a new player.
    gate_game g;
    g.start_play();
    EXPECT_TRUE(g.active("tutorial_set_1"));
    EXPECT_EQ(game_manager_script::battle_point, 5);
    EXPECT_EQ(g.store().get_int("BATTLE_POINT"), 5);
    game_object& arrow = g.object("arrow_1_obj");
    // The arrow starts at −360 and moves 2 at a time; 25 steps take it to −410.
    EXPECT_EQ(arrow.local_position.y, -362.0f);   // one step at once
    g.host->seconds(1);
    EXPECT_EQ(arrow.local_position.y, -410.0f);   // 25 steps of 2, then at rest
    // Another second shows that the slide has ended and does not loop.
    g.host->seconds(1);
    EXPECT_EQ(arrow.local_position.y, -410.0f);
}

TEST(gate_tutorial, a_player_with_a_placed_monster_or_a_level_sees_no_hint) {
    // Either sign of earlier play is enough alone, so each pair sets one and leaves the other at
    // 0.
    for (auto [slot_1, level] : {std::pair{1, 0}, std::pair{0, 1}}) {
        gate_game g;
        // The values go into the store before start_play, because the hint is decided while the
        // game starts.
        g.store().set_int("SLOT_1_MONSTER_NUM", slot_1);
        g.store().set_int("PLAYER_LV", level);
        g.start_play();
        EXPECT_FALSE(g.active("tutorial_set_1")) << slot_1 << " " << level;
    }
}

TEST(gate_tutorial, the_first_summons_walk_through_the_hints) {
    gate_game g;
    g.start_play();
    game_manager_script::gold_total = 100000;
    // An empty gate has a rate of 100, so this tap cannot fail and the walk through the hints does
    // not depend on the seed.
    g.gate().Grimholt_tab();
    EXPECT_FALSE(g.active("tutorial_set_1"));
    EXPECT_TRUE(g.active("tutorial_set_2"));
    EXPECT_FALSE(g.active("sell_btn_set"));   // the first monster can only be placed
    EXPECT_TRUE(g.active("regist_btn_arrow"));
    game_object& arrow = g.object("arrow_2_obj");
    g.host->seconds(1);
    // The first slide of 50 runs from −330 to −380.
    EXPECT_EQ(arrow.local_position.y, -380.0f);
    // Each reopening slides the arrow a further 50, from where it rests.
    g.gate().tutorial_set_open(2);
    g.host->seconds(1);
    EXPECT_EQ(arrow.local_position.y, -430.0f);

    // From here the order matters: opening the placement swaps hint 2 for 2_1, and filling slot 1
    // brings hint 3 and gives back the sell buttons.
    g.slots().monster_pop_open_resist();
    EXPECT_TRUE(g.active("tutorial_set_2_1"));
    EXPECT_FALSE(g.active("tutorial_set_2"));
    g.slots().slot_new_set_click(1);
    EXPECT_TRUE(g.active("tutorial_set_3"));
    EXPECT_TRUE(g.active("sell_btn_set"));
    // Hints 4 and 5 are opened directly by their numbers, in the order in which the player would
    // meet them.
    for (auto [next, shown] : {std::pair{4, "tutorial_set_4"}, std::pair{5, "tutorial_set_5"}}) {
        g.gate().tutorial_set_open(next);
        EXPECT_TRUE(g.active(shown));
    }
    // The last hint's button starts the daily bonus's time fetch, which a new game skips at start.
    EXPECT_FALSE(game_manager_script::daily_keys_read_bool);
    // The number 10 opens no panel; it closes the hints and starts the fetch.
    g.gate().tutorial_set_open(10);
    EXPECT_TRUE(game_manager_script::daily_keys_read_bool);
    for (const char* panel : {"tutorial_set_1", "tutorial_set_2", "tutorial_set_2_1", "tutorial_set_3", "tutorial_set_4", "tutorial_set_5"})
        EXPECT_FALSE(g.active(panel)) << panel;

    // The next tap from the placed monster 1's gate hints at tapping again.
    g.host->seconds(0.6);
    g.gate().Grimholt_tab();
    EXPECT_EQ(monster_script::monster_num, 1);
    EXPECT_TRUE(g.active("tutorial_set_more_tab"));
    // In the same way 20 closes the hint about tapping again.
    g.gate().tutorial_set_open(20);
    EXPECT_FALSE(g.active("tutorial_set_more_tab"));
}

TEST(gate_tutorial, the_place_button_arrow_while_slots_wait_for_monsters) {
    struct row {
        int player_lv, stage;
        int filled;   // slots 1 to this hold a monster
        bool shown;
    };
    // The arrow shows below level 50 while fewer slots are filled than the stage allows: four at
    // stage 1, five at stage 10 and six at stage 25. From level 50 it stays hidden even with no
    // slot filled.
    const row rows[] = {
        {0, 1, 0, true},   {0, 1, 3, true},   {0, 1, 4, false},  {0, 10, 4, true},  {0, 10, 5, false},
        {0, 25, 5, true},  {0, 25, 6, false}, {49, 1, 0, true},  {50, 1, 0, false}, {50, 30, 0, false},
    };
    gate_game g;
    g.start_play();
    for (const row& r : rows) {
        game_manager_script::player_lv = r.player_lv;
        game_manager_script::game_stage = r.stage;
        // All slots are written for every row, so none keeps a monster from the row before.
        for (int n = 1; n <= slot_count; ++n) gate_game::put(n, n <= r.filled ? 1 : 0, 1, "");
        // No monster has been summoned here, so the place button is shown by hand to let its arrow
        // be seen.
        g.object("monster_regist_btn_obj").set_active(true);
        g.gate().chk_regist_btn_arrow();
        EXPECT_EQ(g.active("regist_btn_arrow"), r.shown) << "lv " << r.player_lv << " stage " << r.stage << " filled " << r.filled;
    }
}

}  // namespace
}  // namespace grim
