#pragma once
// The game's sounds from installed sound sets: the table assets/audio/sounds.json names a file and a
// gain for each clip and for the music, and the files are decoded (WAV through SDL, Ogg Vorbis
// through stb_vorbis) into mono samples at the mixer's rate. The mixer is in audio.h.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace grim::sdl {

struct sound_file {
    std::string path;   // resolved against the table's sets
    float gain = 1;     // 0 to 4
};

struct sound_table {
    std::map<std::string, sound_file, std::less<>> clips;   // one-shot clips by name
    std::map<std::string, sound_file, std::less<>> music;   // looping tunes by name
};

// Reads the table; an unreadable file or entry is told in the log (one line each) and left out.
std::optional<sound_table> read_sound_table(const std::string& path, log_sink& log);

// Decodes a WAV or Ogg Vorbis file into mono samples from -1 to 1 at `rate`, each multiplied by
// `gain`; empty with `error` set when the file cannot be read.
std::vector<float> decode_sound_file(const std::string& path, int rate, float gain, std::string& error);

}  // namespace grim::sdl
