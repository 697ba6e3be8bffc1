// The saved game on the real SQLite file while the game plays: how often it reaches the disk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/game_manager_script.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/store_test_support.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// A strong team climbing the stages for an hour of game time, as fast as the machine runs it:
// castles fall, coins, mana and gems drop, bosses come and go. Every frame that changes a key
// commits to the open transaction, but the disk sees a sync only at the pace of the wall clock
// and after what is paid for or paid out.
TEST(saved_game_disk, an_hour_of_play_syncs_at_most_200_times) {
    scratch_folder folder;
    memory_log_sink store_log;
    sqlite_preference_store saved(folder.file("grimholt.db"), store_log);
    saved.set_int("PLAYER_LV", 1);
    saved.set_string("GOLD_TOTAL", "0");
    saved.set_string("MANA_TOTAL", "0");
    saved.set_int("GAME_STAGE", 20);
    saved.set_int("SLOT_LOCK_CHK", 4);
    for (int n = 1; n <= slot_count; ++n) {
        saved.set_int(slot_store_key(n, "NUM"), 20);
        saved.set_int(slot_store_key(n, "LV"), 1);
    }
    saved.flush();
    const auto before = saved.syncs();
    testing::game_fixture g(1, &saved);
    g.start_play();
    const int stage_from = gm::game_stage;
    const auto t0 = std::chrono::steady_clock::now();
    g.host->seconds(3600);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto syncs = saved.syncs() - before;
    std::printf("an hour of play: %llu syncs in %.2f s of wall time, stage %d to %d\n",
                static_cast<unsigned long long>(syncs), wall, stage_from, gm::game_stage);
    EXPECT_GT(gm::game_stage, stage_from + 10) << "the team barely played";
    EXPECT_LE(syncs, 200u);
    EXPECT_TRUE(store_log.lines().empty()) << store_log.lines()[0];
}

}  // namespace
}  // namespace grim
