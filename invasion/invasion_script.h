#pragma once
// The invasion map, its battles and the Tower of Infinity. The castle tables are in
// invasion_castles.*; the per-minute rewards built from them and the castle selection are in
// invasion_script.cpp.
#include <array>
#include <cstdint>
#include <string>

#include "invasion/invasion_castles.h"
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/static_state.h"

namespace grim {

// The battle target that the last castle or tower tap leaves for the attack button.
#define INVASION_STATICS(X)                                 \
    X(std::int64_t, invation_total_gold, 0)                 \
    X(std::int64_t, invation_total_mana, 0)                 \
    X(bool, invasion_start_bool, false)                     \
    X(bool, invasion_end_chk, false)                        \
    X(bool, chk_tower_battle, false)                        \
    X(decimal_number, csstle_hp_num_int, decimal_number())  \
    X(int, castle_select_num, 0)                            \
    X(std::string, castle_select_string, "")                \
    X(int, monster_new_get_number, 0)                       \
    X(decimal_number, castle_invasion_hp_max, decimal_number())

class invasion_script : public component {
public:
    INVASION_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { INVASION_STATICS(GRIM_RESET_STATIC) }

    // Gold or mana per minute of each castle, by castle number (index 0 unused; monster castles 0).
    std::array<std::int64_t, invasion_castle_count + 1> castle_reward{};
    color color_yellow{};
    int gold_int_count = 0;    // the reward build's gold index: 147 once it has run
    int gold_plus_method = 0;  // the gold multiplier of the zone being filled
    int invasion_castle_hp_plus = 0;  // the position addend of the selected castle

    // The rewards are built at creation: the load at the scene's start rebuilds the map from them
    // before this component's own start runs.
    void awake() override;
    void start() override;

    void invasion_castle_hp_plus_set();

    void set_invasion() {}
    void invasion_pop_close() {}
    void invasion_end_pop_open() {}
    void invasion_end_pop_close() {}
    void invasion_bonus_set(int /*minutes*/) {}
    void battle_point_set() {}
    // One hit on the battle's castle or tower floor; nothing while no invasion battle runs.
    void invasion_castle_hp_set(const decimal_number& /*damage*/) {}

private:
    void build_rewards();
};

}  // namespace grim
