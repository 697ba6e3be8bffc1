/*
 * Registers three skill components under string names, together with the methods that can be
 * reached by name and the reset of each class's statics. The names are plain strings paired with
 * member pointers, so renaming a method in C++ leaves its registered name as it was.
 */
#include "skills/register.h"

#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

void register_skills(component_registry& r) {
    r.add<skill_script>("skill_script").method("skill_click", &skill_script::skill_click);
    using cs = canvas_skill_script;
    // Only a subset of the public methods is listed; helpers such as skill_damage_set or
    // raise_level are called from C++ alone and need no entry.
    r.add<cs>("canvas_skill_script")
        .method("buy_skill", &cs::buy_skill)
        .method("skill_upgrade_click", &cs::skill_upgrade_click)
        .method("skill_upgrade_10_click", &cs::skill_upgrade_10_click)
        .method("skill_upgrade_100_click", &cs::skill_upgrade_100_click)
        .method("skill_set_type", &cs::skill_set_type)
        .method("skill_plus_click", &cs::skill_plus_click)
        .method("skill_slot_plus_click", &cs::skill_slot_plus_click)
        .method("skill_icon_minus_click", &cs::skill_icon_minus_click)
        .method("skill_set_info_obj_close", &cs::skill_set_info_obj_close);
    using as = artifact_script;
    r.add<as>("artifact_script")
        .method("artifact_pop_open", &as::artifact_pop_open)
        .method("artifact_get_btn_click", &as::artifact_get_btn_click)
        .method("artifact_pop_close", &as::artifact_pop_close)
        .method("artifact_no_slot_close", &as::artifact_no_slot_close)
        .method("artifact_up_click", &as::artifact_up_click)
        .method("artifact_up_ok", &as::artifact_up_ok)
        .method("artifact_up_pop_close", &as::artifact_up_pop_close)
        .method("slot_sell_click", &as::slot_sell_click)
        .method("artifact_sell", &as::artifact_sell)
        .method("artifact_save", &as::artifact_save);
    // Statics outlive the component instances, so a class that gains static state needs its reset
    // added here as well.
    r.add_state_reset(&skill_script::reset_statics);
    r.add_state_reset(&canvas_skill_script::reset_statics);
    r.add_state_reset(&artifact_script::reset_statics);
}

}  // namespace grim
