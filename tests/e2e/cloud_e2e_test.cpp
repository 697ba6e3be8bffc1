// The cloud save through the game binary: a game saved to the cloud folder, wiped and loaded back
// is the game it was; another machine's new game, given the same folder, becomes that game too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_command;
using testing::run_game;
using testing::temp_folder;

// Runs one script twice against the same cloud folder, first with the folder free to take the
// save, then with a symbolic link in the snapshot's place. Each run has its own data folder, a and
// b, so the CLOUD_LOCK_CHK of 1 stored by the first cannot carry over into the second, which must
// end at 0.
TEST(cloud_e2e, the_end_text_says_saved_only_when_the_folder_kept_the_save) {
    temp_folder work("cloud_end_text");
    const auto cloud = work.path / "synced";
    const auto kept = run_game(e2e_script("cloud_save_kept.txt"), work.path / "a", "--cloud '" + cloud.string() + "'",
                               work.path);
    ASSERT_EQ(kept.exit_code, 0) << kept.output;
    // The three lines are matched as one string, so their order counts and any line printed
    // between them fails the test.
    EXPECT_NE(kept.output.find("cloud_save_ok_text = true\ncloud_save_text_3 = false\n"
                               "cloud_save_ok_text = Saved to the cloud!\nCLOUD_LOCK_CHK = 1\n"),
              std::string::npos)
        << kept.output;

    // The first run has to come before this, as it leaves the folder and the snapshot in it. The
    // snapshot is removed because create_symlink throws when the name is already taken.
    std::filesystem::remove(cloud / "grimholt.cloudsave");
    std::ofstream(work.path / "elsewhere") << "not a save";
    std::filesystem::create_symlink(work.path / "elsewhere", cloud / "grimholt.cloudsave");
    const auto refused = run_game(e2e_script("cloud_save_kept.txt"), work.path / "b", "--cloud '" + cloud.string() + "'",
                                  work.path);
    ASSERT_EQ(refused.exit_code, 0) << refused.output;
    EXPECT_NE(refused.output.find("cloud_save_ok_text = false\ncloud_save_text_3 = true\n"), std::string::npos)
        << refused.output;
    EXPECT_EQ(printed(refused.output, "CLOUD_LOCK_CHK"), "0");
    EXPECT_NE(refused.output.find("is a symbolic link"), std::string::npos);
    std::ifstream in(work.path / "elsewhere");
    // A save that followed the link would have overwritten this target, so its old text shows that
    // the refusal came before any write.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save");
}

TEST(cloud_e2e, a_game_saved_to_the_cloud_wiped_and_loaded_back_is_the_game_it_was) {
    temp_folder work("cloud");
    const auto cloud = work.path / "synced";
    const auto first = run_game(e2e_script("cloud_save_wipe_load.txt"), work.path / "a", "--cloud '" + cloud.string() + "'");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const struct {
        const char* key;
        const char* value;
    } kept[] = {
        {"GOLD_TOTAL", "5555555"}, {"PLAYER_LV", "60"}, {"GAME_STAGE", "33"}, {"MANA_TOTAL", "4242"}, {"GEM_TOTAL", "777"},
        {"SLOT_1_MONSTER_NUM", "12"}, {"SLOT_1_MONSTER_LV", "150"}, {"SLOT_1_MONSTER_SKILL_STRING", "abc"},
        {"SLOT_3_MONSTER_NUM", "7"}, {"SLOT_3_MONSTER_LV", "20"}, {"SKILL_BUY_STRING", "13"}, {"SKILL_SET_MAIN", "13000"},
        {"SKILL_1_LEVEL", "14"}, {"SKILL_3_LEVEL", "5"}, {"ARTIFACT_SAVE_STRING", "b32000000000000000000"},
    };
    for (const auto& k : kept) EXPECT_EQ(printed(first.output, k.key), k.value) << k.key;
    // The shown total is cut, not rounded: 5555555 reads 5555K, where rounding would give 5556K.
    EXPECT_EQ(printed(first.output, "gold_total_text"), "5555K");

    // The folder holds one snapshot, whole, in the game's own readable form.
    std::ifstream in(cloud / "grimholt.cloudsave", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string snapshot = bytes.str();
    EXPECT_EQ(snapshot.rfind("GRIMHOLT CLOUD SAVE\nversion 1\n", 0), 0u) << snapshot;
    // The newlines at both ends make each match a whole line. A number is stored as i and its
    // digits, a text as t, its length and its characters, so the gold 5555555 is a text of length
    // 7.
    for (const char* line : {"\nslot_1_monster_num i 12\n", "\ngold_total_save_string t 7 5555555\n",
                             "\nartifact_save_string t 21 b32000000000000000000\n", "\nskill_1_level i 14\n"})
        EXPECT_NE(snapshot.find(line), std::string::npos) << line;
    // Counts every entry in the folder, so a temporary file left beside the snapshot would fail
    // the test.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(cloud)) ++files;
    EXPECT_EQ(files, 1);

    // Another machine: its own saved game, the same folder named by the environment.
    const auto second = run_command("GRIMHOLT_CLOUD_DIR='" + cloud.string() + "' " +
                                    testing::game_command("--headless --data '" + (work.path / "b").string() + "' '" +
                                                          e2e_script("cloud_load_elsewhere.txt") + "'"));
    // Folder b is new and no --cloud option is passed, so the 12 and the artifact text below can
    // only have come through the folder named in the environment.
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(printed(second.output, "SLOT_1_MONSTER_NUM"), "12");
    EXPECT_EQ(printed(second.output, "ARTIFACT_SAVE_STRING"), "b32000000000000000000");
}

}  // namespace
}  // namespace grim
