/*
 * Draws one frame through SDL: clears the target to black, clips to the camera's viewport, then
 * walks the draw list and hands each item to the function for its kind. place() first turns the
 * item's world or canvas position into window pixels, and the art and text caches supply the
 * textures. viewport_ is shared state: draw() sets it before the items, and both the culling in
 * visible() and the trimming in clip_copy() rely on it. With a null renderer the same path runs
 * only to fill the caches, which are then kept for the first real frame.
 */
#include "platform/sdl/frame_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"
#include "platform/world.h"

namespace grim::sdl {

namespace {

constexpr float pi = 3.14159265f;

// The clamp comes before the cast, since a value outside 0 to 1 would wrap in a Uint8. 0.5 gives
// 127.5, which rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// True when `word` occurs anywhere in `name`, not just as a whole word: "run" is found in "trunk".
// Only `name` is lowered, and only its ASCII letters, so `word` must be given in lower case.
bool contains_word(std::string_view name, std::string_view word) {
    if (word.size() > name.size()) return false;
    for (std::size_t i = 0; i + word.size() <= name.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) {
            char c = name[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == word[k];
        }
        if (same) return true;
    }
    return false;
}

// A mirrored item has a negative size; the rectangle takes its absolute value, because SDL needs
// positive sizes. Callers therefore pass the mirroring on separately.
SDL_FRect centred(vec2 c, float w, float h) { return {c.x - std::fabs(w) * 0.5f, c.y - std::fabs(h) * 0.5f, std::fabs(w), std::fabs(h)}; }

// Cuts a copy down to the part inside `clip`, taking the same share off the source. The software
// renderer would otherwise stretch the whole of a large image into a scratch surface first.
bool clip_copy(SDL_Texture* tex, const SDL_Rect* src_in, SDL_FRect& dst, SDL_Rect& src, const SDL_FRect& clip) {
    if (src_in != nullptr) {
        src = *src_in;
    } else {
        // No source given means the whole texture, and the share to cut needs its size in pixels.
        src = {0, 0, 0, 0};
        SDL_QueryTexture(tex, nullptr, nullptr, &src.w, &src.h);
    }
    const float x0 = std::max(dst.x, clip.x), y0 = std::max(dst.y, clip.y);
    const float x1 = std::min(dst.x + dst.w, clip.x + clip.w), y1 = std::min(dst.y + dst.h, clip.y + clip.h);
    // Nothing of the copy lies inside the clip, so the caller draws nothing. The size tests also
    // guard the divisions by dst.w and dst.h below.
    if (x1 <= x0 || y1 <= y0 || dst.w <= 0 || dst.h <= 0) return false;
    if (x0 == dst.x && y0 == dst.y && x1 == dst.x + dst.w && y1 == dst.y + dst.h) return true;
    // Source pixels per window pixel, then how far into the source the visible part begins.
    const float sx = static_cast<float>(src.w) / dst.w, sy = static_cast<float>(src.h) / dst.h;
    const float left = (x0 - dst.x) * sx, top = (y0 - dst.y) * sy;
    const int nx = src.x + static_cast<int>(std::floor(left)), ny = src.y + static_cast<int>(std::floor(top));
    // The start is rounded down and the end up, so source pixels that are partly visible stay in.
    // A 100 pixel texture drawn 200 wide from x = -25 with the clip at 0 has sx 0.5 and left 12.5:
    // it takes pixels 12 to 100, 88 of them, and lands at x = -1 with a width of 176. The pixel
    // outside the clip is left to the renderer's clip rectangle.
    const int nw = std::max(1, static_cast<int>(std::ceil(left + (x1 - x0) * sx)) - static_cast<int>(std::floor(left)));
    const int nh = std::max(1, static_cast<int>(std::ceil(top + (y1 - y0) * sy)) - static_cast<int>(std::floor(top)));
    // The destination grows to the whole source pixels taken, so the picture does not slide.
    dst = {dst.x + static_cast<float>(nx - src.x) / sx, dst.y + static_cast<float>(ny - src.y) / sy,
           static_cast<float>(nw) / sx, static_cast<float>(nh) / sy};
    src = {nx, ny, nw, nh};
    return true;
}

// A renderer that cannot be queried counts as software, and so does a null one.
bool is_software(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

// The box edge scales with the text, so `box_width` comes in unscaled. With centre 100, box 200,
// width 41 and scale 1, left starts at 0, right at 159, and centred text at 79.5, rounded to 80.
// Vertically the text is centred whatever its alignment.
SDL_FRect text_destination(vec2 centre, int width, int height, vec2 scale, float box_width, text_align align) {
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    const float w = std::round(static_cast<float>(width) * sx), h = std::round(static_cast<float>(height) * sy);
    float x = centre.x - w * 0.5f;
    if (align == text_align::left) x = centre.x - box_width * sx * 0.5f;
    else if (align == text_align::right) x = centre.x + box_width * sx * 0.5f - w;
    return {std::round(x), std::round(centre.y - h * 0.5f), w, h};
}

// Null is tested before is_software(), which would report it as software: without a renderer the
// art is prepared as for a graphics card.
frame_renderer::frame_renderer(SDL_Renderer* renderer, log_sink& log, std::shared_ptr<const art_book> art, std::string font_file)
    : renderer_(renderer), texts_(renderer, log, std::move(font_file)),
      art_(renderer, renderer == nullptr || !is_software(renderer), std::move(art)) {}

// Both caches hold the renderer too, so all three change together; the art cache also learns again
// whether it draws in software.
void frame_renderer::set_renderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    texts_.set_renderer(renderer);
    art_.set_renderer(renderer, !is_software(renderer));
}

// The comparisons are strict: a rectangle that only touches the viewport's edge, or has no area,
// is not visible.
bool frame_renderer::visible(const SDL_FRect& r) const {
    return r.w > 0 && r.h > 0 && r.x < viewport_.x + viewport_.w && r.x + r.w > viewport_.x &&
           r.y < viewport_.y + viewport_.h && r.y + r.h > viewport_.y;
}

// Works out the two pixel scales that the draw functions multiply sizes by: per_unit for sizes in
// the item's own space, per_natural for sizes in art pixels.
frame_renderer::placement frame_renderer::place(const frame_view& v, const draw_item& item) const {
    placement p;
    if (item.canvas == nullptr) {
        p.centre = v.world.to_window(item.position);
        p.per_unit = v.world.pixels_per_unit;
        // Art is measured in pixels and the world in units, so the world's scale is divided by the
        // art pixels in a unit. At 100 art pixels to a unit and 50 window pixels to a unit, an art
        // pixel covers half a window pixel. canvas_scale keeps its default of 1 here.
        p.per_natural = v.world.pixels_per_unit / pixels_per_world_unit;
    } else {
        const canvas_mapping m = mapping_for(v, *item.canvas);
        p.centre = m.to_window(item.position);
        p.per_unit = m.scale;
        p.per_natural = m.scale;
        p.canvas_scale = m.scale;
    }
    return p;
}

void frame_renderer::draw(engine& e, int width, int height) {
    // Preparing, the drawing calls below fail at once for want of a renderer; the caches keep
    // what they rasterise.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The clear and the background fill replace what is there; blending is turned on only after
    // them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    scene* s = e.active_scene();
    if (s != nullptr) {
        const frame_view v = view_of(e, width, height);
        viewport_ = {v.viewport_px.x, v.viewport_px.y, v.viewport_px.w, v.viewport_px.h};
        // SDL clips on whole pixels, while viewport_ keeps its fractions for culling and trimming.
        const SDL_Rect clip{static_cast<int>(std::lround(viewport_.x)), static_cast<int>(std::lround(viewport_.y)),
                            static_cast<int>(std::lround(viewport_.w)), static_cast<int>(std::lround(viewport_.h))};
        SDL_RenderSetClipRect(renderer_, &clip);
        // A black background is already there from the clear, so the fill is left out. The
        // background's alpha is not used: the fill is made at 255.
        if (!(v.background.r == 0 && v.background.g == 0 && v.background.b == 0)) {
            SDL_SetRenderDrawColor(renderer_, channel(v.background.r), channel(v.background.g), channel(v.background.b), 255);
            SDL_RenderFillRectF(renderer_, &viewport_);
        }
        // This mode is for fills in the draw colour, such as the sparks of draw_particles(), whose
        // fade needs it. Textures carry their own blend mode.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

        collect_draw_list(*s, list_);
        // Emptied before the items, since note() appends to it in drawing order.
        drawn_.clear();
        for (const draw_item& item : list_.items) {
            const placement p = place(v, item);
            switch (item.kind) {
                case draw_kind::sprite: draw_sprite(e, p, item); break;
                case draw_kind::skeleton: draw_skeleton(p, item); break;
                case draw_kind::particles: draw_particles(p, item); break;
                case draw_kind::image: draw_image(e, p, item); break;
                case draw_kind::text: draw_text(p, item); break;
                case draw_kind::button: break;
            }
        }
        // The clip belongs to the renderer and would otherwise cut whatever is drawn after the
        // scene.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    texts_.end_frame();
    // While the renderer is null the prepared pictures have to survive until set_renderer(), so
    // they are dropped only after a frame with a renderer.
    if (renderer_ != nullptr) {   // what was prepared and not drawn is not needed any more
        art_.drop_prepared();
        texts_.drop_prepared();
    }
}

// Art copies are mirrored already; an upside-down one (a negative y scale) is rare and takes the
// renderer's own flip.
void frame_renderer::copy_art(SDL_Texture* tex, bool opaque, color col, const SDL_Rect* src, const SDL_FRect& dst, bool flip_y) {
    // Colour, alpha and blend mode stay on the texture between copies, and items can share a
    // texture, so they are set again before each copy.
    SDL_SetTextureColorMod(tex, channel(col.r), channel(col.g), channel(col.b));
    const Uint8 alpha = channel(col.a);
    SDL_SetTextureAlphaMod(tex, alpha);
    // Copying without blending is cheaper and looks the same only if both picture and tint are
    // solid. The test uses the rounded alpha: 0.999 becomes 255 and counts as solid.
    SDL_SetTextureBlendMode(tex, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // clip_copy() matches the top of the source to the top of the destination and would take the
    // wrong rows for a flipped picture, so this copy goes whole and the renderer's clip cuts it.
    if (flip_y) {
        SDL_RenderCopyExF(renderer_, tex, src, &dst, 0, nullptr, SDL_FLIP_VERTICAL);
        return;
    }
    SDL_FRect d = dst;
    if (src == nullptr) {
        // A copy within a pixel of its texture's size is drawn at that size on whole pixels: one
        // to one, which the software renderer does without scaling.
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // A 64 pixel texture meant for x = 10.4 at a width of 64.6 is drawn 64 wide at 11: half
        // the difference moves to each side before rounding, which keeps the picture centred. A
        // copy with a source rectangle keeps its exact cut instead.
        if (std::fabs(d.w - static_cast<float>(tw)) <= 1 && std::fabs(d.h - static_cast<float>(th)) <= 1) {
            d = {std::round(d.x + (d.w - static_cast<float>(tw)) * 0.5f), std::round(d.y + (d.h - static_cast<float>(th)) * 0.5f),
                 static_cast<float>(tw), static_cast<float>(th)};
        }
    }
    SDL_Rect s{};
    if (clip_copy(tex, src, d, s, viewport_)) SDL_RenderCopyF(renderer_, tex, &s, &d);
}

// The window size is the art's natural size times per_natural times the item's scale: 200 art
// pixels at 0.5 and scale 2 give 200 window pixels. Culling comes before texture_for(), so an item
// off screen asks for no texture.
void frame_renderer::draw_sprite(engine& e, const placement& p, const draw_item& item) {
    const auto& r = *static_cast<const sprite_renderer*>(item.what);
    art_cache::art* a = art_.sprite_art(e.assets(), r.img);
    if (a == nullptr || r.col.a <= 0) return;
    const SDL_FRect dst = centred(p.centre, a->natural.x * p.per_natural * item.scale.x, a->natural.y * p.per_natural * item.scale.y);
    if (!visible(dst)) return;
    // The two ways of mirroring cancel out: a negative x scale together with flip_x shows the
    // picture as it was made.
    SDL_Texture* tex = art_.texture_for(*a, dst.w, dst.h, (item.scale.x < 0) != r.flip_x);
    if (tex == nullptr) return;
    note(item, dst, r.col.a, a->opaque);
    copy_art(tex, a->opaque, r.col, nullptr, dst, item.scale.y < 0);
}

// The figure is one picture, not jointed parts: the name and time of the animation on track 0
// choose how it is shifted and stretched this frame.
void frame_renderer::draw_skeleton(const placement& p, const draw_item& item) {
    const auto& sk = *static_cast<const skeleton_animation*>(item.what);
    if (sk.tint.a <= 0) return;
    art_cache::art& a = art_.figure_art(sk.skin);
    if (a.nothing) return;
    float w = a.natural.x * p.per_natural * item.scale.x;
    float h = a.natural.y * p.per_natural * item.scale.y;
    // The playing animation moves the picture: a bob and a breath when idle, a lunge, a shake, a hop or a fall.
    const std::string_view anim = sk.current_animation(0);
    const auto* track = sk.track_at(0);
    // The floor keeps a missing or zero duration from dividing by zero.
    const float len = std::max(sk.duration_of(anim), 0.05f);
    const float t = track != nullptr ? track->time : 0.0f;
    // phase starts over with each loop while done stops at 1. At 2.5 seconds into a 1 second
    // animation phase is 0.5 and done is 1, so a fallen figure stays down.
    const float phase = std::fmod(std::max(t, 0.0f), len) / len;
    const float done = std::clamp(t / len, 0.0f, 1.0f);
    const float facing = item.scale.x < 0 ? -1.0f : 1.0f;
    // The breath is a stretch of 3% up and down once per loop; it stays in each case below except
    // the fall, which sets its own height.
    float dx = 0, dy = 0, stretch_x = 1, stretch_y = 1 + 0.03f * std::sin(phase * 2 * pi);
    // The first group that matches wins, so a name with both "attack" and "hit" lunges.
    if (contains_word(anim, "attack") || contains_word(anim, "atk") || contains_word(anim, "skill")) {
        // Half a sine goes out and comes back in one loop, reaching a fifth of the width at the
        // middle, towards the side the figure faces.
        dx = facing * std::sin(phase * pi) * 0.2f * std::fabs(w);
        stretch_x = 1 + 0.08f * std::sin(phase * pi);
    } else if (contains_word(anim, "hit") || contains_word(anim, "damage") || contains_word(anim, "hurt")) {
        // Three full swings per loop, each 6% of the width to either side.
        dx = std::sin(phase * 6 * pi) * 0.06f * std::fabs(w);
    } else if (contains_word(anim, "die") || contains_word(anim, "dead") || contains_word(anim, "death")) {
        // The height shrinks to 40% while the centre moves down by 30% of the full height. The
        // lower edge thus stays put: half the height below the centre at the start, 0.3 + 0.2 at
        // the end.
        stretch_y = 1 - 0.6f * done;
        dy = 0.3f * done * std::fabs(h);
    } else if (contains_word(anim, "walk") || contains_word(anim, "run") || contains_word(anim, "move")) {
        // Window y grows downwards, so a negative shift lifts the figure. The absolute sine gives
        // two hops per loop.
        dy = -std::fabs(std::sin(phase * 2 * pi)) * 0.06f * std::fabs(h);
    } else {   // idle: a slow bob with the breath
        dy = -std::fabs(std::sin(phase * pi)) * 0.04f * std::fabs(h);
    }
    const SDL_FRect dst = centred({p.centre.x + dx, p.centre.y + dy}, w * stretch_x, h * stretch_y);
    if (!visible(dst)) return;
    // Asked for at the size before the stretch, so the breathing does not request another texture
    // size each frame; the copy into dst does the stretching.
    SDL_Texture* tex = art_.texture_for(a, w, h, item.scale.x < 0);
    if (tex == nullptr) return;
    note(item, dst, sk.tint.a, false);
    copy_art(tex, false, sk.tint, nullptr, dst, item.scale.y < 0);
}

void frame_renderer::draw_particles(const placement& p, const draw_item& item) {
    const auto& ps = *static_cast<const particle_system*>(item.what);
    if (!ps.is_playing()) return;
    const float dur = std::max(ps.duration, 0.05f);
    // A looping system starts its burst again each duration; a single one stops at 1, where the
    // sparks have faded to nothing.
    const float t = ps.looping ? std::fmod(ps.elapsed(), dur) / dur : std::clamp(ps.elapsed() / dur, 0.0f, 1.0f);
    // A burst: sparks fly out from the centre, fall a little and fade. 1.2 world units across
    // (120 canvas units on a canvas).
    const float reach = 1.2f * pixels_per_world_unit * p.per_natural * std::fabs(item.scale.x);
    // Sparks shrink to half their size over the burst but do not go under 2 pixels.
    const float spark = std::max(2.0f, 0.1f * pixels_per_world_unit * p.per_natural * std::fabs(item.scale.x) * (1 - 0.5f * t));
    constexpr int count = 18;
    sparks_.clear();
    for (int i = 0; i < count; ++i) {
        const float k = static_cast<float>(i);
        // Direction and speed come from the index alone, so each spark keeps its path from frame
        // to frame without being stored. The 18 sparks start 20 degrees apart, and the sine shifts
        // them unevenly so the ring does not look regular.
        const float ang = k * 2 * pi / count + 0.37f * std::sin(k * 12.9898f);
        const float speed = 0.55f + 0.45f * std::fabs(std::sin(k * 78.233f));
        // Fast at first and slowing down: halfway through the burst a spark has covered three
        // quarters of its way. The fall grows with the square of t, up to 0.3 of the reach.
        const float d = reach * speed * (1 - (1 - t) * (1 - t));
        const float x = p.centre.x + std::cos(ang) * d, y = p.centre.y + std::sin(ang) * d + reach * 0.3f * t * t;
        sparks_.push_back({x - spark * 0.5f, y - spark * 0.5f, spark, spark});
    }
    const color c = ps.start_color;
    SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), channel(c.a * (1 - t)));
    SDL_RenderFillRectsF(renderer_, sparks_.data(), static_cast<int>(sparks_.size()));
}

// The size comes from the object's rectangle, not from the picture, which is stretched to fit. The
// fill then decides the path: whole, turned, radial, or cut along one axis.
void frame_renderer::draw_image(engine& e, const placement& p, const draw_item& item) {
    const auto& img = *static_cast<const ui_image*>(item.what);
    const game_object& o = item.what->object();
    const float w = o.rect_size.x * item.scale.x * p.per_unit;
    const float h = o.rect_size.y * item.scale.y * p.per_unit;
    const SDL_FRect dst = centred(p.centre, w, h);
    if (!visible(dst) || img.col.a <= 0) return;
    const float amount = std::clamp(img.fill_amount, 0.0f, 1.0f);
    // An empty fill shows nothing; without this test the cuts below would still leave a strip one
    // source pixel wide.
    if (img.fill != fill_method::none && amount <= 0) return;
    SDL_Texture* tex = nullptr;
    // Stays true for an image without a sprite, whose plain colour has no holes.
    bool opaque = true;
    if (art_cache::art* a = art_.sprite_art(e.assets(), img.img)) {
        // Art that is known to be empty draws nothing, rather than falling through to the white
        // texture.
        if (a->nothing) return;
        tex = art_.texture_for(*a, dst.w, dst.h, item.scale.x < 0);
        opaque = a->opaque;
    }
    if (tex == nullptr) tex = art_.white();   // an image without a sprite is a plain colour
    if (tex == nullptr) return;
    // A partly filled image leaves some of its rectangle uncovered, so it is not recorded as
    // opaque even when its art is.
    note(item, dst, img.col.a, opaque && (img.fill == fill_method::none || amount >= 1));
    const bool fy = item.scale.y < 0;
    if (o.local_rotation != 0 && (img.fill == fill_method::none || amount >= 1)) {
        // A turned image (a spinning ring): SDL turns clockwise on screen, the game anticlockwise.
        SDL_SetTextureColorMod(tex, channel(img.col.r), channel(img.col.g), channel(img.col.b));
        SDL_SetTextureAlphaMod(tex, channel(img.col.a));
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -o.local_rotation, nullptr, fy ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        return;
    }
    if (img.fill == fill_method::none || amount >= 1) return copy_art(tex, opaque, img.col, nullptr, dst, fy);
    if (img.fill == fill_method::radial) return draw_radial(tex, dst, img, amount, fy);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, tw, th};
    SDL_FRect part = dst;
    if (img.fill == fill_method::horizontal) {   // from the left
        // Source and destination are cut by the same share, so the picture is revealed and not
        // squeezed: at 0.25 a 200 pixel texture gives its first 50 columns to a quarter of the
        // width. At least one column is kept, as an empty source has nothing to copy.
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * amount)));
        part.w = dst.w * amount;
    } else {   // from the bottom
        // The lower rows are taken and the lower edge stays in place: at 0.3 a 100 pixel texture
        // gives rows 70 to 99.
        src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(th) * amount)));
        src.y = th - src.h;
        part.h = dst.h * amount;
        part.y = dst.y + dst.h - part.h;
    }
    copy_art(tex, opaque, img.col, &src, part, false);
}

