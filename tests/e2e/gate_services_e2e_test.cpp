// The game binary through a new game's tutorial and first sale, then a star ticket, a lost
// monster revived and an auto summon picked in the book; the saved keys after each quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_game;
using testing::temp_folder;

TEST(gate_services_e2e, the_tutorial_a_sale_a_ticket_a_revive_and_an_auto_summon) {
    temp_folder first("gate-tutorial");
    auto tutorial = run_game(e2e_script("gate_tutorial.txt"), first.path);
    ASSERT_EQ(tutorial.exit_code, 0) << tutorial.output;
    for (const char* shown : {"tutorial_set_1 = true", "tutorial_set_2 = true", "tutorial_set_2_1 = true",
                              "tutorial_set_3 = true", "tutorial_set_more_tab = true"})
        EXPECT_NE(tutorial.output.find(shown), std::string::npos) << shown;
    {
        memory_log_sink log;
        sqlite_preference_store store((first.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("SLOT_1_MONSTER_NUM"), 1);
        EXPECT_EQ(store.get_int("BATTLE_POINT"), 5);
        EXPECT_EQ(store.get_string("GOLD_TOTAL"), "950.0");   // 1000 − 30 − 30 + 10
        EXPECT_EQ(store.get_int("MONSTER_HIGH_NUM"), 3);
    }

    // The second script's tap must lose its monster; the seed that does so is looked for, each
    // try from a copy of the first game.
    for (int seed = 1; seed <= 60; ++seed) {
        temp_folder later("gate-services-" + std::to_string(seed));
        std::filesystem::copy(first.path, later.path, std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
        auto run = run_game(e2e_script("gate_services.txt"), later.path, "--seed " + std::to_string(seed));
        if (run.exit_code == 1 && run.output.find("line 22: expect-text text_monster_failed_text") != std::string::npos)
            continue;   // this seed's tap succeeded
        ASSERT_EQ(run.exit_code, 0) << "seed " << seed << ": " << run.output;

        // The ticket's monster came back as it was lost, for its revive price.
        const std::string name = printed(run.output, "monster_name_main_text");
        const int num = std::stoi(name);
        const int price = std::stoi(printed(run.output, "monster_revive_scroll_text"));
        EXPECT_NE(run.output.find("monster_name_main_text = " + name + "\nmonster_revive_scroll_text"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("revive_btn = false"), std::string::npos);
        EXPECT_NE(run.output.find("auto_thum_btn = true\nauto_thum_btn = false"), std::string::npos) << run.output;

        memory_log_sink log;
        sqlite_preference_store store((later.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("TICKET_STAR"), 0);
        EXPECT_EQ(store.get_int("MONSTER_REVIVE_SCROLL"), num < 40 ? 400 - price : 400) << name;
        EXPECT_EQ(store.get_int("MONSTER_REVIVE_SCROLL_HIGH"), num < 40 ? 300 : 300 - price) << name;
        EXPECT_EQ(store.get_int("MONSTER_HIGH_NUM"), 55);
        EXPECT_EQ(store.get_int("SLOT_1_MONSTER_NUM"), 1);
        EXPECT_EQ(store.get_int("BATTLE_POINT"), 5);
        return;
    }
    FAIL() << "no seed from 1 to 60 lost the ticket's monster";
}

}  // namespace
}  // namespace grim
