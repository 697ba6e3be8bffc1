// Every screen in each of the six languages, each chosen with its button on the options screen:
// the texts every screen shows are read back, and outside the English run none is left in English.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::temp_folder;

const char* const codes[] = {"KOREA", "ENGLISH", "JAPAN", "CHINA", "TAIWAN", "RUSIA"};
// In the order the script opens them.
const char* const screens[] = {"options", "main", "gate", "slot", "slot_change", "skill", "artifact", "map",
                               "pvp",     "shop", "book", "book_entry", "daily", "state", "quit", "rest"};

// One screen's texts as `texts` printed them, after the language the store held.
struct shown_screen {
    std::string language;
    std::map<std::string, std::string> texts;
};

std::vector<shown_screen> read_screens(const std::string& output) {
    std::vector<shown_screen> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("LANGUAGE_STRING = ")) {
            out.push_back({line.substr(18), {}});
        } else if (line.starts_with("text ") && !out.empty()) {
            const auto eq = line.find(" = ");
            if (eq != std::string::npos) out.back().texts[line.substr(5, eq - 5)] = line.substr(eq + 3);
        }
    }
    return out;
}

// A text still in English: two Latin letters in a row once colour tags, the game's name and the
// few marks every language shares (the level's "Lv.", "GMT", "X2") are taken out.
bool reads_as_english(std::string text) {
    for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<')) {
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos) break;
        text.erase(open, close - open + 1);
    }
    for (const char* shared : {"Grimholt", "GMT", "Lv.", "X2"})
        for (std::size_t at = text.find(shared); at != std::string::npos; at = text.find(shared)) text.erase(at, std::string(shared).size());
    auto latin = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (latin(text[i]) && latin(text[i + 1])) return true;
    return false;
}

TEST(languages_e2e, every_screen_in_each_language_with_no_english_left_outside_english) {
    temp_folder dir("languages");
    // The texts are read from the standard output alone: the game's log goes to a file of its own.
    auto r = testing::run_command("cd '" + dir.path.string() + "' && (" +
                                  testing::game_command("--headless --data '" + (dir.path / "save").string() + "' '" +
                                                        e2e_script("languages.txt") + "'") +
                                  " 2>game.log)");
    std::ifstream log_file(dir.path / "game.log");
    const std::string log((std::istreambuf_iterator<char>(log_file)), std::istreambuf_iterator<char>());
    if (log.find("cannot draw screenshots") != std::string::npos || log.find("screenshot failed") != std::string::npos)
        GTEST_SKIP() << "this machine cannot draw: " << log;
    ASSERT_EQ(r.exit_code, 0) << log;
    const std::vector<shown_screen> shown = read_screens(r.output);
    constexpr std::size_t per_language = std::size(screens);
    ASSERT_EQ(shown.size(), std::size(codes) * per_language);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char* code = codes[i / per_language];
        const std::string where = std::string(code) + " " + screens[i % per_language];
        const std::string shot = "lang_" + std::to_string(i / per_language + 1) + "_" + code + "_" + screens[i % per_language] + ".png";
        std::ifstream png(dir.path / shot, std::ios::binary);
        EXPECT_TRUE(png) << shot;
        EXPECT_EQ(shown[i].language, code) << where;
        EXPECT_GT(shown[i].texts.size(), 20u) << where;
        if (std::string(code) == "ENGLISH") continue;
        for (const auto& [name, text] : shown[i].texts) {
            if (name == "language_1_btn_label") continue;   // the "English" button names its language in English
            EXPECT_FALSE(reads_as_english(text)) << where << ": " << name << " = " << text;
        }
    }
    // A few texts of each screen read back in their language.
    auto at = [&](std::size_t language, const char* screen) -> const std::map<std::string, std::string>& {
        for (std::size_t s = 0; s < per_language; ++s)
            if (std::string(screens[s]) == screen) return shown[language * per_language + s].texts;
        throw std::runtime_error(screen);
    };
    EXPECT_EQ(at(1, "options").at("option_language_text"), "Language");
    EXPECT_EQ(at(1, "options").at("option_cloud_text"), "Cloud data");
    EXPECT_EQ(at(0, "main").at("munu_1_text"), "몬스터");
    EXPECT_EQ(at(2, "main").at("player_lv_label"), "レベル");
    EXPECT_EQ(at(5, "daily").at("daily_1_text"), "Свиток воскрешения");
    EXPECT_EQ(at(3, "daily").at("daily_3_text"), "普通");
    EXPECT_EQ(at(4, "rest").at("dps_info_2_text"), "(每秒傷害)");
    EXPECT_EQ(at(1, "map").at("invasion_top_text"), "Acquisition resources per minute");
}

}  // namespace
}  // namespace grim
