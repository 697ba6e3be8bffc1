// The synthesised sounds: audible, in range, short, and different for different clips; and the
// mixer that plays them over each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/sdl/audio.h"
#include "platform/sdl/sound_synth.h"

namespace grim::sdl {
namespace {

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(sound_synth, every_clip_of_the_game_is_short_audible_and_in_range) {
    std::set<std::vector<float>> seen;
    const char* names[] = {"monster_tab_win_sound", "monster_tab_failed_sound", "hit_1_sound", "hit_6_sound", "bomb_1_sound",
                           "coin_drop_sound", "pop_open_sound", "upgrade_sound", "thunder_sound", "score_up_sound",
                           "ice_sound", "lose_sound", "artifact_roll_sound", "gem_get_sound", "alarm_sound", "", "x"};
    for (const char* name : names) {
        const auto s = synth_clip(name);
        EXPECT_GT(s.size(), 1000u) << name;
        EXPECT_LT(s.size(), static_cast<std::size_t>(synth_rate)) << name;   // under a second
        EXPECT_GT(peak(s), 0.05f) << name;
        EXPECT_LE(peak(s), 1.0f) << name;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), std::size(names));
    EXPECT_NE(synth_music("bgm_main"), synth_music("bgm_battle"));
}

TEST(desktop_audio, clips_overlap_each_at_its_volume_and_music_stops) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    memory_log_sink log;
    asset_catalog catalog;
    desktop_audio audio(log, false);
    if (!audio.open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.set_catalog(&catalog);
    const auto hit = synth_clip("hit_1_sound", 44100), coin = synth_clip("coin_drop_sound", 44100);

    audio.play_one_shot(catalog.clip_named("hit_1_sound"), 1.0f);
    audio.play_one_shot(catalog.clip_named("coin_drop_sound"), 0.5f);
    std::vector<float> out(512);
    audio.mix(out.data(), 512);
    for (std::size_t i = 0; i < out.size(); i += 37)
        EXPECT_NEAR(out[i], std::clamp(hit[i] + 0.5f * coin[i], -1.0f, 1.0f), 1e-6f) << i;

    const audio_clip tune = catalog.clip_named("bgm_main");
    audio.set_music(tune, 1.0f, true);
    for (int i = 0; i < 100; ++i) audio.mix(out.data(), 512);   // the one-shots end; the tune goes on
    EXPECT_GT(peak(out), 0.0f);
    audio.set_music(tune, 1.0f, false);
    audio.mix(out.data(), 512);
    EXPECT_EQ(peak(out), 0.0f);
}

}  // namespace
}  // namespace grim::sdl
