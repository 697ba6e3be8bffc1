#pragma once
// The mouse (or a finger) as the game's touch, and the back key. Events are gathered as they
// arrive and handed to the engine before the next frame: the touch and pointer of the frame's
// input, and presses and clicks on what the pointer reaches (platform/tap_target.h). A click is a press
// and a release over the same button. Mouse events that SDL makes up from touches are ignored,
// as the finger events already count, so that a tap counts once.
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/sdl_include.h"

namespace grim {
class ui_button;
}

namespace grim::sdl {

class pointer_input {
public:
    pointer_input() { pending_.reserve(16); }

    // Takes an event of a window of this size (in the same units as the mouse coordinates).
    void handle(const SDL_Event& ev, int window_width, int window_height);
    // Fills the engine's input for the coming frame and runs the button presses and clicks.
    void begin_frame(engine& e, int window_width, int window_height);

    bool touching() const { return down_; }

private:
    struct pointer_event {
        vec2 at;
        bool down;
    };
    void press(vec2 at);
    void release(vec2 at);
    ui_button* button_under(engine& e, const frame_view& view, vec2 at);

    std::vector<pointer_event> pending_;
    bool down_ = false;
    bool moved_ = false;
    vec2 last_{};
    bool back_ = false;        // the back key went down since the last frame
    bool back_down_ = false;   // the back key is held
    bool finger_down_ = false;
    SDL_FingerID finger_ = 0;
    ui_button* pressed_ = nullptr;
    const scene* pressed_scene_ = nullptr;
};

}  // namespace grim::sdl
