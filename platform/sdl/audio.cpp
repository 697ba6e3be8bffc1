/*
 * Three threads meet here: the game's thread starts sounds, SDL's audio thread adds them up in
 * mix(), and a loader thread decodes the files once the device is open. The game's thread reaches
 * the loader's results only after joining it, and changes the playing voices and the music under
 * the device lock. Samples move from the loader's maps, or from the synthesiser, into tables by
 * clip id that keep them as long as the object lives, so a voice holds a bare pointer to them.
 */
#include "platform/sdl/audio.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/sdl/sound_files.h"
#include "platform/sdl/sound_synth.h"
#ifdef GRIM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace grim::sdl {

namespace {
constexpr std::size_t max_voices = 24;

#ifdef GRIM_HAVE_ALSA
// ALSA writes each failed step of its device probe straight to standard error (eight lines on a
// machine without sound); what matters of it reaches the game as SDL's error.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void no_device(log_sink& log, const char* why) {
    log.warning("no sound device");
    log.write(std::string("the sound device does not open: ") + why);
}
}  // namespace

desktop_audio::desktop_audio(log_sink& log, bool start, std::string sound_table, bool later)
    : log_(log), start_(start), sound_table_(std::move(sound_table)) {
    if (!later) open_device();
}

void desktop_audio::open_device() {
    if (tried_) return;
    // Set before anything can fail, so a failed open is not tried again, and so that the
    // set_music() call below does not store its request anew.
    tried_ = true;
#ifdef GRIM_HAVE_ALSA
    snd_lib_error_set_handler(&quiet_alsa);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        no_device(log_, SDL_GetError());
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
    // Only the rate may differ from what was asked; SDL converts the format and the channels, so
    // mix() can count on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        no_device(log_, SDL_GetError());
        return;
    }
    // Must come before the loader starts, which reads the rate without a lock.
    rate_ = have.freq;
    // play_one_shot() never goes beyond this capacity, so its push_back does not allocate while
    // the audio thread waits for the lock.
    voices_.reserve(max_voices);
    if (!sound_table_.empty())
        loader_ = std::thread([this, path = std::move(sound_table_)]() mutable {
            load_sound_files(std::move(path));
            SDL_TLSCleanup();   // SDL keeps an error text per thread; this one is not SDL's own, so it frees it here
        });
    // The catalog has to be set by now, or samples_of() gives null and the request is lost. A
    // playing clip also makes this call wait for the loader to end.
    if (music_wanted_) set_music(music_wanted_->clip, music_wanted_->volume, music_wanted_->playing);
    music_wanted_.reset();
    if (start_) SDL_PauseAudioDevice(device_, 0);
}

