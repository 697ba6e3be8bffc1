#pragma once
// The deterministic backend: a fixed 1/60 s clock, no window, sound and log kept in memory,
// the saved game in memory or in a file. Tests, the headless driver and benchmarks run on it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/world.h"

namespace grim {

// Remembers what the game played: the last `kept_one_shots` sounds (the older half goes when
// the record is full, so that a long run keeps a flat record in the room it was given) and how
// many were played in all.
class recording_audio final : public audio_output {
public:
    struct played {
        audio_clip clip;
        float volume;
    };
    static constexpr std::size_t kept_one_shots = 4096;
    recording_audio() { one_shots.reserve(kept_one_shots); }
    void play_one_shot(audio_clip clip, float volume) override {
        if (one_shots.size() >= kept_one_shots)
            one_shots.erase(one_shots.begin(), one_shots.begin() + static_cast<std::ptrdiff_t>(kept_one_shots / 2));
        one_shots.push_back({clip, volume});
        ++one_shots_played;
    }
    std::uint64_t one_shots_played = 0;
    void set_music(audio_clip clip, float volume, bool playing) override {
        music = clip;
        music_volume = volume;
        music_playing = playing;
    }
    std::vector<played> one_shots;
    audio_clip music;
    float music_volume = 0;
    bool music_playing = false;
};

struct headless_options {
    std::string scene_dir;                  // empty: scenes come from `scenes`
    scene_source scenes;
    std::optional<std::string> data_dir;    // the saved game's folder; none keeps it in memory
    preference_store* store = nullptr;      // or a store of the caller's, which outlives the host
    std::uint64_t seed = 0x6772696D686F6C74ull;
    bool echo_log = false;                  // also write log lines to standard error
    int scene_load_frames = 10;
    float frame_seconds = 1.0f / 60.0f;
    // Each frame also takes its length on the clock, as in a window: for games that talk to a
    // real duel server, whose heartbeats and silences run on the clock, not on the game's time.
    bool real_time = false;
    web_client* web = nullptr;              // none: every GET fails at once (tests touch no network)
    std::string time_server;                // the time server's address
    room_service* room = nullptr;           // the duel room; none: every search fails at once
    ads_service* ads = nullptr;             // none: no ad network
    store_service* purchases = nullptr;     // none: no store
    games_service* games = nullptr;         // none: the local service kept in the store
    cloud_storage* cloud = nullptr;         // the cloud save's storage; none: kept in memory
};

class headless_host {
public:
    headless_host(component_registry& registry, headless_options options);
    ~headless_host();

    engine& eng() { return *engine_; }
    memory_log_sink& log() { return log_; }
    preference_store& store() { return *store_; }
    recording_audio& audio() { return audio_; }

    void frame();
    void frames(int n);
    void seconds(double s);   // whole frames of the fixed length
    void touch();             // a touch during the next frame
    void back();              // the back key during the next frame
    void hold_back(bool held);  // the back key down from the next frame on, until released

private:
    stderr_log_sink echo_;
    memory_log_sink log_;
    std::unique_ptr<preference_store> own_store_;
    preference_store* store_ = nullptr;
    recording_audio audio_;
    std::unique_ptr<engine> engine_;
    void keep_pace();

    float frame_seconds_;
    bool real_time_;
    std::chrono::steady_clock::time_point next_due_{};   // when the next real-time frame may run
    input_state next_input_{};
    bool back_held_ = false;
};

}  // namespace grim
