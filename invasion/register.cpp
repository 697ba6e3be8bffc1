/*
 * Enters the invasion screen's two components in the registry under their text names, together
 * with the methods that can be called by name and the reset of the screen's static state.
 */
#include "invasion/register.h"

#include "invasion/invasion_arrow_script.h"
#include "invasion/invasion_script.h"

namespace grim {

void register_invasion(component_registry& r) {
    // Each string is separate from the member pointer beside it, so renaming a method in C++
    // leaves its published name as it was. The six scroll methods take no argument and pass their
    // zone number to scroll_view.
    r.add<invasion_script>("invasion_script")
        .method("castle_click", &invasion_script::castle_click)
        .method("scroll_1_view", &invasion_script::scroll_1_view)
        .method("scroll_2_view", &invasion_script::scroll_2_view)
        .method("scroll_3_view", &invasion_script::scroll_3_view)
        .method("scroll_4_view", &invasion_script::scroll_4_view)
        .method("scroll_5_view", &invasion_script::scroll_5_view)
        .method("scroll_6_view", &invasion_script::scroll_6_view)
        .method("invasion_zone_clear_pop_close", &invasion_script::invasion_zone_clear_pop_close)
        .method("invasion_pop_close", &invasion_script::invasion_pop_close)
        .method("player_lv_no_pop_close", &invasion_script::player_lv_no_pop_close)
        .method("invasion_bonus_click", &invasion_script::invasion_bonus_click)
        .method("invasion_battle_click", &invasion_script::invasion_battle_click)
        .method("invasion_end_pop_close", &invasion_script::invasion_end_pop_close)
        .method("invasion_end", &invasion_script::invasion_end);
    r.add<invasion_arrow_script>("invasion_arrow_script");
    // Statics outlive any one component, so their reset is registered apart from it.
    r.add_state_reset(&invasion_script::reset_statics);
}

}  // namespace grim
