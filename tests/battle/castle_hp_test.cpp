// The castle's hit points by stage and sub-stage, the boss's factor, and what a hit does to them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "battle/castle_catalogue.h"
#include "battle/castle_script.h"
#include "core/game_manager_script.h"
#include "platform/decimal_number.h"
#include "platform/ui.h"
#include "platform/log.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Starts play at once, so it suits only tests that need nothing in the store beforehand; the looks
// test fills the store first and therefore uses the plain fixture.
struct castle_world : testing::game_fixture {
    castle_world() { start_play(); }
    castle_script& castle() { return get<castle_script>("castle"); }
    // Builds castle `sub` of `stage` as the game does when it comes up.
    castle_script& build(int stage, int sub) {
        gm::game_stage = stage;
        gm::game_sub_stage = sub;
        castle().castle_next();
        return castle();
    }
};

// Builds expected values from text, so that 760.5 or a fifteen-digit number is exact and never
// passes through a float. The parse result is dereferenced unchecked: pass only text that is a
// valid decimal.
decimal_number dec(const char* text) { return *decimal_number::parse(text); }

struct hp_case {
    int stage;
    int sub;
    const char* hp;
};

TEST(castle_hit_points, follow_the_stage_bands_with_the_boss_factor_applied_once) {
    // Stage 1 is 10 × sub-stage + 2, so castle 9 has 92. Stages 2 to 10 follow (sub-stage +
    // stage)² × stage: 3 × 3 × 2 = 18 for castle 1 of stage 2. Rows on both sides of a band's
    // edge, such as 10 and 11, catch a shifted limit.
    const hp_case cases[] = {
        {1, 1, "12"},
        {1, 9, "92"},
        {1, 10, "153"},          // (10·10 + 2) × 1.5
        {2, 1, "18"},
        {3, 10, "760.5"},        // 507 × 1.5: the half is kept
        {10, 10, "6000"},        // 20 × 10 × 20 × 1.5
        {11, 1, "3036"},         // 23 × 11 × 12: the second band
        {21, 1, "57792"},        // 64 × 21 × 43
        {1000, 1, "2800110001000"},
        {2000, 1, "112000960002000"},   // the float formula: A = 200001, B = 280001
        {2000, 10, "168014400300000"},  // 1.5 × 200010 × 2000 × 280010: castle 10's own A and B
    };
    // One world serves all rows, since each build replaces the hit points of the castle before.
    castle_world w;
    for (const hp_case& c : cases) {
        castle_script& castle = w.build(c.stage, c.sub);
        EXPECT_EQ(castle.castle_hp_max, dec(c.hp)) << "stage " << c.stage << ", sub-stage " << c.sub << ": "
                                                   << castle.castle_hp_max.to_string();
        EXPECT_EQ(castle.castle_hp_now, castle.castle_hp_max);
    }
    // The 507 here against 760.5 in the table shows that the factor is added when the castle is
    // built. Were it in the formula too, the table's value would be 507 × 1.5 × 1.5 = 1140.75.
    EXPECT_EQ(castle_hp_for(3, 10), decimal_number(507)) << "the formula itself has no boss factor";
}

TEST(castle_hit_points, saturate_at_the_decimal_limit_and_the_castle_still_falls) {
    // The order of declaration matters. Destruction runs backwards: the world goes first, then the
    // guard takes the sink out of the static log pointer, and the sink itself goes last, so the
    // pointer never outlives it.
    memory_log_sink overflow;
    struct overflow_log_guard {
        explicit overflow_log_guard(log_sink* s) { decimal_number::set_overflow_log(s); }
        ~overflow_log_guard() { decimal_number::set_overflow_log(nullptr); }
    } guard(&overflow);
    castle_world w;
    // One below the largest stage, so that this boss's fall can still advance the stage once.
    castle_script& castle = w.build(INT_MAX - 1, 10);
    EXPECT_EQ(castle.castle_hp_max, decimal_number::max_value());
    EXPECT_FALSE(overflow.lines().empty()) << "the saturation is logged";

    // The hit equals the saturated hit points, so exactly 0 is left, and that is a fall.
    castle.castle_hp_set(decimal_number::max_value());
    EXPECT_EQ(gm::game_stage, INT_MAX) << "the boss fell and the stage advanced";
    EXPECT_EQ(gm::game_sub_stage, 1);

    // At the last stage there is no next one: the stage stays and says so.
    w.build(INT_MAX, 10).castle_hp_set(decimal_number::max_value());
    EXPECT_EQ(gm::game_stage, INT_MAX);
    EXPECT_TRUE(w.log().contains("game_stage is at its largest value"));
}

