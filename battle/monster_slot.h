#pragma once
// One of the eight battle slots: the monster placed there and what it is stored with.
#include <array>
#include <string>

namespace grim {

inline constexpr int slot_count = 8;
inline constexpr int monster_count = 55;   // monster numbers 1 to 55; 0 is none

struct monster_slot {
    int monster_num = 0;                 // 0: empty
    int monster_lv = 0;
    std::string monster_skill_string;    // the monster's skill letters; stars = letters + 1
};

using slot_array = std::array<monster_slot, slot_count>;

}  // namespace grim
