// Choosing the language: the stored setting, English for an empty or unknown one, every table
// row on its object, and the interface table written into every target with its copy rows.
#include <gtest/gtest.h>

#include "core/game_manager_script.h"
#include "platform/preference_store.h"
#include "tests/texts/text_test_support.h"

namespace grim {
namespace {

using testing::text_game;

std::size_t lines_with(const memory_log_sink& log, const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& l : log.lines()) n += l.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

TEST(language_choice, a_first_start_shows_english_and_stores_it_at_once) {
    text_game g;
    g.start_play();
    EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), "ENGLISH");
    EXPECT_EQ(text_script::language_string, "ENGLISH");
    EXPECT_EQ(g.text("text_gate_first_text").text, "Summon monsters by tapping the Grimholt!");
    EXPECT_EQ(g.text("main_dispose_text").text, "Take");
    EXPECT_EQ(text_script::tower_floor_text, "floor");
    EXPECT_EQ(text_script::daily_bonus_time_string, "Time remaining until next reward - ");
    EXPECT_TRUE(g.log().contains("language_string = "));
    EXPECT_TRUE(g.log().contains("systemLanguage = "));
    EXPECT_EQ(lines_with(g.log(), "LANGUAGE_ENGLISH"), 1u);
    // Every row's object is in the scene: the tables name no text that is shown nowhere.
    for (const auto& l : g.log().lines()) EXPECT_EQ(l.find("text tables"), std::string::npos) << l;
    // A row fills one object, and that object is there: exactly one object of the scene carries a
    // scene row's name.
    for (const interface_row& r : game_text_tables().interface) {
        if (r.kind == text_target_kind::scene) {
            EXPECT_EQ(g.eng().active_scene()->find_all(r.target).size(), 1u) << "row " << r.number << " " << r.target;
        }
    }
}

TEST(language_choice, the_stored_setting_picks_the_table_by_its_exact_code_and_anything_else_is_english) {
    struct row {
        const char* stored;
        const char* shown;   // the language the game then shows and stores
        const char* gate_prompt;
        const char* floor;
    };
    const row rows[] = {
        {"RUSIA", "RUSIA", "Нажмите на Grimholt, чтобы призвать монстра!", "этаж"},
        {"KOREA", "KOREA", "Grimholt를 터치해 몬스터를 소환하세요!", "층"},
        {"TAIWAN", "TAIWAN", "點擊Grimholt召喚怪物!", "樓"},
        // A misspelt, lower-case or foreign value is never applied as empty texts.
        {"RUSSIA", "ENGLISH", "Summon monsters by tapping the Grimholt!", "floor"},
        {"rusia", "ENGLISH", "Summon monsters by tapping the Grimholt!", "floor"},
        {"FRANCE", "ENGLISH", "Summon monsters by tapping the Grimholt!", "floor"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.stored);
        text_game g;
        g.store().set_string("LANGUAGE_STRING", r.stored);
        g.start_play();
        EXPECT_EQ(text_script::language_string, r.shown);
        EXPECT_EQ(g.text("text_gate_first_text").text, r.gate_prompt);
        EXPECT_EQ(text_script::tower_floor_text, r.floor);
        EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), r.shown);
        const bool unknown = std::string(r.stored) != r.shown;
        EXPECT_EQ(g.log().contains("is no language of the game: English is shown"), unknown);
        if (unknown) {
            EXPECT_EQ(g.text("main_dispose_text").text, "Take");
            g.get<game_manager_script>("game_manager").save_game();
            EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), "ENGLISH");
        }
    }
}

TEST(language_choice, every_table_fills_every_target_and_applying_it_again_changes_nothing) {
    text_game g;
    g.start_play();
    g.add_every_target();
    const auto& rows = game_text_tables().interface;
    using setter = void (text_script::*)();
    const setter setters[] = {&text_script::text_korea_set, &text_script::text_english_set, &text_script::text_japan_set,
                              &text_script::text_china_set, &text_script::text_taiwan_set, &text_script::text_rusia_set};
    for (std::size_t l = 0; l < language_count; ++l) {
        SCOPED_TRACE(language_codes[l]);
        const setter set = setters[l];   // called through a copy: GCC 12's bounds check misreads setters[l] in a member call
        (g.texts().*set)();
        std::vector<std::string> first;
        for (const interface_row& r : rows) {
            first.push_back(g.target_text(r));
            if (r.copy_of < 0) {
                EXPECT_EQ(first.back(), r.cells[l]) << "row " << r.number;
            }
        }
        EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), language_codes[l]);
        (g.texts().*set)();
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(g.target_text(rows[i]), first[i]) << "row " << rows[i].number;
    }
}

TEST(language_choice, korean_then_english_rewrites_every_copy_row_in_english) {
    text_game g;
    g.start_play();
    g.add_every_target();
    g.texts().text_korea_set();
    EXPECT_EQ(g.text("shop_pop_set_1_2_name_text").text, "부활 주문서 +50");
    g.texts().text_english_set();
    const auto& rows = game_text_tables().interface;
    for (const interface_row& r : rows) {
        if (r.copy_of < 0) continue;
        const interface_row& source = rows[static_cast<std::size_t>(r.copy_of)];
        EXPECT_EQ(g.target_text(r), g.target_text(source) + r.suffix) << "row " << r.number;
    }
    EXPECT_EQ(g.text("cloud_data_chk_text").text, "Please check the data storage status!");
    EXPECT_EQ(g.text("shop_pop_set_1_2_name_text").text, "Resurrection Scroll. +50");
    EXPECT_EQ(g.text("shop_pop_set_3_1_name_text").text, "Gem +10000");
    EXPECT_EQ(g.text("shop_pop_set_3_4_name_text").text, "The Devil's Contract");
    EXPECT_EQ(g.text("revive_btn_text").text, "Resurrection Scroll.");
    EXPECT_EQ(g.texts().text_monster_persent_text_string, "Next success rate");
    // The Korean table writes no log line; the others name their code.
    EXPECT_EQ(lines_with(g.log(), "LANGUAGE_KOREA"), 0u);
    EXPECT_EQ(lines_with(g.log(), "LANGUAGE_ENGLISH"), 2u);   // the start and the switch
}

TEST(language_choice, a_language_button_after_a_failed_summon_shows_the_rate_label_again) {
    text_game g;
    g.start_play();
    g.texts().monster_summon_failed();
    EXPECT_EQ(g.text("text_monster_persent_text").text, "");
    EXPECT_EQ(g.text("text_monster_failed_text").text, "Failed to summon!");
    g.texts().text_japan_set();
    EXPECT_EQ(g.text("text_monster_persent_text").text, "次の成功確率");
    EXPECT_EQ(g.text("text_monster_failed_text").text, "Failed to summon!");   // not a table target
    // Only the stored language's application empties the summon panel.
    g.texts().game_language_set();
    EXPECT_EQ(g.text("text_monster_persent_text").text, "");
    EXPECT_EQ(g.text("text_monster_failed_text").text, "");
    EXPECT_EQ(g.text("text_gate_first_text").text, "Grimholtをタップしてモンスターを召喚しよう!");
}

}  // namespace
}  // namespace grim
