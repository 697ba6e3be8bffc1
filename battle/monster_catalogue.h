#pragma once
// What the game knows about each monster number: the skin that draws it, its base attack and
// the gate's economy values, and the tables by stars that the gate, the slots and the book share.
#include <cstdint>
#include <optional>
#include <string_view>

#include "battle/monster_slot.h"
#include "platform/decimal_number.h"
#include "platform/geometry.h"

namespace grim {

struct monster_entry {
    std::string_view skin;       // the skeleton skin
    std::int64_t base_attack;
    std::int64_t cost_base;      // the next tap costs this × 1.5, less the artifact reduction
    std::int64_t sale_base;      // the gold sale base is this × 2.5
    float mana_value;            // 0: the monster converts into gold
};

// The entry of monster `num`, or nothing outside 1 to 55.
const monster_entry* monster_catalogue_entry(int num);
bool monster_number_ok(int num);

// The skin the empty gate shows.
inline constexpr std::string_view empty_gate_skin = "default";

// Skill letters: the first three come from the first pool, a fourth (5 stars only) from the second.
inline constexpr std::string_view letter_pool_first = "abcdef";
inline constexpr std::string_view letter_pool_fourth = "abcde";
// What a letter gives, in percent. Letters a to f in places 1 to 3 give their step once per letter
// of the monster (attack, speed, critical damage, critical chance, damage and critical damage per
// level); a fourth letter a to e gives its amount to the whole team (attack, speed, critical
// damage, critical chance, stage gold).
inline constexpr int own_letter_steps[] = {30, 2, 30, 2, 5, 5};
inline constexpr int team_letter_amounts[] = {30, 2, 30, 2, 30};

inline constexpr int star_min = 1;
inline constexpr int star_max = 5;
bool star_count_ok(int stars);
// The colour of a name with this many stars (white, green, blue, violet, yellow); nothing outside 1 to 5.
std::optional<color> star_color(int stars);
// The star factor of an attack: 1 + 0.5 per star above the first, as an exact decimal.
std::optional<decimal_number> star_factor(int stars);

// A percent bonus as a factor of an attack: p × 0.010001 in 32-bit float, kept to 7 significant digits.
inline decimal_number percent_factor(float p) { return decimal_number(p * 0.010001f); }

}  // namespace grim
