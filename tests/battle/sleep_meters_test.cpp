// The sleep screen's meters: each slot's damage per second since its count last restarted, the
// fold of the sum once the count passes 60, the total line, and the panels.
#include <gtest/gtest.h>

#include <string>

#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::gate_game;

struct sleep_meters : ::testing::Test {
    gate_game g;
    void SetUp() override {
        g.store().set_int("SLOT_1_MONSTER_NUM", 1);
        g.store().set_int("SLOT_1_MONSTER_LV", 1);
        g.start_play();
        // The meters alone: the attack loops stay still and the test deals the damage.
        gm::monster_attack_act_bool = false;
        g.host->seconds(3.05);   // just past the meters' first tick, outside the sleep screen
        gm::game_state = "wait_ad";
    }
    // Deals `per_second` to slot n's meter, spread over every frame, for this many seconds.
    void deal(int n, int per_second, double seconds) {
        const decimal_number per_frame(per_second / 60);
        for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) {
            monster_script::slot_atk_average[static_cast<std::size_t>(n - 1)] += per_frame;
            g.host->frame();
        }
    }
    double shown(int n) { return std::stod(g.text("wait_monster_atk_" + std::to_string(n)).text); }
};

// A steady 600 per second: about 600 while the count grows to 63; at the next tick the sum is
// divided by 60 and the count restarts at 3, so the meter drops to about 0.37 of it (66 s of
// damage / 60 / 3); then it climbs back.
TEST_F(sleep_meters, a_steady_slot_shows_its_rate_then_drops_when_the_count_passes_63) {
    for (int tick = 1; tick <= 21; ++tick) {
        deal(1, 600, 3);
        EXPECT_TRUE(g.object("sleep_slot_1_obj").active_self());
        EXPECT_NEAR(shown(1), 600, 10) << "tick " << tick;
    }
    EXPECT_EQ(monster_script::slot_num_average[0], 63);
    deal(1, 600, 3);
    EXPECT_EQ(monster_script::slot_num_average[0], 3);
    EXPECT_NEAR(shown(1), 220, 5);
    double last = shown(1);
    for (int tick = 0; tick < 10; ++tick) {
        deal(1, 600, 3);
        EXPECT_GT(shown(1), last);
        last = shown(1);
    }
    EXPECT_LT(last, 600);
    EXPECT_EQ(std::stod(g.text("dps_all_atk_text").text), last) << "one slot: the total is its meter";
}

TEST_F(sleep_meters, the_total_waits_for_damage_and_adds_the_occupied_slots) {
    deal(1, 0, 3);
    EXPECT_EQ(g.text("dps_all_atk_text").text, "Wait...");
    EXPECT_EQ(g.text("wait_monster_atk_1").text, "0");

    gate_game::put(2, 2, 1, "a");
    monster_script::slot_num_average[1] = 0;
    for (int i = 0; i < 2; ++i) {
        monster_script::slot_atk_average[1] += decimal_number(900);
        deal(1, 300, 3);
    }
    // Slot 1 dealt 1800 over its 9 counted seconds; slot 2 had 1800 over its 6.
    EXPECT_NEAR(shown(1), 200, 5);
    EXPECT_DOUBLE_EQ(shown(2), 300);
    EXPECT_NEAR(std::stod(g.text("dps_all_atk_text").text), 500, 5);
    EXPECT_TRUE(g.object("sleep_slot_2_obj").active_self());
    EXPECT_FALSE(g.object("sleep_slot_3_obj").active_self()) << "an empty slot's panel stays hidden";
}

// The slot meters tick before the total in the same frame, so a count of 0 would only show a slot
// whose meter has not ticked since it got its monster: the total leaves it out.
TEST_F(sleep_meters, the_total_leaves_out_a_slot_that_has_not_ticked) {
    g.gate().stop_routine("slot_average_chk");
    monster_script::slot_atk_average[0] = decimal_number(900);
    monster_script::slot_num_average[0] = 0;
    deal(1, 0, 3);
    EXPECT_EQ(g.text("dps_all_atk_text").text, "Wait...");
    EXPECT_EQ(g.gate().dps_all_decimal, decimal_number(0));
    monster_script::slot_num_average[0] = 3;
    deal(1, 0, 3);
    EXPECT_EQ(g.text("dps_all_atk_text").text, "300");
}

TEST_F(sleep_meters, outside_the_sleep_screen_the_meters_keep_their_state) {
    deal(1, 600, 6);
    const int count = monster_script::slot_num_average[0];
    const std::string text = g.text("wait_monster_atk_1").text;
    gm::game_state = "main";
    deal(1, 0, 9);
    EXPECT_EQ(monster_script::slot_num_average[0], count);
    EXPECT_EQ(g.text("wait_monster_atk_1").text, text);
    // Back on the sleep screen the average goes on from where it stood.
    gm::game_state = "wait_ad";
    deal(1, 600, 3);
    EXPECT_EQ(monster_script::slot_num_average[0], count + 3);
}

TEST_F(sleep_meters, a_new_monster_restarts_its_slot_and_fills_its_panel) {
    deal(1, 600, 9);
    ASSERT_EQ(monster_script::slot_num_average[0], 9);
    g.stand_on_gate(3, 4, "abc");
    g.slots().slot_change_select_num = 1;
    gm::game_state = "monster_resist";
    g.slots().slot_change();
    EXPECT_EQ(monster_script::slot_num_average[0], 0);
    EXPECT_EQ(monster_script::slot_atk_average[0], decimal_number(0));
    EXPECT_EQ(g.text("wait_monster_name_1").text, g.text("slot_1_monster_name_text").text);
    EXPECT_EQ(g.text("wait_monster_name_1").col, gm::color_violet) << "four stars";
    EXPECT_EQ(g.image("wait_monster_1_thum_Image").img, g.named("monster_thumb_3"));
    EXPECT_EQ(g.image("wait_monster_star_1").img, g.named("star_4"));

    // The placement went back to the field and started the battle: let it settle first.
    gm::monster_attack_act_bool = false;
    g.host->seconds(3);
    ASSERT_EQ(monster_script::slot_num_average[0], 0);
    gm::game_state = "wait_ad";
    deal(1, 600, 3);
    EXPECT_EQ(monster_script::slot_num_average[0], 3);
    EXPECT_NEAR(shown(1), 600, 10) << "the new monster's meter starts afresh";

    // A class-up empties the slots and hides their panels at once.
    g.gate().sleep_slot_all_reset();
    EXPECT_FALSE(g.object("sleep_slot_1_obj").active_self());
}

}  // namespace
}  // namespace grim
