// The per-level values of the ten skills: damage, effect times, percents and level prices.
#include <gtest/gtest.h>

#include <cstdint>

#include "skills/skill_catalogue.h"

namespace grim {
namespace {

struct damage_case {
    int skill;
    int level;
    // Needs 64 bits: skill 2 at level 9999 deals 904889748160894, far past what a 32-bit integer
    // holds.
    std::int64_t damage;
};

TEST(skill_values, damage_follows_the_float_steps_of_each_damage_skill) {
    // Levels 1, 2 and 10 are the game's own figures; 100 and 9999 were worked out step by step
    // in binary32 apart from this code.
    const damage_case cases[] = {
        {1, 1, 50},   {1, 2, 63},   {1, 10, 2043},  {1, 100, 2850048},  {1, 9999, 96861436248112},
        {2, 1, 400},  {2, 2, 525},  {2, 10, 19020}, {2, 100, 26625384}, {2, 9999, 904889748160894},
        {7, 1, 160},  {7, 2, 213},  {7, 10, 8027},  {7, 100, 11250152}, {7, 9999, 382347786584216},
        {8, 1, 130},  {8, 2, 172},  {8, 10, 6424},  {8, 100, 9000124},  {8, 9999, 305878242689148},
    };
    // The integers must match exactly. The rows for levels 100 and 9999 are the most sensitive to
    // a change in the order or width of the float steps, since rounding differences grow with the
    // value.
    for (const auto& c : cases)
        EXPECT_EQ(skill_damage_at(c.skill, c.level), c.damage) << "skill " << c.skill << " at level " << c.level;
    EXPECT_EQ(skill_damage_at(3, 10), 0) << "a skill without damage has none";
}

struct float_case {
    // Names the value in a failure message, where the function pointer would say nothing readable.
    const char* what;
    // A plain function of the level alone, so that one loop can run every row.
    float (*value)(int);
    int level;
    float expected;
};

TEST(skill_values, times_and_percents_by_level_as_32_bit_floats) {
    const float_case cases[] = {
        {"Shout of anger time", skill_3_act_time_at, 1, 8.0f},
        {"Shout of anger time", skill_3_act_time_at, 10, 8.2700005f},   // 8 + 0.03f × 9 in binary32
        {"Steal Gold time", skill_4_act_time_at, 1, 10.0f},
        {"Steal Gold time", skill_4_act_time_at, 10, 10.9f},
        {"Wind Rush time", skill_5_act_time_at, 1, 7.0f},
        {"Wind Rush time", skill_5_act_time_at, 10, 7.27f},
        {"Power of transcendence percent", skill_6_act_up_at, 1, 50},
        {"Power of transcendence percent", skill_6_act_up_at, 10, 68},
        {"Power of transcendence time", skill_6_act_up_time_at, 1, 8.0f},
        {"Power of transcendence time", skill_6_act_up_time_at, 10, 8.2700005f},
        {"Power of transcendence time", skill_6_act_up_time_at, 234, 14.99f},
        {"Power of transcendence time", skill_6_act_up_time_at, 235, 15.0f},   // 15.02 held at 15
        {"Power of transcendence time", skill_6_act_up_time_at, 999, 15.0f},
        {"Freeze stop", skill_7_stop_time_at, 1, 3.0f},
        {"Freeze stop", skill_7_stop_time_at, 10, 3.09f},
        {"Freeze stop", skill_7_stop_time_at, 500, 7.99f},
        {"Freeze stop", skill_7_stop_time_at, 700, 9.99f},
        {"Freeze stop", skill_7_stop_time_at, 701, 10.0f},
        {"Freeze stop", skill_7_stop_time_at, 9999, 10.0f},
    };
    // EXPECT_EQ gives floats no tolerance, so a result one rounding step away fails. Freeze stop
    // gains 0.01 a level: 3 + 0.01 × 699 is 9.99 at level 700, level 701 reaches 10, and level
    // 9999 must still read 10.
    for (const auto& c : cases) EXPECT_EQ(c.value(c.level), c.expected) << c.what << " at level " << c.level;
    // One percent a level: 20 at level 1 and 20 + 9 = 29 at level 10.
    EXPECT_EQ(skill_passive_percent_at(1), 20);
    EXPECT_EQ(skill_passive_percent_at(10), 29);
}

TEST(skill_values, next_level_prices_step_with_the_price_factor) {
    // The figures fit base + base × L × L × (1 + t). At level 1, with t = 0, that is twice the
    // base, so base 100 gives skill 1 its 200.
    const std::int64_t at_level_1[] = {200, 1000, 30000, 8000, 50000, 30000, 3000, 2400, 70000, 70000};
    for (int n = 1; n <= skill_count; ++n) EXPECT_EQ(skill_level_price(n, 1), at_level_1[n - 1]) << "skill " << n;
    // Level 9 costs 100 + 100 × 81 = 8200; level 10 costs 100 + 100 × 100 × 2 = 20100.
    EXPECT_EQ(skill_level_price(1, 9), 8200) << "t = 0 below level 10";
    EXPECT_EQ(skill_level_price(1, 10), 20100) << "t = 1 from level 10";
    EXPECT_EQ(skill_level_price(2, 10), 100500);
    // With f = 0.5, level 2 already has t = 1, so the squared part doubles and the price is
    // 135000.
    EXPECT_EQ(skill_level_price(3, 2), 15000 + 15000 * 4 * 2) << "f = 0.5 steps every second level";
    // The bulk prices sum the single prices, each at its own level.
    EXPECT_EQ(skill_levels_price(1, 1, 10), 49500);
    // Levels 10 to 19 all have t = 1, and their squares sum to 2185: 10 × 100 + 200 × 2185 =
    // 438000.
    EXPECT_EQ(skill_levels_price(1, 10, 10), 438000);
    // The largest price the screen can ask: skill 7's hundred levels from 9898 still fit 64 bits.
    EXPECT_EQ(skill_levels_price(7, 9898, 100), 14773524732337500);
}

TEST(skill_sets, are_five_codes_with_no_skill_twice) {
    // The code 0 marks an empty place and may repeat; a skill's code may not.
    for (const char* good : {"00000", "12345", "0020a", "9a000", "00001"}) EXPECT_TRUE(skill_set_ok(good)) << good;
    // These fail by length, by a repeated skill, or by a character outside 0 to 9 and a. The
    // capital A is refused too.
    for (const char* bad : {"", "0000", "000000", "1100a", "aa000", "0b000", "A0000", "0000-", "1 000"})
        EXPECT_FALSE(skill_set_ok(bad)) << "'" << bad << "'";
    EXPECT_EQ(skill_of_code('a'), 10);
    EXPECT_EQ(skill_of_code('0'), 0);
    // Skill 10 is found by its code a, not by the digits 1 and 0.
    EXPECT_TRUE(skill_owned("13a", 10));
    EXPECT_FALSE(skill_owned("13a", 2));
    EXPECT_FALSE(skill_owned("13a", 11));
}

}  // namespace
}  // namespace grim
