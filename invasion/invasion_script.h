#pragma once
// The invasion map, its battles and the Tower of Infinity.
#include <cstdint>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

#define INVASION_STATICS(X)                       \
    X(std::int64_t, invation_total_gold, 0)       \
    X(std::int64_t, invation_total_mana, 0)       \
    X(bool, invasion_start_bool, false)           \
    X(bool, invasion_end_chk, false)

class invasion_script : public component {
public:
    INVASION_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { INVASION_STATICS(GRIM_RESET_STATIC) }

    void set_invasion() {}
    void invasion_pop_close() {}
    void invasion_end_pop_open() {}
    void invasion_end_pop_close() {}
    void invasion_bonus_set(int /*minutes*/) {}
    void battle_point_set() {}
    // One hit on the battle's castle or tower floor; nothing while no invasion battle runs.
    void invasion_castle_hp_set(const decimal_number& /*damage*/) {}
};

}  // namespace grim
