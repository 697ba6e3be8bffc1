// The Tower of Infinity as the player climbs it: floors of rising hit points, the stack sliding
// one floor at each fall, the 60-second climb that Freeze holds, the reward by the floor reached
// with each tower's best floor, and the tower fought being the one tapped.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "skills/skill_script.h"
#include "tests/invasion/battle_world.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

using gm = game_manager_script;
using inv_s = invasion_script;
using testing::battle_world;

decimal_number number(const char* text) { return *decimal_number::parse(text); }

// Fells the floor being fought and lets the stack slide down under the next one.
void climb(battle_world& w) {
    w.fell();
    w.host->frames(21);
}

TEST(tower_battle, each_floor_has_half_the_first_floors_hit_points_more_than_the_one_below) {
    battle_world w(38);
    w.fight("a", 1);
    ASSERT_TRUE(inv_s::invasion_start_bool);
    // Tower A's floor 1 has 2,000,000 hit points; floor f has 1 + 0.5 × (f − 1) times that.
    const std::pair<int, const char*> floors[] = {{1, "2000000"}, {2, "3000000"}, {3, "4000000"}, {11, "12000000"}};
    int floor = 1;
    for (const auto& [target, hp] : floors) {
        while (floor < target) {
            climb(w);
            ++floor;
        }
        EXPECT_EQ(inv_s::castle_invasion_hp_max, number(hp)) << "floor " << target;
        EXPECT_EQ(w.text("tower_flag_text"), std::to_string(target) + "floor");
    }
}

