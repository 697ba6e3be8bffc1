// A game killed at random instants leaves a saved game that is whole and one moment of the game.
// The short run of tools/kill_check.cpp; the long one (a thousand kills and more) runs by hand:
//   build/release/tools/kill_check --game build/release/grimholt --script tests/e2e/scripts/kill_play.txt
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_run.h"

namespace grim {
namespace {

TEST(kill_e2e, every_kill_leaves_one_moment_of_the_game) {
    testing::temp_folder work("kill");
    const std::string cmd = std::string("'") + GRIM_KILL_CHECK + "' --game '" + GRIM_GAME_BINARY + "' --script '" +
                            testing::e2e_script("kill_play.txt") + "' --kills 24 --jobs 2 --work '" +
                            (work.path / "runs").string() + "'";
    const auto run = testing::run_command(cmd);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string& output = run.output;
    EXPECT_NE(output.find("0 of them a mix of moments"), std::string::npos) << output;
    EXPECT_NE(output.find(", 0 failed"), std::string::npos) << output;
}

}  // namespace
}  // namespace grim
