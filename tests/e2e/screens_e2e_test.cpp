// Every screen drawn by the driver in English and in Korean: each picture is written and shows
// more than one colour. (The pictures are for looking at; tests/sdl checks what the drawing does.)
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

TEST(screens_e2e, every_screen_in_english_and_korean) {
    const std::pair<const char*, const char*> languages[] = {{"ENGLISH", "1. Slime"}, {"KOREA", "1. 슬라임"}};
    for (const auto& [language, slot_name] : languages) {
        SCOPED_TRACE(language);
        temp_folder dir(std::string("screens-") + language);
        {
            memory_log_sink log;
            sqlite_preference_store store((dir.path / "save" / "grimholt.db").string(), log);
            store.set_string("LANGUAGE_STRING", language);
        }
        auto r = run_game(e2e_script("screens.txt"), dir.path / "save", "", dir.path);
        if (r.output.find("cannot draw screenshots") != std::string::npos ||
            r.output.find("screenshot failed") != std::string::npos)
            GTEST_SKIP() << "this machine cannot draw: " << r.output;
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("slot_1_monster_name_text = ") + slot_name), std::string::npos) << r.output;
        for (const char* shot : {"shot_1_loading.png", "shot_2_play_start.png", "shot_3_summoned.png",
                                 "shot_4_slot_screen_open.png", "shot_5_slot_screen_placed.png",
                                 "shot_6_placed_battle.png", "shot_7_book.png", "shot_8_book_entry.png"}) {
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
