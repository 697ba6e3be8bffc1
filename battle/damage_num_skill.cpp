// The damage skills' floating numbers. On the field and the invasion map the number's routine
// also deals the skill's damage to the castle; the duel's twins only show the number.
#include <algorithm>

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"

namespace grim {

namespace {
using gm = game_manager_script;
using cs = canvas_skill_script;
constexpr float scale_start = 1.05f;
constexpr float scale_grow = 0.2f;
constexpr float scale_shrink = 0.12f;
const wait_seconds skill_hold{1.5f};
// The shown time and the gap add up to the one second between ticks; the last tick has no gap, so
// a full cast takes 4 x 1.0 + 0.9 = 4.9 s.
const wait_seconds poison_shown{0.9f};
const wait_seconds poison_gap{0.1f};
constexpr int poison_ticks = 5;

void set_scale(game_object& o, float s) { o.local_scale = {s, s, s}; }

void show_number(skill_number& n, std::int64_t shown) {
    if (n.text == nullptr) return;
    // The hub writes the formatted number into the shared gm::number_string, so it is copied out
    // at once, before another number overwrites it. Without a hub the text keeps its former
    // content.
    if (gm* hub = gm::game_manager_script_singleton) {
        hub->number_string_change(shown);
        n.text->text = gm::number_string;
    }
}

void hide(skill_number& n) {
    if (n.obj != nullptr) n.obj->set_active(false);
}
}  // namespace

routine damage_num_script::skill_num_pop(game_object& obj) {
    set_scale(obj, scale_start);
    while (obj.local_scale.x <= damage_num_start_max_size) {
        set_scale(obj, obj.local_scale.x + scale_grow);
        co_await next_frame{};
    }
    while (obj.local_scale.x > 1) {
        set_scale(obj, obj.local_scale.x - scale_shrink);
        co_await next_frame{};
    }
}

routine damage_num_script::skill_num_start(skill_number& n, std::int64_t shown, float start_y, bool strikes) {
    show_number(n, shown);
    if (n.obj != nullptr) {
        n.obj->local_position.y = start_y;
        n.obj->set_active(true);
    }
    // The damage lands before the animation and before the check for a missing object, so a scene
    // without the number loses only the display, not the hit.
    if (strikes && castle_set_castle_script != nullptr) castle_set_castle_script->castle_hp_set(decimal_number(shown));
    if (n.obj == nullptr) co_return;
    co_await skill_num_pop(*n.obj);
    co_await skill_hold;
    n.obj->set_active(false);
}

// These wrappers are plain functions: the damage and the start height are read at the call and
// kept by the routine, so a later change of the skill's value affects neither the text nor the
// hit.
routine damage_num_script::skill_thunder_damage_start() {
    return skill_num_start(damage_num_skill_1, cs::skill_1_damage, gm::skill_y_start_pos, true);
}
routine damage_num_script::skill_fire_damage_start() {
    return skill_num_start(damage_num_skill_2, cs::skill_2_damage, gm::skill_y_start_pos, true);
}
routine damage_num_script::skill_ice_damage_start() {
    return skill_num_start(damage_num_skill_7, cs::skill_7_damage, gm::skill_y_start_pos, true);
}
routine damage_num_script::skill_thunder_damage_start_pvp_p_1() {
    return skill_num_start(damage_num_skill_p2_1, cs::skill_1_damage, skill_pvp_start_pos_y, false);
}
routine damage_num_script::skill_fire_damage_start_pvp_p_1() {
    return skill_num_start(damage_num_skill_p2_2, cs::skill_2_damage, skill_pvp_start_pos_y, false);
}
routine damage_num_script::skill_ice_damage_start_pvp_p_1() {
    return skill_num_start(damage_num_skill_p2_7, cs::skill_7_damage, skill_pvp_start_pos_y, false);
}
// An own poison in a duel shows its one counted strike where an own Freeze shows.
routine damage_num_script::skill_poison_damage_start_pvp_p_1() {
    return skill_num_start(damage_num_skill_p2_7, cs::skill_8_damage, skill_pvp_start_pos_y, false);
}
// The received twins all show the one shared pvp_recieve_damage, which has to be stored before the
// call because it is read right here.
routine damage_num_script::skill_thunder_damage_start_pvp_p_2() {
    return skill_num_start(damage_num_skill_p1_1, pvp_recieve_damage, skill_pvp_start_pos_y, false);
}
routine damage_num_script::skill_fire_damage_start_pvp_p_2() {
    return skill_num_start(damage_num_skill_p1_2, pvp_recieve_damage, skill_pvp_start_pos_y, false);
}
routine damage_num_script::skill_ice_damage_start_pvp_p_2() {
    return skill_num_start(damage_num_skill_p1_7, pvp_recieve_damage, skill_pvp_start_pos_y, false);
}

routine damage_num_script::skill_poison_damage_start() {
    remem_game_state = gm::game_state;
    // The text is the cast's; each tick deals the damage of the skill's level at that moment.
    show_number(damage_num_skill_8, cs::skill_8_damage);
    for (int tick = 1; tick <= poison_ticks; ++tick) {
        // The last tick is stricter than the others: any change of mode since the cast drops it,
        // while ticks 1 to 4 only need to be on the same side of the map check in the tick
        // routine. The number was already hidden after tick 4, so leaving here shows nothing
        // stale.
        if (tick == poison_ticks && gm::game_state != remem_game_state) co_return;
        // The tick runs as a routine of its own, so its pop plays during the 0.9 s wait instead of
        // lengthening it. It never hides the number; this loop does.
        start_routine(damage_num_skill_8_obj_posion(), "damage_num_skill_8_obj_posion");
        co_await poison_shown;
        hide(damage_num_skill_8);
        if (tick < poison_ticks) co_await poison_gap;
    }
}

routine damage_num_script::damage_num_skill_8_obj_posion() {
    // The stage castle and an invasion castle are different castles: a tick whose cast was aimed
    // at one of them never lands on the other after a mode switch.
    if ((remem_game_state == "map") != (gm::game_state == "map")) co_return;
    skill_number& n = damage_num_skill_8;
    if (n.obj != nullptr) {
        n.obj->local_position.y = gm::skill_y_start_pos;
        n.obj->set_active(true);
    }
    if (castle_set_castle_script != nullptr) castle_set_castle_script->castle_hp_set(decimal_number(cs::skill_8_damage));
    if (n.obj != nullptr) co_await skill_num_pop(*n.obj);
}

void damage_num_script::skill_num_drift(float t) {
    auto towards = [t](skill_number& n, float target) {
        // A hidden number does not drift, so it begins its rise from the start height set when it
        // is shown.
        if (n.obj == nullptr || !n.obj->active_self()) return;
        vec3& p = n.obj->local_position;
        // Covers the share t of the remaining distance, so the rise slows down near the target:
        // from 0 towards 80 with t = 0.1 it reaches 8, then 15.2.
        p.y += (target - p.y) * t;
    };
    for (skill_number* n : {&damage_num_skill_1, &damage_num_skill_2, &damage_num_skill_7})
        towards(*n, gm::skill_y_end_pos);
    // The poison number rises only in the mode of its cast; after a switch it stays at its height
    // until it is hidden.
    if (gm::game_state == remem_game_state) towards(damage_num_skill_8, gm::skill_y_end_pos);
    for (skill_number* n : {&damage_num_skill_p2_1, &damage_num_skill_p2_2, &damage_num_skill_p2_7, &damage_num_skill_p1_1,
                            &damage_num_skill_p1_2, &damage_num_skill_p1_7})
        towards(*n, skill_pvp_end_pos_y);
}

}  // namespace grim
