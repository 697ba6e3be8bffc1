/*
 * Makes the duel's component known to the registry by name, with the button methods the scene can
 * call and the reset of its static state.
 */
#include "pvp/register.h"

#include "pvp/pvp_script.h"

namespace grim {

void register_pvp(component_registry& r) {
    r.add<pvp_script>("pvp_script")
        .method("pvp_start_btn_click", &pvp_script::pvp_start_btn_click)
        .method("wait_x_btn_click", &pvp_script::wait_x_btn_click)
        .method("win_lose_pop_close", &pvp_script::win_lose_pop_close);
    r.add_state_reset(&pvp_script::reset_statics);
}

}  // namespace grim
