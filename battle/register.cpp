#include "battle/register.h"

#include "battle/castle_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"

namespace grim {

void register_battle(component_registry& r) {
    r.add<monster_script>("monster_script");
    r.add<monster_pop_script>("monster_pop_script");
    r.add<castle_script>("castle_script");
    r.add<effect_manager>("effect_manager");
    r.add_state_reset(&monster_script::reset_statics);
    r.add_state_reset(&monster_pop_script::reset_statics);
    r.add_state_reset(&effect_manager::reset_statics);
}

}  // namespace grim
