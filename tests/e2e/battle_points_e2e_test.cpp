// Battle points through the game binary: a point a castle battle spent comes back, at once
// without an ad network, and after one 300-second period (or a watched refill ad) with one, as
// both the map and the duel screen show it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

// The printed battle-point lines, in order.
std::vector<std::string> point_lines(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("battle_point") || line.starts_with("BATTLE_POINT") || line.starts_with("battle_start_btn"))
            out.push_back(line);
    return out;
}

TEST(battle_points_e2e, without_ads_the_map_refills_a_spent_point_as_it_comes_back) {
    temp_folder dir("battle_points_no_ads");
    auto run = run_game(e2e_script("battle_points_no_ads.txt"), dir.path / "save", "--ads none", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(point_lines(run.output), (std::vector<std::string>{
                                           "BATTLE_POINT = 4",   // spent as the battle starts
                                           "battle_point_text = 5 / 5",
                                           "battle_point_ad_obj = false",
                                           "battle_point_text_pvp = 5 / 5",
                                           "battle_point_ad_obj_pvp = false",
                                           "battle_start_btn = true",
                                       }));
}

TEST(battle_points_e2e, with_ads_a_spent_point_is_back_after_one_period_or_a_refill_ad) {
    temp_folder dir("battle_points_ads");
    auto run = run_game(e2e_script("battle_points_ads.txt"), dir.path / "save", "--ads test", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(point_lines(run.output), (std::vector<std::string>{
                                           "battle_point_text = 5 / 5",
                                           "battle_point_ad_obj = false",
                                           // back on the map 2 s after the battle: the period runs
                                           "battle_point_text = 4 / 5",
                                           "battle_point_time_text = 4:58",
                                           "battle_point_ad_obj = true",
                                           "battle_point_text_pvp = 4 / 5",
                                           "battle_point_time_text_pvp = 4:58",
                                           "battle_point_ad_obj_pvp = true",
                                           // 300 s later
                                           "battle_point_text_pvp = 5 / 5",
                                           "battle_point_ad_obj_pvp = false",
                                           "BATTLE_POINT = 5",
                                           "battle_point_text = 5 / 5",
                                           "battle_point_ad_obj = false",
                                           // a second battle, then the refill ad
                                           "battle_point_text = 4 / 5",
                                           "battle_point_text = 5 / 5",
                                           "BATTLE_POINT = 5",
                                       }));
    EXPECT_NE(run.output.find("Rewarded ad granted a reward"), std::string::npos);
}

}  // namespace
}  // namespace grim
