/*
 * Turns the JSON sound table into paths and gains, and sound files into mono float samples ready
 * for mixing. read_sound_table() hands the "clips" and "music" sections to read_entries(), which
 * fills a map from each and logs what it leaves out. decode_sound_file() picks the decoder by the
 * file name's ending, and both decoders end in convert(), where channels, rate, sample format and
 * gain are settled. Nothing is kept between calls: a failure comes back as an empty result, with
 * the reason in the log or in `error`.
 */
#include "platform/sdl/sound_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/sdl/sdl_include.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace grim::sdl {

namespace {

using nlohmann::json;

// No clip or tune of the game is longer; a longer file is refused rather than held in memory.
constexpr double longest_seconds = 200;
constexpr float highest_gain = 4;

// A section that is not an object adds nothing. An entry without a "file" string is logged and
// skipped, so `out` holds only names with a path; whether that file exists shows only when it is
// decoded.
void read_entries(const json& section, const json& sets, const char* what, std::map<std::string, sound_file, std::less<>>& out,
                  log_sink& log) {
    if (!section.is_object()) return;
    for (const auto& [name, entry] : section.items()) {
        const json* file = entry.is_object() && entry.contains("file") ? &entry["file"] : nullptr;
        if (file == nullptr || !file->is_string()) {
            log.write("sound table: " + std::string(what) + " \"" + name + "\" has no file; it is synthesised");
            continue;
        }
        std::string path = file->get<std::string>();
        // The part before the first slash may name a set, whose value takes its place. With "sets"
        // holding "a": "packs/one", the file "a/hit.wav" becomes "packs/one/hit.wav", as
        // substr(slash) keeps the slash. Without a matching set the path stays as written.
        const auto slash = path.find('/');
        if (slash != std::string::npos && sets.is_object() && sets.contains(path.substr(0, slash)) &&
            sets[path.substr(0, slash)].is_string())
            path = sets[path.substr(0, slash)].get<std::string>() + path.substr(slash);
        float gain = 1;
        // contains() comes first because the const operator[] of json must not be given a missing
        // key.
        if (entry.contains("gain") && entry["gain"].is_number()) gain = entry["gain"].get<float>();
        if (!(gain >= 0 && gain <= highest_gain)) {
            log.write("sound table: " + std::string(what) + " \"" + name + "\" has a gain outside 0 to 4; 1 is used");
            gain = 1;
        }
        out[name] = {path, gain};
    }
}

// Mono float samples at `rate` from any format SDL converts; empty when it cannot.
std::vector<float> convert(const Uint8* data, std::size_t bytes, SDL_AudioFormat format, int channels, int from_rate,
                           int rate, float gain, std::string& error) {
    std::vector<float> out;
    const std::size_t frame_bytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<std::size_t>(channels);
    // Checked before the work buffer is allocated. Stereo 16-bit sound takes 4 bytes a frame, so
    // at 44100 Hz the limit is 8,820,000 frames. The test for zero stands first because the
    // division needs it.
    if (frame_bytes == 0 || from_rate <= 0 || static_cast<double>(bytes / frame_bytes) > longest_seconds * from_rate) {
        error = "longer than " + std::to_string(static_cast<int>(longest_seconds)) + " s or of no known layout";
        return out;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from_rate, AUDIO_F32SYS, 1, rate) < 0) {
        error = SDL_GetError();
        return out;
    }
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place and the data can grow on the way, so the buffer is len_mult times the
    // input.
    std::vector<Uint8> work(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + bytes, work.begin());
    cvt.buf = work.data();
    // `needed` is 0 when the input already is mono float at `rate`; the byte count is then in len,
    // not len_cvt.
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return out;
    }
    const std::size_t n = static_cast<std::size_t>(cvt.needed != 0 ? cvt.len_cvt : cvt.len) / sizeof(float);
    out.resize(n);
    std::memcpy(out.data(), work.data(), n * sizeof(float));
    // Clamped after the gain: a sample of 0.5 at gain 4 would be 2 and is held at 1.
    for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
    return out;
}

// `tail` must be in lower case, since only the characters of `s` are lowered: "A.OGG" ends with
// ".ogg".
bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::optional<sound_table> read_sound_table(const std::string& path, log_sink& log) {
    std::ifstream in(path);
    if (!in) {
        log.write("sound table " + path + " cannot be read; the sounds are synthesised");
        return std::nullopt;
    }
    // With exceptions off, broken JSON gives a discarded value, which is no object and so is
    // caught by the next test.
    const json doc = json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        log.write("sound table " + path + " is not a JSON object; the sounds are synthesised");
        return std::nullopt;
    }
    // Used when "sets" is missing: a null value is no object, so read_entries() leaves the paths
    // alone. It has a name because `sets` is a reference and needs it alive.
    const json none;
    const json& sets = doc.contains("sets") ? doc["sets"] : none;
    sound_table t;
    if (doc.contains("clips")) read_entries(doc["clips"], sets, "clip", t.clips, log);
    if (doc.contains("music")) read_entries(doc["music"], sets, "music", t.music, log);
    return t;
}

std::vector<float> decode_sound_file(const std::string& path, int rate, float gain, std::string& error) {
    if (ends_with(path, ".ogg")) {
        int open_error = 0;
        stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &open_error, nullptr);
        if (v == nullptr) {
            error = "not a readable Ogg Vorbis file";
            return {};
        }
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        // A length that reads as 0 passes here; convert() measures the decoded frames again.
        const double seconds = info.sample_rate > 0 ? stb_vorbis_stream_length_in_samples(v) / static_cast<double>(info.sample_rate) : 0;
        stb_vorbis_close(v);
        if (seconds > longest_seconds) {   // refused before it is decoded into memory
            error = "longer than " + std::to_string(static_cast<int>(longest_seconds)) + " s";
            return {};
        }
        int channels = 0, from_rate = 0;
        short* samples = nullptr;
        const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &from_rate, &samples);
        // The decoder allocates with malloc, so free() releases the samples on each return below,
        // errors included.
        const std::unique_ptr<short, decltype(&std::free)> owned(samples, &std::free);
        if (frames <= 0 || channels <= 0 || samples == nullptr) {
            error = "not a readable Ogg Vorbis file";
            return {};
        }
        // The samples are interleaved shorts in the machine's byte order. `frames` counts one
        // sample per channel, hence the factor `channels` in the byte size.
        return convert(reinterpret_cast<const Uint8*>(samples),
                       static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * sizeof(short), AUDIO_S16SYS,
                       channels, from_rate, rate, gain, error);
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &data, &bytes) == nullptr) {
        error = SDL_GetError();
        return {};
    }
    // Holds SDL's buffer until convert() has copied from it.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, &SDL_FreeWAV);
    return convert(data, bytes, spec.format, spec.channels, spec.freq, rate, gain, error);
}

}  // namespace grim::sdl
