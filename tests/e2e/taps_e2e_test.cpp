// Taps go through the same hit test as a finger in the window: what covers the field takes them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

TEST(taps_e2e, the_resting_screen_takes_the_tap_that_would_reach_reset_beneath_it) {
    temp_folder dir("rest_taps");
    const auto r = run_game(e2e_script("rest_taps.txt"), dir.path / "save");
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find("show_ad_canvas = true\npress ad_canvas_hide\ntap 255 180 = sleep_bg\nshow_ad_canvas = false\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("line 17: the button that calls reset_pop_open is covered by sleep_bg"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace grim
