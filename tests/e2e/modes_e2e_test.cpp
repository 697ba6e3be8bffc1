// The game binary opens every screen through the menu switch and closes it with the back key,
// asks to quit from the field, and shows the sleep screen after two minutes without a touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

// What the script's `active` lines print, in order.
const char* const expected_lines[] = {
    "x_btn_obj = false",
    "monster_pop_canvas = true", "btn_hide_1_obj = true",
    "monster_pop_canvas = false", "btn_hide_1_obj = false",
    "slot_0_obj = true", "monster_pop_canvas = false",
    "canvas_skill = true", "btn_hide_2_obj = true", "canvas_skill = false",
    "canvas_artifact = true", "btn_hide_5_obj = true", "canvas_artifact = false",
    "canvas_map = true", "castle_obj_set = false", "btn_hide_3_obj = true",
    "canvas_map = false", "castle_obj_set = true",
    "pvp_pop_obj = true", "castle_hp_bar = false", "btn_hide_4_obj = true",
    "pvp_pop_obj = false", "castle_hp_bar = true",
    "canvas_shop = true", "btn_hide_6_obj = true", "canvas_shop = false",
    "canvas_option_pop = true", "canvas_option_pop = false",
    "canvas_quit_pop = true", "canvas_quit_pop = false",   // the back key on the field, and again
    "canvas_quit_pop = true", "canvas_quit_pop = false",   // the quit button and the cancel
    "show_ad_canvas = false", "show_ad_canvas = true",     // 119 s, then 120.5 s without a touch
    "show_ad_canvas = false",
};

TEST(modes_e2e, every_screen_opens_from_the_menu_and_closes_with_the_back_key) {
    temp_folder dir("modes");
    auto r = run_game(e2e_script("modes.txt"), dir.path / "save", "", dir.path);
    if (r.output.find("cannot draw screenshots") != std::string::npos ||
        r.output.find("screenshot failed") != std::string::npos)
        GTEST_SKIP() << "this machine cannot draw: " << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> printed;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" = true") != std::string::npos || line.find(" = false") != std::string::npos)
            printed.push_back(line);
    EXPECT_EQ(printed, std::vector<std::string>(std::begin(expected_lines), std::end(expected_lines)));
    for (const char* shot : {"modes_main.png", "modes_monster.png", "modes_quit.png", "modes_sleep.png"})
        EXPECT_GT(std::filesystem::file_size(dir.path / shot), 5000u) << shot;
}

}  // namespace
}  // namespace grim
