// The taken castles' income, paid every minute in every mode, and the come-back bonus: a fifth of
// the income of each minute away, waiting under a breathing icon until the player taps it.
#include <cstdint>

#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"

namespace grim {
namespace {

using gm = game_manager_script;

constexpr float income_period = 60;   // seconds between two payments
constexpr vec3 icon_set_place{-360, -150, 0};
constexpr vec3 text_set_place{-365, -155, 0};
constexpr vec3 off_field{-25000, -150, 0};   // where a battle keeps the icon and its texts
constexpr float pulse_high = 1.25f, pulse_low = 1.1f, pulse_step = 0.01f;
constexpr float text_rise = 0.6f, text_top = -100;
constexpr const char* pulse_name = "invasion_bonus_icon_ani_corou";

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

// The bonus of `minutes` away at `per_minute`: the 64-bit product taken through a 32-bit float,
// a fifth of it in single precision, cut toward zero. Past 2^24 the float rounds the product,
// so a large income's bonus is a little off the exact fifth: that is the bonus the game pays.
std::int64_t comeback_share(int minutes, std::int64_t per_minute) {
    const float product = static_cast<float>(std::int64_t{minutes} * per_minute);
    return static_cast<std::int64_t>(product * 0.2f);
}

}  // namespace

void invasion_script::bind_bonus_fields(field_binder& b) {
    b.object(GRIM_FIELD(invasion_ani_icon));
    b.object(GRIM_FIELD(invasion_bonus_icon_set));
    b.component_ref(GRIM_FIELD(invasion_bonus_gold_text));
    b.component_ref(GRIM_FIELD(invasion_bonus_mana_text));
    b.object(GRIM_FIELD(invasion_bottom_icon));
    b.object(GRIM_FIELD(invasion_bonus_particle_canvas_obj));
    b.object(GRIM_FIELD(invasoin_bonus_text_set));
}

// Mana is paid only with gold; castle 1 pays gold, so any taken castle pays. The totals are the
// map's as they stand: a castle taken in battle pays once the return to the map has summed it.
routine invasion_script::invasion_get_gold_corou() {
    for (;;) {
        co_await wait_seconds(income_period);
        if (invation_total_gold == 0) continue;
        gm::gold_total += decimal_number(invation_total_gold);
        gm::mana_total += invation_total_mana;
        gm* g = gm::game_manager_script_singleton;
        if (g == nullptr) continue;
        g->game_gold_set();
        g->game_mana_set();
        gm::invation_get_mana = invation_total_mana;
        g->start_routine(g->invasion_get_gold_start(invation_total_gold));
    }
}

// No castle paying gold means no bonus at all, not even of mana. The bonus is not stored: one
// left uncollected when the game closes is gone.
void invasion_script::invasion_bonus_set(int time) {
    if (invation_total_gold < 1) return;
    show(invasion_bottom_icon, true);
    show(invasion_bonus_icon_set, true);
    show(invasoin_bonus_text_set, true);
    // The texts sit with the icon: while a battle holds the icon off the field, so are they.
    const bool in_battle = invasion_bonus_icon_set->local_position == off_field;
    invasoin_bonus_text_set->local_position = in_battle ? off_field : text_set_place;

    invasion_bonus_gold = comeback_share(time, invation_total_gold);
    invasion_bonus_mana = comeback_share(time, invation_total_mana);
    if (gm* g = gm::game_manager_script_singleton) g->number_string_change_gold(decimal_number(invasion_bonus_gold));
    invasion_bonus_gold_text->text = "+" + gm::number_string;
    invasion_bonus_mana_text->text = "+" + int64_text(invasion_bonus_mana);

    if (!chk_invasion_bonus_icon_ani_bool) {
        chk_invasion_bonus_icon_ani_bool = true;
        // A pulse of a bonus collected this very frame has not seen its icon hidden yet.
        stop_routine(pulse_name);
        start_routine(invasion_bonus_icon_ani_corou(), pulse_name);
    }
}

void invasion_script::invasion_bonus_click() {
    chk_invasion_bonus_icon_ani_bool = false;
    start_routine(invasion_bonus_particle_corou(), "invasion_bonus_particle_corou");
    start_routine(invasoin_bonus_text_set_corou(), "invasoin_bonus_text_set_corou");
    if (sound_script* s = sound_script::sound_singleton) s->alarm_sound_play();
    gm::gold_total += decimal_number(invasion_bonus_gold);
    gm::mana_total += invasion_bonus_mana;
    if (gm* g = gm::game_manager_script_singleton) {
        g->game_gold_set();
        g->game_mana_set();
    }
    // Hiding the icon also ends the pulse at its next frame.
    show(invasion_bonus_icon_set, false);
    show(invasion_bottom_icon, false);
}

// Breathes between the scales 1.1 and 1.25, 0.01 a frame, until the icon is hidden.
routine invasion_script::invasion_bonus_icon_ani_corou() {
    icon_scale = pulse_step;
    while (invasion_bonus_icon_set->active_self()) {
        vec3& s = invasion_ani_icon->local_scale;
        if (s.x >= pulse_high) icon_scale = -pulse_step;
        if (s.x <= pulse_low) icon_scale = pulse_step;
        s = vec3{s.x + icon_scale, s.y + icon_scale, s.z + icon_scale};
        co_await next_frame{};
    }
}

routine invasion_script::invasion_bonus_particle_corou() {
    show(invasion_bonus_particle_canvas_obj, true);
    co_await wait_seconds(1);
    show(invasion_bonus_particle_canvas_obj, false);
}

// The collected amounts rise 0.6 a frame from their place and vanish above -100: 92 frames.
routine invasion_script::invasoin_bonus_text_set_corou() {
    vec3& p = invasoin_bonus_text_set->local_position;
    p = text_set_place;
    while (p.y <= text_top) {
        p = vec3{p.x, p.y + text_rise, 0};
        co_await next_frame{};
    }
    show(invasoin_bonus_text_set, false);
}

void invasion_script::invasion_bonus_battle_hide() {
    invasion_bonus_icon_set->local_position = off_field;
    invasoin_bonus_text_set->local_position = off_field;
}

void invasion_script::invasion_bonus_map_show() {
    invasion_bonus_icon_set->local_position = icon_set_place;
    invasoin_bonus_text_set->local_position = text_set_place;
}

}  // namespace grim
