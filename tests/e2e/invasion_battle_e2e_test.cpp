// Invasion battles through the game binary: castles taken one after another with their monster
// and gold, a castle that stands its 30 seconds, and a tower climbed for its 60.
#include <gtest/gtest.h>

#include <string>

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
    // Castle 3 pays 30 gold a minute. Each battle spends a point; without ads the map's return
    // refills them between the two, so the second spend leaves 4 stored.
    EXPECT_EQ(printed(run.output, "win_info_text"), "Earn<color='#FFCC00'> 30 gold</color> every 60 seconds!");
    EXPECT_EQ(printed(run.output, "INVASION_CLEAR_INT"), "3");
    EXPECT_EQ(printed(run.output, "BATTLE_POINT"), "4");
    EXPECT_EQ(printed(run.output, "battle_point_text"), "5 / 5");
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

// Strong slots fell tower A's floors for 60 s; the floor reached pays 500,000 gold and 20 mana
// each and becomes the tower's best, shown under it on the map.
TEST(invasion_battle_e2e, tower_a_pays_by_the_floor_reached_and_keeps_it_as_its_best) {
    temp_folder dir("invasion_tower");
    auto run = run_game(e2e_script("invasion_tower.txt"), dir.path / "save", "", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("!!!!!!!!!!!!!!!!! TOWER END"), std::string::npos);
    const std::string floor_text = printed(run.output, "tower_win_flag_text");
    ASSERT_GT(floor_text.size(), 5u) << run.output;
    const int floor = std::stoi(floor_text);
    EXPECT_GT(floor, 11) << "more floors fall after the 10 s look";
    EXPECT_EQ(printed(run.output, "TOWER_A_BEST_INT"), std::to_string(floor));
    EXPECT_EQ(printed(run.output, "tower_award_mana_text"), std::to_string(20 * floor));
    EXPECT_EQ(printed(run.output, "tower_a_best_text"), floor_text);
}

}  // namespace
}  // namespace grim
