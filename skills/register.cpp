#include "skills/register.h"

#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

void register_skills(component_registry& r) {
    r.add<skill_script>("skill_script").method("skill_click", &skill_script::skill_click);
    using cs = canvas_skill_script;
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
    r.add<artifact_script>("artifact_script");
    r.add_state_reset(&skill_script::reset_statics);
    r.add_state_reset(&canvas_skill_script::reset_statics);
    r.add_state_reset(&artifact_script::reset_statics);
}

}  // namespace grim
