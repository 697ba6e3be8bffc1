/*
 * Turns the levels of skills 6, 9 and 10 into shared statics; level 1 gives 50, 20, 20.
 */
#include "skills/canvas_skill_script.h"

#include "core/game_manager_script.h"

namespace grim {

void canvas_skill_script::skill_damage_set() {
    const auto& lv = game_manager_script::skill_level;
    skill_6_act_up = static_cast<float>(2 * lv[5] + 48);
    skill_9_damage = lv[8] + 19;
    skill_10_damage = lv[9] + 19;
}

}  // namespace grim
