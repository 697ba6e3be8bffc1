// The floating hit numbers: the pool of twelve, their looks, where they start and drift, the
// animation, and hiding them all at a mode switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

struct numbers_world : testing::game_fixture {
    numbers_world() { start_play(); }
    damage_num_script& nums() { return get<damage_num_script>("canvas_damage_num"); }
    game_object& slot(int n) { return *nums().damage_num_obj[static_cast<std::size_t>(n - 1)]; }
    ui_text& text(int n) { return *nums().damage_num_text[static_cast<std::size_t>(n - 1)]; }
    float target(int n) { return nums().ran_y_pos[static_cast<std::size_t>(n - 1)]; }
    int shown() {
        const auto& objs = nums().damage_num_obj;
        return static_cast<int>(std::count_if(objs.begin(), objs.end(), [](game_object* o) { return o->active_self(); }));
    }
    std::size_t sounds() { return host->audio().one_shots.size(); }
};

TEST(damage_numbers, take_the_lowest_free_of_twelve_slots_and_drop_a_thirteenth) {
    numbers_world w;
    for (int i = 1; i <= 12; ++i) w.nums().damage_start(std::to_string(i));
    EXPECT_EQ(w.shown(), 12);
    EXPECT_EQ(w.text(1).text, "1");
    EXPECT_EQ(w.text(12).text, "12");

    const std::size_t sounds = w.sounds();
    const int shakes_before = static_cast<int>(w.eng().routines().count());
    w.nums().damage_start("13");
    EXPECT_EQ(w.shown(), 12);
    for (int n = 1; n <= 12; ++n) EXPECT_NE(w.text(n).text, "13");
    EXPECT_EQ(w.sounds(), sounds + 1) << "the hit sound still plays";
    EXPECT_EQ(static_cast<int>(w.eng().routines().count()), shakes_before + 1) << "and the castle still shakes";

    // A switch to the map hides them all; the next numbers take the lowest slots again.
    w.nums().damage_num_all_hide();
    EXPECT_EQ(w.shown(), 0);
    w.nums().damage_start("14");
    EXPECT_TRUE(w.slot(1).active_self());
    EXPECT_EQ(w.text(1).text, "14");
}

// Hits that land together at stage 30: each number stands clear of the others' letters, side by
// side or a row higher, rather than merging into one long string; the duel's numbers keep to their side.
TEST(damage_numbers, numbers_that_land_together_stand_apart) {
    numbers_world w;
    gm::game_state = "main";
    for (int i = 0; i < 8; ++i) w.nums().damage_start(i % 2 == 0 ? "2286M" : "791.3M");
    ASSERT_EQ(w.shown(), 8);
    for (int a = 1; a <= 8; ++a) {
        EXPECT_LE(std::abs(w.slot(a).local_position.x), 110.0f) << a << " stays over the castle";
        EXPECT_LT(w.target(a), 550) << a << " rises no higher than a number alone, clear of the title";
        EXPECT_GT(w.target(a), 400) << a << " and still rises";
        for (int b = a + 1; b <= 8; ++b) {
            // Digits at size 23 are a little over half as wide as high.
            const float widths = static_cast<float>(w.text(a).text.size() + w.text(b).text.size()) * 0.5f * 0.55f * 23;
            const bool side_by_side = std::abs(w.slot(a).local_position.x - w.slot(b).local_position.x) >= widths;
            const bool stacked = std::abs(w.target(a) - w.target(b)) >= 23;
            EXPECT_TRUE(side_by_side || stacked) << a << " and " << b << " would run into each other";
        }
    }
    w.nums().damage_num_all_hide();
    gm::game_state = "pvp";
    for (int i = 0; i < 3; ++i) w.nums().damage_start_player_1("1234");
    for (int a = 1; a <= 3; ++a) {
        EXPECT_GE(w.slot(a).local_position.x, 120);
        EXPECT_LE(w.slot(a).local_position.x, 220);
        for (int b = a + 1; b <= 3; ++b) EXPECT_GE(std::abs(w.target(a) - w.target(b)), 23) << a << " / " << b;
    }
}

