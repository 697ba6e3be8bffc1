// A hundred seeded taps up the ladder: every tap pays its price, succeeds exactly when the roll
// is within the rate, and every success carries stars and letters by the roll's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/monster_catalogue.h"
#include "platform/preference_store.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// The attack percent a gate monster's own letters give it.
float letter_bonus(const std::string& letters, int stars) {
    float bonus = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // An a in the first three places gives 30 percent for each star past the first, so 3 stars
        // give 3 × 30 − 30 = 60; an e gives 5 for each, so 10.
        if (i < 3 && letters[i] == 'a') bonus += static_cast<float>(stars) * 30 - 30;
        if (i < 3 && letters[i] == 'e') bonus += static_cast<float>(stars) * 5 - 5;
        // A fourth a gives a flat 30, whatever the stars.
        if (i == 3 && letters[i] == 'a') bonus += 30;
    }
    return bonus;
}

TEST(gate_ladder, a_hundred_seeded_taps_follow_the_odds_rules) {
    gate_game g(20240611);
    g.store().set_int("SLOT_1_MONSTER_NUM", 1);   // past the early game: stars are rolled
    g.store().set_int("SLOT_1_MONSTER_LV", 1);
    g.store().set_string("GOLD_TOTAL", "1000000000000000000000");
    // With the highest number at 55, no step of the ladder is locked and the climb is not cut
    // short by the notice for a locked number.
    g.store().set_int("MONSTER_HIGH_NUM", 55);
    g.start_play();
    monster_script& gate = g.gate();

    int successes = 0, failures = 0, highest = 0;
    for (int tap = 0; tap < 100; ++tap) {
        // The tap overwrites number, pity and price, so the values it has to work from are copied
        // first.
        const int before = monster_script::monster_num;
        const int pity = monster_script::monster_win_rate_plus;
        const decimal_number gold = game_manager_script::gold_total;
        const decimal_number price = monster_script::monster_summon_gold;
        gate.Grimholt_tab();
        g.host->frame();
        SCOPED_TRACE("tap " + std::to_string(tap) + " from monster " + std::to_string(before));
        // At the top of the ladder a tap is free and counts as neither success nor failure.
        if (before == monster_count) {
            EXPECT_EQ(game_manager_script::gold_total, gold);
            continue;
        }
        ASSERT_EQ(game_manager_script::gold_total, gold - price);
        // From monster 40 with a pity of 3 the rate is 20 + 3 = 23. The cap matters on the empty
        // gate, where the base is already 100. No level or shop bonus appears, because the test
        // sets neither.
        const int expected_rate = std::min(*monster_script::base_win_rate(before, game_manager_script::slot(2).monster_num == 0) + pity, 100);
        ASSERT_EQ(monster_script::monster_win_ran, expected_rate);
        ASSERT_GE(gate.monster_ran, 1);
        ASSERT_LE(gate.monster_ran, 99);
        // The rate itself still wins: at 23 the rolls 1 to 23 succeed and 24 to 99 fail.
        const bool won = gate.monster_ran <= monster_script::monster_win_ran;
        if (!won) {
            ++failures;
            ASSERT_EQ(monster_script::monster_num, 0);
            ASSERT_EQ(gate.remember_monster_failed_num, before);
            // A failure adds one point of pity up to 20; a success, checked below, leaves it as it
            // was.
            ASSERT_EQ(monster_script::monster_win_rate_plus, std::min(pity + 1, 20));
            ASSERT_EQ(monster_script::monster_summon_gold, decimal_number(30));
            continue;
        }
        ++successes;
        const int num = before + 1;
        highest = std::max(highest, num);
        ASSERT_EQ(monster_script::monster_num, num);
        ASSERT_EQ(monster_script::monster_win_rate_plus, pity);
        ASSERT_LT(gate.monster_new_star_ran, 700);
        const int stars = monster_script::monster_new_star;
        ASSERT_EQ(stars, monster_script::stars_of_roll(gate.monster_new_star_ran));
        const std::string& letters = monster_script::monster_skill;
        // The first star brings no letter, so 1 star has none and 5 stars have four.
        ASSERT_EQ(static_cast<int>(letters.size()), stars - 1);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const std::string_view pool = i < 3 ? letter_pool_first : letter_pool_fourth;
            ASSERT_NE(pool.find(letters[i]), std::string_view::npos) << letters;
        }
        ASSERT_EQ(gate.monster_atk_bonus, letter_bonus(letters, stars)) << letters;
        const decimal_number cost = monster_catalogue_entry(num)->cost_base;
        // The next tap costs one and a half times the base cost of the monster now on the gate: a
        // base of 105 gives 157.5.
        ASSERT_EQ(monster_script::monster_summon_gold, cost + cost * dec("0.5"));
        ASSERT_EQ(g.image("monster_star_Image").img, g.named("star_" + std::to_string(stars)));
        ASSERT_EQ(g.text("monster_name_main_text").col, *star_color(stars));
    }
    // These floors make sure that both branches above really ran and that the climb got well past
    // the first numbers.
    EXPECT_GT(successes, 30);
    EXPECT_GT(failures, 5);
    EXPECT_GE(highest, 8);
}

}  // namespace
}  // namespace grim
