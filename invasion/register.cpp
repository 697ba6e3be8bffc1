#include "invasion/register.h"

#include "invasion/invasion_script.h"

namespace grim {

void register_invasion(component_registry& r) {
    r.add<invasion_script>("invasion_script");
    r.add_state_reset(&invasion_script::reset_statics);
}

}  // namespace grim