// A volley of critical hits at stage 30 lands high over the castle: every number, as large as it
// pops, stays clear of the stage strip beside the castle's top, and of the treasure box waiting
// beside the castle with its Tap!.
TEST(damage_numbers, stand_clear_of_the_stage_strip_and_the_waiting_treasure_box) {
    numbers_world w;
    gm::game_state = "main";
    w.get<effect_manager>("effect_manager").box_btn_obj->set_active(true);
    const game_object& set = *w.slot(1).parent();
    // A canvas object's rectangle in the number set's units (every canvas here spans the screen).
    struct box {
        float left, right, bottom, top;
    };
    const auto in_set = [&](const game_object& o, float below = 0) {
        vec3 at = o.local_position;
        float scale = 1;
        for (const game_object* p = o.parent(); p != nullptr && p->parent() != nullptr; p = p->parent()) {   // up to its canvas
            at = {p->local_position.x + at.x * p->local_scale.x, p->local_position.y + at.y * p->local_scale.y, 0};
            scale *= p->local_scale.x;
        }
        const float s = set.local_scale.x, hw = o.rect_size.x * 0.5f * scale, hh = o.rect_size.y * 0.5f * scale;
        return box{(at.x - hw - set.local_position.x) / s, (at.x + hw - set.local_position.x) / s,
                   (at.y - hh - below - set.local_position.y) / s, (at.y + hh - set.local_position.y) / s};
    };
    const box strip = in_set(w.object("stage_strip_plate"));
    const box treasure = in_set(w.object("box_btn_obj"), 8);   // the Tap! plate reaches 8 below the box
    for (int round = 0; round < 3; ++round) {
        w.nums().damage_num_all_hide();
        monster_script::cri_chk_bool = true;
        for (int i = 0; i < 8; ++i) w.nums().damage_start("103.9G");
        for (int n = 1; n <= w.shown(); ++n) {
            const float half_w = 0.6f * 30 * 6 * 0.5f * 1.3f, half_h = 0.6f * 30;
            const box number{w.slot(n).local_position.x - half_w, w.slot(n).local_position.x + half_w, w.target(n) - half_h,
                             w.target(n) + half_h};
            for (const auto& [what, b] : {std::pair{"the stage strip", strip}, std::pair{"the treasure box", treasure}}) {
                const bool apart = number.right <= b.left || number.left >= b.right || number.top <= b.bottom || number.bottom >= b.top;
                EXPECT_TRUE(apart) << "number " << n << " at " << w.slot(n).local_position.x << ", " << w.target(n) << " meets " << what;
            }
        }
    }
}

struct look_case {
    bool critical;
    color col;
    int best_fit_max;
};

TEST(damage_numbers, show_critical_hits_in_orange_and_larger) {
    const look_case cases[] = {{true, {1, 0.5f, 0, 1}, 30}, {false, {1, 0.9f, 0, 1}, 23}};
    for (const look_case& c : cases) {
        numbers_world w;
        monster_script::cri_chk_bool = c.critical;
        w.nums().damage_start("1.5K");
        EXPECT_EQ(w.text(1).col, c.col) << "critical " << c.critical;
        EXPECT_EQ(w.text(1).max_size, c.best_fit_max);
        EXPECT_EQ(w.text(1).text, "1.5K");

        // An incoming duel hit takes the look of the player's own latest hit.
        w.nums().damage_start_player_2(decimal_number(123456));
        EXPECT_EQ(w.text(2).col, c.col);
        EXPECT_EQ(w.text(2).text, "123.4K");
    }
}

