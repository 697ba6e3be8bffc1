#include "texts/text_script.h"

#include <iterator>

#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "core/saved_keys.h"

namespace grim {

// ---- The summon panel and the monster names ----

namespace {

// English names by monster number, the fallback of every language.
constexpr const char* english_monster_names[] = {
    "Slime",            "Poison Honey Bee", "Wild Wolf",       "Vampire bat",     "Skeleton Soldier",
    "Murloc",           "Goblin Fighter",   "Harpy",           "Orc Warrior",     "Ent",
    "Monster Crab",     "Naga Fighter",     "Werewolf",        "Stone Golem",     "Troll Warrior",
    "Lizardman",        "Goblin Knight",    "Ice Golem",       "Orc Captain",     "Fire Golem",
    "Skeleton Knight",  "Medusa",           "Cyclops",         "Slaughterer",     "Slime king",
    "Ogre",             "Dark Rich",        "Bone collector",  "Cerberus",        "Steel giant",
    "Minotaurs",        "Reaper",           "Golem of Hell",   "Fenrir",          "Death Knight",
    "Behemoth",         "Sobek",            "Balrog",          "Chaos",           "Hydra",
    "Immortal",         "Scorpion King",    "Executor",        "Sphinx",          "Oliphaunt",
    "Anubis",           "Pharaoh",          "Turtle king",     "Elite Frog",      "Giant Crab",
    "Abyss creature",   "Kraken",           "Reptilia",        "Dimension Golem", "Lord of the Abyss",
};
static_assert(std::size(english_monster_names) == monster_count);

const char* const middle_dot = "\xC2\xB7";

void set_text(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

// Where the attack icon stands beside attack texts of 1 to 6 characters.
constexpr float atk_icon_x[] = {-35, -50, -60, -70, -85, -90};

}  // namespace

void text_script::bind_fields(field_binder& b) {
    b.component_ref("text_monster_persent_text", text_monster_persent_text);
    b.component_ref("text_monster_persent", text_monster_persent);
    b.component_ref("text_monster_atk_text", text_monster_atk_text);
    b.component_ref("text_summon_gold_text", text_summon_gold_text);
    b.component_ref("text_monster_name", text_monster_name);
    b.component_ref("text_monster_num", text_monster_num);
    b.component_ref("text_monster_failed_text", text_monster_failed_text);
    b.component_ref("text_gate_first_text", text_gate_first_text);
    b.component_ref("monster_skill_0_text", monster_skill_0_text);
    b.object("monster_atk_icon", monster_atk_icon);
    b.component_ref("monster_set_monster_script", monster_set_monster_script);
}

void text_script::game_language_set() {
    language_string = stored_text(eng(), "LANGUAGE_STRING");
    if (language_string.empty()) language_string = "ENGLISH";
    eng().store().set_string("LANGUAGE_STRING", language_string);
}

void text_script::monster_name_set(int num) {
    set_text(text_monster_persent, std::to_string(monster_script::monster_win_ran_next) + "%");
    if (monster_number_ok(num)) {
        select_monster_name = std::to_string(num) + ". " + english_monster_names[num - 1];
    } else if (num != 0) {
        eng().log().line("monster_name_set: monster number " + std::to_string(num) + " is not 1 to 55; name kept");
    }
    // The empty gate's own price shows no rate.
    if (text_summon_gold_text != nullptr && text_summon_gold_text->text == "30") set_text(text_monster_persent, "");
}

void text_script::monster_name_main_set(int num) {
    set_text(text_monster_persent_text, text_monster_persent_text_string);
    set_text(text_gate_first_text, "");
    set_text(text_monster_failed_text, "");
    game_manager_script* gm = game_manager_script::game_manager_script_singleton;
    std::string atk;
    if (gm != nullptr) {
        gm->number_string_change_gold(monster_script::monster_atk);
        atk = game_manager_script::number_string;
        set_text(text_monster_atk_text, atk);
        gm->number_string_change_gold(monster_script::monster_summon_gold);
        set_text(text_summon_gold_text, game_manager_script::number_string);
    }
    monster_name_set(num);
    set_text(text_monster_name, select_monster_name);
    if (monster_atk_icon != nullptr && !atk.empty() && atk.size() <= std::size(atk_icon_x))
        monster_atk_icon->local_position.x = atk_icon_x[atk.size() - 1];
}

void text_script::monster_skill_text_set() {
    const std::string& letters = monster_script::monster_skill;
    const std::size_t n = letters.size();
    for (auto& line : monster_skill_line) line.clear();
    for (std::size_t i = 0; i < n && i < 3; ++i) {
        monster_skill_text_what(letters[i]);
        monster_skill_line[i] = skill_bonus_string;
    }
    if (n == 4) {
        monster_skill_text_what_2(letters[3]);
        monster_skill_line[3] = skill_bonus_string;
    }
    std::string shown;
    if (n >= 1 && n <= 4) shown = middle_dot + monster_skill_line[0];
    if (n >= 2 && n <= 4) shown += std::string("       ") + middle_dot + monster_skill_line[1];
    if (n >= 3 && n <= 4) shown += std::string("\n") + middle_dot + monster_skill_line[2];
    if (n == 4) shown += std::string("       <color=#FF9900>") + middle_dot + monster_skill_line[3] + "</color>";
    set_text(monster_skill_0_text, shown);
    if (n <= 1)
        for (auto& line : monster_skill_line) line.clear();
}

// A letter of the gate monster, described with its amount for the monster's letter count.
void text_script::monster_skill_text_what(char letter) {
    if (letter < 'a' || letter > 'f') {
        eng().log().line(std::string("monster_skill_text_what: letter '") + letter + "' is not a to f; ignored");
        return;
    }
    skill_bonus = static_cast<int>(monster_script::monster_skill.size()) * own_letter_steps[letter - 'a'];
    skill_text_set(letter);
}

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

void text_script::gold_first_failed() {
    monster_script::monster_summon_gold = monster_script::empty_gate_price();
    set_text(text_summon_gold_text, monster_script::monster_summon_gold.to_string());
}

void text_script::gold_first() {
    gold_first_failed();
    for (ui_text* t : {text_monster_atk_text, text_monster_name, text_monster_failed_text, text_monster_num,
                       text_monster_persent_text, text_monster_persent, monster_skill_0_text})
        set_text(t, "");
    set_text(text_gate_first_text, text_gate_first_text_string);
    if (monster_set_monster_script != nullptr) monster_set_monster_script->main_star_hide();
}

// The price blinks red and ends in its own orange.
routine text_script::gold_not_enough() {
    const color red{1, 0, 0, 1}, orange{1, 0.75f, 0.3f, 1};
    ui_text* price = text_summon_gold_text;
    for (int i = 0; i < 2; ++i) {
        if (price != nullptr) price->col = red;
        co_await wait_seconds(0.1f);
        if (price != nullptr) price->col = orange;
        if (i == 0) co_await wait_seconds(0.1f);
    }
}

void text_script::monster_summon_failed() {
    set_text(text_monster_persent_text, "");
    set_text(text_monster_persent, "");
    set_text(text_monster_failed_text, "Failed to summon!");
}

}  // namespace grim