TEST(castle_hits, lower_the_bar_and_a_fall_brings_the_next_castle) {
    castle_world w;
    castle_script& castle = w.build(1, 1);   // 12 hit points
    // 12 − 3 = 9 left, and the bar's scale is the share that remains: 9 / 12 = 0.75.
    castle.castle_hp_set(3);
    EXPECT_EQ(castle.castle_hp_now, decimal_number(9));
    EXPECT_FLOAT_EQ(castle.castle_hp_bar->local_scale.x, 0.75f);

    castle.castle_hp_set(9);   // exactly to 0 is a fall
    EXPECT_EQ(gm::game_sub_stage, 2);
    // Castle 2 of stage 1: 10 × 2 + 2 = 22. It stands whole, with nothing carried over from the
    // last hit.
    EXPECT_EQ(castle.castle_hp_max, decimal_number(22));
    EXPECT_EQ(castle.castle_hp_now, decimal_number(22));
    EXPECT_FLOAT_EQ(castle.castle_hp_bar->local_scale.x, 1.0f);
    EXPECT_EQ(castle.stage_sub_num_text->text, "2");
    EXPECT_EQ(castle.stage_num_text->text, "1");
    // The boxes belong to castles 2 to 10, so box k sits at index k − 2. At sub-stage 2 only the
    // first is lit.
    for (int k = 2; k <= 10; ++k)
        EXPECT_EQ(castle.stage_yellow_box[static_cast<std::size_t>(k - 2)]->active_self(), k <= 2) << "box " << k;
}

TEST(castle_hits, are_forwarded_on_the_map_ignored_in_a_duel_and_taken_under_any_panel) {
    castle_world w;
    castle_script& castle = w.build(1, 1);
    // Neither mode may touch this castle, so it still has its full 12 after both hits.
    for (const char* mode : {"map", "pvp"}) {
        gm::game_state = mode;
        castle.castle_hp_set(5);
        EXPECT_EQ(castle.castle_hp_now, decimal_number(12)) << mode;
    }
    // Three hits of 1, one under each panel, take the 12 down to 9; a panel that blocked its hit
    // would leave 10 or more.
    for (const char* mode : {"shop", "monster", "wait_ad"}) {
        gm::game_state = mode;
        castle.castle_hp_set(1);
    }
    EXPECT_EQ(castle.castle_hp_now, decimal_number(9));
}

TEST(castle_looks, come_from_the_store_and_a_missing_or_bad_one_is_drawn_again) {
    {
        castle_world w;   // a new game at stage 1: look 5, stored at once, and background 2
        EXPECT_EQ(w.castle().now_castle_view, 5);
        EXPECT_EQ(w.store().get_int("NOW_CASTLE_VIEW"), 5);
        // Looks count from 1 and the array from 0, so look 5 is element 4.
        EXPECT_TRUE(w.castle().castle_obj[4]->active_self());
        EXPECT_EQ(w.castle().ran_bg, 2);
    }
    {
        testing::game_fixture g;
        // The store is filled before start_play, because the castle takes its look, stage and
        // sub-stage from there when play starts.
        g.store().set_int("NOW_CASTLE_VIEW", 3);
        g.store().set_int("GAME_STAGE", 7);
        g.store().set_int("GAME_SUB_STAGE", 4);
        g.start_play();
        auto& castle = g.get<castle_script>("castle");
        EXPECT_EQ(castle.now_castle_view, 3);
        // Checks all six, so that a second look left showing is noticed as well.
        for (int look = 1; look <= 6; ++look)
            EXPECT_EQ(castle.castle_obj[static_cast<std::size_t>(look - 1)]->active_self(), look == 3);
        // The name holds the look and then the sub-stage: look 3, castle 4.
        EXPECT_EQ(g.eng().assets().name_of(castle.castle_SpriteRenderer[2]->img), "castle_3_4")
            << "the picture of the fourth castle of the look";
    }
    {
        testing::game_fixture g;
        // Outside the valid looks 1 to 6. The replacement is drawn at random, so only its range
        // can be checked.
        g.store().set_int("NOW_CASTLE_VIEW", 9);
        g.store().set_int("GAME_STAGE", 7);
        g.start_play();
        const int look = g.get<castle_script>("castle").now_castle_view;
        EXPECT_GE(look, 1);
        EXPECT_LE(look, 6);
        // The new look is written back over the 9, so the store and the castle agree.
        EXPECT_EQ(g.store().get_int("NOW_CASTLE_VIEW"), look);
        EXPECT_TRUE(g.log().contains("stored NOW_CASTLE_VIEW is 9"));
    }
}

}  // namespace
}  // namespace grim