TEST(damage_numbers, start_over_the_castle_or_the_duel_side_and_aim_at_their_height) {
    numbers_world w;
    for (int i = 0; i < 6; ++i) {
        w.nums().damage_num_all_hide();
        gm::game_state = "main";
        w.nums().damage_start("1");
        EXPECT_FLOAT_EQ(w.slot(1).local_position.x, effect_manager::hit_x_pos * 100);
        EXPECT_FLOAT_EQ(w.slot(1).local_position.y, 400);
        EXPECT_GE(w.target(1), 500);
        EXPECT_LT(w.target(1), 550);
        EXPECT_EQ(w.target(1), static_cast<float>(static_cast<int>(w.target(1)))) << "a whole height";

        gm::game_state = "map";
        w.nums().damage_start("2");
        EXPECT_GE(w.slot(2).local_position.x, -100);
        EXPECT_LE(w.slot(2).local_position.x, 100);
        EXPECT_FLOAT_EQ(w.slot(2).local_position.y, 150);
        EXPECT_GE(w.target(2), 250);
        EXPECT_LT(w.target(2), 300);

        w.nums().damage_start_player_1("3");   // over the opponent's side
        EXPECT_GE(w.slot(3).local_position.x, 120);
        EXPECT_LE(w.slot(3).local_position.x, 220);
        EXPECT_FLOAT_EQ(w.slot(3).local_position.y, effect_manager::hit_y_pos * 100);
        EXPECT_FLOAT_EQ(w.target(3), effect_manager::hit_y_pos * 100 + 50);

        w.nums().damage_start_player_2(decimal_number(7));   // over the player's side
        EXPECT_GE(w.slot(4).local_position.x, -220);
        EXPECT_LE(w.slot(4).local_position.x, -120);
    }
}

TEST(damage_numbers, drift_a_tenth_of_the_way_per_step_and_arrive_on_a_long_step) {
    numbers_world w;
    w.nums().damage_start("1");
    w.nums().damage_start("2");
    w.nums().ran_y_pos[0] = 525;
    w.nums().ran_y_pos[1] = 525;
    w.slot(1).local_position = {10, 400, 3};
    w.slot(2).local_position = {10, 400, 3};
    w.slot(2).set_active(false);   // a hidden number does not move

    w.nums().drift(0.02f);
    EXPECT_FLOAT_EQ(w.slot(1).local_position.y, 412.5f);
    EXPECT_FLOAT_EQ(w.slot(1).local_position.x, 10);
    EXPECT_FLOAT_EQ(w.slot(1).local_position.z, 0);
    EXPECT_FLOAT_EQ(w.slot(2).local_position.y, 400);
    w.nums().drift(0.2f);
    EXPECT_FLOAT_EQ(w.slot(1).local_position.y, 525);
}

TEST(damage_numbers, pop_up_shrink_back_hold_a_second_and_hide) {
    numbers_world w;
    w.nums().damage_start("1");
    const float expected[] = {1.25f, 1.45f, 1.65f, 1.85f, 1.73f, 1.61f, 1.49f, 1.37f, 1.25f, 1.13f, 1.01f, 0.89f};
    for (float s : expected) {
        EXPECT_NEAR(w.slot(1).local_scale.x, s, 1e-5);
        EXPECT_FLOAT_EQ(w.slot(1).local_scale.y, w.slot(1).local_scale.x);
        w.host->frame();
    }
    EXPECT_NEAR(w.slot(1).local_scale.x, 0.89f, 1e-5) << "it holds";
    w.host->seconds(0.95);
    EXPECT_TRUE(w.slot(1).active_self());
    w.host->seconds(0.1);
    EXPECT_FALSE(w.slot(1).active_self());
}

TEST(damage_numbers, an_animation_outliving_a_hide_leaves_a_number_that_took_its_slot_alone) {
    numbers_world w;
    w.nums().damage_start("old");
    w.host->frames(10);   // the old number holds at 0.89
    w.nums().damage_num_all_hide();
    w.nums().damage_start("new");
    EXPECT_EQ(w.text(1).text, "new");
    w.host->frame();
    EXPECT_NEAR(w.slot(1).local_scale.x, 1.45f, 1e-5) << "only the new animation moves it";

    // The old animation would have ended first; the new number stays until its own end.
    w.host->seconds(1.05);
    EXPECT_TRUE(w.slot(1).active_self());
    EXPECT_EQ(w.text(1).text, "new");
    w.host->seconds(0.3);
    EXPECT_FALSE(w.slot(1).active_self());
}

}  // namespace
}  // namespace grim
