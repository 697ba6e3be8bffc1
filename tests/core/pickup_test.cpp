// The pickups: a coin's toss, bob, flight and credit; mana and gems stored as they land; a duel
// hiding them without losing their credit; the box's landing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "platform/number_text.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Every test starts from a scene already in play, so the effect manager's singleton and its pool
// of coins exist before a drop is asked for. Coins are numbered from 1 here while the pool is
// indexed from 0, so coin(1) is the first element.
struct pickup_world : testing::game_fixture {
    pickup_world() { start_play(); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }
    gold_script& coin(int n) { return *fx().gold_gold_script[static_cast<std::size_t>(n - 1)]; }
    decimal_number per_coin() { return gm::game_manager_script_singleton->get_gold_final; }
};

// The depth is left out: only the way across the screen counts for the flight.
float distance(vec3 a, vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Follows one coin through its states in order, so every wait below depends on the time already
// spent by the ones before it.
TEST(coin, is_tossed_bobs_flies_to_the_gold_counter_and_credits_once) {
    pickup_world w;
    const decimal_number before = gm::gold_total;
    w.fx().gold_get_start();
    gold_script& c = w.coin(1);
    EXPECT_TRUE(c.enabled()) << "busy from its launch";
    EXPECT_FALSE(c.object().active_self()) << "hidden during its start delay";

    w.host->seconds(0.35);   // past the longest delay: tossed from (0, 6.5)
    EXPECT_TRUE(c.object().active_self());
    EXPECT_EQ(c.body->type, body_type::dynamic);
    // The sideways toss is a whole number from -200 up to, but not including, 200; the comparison
    // with its truncated value rejects fractions.
    EXPECT_GE(c.ran_x, -200);
    EXPECT_LT(c.ran_x, 200);
    EXPECT_EQ(c.ran_x, std::trunc(c.ran_x));

    w.host->seconds(0.55);   // resting: the body is held while the coin bobs
    EXPECT_EQ(c.body->type, body_type::fixed);

    // It flies for 0.2 s and covers most, not all, of the way.
    while (!c.ani_bool) w.host->frame();
    // Taken on the very frame the flight begins, so this is the full distance the later fraction
    // is measured against.
    const vec3 from = c.object().local_position;
    const vec3 to = effect_manager::gold_col_obj_Vector3;
    float last = distance(from, to);
    while (c.ani_bool) {
        w.host->frame();
        // The frame that ends the flight also clears the flag, so it is not measured; last keeps
        // the distance of the final frame still in flight.
        if (c.ani_bool) {
            const float now = distance(c.object().local_position, to);
            EXPECT_LE(now, last);
            last = now;
        }
    }
    // Less than a fifth of the way is left, yet the coin has not reached the counter when it is
    // hidden and credited.
    EXPECT_LT(last, 0.2f * distance(from, to));
    EXPECT_GT(last, 0.0f);
    EXPECT_FALSE(c.object().active_self());
    EXPECT_FALSE(c.enabled()) << "free again";
    EXPECT_EQ(gm::gold_total - before, w.per_coin());
}

// The moment of the credit may fall anywhere in a range of 0.3 s, so five fresh worlds are tried.
// The total is read again in each, after the start.
TEST(coin, credits_between_1_5_and_1_8_seconds_after_its_launch) {
    for (int round = 0; round < 5; ++round) {
        pickup_world w;
        const decimal_number before = gm::gold_total;
        w.fx().gold_get_start();
        w.host->seconds(1.5);
        EXPECT_EQ(gm::gold_total, before) << "not before 1.5 s";
        w.host->seconds(0.4);   // 1.8 s and the frames its waits round up to
        EXPECT_EQ(gm::gold_total - before, w.per_coin());
        w.host->seconds(2);
        EXPECT_EQ(gm::gold_total - before, w.per_coin()) << "once";
    }
}

// The duel begins 0.4 s after the launch, before a credit is possible. The waits add up to 2 s,
// past the latest credit at 1.8 s, so all three coins must have paid and returned to the pool
// although they were hidden.
TEST(coin, launched_just_before_a_duel_vanishes_and_still_credits) {
    pickup_world w;
    const decimal_number before = gm::gold_total;
    w.fx().gold_drop(3);
    w.host->seconds(0.4);
    gm::game_state = "pvp";
    w.host->seconds(0.1);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(w.coin(n).object().active_self());
    w.host->seconds(1.5);
    EXPECT_EQ(gm::gold_total - before, w.per_coin() * decimal_number(3));
    EXPECT_EQ(w.fx().gold_busy_count(), 0);
}

// Watches the total frame by frame, because a check at the end alone would not show that each
// change was stored at once.
TEST(mana_drops, ten_in_one_burst_add_exactly_ten_each_stored_as_it_lands) {
    pickup_world w;
    const std::int64_t before = gm::mana_total;
    w.fx().mana_drop(10);
    int landings = 0;
    std::int64_t seen = before;
    for (int f = 0; f < 180; ++f) {
        w.host->frame();
        if (gm::mana_total != seen) {
            // Adds the difference rather than one, so two drops landing in the same frame count as
            // two.
            landings += static_cast<int>(gm::mana_total - seen);
            seen = gm::mana_total;
            EXPECT_EQ(w.store().get_string("MANA_TOTAL"), int64_text(gm::mana_total)) << "stored at once";
        }
    }
    EXPECT_EQ(gm::mana_total, before + 10);
    EXPECT_EQ(landings, 10);
}

TEST(gems, add_one_each_and_store_it) {
    pickup_world w;
    const int before = gm::gem_total;
    w.fx().gem_drop(2);
    w.host->seconds(2);
    EXPECT_EQ(gm::gem_total, before + 2);
    EXPECT_EQ(w.store().get_int("GEM_TOTAL"), before + 2);
}

// One more would overflow the signed 64-bit mana and the signed int of the gems, so a pickup at
// the limit must leave the count as it is.
TEST(pickups, at_the_largest_count_keep_it) {
    pickup_world w;
    gm::mana_total = std::numeric_limits<std::int64_t>::max();
    gm::gem_total = INT_MAX;
    w.fx().mana_drop(1);
    w.fx().gem_drop(1);
    w.host->seconds(2);
    EXPECT_EQ(gm::mana_total, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(gm::gem_total, INT_MAX);
}

TEST(box, lands_on_its_floor_and_waits_there) {
    pickup_world w;
    box_script& box = *w.fx().box_box_script;
    // A depth unlike the default shows that the routine places only x and y and keeps z.
    box.object().local_position.z = -2;
    box.set_enabled(true);
    // The routine runs up to its first wait inside this call, so the checks below hold without a
    // frame in between.
    w.fx().start_routine(box.box_corou());
    EXPECT_TRUE(box.object().active_self());
    EXPECT_EQ(box.object().local_position, (vec3{box_script::rest_x, box_script::rest_y, -2}));
    EXPECT_EQ(box.ran_y, 0);
    w.host->seconds(1.5);
    EXPECT_FLOAT_EQ(box.object().local_position.y, box_script::floor_y);
    EXPECT_FLOAT_EQ(box.object().local_position.z, -2);
    EXPECT_EQ(box.body->type, body_type::fixed);
    EXPECT_TRUE(box.object().active_self()) << "until it is opened or hidden";
    EXPECT_TRUE(box.enabled());

    // Below the floor at a physics step, it is put back on it and held.
    box.body->set_type(body_type::dynamic);
    // Both x and y are moved off, and the body is dynamic again, so the correction has to restore
    // the resting column as well as the height, while z stays -2.
    box.object().local_position = {1, 3, -2};
    w.host->frames(2);
    EXPECT_EQ(box.object().local_position, (vec3{box_script::rest_x, box_script::floor_y, -2}));
    EXPECT_EQ(box.body->type, body_type::fixed);

    // Unlike a coin, the box has no credit pending; the duel only has to hide it.
    gm::game_state = "pvp";
    w.host->frames(2);
    EXPECT_FALSE(box.object().active_self());
}

}  // namespace
}  // namespace grim
