// The main, gate and slot screens drawn in each of the six languages, chosen through the
// language setters as the options screen's buttons choose them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

TEST(languages_e2e, three_screens_in_each_language) {
    temp_folder dir("languages");
    auto r = run_game(e2e_script("languages.txt"), dir.path / "save", "", dir.path);
    if (r.output.find("cannot draw screenshots") != std::string::npos ||
        r.output.find("screenshot failed") != std::string::npos)
        GTEST_SKIP() << "this machine cannot draw: " << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const char* codes[] = {"KOREA", "ENGLISH", "JAPAN", "CHINA", "TAIWAN", "RUSIA"};
    for (int i = 0; i < 6; ++i) {
        for (const char* screen : {"main", "gate", "slot"}) {
            const std::string shot = "lang_" + std::to_string(i + 1) + "_" + codes[i] + "_" + screen + ".png";
            std::ifstream in(dir.path / shot, std::ios::binary);
            ASSERT_TRUE(in) << shot;
            const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_GT(png.size(), 5000u) << shot;
        }
    }
    EXPECT_NE(r.output.find("LANGUAGE_RUSIA"), std::string::npos);
}

}  // namespace
}  // namespace grim
