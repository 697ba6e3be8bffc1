#include "texts/text_script.h"

#include "battle/monster_script.h"
#include "core/saved_keys.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "texts/text_tables.h"

namespace grim {

void text_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(text_monster_persent_text));
    b.component_ref(GRIM_FIELD(text_monster_persent));
    b.component_ref(GRIM_FIELD(text_monster_atk_text));
    b.component_ref(GRIM_FIELD(text_summon_gold_text));
    b.component_ref(GRIM_FIELD(text_monster_name));
    b.component_ref(GRIM_FIELD(text_monster_num));
    b.component_ref(GRIM_FIELD(text_monster_failed_text));
    b.component_ref(GRIM_FIELD(text_gate_first_text));
    b.component_ref(GRIM_FIELD(monster_skill_0_text));
    b.object(GRIM_FIELD(monster_atk_icon));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
    bind_skill_panels(b);
}

ui_text* text_script::text_named(std::string_view name) const {
    game_object* o = object().owner_scene().find(name);
    return o != nullptr ? o->get_component<ui_text>() : nullptr;
}

ui_text* text_script::row_text(std::string_view target) const {
    const int i = game_text_tables().row_index(target);
    return i >= 0 && static_cast<std::size_t>(i) < row_texts_.size() ? row_texts_[static_cast<std::size_t>(i)] : nullptr;
}

// Every object of the scene exists now: find the text object of each scene row once.
void text_script::awake() {
    text_script_singlton = this;
    const text_tables& tables = game_text_tables();
    for (const std::string& e : tables.errors) eng().log().warning("text tables: " + e);
    row_texts_.assign(tables.interface.size(), nullptr);
    for (std::size_t i = 0; i < tables.interface.size(); ++i) {
        const interface_row& row = tables.interface[i];
        if (row.kind != text_target_kind::scene) {
            if (string_target(row.target) == nullptr)
                eng().log().warning("text tables: row " + std::to_string(row.number) + " names '" + row.target +
                                 "', which is no text of the text script; the row is skipped");
            continue;
        }
        game_object* o = object().owner_scene().find(row.target);
        if (o == nullptr) {
            eng().log().line("text tables: row " + std::to_string(row.number) + " names '" + row.target +
                             "', which is no object of the scene; its text is shown nowhere");
            continue;
        }
        row_texts_[i] = o->get_component<ui_text>();
        if (row_texts_[i] == nullptr)
            eng().log().warning("text tables: object '" + row.target + "' has no text for row " + std::to_string(row.number));
    }
    win_info_text = text_named("win_info_text");
    shop_pop_text_name = text_named("shop_pop_text_name");
    shop_pop_text_info = text_named("shop_pop_text_info");
}

std::string* text_script::string_target(std::string_view name) {
    struct entry {
        std::string_view name;
        std::string* value;
    };
    const entry targets[] = {
        {"language_string", &language_string},
        {"daily_bonus_time_string", &daily_bonus_time_string},
        {"class_up_main_text_only_gem", &class_up_main_text_only_gem},
        {"class_up_main_text_only_lvup", &class_up_main_text_only_lvup},
        {"class_up_main_text_classup", &class_up_main_text_classup},
        {"tower_floor_text", &tower_floor_text},
        {"pvp_player_wait_string", &pvp_player_wait_string},
        {"pvp_player_find_string", &pvp_player_find_string},
        {"text_monster_persent_text_string", &text_monster_persent_text_string},
        {"text_gate_first_text_string", &text_gate_first_text_string},
    };
    for (const entry& t : targets)
        if (t.name == name) return t.value;
    return nullptr;
}

void text_script::game_language_set() {
    language_string = stored_text(eng(), "LANGUAGE_STRING");
    eng().log().line("systemLanguage = " + eng().system_language());
    eng().log().line("language_string = " + language_string);
    // The empty setting (a first start, a wiped store) is English, and so is a value that is none
    // of the six codes: applying nothing would leave the gate prompt and every text static empty.
    if (auto i = language_index(language_string)) {
        apply_table(*i);
    } else {
        if (!language_string.empty())
            eng().log().line("LANGUAGE_STRING '" + language_string.substr(0, 40) + "' is no language of the game: English is shown");
        apply_table(english_language);
    }
    // The summon panel starts empty, with the gate prompt.
    auto set = [](ui_text* t, const std::string& s) {
        if (t != nullptr) t->text = s;
    };
    set(text_gate_first_text, text_gate_first_text_string);
    for (ui_text* t : {text_monster_atk_text, text_monster_name, text_monster_failed_text, text_monster_num,
                       text_monster_persent_text, text_monster_persent, monster_skill_0_text})
        set(t, "");
}

// The texts the setters wrote in the language shown before, written again in the current one, so
// that a language chosen on the options screen stands on every screen at once. Screens that fill
// their texts as they open (the book, the artifacts, the results) need nothing here.
void text_script::shown_texts_set() {
    auto put = [](ui_text* t, std::string_view s) {
        if (t != nullptr) t->text = s;
    };
    if (text_gate_first_text != nullptr && !text_gate_first_text->text.empty())
        put(text_gate_first_text, text_gate_first_text_string);
    if (text_monster_failed_text != nullptr && !text_monster_failed_text->text.empty())
        if (auto text = built_text("summon_failed")) put(text_monster_failed_text, *text);
    // The rate beside the gate keeps what it shows: the name setters below may write it.
    const std::string rate = text_monster_persent != nullptr ? text_monster_persent->text : std::string();
    if (monster_script::monster_num >= 1 && monster_script::monster_num <= 55 && text_monster_name != nullptr &&
        !text_monster_name->text.empty()) {
        monster_name_set(monster_script::monster_num);
        put(text_monster_name, select_monster_name);
        monster_skill_text_set();
    }
    if (monster_set_monster_script != nullptr) monster_set_monster_script->monster_high_name_set();
    put(text_monster_persent, rate);
    skill_text_set();
}

void text_script::text_korea_set() { apply_table(0); }
void text_script::text_english_set() { apply_table(1); }
void text_script::text_japan_set() { apply_table(2); }
void text_script::text_china_set() { apply_table(3); }
void text_script::text_taiwan_set() { apply_table(4); }
void text_script::text_rusia_set() { apply_table(5); }

// Writes one language's text into every target, in table order. A copy takes what its source
// row has just been given, so it never keeps a word of the language shown before.
void text_script::apply_table(std::size_t language) {
    const std::vector<interface_row>& rows = game_text_tables().interface;
    std::vector<std::string> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const interface_row& row = rows[i];
        values[i] = row.copy_of >= 0 ? values[static_cast<std::size_t>(row.copy_of)] + row.suffix : row.cells[language];
        if (row.kind == text_target_kind::scene) {
            if (i < row_texts_.size() && row_texts_[i] != nullptr) row_texts_[i]->text = values[i];
        } else if (std::string* s = string_target(row.target)) {
            *s = values[i];
        }
    }
    const std::string code(language_codes[language]);
    language_string = code;
    if (code != "KOREA") eng().log().line("LANGUAGE_" + code);
    eng().store().set_string("LANGUAGE_STRING", language_string);
}

std::optional<std::string_view> text_script::built_text(std::string_view key) const {
    const keyed_row* row = game_text_tables().find(key);
    if (row == nullptr) return std::nullopt;
    return row->pick(language_string);
}

}  // namespace grim
