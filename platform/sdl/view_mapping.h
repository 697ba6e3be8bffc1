#pragma once
// Where the view lands in the window: the 9:16 viewport with black bars around it, the canvas
// inside it (canvas units, origin at the centre, y up) and the world seen by the camera
// (world units, y up). Window pixels have their origin at the top left and y down.
#include <optional>

#include "platform/geometry.h"

namespace grim::sdl {

// The normalised viewport that shows 9:16 inside a window of this size: bars above and below a
// window narrower than 9:16, left and right of a wider one.
rect letterbox_viewport(int width, int height);

// A normalised viewport (origin at the lower left) as a pixel rectangle of the window
// (x, y of its top-left corner).
rect viewport_pixels(rect normalised, int width, int height);

// Canvas units to window pixels: the reference size fitted into the viewport, centred.
struct canvas_mapping {
    rect viewport{};   // pixels
    float scale = 1;   // pixels per canvas unit
    float centre_x = 0, centre_y = 0;

    static canvas_mapping fit(rect viewport_px, vec2 reference_size);
    vec2 to_window(vec2 canvas_point) const { return {centre_x + canvas_point.x * scale, centre_y - canvas_point.y * scale}; }
    // The canvas point under a window point, whether or not it lies inside the viewport.
    vec2 to_canvas(vec2 window_point) const;
    bool in_viewport(vec2 window_point) const;
};

// The canvas point under a window point, or nothing when the point is on a black bar.
std::optional<vec2> window_to_canvas(int window_width, int window_height, rect viewport_normalised,
                                     vec2 reference_size, vec2 window_point);

// World units to window pixels for an orthographic camera: `ortho_size` units from the centre
// to the top edge of the viewport.
struct world_mapping {
    rect viewport{};
    float pixels_per_unit = 1;
    float centre_x = 0, centre_y = 0;   // window pixels of the camera's centre
    vec2 camera{};                      // world point at the centre

    static world_mapping fit(rect viewport_px, float ortho_size, vec2 camera_position);
    vec2 to_window(vec2 world_point) const {
        return {centre_x + (world_point.x - camera.x) * pixels_per_unit,
                centre_y - (world_point.y - camera.y) * pixels_per_unit};
    }
};

}  // namespace grim::sdl
