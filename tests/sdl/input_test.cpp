// Taps on the window reach the right button once, through the letterbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/input.h"
#include "platform/ui.h"
#include "tests/support/engine_fixture.h"

namespace grim::sdl {
namespace {

// Feeds hand-made SDL events to pointer_input and checks which buttons of a small scene are called
// and what input a frame sees. A test sends events, then runs frames: begin_frame hands the input
// to the engine, and only then does the engine's own frame run. The buttons' bindings call a
// recorder component, which appends a line to a list shared by all recorders. The tests compare
// the whole list, so the order of the calls and any extra call matter as much as the calls
// themselves.
class recorder : public component {
public:
    // Static, so a test reads it without finding the component in the scene. It outlives each
    // test, which is why SetUp clears it.
    static inline std::vector<std::string> calls;
    void tap(int n) { calls.push_back("click " + std::to_string(n)); }
    void down(int n) { calls.push_back("down " + std::to_string(n)); }
    void up(int n) { calls.push_back("up " + std::to_string(n)); }
};

// Builds the scene JSON of a square button whose three bindings all pass n, so every recorded line
// tells which button was called. The name goes in unescaped and must hold no quotes.
std::string button(const std::string& name, int n, float x, float y, float size, bool interactable = true) {
    // The target is the scene object "rec", and the method must be one registered in SetUp.
    auto bind = [&](const char* method) {
        return std::string(R"({"target": "rec", "method": ")") + method + R"(", "arg": )" + std::to_string(n) + "}";
    };
    return R"({"name": ")" + name + R"(", "pos": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" +
           std::to_string(size) + ", " + std::to_string(size) + R"(], "components": [{"type": "ui_button", "interactable": )" +
           (interactable ? "true" : "false") + R"(, "on_click": )" + bind("tap") + R"(, "on_pointer_down": )" + bind("down") +
           R"(, "on_pointer_up": )" + bind("up") + "}]}";
}

// The window size is shared by at, finger, send and frame, so a test that changes it before its
// first event changes all of them together. The default 540 x 960 is half the 1080 x 1920 canvas,
// so it leaves no bars and one pixel is two canvas units.
struct input_fixture : ::testing::Test {
    testing::engine_fixture fx;
    pointer_input input;
    int width = 540, height = 960;

    void SetUp() override {
        recorder::calls.clear();
        // The scene below names the component type and its methods by these strings, so they must
        // match.
        fx.registry.add<recorder>("recorder").method("tap", &recorder::tap).method("down", &recorder::down).method("up", &recorder::up);
        // Button 2 lies over part of button 1; the locked button 3 lies over button 4;
        // button 5 is a strip much wider than the view, along its bottom.
        fx.scenes.add("s", R"({"objects": [{"name": "rec", "components": [{"type": "recorder"}]},
            {"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [)" +
                               button("under", 1, 0, 0, 400) + "," + button("over", 2, 100, 0, 200) + "," +
                               button("behind", 4, -300, 600, 200) + "," + button("locked", 3, -300, 600, 200, false) + "," +
                               R"({"name": "strip", "pos": [0, -900], "size": [4000, 100], "components": [{"type": "ui_button",
                                   "on_click": {"target": "rec", "method": "tap", "arg": 5}}]})" +
                               "]}]}");
        fx.start();
        ASSERT_FALSE(fx.eng().load_scene_now("s").has_value());
        fx.eng().frame(1.0f / 60);
    }

    // The window pixel of a canvas point, for the current window size.
    vec2 at(float u, float v) const {
        // Canvas points count from the middle with v upwards: at 540 x 960, (-270, 480) is window
        // pixel (135, 240).
        const auto m = canvas_mapping::fit(viewport_pixels(letterbox_viewport(width, height), width, height), {1080, 1920});
        return m.to_window({u, v});
    }
    // Passing SDL_TOUCH_MOUSEID as which makes the event look like the mouse copy SDL makes of a
    // touch. The casts drop the fraction of a pixel.
    static SDL_Event mouse(Uint32 type, vec2 p, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.which = which;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<Sint32>(p.x);
        ev.button.y = static_cast<Sint32>(p.y);
        return ev;
    }
    // SDL gives finger positions as fractions of the window, not pixels, hence the divisions. The
    // fixed finger id makes a down and an up belong to the same touch.
    SDL_Event finger(Uint32 type, vec2 p) const {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = 7;
        ev.tfinger.x = p.x / static_cast<float>(width);
        ev.tfinger.y = p.y / static_cast<float>(height);
        return ev;
    }
    void send(const SDL_Event& ev) { input.handle(ev, width, height); }
    void frame() {
        input.begin_frame(fx.eng(), width, height);
        fx.eng().frame(1.0f / 60);
    }
    // The frame between press and release lets each be handled in a frame of its own.
    void tap(vec2 p) {
        send(mouse(SDL_MOUSEBUTTONDOWN, p));
        frame();
        send(mouse(SDL_MOUSEBUTTONUP, p));
        frame();
    }
};

