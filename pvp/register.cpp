#include "pvp/register.h"

#include "pvp/pvp_script.h"

namespace grim {

void register_pvp(component_registry& r) {
    r.add<pvp_script>("pvp_script");
    r.add_state_reset(&pvp_script::reset_statics);
}

}  // namespace grim
