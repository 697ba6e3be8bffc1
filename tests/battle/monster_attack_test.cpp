// The slot monsters' attacks: critical damage, the gate monster's attack, starting the battle,
// the loop's timing and stops, the critical roll, and where the hits go in each mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "core/shop_script.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Checks first the numbers and then the running battle. The two damage tests set powers and
// bonuses by hand, call the gate's set methods and compare exact decimals. The battle tests fill
// slots, start the attack loops with monster_atk_start_set and step the game frame by frame,
// taking each change in the castle's hit points as a hit. monster_attack_act_bool keeps the loops
// going, and monster_atk_start_bool records for each slot whether one is running. The last test
// changes the game state to see where the hits go.
TEST(monster_damage, critical_damage_of_every_slot) {
    struct row {
        const char* what;
        int cri_power;
        bool skill_10;
        float artifact;
        const char* damage;
    };
    // The factor is 0.5 plus 0.010001 for each percentage point: 100 gives 1.5001 and 160 gives
    // 2.10016. Skill 10 adds its 20 points as 0.20002, and the artifact its 30 as 0.30003.
    const row rows[] = {
        {"critical power 100, no bonus", 100, false, 0, "1500.1"},
        {"letters raise the critical power", 160, false, 0, "2100.16"},
        {"skill 10 adds its percent", 100, true, 0, "1700.12"},
        {"artifact critical percent", 100, false, 30, "1800.13"},
    };
    gate_game g;
    g.start_play();
    // Set for all rows, but it counts only in the row where skill 10 is active.
    canvas_skill_script::skill_10_damage = 20;
    for (const row& r : rows) {
        for (int n = 1; n <= 8; ++n) {
            monster_slot& s = game_manager_script::slot(n);
            // Each slot has its own power, so a result written to the wrong slot would show.
            s.monster_power = 1000 * n;
            s.monster_cri_power = r.cri_power;
        }
        skill_script::skill_10_act_bool = r.skill_10;
        artifact_script::artifact_criatk_bonus = r.artifact;
        g.gate().monster_cri_power_set();
        for (int n = 1; n <= 8; ++n)   // occupied or not, every slot
            EXPECT_EQ(g.gate().slot_cri_power[static_cast<std::size_t>(n - 1)], dec(r.damage) * decimal_number(n)) << r.what;
    }
    // The last row's 1800.13 × 8 = 14401.04, shown without its fraction.
    EXPECT_EQ(game_manager_script::slot(8).cri_damage_string, "14401");
    // P × 1.5001 exactly, on an odd power too.
    game_manager_script::slot(1) = {};
    game_manager_script::slot(1).monster_power = dec("539.62556");
    game_manager_script::slot(1).monster_cri_power = 100;
    artifact_script::artifact_criatk_bonus = 0;
    g.gate().monster_cri_power_set();
    // Both factors are built from decimal text, so no binary rounding enters the expected value.
    EXPECT_EQ(g.gate().slot_cri_power[0], dec("539.62556") * dec("1.5001"));
}

TEST(monster_damage, the_gate_monster_attack_adds_its_percent_terms_on_the_base) {
    gate_game g;
    g.start_play();
    monster_script& gate = g.gate();
    monster_script::monster_num = 5;   // base 73
    monster_script::monster_select_num = 5;
    monster_script::monster_new_star = 3;
    gate.monster_atk_bonus = 60;
    monster_pop_script::chk_monster_power_total_all = 30;
    game_manager_script::player_lv = 10;
    gate.monster_atk_set();
    EXPECT_EQ(monster_script::monster_atk, dec("292.0146"));   // 73 × (1 + 0.60006 + 0.30003 + 0.10001) × 2
    EXPECT_TRUE(g.log().contains("monster_atk = 292.0146"));
    shop_script::x2_int = 2;
    // Zero stars sets no new factor, so the 2 from three stars remains and x2_int = 2 doubles
    // 292.0146 to 584.0292.
    monster_script::monster_new_star = 0;   // keeps the last star factor
    gate.monster_atk_set();
    EXPECT_EQ(monster_script::monster_atk, dec("584.0292"));

    // With no percent terms a whole base times a whole star factor stays a whole number.
    gate.monster_atk_bonus = 0;
    monster_pop_script::chk_monster_power_total_all = 0;
    game_manager_script::player_lv = 0;
    shop_script::x2_int = 1;
    // The star factors here are 1, 2.5 and 3. The log text shows that a whole result carries no
    // trailing decimals, while 73 × 2.5 keeps its half.
    for (auto [stars, text] : {std::pair{1, "monster_atk = 73"}, {4, "monster_atk = 182.5"}, {5, "monster_atk = 219"}}) {
        monster_script::monster_new_star = stars;
        gate.monster_atk_set();
        EXPECT_EQ(g.log().lines().back(), text) << stars;
    }
}

