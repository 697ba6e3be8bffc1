#pragma once
// Sound through SDL's own audio: a mixing callback plays any number of overlapping one-shot
// clips, each at its own volume, and one looping music clip. The clips and the music come from the
// installed sound sets that the sound table names (sound_files.h), decoded on a thread of their own
// once the device opens; a clip without a readable file is synthesised from its name the first
// time it plays. Without an audio device the game runs silent. The window opens the device after
// its first frame, so that neither the device's probe nor the decoding delays that frame.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/sdl/sdl_include.h"
#include "platform/world.h"

namespace grim::sdl {

class desktop_audio final : public audio_output {
public:
    // `start` false keeps the device paused, so that only calls to mix() take samples (tests).
    // `sound_table` is the path of the sound table; empty, every clip is synthesised.
    // `later` leaves the device closed until open_device(); until then sounds are not played, and
    // the music asked for starts when it opens.
    explicit desktop_audio(log_sink& log, bool start = true, std::string sound_table = {}, bool later = false);
    ~desktop_audio() override;
    desktop_audio(const desktop_audio&) = delete;
    desktop_audio& operator=(const desktop_audio&) = delete;

    // The names of the clips; set once the engine exists.
    void set_catalog(const asset_catalog* catalog) { catalog_ = catalog; }
    bool open() const { return device_ != 0; }
    // Opens the device and starts decoding the sound files, the first time it is called.
    void open_device();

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
    void load_sound_files(std::string table_path);   // on the loader thread
    void take_sound_files();                         // on the game's thread, at the first sound
    static void callback(void* self, Uint8* stream, int bytes);

    log_sink& log_;
    bool start_;
    std::string sound_table_;
    bool tried_ = false;   // open_device() has run
    struct wanted_music {
        audio_clip clip;
        float volume = 0;
        bool playing = false;
    };
    std::optional<wanted_music> music_wanted_;   // asked for before the device opened
    const asset_catalog* catalog_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    int rate_ = 44100;
    std::vector<std::unique_ptr<std::vector<float>>> clips_;   // by clip id
    std::vector<std::unique_ptr<std::vector<float>>> tunes_;   // by clip id
    std::vector<voice> voices_;
    std::thread loader_;
    // The loader's results, touched by the game's thread only once the loader has ended: the decoded
    // files not yet played, and the lines it has to tell.
    std::map<std::string, std::vector<float>, std::less<>> clip_files_, music_files_;
    std::vector<std::string> loader_lines_;
    bool taken_ = false;
    voice music_{nullptr, 0, 0};
    audio_clip music_clip_;
};

}  // namespace grim::sdl
