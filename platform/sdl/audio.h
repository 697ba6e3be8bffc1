#pragma once
// Sound through SDL's own audio: a mixing callback plays any number of overlapping one-shot
// clips, each at its own volume, and one looping music clip. Clips are synthesised from their
// names the first time they play. Without an audio device the game runs silent.
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/sdl/sdl_include.h"
#include "platform/world.h"

namespace grim::sdl {

class desktop_audio final : public audio_output {
public:
    // `start` false keeps the device paused, so that only calls to mix() take samples (tests).
    explicit desktop_audio(log_sink& log, bool start = true);
    ~desktop_audio() override;
    desktop_audio(const desktop_audio&) = delete;
    desktop_audio& operator=(const desktop_audio&) = delete;

    // The names of the clips; set once the engine exists.
    void set_catalog(const asset_catalog* catalog) { catalog_ = catalog; }
    bool open() const { return device_ != 0; }

    void play_one_shot(audio_clip clip, float volume) override;
    void set_music(audio_clip clip, float volume, bool playing) override;

    // Mixes `frames` mono samples into `out` (the audio thread calls it with the device locked).
    void mix(float* out, int frames);

private:
    struct voice {
        const std::vector<float>* samples;
        std::size_t at;
        float volume;
    };
    const std::vector<float>* samples_of(audio_clip clip, bool music);
    static void callback(void* self, Uint8* stream, int bytes);

    log_sink& log_;
    const asset_catalog* catalog_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    int rate_ = 44100;
    std::vector<std::unique_ptr<std::vector<float>>> clips_;   // by clip id
    std::vector<std::unique_ptr<std::vector<float>>> tunes_;   // by clip id
    std::vector<voice> voices_;
    voice music_{nullptr, 0, 0};
    audio_clip music_clip_;
};

}  // namespace grim::sdl