// A radial fill as a fan of triangles: the shown part starts at the image's origin side and
// grows clockwise (or anticlockwise) by amount of a turn.
void frame_renderer::draw_radial(SDL_Texture* tex, const SDL_FRect& dst, const ui_image& img, float amount, bool flip_y) {
    // The software rasteriser's fixed-point triangles overflow on sizes no screen has (a broken scene).
    constexpr float largest_fan = 8192;
    if (dst.w > largest_fan || dst.h > largest_fan) return;
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f, hw = dst.w * 0.5f, hh = dst.h * 0.5f;
    const float end = amount * 2 * pi;
    // Directions as turns clockwise on screen from the bottom; the fill's own angle counts from
    // its origin in its own sense.
    const float origin = static_cast<float>(static_cast<int>(img.fill_origin)) * pi / 2;
    const float sense = img.fill_clockwise ? 1.0f : -1.0f;
    // fmod keeps the sign of its input, so a negative angle needs a full turn added to land
    // between 0 and 2 pi.
    auto wrap = [](float a) {
        a = std::fmod(a, 2 * pi);
        return a < 0 ? a + 2 * pi : a;
    };
    // The reverse of edge_point(): from an offset to the centre back to the fill's angle. With
    // origin 0 and a clockwise fill, the left side (-1, 0) gives a quarter turn.
    auto fill_angle_of = [&](float x, float y) { return wrap(sense * (std::atan2(-x, y) - origin)); };
    const color col = img.col;
    // The quarters the fill has passed whole are plain copies of the texture's quarters: the
    // software renderer draws a copy many times faster than triangles. The centre lines lie at
    // whole quarter turns of the fill, so the fan covers the last quarter only.
    int whole_quarters = 0;
    // A flipped image skips the quarter copies, which would show the wrong rows; whole_quarters
    // stays 0 and the fan draws it all.
    if (!flip_y) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // A fill of 0.6 is 2.4 quarters: two are copied and the fan covers the remaining 0.4.
        whole_quarters = std::clamp(static_cast<int>(std::floor(end / (pi / 2))), 0, 4);
        SDL_SetTextureColorMod(tex, channel(col.r), channel(col.g), channel(col.b));
        SDL_SetTextureAlphaMod(tex, channel(col.a));
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        for (int k = 0; k < whole_quarters; ++k) {
            // The direction through the middle of the quarter tells which one it is: with origin 0
            // and clockwise, k = 0 points down and left.
            const float a = origin + sense * (static_cast<float>(k) + 0.5f) * pi / 2;
            const bool right = -std::sin(a) > 0, below = std::cos(a) > 0;
            const SDL_FRect quarter{right ? cx : dst.x, below ? cy : dst.y, hw, hh};
            // With an odd size the right and lower halves take the extra pixel, 50 and 51 of 101,
            // so no column or row is lost between the quarters.
            const SDL_Rect src{right ? tw / 2 : 0, below ? th / 2 : 0, right ? tw - tw / 2 : tw / 2, below ? th - th / 2 : th / 2};
            SDL_RenderCopyF(renderer_, tex, &src, &quarter);
        }
    }
    const float start = static_cast<float>(whole_quarters) * pi / 2;
    angles_.clear();
    // A ray every 10 degrees. A fill of 0.6 starts at 180 and gets rays at 180, 190, 200 and 210,
    // with its end at 216 added below.
    for (float a = start; a < end; a += pi / 18) angles_.push_back(a);
    // The rim between two rays is a straight line, so a corner lying between them would be cut
    // off. Each corner inside the fan becomes a ray of its own, at an angle that depends on the
    // image's proportions.
    for (const auto& [sx, sy] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
        const float a = fill_angle_of(sx * hw, sy * hh);
        if (a > start && a < end) angles_.push_back(a);
    }
    angles_.push_back(end);
    // The corners were appended after the steps, and the triangles need neighbouring angles next
    // to each other.
    std::sort(angles_.begin(), angles_.end());
    const SDL_Color c{channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
    // SDL refuses the whole fan when a texture coordinate strays past 1 by a rounding.
    auto vertex = [&](float x, float y) {
        const float u = std::clamp((x - dst.x) / dst.w, 0.0f, 1.0f);
        float v = std::clamp((y - dst.y) / dst.h, 0.0f, 1.0f);
        if (flip_y) v = 1 - v;
        return SDL_Vertex{{x, y}, c, {u, v}};
    };
    // Follows a ray from the centre to the side it meets first. With half sizes 100 and 50 and a
    // ray at 45 degrees, the vertical side is 141 away and the horizontal one 71, so the point is
    // 50 across and 50 down. A ray parallel to a side gets a huge distance and that side drops
    // out.
    auto edge_point = [&](float fill_angle) {
        const float a = origin + sense * fill_angle;
        const float dx = -std::sin(a), dy = std::cos(a);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
        const float t = std::min(tx, ty);
        return vertex(cx + dx * t, cy + dy * t);
    };
    vertices_.clear();
    const SDL_Vertex centre = vertex(cx, cy);
    for (std::size_t i = 0; i + 1 < angles_.size(); ++i) {
        // A corner can fall on a step or on the end, which would make a triangle without area.
        if (angles_[i + 1] - angles_[i] < 1e-6f) continue;
        vertices_.push_back(centre);
        vertices_.push_back(edge_point(angles_[i]));
        vertices_.push_back(edge_point(angles_[i + 1]));
    }
    // Happens when the copies covered everything: a fill of 0.5 is exactly two quarters, so start
    // and end meet.
    if (vertices_.empty()) return;
    // The vertices carry the tint here, so the texture's own modulation goes back to neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Without an index list each three vertices form one triangle.
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

void frame_renderer::draw_text(const placement& p, const draw_item& item) {
    const auto& t = *static_cast<const ui_text*>(item.what);
    if (t.text.empty() || t.col.a <= 0) return;
    const game_object& o = item.what->object();
    // Laid out at the text's own size; the object's scale stretches the drawn texture, so a
    // growing number does not render again each frame.
    text_request r;
    r.text = t.text;
    r.base = t.col;
    r.font_size = t.font_size;
    r.best_fit = t.best_fit;
    r.min_size = t.min_size;
    r.max_size = t.max_size;
    r.align = t.align;
    r.rich_text = t.rich_text;
    // The box is given in window pixels before the object's scale; text_destination() applies that
    // scale later, so multiplying it in here would count it twice.
    r.box_width = o.rect_size.x * p.canvas_scale;
    r.box_height = o.rect_size.y * p.canvas_scale;
    r.scale = p.canvas_scale;
    r.outline = t.outline;
    // counter() is asked first; a text it does not take goes to get() and is drawn as one texture.
    if (const std::optional<atlas_line> line = texts_.counter(r)) {
        if (line->atlas == nullptr) return;   // preparing
        const SDL_FRect dst = text_destination(p.centre, line->width, line->height, item.scale, r.box_width, t.align);
        if (!visible(dst)) return;
        // The recorded letter height includes the object's scale: it is the size seen in the
        // window.
        note(item, dst, t.col.a, false, static_cast<float>(line->px) * std::fabs(item.scale.y));
        // The atlas glyphs get the text's colour here, by modulation.
        SDL_SetTextureColorMod(line->atlas, channel(t.col.r), channel(t.col.g), channel(t.col.b));
        SDL_SetTextureAlphaMod(line->atlas, channel(t.col.a));
        const float sx = dst.w / static_cast<float>(line->width), sy = dst.h / static_cast<float>(line->height);
        for (const atlas_glyph& g : *line->glyphs) {
            // dst is already on whole pixels, and rounding each glyph's offset and size keeps it
            // there. At a stretch of 1.5 a glyph at 13 that is 9 wide lands at 20 and is 14 wide.
            SDL_FRect d{dst.x + std::round(static_cast<float>(g.x) * sx), dst.y, std::round(static_cast<float>(g.src.w) * sx),
                        std::round(static_cast<float>(g.src.h) * sy)};
            SDL_Rect src{};
            // Trimming starts from the glyph's own rectangle in the atlas, so it cannot reach into
            // a neighbouring glyph.
            if (clip_copy(line->atlas, &g.src, d, src, viewport_)) SDL_RenderCopyF(renderer_, line->atlas, &src, &d);
        }
        return;
    }
    const text_texture& tex = texts_.get(r);
    if (tex.texture == nullptr) return;
    const SDL_FRect dst = text_destination(p.centre, tex.width, tex.height, item.scale, r.box_width, t.align);
    if (!visible(dst)) return;
    note(item, dst, t.col.a, false, static_cast<float>(tex.px) * std::fabs(item.scale.y));
    // Only the alpha is set here: the colour went into the request as r.base, and a second tint
    // would darken it.
    SDL_SetTextureAlphaMod(tex.texture, channel(t.col.a));
    SDL_FRect d = dst;
    SDL_Rect s{};
    if (clip_copy(tex.texture, nullptr, d, s, viewport_)) SDL_RenderCopyF(renderer_, tex.texture, &s, &d);
}

}  // namespace grim::sdl