// Button 1 spans -200 to 200 across and button 2 spans 0 to 200, so 150 is inside both and -150
// only inside button 1. The release is reported before the click.
TEST_F(input_fixture, a_click_goes_to_the_topmost_button_under_the_pointer) {
    tap(at(150, 0));   // inside both: the later one is on top
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"down 2", "up 2", "click 2"}));
    recorder::calls.clear();
    tap(at(-150, 0));  // only the one beneath
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"down 1", "up 1", "click 1"}));
    recorder::calls.clear();
    tap(at(-300, 600));   // the locked button on top does not take it
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"down 4", "up 4", "click 4"}));
}

// The release point lies on no button. The pressed button still gets its "up", so it is not left
// held down, but no click follows.
TEST_F(input_fixture, releasing_away_from_the_button_does_not_click) {
    send(mouse(SDL_MOUSEBUTTONDOWN, at(150, 0)));
    frame();
    send(mouse(SDL_MOUSEBUTTONUP, at(-400, -600)));
    frame();
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"down 2", "up 2"}));
}

// Both reports of the one touch arrive before the same frame, the finger's first. If the mouse
// copy counted too, the list would hold extra calls.
TEST_F(input_fixture, a_finger_tap_counts_once_though_sdl_also_reports_it_as_a_mouse) {
    const vec2 p = at(150, 0);
    send(finger(SDL_FINGERDOWN, p));
    send(mouse(SDL_MOUSEBUTTONDOWN, p, SDL_TOUCH_MOUSEID));
    frame();
    send(finger(SDL_FINGERUP, p));
    send(mouse(SDL_MOUSEBUTTONUP, p, SDL_TOUCH_MOUSEID));
    frame();
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"down 2", "up 2", "click 2"}));
}

// A 9 to 16 view in a window 1080 high is about 607 pixels wide, leaving bars of about 656 on each
// side, so x = 100 is well inside the left one. The strip reaches 2000 canvas units, or 1125
// pixels, from the middle, so its box alone would accept the tap.
TEST_F(input_fixture, the_black_bars_hit_nothing) {
    width = 1920;
    height = 1080;
    // The strip reaches past the view into the left bar, where the tap lands.
    const vec2 on_bar{100, at(0, -900).y};
    tap(on_bar);
    EXPECT_TRUE(recorder::calls.empty());
    // The same height inside the view does click, which shows that the first tap was refused for
    // the bar and not for missing the strip. The strip binds only on_click, so no down or up is
    // recorded.
    tap(at(0, -900));
    EXPECT_EQ(recorder::calls, (std::vector<std::string>{"click 5"}));
}

TEST_F(input_fixture, the_frame_sees_a_touch_begin_once_and_the_back_key_once) {
    input_state seen[4];
    // Copies the input after begin_frame and before the engine's frame, so each entry keeps what
    // that one frame was given.
    auto frame_seen = [&](int i) {
        input.begin_frame(fx.eng(), width, height);
        seen[i] = fx.eng().input();
        fx.eng().frame(1.0f / 60);
    };
    send(mouse(SDL_MOUSEBUTTONDOWN, at(-270, 480)));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    send(key);
    frame_seen(0);
    frame_seen(1);
    send(mouse(SDL_MOUSEBUTTONUP, at(-270, 480)));
    frame_seen(2);
    // Escape has had no key-up yet, and the other back key must still count as a new press.
    key.key.keysym.sym = SDLK_AC_BACK;
    send(key);
    frame_seen(3);

    EXPECT_TRUE(seen[0].touch_began && seen[0].touching && seen[0].back_pressed);
    // Two canvas units are one pixel at this size, which allows for the fraction lost in mouse.
    EXPECT_NEAR(seen[0].pointer.x, -270, 2);
    EXPECT_NEAR(seen[0].pointer.y, 480, 2);
    EXPECT_TRUE(!seen[1].touch_began && seen[1].touching && !seen[1].back_pressed);
    EXPECT_TRUE(!seen[2].touch_began && !seen[2].touching);
    EXPECT_TRUE(seen[3].back_pressed);
}

// Held down, the back key is down in every frame until it is let go; the key's own repeats add
// no new press.
TEST_F(input_fixture, the_back_key_is_held_until_it_is_let_go) {
    auto frame_seen = [&] {
        input.begin_frame(fx.eng(), width, height);
        const input_state seen = fx.eng().input();
        fx.eng().frame(1.0f / 60);
        return seen;
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    send(key);
    const input_state first = frame_seen();
    EXPECT_TRUE(first.back_pressed && first.back_held);
    // SDL marks the key-downs it repeats for a held key this way. They must keep the key held
    // without pressing it again.
    key.key.repeat = 1;
    send(key);
    const input_state repeated = frame_seen();
    EXPECT_TRUE(!repeated.back_pressed && repeated.back_held);
    // No event came before this frame, so the held state has to be remembered from earlier ones.
    const input_state still = frame_seen();
    EXPECT_TRUE(!still.back_pressed && still.back_held);
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    send(key);
    const input_state after = frame_seen();
    EXPECT_TRUE(!after.back_pressed && !after.back_held);
}

}  // namespace
}  // namespace grim::sdl
