#include "texts/text_script.h"

#include "platform/preference_store.h"

namespace grim {

void text_script::game_language_set() {
    language_string = eng().store().get_string("LANGUAGE_STRING");
    if (language_string.empty()) language_string = "ENGLISH";
    eng().store().set_string("LANGUAGE_STRING", language_string);
}

void text_script::monster_name_set(int num) {
    if (num < 1 || num > 55) return;
    select_monster_name = std::to_string(num) + ". Monster " + std::to_string(num);
}

void text_script::monster_name_main_set(int num) { monster_name_set(num); }

void text_script::monster_skill_text_set() {}

void text_script::skill_text_set(char letter) {
    static const char* const labels[] = {"Attack +",          "Attack speed +",           "Critical damage +",
                                         "Critical Chance +", "Damage per level +",       "Critical damage per level +"};
    if (letter < 'a' || letter > 'f') return;
    skill_bonus_string = std::string(labels[letter - 'a']) + std::to_string(skill_bonus) + "%";
}

void text_script::monster_skill_text_what_2(char letter) {
    static const char* const texts[] = {"All Monsters ATK +30%", "All Monsters SPD +2%", "All Critical ATK +30%",
                                        "All Monsters Critical Chance +2%", "Stage Gold Increase +30%"};
    if (letter < 'a' || letter > 'e') return;
    skill_bonus_string = texts[letter - 'a'];
}

void text_script::gold_first_failed() {}

void text_script::gold_first() { gold_first_failed(); }

routine text_script::gold_not_enough() { co_return; }

void text_script::monster_summon_failed() {}

}  // namespace grim
