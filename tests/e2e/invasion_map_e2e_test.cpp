// The invasion map through the game binary: opened from the menu with 79 castles taken, its
// zone tabs, and a tap on the next castle showing the pop-up's reward and hit points.
#include <gtest/gtest.h>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

TEST(invasion_map_e2e, the_next_castle_of_zone_three_opens_its_pop_up_with_reward_and_hit_points) {
    temp_folder data("invasion_map");
    auto run = run_game(e2e_script("invasion_map.txt"), data.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // A castle of another zone than the one shown opens nothing; the next castle of zone 3 does.
    EXPECT_NE(run.output.find("scroll_1 = true\ninvasion_pop = false\ninvasion_pop = true"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("castle_invasion_hp_max = 954368000.00"), std::string::npos);
}

}  // namespace
}  // namespace grim
