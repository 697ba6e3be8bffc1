// The window build refuses SDL's invisible video drivers unless they are asked for, and says in one
// line that no display could be opened.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/video_driver.h"
#include "tests/support/game_run.h"

namespace grim::sdl {
namespace {

TEST(video_driver, the_invisible_drivers_only_when_asked_for) {
    struct row {
        const char* driver;
        const char* requested;
        bool shows;
    };
    const row rows[] = {
        {"x11", "", true},
        {"wayland", "", true},
        {"offscreen", "", false},   // DISPLAY set, no server behind it
        {"dummy", "", false},
        {"offscreen", "offscreen", true},
        {"dummy", "DUMMY", true},   // SDL reads the name in any case
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "x11", false},
        {"offscreen", "offscreenx", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(shows_a_window(r.driver, r.requested), r.shows) << r.driver << " / '" << r.requested << "'";
}

TEST(video_driver, a_display_without_a_server_is_refused_in_one_line_naming_the_binary) {
    ::grim::testing::temp_folder data("no-display");
    // No X server listens on display 54321; before the refusal the game ran invisibly until the timeout.
    auto r = ::grim::testing::run_command("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:54321 timeout 20 " +
                                          ::grim::testing::game_command("--data '" + data.path.string() + "'"));
    EXPECT_EQ(r.exit_code, 1) << r.output;
    const std::string line = std::string(GRIM_GAME_BINARY) + ": no display could be opened (";
    EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("run the headless driver instead: " + std::string(GRIM_GAME_BINARY) + " --headless"),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace grim::sdl
