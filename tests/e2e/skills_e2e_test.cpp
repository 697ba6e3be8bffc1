// The skill screen through the game binary: skills bought, raised and put into the stage set,
// found as they were left after a restart. (screens_e2e draws the screen.)
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

TEST(skills_e2e, bought_raised_and_placed_skills_are_there_after_a_restart) {
    temp_folder data("skills");
    auto first = run_game(e2e_script("skills_buy_and_set.txt"), data.path);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    {
        memory_log_sink log;
        sqlite_preference_store store((data.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("SKILL_1_LEVEL"), 11);
        EXPECT_EQ(store.get_string("SKILL_SET_MAIN"), "12000");
        EXPECT_EQ(store.get_string("GOLD_TOTAL"), "7000");
    }
    auto second = run_game(e2e_script("skills_after_restart.txt"), data.path);
    EXPECT_EQ(second.exit_code, 0) << second.output;
}

}  // namespace
}  // namespace grim
