// The game binary with the filling test ads and the test store: the consent screen, a bought gem
// pack's gems spent on an item, scrolls and a ticket, a castle's treasure box opened through a
// rewarded ad; then, after a restart without ads, what the shop recorded; and without a store,
// pack buttons that grant nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

// Gives the number after the first "name = " in the output, or after the last one when `last` is
// set, and -1 when the name was not printed. stoi stops at the first character after the digits,
// so the lines that follow do no harm.
int printed_int(const std::string& output, const std::string& name, bool last) {
    const std::string tag = name + " = ";
    const auto at = last ? output.rfind(tag) : output.find(tag);
    if (at == std::string::npos) return -1;
    return std::stoi(output.substr(at + tag.size()));
}

// Both runs share one save folder, and the second gets neither ads nor a store, so the shop state
// it prints comes from what the first run saved.
TEST(shop_e2e, a_pack_pays_an_item_scrolls_and_a_ticket_and_a_rewarded_ad_opens_the_box) {
    temp_folder dir("shop-and-box");
    const auto data = dir.path / "save";
    auto run = run_game(e2e_script("shop_and_box.txt"), data, "--ads test --store test", dir.path);
    // Looked at before the exit code, so that a machine without drawing is skipped instead of
    // failed.
    if (run.output.find("cannot draw screenshots") != std::string::npos ||
        run.output.find("screenshot failed") != std::string::npos)
        GTEST_SKIP() << "this machine cannot draw: " << run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The search for the closing starts where the question was shown, so a "consent_pop = false"
    // printed earlier does not count.
    const auto asked = run.output.find("consent_pop = true");
    ASSERT_NE(asked, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("consent_pop = false", asked), std::string::npos) << "answered, the screen went";
    for (const char* shot : {"shot_consent.png", "shot_item_pop.png", "shot_scrolls.png", "shot_shop.png", "shot_box.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / shot)) << shot;
    EXPECT_NE(run.output.find("box_btn_obj = true"), std::string::npos) << "a castle dropped the box";
    EXPECT_NE(run.output.find("box_btn_obj = false"), std::string::npos) << "opened, its button went";
    // Compares the last total printed with the first: from 100 it must reach 105 or more. With no
    // total printed both are -1, and -1 >= 4 fails.
    EXPECT_GE(printed_int(run.output, "GEM_TOTAL", true), printed_int(run.output, "GEM_TOTAL", false) + 5)
        << "the box paid its 5 gems";
    EXPECT_NE(run.output.find("Rewarded ad granted a reward: 10 coins"), std::string::npos) << run.output;

    auto again = run_game(e2e_script("shop_flags_restart.txt"), data);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    for (const char* line : {"shop_3_get_obj = true", "shop_4_get_obj = false", "shop_set_2_btn = false",
                             "set_2_hide_obj = true", "shop_set_1_btn = true", "gem_6_btn = false", "gem_1_btn = true",
                             "shop_revive_scroll_now_text = 10"})
        EXPECT_NE(again.output.find(line), std::string::npos) << line << "\n" << again.output;
}

TEST(shop_e2e, without_a_store_every_pack_button_says_so_and_grants_nothing) {
    temp_folder dir("shop-no-store");
    auto run = run_game(e2e_script("shop_no_store.txt"), dir.path / "save", "", dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // One string across the line break: the note must be shown directly after its text is printed.
    EXPECT_NE(run.output.find("shop_store_note_text = The store is not available.\nshop_store_note_obj = true\n"),
              std::string::npos)
        << run.output;
    // Each pack must be refused under its own name; a refusal of another pack does not count for
    // it.
    for (const char* pack : {"gem_1", "gem_2", "gem_3", "gem_4", "gem_5", "gem_6", "set_1", "set_2", "set_3"})
        EXPECT_NE(run.output.find(std::string("shop: there is no store; '") + pack + "' is not granted"), std::string::npos)
            << pack;
    // These lines must follow each other without a gap: the note hidden again, no gems, no
    // purchase string and no scrolls.
    EXPECT_NE(run.output.find("shop_store_note_obj = false\nGEM_TOTAL = 0\nSHOP_BUY_SAVE_STRING = (absent)\n"
                              "MONSTER_REVIVE_SCROLL = 0\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace grim
