#include "skills/skill_script.h"

#include "core/game_manager_script.h"
#include "core/saved_keys.h"

namespace grim {

void skill_script::passive_flags_from(const std::string& skill_set) {
    skill_9_act_bool = skill_set.find('9') != std::string::npos;
    skill_10_act_bool = skill_set.find('a') != std::string::npos;
}

void skill_script::skill_pos_main_set() {
    game_manager_script::skill_set_main = stored_text(eng(), "SKILL_SET_MAIN");
    passive_flags_from(game_manager_script::skill_set_main);
}

void skill_script::skill_pos_invasion_set() { passive_flags_from(game_manager_script::skill_set_map); }

void skill_script::skill_pos_pvp_set() { passive_flags_from(game_manager_script::skill_set_pvp); }

}  // namespace grim
