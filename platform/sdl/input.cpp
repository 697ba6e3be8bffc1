/*
 * Turns SDL mouse, finger and key events into the engine's touch input. Arriving events are only
 * recorded: presses and releases queue in order, while motion keeps just the newest position.
 * Before a frame, begin_frame replays that queue, tells buttons of presses and releases, fires
 * clicks and clears what it used. A press remembers its button and scene, because the release may
 * come frames later, when either may be gone.
 */
#include "platform/sdl/input.h"

#include "platform/tap_target.h"
#include "platform/ui.h"

namespace grim::sdl {

namespace {

bool is_back_key(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

// The button is still part of the scene it was pressed in.
bool still_there(engine& e, const scene* s, const ui_button* b) {
    // Both pointers may outlive what they point to, so the scene is compared with the active one
    // before it is read, and the button is only ever compared.
    if (s == nullptr || e.active_scene() != s) return false;
    for (const auto& o : s->objects())
        for (const auto& c : o->components())
            if (c.get() == b) return !o->destroyed();
    return false;
}

}  // namespace

void pointer_input::press(vec2 at) {
    down_ = true;
    last_ = at;
    pending_.push_back({at, true});
}

void pointer_input::release(vec2 at) {
    // A release with no press before it, such as one whose press was filtered out, is dropped;
    // every queued release therefore follows a queued press.
    if (!down_) return;
    down_ = false;
    last_ = at;
    pending_.push_back({at, false});
}

void pointer_input::handle(const SDL_Event& ev, int w, int h) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            press({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            release({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            last_ = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
            moved_ = true;
            break;
        case SDL_FINGERDOWN:
            if (finger_down_) return;   // one finger is the pointer; others are ignored
            finger_down_ = true;
            finger_ = ev.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window: 0.5 in a window 540 wide
            // becomes 270, the mouse's units.
            press({ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h)});
            break;
        case SDL_FINGERMOTION:
            if (!finger_down_ || ev.tfinger.fingerId != finger_) return;
            last_ = {ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h)};
            moved_ = true;
            break;
        case SDL_FINGERUP:
            if (!finger_down_ || ev.tfinger.fingerId != finger_) return;
            finger_down_ = false;
            release({ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h)});
            break;
        case SDL_KEYDOWN:
            if (!is_back_key(ev.key.keysym.sym)) return;
            // Auto-repeat keeps the key held but does not count as a new press.
            if (ev.key.repeat == 0) back_ = true;
            back_down_ = true;
            break;
        case SDL_KEYUP:
            if (is_back_key(ev.key.keysym.sym)) back_down_ = false;
            break;
        default: break;
    }
}

ui_button* pointer_input::button_under(engine& e, const frame_view& view, vec2 at) {
    scene* s = e.active_scene();
    if (s == nullptr) return nullptr;
    return tap_at(*s, [&](const ui_canvas& c) -> std::optional<vec2> {
               const canvas_mapping m = mapping_for(view, c);
               if (!m.in_viewport(at)) return std::nullopt;
               return m.to_canvas(at);
           }).button;
}

void pointer_input::begin_frame(engine& e, int w, int h) {
    input_state& in = e.input();
    // Flags are or-ed in, so whatever is already set in the engine's input stays set.
    in.back_pressed = in.back_pressed || back_;
    in.back_held = in.back_held || back_ || back_down_;
    back_ = false;
    if (pending_.empty() && !moved_) {
        in.touching = in.touching || down_;
        return;
    }
    const frame_view view = view_of(e, w, h);
    auto to_pointer = [&](vec2 at) {
        // Looked up for each event, as a click earlier in the queue may have changed the scene.
        const scene* s = e.active_scene();
        vec2 reference = ui_canvas{}.reference_size;
        if (s != nullptr) {
            if (const ui_canvas* c = s->find_component<ui_canvas>()) reference = c->reference_size;
        }
        return canvas_mapping::fit(view.viewport_px, reference).to_canvas(at);
    };
    bool began = false;
    for (const pointer_event& pe : pending_) {
        in.pointer = to_pointer(pe.at);
        if (pe.down) {
            began = true;
            pressed_ = button_under(e, view, pe.at);
            pressed_scene_ = e.active_scene();
            if (pressed_ != nullptr) pressed_->pointer_down();
        } else if (pressed_ != nullptr) {
            ui_button* b = pressed_;
            pressed_ = nullptr;
            if (still_there(e, pressed_scene_, b)) {
                b->pointer_up();
                // Checked again because pointer_up may itself have removed the button or left the
                // scene.
                if (still_there(e, pressed_scene_, b) && button_under(e, view, pe.at) == b) b->click();
            }
        }
    }
    pending_.clear();
    // The newest position goes in last, whichever event set it.
    if (moved_) in.pointer = to_pointer(last_);
    moved_ = false;
    in.touch_began = in.touch_began || began;
    // A tap that began and ended between two frames has down_ false by now; began still shows it
    // as a touch for one frame.
    in.touching = in.touching || down_ || began;
}

}  // namespace grim::sdl
