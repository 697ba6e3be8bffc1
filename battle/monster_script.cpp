#include "battle/monster_script.h"

#include "core/game_manager_script.h"
#include "platform/preference_store.h"

namespace grim {

void monster_script::monster_atk_start_set() { game_manager_script::monster_attack_act_bool = true; }

void monster_script::monster_high_name_set() {
    eng().store().set_int("MONSTER_HIGH_NUM", game_manager_script::monster_high_num);
}

}  // namespace grim
