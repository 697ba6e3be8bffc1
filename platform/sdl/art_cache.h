#pragma once
// Textures of the game's art, drawn the first time a sprite or a skin is shown at a size: the
// picture is rasterised at the size it takes on screen (a little larger, so that a small growth
// keeps the copy), plain or mirrored, and kept. A few copies a sprite serve the sizes it is shown
// at; past them the nearest copy is stretched. The software renderer thus copies pixels one to
// one where it would otherwise filter, flip or stretch an image every frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/geometry.h"
#include "platform/sdl/art_book.h"
#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

SDL_Texture* make_texture(SDL_Renderer* renderer, const art_image& img, bool smooth);

class art_cache {
public:
    static constexpr std::size_t max_copies = 6;

    struct copy {
        int width = 0, height = 0;
        bool mirrored = false;
        SDL_Texture* texture = nullptr;
    };
    struct art {
        vec2 natural{};        // the size shown in the world, in pixels at 100 a world unit
        bool made = false;
        bool nothing = false;  // a blank entry: drawn as nothing
        bool opaque = false;   // no pixel lets the background through (known once a copy is made)
        std::string source;    // the sprite name or the skin
        bool figure = false;
        std::array<copy, max_copies> copies{};
        std::size_t copy_count = 0;
    };

    // `smooth`: filter when stretching (cheap on a graphics card, slow in the software renderer).
    // Without a renderer the cache prepares: the copies asked for are rasterised and kept, and
    // the first textures of those sizes are made from them once set_renderer() has given one.
    art_cache(SDL_Renderer* renderer, bool smooth, std::shared_ptr<const art_book> book);
    ~art_cache();
    art_cache(const art_cache&) = delete;
    art_cache& operator=(const art_cache&) = delete;

    art* sprite_art(const asset_catalog& catalog, sprite s);
    art& figure_art(std::string_view skin);
    SDL_Texture* white();

    // The copy to draw at `width` x `height` pixels (their signs are ignored).
    SDL_Texture* texture_for(art& a, float width, float height, bool mirrored);
    // Copies rasterised so far, for tests and benchmarks.
    std::size_t rasterised() const { return rasterised_; }

    void set_renderer(SDL_Renderer* renderer, bool smooth);
    // Frees the prepared copies no texture was made from.
    void drop_prepared() { prepared_.clear(); }

private:
    SDL_Texture* make_copy(art& a, int width, int height, bool mirrored);

    SDL_Renderer* renderer_;
    bool smooth_;
    std::shared_ptr<const art_book> book_;
    std::vector<art> sprites_;   // by sprite id
    struct figure {
        std::string skin;
        art look;
    };
    std::unordered_map<std::uint64_t, figure> figures_;
    SDL_Texture* white_ = nullptr;
    std::size_t rasterised_ = 0;
    struct prepared_copy {
        std::string source;
        bool figure;
        int width, height;
        bool mirrored;
        bool opaque;
        art_image img;
    };
    std::vector<prepared_copy> prepared_;
};

}  // namespace grim::sdl
