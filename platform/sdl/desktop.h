#pragma once
// The desktop game: a window of 540 x 960 (any size shows the 9:16 view with black bars), the
// mouse as touch, Escape or Backspace as the back key, sound, and the saved game in
// <data_dir>/grimholt.db. Closing the window quits the game. The log goes whole to
// <data_dir>/grimholt.log; the terminal shows its warnings and errors, or every line with `verbose`.
#include <functional>
#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace grim {

struct desktop_options {
    std::string data_dir;
    std::string asset_dir;
    std::string first_scene;
    std::string program = "grimholt";   // the path the game was started by, for the messages
    web_client* web = nullptr;          // the web GET, for the time server
    std::string time_server;            // the time server's address; empty: no daily bonus
    room_service* room = nullptr;       // the duel room; none: every search fails at once
    cloud_storage* cloud = nullptr;     // the cloud save's storage; none: kept in memory
    bool verbose = false;               // every log line on the terminal too, as it is written
};

// Runs the game until it quits. Returns 1 when there is no display to open a window on, or the
// first scene cannot start.
int run_desktop(component_registry& registry, const desktop_options& options);

// Draws the engine's current frame at `width` x `height` with the software renderer, no display
// needed, and writes it as a PNG. The art (the look table of `asset_dir` and the icon set) is
// read at the first picture and kept for the next.
using screenshot_function = std::function<bool(engine&, const std::string& file, int width, int height, std::string& error)>;
screenshot_function desktop_screenshots(const std::string& asset_dir);

// Draws the frame the same way and lists what is out of place in it (sdl/layout_check.h):
// texts that overlap, texts too small to read, pictures sticking out from under a screen.
using layout_function =
    std::function<bool(engine&, int width, int height, std::vector<std::string>& faults, std::string& error)>;
layout_function desktop_layout_checks(const std::string& asset_dir);

}  // namespace grim
