#include "skills/artifact_script.h"

#include "core/game_manager_script.h"

namespace grim {

void artifact_script::artifact_all_set() {
    artifact_atk_bonus = artifact_speed_bonus = artifact_criatk_bonus = artifact_crirate_bonus = 0;
    artifact_gold_bonus = artifact_soul_bonus = artifact_summon_bonus = artifact_skill_time_bonus = 0;
    if (game_manager_script::artifact_save_string.empty()) game_manager_script::artifact_save_string = std::string(21, '0');
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->slot_all_set();
}

}  // namespace grim
