// The skill screen's panels: each skill's level, name, description with its current numbers and
// its cooldown line (a fixed label for the two passive skills), in the current language.
#include <cstdio>

#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_catalogue.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using cs = canvas_skill_script;

const char* const green = "<color='#5DEC67'>";
const char* const end = "</color>";

// A float as the game writes it in a text: up to seven significant digits, no trailing zeros.
std::string general(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::string short_text(std::int64_t v) {
    game_manager_script* gm = game_manager_script::game_manager_script_singleton;
    if (gm == nullptr) return std::to_string(v);
    gm->number_string_change(v);
    return game_manager_script::number_string;
}

const char* const english_names[skill_count] = {
    "Lightning Bolt", "Fire Storm", "Shout of anger",      "Steal Gold",         "Wind Rush",
    "Power of transcendence", "Freeze", "Poison", "Aura of battlefield", "Concentrated attack",
};

std::string english_info(int n) {
    const std::string g = green;
    switch (n) {
        case 1: return "Immediately " + g + short_text(cs::skill_1_damage) + end + " Lightning damage.";
        case 2: return "Immediately " + g + short_text(cs::skill_2_damage) + end + " Fire damage";
        case 3: return "Critical attack rate increases\nsignificantly for " + g + general(cs::skill_3_act_time) + " seconds." + end;
        case 4: return "Each time a monster attacks,\ndrop 3x gold for " + g + general(cs::skill_4_act_time) + " seconds." + end;
        case 5: return "Attack speed increases\nsignificantly for " + g + general(cs::skill_5_act_time) + " seconds." + end;
        case 6:
            return "Monster damage increased\nby " + g + "+" + general(cs::skill_6_act_up) + "%" + end + " for " + g +
                   general(cs::skill_6_act_up_time) + " seconds." + end;
        case 7:
            return "Immediately " + g + short_text(cs::skill_7_damage) + end + " Ice damage,\nStop boss time for " + g +
                   general(cs::skill_7_stop_time) + " seconds." + end;
        case 8: return "Attacks " + g + short_text(cs::skill_8_damage) + end + " poison damage\nevery second for 5 sec.";
        case 9: return "All monsters increase attack power\nby " + g + "+" + std::to_string(cs::skill_9_damage) + "%" + end;
        case 10: return "All monsters " + g + "+" + std::to_string(cs::skill_10_damage) + "%" + end + "\n Increased Critical Damage.";
        default: return {};
    }
}

void put(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

}  // namespace

void text_script::bind_skill_panels(field_binder& b) {
    bind_list(b, "skill_lv_Text", skill_lv_Text);
    bind_list(b, "skill_name_Text", skill_name_Text);
    bind_list(b, "skill_info_Text", skill_info_Text);
    bind_list(b, "skill_colltime_Text", skill_colltime_Text);
}

void text_script::skill_info_set(int n) {
    const skill_entry* e = skill_catalogue_entry(n);
    if (e == nullptr) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    put(skill_lv_Text[i], "Lv." + std::to_string(game_manager_script::skill_level[i]));
    put(skill_name_Text[i], english_names[i]);
    put(skill_info_Text[i], english_info(n));
    put(skill_colltime_Text[i], e->cool_time > 0 ? "Cooldown : " + std::to_string(e->cool_time) + "sec" : "Sustained skill");
}

void text_script::skill_text_set() {
    for (int n = 1; n <= skill_count; ++n) skill_info_set(n);
}

}  // namespace grim
