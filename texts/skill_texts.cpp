// The skill screen's panels: each skill's level, name, description with its current numbers and
// its cooldown line (a fixed label for the two passive skills), in the current language. The
// words are rows of the built-text table (assets/texts/dynamic.tsv); a description holds {1}
// and {2} where its numbers go, in whichever order its language says them.

#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_catalogue.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using cs = canvas_skill_script;

// A float as a text shows it: up to seven significant digits, no trailing zeros (8, 8.27, 10.9),
// "." for the point in any locale.
std::string general(float v) { return general_number_text(v); }

// The short form of the number text (123.4K).
std::string short_text(std::int64_t v) {
    game_manager_script* gm = game_manager_script::game_manager_script_singleton;
    if (gm == nullptr) return std::to_string(v);
    gm->number_string_change(v);
    return game_manager_script::number_string;
}

// Skill n's numbers in the English order of its description: the first, and the second or "".
std::pair<std::string, std::string> numbers_of(int n) {
    switch (n) {
        case 1: return {short_text(cs::skill_1_damage), {}};
        case 2: return {short_text(cs::skill_2_damage), {}};
        case 3: return {general(cs::skill_3_act_time), {}};
        case 4: return {general(cs::skill_4_act_time), {}};
        case 5: return {general(cs::skill_5_act_time), {}};
        case 6: return {general(cs::skill_6_act_up), general(cs::skill_6_act_up_time)};
        case 7: return {short_text(cs::skill_7_damage), general(cs::skill_7_stop_time)};
        case 8: return {short_text(cs::skill_8_damage), {}};
        case 9: return {std::to_string(cs::skill_9_damage), {}};
        case 10: return {std::to_string(cs::skill_10_damage), {}};
        default: return {};
    }
}

std::string filled(std::string_view pattern, const std::string& first, const std::string& second) {
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 3) == "{1}") {
            out += first;
            i += 2;
        } else if (pattern.substr(i, 3) == "{2}") {
            out += second;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void put(ui_text* t, std::string_view s) {
    if (t != nullptr) t->text = s;
}

}  // namespace

void text_script::bind_skill_panels(field_binder& b) {
    bind_list(b, GRIM_FIELD(skill_lv_Text));
    bind_list(b, GRIM_FIELD(skill_name_Text));
    bind_list(b, GRIM_FIELD(skill_info_Text));
    bind_list(b, GRIM_FIELD(skill_colltime_Text));
}

// The cooldown is the catalogue's, before any artifact shortens it.
void text_script::skill_info_set(int n) {
    const skill_entry* e = skill_catalogue_entry(n);
    if (e == nullptr) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const std::string number = std::to_string(n);
    put(skill_lv_Text[i], "Lv." + std::to_string(game_manager_script::skill_level[i]));
    if (auto name = built_text("skill_name_" + number)) put(skill_name_Text[i], *name);
    if (auto info = built_text("skill_info_" + number)) {
        const auto [first, second] = numbers_of(n);
        put(skill_info_Text[i], filled(*info, first, second));
    }
    if (e->cool_time == 0) {
        if (auto label = built_text("skill_passive_label")) put(skill_colltime_Text[i], *label);
    } else if (auto label = built_text("skill_cooldown_label"), unit = built_text("skill_cooldown_unit"); label && unit) {
        put(skill_colltime_Text[i], std::string(*label) + std::to_string(skill_script::skill_cool_time[i]) + std::string(*unit));
    }
}

void text_script::skill_text_set() {
    for (int n = 1; n <= skill_count; ++n) skill_info_set(n);
}

}  // namespace grim
