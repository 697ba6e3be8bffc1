#pragma once
// The stage castles' hit points: the bands of the stage formula, kept as data in one place.
#include "platform/decimal_number.h"

namespace grim {

// Hit points of castle `sub_stage` (1 to 10) of `stage` (1 and up), before the boss's factor.
// A value beyond the decimal's range saturates at its largest value (and logs one line).
decimal_number castle_hp_for(int stage, int sub_stage);

// The boss (sub-stage 10) has this many times the hit points of the formula: exactly 1.5.
decimal_number castle_boss_factor();

}  // namespace grim
