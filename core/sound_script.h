#pragma once
// The one player of sound effects: every effect plays as a one-shot on one audio source.
#include <array>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

class audio_source;
class sound_script;

#define SOUND_STATICS(X) X(sound_script*, sound_singleton, nullptr)

class sound_script : public component {
public:
    SOUND_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { SOUND_STATICS(GRIM_RESET_STATIC) }

    // The clips, in the order of their scene fields.
    enum clip_id {
        monster_tab_win_sound, monster_tab_failed_sound,
        hit_1_sound, hit_2_sound, hit_3_sound, hit_4_sound, hit_5_sound, hit_6_sound,
        bomb_1_sound, bomb_2_sound, coin_drop_sound, pop_open_sound, upgrade_sound, thunder_sound,
        score_up_sound, ice_sound, lose_sound, win_sound, artifact_roll_sound, roll_sound,
        soul_get_sound, mana_get_sound, gem_get_sound, alarm_sound,
        clip_count
    };
    static const char* clip_field_name(clip_id id);

    audio_source* sound_manager_AudioSource = nullptr;
    std::array<audio_clip, clip_count> clips{};
    int sound_chk = 0;
    int hit_sound_ran = 0;

    void bind_fields(field_binder& b) override;
    // The stored off switch holds from creation: the gate's start, which runs before this one's,
    // may already play the tutorial's sounds.
    void awake() override;
    void start() override;

    void sound_on_off();
    void score_up_sound_play() { play(score_up_sound); }
    void pop_open_play() { play(pop_open_sound); }
    // The score-up and pop-open sounds that most pop-ups and screens play as they open or close.
    static void pop_sounds_play() {
        if (sound_singleton == nullptr) return;
        sound_singleton->score_up_sound_play();
        sound_singleton->pop_open_play();
    }
    void monster_tab_win_sound_play() { play(monster_tab_win_sound); }
    void monster_tab_failed_sound_play() { play(monster_tab_failed_sound); }
    void alarm_sound_play() { play(alarm_sound); }
    void bomb_play(int num) { play(num == 1 ? bomb_1_sound : bomb_2_sound); }
    void hit_sound_play();
    void coin_drop_play() { play(coin_drop_sound); }
    void gem_get_sound_play() { play(gem_get_sound); }
    void mana_get_sound_play() { play(mana_get_sound); }
    void soul_get_sound_play() { play(soul_get_sound); }
    void thunder_sound_play() { play(thunder_sound); }
    void ice_sound_play() { play(ice_sound); }
    void upgrade_sound_play() { play(upgrade_sound); }
    void win_sound_play() { play(win_sound); }
    void lose_sound_play() { play(lose_sound); }
    void artifact_roll_sound_play() { play(artifact_roll_sound); }
    void roll_sound_play() { play(roll_sound); }

private:
    void play(clip_id id);
};

}  // namespace grim
