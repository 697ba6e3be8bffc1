#pragma once
// The duel's messages between the two games: text pieces joined by ':', the kind first.
//
//   player_2_act:<slot 1-8>                       a slot monster starts its attack
//   player_2_damage:<hit damage, decimal text>    a hit lands
//   skill_act_1|2|7|8:<skill damage, digits>      Lightning Bolt, Fire Storm, Freeze, Poison
//   skill_act_3|5|6                               the three buffs, nothing after the kind
//   player_what:<level>{:<monster>:<name>:<attack>:<letters>} x 8    the line-up
//
// The writers only write sound messages: numbers in the game's locale-free forms (no grouping,
// no exponent), never an empty piece (an empty slot is "0:0:0:0"), no ':' inside a name or an
// attack text, names and attack texts cut so that a line-up stays well under the size limit.
// The reader takes whatever a peer sends and trusts none of it (see read_duel_message).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_number.h"

namespace grim {

inline constexpr std::size_t duel_message_limit = 2048;   // bytes; a longer message is not read
inline constexpr std::size_t duel_name_limit = 40;        // characters of a slot's name
inline constexpr std::size_t duel_attack_limit = 16;      // characters of a slot's attack text
inline constexpr int duel_level_limit = 999999;           // a received level is clamped to 0 to this
inline constexpr int duel_slot_count = 8;

// The duel's names of the skills that travel: skills 1, 2, 3, 5, 6, 7 and 8.
enum class duel_skill { bolt, fire, cri, speed, power, ice, poison };
std::string_view duel_skill_name(duel_skill skill);   // "bolt", "fire", ...
std::optional<duel_skill> duel_skill_from_name(std::string_view name);
int duel_skill_number(duel_skill skill);               // 1, 2, 3, 5, 6, 7, 8
bool duel_skill_deals_damage(duel_skill skill);        // bolt, fire, ice and poison

// One slot of the own line-up as the writer reads it.
struct duel_slot_view {
    int monster_num = 0;            // 0: empty
    std::string_view name;
    std::string_view attack;
    int letter_count = 0;
};

// Each writer replaces `out` with the message, reusing its space.
void write_player_2_act(std::string& out, int slot);
void write_player_2_damage(std::string& out, const decimal_number& damage);
void write_skill_act(std::string& out, duel_skill skill, std::int64_t damage);
void write_player_what(std::string& out, int level, std::span<const duel_slot_view, duel_slot_count> slots);

// One opponent slot as read.
struct duel_slot {
    int monster_num = 0;    // 0 to 55; 0 is an empty slot
    std::string name;       // at most duel_name_limit characters, sound UTF-8, no control characters
    std::string attack;     // at most duel_attack_limit characters, likewise
    int letter_count = 0;   // 0 to 4
};

struct duel_message {
    enum class kind_type { none, player_2_act, player_2_damage, skill_act, player_what };

    kind_type kind = kind_type::none;      // none: nothing to do
    int slot = 0;                          // player_2_act: 1 to 8
    decimal_number damage;                 // player_2_damage: finite, at least 0, 7 significant digits
    duel_skill skill = duel_skill::bolt;   // skill_act
    std::int64_t skill_damage = 0;         // skill_act of a damage skill: at least 0
    int level = 0;                         // player_what: 0 to duel_level_limit
    std::array<duel_slot, duel_slot_count> slots;
    int slots_read = 0;                    // player_what: slots 1 to this were read whole
    std::string problem;                   // what was wrong with the message; "" when nothing

    // Working space kept between messages.
    std::string text;
    std::vector<std::string_view> pieces;
};

// Reads one received message into `m`, reusing its space.
// - Over duel_message_limit bytes: nothing is read. The bytes are read as UTF-8, each invalid
//   sequence becoming U+FFFD; the text is split at ':' and empty pieces are dropped.
// - Numbers: only an optional '-', digits and an optional '.' with digits (no NaN, infinity,
//   hex, exponent, sign '+', spaces or grouping), range-checked before any conversion, then read
//   as the game's 32-bit float and truncated where a whole number is meant.
// - A missing or unreadable piece stops the message there and says so in `problem`; for a
//   line-up the slots before it stand (`slots_read`). A line-up whose pieces run out before a
//   slot's number, or within an empty slot ("0"), has that slot and the rest read as empty: the
//   tail a writer of empty pieces leaves behind.
// - A slot of "player_2_act" other than the texts "1" to "8" and an unknown kind do nothing.
void read_duel_message(std::span<const std::uint8_t> data, duel_message& m);

}  // namespace grim
