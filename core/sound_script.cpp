/*
 * Plays sound effects through one audio source and keeps its on/off switch. Waking publishes the
 * instance in sound_singleton and reads the stored switch, where 0 means on; start applies it
 * again and writes it back. The effect methods end in play, which picks a clip by its enum value,
 * so the clips must be bound first.
 */
#include "core/sound_script.h"

#include "platform/preference_store.h"
#include "platform/scene_fields.h"
#include "platform/world.h"
#include "core/saved_keys.h"

namespace grim {

const char* sound_script::clip_field_name(clip_id id) {
    // Same order as clip_id, since the enum value is the index: swapping two names here would swap
    // their sounds.
    static const char* const names[clip_count] = {
        "monster_tab_win_sound", "monster_tab_failed_sound", "hit_1_sound", "hit_2_sound", "hit_3_sound",
        "hit_4_sound", "hit_5_sound", "hit_6_sound", "bomb_1_sound", "bomb_2_sound", "coin_drop_sound",
        "pop_open_sound", "upgrade_sound", "thunder_sound", "score_up_sound", "ice_sound", "lose_sound",
        "win_sound", "artifact_roll_sound", "roll_sound", "soul_get_sound", "mana_get_sound", "gem_get_sound",
        "alarm_sound"};
    return names[id];
}

void sound_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(sound_manager_AudioSource));
    for (int i = 0; i < clip_count; ++i) b.clip(clip_field_name(static_cast<clip_id>(i)), clips[static_cast<std::size_t>(i)]);
}

void sound_script::awake() {
    sound_singleton = this;
    sound_chk = stored_int(eng(), "SOUND_CHK");
    if (sound_manager_AudioSource != nullptr) sound_manager_AudioSource->set_enabled(sound_chk == 0);
}

void sound_script::start() {
    // The switch as awake read it through the saved game's table; nothing stores it in between.
    sound_on_off();
    sound_singleton = this;
}

void sound_script::sound_on_off() {
    if (sound_manager_AudioSource != nullptr) sound_manager_AudioSource->set_enabled(sound_chk == 0);
    eng().store().set_int("SOUND_CHK", sound_chk);
}

void sound_script::hit_sound_play() {
    // The draw is added to hit_1_sound, so the hit clips must stay consecutive in clip_id: a draw
    // of 2 plays hit_3_sound.
    hit_sound_ran = eng().random().range(0, 6);
    play(static_cast<clip_id>(hit_1_sound + hit_sound_ran));
}

void sound_script::play(clip_id id) {
    if (sound_manager_AudioSource != nullptr) sound_manager_AudioSource->play_one_shot(clips[static_cast<std::size_t>(id)]);
}

}  // namespace grim
