/*
 * Keeps SDL textures of sprites and skins, made on first use at about the size they are shown.
 * sprite_art() or figure_art() finds the record for a name, and texture_for() then picks one of
 * its copies or has make_copy() draw a new one through the art book. While there is no renderer,
 * the same calls rasterise images into a list of prepared copies and return null. Once
 * set_renderer() has supplied one, make_copy() uses up those images before drawing afresh.
 */
#include "platform/sdl/art_cache.h"

#include <algorithm>
#include <cmath>

namespace grim::sdl {

namespace {

// The largest side a copy is drawn at; a broken scene's absurd sizes stretch this one.
constexpr int max_side = 2048;
// A new copy is this much larger than asked, and serves sizes down to 1 / reuse_span of itself.
constexpr float headroom = 1.1f;
// Has to be larger than headroom, or a new copy would be refused for the very size it was made
// for. A request for 100 is drawn at 110, and that copy then serves widths from 84 (84 * 1.3 + 2 =
// 111.2) up to 110.
constexpr float reuse_span = 1.3f;

// Resets the count as well, so the record can be used again and its next request draws a new copy.
void drop(art_cache::art& a) {
    for (std::size_t i = 0; i < a.copy_count; ++i)
        if (a.copies[i].texture != nullptr) SDL_DestroyTexture(a.copies[i].texture);
    a.copy_count = 0;
}

}  // namespace

// The caller owns the texture. Null means an empty image or a failure in SDL. The blend mode
// expects straight alpha, which is how the art book's images are stored.
SDL_Texture* make_texture(SDL_Renderer* renderer, const art_image& img, bool smooth) {
    if (img.width <= 0 || img.height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (t == nullptr) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

art_cache::art_cache(SDL_Renderer* renderer, bool smooth, std::shared_ptr<const art_book> book)
    : renderer_(renderer), smooth_(smooth), book_(std::move(book)) {
    // Without a book an empty one stands in, so the other methods can use book_ without testing
    // it; its sprites come out as generated shapes.
    if (!book_) book_ = std::make_shared<art_book>(look_table{}, std::nullopt);
}

// Destroying an SDL renderer frees its textures too, so the cache has to be destroyed before its
// renderer.
art_cache::~art_cache() {
    for (auto& a : sprites_) drop(a);
    for (auto& [k, f] : figures_) drop(f.look);
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

// Existing textures are left as they are, and they belong to the renderer that made them, so this
// suits a cache that had none so far. `smooth` should match the value used while preparing: it
// decides the size drawn (100 becomes 110 or stays 100), and a prepared copy is matched by exact
// size.
void art_cache::set_renderer(SDL_Renderer* renderer, bool smooth) {
    renderer_ = renderer;
    smooth_ = smooth;
}

SDL_Texture* art_cache::make_copy(art& a, int width, int height, bool mirrored) {
    const auto same = [&](const prepared_copy& p) {
        return p.figure == a.figure && p.width == width && p.height == height && p.mirrored == mirrored && p.source == a.source;
    };
    art_image img;
    bool opaque = true;
    // A prepared image is moved out and removed, so it serves one texture. With still no renderer
    // it is put back below, and asking twice while preparing does not rasterise twice.
    if (auto p = std::find_if(prepared_.begin(), prepared_.end(), same); p != prepared_.end()) {
        img = std::move(p->img);
        opaque = p->opaque;
        prepared_.erase(p);
    } else {
        img = a.figure ? book_->draw_skin(a.source, width, height, mirrored) : book_->draw(a.source, width, height, mirrored);
        ++rasterised_;
        // Looks at the alpha bytes alone and stops at the first one that is not 255.
        for (std::size_t k = 3; k < img.rgba.size() && opaque; k += 4) opaque = img.rgba[k] == 255;
    }
    if (renderer_ == nullptr) {
        prepared_.push_back({a.source, a.figure, width, height, mirrored, opaque, std::move(img)});
        return nullptr;
    }
    SDL_Texture* t = make_texture(renderer_, img, smooth_);
    // Tested before an old copy is evicted, so a failure leaves the record's copies as they were.
    if (t == nullptr) return nullptr;
    if (a.copy_count == 0) a.opaque = opaque;
    if (a.copy_count == max_copies) SDL_DestroyTexture(a.copies[--a.copy_count].texture);   // all of the other facing
    // Stores the size of the image itself, which is what later requests are compared with.
    a.copies[a.copy_count++] = {img.width, img.height, mirrored, t};
    return t;
}

SDL_Texture* art_cache::texture_for(art& a, float width, float height, bool mirrored) {
    if (a.nothing) return nullptr;
    // A size of zero becomes 1 and a huge one is capped, so the logarithms and the drawing below
    // get a side between 1 and 2048.
    const int w = std::clamp(static_cast<int>(std::ceil(std::fabs(width))), 1, max_side);
    const int h = std::clamp(static_cast<int>(std::ceil(std::fabs(height))), 1, max_side);
    // A copy as large as asked, or a little larger. The software renderer takes only a copy of
    // the very size (within a pixel, which the drawing snaps to): a copy it has to scale costs it
    // a scratch surface and two passes over the pixels, every frame.
    const copy* best = nullptr;
    for (std::size_t i = 0; i < a.copy_count; ++i) {
        const copy& c = a.copies[i];
        if (c.mirrored != mirrored || c.width < w - (smooth_ ? 0 : 1) || c.height < h - (smooth_ ? 0 : 1)) continue;
        const float span = smooth_ ? reuse_span : 1.0f;
        // The added 2 pixels matter for tiny sizes: a request for 1 is drawn at ceil(1.1) = 2,
        // which is over 1.3 and would be refused and redrawn on each call without them.
        if (static_cast<float>(c.width) > static_cast<float>(w) * span + (smooth_ ? 2.0f : 1.0f) ||
            static_cast<float>(c.height) > static_cast<float>(h) * span + (smooth_ ? 2.0f : 1.0f))
            continue;
        if (best == nullptr || c.width < best->width) best = &c;
    }
    if (best != nullptr) return best->texture;
    if (a.copy_count == max_copies) {
        // Full: the nearest copy is stretched (the sizes of a growing animation pass by).
        for (std::size_t i = 0; i < a.copy_count; ++i) {
            const copy& c = a.copies[i];
            if (c.mirrored != mirrored) continue;
            // The logarithm measures the ratio of widths, so for a request of 100 a copy of 50 and
            // one of 200 are equally far off; the earlier one wins a tie. If no copy has the
            // wanted facing, `best` stays null and make_copy() replaces the last one.
            if (best == nullptr || std::fabs(std::log(static_cast<float>(c.width) / static_cast<float>(w))) <
                                       std::fabs(std::log(static_cast<float>(best->width) / static_cast<float>(w))))
                best = &c;
        }
        if (best != nullptr) return best->texture;
    }
    const float grow = smooth_ ? headroom : 1.0f;
    const int mw = std::min(max_side, static_cast<int>(std::ceil(static_cast<float>(w) * grow)));
    const int mh = std::min(max_side, static_cast<int>(std::ceil(static_cast<float>(h) * grow)));
    return make_copy(a, mw, mh, mirrored);
}

art_cache::art* art_cache::sprite_art(const asset_catalog& catalog, sprite s) {
    if (!s || static_cast<std::size_t>(s.id) >= catalog.sprite_count()) return nullptr;
    const auto i = static_cast<std::size_t>(s.id);
    // Growing the vector can move the records, so a pointer returned earlier must not be kept
    // across calls.
    if (i >= sprites_.size()) sprites_.resize(catalog.sprite_count());
    art& a = sprites_[i];
    if (!a.made) {
        a.made = true;
        a.source = catalog.name_of(s);
        a.natural = natural_size(a.source);
        a.nothing = book_->source_of(a.source) == art_source::nothing;
    }
    return &a;
}

art_cache::art& art_cache::figure_art(std::string_view skin) {
    const std::uint64_t key = name_hash(skin);
    auto it = figures_.find(key);
    // The stored name is compared as well because two skins can share a hash. On such a clash the
    // record is rebuilt for the new skin, and a reference handed out for the old one then shows
    // the new one.
    if (it != figures_.end() && it->second.skin == skin) return it->second.look;
    if (it == figures_.end()) it = figures_.emplace(key, figure{}).first;
    figure& f = it->second;
    // Must come before the record is reset, or the texture handles would be lost without being
    // freed.
    drop(f.look);
    f.skin.assign(skin);
    f.look = art{};
    f.look.source = f.skin;
    f.look.figure = true;
    f.look.made = true;
    f.look.natural = figure_natural_size;
    const std::string_view sprite = book_->sprite_of_skin(skin);
    f.look.nothing = !sprite.empty() && book_->source_of(sprite) == art_source::nothing;
    return f.look;
}

// Created on first use and tried again while it is null, so a call made before there is a renderer
// does no harm. The 64 bytes are 4 x 4 pixels of 4 channels, all opaque white.
SDL_Texture* art_cache::white() {
    if (white_ == nullptr && renderer_ != nullptr) {
        art_image img;
        img.width = img.height = 4;
        img.rgba.assign(64, 255);
        white_ = make_texture(renderer_, img, false);
    }
    return white_;
}

}  // namespace grim::sdl
