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

// The towers "a" to "e": tower k stands on zone map k and opens when that zone is complete.
struct tower_entry {
    char letter;
    int zone;
    int open_at;  // invasion_clear_int at least this
};
inline constexpr std::array<tower_entry, 5> invasion_towers{{
    {'a', 1, 38}, {'b', 2, 76}, {'c', 3, 114}, {'d', 4, 152}, {'e', 5, 190},
}};
// The tower of `letter`, or nullptr.
const tower_entry* invasion_tower(std::string_view letter);

}  // namespace grim
