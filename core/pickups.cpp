/*
 * A timed routine and the physics step share the work of moving a pickup from toss to credit. The
 * routine sets the stages by waiting: it lets the body move freely for half a second, then fixes
 * it for the bob. For the flight it only raises ani_bool, and fixed_update does the moving. The
 * kinds differ through is_box, target and credit. Payment follows from elapsed time, not from
 * reaching the counter.
 */
#include "core/pickups.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "platform/scene_fields.h"
#include "platform/world.h"

namespace grim {

namespace {
constexpr vec3 toss_start{0, 6.5f, 0};
// The bob after landing: ten small moves of local y that sum to zero.
constexpr float bob_steps[] = {0.02f, 0.02f, 0.015f, 0.01f, 0.01f, -0.01f, -0.01f, -0.015f, -0.02f, -0.02f};
}  // namespace

void pickup_script::bind_fields(field_binder& b) {
    body = object().get_component<body2d>();
    if (body == nullptr) b.fail("body2d", "is needed on the pickup's own object");
}

routine pickup_script::pickup_corou() {
    random_source& rnd = eng().random();
    // The random delay of up to 0.3 s spreads out pickups thrown together; the box skips it.
    if (!is_box()) {
        ran_time = rnd.range(0.0f, 0.3f);
        co_await wait_seconds(ran_time);
    }
    object().set_active(true);
    vec3& p = object().local_position;
    if (is_box()) {
        ran_x = 0;
        ran_y = 0;   // the box comes down beside the castle, clear of the title above it
        p = {box_script::rest_x, box_script::rest_y, p.z};
    } else {
        ran_x = static_cast<float>(rnd.range(-200, 200));
        ran_y = static_cast<float>(rnd.range(900, 970));
        p = toss_start;
    }
    body->set_type(body_type::dynamic);
    body->add_force({ran_x, ran_y});
    co_await wait_seconds(0.5f);
    body->set_type(body_type::fixed);
    for (float step : bob_steps) {
        object().local_position.y += step;
        co_await game_manager_script::wait_003;
    }
    if (is_box()) co_return;   // the box waits where it landed until it is opened or hidden

    co_await wait_seconds(0.5f);
    ani_bool = true;
    co_await wait_seconds(0.2f);
    ani_bool = false;
    body->set_type(body_type::fixed);
    object().set_active(false);
    set_enabled(false);   // free again
    credit();
}

void pickup_script::fixed_update() {
    if (ani_bool) {
        // Each step covers the share t of the distance left, so the flight slows near the counter.
        // With a step of 0.02 s, t is 0.2 and ten steps leave about a tenth of the way. The clamp
        // keeps a step over 0.1 s from overshooting.
        const float t = std::clamp(eng().time().delta_time() * 10.0f, 0.0f, 1.0f);
        const vec3 to = target();
        vec3& a = object().local_position;
        a = {a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t};
    }
    // A duel has no room for pickups: they vanish, and their routine still credits.
    if (game_manager_script::game_state == "pvp") object().set_active(false);
}

vec3 gold_script::target() const { return effect_manager::gold_col_obj_Vector3; }
vec3 mana_script::target() const { return effect_manager::mana_col_obj_Vector3; }
vec3 gem_script::target() const { return effect_manager::gem_col_obj_Vector3; }

void gold_script::credit() {
    auto* gm = game_manager_script::game_manager_script_singleton;
    if (gm == nullptr) return;
    ++coins_paid;
    gold_paid += gm->get_gold_final;
    gm->gold_drop_plus();
}

void mana_script::credit() {
    // At the type's largest value the total stays put instead of overflowing; game_mana_set is
    // still called.
    if (game_manager_script::mana_total < std::numeric_limits<std::int64_t>::max()) game_manager_script::mana_total += 1;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_mana_set();
}

void gem_script::credit() {
    if (game_manager_script::gem_total < std::numeric_limits<int>::max()) game_manager_script::gem_total += 1;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_gem_set();
}

void box_script::fixed_update() {
    if (game_manager_script::game_state == "pvp") object().set_active(false);
    vec3& p = object().local_position;
    // A physics step can carry the box below the floor, so it is put back at floor height and
    // fixed, which ends the fall.
    if (p.y < floor_y) {
        p = {rest_x, floor_y, p.z};
        body->set_type(body_type::fixed);
    }
}

}  // namespace grim
