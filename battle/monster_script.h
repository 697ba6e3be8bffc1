#pragma once
// The summoning gate and the slot monsters' attacks.
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

#define MONSTER_STATICS(X)                     \
    X(bool, monster_auto_tab_bool, false)      \
    X(int, monster_select_num, 0)              \
    X(bool, cri_chk_bool, false)

class monster_script : public component {
public:
    MONSTER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { MONSTER_STATICS(GRIM_RESET_STATIC) }

    // Starts the slot monsters' attack loops.
    void monster_atk_start_set();
    // Shows the highest unlocked monster and stores its number.
    void monster_high_name_set();
    void ticket_chk() {}
};

}  // namespace grim
