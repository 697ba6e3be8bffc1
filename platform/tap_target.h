#pragma once
// What a tap on the canvas reaches: the one hit test that the window's mouse and fingers and the
// headless driver's `tap` and `press` share. It walks the canvases in the order they are drawn
// (by sort order, then scene order; children after their parents) from the top down, so a tap
// lands on the topmost thing under it. Buttons take taps, and so does every image unless it is
// marked `takes_taps: false`: a pop-up's dim or a covering screen keeps the taps from what lies
// beneath; a wholly transparent image is not hit. A tap on an image inside a button goes to that button (its icon, its label's plate);
// a tap on an image outside any button ends there and reaches nothing.
#include <functional>
#include <optional>

#include "platform/engine.h"

namespace grim {

class ui_button;
class ui_canvas;

struct tap_hit {
    ui_button* button = nullptr;            // the button the tap presses, if any
    const game_object* taker = nullptr;     // what took the tap: the button's object or a covering image's
};

// The tap's point in a canvas's units (origin at its centre, y up), or nothing where it misses it.
using canvas_point_of = std::function<std::optional<vec2>(const ui_canvas&)>;

tap_hit tap_at(const scene& s, const canvas_point_of& point);

// The topmost shown object on a canvas for which `pick` holds, in the same order as taps: for the
// back key, which closes the topmost pop-up first.
const game_object* topmost_shown(const scene& s, const std::function<bool(const game_object&)>& pick);

// The canvas pixels as a screenshot of the whole canvas shows them: 1080 x 1920 from the top left.
inline constexpr vec2 canvas_pixels{1080, 1920};

// The centre of a UI object in canvas pixels, or nothing when it is not on a canvas.
std::optional<vec2> canvas_pixel_of(const game_object& o, vec2 pixel_canvas_size = canvas_pixels);

// What a tap at a point of canvas pixels reaches.
tap_hit tap_at_pixel(const scene& s, vec2 pixel, vec2 pixel_canvas_size = canvas_pixels);

// A point of the reference canvas in its pixels (origin at the top left, y down, as a screenshot
// shows it), for a canvas of any reference size.
std::optional<vec2> canvas_pixel_to_canvas(vec2 pixel, vec2 pixel_canvas_size, const ui_canvas& canvas);

}  // namespace grim
