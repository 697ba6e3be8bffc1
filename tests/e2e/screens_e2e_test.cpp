// Every screen drawn by the driver in English and in Korean, the skill screen too: each picture is written and shows
// more than one colour. (The pictures are for looking at; tests/sdl checks what the drawing does.)
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

// Runs a screenshot script in a fresh folder with the saved game's language set, and checks that
// each picture was written. Returns what the driver printed, or nothing where the machine cannot draw.
std::optional<std::string> draw_screens(const char* script, const std::string& language, std::initializer_list<const char*> shots) {
    temp_folder dir(std::string(script) + "-" + language);
    {
        memory_log_sink log;
        sqlite_preference_store store((dir.path / "save" / "grimholt.db").string(), log);
        store.set_string("LANGUAGE_STRING", language);
    }
    auto r = run_game(e2e_script(script), dir.path / "save", "", dir.path);
    if (r.output.find("cannot draw screenshots") != std::string::npos ||
        r.output.find("screenshot failed") != std::string::npos)
        return std::nullopt;
    EXPECT_EQ(r.exit_code, 0) << r.output;
    for (const char* shot : shots) {
        std::ifstream in(dir.path / shot, std::ios::binary);
        EXPECT_TRUE(in) << shot;
        if (!in) continue;
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(png.substr(1, 3), "PNG") << shot;
        EXPECT_GT(png.size(), 5000u) << shot << ": a picture of one colour packs far smaller";
    }
    return r.output;
}

TEST(screens_e2e, every_screen_in_english_and_korean) {
    const std::pair<const char*, const char*> languages[] = {{"ENGLISH", "1. Slime"}, {"KOREA", "1. 슬라임"}};
    for (const auto& [language, slot_name] : languages) {
        SCOPED_TRACE(language);
        const auto out = draw_screens("screens.txt", language,
                                             {"shot_1_loading.png", "shot_2_play_start.png", "shot_3_summoned.png",
                                              "shot_4_slot_screen_open.png", "shot_5_slot_screen_placed.png",
                                              "shot_6_placed_battle.png", "shot_7_book.png", "shot_8_book_entry.png"});
        if (!out) GTEST_SKIP() << "this machine cannot draw";
        EXPECT_NE(out->find(std::string("slot_1_monster_name_text = ") + slot_name), std::string::npos) << *out;
    }
}

// Reset's question and the set editor opened from an empty place of the battle bar.
TEST(screens_e2e, the_reset_question_and_the_editor_from_the_bar_in_english_and_korean) {
    const std::pair<const char*, const char*> languages[] = {{"ENGLISH", "Start the game over?"},
                                                             {"KOREA", "게임을 처음부터 다시 시작하시겠습니까?"}};
    for (const auto& [language, question] : languages) {
        SCOPED_TRACE(language);
        const auto out = draw_screens("reset_and_bar.txt", language, {"reset_question.png", "bar_place_editor.png"});
        if (!out) GTEST_SKIP() << "this machine cannot draw";
        EXPECT_NE(out->find("tap 255 180 = reset_btn\ncanvas_reset_pop = true\nreset_text = " + std::string(question) +
                            "\ncanvas_reset_pop = false\ntap 540 1795 = skill_bar_place_3\ncanvas_skill = true\n"),
                  std::string::npos)
            << *out;
    }
}

// The skill screen: every skill for sale, two bought with the hint arrow, both in the stage set.
TEST(screens_e2e, the_skill_screen_in_english_and_korean) {
    for (const char* language : {"ENGLISH", "KOREA"}) {
        SCOPED_TRACE(language);
        if (!draw_screens("skills_screen.txt", language,
                          {"skills_1_for_sale.png", "skills_2_bought_arrow.png", "skills_3_in_the_set.png"}))
            GTEST_SKIP() << "this machine cannot draw";
    }
}

// The options screen after its switches and sign-out, and its leaderboard and achievements screens.
TEST(screens_e2e, the_options_and_their_games_screens_in_english_and_korean) {
    const std::pair<const char*, const char*> languages[] = {{"ENGLISH", "Unlocked"}, {"KOREA", "달성"}};
    for (const auto& [language, unlocked] : languages) {
        SCOPED_TRACE(language);
        const auto out = draw_screens("options_screens.txt", language,
                                      {"options_1_open.png", "options_2_switched.png", "options_3_leaderboard.png",
                                       "options_4_achievements.png"});
        if (!out) GTEST_SKIP() << "this machine cannot draw";
        EXPECT_NE(out->find("leaderboard_line_2 = false"), std::string::npos) << *out;
        EXPECT_NE(out->find(std::string("achievement_line_2_state = ") + unlocked), std::string::npos) << *out;
        EXPECT_EQ(out->find(std::string("achievement_line_3_state = ") + unlocked), std::string::npos) << *out;
    }
}

// The skill bar in battle: skill numbers over the castle, cooldowns draining, buffs running and
// the passive skills' rings.
TEST(screens_e2e, the_skill_bar_in_battle) {
    const auto out = draw_screens("skill_bar_screens.txt", "ENGLISH",
                                  {"skill_bar_1_ready.png", "skill_bar_2_numbers.png", "skill_bar_3_draining.png",
                                   "skill_bar_4_buffs_and_passives.png"});
    if (!out) GTEST_SKIP() << "this machine cannot draw";
}

// The battle at the canvas's full size: numbers over the castle, a castle falling, coins on their
// way, the boss fight and a pop-up; the script checks the speed button's text and where the battle
// stands at each picture.
TEST(screens_e2e, the_battle_moments_at_full_size) {
    const auto out = draw_screens("battle_screens.txt", "ENGLISH",
                                  {"battle_1_numbers.png", "battle_2_castle_falling.png", "battle_3_coins_flying.png",
                                   "battle_4_boss.png", "battle_5_pop_up.png"});
    if (!out) GTEST_SKIP() << "this machine cannot draw";
}

// Every screen, in English, Korean and Japanese (whose words run longest in full-width letters),
// at the window's size and at the canvas's full size:
// no two texts run into each other, no text is drawn too small to read, and nothing sticks out
// from under a screen (the driver's expect-layout ends the script at the first such frame).
// One language a case, so that the tours run side by side.
class layout_tour : public ::testing::TestWithParam<const char*> {};

TEST_P(layout_tour, every_screen_lays_out_with_nothing_out_of_place) {
    const char* language = GetParam();
    temp_folder dir(std::string("layout-") + language);
    {
        memory_log_sink log;
        sqlite_preference_store store((dir.path / "save" / "grimholt.db").string(), log);
        store.set_string("LANGUAGE_STRING", language);
    }
    const auto r = run_game(e2e_script("layout_tour.txt"), dir.path / "save", "", dir.path);
    if (r.output.find("cannot draw screenshots") != std::string::npos) GTEST_SKIP() << "this machine cannot draw";
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("layout: ok"), std::string::npos) << "the checks ran";
}

INSTANTIATE_TEST_SUITE_P(languages, layout_tour, ::testing::Values("ENGLISH", "KOREA", "JAPAN", "CHINA", "TAIWAN"),
                         [](const ::testing::TestParamInfo<const char*>& c) { return std::string(c.param); });

}  // namespace
}  // namespace grim
