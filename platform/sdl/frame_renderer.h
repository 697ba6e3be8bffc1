#pragma once
// Draws a frame of the engine into an SDL renderer: the whole target black, then the scene
// inside the camera's viewport, world first and canvases after, in the engine's order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/layout_check.h"
#include "platform/sdl/sdl_include.h"
#include "platform/sdl/text_cache.h"

namespace grim {
class ui_image;
}

namespace grim::sdl {

// Where a text's texture of `width` x `height` pixels lands, for its object's centre (window
// pixels), scale, box width (pixels, unscaled) and alignment: on whole pixels, so that each
// pixel of the texture falls on one of the window's. A graphics card samples a texture placed
// half a pixel off at the seams between its pixels, and picks the one or the other from
// rounding: strokes of a pixel's width then fade to their anti-aliased edge, and whole letters
// look half as bright.
SDL_FRect text_destination(vec2 centre, int width, int height, vec2 scale, float box_width, text_align align);

class frame_renderer {
public:
    // `art`: the look table and icon set (art_book::load); without it every sprite is a generated shape.
    frame_renderer(SDL_Renderer* renderer, log_sink& log, std::shared_ptr<const art_book> art = nullptr,
                   std::string font_file = default_font_file());

    void set_language(std::string_view code) { texts_.set_language(code); }
    void draw(engine& e, int width, int height);
    // Made without a renderer (null), the renderer prepares the first frame before the window's
    // renderer exists: its texts and pictures laid out and rasterised at the sizes a frame of
    // `width` x `height` shows them (as for a graphics card), so that the first frame drawn
    // after set_renderer only makes their textures. Nothing is drawn.
    void prepare(engine& e, int width, int height) { draw(e, width, height); }
    void set_renderer(SDL_Renderer* renderer);

    text_cache& texts() { return texts_; }
    const art_cache& art() const { return art_; }
    // What the last frame drew, in its order, and the view it drew in (window pixels).
    const std::vector<drawn_item>& drawn() const { return drawn_; }
    const SDL_FRect& view() const { return viewport_; }

private:
    struct placement {
        vec2 centre;             // window pixels
        float per_natural = 1;   // pixels per pixel of natural art size
        float per_unit = 1;      // pixels per unit of the item's space
        float canvas_scale = 1;  // pixels per canvas unit (canvas items)
    };
    placement place(const frame_view& v, const draw_item& item) const;
    bool visible(const SDL_FRect& r) const;

    void draw_sprite(engine& e, const placement& p, const draw_item& item);
    void draw_skeleton(const placement& p, const draw_item& item);
    void draw_particles(const placement& p, const draw_item& item);
    void draw_image(engine& e, const placement& p, const draw_item& item);
    void draw_text(const placement& p, const draw_item& item);
    void draw_radial(SDL_Texture* tex, const SDL_FRect& dst, const ui_image& img, float amount, bool flip_y);
    void note(const draw_item& item, const SDL_FRect& r, float alpha, bool opaque, float text_px = 0) {
        drawn_.push_back({item.kind, item.what, r, alpha, opaque, text_px});
    }
    void copy_art(SDL_Texture* tex, bool opaque, color col, const SDL_Rect* src, const SDL_FRect& dst, bool flip_y);

    SDL_Renderer* renderer_;
    text_cache texts_;
    art_cache art_;
    draw_list list_;
    std::vector<drawn_item> drawn_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_FRect> sparks_;
    std::vector<float> angles_;
    SDL_FRect viewport_{};
};

}  // namespace grim::sdl
