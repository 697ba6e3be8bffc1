// The monster names and the summon panel on the main screen: rate, attack, price, name,
// failure line, gate prompt and the gate monster's letter lines, with the price's red flash.
#include <iterator>

#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim {

namespace {

const char* const middle_dot = "\xC2\xB7";

void set_text(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

// Where the attack icon stands beside attack texts of 1 to 6 characters.
constexpr float atk_icon_x[] = {-35, -50, -60, -70, -85, -90};

// The price an empty gate shows without any artifact reduction: no rate goes with it.
constexpr std::string_view plain_gate_price = "30";

}  // namespace

void text_script::monster_name_set(int num) {
    set_text(text_monster_persent, std::to_string(monster_script::monster_win_ran_next) + "%");
    const auto& names = game_text_tables().monster_names;
    if (num >= 1 && static_cast<std::size_t>(num) <= names.size()) {
        if (auto name = names[static_cast<std::size_t>(num) - 1].pick(language_string)) {
            select_monster_name = std::to_string(num);   // in place, as a slot recompute calls it for every slot
            select_monster_name += ". ";
            select_monster_name += *name;
        }
    }
    if (text_summon_gold_text != nullptr && text_summon_gold_text->text == plain_gate_price)
        set_text(text_monster_persent, "");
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
    if (letter < 'a' || letter > 'f') return;
    skill_bonus = static_cast<int>(monster_script::monster_skill.size()) * own_letter_steps[letter - 'a'];
    skill_text_set(letter);
}

// A letter's label, its amount and "%"; a setting outside the six takes the English label.
void text_script::skill_text_set(char letter) {
    if (letter < 'a' || letter > 'f') return;
    if (auto label = built_text(std::string("letter_") + letter)) {
        skill_bonus_string = *label;   // in place, as a slot recompute calls it for every letter
        skill_bonus_string += std::to_string(skill_bonus);
        skill_bonus_string += '%';
    }
}

// The team bonus of a fourth letter: a fixed text, whatever the letter count.
void text_script::monster_skill_text_what_2(char letter) {
    if (letter < 'a' || letter > 'e') return;
    if (auto text = built_text(std::string("team_bonus_") + letter)) skill_bonus_string = std::string(*text);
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
    if (auto text = built_text("summon_failed")) set_text(text_monster_failed_text, std::string(*text));
}

// The shop item pop-up shows the item's name and info line as the shop screen has them.
void text_script::shop_pop_text_set(int num) {
    if (num < 3 || num > 6) return;
    const std::string k = std::to_string(num - 2);
    ui_text* name = row_text("shop_item_" + k + "_text");
    ui_text* info = row_text("shop_item_" + k + "_info_text");
    if (name != nullptr) set_text(shop_pop_text_name, name->text);
    if (info != nullptr) set_text(shop_pop_text_info, info->text);
}

}  // namespace grim
