#pragma once
// The game's texts in six languages. The language choice and the interface table are in
// text_script.cpp, the monster names and the summon panel in monster_texts.cpp, the invasion
// result and the monster book's rate in result_texts.cpp; the words themselves are data
// (assets/texts, read through text_tables.h).
//
// How a screen's text object gets its words: every row of assets/texts/interface.tsv names a
// target. A "scene" target is the text object of that name anywhere in the play scene; when the
// scene is created the text script finds it, and every applied language writes the row's text
// into it. Every row's object must be in the scene: one that is missing, or has no ui_text, is
// logged as a fault of the tables when the scene is created. The few texts the setters here write
// by name (win_info_text, shop_pop_text_name, shop_pop_text_info) are found the same way.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class text_script;
class ui_text;
class monster_script;

#define TEXT_STATICS(X)                                  \
    X(text_script*, text_script_singlton, nullptr)       \
    X(std::string, language_string, "")                  \
    X(std::string, select_monster_name, "")              \
    X(int, skill_bonus, 0)                               \
    X(std::string, skill_bonus_string, "")               \
    X(std::string, daily_bonus_time_string, "")          \
    X(std::string, class_up_main_text_only_gem, "")      \
    X(std::string, class_up_main_text_only_lvup, "")     \
    X(std::string, class_up_main_text_classup, "")       \
    X(std::string, tower_floor_text, "")                 \
    X(std::string, pvp_player_wait_string, "")           \
    X(std::string, pvp_player_find_string, "")           \
    X(std::string, collect_text_string, "")   /* the monster book's collection label */

class text_script : public component {
public:
    TEXT_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { TEXT_STATICS(GRIM_RESET_STATIC) }

    // The summon panel on the main screen.
    ui_text* text_monster_persent_text = nullptr;   // label of the next success rate
    ui_text* text_monster_persent = nullptr;        // the next success rate
    ui_text* text_monster_atk_text = nullptr;
    ui_text* text_summon_gold_text = nullptr;
    ui_text* text_monster_name = nullptr;
    ui_text* text_monster_num = nullptr;
    ui_text* text_monster_failed_text = nullptr;
    ui_text* text_gate_first_text = nullptr;
    ui_text* monster_skill_0_text = nullptr;        // the gate monster's letter lines
    game_object* monster_atk_icon = nullptr;
    monster_script* monster_set_monster_script = nullptr;
    // Found by name (screens still to come): the invasion result line and the shop item pop-up.
    ui_text* win_info_text = nullptr;
    ui_text* shop_pop_text_name = nullptr;
    ui_text* shop_pop_text_info = nullptr;

    // Written by every applied language.
    std::string text_monster_persent_text_string;   // the rate label, put back after a failed summon
    std::string text_gate_first_text_string;        // the gate prompt
    std::array<std::string, 4> monster_skill_line{};   // the letter lines last described
    // The skill screen's ten panels (skill_texts.cpp); skill n at index n - 1.
    std::array<ui_text*, 10> skill_lv_Text{};
    std::array<ui_text*, 10> skill_name_Text{};
    std::array<ui_text*, 10> skill_info_Text{};
    std::array<ui_text*, 10> skill_colltime_Text{};

    float monster_collect_p = 0;        // the monster book's last collection percent
    std::string monster_collect_string;   // that percent with one decimal

    void bind_fields(field_binder& b) override;
    void awake() override;

    // Reads "LANGUAGE_STRING" and applies that language; empty, or a value that is none of the
    // six codes, means English. Then empties the summon panel.
    void game_language_set();
    // Each applies one language's table and stores its code.
    void text_korea_set();
    void text_english_set();
    void text_japan_set();
    void text_china_set();
    void text_taiwan_set();
    void text_rusia_set();
    // After a language is chosen: every text a setter wrote on a screen, in the new language.
    void shown_texts_set();

    // Monster and letter texts; results go to the statics above.
    void monster_name_set(int num);
    void monster_name_main_set(int num);
    void monster_skill_text_set();
    void monster_skill_text_what(char letter);
    void skill_text_set(char letter);

    // The skill screen's panels in the current language: one skill's four texts, or all ten.
    void skill_info_set(int n);
    void skill_text_set();
    void monster_skill_text_what_2(char letter);

    // The gate's texts.
    void gold_first_failed();
    void gold_first();
    routine gold_not_enough();
    void monster_summon_failed();
    void shop_pop_text_set(int num);

    // The invasion result line and the monster book's collection label.
    void invasion_win_info_set(const std::string& gold_text);
    void invasion_win_info_set_mana(const std::string& gold_text);
    void invasion_win_info_set_monster();
    void invasion_lose_info_set();
    void library_collect_set();
    // An artifact kind's name and description ('a' to 'l') into artifact_script's statics
    // (artifact_texts.cpp); any other letter leaves them unchanged.
    void artifact_slot_text_set(char letter);

private:
    void bind_skill_panels(field_binder& b);
    void apply_table(std::size_t language);
    std::string* string_target(std::string_view name);
    ui_text* text_named(std::string_view name) const;
    ui_text* row_text(std::string_view target) const;   // the scene text an interface row fills
    // The text of a keyed row in the current language; nothing when the setting leaves it as it is.
    std::optional<std::string_view> built_text(std::string_view key) const;

    std::vector<ui_text*> row_texts_;   // by interface row: the scene text it fills, if there is one
};

}  // namespace grim
