// The game binary against the reference time page on a loopback port: a monster placed in
// slot 1, then day 1's reward at the next start, nothing on a restart the same day, and day 2's
// once the page's day has moved on; a page whose day goes back grants nothing.
#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tools/time_page_server.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_game;
using testing::temp_folder;

TEST(daily_bonus_e2e, day_one_then_nothing_the_same_day_then_day_two) {
    temp_folder data("daily");
    time_page_server page;
    page.set_fixed({.body = "2026.12.27. 14:05:09"});
    const std::string server = "--time-server " + page.base_address();

    auto placed = run_game(e2e_script("gate_first_monster.txt"), data.path, server);
    ASSERT_EQ(placed.exit_code, 0) << placed.output;
    EXPECT_EQ(page.requests(), 0) << "slot 1 was empty at the start";

    auto first = run_game(e2e_script("daily_first_day.txt"), data.path, server);
    EXPECT_EQ(first.exit_code, 0) << first.output;
    auto again = run_game(e2e_script("daily_same_day.txt"), data.path, server);
    EXPECT_EQ(again.exit_code, 0) << again.output;

    page.set_fixed({.body = "2026.12.28. 00:01:00"});
    auto next = run_game(e2e_script("daily_next_day.txt"), data.path, server);
    EXPECT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(page.requests(), 3);
}

// Days 28, 27 and 28 again (a server's clock set back for a while) grant day 1 once.
TEST(daily_bonus_e2e, a_day_that_goes_back_grants_nothing) {
    temp_folder data("daily_back");
    time_page_server page;
    const std::string server = "--time-server " + page.base_address();
    struct step {
        const char* reply;
        const char* earlier;   // the log line of a day gone back, or nothing
    };
    for (const step& s : {step{"2026.12.28. 09:00:00", nullptr},
                          step{"2026.12.27. 23:00:00", "daily bonus: the day 2026.12.27. is earlier than the day 2026.12.28."},
                          step{"2026.12.28. 10:00:00", nullptr}}) {
        page.set_fixed({.body = s.reply});
        auto run = run_game(e2e_script("daily_check.txt"), data.path, server);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(printed(run.output, "DAILY_STRING_SAVE"), "2026.12.28.") << s.reply;
        EXPECT_EQ(printed(run.output, "DAILY_BONUS_INT"), "1") << s.reply;
        EXPECT_EQ(printed(run.output, "MONSTER_REVIVE_SCROLL"), "10") << s.reply;
        EXPECT_EQ(run.output.find("daily bonus: the day") != std::string::npos, s.earlier != nullptr) << run.output;
        if (s.earlier != nullptr) {
            EXPECT_NE(run.output.find(s.earlier), std::string::npos) << run.output;
        }
    }
}

}  // namespace
}  // namespace grim
