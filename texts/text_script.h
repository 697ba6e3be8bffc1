#pragma once
// The game's texts in six languages: the language choice and the setters of dynamic texts.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class text_script;
class ui_text;
class monster_script;

#define TEXT_STATICS(X)                                             \
    X(text_script*, text_script_singlton, nullptr)                  \
    X(std::string, language_string, "")                             \
    X(std::string, select_monster_name, "")                         \
    X(int, skill_bonus, 0)                                          \
    X(std::string, skill_bonus_string, "")                          \
    X(std::string, daily_bonus_time_string, "")                     \
    X(std::string, class_up_main_text_only_gem, "Earn Gem ")        \
    X(std::string, class_up_main_text_only_lvup, "Player level up") \
    X(std::string, class_up_main_text_classup, "Player rating rise!")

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
    std::string text_monster_persent_text_string = "Next success rate";
    std::string text_gate_first_text_string = "Summon monsters by tapping the Grimholt!";
    std::array<std::string, 4> monster_skill_line{};   // the letter lines last described

    void bind_fields(field_binder& b) override;
    void awake() override { text_script_singlton = this; }

    // Reads "LANGUAGE_STRING" and applies that language; empty means English.
    void game_language_set();

    // Monster and letter texts; results go to the statics above.
    void monster_name_set(int num);
    void monster_name_main_set(int num);
    void monster_skill_text_set();
    void monster_skill_text_what(char letter);
    void skill_text_set(char letter);
    void monster_skill_text_what_2(char letter);

    // The gate's texts.
    void gold_first_failed();
    void gold_first();
    routine gold_not_enough();
    void monster_summon_failed();

    void shop_pop_text_set(int /*item*/) {}
    void library_collect_set() {}
};

}  // namespace grim
