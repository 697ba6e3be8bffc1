#pragma once
// Textures of the placeholder art, made the first time a sprite or a skin is drawn. Each comes
// at its full size and at halves and quarters, plain and mirrored; drawing takes the copy
// nearest the size on screen, so a plain copy serves where the software renderer would
// otherwise filter, flip or stretch a large image every frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/geometry.h"
#include "platform/sdl/placeholder_art.h"
#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

SDL_Texture* make_texture(SDL_Renderer* renderer, const art_image& img, bool smooth);

class art_cache {
public:
    static constexpr int levels = 3;   // full, half, quarter

    struct art {
        vec2 natural{};   // the size shown in the world, in pixels at 100 a world unit
        bool made = false;
        bool opaque = false;   // no pixel lets the background through
        std::string source;    // the sprite name or the skin, to draw the mirrored copies
        bool figure = false;
        std::array<int, levels> widths{};
        std::array<SDL_Texture*, levels * 2> textures{};  // [mirrored * levels + level]
        int level_count = 0;
        bool mirrored_made = false;
    };

    // `smooth`: filter when stretching (cheap on a graphics card, slow in the software renderer).
    art_cache(SDL_Renderer* renderer, bool smooth) : renderer_(renderer), smooth_(smooth) {}
    ~art_cache();
    art_cache(const art_cache&) = delete;
    art_cache& operator=(const art_cache&) = delete;

    art* sprite_art(const asset_catalog& catalog, sprite s);
    art& figure_art(std::string_view skin);
    SDL_Texture* white();

    // The copy to draw at `width` pixels wide.
    SDL_Texture* texture_for(art& a, float width, bool mirrored);

private:
    void fill(art& a, vec2 natural);
    void make_textures(art& a, art_image full, bool mirrored);

    SDL_Renderer* renderer_;
    bool smooth_;
    std::vector<art> sprites_;   // by sprite id
    struct figure {
        std::string skin;
        art look;
    };
    std::unordered_map<std::uint64_t, figure> figures_;
    SDL_Texture* white_ = nullptr;
};

}  // namespace grim::sdl
