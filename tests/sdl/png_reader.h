#pragma once
// Reads a PNG back for tests through SDL_image: its size, its pixels as RGBA bytes, and whether
// its header says 8-bit RGBA, the form the game's screenshots take.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

struct decoded {
    int width = 0, height = 0;
    bool rgba_8_bit = false;   // the header's bit depth 8 and colour type 6
    std::vector<std::uint8_t> rgba;
};

inline decoded read_png(const std::vector<std::uint8_t>& png) {
    decoded d;
    const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 33 || std::memcmp(png.data(), sig, 8) != 0 || std::memcmp(&png[12], "IHDR", 4) != 0) {
        ADD_FAILURE() << "not a PNG";
        return d;
    }
    d.rgba_8_bit = png[24] == 8 && png[25] == 6;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = rw != nullptr ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    SDL_Surface* px = loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded != nullptr) SDL_FreeSurface(loaded);
    if (px == nullptr) {
        ADD_FAILURE() << "unreadable PNG: " << IMG_GetError();
        return d;
    }
    d.width = px->w;
    d.height = px->h;
    SDL_LockSurface(px);
    for (int y = 0; y < px->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(px->pixels) + static_cast<std::ptrdiff_t>(y) * px->pitch;
        d.rgba.insert(d.rgba.end(), row, row + static_cast<std::ptrdiff_t>(px->w) * 4);
    }
    SDL_UnlockSurface(px);
    SDL_FreeSurface(px);
    return d;
}

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace grim::sdl
