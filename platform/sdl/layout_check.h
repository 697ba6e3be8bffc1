#pragma once
// Checks over what a frame drew, by position: texts whose boxes run into each other, texts drawn
// too small to read, and pictures that stick out from under a screen drawn over them. The frame
// renderer lists every item it drew (drawn_item); the screenshot tool and the render tests run
// these checks over that list.
#include <string>
#include <vector>

#include "platform/sdl/draw_list.h"
#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

struct drawn_item {
    draw_kind kind;
    const component* what;
    SDL_FRect rect;       // window pixels, as drawn
    float alpha = 1;      // the colour's alpha
    bool opaque = false;  // an image or sprite whose picture hides what lies under it
    float text_px = 0;    // a text's letters, in window pixels
};

struct layout_limits {
    float smallest_text_px = 12;   // at a 540 x 960 view; scaled with the view's height
    float view_height = 960;       // the view the frame was drawn in, in pixels
    float slack_px = 2;            // edges that touch by this much do not count, at 540 x 960
};

// One line per fault, naming the objects: "texts overlap: a 'x' / b 'y'", "text too small: ...",
// "drawn over the letters of a 'x': icon",
// "sticks out from under screen_panel: ...", "drawn over the dim of quit_pop_dim: ...".
std::vector<std::string> overlapping_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits);
// A picture drawn over part of a text's letters, such as an icon row laid over a line of text.
// One over the whole text (a pop-up's panel, a screen) covers it and is no fault.
std::vector<std::string> pictures_over_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits);
std::vector<std::string> small_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits);
std::vector<std::string> drawn_under_full_screens(const std::vector<drawn_item>& drawn, const SDL_FRect& view,
                                                  const layout_limits& limits);
// A pop-up's dim (a dark, see-through image over the whole view with the pop-up inside it)
// dims everything but its pop-up: nothing else may be drawn over it, such as a top bar or a
// button on a canvas sorted above the pop-up's.
std::vector<std::string> drawn_over_dims(const std::vector<drawn_item>& drawn, const SDL_FRect& view,
                                         const layout_limits& limits);
// All five.
std::vector<std::string> layout_faults(const std::vector<drawn_item>& drawn, const SDL_FRect& view, const layout_limits& limits);

}  // namespace grim::sdl
