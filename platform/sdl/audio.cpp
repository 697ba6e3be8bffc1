#include "platform/sdl/audio.h"

#include <algorithm>
#include <string>

#include "platform/sdl/sound_synth.h"

namespace grim::sdl {

namespace {
constexpr std::size_t max_voices = 24;
}

desktop_audio::desktop_audio(log_sink& log, bool start) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("no sound: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = synth_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &desktop_audio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        log_.write(std::string("no sound: ") + SDL_GetError());
        return;
    }
    rate_ = have.freq;
    voices_.reserve(max_voices);
    if (start) SDL_PauseAudioDevice(device_, 0);
}

desktop_audio::~desktop_audio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const std::vector<float>* desktop_audio::samples_of(audio_clip clip, bool music) {
    if (!clip || catalog_ == nullptr) return nullptr;
    auto& table = music ? tunes_ : clips_;
    const auto i = static_cast<std::size_t>(clip.id);
    if (i >= table.size()) table.resize(i + 1);
    if (!table[i]) {
        const std::string& name = catalog_->name_of(clip);
        table[i] = std::make_unique<std::vector<float>>(music ? synth_music(name, rate_) : synth_clip(name, rate_));
    }
    return table[i].get();
}

void desktop_audio::play_one_shot(audio_clip clip, float volume) {
    if (device_ == 0 || volume <= 0) return;
    const std::vector<float>* s = samples_of(clip, false);
    if (s == nullptr || s->empty()) return;
    SDL_LockAudioDevice(device_);
    if (voices_.size() >= max_voices) voices_.erase(voices_.begin());   // the oldest gives way
    voices_.push_back({s, 0, std::clamp(volume, 0.0f, 2.0f)});
    SDL_UnlockAudioDevice(device_);
}

void desktop_audio::set_music(audio_clip clip, float volume, bool playing) {
    if (device_ == 0) return;
    const std::vector<float>* s = playing ? samples_of(clip, true) : nullptr;
    SDL_LockAudioDevice(device_);
    if (playing && s != nullptr && !s->empty()) {
        const bool same = music_clip_ == clip && music_.samples == s;
        music_ = {s, same ? music_.at : 0, std::clamp(volume, 0.0f, 2.0f)};
        music_clip_ = clip;
    } else if (!playing && (music_clip_ == clip || !clip)) {
        music_ = {nullptr, 0, 0};
        music_clip_ = {};
    }
    SDL_UnlockAudioDevice(device_);
}

void desktop_audio::mix(float* out, int frames) {
    const auto n = static_cast<std::size_t>(std::max(frames, 0));
    std::fill(out, out + n, 0.0f);
    if (music_.samples != nullptr) {
        const auto& m = *music_.samples;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] += m[music_.at] * music_.volume * 0.6f;
            if (++music_.at >= m.size()) music_.at = 0;
        }
    }
    for (voice& v : voices_) {
        const auto& s = *v.samples;
        const std::size_t k = std::min(n, s.size() - v.at);
        for (std::size_t i = 0; i < k; ++i) out[i] += s[v.at + i] * v.volume;
        v.at += k;
    }
    std::erase_if(voices_, [](const voice& v) { return v.at >= v.samples->size(); });
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void desktop_audio::callback(void* self, Uint8* stream, int bytes) {
    static_cast<desktop_audio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace grim::sdl
