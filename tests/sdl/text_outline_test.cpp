// A text's outline is its letters' shape grown by a disc: every pixel of it, against the largest
// alpha within the disc worked out pixel by pixel, for the edges a text's sizes give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/sdl/text_outline.h"

namespace grim::sdl {
namespace {

Uint32& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch)[x];
}

// The outline as the disc defines it, with the text blended over it as the outline does.
SDL_Surface* outline_by_disc(SDL_Surface* text, int edge, SDL_Color ink) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, text->w + 2 * edge, text->h + 2 * edge, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            int a = 0;
            for (int dy = -edge; dy <= edge; ++dy)
                for (int dx = -edge; dx <= edge; ++dx) {
                    const int tx = x - edge + dx, ty = y - edge + dy;
                    if (dx * dx + dy * dy > edge * edge + edge || tx < 0 || ty < 0 || tx >= text->w || ty >= text->h) continue;
                    a = std::max(a, static_cast<int>(at(text, tx, ty) >> 24));
                }
            a = a * ink.a / 255;
            at(out, x, y) = static_cast<Uint32>(a) << 24 | static_cast<Uint32>(ink.r) << 16 | static_cast<Uint32>(ink.g) << 8 | ink.b;
        }
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_Rect place{edge, edge, text->w, text->h};
    SDL_BlitSurface(text, nullptr, out, &place);
    return out;
}

// A small text: soft single pixels of several alphas, one on each corner, and an opaque bar.
SDL_Surface* letters() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 23, 11, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    const auto put = [&](int x, int y, Uint32 a) { at(s, x, y) = a << 24 | 0xFFE0C0u; };
    put(0, 0, 40);
    put(22, 0, 255);
    put(0, 10, 130);
    put(22, 10, 90);
    put(7, 5, 200);
    put(8, 5, 60);
    for (int x = 12; x < 19; ++x)
        for (int y = 3; y < 6; ++y) put(x, y, 255);
    return s;
}

TEST(text_outline, is_the_letters_grown_by_the_disc_at_every_edge) {
    const SDL_Color ink{40, 20, 0, 230};
    for (int edge : {1, 2, 3, 5, 8, 12}) {
        SDL_Surface* text = letters();
        SDL_Surface* want = outline_by_disc(text, edge, ink);
        SDL_Surface* got = with_outline(text, edge, ink);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < got->h; ++y)
            for (int x = 0; x < got->w; ++x)
                if (at(got, x, y) != at(want, x, y) && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        EXPECT_EQ(wrong, 0) << "edge " << edge << ", first at " << first;
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
        SDL_FreeSurface(text);
    }
}

}  // namespace
}  // namespace grim::sdl
