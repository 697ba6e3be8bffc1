#pragma once
// The game's placeholder sounds, made from clip names: short tones, chirps and noise bursts for
// one-shot clips ("hit_3_sound", "coin_drop_sound", "win_sound"), and a short looping tune for music.
#include <string_view>
#include <vector>

namespace grim::sdl {

inline constexpr int synth_rate = 44100;

// Mono samples from -1 to 1, at `rate` samples a second.
std::vector<float> synth_clip(std::string_view clip_name, int rate = synth_rate);
std::vector<float> synth_music(std::string_view clip_name, int rate = synth_rate);

}  // namespace grim::sdl
