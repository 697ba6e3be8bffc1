// The boss: its timer at every game speed, the freeze, giving up, leaving for the map, the strip.
#include <gtest/gtest.h>

#include "battle/castle_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/skill_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Starts play on construction, so each test begins in a running game. The stage numbers are static
// members of the game manager and not of this object, which is why the helpers set them outright.
struct boss_world : testing::game_fixture {
    boss_world() { start_play(); }
    castle_script& castle() { return get<castle_script>("castle"); }
    // Castle 9 of stage 3 has just fallen to a timed-out boss: the boss button shows.
    castle_script& at_boss_button() {
        // Stage, sub stage and button are all in place before castle_next is called, so that the
        // castle it sets up matches them.
        gm::game_stage = 3;
        gm::game_sub_stage = 9;
        castle().boss_battle_btn->set_active(true);
        castle().castle_next();
        return castle();
    }
    // The state shared by every way out of a boss fight; only the button differs. With stage 3 the
    // hit points are 12 * 3 * 12 = 432, and the castle must be whole again.
    void expect_castle_9_with_button(bool button) {
        castle_script& c = castle();
        EXPECT_EQ(gm::game_sub_stage, 9);
        EXPECT_EQ(c.castle_hp_max, decimal_number((9 + 3) * 3 * (9 + 3)));
        EXPECT_EQ(c.castle_hp_now, c.castle_hp_max);
        EXPECT_FALSE(c.castle_boss_bar_start_bool);
        EXPECT_FALSE(c.boss_time_set->active_self());
        EXPECT_FALSE(c.give_up_btn_obj->active_self());
        EXPECT_EQ(c.boss_battle_btn->active_self(), button);
    }
};

struct speed_case {
    float time_scale;
    double real_seconds;   // 30.3 s of game time
};

TEST(boss_timer, runs_30_3_seconds_of_game_time_and_faster_at_higher_speeds) {
    // The same 30.3 s of game time take 20.2 real seconds at speed 1.5 and 15.15 at speed 2.
    const speed_case cases[] = {{1.0f, 30.3}, {1.5f, 30.3 / 1.5}, {2.0f, 30.3 / 2.0}};
    for (const speed_case& c : cases) {
        boss_world w;
        castle_script& castle = w.at_boss_button();
        castle.boss_btn_click();
        EXPECT_EQ(gm::game_sub_stage, 10);
        // The boss is sub stage 10, so its base is 13 * 3 * 13 = 507, and half as much again makes
        // 760.5.
        EXPECT_EQ(castle.castle_hp_max, decimal_number(13 * 3 * 13) * *decimal_number::parse("1.5"));
        EXPECT_TRUE(castle.give_up_btn_obj->active_self());
        EXPECT_FALSE(castle.boss_battle_btn->active_self());

        w.eng().set_time_scale(c.time_scale);
        // Stops a quarter of a real second early. At speed 2 that leaves 0.5 s of 30.3, a share of
        // about 0.017, still below the 0.02 checked for the bar.
        w.host->seconds(c.real_seconds - 0.25);
        EXPECT_TRUE(castle.castle_boss_bar_start_bool) << "speed " << c.time_scale;
        EXPECT_NEAR(castle.boss_time_bar_obj->local_scale.x, castle.castle_boss_bar_x_scale, 1e-6);
        EXPECT_LT(castle.castle_boss_bar_x_scale, 0.02f);
        // Carries the clock a quarter of a second past the end, where the boss has timed out.
        w.host->seconds(0.5);
        w.expect_castle_9_with_button(true);
    }
}

TEST(boss_timer, stands_still_while_the_freeze_holds_it) {
    boss_world w;
    castle_script& castle = w.at_boss_button();
    castle.boss_btn_click();
    w.host->seconds(5);
    const float held = castle.castle_boss_bar_x_scale;
    // The flag is static, so it is set back below; otherwise the timer could not move on in the
    // last step.
    skill_script::skill_7_stop_bool = true;
    w.host->seconds(10);
    EXPECT_FLOAT_EQ(castle.castle_boss_bar_x_scale, held);
    EXPECT_TRUE(castle.castle_boss_bar_start_bool);
    skill_script::skill_7_stop_bool = false;
    w.host->seconds(1);
    EXPECT_LT(castle.castle_boss_bar_x_scale, held);
}

TEST(boss, given_up_brings_back_castle_9_and_the_button) {
    boss_world w;
    w.at_boss_button().boss_btn_click();
    w.castle().give_up_btn_click();
    w.expect_castle_9_with_button(true);
}

// Leaving for the map, unlike giving up, shows no button, and the next fall of castle 9 leads
// straight to the boss.
TEST(boss, left_for_the_map_comes_back_by_itself_when_castle_9_falls) {
    boss_world w;
    castle_script& castle = w.at_boss_button();
    castle.boss_btn_click();
    castle.boss_back_stage();
    w.expect_castle_9_with_button(false);

    // Taking off the full hit points makes the castle fall in one call.
    castle.castle_hp_set(castle.castle_hp_max);
    EXPECT_EQ(gm::game_sub_stage, 10);
    EXPECT_TRUE(castle.castle_boss_bar_start_bool);

    // With the button showing there is no boss to leave.
    castle.give_up_btn_click();
    // After giving up, this call must change nothing, the visible button included.
    castle.boss_back_stage();
    w.expect_castle_9_with_button(true);
}

TEST(boss, of_a_game_saved_at_sub_stage_10_starts_at_once) {
    testing::game_fixture g;
    // The saved stage has to be in the store before start_play, which brings up the boss from it.
    g.store().set_int("GAME_STAGE", 10);
    g.store().set_int("GAME_SUB_STAGE", 10);
    g.start_play();
    auto& castle = g.get<castle_script>("castle");
    EXPECT_TRUE(castle.castle_boss_bar_start_bool);
    // 20 * 10 * 20 = 4000 for stage 10 and sub stage 10, times 1.5 for the boss.
    EXPECT_EQ(castle.castle_hp_max, decimal_number(6000));
    EXPECT_TRUE(castle.give_up_btn_obj->active_self());
}

TEST(progress_strip, eases_the_line_and_the_marker_to_the_sub_stage) {
    boss_world w;
    gm::game_stage = 2;
    gm::game_sub_stage = 5;
    castle_script& c = w.castle();
    c.castle_next();
    w.host->seconds(0.05);   // a couple of physics steps: part of the way
    // The marker stands at 18 * sub stage - 92: -74 for sub stage 1 and -2 for sub stage 5.
    // Strictly between the two means that it is moving and has neither stayed nor jumped.
    EXPECT_GT(c.stage_sub_point->local_position.x, -74.0f);
    EXPECT_LT(c.stage_sub_point->local_position.x, -2.0f);
    w.host->seconds(3);
    // The line's scale equals the sub stage itself, so it settles at 5.
    EXPECT_NEAR(c.stage_yellow_line->object().local_scale.x, 5.0f, 1e-3);
    EXPECT_NEAR(c.stage_sub_point->local_position.x, 18.0f * 5 - 92, 1e-3);
}

}  // namespace
}  // namespace grim
