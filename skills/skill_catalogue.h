#pragma once
// The ten battle skills: what each one is, what it costs, how far it goes, and the values that
// follow from its level (damage, effect time or percent, price of the next level). The skill
// screen (canvas_skill_script) keeps the current values in its statics; everything else reads
// them there. This file is the one place the numbers live.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

inline constexpr int skill_count = 10;

struct skill_entry {
    char code;                  // '1' to '9', 'a' for skill 10: its character in sets and the bought string
    int cool_time;              // seconds on the bar; 0 for the two passive skills
    int max_level;
    std::int64_t buy_cost;      // gold, once
    std::int64_t up_cost;       // the unit price U of the level prices
    float price_factor;         // f: the price steps every 1 / f levels
};

// Skill n, 1 to 10; nothing outside.
const skill_entry* skill_catalogue_entry(int n);
bool skill_number_ok(int n);
// The skill whose code this is, 1 to 10; 0 for '0' and for any character that is no skill.
int skill_of_code(char code);

// The stored key of skill n's level: "SKILL_1_LEVEL" to "SKILL_10_LEVEL".
std::string skill_level_key(int n);
// Whether the bought string (the codes of the owned skills) holds skill n.
bool skill_owned(std::string_view bought, int n);

// The damage of skills 1, 2, 7 and 8 at level L, in the game's 32-bit float steps.
std::int64_t skill_damage_at(int skill, int level);
// The price of raising skill n from `level` to the next level.
std::int64_t skill_level_price(int skill, int level);
// The price of the `count` levels from `level` on: the single prices summed, each at its own level.
std::int64_t skill_levels_price(int skill, int level, int count);

// Effect times and percents by level.
float skill_3_act_time_at(int level);
float skill_4_act_time_at(int level);
float skill_5_act_time_at(int level);
float skill_6_act_up_at(int level);
float skill_6_act_up_time_at(int level);
float skill_7_stop_time_at(int level);
std::int64_t skill_passive_percent_at(int level);   // skills 9 and 10

// A skill set is five codes from "0123456789a", no skill twice ('0' may repeat).
inline constexpr std::string_view empty_skill_set = "00000";
bool skill_set_ok(std::string_view set);

}  // namespace grim
