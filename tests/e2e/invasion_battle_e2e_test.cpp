// Invasion battles through the game binary: castles taken one after another with their monster
// and gold, a castle that stands its 30 seconds, and a tower climbed for its 60.
#include <gtest/gtest.h>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_game;
using testing::temp_folder;

TEST(invasion_battle_e2e, strong_slots_take_castles_2_and_3_and_each_result_stores_its_castle) {
    temp_folder dir("invasion_castle_won");
    auto run = run_game(e2e_script("invasion_castle_won.txt"), dir.path / "save", "", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("win_info_text = New monster is registered!\n"
                              "invasion_win_monster_name_text = 4. Vampire bat\n"
                              "INVASION_CLEAR_INT = 2\nMONSTER_HIGH_NUM = 4\ninvasion_first_set = true\n"),
              std::string::npos)
        << run.output;
    // Castle 3 pays 30 gold a minute; two battles have spent two points.
    EXPECT_EQ(printed(run.output, "win_info_text"), "Earn<color='#FFCC00'> 30 gold</color> every 60 seconds!");
    EXPECT_EQ(printed(run.output, "INVASION_CLEAR_INT"), "3");
    EXPECT_EQ(printed(run.output, "BATTLE_POINT"), "3");
    EXPECT_EQ(printed(run.output, "invasion_first_set"), "true");
}

TEST(invasion_battle_e2e, a_castle_that_stands_its_30_seconds_is_lost_and_the_map_comes_back) {
    temp_folder dir("invasion_castle_lost");
    auto run = run_game(e2e_script("invasion_castle_lost.txt"), dir.path / "save", "", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("!!!!!!!!!!!!!!!!! LOSE"), std::string::npos);
    EXPECT_EQ(printed(run.output, "invasion_time_text"), "22") << "10 s after the tap, 8 counted";
    EXPECT_EQ(printed(run.output, "win_info_text"), "Failed!!");
    EXPECT_EQ(printed(run.output, "INVASION_CLEAR_INT"), "20");
    EXPECT_EQ(printed(run.output, "invasion_first_set"), "true");
}

}  // namespace
}  // namespace grim
