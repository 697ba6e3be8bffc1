// The buff skills: Shout of anger, Steal Gold, Wind Rush and Power of transcendence. Each runs an
// active phase with its flag set, a label counting tenths down and a spinning ring, then cools down.
#include <cstdio>

#include "battle/effect_manager.h"
#include "battle/monster_slot.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

namespace {
using gm = game_manager_script;
// Must match the 0.1f taken off per pass in skill_text_act_ani, or the label would drift from real
// time.
const wait_seconds wait_tick{0.1f};
const wait_seconds wait_restart{1.0f};
constexpr float wind_rush_speed_cap = 2.5f;

float act_time(int skill) {
    switch (skill) {
    case 3: return canvas_skill_script::skill_3_act_time;
    case 4: return canvas_skill_script::skill_4_act_time;
    case 5: return canvas_skill_script::skill_5_act_time;
    default: return canvas_skill_script::skill_6_act_up_time;
    }
}

void set_label_tenths(ui_text* text, float seconds) {
    if (text == nullptr) return;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(seconds));
    text->text = buf;
}
}  // namespace

// Runs one active phase from start to cooldown. A skill without an active flag ends here at once,
// before anything has been changed.
routine skill_script::skill_text_act_ani(int skill, skill_mode m) {
    skill_layer& l = layer(skill, m);
    bool* flag = act_flag(skill, m);
    if (flag == nullptr) co_return;
    gm* hub = gm::game_manager_script_singleton;

    cool_time_final_set(skill);
    // The duration is copied at the start, so a level gained during the phase counts from the next
    // activation.
    l.act_coll_time_ing = act_time(skill);
    if (sound_script* s = sound_script::sound_singleton) s->monster_tab_win_sound_play();
    l.ready_bool = false;
    *flag = true;
    // Follows the flag change, here and again at the end, so that anything the slots derive from
    // the flag sees its new state.
    if (skill == 6 && hub != nullptr) hub->slot_all_set();
    if (m != skill_mode::pvp)
        if (effect_manager* fx = effect_manager::effect_manager_singlton; fx != nullptr && fx->skill_buff_ParticleSystem != nullptr)
            fx->skill_buff_ParticleSystem->play();
    // The ring spins only while the flag is set, so the flag has to be raised before this routine
    // starts.
    start_routine(skill_rotation_corou(skill, m), "skill_rotation_corou");
    if (skill == 5) wind_rush_raise(m);

    // An act time of 8 gives about 80 passes; the float remainder is tested against 0 rather than
    // for equality because 0.1f is not exact.
    while (l.act_coll_time_ing > 0) {
        set_label_tenths(l.act_text, l.act_coll_time_ing);
        co_await wait_tick;
        l.act_coll_time_ing -= 0.1f;
    }

    start_routine(skill_drain(skill, m), "skill_drain");
    start_routine(skill_text_ani(skill, m), "skill_text_ani");
    if (l.act_text != nullptr) l.act_text->text.clear();
    *flag = false;
    if (skill == 5) {
        wind_rush_restore(m);
        gm::monster_attack_act_bool = false;
        co_await wait_restart;
        // Read after the one-second wait, so the decision uses the state of that moment. The main
        // mode restarts even while held; the duel needs no hold, and the map also needs the
        // invasion to be still running.
        const bool held = gm::black_bg_all_start_bool;
        const bool restart = m == skill_mode::main || (m == skill_mode::pvp && !held) ||
                             (m == skill_mode::map && !held && !invasion_script::invasion_end_chk);
        if (restart && hub != nullptr) hub->monster_atk_start_set_singlton();
    }
    if (skill == 6 && hub != nullptr) hub->slot_all_set();
}

// Stops by itself once skill_text_act_ani clears the flag, then hides the ring.
routine skill_script::skill_rotation_corou(int skill, skill_mode m) {
    ui_image* ring = layer(skill, m).rotation;
    const bool* flag = act_flag(skill, m);
    if (ring != nullptr) ring->col.a = 1;
    while (flag != nullptr && *flag) {
        if (ring != nullptr) ring->object().local_rotation -= 1.5f;
        co_await next_frame{};
    }
    if (ring != nullptr) ring->col.a = 0;
}

// Saves the speeds per mode before raising them. Subtracting the raise later would not do, because
// of the cap: 2.0 raised by 1.0 stops at 2.5, and taking 1.0 off would leave 1.5.
void skill_script::wind_rush_raise(skill_mode m) {
    auto& saved = remem_slot_spd[static_cast<std::size_t>(m)];
    for (int n = 1; n <= slot_count; ++n) {
        float& speed = gm::slot(n).monster_speed;
        saved[static_cast<std::size_t>(n - 1)] = speed;
        const float raised = speed + skill_5_speed_up_speed;
        speed = raised > wind_rush_speed_cap ? wind_rush_speed_cap : raised;
    }
}

// Needs an earlier wind_rush_raise for the same mode. Speed changes made in between are
// overwritten.
void skill_script::wind_rush_restore(skill_mode m) {
    const auto& saved = remem_slot_spd[static_cast<std::size_t>(m)];
    for (int n = 1; n <= slot_count; ++n) gm::slot(n).monster_speed = saved[static_cast<std::size_t>(n - 1)];
}

}  // namespace grim
