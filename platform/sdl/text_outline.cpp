#include "platform/sdl/text_outline.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace grim::sdl {

// The disc is a stack of rows of half-widths w(dy); the largest alpha along a row within w of a
// pixel is worked out once for every w, each from the one before (w from w - 1 over three
// neighbours), for the last 2 x edge + 1 rows of the text only. A pixel then takes one lookup a
// row of the disc, not one a pixel of it.
SDL_Surface* with_outline(SDL_Surface* text, int edge, SDL_Color ink) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, text->w + 2 * edge, text->h + 2 * edge, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    const int width = out->w, span = 2 * edge + 1;
    std::vector<int> half(static_cast<std::size_t>(span));   // by dy + edge
    for (int dy = -edge; dy <= edge; ++dy) {
        int w = 0;
        while ((w + 1) * (w + 1) + dy * dy <= edge * edge + edge) ++w;
        half[static_cast<std::size_t>(dy + edge)] = w;
    }
    // For the last `span` rows of the text: the row's alphas at each w = 0 .. edge, in the
    // output's columns (the text's column x falls in the output's x + edge; outside the text, 0).
    const auto row_size = static_cast<std::size_t>(width);
    const auto widths = static_cast<std::size_t>(edge + 1);
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(span) * widths * row_size, 0);
    const auto at = [&](int text_row, int w) {
        return ring.data() + (static_cast<std::size_t>(text_row % span) * widths + static_cast<std::size_t>(w)) * row_size;
    };
    SDL_LockSurface(text);
    SDL_LockSurface(out);
    const auto add_row = [&](int y) {
        std::uint8_t* base = at(y, 0);
        std::fill(base, base + row_size, 0);
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(text->pixels) + static_cast<std::ptrdiff_t>(y) * text->pitch);
        for (int x = 0; x < text->w; ++x) base[x + edge] = static_cast<std::uint8_t>(src[x] >> 24);
        for (int w = 1; w <= edge; ++w) {
            const std::uint8_t* prev = at(y, w - 1);
            std::uint8_t* cur = at(y, w);
            for (int x = 0; x < width; ++x) {
                std::uint8_t a = prev[x];
                if (x > 0) a = std::max(a, prev[x - 1]);
                if (x + 1 < width) a = std::max(a, prev[x + 1]);
                cur[x] = a;
            }
        }
    };
    for (int y = 0; y < out->h; ++y) {
        // Output row y is centred on the text's row y - edge and reaches rows y - 2 edge .. y.
        if (y < text->h) add_row(y);
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        const int first = std::max(0, y - 2 * edge), last = std::min(text->h - 1, y);
        for (int x = 0; x < width; ++x) {
            int a = 0;
            for (int ty = first; ty <= last && a < 255; ++ty) a = std::max<int>(a, at(ty, half[static_cast<std::size_t>(ty - y + 2 * edge)])[x]);
            a = a * ink.a / 255;
            row[x] = static_cast<Uint32>(a) << 24 | static_cast<Uint32>(ink.r) << 16 | static_cast<Uint32>(ink.g) << 8 | ink.b;
        }
    }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(text);
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_Rect place{edge, edge, text->w, text->h};
    SDL_BlitSurface(text, nullptr, out, &place);
    return out;
}

}  // namespace grim::sdl
