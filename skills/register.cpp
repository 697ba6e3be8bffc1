#include "skills/register.h"

#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

void register_skills(component_registry& r) {
    r.add<skill_script>("skill_script");
    r.add<canvas_skill_script>("canvas_skill_script");
    r.add<artifact_script>("artifact_script");
    r.add_state_reset(&skill_script::reset_statics);
    r.add_state_reset(&canvas_skill_script::reset_statics);
    r.add_state_reset(&artifact_script::reset_statics);
}

}  // namespace grim
