#pragma once
// What a frame draws, in the engine's order: world objects first (by sorting order, then scene
// order), then each canvas by its sort order with children after their parents, in scene order.
// Buttons are listed too, where they sit in that order (what a tap reaches is platform/tap_target.h).
// Filling the list reuses its storage: a steady frame allocates nothing.
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/sdl/view_mapping.h"

namespace grim {
class ui_canvas;
class ui_button;
}

namespace grim::sdl {

enum class draw_kind { sprite, skeleton, particles, image, text, button };

struct draw_item {
    draw_kind kind;
    const component* what;
    const ui_canvas* canvas;   // null for world items
    vec2 position;             // world units, or canvas units from the canvas's centre
    vec2 scale;                // world scale, or scale relative to the canvas
    int sort = 0;
    int order = 0;             // scene order, to keep sorting stable without a buffer
};

struct draw_list {
    std::vector<draw_item> items;
    std::vector<std::pair<const ui_canvas*, int>> canvases;   // scratch: the frame's canvases and their scene order
    // The canvas whose reference size the pointer is given in (the lowest-sorted one), if any.
    const ui_canvas* main_canvas = nullptr;
};

void collect_draw_list(const scene& s, draw_list& out);

// Where a frame of the engine lands in a window of this size: the main camera's viewport (the
// 9:16 fit when the scene has no camera, or its camera still has the whole screen) and the
// camera's view of the world.
struct frame_view {
    rect viewport_px{};
    world_mapping world{};
    color background{0, 0, 0, 1};
};
frame_view view_of(engine& e, int width, int height);
canvas_mapping mapping_for(const frame_view& v, const ui_canvas& canvas);

// A canvas item's rectangle in its canvas units: centre and full size.
struct canvas_box {
    vec2 centre;
    vec2 size;
    bool contains(vec2 p) const {
        const float hw = (size.x < 0 ? -size.x : size.x) * 0.5f, hh = (size.y < 0 ? -size.y : size.y) * 0.5f;
        return p.x >= centre.x - hw && p.x <= centre.x + hw && p.y >= centre.y - hh && p.y <= centre.y + hh;
    }
};
canvas_box box_of(const draw_item& item);

// The item's button when it is active, enabled and interactable; null otherwise.
ui_button* live_button(const draw_item& item);

}  // namespace grim::sdl
