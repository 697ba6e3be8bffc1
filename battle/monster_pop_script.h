#pragma once
// The eight slots: placement, the stat pass and the slot panels.
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

#define MONSTER_POP_STATICS(X) X(int, chk_monster_gold_bonus_all, 0)

class monster_pop_script : public component {
public:
    MONSTER_POP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { MONSTER_POP_STATICS(GRIM_RESET_STATIC) }

    // Recomputes every slot's values and refreshes the slot panels.
    void slot_all_chk() {}
};

}  // namespace grim
