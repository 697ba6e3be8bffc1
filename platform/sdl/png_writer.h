#pragma once
// A small PNG encoder: 8-bit RGBA, no interlacing, one compressed data chunk.
#include <cstdint>
#include <string>
#include <vector>

namespace grim::sdl {

// `rgba` holds width × height × 4 bytes, rows from the top. Empty on bad sizes.
std::vector<std::uint8_t> encode_png(int width, int height, const std::uint8_t* rgba);
bool write_png(const std::string& file, int width, int height, const std::uint8_t* rgba, std::string& error);

}  // namespace grim::sdl
