#include "platform/sdl/art_cache.h"

#include <algorithm>
#include <cmath>

namespace grim::sdl {

SDL_Texture* make_texture(SDL_Renderer* renderer, const art_image& img, bool smooth) {
    if (img.width <= 0 || img.height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (t == nullptr) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

art_cache::~art_cache() {
    auto drop = [](art& a) {
        for (SDL_Texture*& t : a.textures)
            if (t != nullptr) SDL_DestroyTexture(t), t = nullptr;
    };
    for (auto& a : sprites_) drop(a);
    for (auto& [k, f] : figures_) drop(f.look);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

void art_cache::make_textures(art& a, art_image full, bool mirrored) {
    if (!mirrored) {
        a.opaque = true;
        for (std::size_t k = 3; k < full.rgba.size() && a.opaque; k += 4) a.opaque = full.rgba[k] == 255;
    }
    art_image level = std::move(full);
    int count = 0;
    for (int l = 0; l < levels; ++l) {
        if (l > 0) {
            if (level.width < 16 || level.height < 16) break;
            level = halve(level);
        }
        const std::size_t slot = static_cast<std::size_t>((mirrored ? levels : 0) + l);
        a.textures[slot] = make_texture(renderer_, level, smooth_);
        if (a.opaque && a.textures[slot] != nullptr) SDL_SetTextureBlendMode(a.textures[slot], SDL_BLENDMODE_NONE);
        a.widths[static_cast<std::size_t>(l)] = level.width;
        count = l + 1;
    }
    if (!mirrored) a.level_count = count;
}

void art_cache::fill(art& a, vec2 natural) {
    a.natural = natural;
    a.made = true;
    make_textures(a, a.figure ? draw_figure(a.source) : draw_sprite(a.source), false);
}

SDL_Texture* art_cache::texture_for(art& a, float width, bool mirrored) {
    if (a.level_count == 0) return nullptr;
    // The smallest copy still about as wide as it is drawn.
    int level = 0;
    while (level + 1 < a.level_count && static_cast<float>(a.widths[static_cast<std::size_t>(level + 1)]) >= std::fabs(width) * 0.9f)
        ++level;
    if (mirrored && !a.mirrored_made) {
        a.mirrored_made = true;
        make_textures(a, a.figure ? draw_figure(a.source, true) : draw_sprite(a.source, true), true);
    }
    return a.textures[static_cast<std::size_t>((mirrored ? levels : 0) + level)];
}

art_cache::art* art_cache::sprite_art(const asset_catalog& catalog, sprite s) {
    if (!s || static_cast<std::size_t>(s.id) >= catalog.sprite_count()) return nullptr;
    const auto i = static_cast<std::size_t>(s.id);
    if (i >= sprites_.size()) sprites_.resize(catalog.sprite_count());
    art& a = sprites_[i];
    if (!a.made) {
        a.source = catalog.name_of(s);
        fill(a, natural_size(a.source));
    }
    return &a;
}

art_cache::art& art_cache::figure_art(std::string_view skin) {
    const std::uint64_t key = name_hash(skin);
    auto it = figures_.find(key);
    if (it != figures_.end() && it->second.skin == skin) return it->second.look;
    if (it == figures_.end()) it = figures_.emplace(key, figure{}).first;
    figure& f = it->second;
    for (SDL_Texture*& t : f.look.textures)
        if (t != nullptr) SDL_DestroyTexture(t), t = nullptr;
    f.skin.assign(skin);
    f.look = art{};
    f.look.source = f.skin;
    f.look.figure = true;
    fill(f.look, figure_natural_size);
    return f.look;
}

SDL_Texture* art_cache::white() {
    if (white_ == nullptr) {
        art_image img;
        img.width = img.height = 4;
        img.rgba.assign(64, 255);
        white_ = make_texture(renderer_, img, false);
    }
    return white_;
}

}  // namespace grim::sdl
