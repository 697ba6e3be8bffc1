// The skill screen through the game binary: skills bought, raised and put into the stage set,
// found as they were left after a restart; and the screen drawn in English and in Korean.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

TEST(skills_e2e, the_skill_screen_in_english_and_korean) {
    for (const char* language : {"ENGLISH", "KOREA"}) {
        SCOPED_TRACE(language);
        temp_folder dir(std::string("skill-screen-") + language);
        {
            memory_log_sink log;
            sqlite_preference_store store((dir.path / "save" / "grimholt.db").string(), log);
            store.set_string("LANGUAGE_STRING", language);
        }
        auto r = run_game(e2e_script("skills_screen.txt"), dir.path / "save", "", dir.path);
        if (r.output.find("cannot draw screenshots") != std::string::npos ||
            r.output.find("screenshot failed") != std::string::npos)
            GTEST_SKIP() << "this machine cannot draw: " << r.output;
        ASSERT_EQ(r.exit_code, 0) << r.output;
        for (const char* shot : {"skills_1_for_sale.png", "skills_2_bought_arrow.png", "skills_3_in_the_set.png"}) {
            std::ifstream in(dir.path / shot, std::ios::binary);
            ASSERT_TRUE(in) << shot;
            const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(png.substr(1, 3), "PNG") << shot;
            EXPECT_GT(png.size(), 5000u) << shot << ": a picture of one colour packs far smaller";
        }
    }
}

}  // namespace
}  // namespace grim
