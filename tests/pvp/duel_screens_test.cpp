// Pictures of the duel as a player sees it, against a scripted opponent: the duel screen, the
// matching dots, the intro with both line-ups, a race in progress and the result. Each is drawn
// by the game's own renderer into the test's screenshot folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/desktop.h"
#include "pvp/pvp_script.h"
#include "tests/pvp/duel_world.h"

namespace grim {
namespace {

using gm = game_manager_script;

TEST(duel_screens, are_drawn_from_the_pop_up_to_the_result) {
    testing::duel_world w(5, true, 8);
    gm::player_lv = 120;
    w.g.store().set_int("PLAYER_LV", 120);
    // Two skills in the duel's set, so that its bars show.
    w.hub().menu_click("main");
    gm::skill_buy_string = "13";
    gm::skill_set_pvp = "13000";
    w.run(0.1);   // the field's row and bar settle first
    w.hub().menu_click("pvp");
    std::filesystem::create_directories(GRIM_SHOT_DIR);
    const auto shoot = desktop_screenshots(GRIM_ASSET_DIR);
    auto shot = [&](const std::string& name) {
        const std::string file = std::string(GRIM_SHOT_DIR) + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(shoot(w.g.eng(), file, 540, 960, error)) << error;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    };
    w.run(0.5);
    shot("duel_pop_up");
    w.press_start();
    w.run(1.0);
    shot("duel_matching");
    w.match();
    w.run(2.2);
    w.from_opponent("player_what:350:21:21. Stone Golem:12.5K:3:9:9. Bat:800:1:0:0:0:0:4:4. Rat:95:0:33:33. Wyvern:45.1K:4:"
                    "40:40. Lich:88.2K:2:2:2. Bat:20:0:51:51. Abyss King:1.2M:4");
    w.run(1.5);
    shot("duel_intro");
    w.run(2.5);
    for (int i = 0; i < 8; ++i) w.from_opponent("player_2_damage:1500");
    w.from_opponent("player_2_act:1");
    w.run(12);
    w.from_opponent("player_2_damage:2500");
    w.run(0.3);
    shot("duel_race");
    w.run(20);
    shot("duel_result");
}

}  // namespace
}  // namespace grim
