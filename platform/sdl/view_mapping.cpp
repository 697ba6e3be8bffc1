/*
 * Maps between window pixels, canvas units and world units. A normalised viewport becomes pixels
 * first, and both fit functions take their scale and centre from that rectangle. The y axis flips
 * on the way, because the window counts downwards.
 */
#include "platform/sdl/view_mapping.h"

#include <algorithm>

namespace grim::sdl {

rect letterbox_viewport(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, 1, 1};
    // The window's aspect relative to 9:16. A 1080 x 2400 window gives 0.8, so the view takes 80%
    // of the height with a bar of 10% at each end.
    const float a = (static_cast<float>(width) / static_cast<float>(height)) / 0.5625f;
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};
}

rect viewport_pixels(rect n, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The top edge is measured from the window's top: y 0.1 and height 0.8 of 2400 give 240.
    return {n.x * w, (1 - n.y - n.h) * h, n.w * w, n.h * h};
}

canvas_mapping canvas_mapping::fit(rect vp, vec2 reference) {
    canvas_mapping m;
    m.viewport = vp;
    const float rw = reference.x > 0 ? reference.x : 1;
    const float rh = reference.y > 0 ? reference.y : 1;
    // The smaller ratio keeps the whole reference size visible; the floor keeps to_canvas from
    // dividing by zero.
    m.scale = std::max(std::min(vp.w / rw, vp.h / rh), 1e-6f);
    m.centre_x = vp.x + vp.w * 0.5f;
    m.centre_y = vp.y + vp.h * 0.5f;
    return m;
}

vec2 canvas_mapping::to_canvas(vec2 p) const { return {(p.x - centre_x) / scale, (centre_y - p.y) / scale}; }

bool canvas_mapping::in_viewport(vec2 p) const {
    // Right and bottom edges are excluded.
    return p.x >= viewport.x && p.x < viewport.x + viewport.w && p.y >= viewport.y && p.y < viewport.y + viewport.h;
}

std::optional<vec2> window_to_canvas(int window_width, int window_height, rect viewport_normalised, vec2 reference_size,
                                     vec2 window_point) {
    const auto m = canvas_mapping::fit(viewport_pixels(viewport_normalised, window_width, window_height), reference_size);
    if (!m.in_viewport(window_point)) return std::nullopt;
    return m.to_canvas(window_point);
}

world_mapping world_mapping::fit(rect vp, float ortho_size, vec2 camera_position) {
    world_mapping m;
    m.viewport = vp;
    // ortho_size is half the visible height: 5 units in 1920 pixels give 192 pixels per unit.
    m.pixels_per_unit = vp.h / (2 * std::max(ortho_size, 1e-3f));
    m.centre_x = vp.x + vp.w * 0.5f;
    m.centre_y = vp.y + vp.h * 0.5f;
    m.camera = camera_position;
    return m;
}

}  // namespace grim::sdl
