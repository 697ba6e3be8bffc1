// The game binary summons a first monster, places it in slot 1 and finds it there after a restart.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::run_game;
using testing::temp_folder;
using testing::e2e_script;

TEST(gate_e2e, the_first_monster_placed_in_slot_1_is_there_after_a_restart) {
    temp_folder data("gate");
    auto first = run_game(e2e_script("gate_first_monster.txt"), data.path);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    {
        memory_log_sink log;
        sqlite_preference_store store((data.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("SLOT_1_MONSTER_NUM"), 1);
        EXPECT_EQ(store.get_int("SLOT_1_MONSTER_LV"), 1);
        EXPECT_EQ(store.kind_of("SLOT_1_MONSTER_SKILL_STRING"), stored_kind::text);
        EXPECT_EQ(store.get_int("SLOT_2_MONSTER_NUM"), 0);
    }
    auto second = run_game(e2e_script("gate_first_monster_again.txt"), data.path);
    EXPECT_EQ(second.exit_code, 0) << second.output;
}

}  // namespace
}  // namespace grim
