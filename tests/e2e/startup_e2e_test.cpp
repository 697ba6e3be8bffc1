// The game binary from start to quit: a new game, its saved keys, a second run and a wipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::run_game;
using testing::temp_folder;
using testing::e2e_script;

// The three runs share one folder and their order matters: the second starts from the values
// written here between the runs, and the wipe acts on the game the second leaves.
TEST(startup_e2e, a_new_game_saves_on_quit_and_loads_again) {
    temp_folder data("new-game");
    auto first = run_game(e2e_script("new_game.txt"), data.path);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    {
        // The block destroys the store before the next run opens the same database. The log is
        // declared first, so it outlives the store that uses it.
        memory_log_sink log;
        sqlite_preference_store store((data.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_string("GOLD_TOTAL"), "1000");
        EXPECT_EQ(store.get_int("BATTLE_POINT"), 5);
        EXPECT_EQ(store.get_string("SKILL_SET_MAIN"), "00000");
        EXPECT_FALSE(store.get_string("SAVE_GAME_CLOSE_TIME").empty());
        // The second run sees what this one changes.
        store.set_int("PLAYER_LV", 2);
        // Gold is kept as text, unlike the whole-number keys, and can carry a fraction.
        store.set_string("GOLD_TOTAL", "5000.5");
        store.set_int("GEM_TOTAL", 12);
    }
    // The script holds the checks: an expectation that fails ends the game with exit code 1, so 0
    // means they all held.
    auto second = run_game(e2e_script("saved_game.txt"), data.path);
    EXPECT_EQ(second.exit_code, 0) << second.output;
    auto wipe = run_game(e2e_script("wipe.txt"), data.path);
    EXPECT_EQ(wipe.exit_code, 0) << wipe.output;
}

TEST(startup_e2e, quitting_just_after_a_wipe_keeps_the_wipe) {
    temp_folder data("wipe-quit");
    auto wipe = run_game(e2e_script("wipe_then_quit.txt"), data.path);
    ASSERT_EQ(wipe.exit_code, 0) << wipe.output;
    // The same script passes on an empty folder in the test above, so passing here shows that
    // nothing of the wiped game came back.
    auto next = run_game(e2e_script("new_game.txt"), data.path);
    EXPECT_EQ(next.exit_code, 0) << "the next start is a new game: " << next.output;
}

TEST(startup_e2e, a_failed_expectation_exits_1_and_names_the_line) {
    temp_folder data("fail");
    const std::string path = (data.path / "bad.txt").string();
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A new game has 1000 gold, so expecting 7 must fail, and on the script's second line.
    std::fputs("frames 13\nexpect-text gold_total_text 7\n", f);
    std::fclose(f);
    auto r = run_game(path, data.path / "save");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("line 2: expect-text gold_total_text: expected '7', got '1000'"), std::string::npos)
        << r.output;
}

// The shipped scenes with a family in play_slots.json naming no object: the driver stops with exit 2
// and the error that names the file and the place in it.
TEST(startup_e2e, a_broken_scene_file_exits_2_naming_the_file_and_path) {
    temp_folder data("broken-scene");
    const auto assets = data.path / "assets";
    // The scene is broken in a copy, which leaves the shipped assets whole for the other tests.
    std::filesystem::copy(GRIM_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
    const auto slots = (assets / "scenes" / "play_slots.json").string();
    std::string text;
    {
        std::ifstream in(slots);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string family = "\"pattern\": \"library_pop_new_icon_{i}\"";
    const auto at = text.find(family);
    // The family is matched letter for letter, spacing included. If the scene file is reworded the
    // test stops here, before replace would throw on npos.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, family.size(), "\"pattern\": \"no_such_{i}\"");
    // The unnamed stream closes at the end of the statement, so the whole text is on disk before
    // the game starts.
    std::ofstream(slots) << text;
    const std::string script = (data.path / "run.txt").string();
    std::ofstream(script) << "frames 30\nquit\n";
    auto r = run_game(script, data.path / "save", "--assets '" + assets.string() + "'");
    EXPECT_EQ(r.exit_code, 2) << r.output;
    // The place after /objects/ is left open, so adding or moving objects in the file does not
    // break the test.
    EXPECT_NE(r.output.find("line 1: the scene cannot be loaded: play_slots.json /objects/"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("names object 'no_such_1', which is not in the scene"), std::string::npos) << r.output;
}

// Exit code 2 stands apart from the 1 of a failed expectation: here the script could not be read
// at all.
TEST(startup_e2e, a_folder_given_as_the_script_exits_2) {
    temp_folder data("folder-script");
    auto r = run_game(data.path.string(), data.path / "save");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("line 1: cannot read script '" + data.path.string() + "': it is a folder"),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace grim