desktop_audio::~desktop_audio() {
    // The loader writes into members, so it ends first; closing the device then ends the callbacks
    // before the voices and samples go.
    if (loader_.joinable()) loader_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void desktop_audio::load_sound_files(std::string table_path) {
    struct line_keeper final : log_sink {   // the game's log is written on the game's thread only
        std::vector<std::string>& lines;
        explicit line_keeper(std::vector<std::string>& l) : lines(l) {}
        void put(log_level, std::string_view line) override { lines.emplace_back(line); }
    } keep{loader_lines_};
    const std::optional<sound_table> table = read_sound_table(table_path, keep);
    if (!table) return;
    int files = 0, missing = 0;
    std::string first_missing;
    for (const auto* section : {&table->clips, &table->music})
        for (const auto& [name, file] : *section) {
            ++files;
            std::string error;
            std::vector<float> samples = decode_sound_file(file.path, rate_, file.gain, error);
            if (samples.empty()) {
                if (missing++ == 0) first_missing = file.path + ": " + (error.empty() ? "no samples" : error);
                continue;
            }
            (section == &table->music ? music_files_ : clip_files_)[name] = std::move(samples);
        }
    if (missing > 0)   // one line, however many: as a rule the sets are simply not installed
        keep.write("sound: " + std::to_string(missing) + " of " + std::to_string(files) + " sound files are not readable (first " +
                   first_missing + "); their clips are synthesised (scripts/deps.sh installs the sound sets)");
}

void desktop_audio::take_sound_files() {
    if (taken_) return;
    taken_ = true;
    if (loader_.joinable()) loader_.join();
    for (const std::string& line : loader_lines_) log_.write(line);
    loader_lines_.clear();
}

// Fills a clip's slot at first use and returns the same pointer from then on. An empty result is
// kept too, so it is not made again; callers check for it.
const std::vector<float>* desktop_audio::samples_of(audio_clip clip, bool music) {
    if (!clip || catalog_ == nullptr) return nullptr;
    take_sound_files();
    auto& table = music ? tunes_ : clips_;
    const auto i = static_cast<std::size_t>(clip.id);
    // Ids index the table directly: id 7 in a table of 3 grows it to 8, the new slots null.
    // Growing moves the unique_ptrs but not the vectors behind them, so pointers held by voices
    // stay good.
    if (i >= table.size()) table.resize(i + 1);
    if (!table[i]) {
        const std::string& name = catalog_->name_of(clip);
        auto& files = music ? music_files_ : clip_files_;
        const auto file = files.find(name);
        if (file != files.end()) {
            table[i] = std::make_unique<std::vector<float>>(std::move(file->second));
            files.erase(file);
        } else {
            table[i] = std::make_unique<std::vector<float>>(music ? synth_music(name, rate_) : synth_clip(name, rate_));
        }
    }
    return table[i].get();
}

void desktop_audio::play_one_shot(audio_clip clip, float volume) {
    if (device_ == 0 || volume <= 0) return;
    // Fetched before the lock, since this may join the loader or synthesise a clip, and the
    // callback would stall meanwhile.
    const std::vector<float>* s = samples_of(clip, false);
    if (s == nullptr || s->empty()) return;
    SDL_LockAudioDevice(device_);
    if (voices_.size() >= max_voices) voices_.erase(voices_.begin());   // the oldest gives way
    voices_.push_back({s, 0, std::clamp(volume, 0.0f, 2.0f)});
    SDL_UnlockAudioDevice(device_);
}

void desktop_audio::set_music(audio_clip clip, float volume, bool playing) {
    // Each earlier request is replaced, a stop included, so only the last one counts when the
    // device opens.
    if (!tried_) music_wanted_ = wanted_music{clip, volume, playing};
    if (device_ == 0) return;
    const std::vector<float>* s = playing ? samples_of(clip, true) : nullptr;
    SDL_LockAudioDevice(device_);
    if (playing && s != nullptr && !s->empty()) {
        // The same clip keeps its place, so a call that only changes the volume does not restart
        // the tune.
        const bool same = music_clip_ == clip && music_.samples == s;
        music_ = {s, same ? music_.at : 0, std::clamp(volume, 0.0f, 2.0f)};
        music_clip_ = clip;
    } else if (!playing && (music_clip_ == clip || !clip)) {
        // A stop counts only for the clip now playing, or for no clip at all: if B has replaced A,
        // a late stop of A leaves B running.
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
            // set_music() admits no empty clip and the position wraps at the end, so this index is
            // in range.
            out[i] += m[music_.at] * music_.volume * 0.6f;
            if (++music_.at >= m.size()) music_.at = 0;
        }
    }
    for (voice& v : voices_) {
        const auto& s = *v.samples;
        // Cannot wrap below zero, because finished voices are erased at the end of each mix. A
        // clip of 3000 samples mixed 1024 frames at a time gives 1024, 1024 and 952, then goes.
        const std::size_t k = std::min(n, s.size() - v.at);
        for (std::size_t i = 0; i < k; ++i) out[i] += s[v.at + i] * v.volume;
        v.at += k;
    }
    std::erase_if(voices_, [](const voice& v) { return v.at >= v.samples->size(); });
    // Clamped after everything is added: two voices at 0.8 sum to 1.6 and come out as 1.0.
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void desktop_audio::callback(void* self, Uint8* stream, int bytes) {
    static_cast<desktop_audio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace grim::sdl