struct battle : ::testing::Test {
    gate_game g{5};
    void SetUp() override { g.start_play(); }
    monster_script& gate() { return g.gate(); }
    castle_script& castle() { return g.get<castle_script>("castle"); }
    // The slots are filled before the start, which gives loops to occupied slots only. The speed
    // is written afterwards, while each slot is still in its first delay of at least a quarter
    // second, so it is in place before the first hit.
    void occupy(std::initializer_list<int> slots, float speed = 0) {
        for (int n : slots) gate_game::put(n, 1, 1, "");
        gate().monster_atk_start_set();
        for (int n : slots) game_manager_script::slot(n).monster_speed = speed;
    }
    // Game time of every change of the castle's hit points over `seconds`.
    std::vector<double> hit_times(double seconds) {
        std::vector<double> times;
        decimal_number last = castle().castle_hp_now;
        // Sixty frames make a second, and the hit points are compared after each one. A time is
        // therefore exact to one frame, and two hits in the same frame count as one.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            g.host->frame();
            if (castle().castle_hp_now != last) times.push_back(g.eng().time().time);
            last = castle().castle_hp_now;
        }
        return times;
    }
};

TEST_F(battle, starting_draws_distinct_first_delays_and_never_doubles_a_loop) {
    gate().monster_first_attack_time[6] = 9;   // slot 7 stays empty and keeps its delay
    occupy({1, 2, 5});
    std::set<float> delays;
    for (int n : {1, 2, 5}) {
        const float d = gate().monster_first_attack_time[static_cast<std::size_t>(n - 1)];
        // The delays are the eight quarter-second steps from 0.25 to 2.0. Quarters are exact in a
        // float, so 1.75 × 4 is exactly 7 and the comparison with floor needs no tolerance.
        EXPECT_TRUE(d >= 0.25f && d <= 2.0f && d * 4 == std::floor(d * 4.0f)) << d;
        delays.insert(d);
        EXPECT_TRUE(gate().monster_atk_start_bool[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(gate().monster_SkeletonAnimation[static_cast<std::size_t>(n - 1)]->tint.a, 1.0f);
    }
    // A set drops equal values, so three entries mean that no two slots share a delay.
    EXPECT_EQ(delays.size(), 3u);
    EXPECT_EQ(gate().monster_first_attack_time[6], 9.0f);
    EXPECT_EQ(gate().monster_SkeletonAnimation[6]->tint.a, 0.0f);
    // Starting again must leave the number of routines unchanged; a second loop on a slot would
    // double its attacks.
    const std::size_t running = g.eng().routines().count_owned_by(&gate());
    gate().monster_atk_start_set();
    EXPECT_EQ(g.eng().routines().count_owned_by(&gate()), running);
}

TEST_F(battle, with_no_monster_nothing_attacks_but_the_battle_is_on) {
    // Switched off first, so that the check below shows the start turning it on even with all
    // slots empty.
    game_manager_script::monster_attack_act_bool = false;
    gate().monster_atk_start_set();
    EXPECT_TRUE(game_manager_script::monster_attack_act_bool);
    for (bool b : gate().monster_atk_start_bool) EXPECT_FALSE(b);
    for (skeleton_animation* sk : gate().monster_SkeletonAnimation) EXPECT_EQ(sk->tint.a, 0.0f);
}

TEST_F(battle, a_cycle_lasts_a_quarter_second_and_the_interval) {
    struct row {
        float speed, artifact_speed, cycle;
    };
    // The interval is 2.5 seconds less the speed, less 0.025 for each artifact point, plus the
    // fixed quarter second. With 0.1 and 4 that is 2.5 - 0.1 - 0.1 + 0.25 = 2.55. In the last row
    // the cuts add up to 2.6, and the interval stays at 0 instead of going negative.
    for (row r : {row{0, 0, 2.75f}, row{0.1f, 4, 2.55f}, row{2.5f, 0, 0.25f}, row{2.4f, 8, 0.25f}}) {
        game_manager_script::monster_attack_act_bool = false;
        // A loop notices the cleared switch only when it wakes, and the longest cycle is 2.75
        // seconds, so 3 seconds ends it before the next row starts a new one.
        g.host->seconds(3);   // the last loop sees the stop
        artifact_script::artifact_speed_bonus = r.artifact_speed;
        occupy({1}, r.speed);
        const std::vector<double> t = hit_times(9);
        // Nine seconds hold the longest first delay of 2 and several of the longest cycles. Fewer
        // than three hits would leave the loop below nothing to compare, and the row would pass
        // unchecked.
        ASSERT_GE(t.size(), 3u) << r.speed;
        for (std::size_t k = 2; k < t.size(); ++k)
            EXPECT_NEAR(t[k] - t[k - 1], r.cycle, 4.5 / 60) << "speed " << r.speed << " artifact " << r.artifact_speed;
    }
}

TEST_F(battle, clearing_the_switch_between_attack_and_hit_drops_the_hit_and_ends_the_loop) {
    occupy({1});
    skeleton_animation& sk = *gate().monster_SkeletonAnimation[0];
    // Steps up to the first frame of the attack animation. The hit follows about a quarter second
    // later, so the switch can be cleared in between.
    for (int f = 0; f < 600 && sk.current_animation(0) != "attack"; ++f) g.host->frame();
    ASSERT_EQ(sk.current_animation(0), "attack");
    const decimal_number hp = castle().castle_hp_now;
    game_manager_script::monster_attack_act_bool = false;
    // Just longer than the quarter second from attack to hit, so the hit would have landed by now.
    g.host->seconds(0.3);
    EXPECT_EQ(castle().castle_hp_now, hp);
    EXPECT_EQ(g.get<effect_manager>("effect_manager").gold_busy_count(), 0);
    // The flag falls only when the loop wakes from its interval and sees the switch, hence the
    // longer wait.
    g.host->seconds(3);
    EXPECT_FALSE(gate().monster_atk_start_bool[0]);
}

TEST_F(battle, a_slot_emptied_during_its_first_delay_never_attacks) {
    occupy({1});
    // No frame has passed since the start, so the slot is empty before even the shortest delay is
    // over. Four seconds then cover the longest delay and a hit after it.
    gate_game::put(1, 0, 1, "");
    const std::vector<double> t = hit_times(4);
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(gate().monster_atk_start_bool[0]);
}

TEST_F(battle, a_loop_stopped_from_outside_lets_the_next_start_give_the_slot_a_new_one) {
    occupy({2});
    gate().stop_all_routines();
    // Stopping the routines must clear the flag as well, because a slot still marked as running
    // would be passed over by the next start.
    EXPECT_FALSE(gate().monster_atk_start_bool[1]);
    gate().monster_atk_start_set();
    EXPECT_TRUE(gate().monster_atk_start_bool[1]);
    EXPECT_FALSE(hit_times(4).empty());
}

TEST_F(battle, the_critical_roll_and_its_threshold) {
    // Enough rolls are collected that a missing value is practically impossible: 3000 over 100
    // values and 1500 over 40. The ends and the size together show that each whole number in the
    // range occurs.
    std::set<int> normal, skill_3;
    for (int i = 0; i < 3000; ++i) {
        gate().cri_chk_void();
        normal.insert(static_cast<int>(gate().cri_ran));
    }
    skill_script::skill_3_act_bool_map = true;
    for (int i = 0; i < 1500; ++i) {
        gate().cri_chk_void();
        skill_3.insert(static_cast<int>(gate().cri_ran));
    }
    EXPECT_EQ(*normal.begin(), 0);
    EXPECT_EQ(*normal.rbegin(), 99);
    EXPECT_EQ(normal.size(), 100u);
    // Skill 3 leaves the threshold alone and narrows the roll to 0 to 39, so the same threshold is
    // met more often: 6 values in 40 instead of 6 in 100.
    EXPECT_EQ(*skill_3.rbegin(), 39);
    EXPECT_EQ(skill_3.size(), 40u);
    skill_script::skill_3_act_bool_map = false;

    struct row {
        float roll, artifact;
        int slot_points;
        bool critical;
    };
    // The threshold itself is still critical: 5 + 4 + 3 = 12 is, 13 is not. The half points show
    // that the artifact's share is not cut to a whole number.
    const row thresholds[] = {{5, 0, 0, true}, {6, 0, 0, false}, {0, 0, 0, true},    {12, 3, 4, true},
                              {13, 3, 4, false}, {7.5f, 2.5f, 0, true}, {7.6f, 2.5f, 0, false}};
    for (const row& r : thresholds) {
        artifact_script::artifact_crirate_bonus = r.artifact;
        EXPECT_EQ(monster_script::is_critical(r.roll, r.slot_points), r.critical) << r.roll << " " << r.slot_points;
    }

    // Fast hits: each is critical exactly when the roll is within 5 + the slot's points + the artifact's.
    artifact_script::artifact_crirate_bonus = 3;
    occupy({1}, 2.5f);
    game_manager_script::slot(1).monster_cri_rate = 4;
    game_manager_script::slot(1).monster_power = 10;
    // Written after the start, with a value unlike the normal 10, so the damage alone tells which
    // kind of hit it was.
    gate().slot_cri_power[0] = 15;
    int hits = 0, criticals = 0;
    decimal_number last = castle().castle_hp_now;
    for (int f = 0; f < 30 * 60; ++f) {
        g.host->frame();
        // cri_ran and the damage belong to the latest hit, so they are read only in a frame where
        // the castle's hit points changed.
        if (castle().castle_hp_now == last) continue;
        last = castle().castle_hp_now;
        ++hits;
        const bool critical = gate().cri_ran <= 12.0f;
        ASSERT_EQ(monster_script::cri_chk_bool, critical) << gate().cri_ran;
        ASSERT_EQ(gate().monster_damage, decimal_number(critical ? 15 : 10));
        criticals += critical ? 1 : 0;
    }
    // At a quarter second a hit, 30 seconds give well over 100. Rolls 0 to 12 are 13 in 100,
    // between the limits of one in forty and one in four.
    EXPECT_GT(hits, 80);
    EXPECT_GT(criticals, hits / 40);
    EXPECT_LT(criticals, hits / 4);
}

TEST_F(battle, where_a_hit_goes_by_mode) {
    effect_manager& fx = g.get<effect_manager>("effect_manager");
    occupy({3}, 2.5f);
    game_manager_script::slot(3).monster_power = 7;
    // The same as the normal power, so a critical roll makes no difference to the damage in this
    // test.
    gate().slot_cri_power[2] = 7;

    // The field: damage, a number, a coin, the flash at slot 3's place.
    const decimal_number hp = castle().castle_hp_now;
    g.host->seconds(3);
    EXPECT_NE(castle().castle_hp_now, hp);
    EXPECT_GT(fx.gold_busy_count(), 0);
    EXPECT_EQ(monster_script::hit_effect_x_pos, -1.5f);
    EXPECT_EQ(monster_script::hit_effect_y_pos, 4.5f);

    // The sleep screen's meter adds every hit.
    game_manager_script::game_state = "wait_ad";
    g.host->seconds(2);
    EXPECT_GT(monster_script::slot_atk_average[2], decimal_number(0));

    // The map: the map's flash place and no coin.
    game_manager_script::game_state = "map";
    // Coins already in the air from the field need time to finish; after that the count may fall
    // but must not rise.
    g.host->seconds(3);
    const int coins = fx.gold_busy_count();
    g.host->seconds(1);
    EXPECT_LE(fx.gold_busy_count(), coins);
    EXPECT_EQ(monster_script::hit_effect_x_pos, -2.3f);
    EXPECT_EQ(monster_script::hit_effect_y_pos, 3.7f);

    // The duel's mode outside a race: the castle ignores the hit, and there is no coin and no flash.
    game_manager_script::game_state = "pvp";
    g.host->seconds(3);
    // Clears the flashes left from before, so any that plays later comes from a hit in this mode.
    // The 0 below serves in the same way as a marker that a new flash would overwrite.
    for (particle_system* p : fx.hit_act_ParticleSystem) p->stop();
    monster_script::hit_effect_x_pos = 0;
    const decimal_number hp_in_pvp = castle().castle_hp_now;
    const int coins_in_pvp = fx.gold_busy_count();
    g.host->seconds(3);
    EXPECT_EQ(castle().castle_hp_now, hp_in_pvp);
    EXPECT_LE(fx.gold_busy_count(), coins_in_pvp);
    EXPECT_EQ(monster_script::hit_effect_x_pos, 0);
    EXPECT_TRUE(std::none_of(fx.hit_act_ParticleSystem.begin(), fx.hit_act_ParticleSystem.end(),
                             [](particle_system* p) { return p->is_playing(); }));

    // A running duel: every hit goes to the duel, none to the castle.
    pvp_script::pvp_start_bool = true;
    const decimal_number castle_hp = castle().castle_hp_now;
    g.host->seconds(2);
    EXPECT_EQ(castle().castle_hp_now, castle_hp);
    EXPECT_GT(pvp_script::pvp_player_1_total_damage, decimal_number(0));
}

}  // namespace
}  // namespace grim
