#pragma once
// The invasion map's fixed data: 228 castles in six zones of 38, each a gold, mana or monster
// castle with its look and hit points, and the five towers beside them. The tables live in
// invasion_castles.cpp; the per-minute rewards are built from them by invasion_script.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/decimal_number.h"

namespace grim {

inline constexpr int invasion_castle_count = 228;
inline constexpr int invasion_zone_size = 38;
inline constexpr int invasion_zone_count = 6;

enum class castle_kind { gold, mana, monster };

bool invasion_castle_ok(int num);                 // 1 to 228
// The castle a button's text names: its plain digits without leading zeros; 0 for anything else.
int invasion_castle_of_text(std::string_view what);
int invasion_castle_zone(int num);                // (N − 1) div 38 + 1
int invasion_castle_position(int num);            // (N − 1) mod 38 + 1
castle_kind invasion_castle_kind(int num);
// The mana per minute of a mana castle (1 to 7); 0 for the others.
std::int64_t invasion_castle_mana(int num);
// The monster number a monster castle unlocks (4 to 55); 0 for the others.
int invasion_castle_monster(int num);
// The castle's look in battle, or -1 for a gold castle whose look is drawn at each selection.
int invasion_castle_fixed_look(int num);
// The gold multiplier of zone Z: 2 × Z + 3.
int invasion_zone_gold_multiplier(int zone);
// The position addend of a castle at `position` (1 to 38) of its zone.
int invasion_position_addend(int position);
// Hit points of castle `num` with position addend `addend` (zones 2 to 6 use it); exact.
decimal_number invasion_castle_hp(int num, int addend);
// The same by the formula of `zone`, whatever zone the castle lies in: the selection works out
// the points by the zone map shown.
decimal_number invasion_zone_castle_hp(int zone, int num, int addend);

// The first castles of zones 3 and 4 can be attacked only from these player levels.
struct level_gate {
    int castle;
    int player_lv;
    int notice;  // the part of the player-level notice that says which gate holds
};
inline constexpr std::array<level_gate, 2> invasion_level_gates{{{77, 150, 1}, {115, 350, 2}}};
// The gate before castle `num`, or nullptr.
const level_gate* invasion_level_gate(int num);

// The towers "a" to "e": tower k stands on zone map k and opens when that zone is complete. Floor
// f of a tower has floor_1_hp × (1 + 0.5 × (f − 1)) hit points, and a battle that ends on floor f
// pays f times the gold and mana per floor.
struct tower_entry {
    char letter;
    int zone;
    int open_at;  // invasion_clear_int at least this
    std::int64_t floor_1_hp;
    std::int64_t gold_per_floor;
    std::int64_t mana_per_floor;
};
inline constexpr std::array<tower_entry, 5> invasion_towers{{
    {'a', 1, 38, 2'000'000, 500'000, 20},
    {'b', 2, 76, 100'000'000, 50'000'000, 100},
    {'c', 3, 114, 1'000'000'000, 5'000'000'000, 200},
    {'d', 4, 152, 1'000'000'000'000, 100'000'000'000, 300},
    {'e', 5, 190, 1'000'000'000'000'000, 10'000'000'000'000, 400},
}};
// The tower of `letter`, or nullptr.
const tower_entry* invasion_tower(std::string_view letter);

}  // namespace grim