TEST(tower_battle, a_fall_slides_the_stack_one_floor_and_a_fall_during_the_slide_waits_for_the_next_hit) {
    battle_world w(38);
    w.fight("a", 1);
    w.fell();
    tower_screen& t = w.inv().tower;
    EXPECT_TRUE(t.tower_down_ing_bool);
    EXPECT_EQ(t.select_tower_obj, &w.object("tower_1")) << "floor 1's object goes to the top";
    EXPECT_EQ(w.text("tower_flag_text"), "2floor");
    w.fell();   // floor 2 falls while the stack still slides
    EXPECT_EQ(w.text("tower_flag_text"), "2floor");
    EXPECT_EQ(w.object("invasion_hp_bar").local_scale.x, 0);
    w.host->frames(19);
    EXPECT_TRUE(t.tower_down_ing_bool) << "twenty steps of 0.03";
    w.host->frame();
    EXPECT_FALSE(t.tower_down_ing_bool);
    EXPECT_NEAR(w.object("tower_1").local_position.y, 1.8f, 1e-4f);
    EXPECT_NEAR(w.object("tower_2").local_position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(w.object("tower_4").local_position.y, 1.2f, 1e-4f);
    w.get<castle_script>("castle").castle_hp_set(1);
    EXPECT_EQ(w.text("tower_flag_text"), "3floor") << "the first hit after the slide brings the next floor";
    EXPECT_EQ(w.battle().castle_invasion_hp_now, decimal_number(0)) << "the damage above the maximum is dropped";
}

struct pay_case {
    const char* what;
    int taken;
    const char* tower;
    int zone;
    int floor;         // the floor fought when the time runs out
    int best_before;
    const char* gold;  // paid, and its short text
    const char* gold_text;
    std::int64_t mana;
    int best_after;
};

class tower_pay : public ::testing::TestWithParam<pay_case> {};

TEST_P(tower_pay, the_time_out_pays_the_floor_fought_and_raises_the_best_floor_only) {
    const pay_case& c = GetParam();
    const int i = c.tower[0] - 'a';
    const std::string key = std::string("TOWER_") + static_cast<char>('A' + i) + "_BEST_INT";
    battle_world w(c.taken);
    gm::tower_best[static_cast<std::size_t>(i)] = c.best_before;
    w.fight(c.tower, c.zone);
    for (int f = 1; f < c.floor; ++f) climb(w);
    // The countdown began 2 s after the tap; each climb took 21 frames.
    w.host->seconds(59.7 - 0.35 * (c.floor - 1));
    EXPECT_TRUE(inv_s::invasion_start_bool);
    // The taken castles' income came at the scene's first minute; the next comes long after.
    const decimal_number gold_before = gm::gold_total;
    const std::int64_t mana_before = gm::mana_total;
    w.host->seconds(0.5);
    EXPECT_FALSE(inv_s::invasion_start_bool);
    w.host->seconds(2.05);
    EXPECT_TRUE(w.shown("invasion_win_tower_pop"));
    EXPECT_TRUE(w.shown("invasion_celebration"));
    EXPECT_EQ(w.text("tower_win_flag_text"), std::to_string(c.floor) + "floor");
    EXPECT_EQ(gm::gold_total - gold_before, number(c.gold));
    EXPECT_EQ(gm::mana_total - mana_before, c.mana);
    EXPECT_EQ(w.text("tower_award_gold_text"), c.gold_text);
    EXPECT_EQ(w.text("tower_award_mana_text"), std::to_string(c.mana));
    EXPECT_EQ(gm::tower_best[static_cast<std::size_t>(i)], c.best_after);
    if (c.best_after > c.best_before) EXPECT_EQ(w.store().get_int(key), c.best_after);
    else EXPECT_FALSE(w.store().has_key(key)) << "a lower result stores nothing";
    w.host->seconds(2);
    EXPECT_EQ(w.object("end_tower_obj").local_position.y, 220);
    EXPECT_EQ(w.object("end_flag_obj").local_position.y, 80);
    EXPECT_EQ(w.object("tower_award_obj_gold").local_position.x, -110);
    EXPECT_EQ(w.object("tower_award_obj_mana").local_position.x, 110);
    w.host->seconds(6);
    EXPECT_EQ(w.text(std::string("tower_") + c.tower + "_best_text"), std::to_string(c.best_after) + "floor")
        << "the map shows the best floor under the tower";
}

INSTANTIATE_TEST_SUITE_P(
    towers, tower_pay,
    ::testing::Values(
        // Tower A pays 500,000 gold and 20 mana a floor, tower C 5,000,000,000 and 200.
        pay_case{"tower_a_floor_1", 38, "a", 1, 1, 0, "500000", "500.0K", 20, 1},
        pay_case{"tower_c_floor_4", 114, "c", 3, 4, 0, "20000000000", "20.00G", 800, 4},
        pay_case{"tower_c_floor_4_below_its_best", 114, "c", 3, 4, 9, "20000000000", "20.00G", 800, 9}),
    testing::named_by_what{});

TEST(tower_battle, freeze_holds_the_climbs_countdown_while_floors_still_fall) {
    battle_world w(38);
    w.fight("a", 1);
    w.host->seconds(2);
    skill_script::skill_7_stop_bool_map = true;
    const std::string held = w.text("invasion_time_text");
    climb(w);
    w.host->seconds(3);
    EXPECT_EQ(w.text("invasion_time_text"), held);
    EXPECT_EQ(w.text("tower_flag_text"), "2floor");
    skill_script::skill_7_stop_bool_map = false;
}

// The tower's hit points and reward follow the tower tapped, not the zone map shown when the
// attack button is pressed; a tower of a zone not yet complete is never fought.
TEST(tower_battle, the_tower_fought_is_the_one_tapped_and_only_once_its_zone_is_complete) {
    {
        battle_world w(76);
        w.inv().scroll_view(1);
        w.inv().castle_click("a");
        w.inv().scroll_view(2);
        w.inv().invasion_battle_click();
        w.host->seconds(2.05);
        ASSERT_TRUE(inv_s::invasion_start_bool);
        EXPECT_EQ(inv_s::castle_invasion_hp_max, number("2000000")) << "tower A, not B";
        w.host->seconds(62);
        EXPECT_EQ(gm::tower_best[0], 1);
        EXPECT_EQ(gm::tower_best[1], 0);
    }
    {
        battle_world w(37);
        w.inv().castle_click("a");
        w.inv().invasion_battle_click();
        w.host->seconds(3);
        EXPECT_FALSE(inv_s::invasion_battle_hold_bool);
        EXPECT_EQ(gm::battle_point, 5);
    }
}

TEST(tower_battle, leaving_the_tower_pays_nothing_and_keeps_the_best_floor) {
    battle_world w(38);
    w.fight("a", 1);
    climb(w);
    const decimal_number gold = gm::gold_total;
    w.inv().invasion_end();
    w.host->seconds(1.1);
    EXPECT_EQ(gm::gold_total, gold);
    EXPECT_EQ(gm::tower_best[0], 0);
    EXPECT_FALSE(w.shown("tower_battle_set"));
    EXPECT_FALSE(w.shown("tower_flag_set"));
}

}  // namespace
}  // namespace grim
