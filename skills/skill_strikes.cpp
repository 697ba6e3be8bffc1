// The damage skills (Lightning Bolt, Fire Storm, Freeze, Poison), Freeze's hold of the battle
// timer, and the cooldown display every active skill runs: an overlay that empties and a label
// that counts whole seconds down.
#include <cmath>

#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

namespace {
// Shared by every countdown; one tick is one whole second.
const wait_seconds wait_1{1.0f};

void play(particle_system* p) {
    if (p != nullptr) p->play();
}
}  // namespace

// The bonus is a percentage taken off the base cooldown: a base of 7 with a bonus of 10 gives 7 -
// 0.7 = 6.3 seconds. It must run before the drain and the countdown start, since both read the
// result.
void skill_script::cool_time_final_set(int skill) {
    const float c = static_cast<float>(skill_cool_time[static_cast<std::size_t>(skill - 1)]);
    const float b = artifact_script::artifact_skill_time_bonus;
    skill_coll_time_final[static_cast<std::size_t>(skill - 1)] = c + (b * -0.01f) * c;
}

routine skill_script::skill_drain(int skill, skill_mode m) {
    skill_layer& l = layer(skill, m);
    set_fill(l, 1);
    while (l.fill_amount > 0) {
        // Truncated to match the whole seconds of the label, so 6.3 drains over 6 seconds. It is
        // read again each frame, and as the value is shared by all modes, a cast in another mode
        // can change the speed of a drain under way.
        const float n = std::trunc(skill_coll_time_final[static_cast<std::size_t>(skill - 1)]);
        // A cooldown under a second leaves nothing to drain.
        if (n <= 0) {
            set_fill(l, 0);
            co_return;
        }
        // Each frame removes its share of the cooldown: with n at 6, a frame of 0.03 seconds takes
        // 0.005 off the overlay.
        set_fill(l, l.fill_amount - eng().time().delta_time() / n);
        co_await next_frame{};
    }
}

routine skill_script::skill_text_ani(int skill, skill_mode m) {
    skill_layer& l = layer(skill, m);
    // Taken once at the start, so a later change to the final cooldown does not alter a countdown
    // already running.
    int counter = static_cast<int>(skill_coll_time_final[static_cast<std::size_t>(skill - 1)]);
    for (;;) {
        l.coll_time_ing = counter;
        // Reached at the end of the count, after a reset, or at once when the cooldown is under a
        // second; it is the only way out of the loop.
        if (counter <= 0) {
            if (l.text != nullptr) l.text->text.clear();
            l.ready_bool = true;
            co_return;
        }
        l.ready_bool = false;
        if (l.text != nullptr) l.text->text = std::to_string(counter);
        co_await wait_1;
        // Counts down from the field, not from the local counter, so that a reset can cut the wait
        // short: a field set to 0 becomes -1 here and the next pass makes the skill ready.
        counter = l.coll_time_ing - 1;
    }
}

routine skill_script::skill_ani(int skill, skill_mode m) {
    cool_time_final_set(skill);
    // The countdown runs beside this routine and is what clears the ready flag, blocking a second
    // cast.
    start_routine(skill_text_ani(skill, m), "skill_text_ani");
    set_fill(layer(skill, m), 1);
    effect_manager* fx = effect_manager::effect_manager_singlton;
    sound_script* sound = sound_script::sound_singleton;
    damage_num_script* numbers = damage_num_damage_num_script;
    // In the duel only the sound and the camera shake happen here; skill_click passes the cast on
    // to the duel's own script.
    const bool strikes = m != skill_mode::pvp;
    int shake = 1;
    switch (skill) {
    case 1:
        if (strikes && fx != nullptr) play(fx->skill_thunder_ParticleSystem);
        if (sound != nullptr) sound->thunder_sound_play();
        if (strikes && numbers != nullptr) start_routine(numbers->skill_thunder_damage_start(), "skill_thunder_damage_start");
        break;
    case 2:
        if (strikes && fx != nullptr) play(fx->skill_fire_ParticleSystem);
        if (sound != nullptr) sound->bomb_play(2);
        // Fire Storm asks for shake 2, while the other strikes keep 1.
        shake = 2;
        if (strikes && numbers != nullptr) start_routine(numbers->skill_fire_damage_start(), "skill_fire_damage_start");
        break;
    case 7:
        if (strikes && fx != nullptr) fx->ice_effect_start();
        if (sound != nullptr) sound->ice_sound_play();
        if (strikes && numbers != nullptr) start_routine(numbers->skill_ice_damage_start(), "skill_ice_damage_start");
        if (strikes) start_routine(skill_7_stop_start_corou(m), "skill_7_stop_start_corou");
        break;
    case 8:
        if (strikes && fx != nullptr) play(fx->poison_fx);
        if (sound != nullptr) sound->bomb_play(1);
        if (strikes && numbers != nullptr) start_routine(numbers->skill_poison_damage_start(), "skill_poison_damage_start");
        break;
    default: break;
    }
    if (fx != nullptr) start_routine(fx->camera_shake_corou(shake), "camera_shake_corou");
    // Keeps this routine alive until the overlay is empty.
    co_await skill_drain(skill, m);
}

routine skill_script::skill_7_stop_start_corou(skill_mode m) {
    // The length is read once per cast, so a change to the stop time during a hold applies from
    // the next one.
    const wait_seconds hold{canvas_skill_script::skill_7_stop_time};
    if (m == skill_mode::main) {
        if (boss_bar_Image != nullptr) boss_bar_Image->col = {0, 0, 0, 1};
        if (boss_time_bar_text != nullptr) boss_time_bar_text->col = {0, 0.3f, 0.7f, 1};
        // The flag is up only for the length of the hold, and the tinted bar and text show the
        // same span to the player.
        skill_7_stop_bool = true;
        co_await hold;
        skill_7_stop_bool = false;
        if (boss_bar_Image != nullptr) boss_bar_Image->col = {1, 1, 1, 1};
        // The normal colours are written as constants rather than saved beforehand, so they must
        // be kept in step with the look of the bar and its text.
        if (boss_time_bar_text != nullptr) boss_time_bar_text->col = {0.7f, 0, 0, 1};
    } else {
        // Only the map gets here, because skill_ani does not start the hold in the duel.
        if (invasion_time_text != nullptr) invasion_time_text->col = {0, 0.7f, 1, 1};
        skill_7_stop_bool_map = true;
        co_await hold;
        skill_7_stop_bool_map = false;
        if (invasion_time_text != nullptr) invasion_time_text->col = {0.85f, 0.85f, 0.85f, 1};
    }
}

}  // namespace grim
