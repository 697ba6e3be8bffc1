// Gold and damage at the decimal's largest value: they saturate, the overflow is logged, the
// battle goes on, and the saved game keeps the largest gold.
#include <gtest/gtest.h>

#include <string>

#include "battle/castle_script.h"
#include "battle/effect_manager.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/log.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::gate_game;

const decimal_number largest = decimal_number::max_value();

// Sends the decimal's overflow lines to memory for the test's length.
struct overflow_lines {
    memory_log_sink lines;
    overflow_lines() { decimal_number::set_overflow_log(&lines); }
    ~overflow_lines() { decimal_number::set_overflow_log(nullptr); }
    overflow_lines(const overflow_lines&) = delete;
    overflow_lines& operator=(const overflow_lines&) = delete;
};

TEST(decimal_limits, a_coin_landing_on_the_largest_gold_keeps_it_and_the_save_reads_it_back) {
    overflow_lines overflow;
    memory_preference_store saved;
    saved.set_int("PLAYER_LV", 1);   // not a new game: the gold comes from the store
    {
        testing::game_fixture g(1, &saved);
        g.start_play();
        gm::gold_total = largest;
        effect_manager::effect_manager_singlton->gold_drop(3);
        g.host->seconds(2);
        EXPECT_EQ(effect_manager::effect_manager_singlton->gold_busy_count(), 0) << "the coins landed";
        EXPECT_EQ(gm::gold_total, largest);
        EXPECT_EQ(g.get<ui_text>("gold_total_text").text, "7922B");
        EXPECT_FALSE(overflow.lines.lines().empty()) << "the saturation is logged";
        g.get<game_manager_script>("game_manager").save_game();
        EXPECT_EQ(saved.get_string("GOLD_TOTAL"), "79228162514264337593543950335");
    }
    testing::game_fixture again(1, &saved);
    again.start_play();
    EXPECT_EQ(gm::gold_total, largest);
}

TEST(decimal_limits, the_largest_damage_saturates_its_critical_hit_and_fells_a_castle_each_hit) {
    overflow_lines overflow;
    gate_game g{3};
    g.start_play();
    gate_game::put(1, 1, 1, "");
    monster_script& gate = g.gate();
    gate.monster_atk_start_set();
    monster_slot& s = gm::slot(1);
    s.monster_power = largest;
    s.monster_speed = 2.5f;   // a hit about every quarter second
    gate.monster_cri_power_set();
    EXPECT_EQ(gate.slot_cri_power[0], largest) << "P × 1.5001 saturates";
    EXPECT_EQ(s.cri_damage_string, "7922B");
    EXPECT_FALSE(overflow.lines.lines().empty());

    gm::game_state = "wait_ad";   // the sleep screen's meter adds every hit
    const int stage = gm::game_stage;
    g.host->seconds(8);
    EXPECT_GT(gm::game_stage, stage) << "every hit fells a castle, the boss too";
    castle_script& castle = g.get<castle_script>("castle");
    EXPECT_EQ(castle.castle_hp_now, castle.castle_hp_max) << "the next castle stands whole";
    EXPECT_EQ(monster_script::slot_atk_average[0], largest) << "the meter's sum saturates";
}

}  // namespace
}  // namespace grim
