#pragma once
// One of the eight battle slots: the monster placed there, what it is stored with, and the battle
// values the slot pass derives from them.
#include <array>
#include <string>

#include "platform/decimal_number.h"

namespace grim {

inline constexpr int slot_count = 8;
inline constexpr int monster_count = 55;   // monster numbers 1 to 55; 0 is none

struct monster_slot {
    // Stored: "SLOT_n_MONSTER_NUM", "SLOT_n_MONSTER_LV", "SLOT_n_MONSTER_SKILL_STRING".
    int monster_num = 0;                 // 0: empty
    int monster_lv = 0;
    std::string monster_skill_string;    // the monster's skill letters; stars = letters + 1

    // Derived by the slot pass and kept in memory only. An emptied slot keeps its last values.
    decimal_number monster_power = 0;    // damage of a normal hit
    float monster_speed = 0;             // seconds taken off the attack interval
    int monster_cri_power = 0;           // critical power in percent (100 plus letters)
    int monster_cri_rate = 0;            // critical-chance points from letters
    std::string damage_string;           // short text of monster_power
    std::string cri_damage_string;       // short text of a critical hit's damage
};

using slot_array = std::array<monster_slot, slot_count>;

// The stored key of one of slot n's fields: "SLOT_n_MONSTER_" followed by "NUM", "LV" or "SKILL_STRING".
inline std::string slot_store_key(int n, const char* what) {
    return "SLOT_" + std::to_string(n) + "_MONSTER_" + what;
}

}  // namespace grim
