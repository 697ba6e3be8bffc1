#pragma once
// The twelve artifact kinds and the rules of the stored artifact slots: what a slot's record may
// hold, what each kind adds to the eight bonus totals at each level, and what a roll, a level-up
// and a sale cost or pay. The artifact screen (artifact_script) keeps the slots and the totals;
// this file is the one place the numbers live.
//
// A record is three characters: the kind's letter "a" to "l", the stars "1" to "5" and the level
// digit "0" to "9" (level = digit + 1, the top level 10 shown as "Max"); "000" is an empty slot.
// The stored string is the seven records of slots 1 to 7, always 21 characters.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_text.h"   // general_number_text, for the values' texts

namespace grim {

inline constexpr int artifact_slot_count = 7;
inline constexpr int artifact_kind_count = 12;
inline constexpr std::string_view artifact_letters = "abcdefghijkl";
inline constexpr std::string_view empty_artifact_record = "000";
inline constexpr int artifact_top_digit = 9;

// The eight totals, in the order of artifact_script's statics.
enum class artifact_total { atk, speed, criatk, crirate, gold, soul, summon, skill_time };
inline constexpr int artifact_total_count = 8;

// One bonus of a kind: value = step × digit + base(stars), in 32-bit floats.
struct artifact_bonus {
    artifact_total total;
    std::array<float, 5> base;   // for 1 to 5 stars
    float step;                  // per level digit
};

struct artifact_kind {
    char letter;
    int bonus_count;             // 1, or 2 for h to k
    std::array<artifact_bonus, 2> bonus;
};

// The kind of a letter, or nullptr. Its number (thumbnail index) is its place in the letters + 1.
const artifact_kind* artifact_kind_of(char letter);
int artifact_kind_number(char letter);   // 1 to 12; 0 for no kind

// A record as the game reads it; `filled` is false for "000".
struct artifact_record {
    bool filled = false;
    char letter = '0';
    int stars = 0;
    int digit = 0;
};

// Whether three characters are "000" or a letter a to l, a star 1 to 5 and a digit 0 to 9.
bool artifact_record_ok(std::string_view record);
artifact_record parse_artifact_record(std::string_view record);   // "000" for a bad one
std::string artifact_record_text(char letter, int stars, int digit);

// Whether a stored string is exactly seven good records.
bool artifact_string_ok(std::string_view s);
// The stored string with every bad record (and every missing one) "000", and nothing past the
// seventh. Each change is described in `faults` ("record 3 'x7z' is no artifact", ...).
std::string artifact_string_fixed(std::string_view s, std::vector<std::string>* faults = nullptr);
// The filled records moved to the front in their order, the empty ones after them.
std::string artifact_string_compacted(std::string_view s);
// Record of slot n (1 to 7) of a good string, and the string with it replaced.
std::string artifact_slot_record(std::string_view s, int n);
std::string artifact_string_with(std::string_view s, int n, std::string_view record);

// The value of bonus `which` (0 or 1) of a filled record.
float artifact_bonus_value(const artifact_record& r, int which);

// Prices in gems.
int artifact_roll_price(int filled_slots);   // 0 to 7 filled slots
int artifact_up_price(int digit);            // raising a slot from this digit
int artifact_sale_value(int stars, int digit);
// The stars a roll of 1 to 999 gives.
int artifact_stars_of_roll(int roll);

}  // namespace grim
