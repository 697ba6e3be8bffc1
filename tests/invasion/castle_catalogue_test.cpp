// The invasion map's castles: their kinds, rewards, unlocked monsters, looks and hit points.
#include <gtest/gtest.h>

#include <string>

#include "invasion/invasion_castles.h"
#include "invasion/invasion_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

// For literals known to be numbers: the parse result is dereferenced without a check.
decimal_number dec(const char* text) { return *decimal_number::parse(text); }

struct invasion_world : testing::game_fixture {
    invasion_script& inv() { return get<invasion_script>("invasion_manager"); }
};

// Monsters must be unlocked one by one in map order. The count starts from 3, so the first castle
// gives 4 and the 52nd gives 55. The three kinds add up to the whole map: 146 + 30 + 52 = 228.
TEST(invasion_castle_catalogue, counts_kinds_and_unlocks_monsters_in_map_order) {
    int gold = 0, mana = 0, monster = 0, last_monster = 3;
    for (int n = 1; n <= invasion_castle_count; ++n) {
        switch (invasion_castle_kind(n)) {
        case castle_kind::gold: ++gold; break;
        case castle_kind::mana: ++mana; break;
        case castle_kind::monster:
            ++monster;
            EXPECT_EQ(invasion_castle_monster(n), last_monster + 1) << "castle " << n;
            last_monster = invasion_castle_monster(n);
            break;
        }
    }
    EXPECT_EQ(gold, 146);
    EXPECT_EQ(mana, 30);
    EXPECT_EQ(monster, 52);
    // The first and last monster castles, and a zone border.
    EXPECT_EQ(invasion_castle_monster(2), 4);
    // A zone has 38 castles, so 38 closes zone 1 and 43 is the first monster castle of zone 2; the
    // numbering runs on from 15 to 16.
    EXPECT_EQ(invasion_castle_monster(38), 15);
    EXPECT_EQ(invasion_castle_monster(43), 16);
    EXPECT_EQ(invasion_castle_monster(228), 55);
    EXPECT_EQ(invasion_castle_kind(227), castle_kind::mana);
    EXPECT_EQ(invasion_castle_kind(229), castle_kind::gold) << "outside the map: no monster, no mana";
    EXPECT_EQ(invasion_castle_monster(0), 0);
}

struct reward_case {
    int castle;
    std::int64_t per_minute;
};

TEST(invasion_castle_rewards, are_built_at_creation_before_any_start) {
    // The gold rewards fit k × n² + 10, where n counts gold castles alone and k is 5 in zone 1 and
    // grows by 2 a zone, to 15 in zone 6. Castle 39 has n 22 and k 7: 7 × 484 + 10 = 3398.
    const reward_case cases[] = {
        {1, 15},                      // n 1, k 5
        {3, 30},                      // n 2
        {35, 2215},                   // the last gold castle of zone 1: n 21
        {39, 3398},                   // the gold index carries into zone 2: n 22, k 7
        {42, 4385},
        {77, 19891},                  // n 47, k 9
        {115, 57034},
        {153, 122327},
        {191, 223270},
        {226, 15 * 146 * 146 + 10},   // the largest: 319,750
        {15, 1}, {31, 2}, {214, 7}, {227, 7},  // mana per minute
        {2, 0}, {228, 0},             // monster castles pay no income
    };
    invasion_world w;
    auto err = w.eng().load_scene_now("play");  // created, not yet started
    ASSERT_FALSE(err) << *err;
    invasion_script& inv = w.inv();
    for (const reward_case& c : cases) EXPECT_EQ(inv.castle_reward[c.castle], c.per_minute) << "castle " << c.castle;
    EXPECT_EQ(inv.castle_reward[226], 319750);
    // The counters as building the table leaves them: one past the 146 gold castles, and the k of
    // the last zone.
    EXPECT_EQ(inv.gold_int_count, 147);
    EXPECT_EQ(inv.gold_plus_method, 15);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(inv.color_yellow, (color{1, 0.8f, 0, 1}));
}

TEST(invasion_castle_looks, are_fixed_but_for_most_gold_castles) {
    EXPECT_EQ(invasion_castle_fixed_look(2), 0);    // monster
    EXPECT_EQ(invasion_castle_fixed_look(15), 1);   // mana
    EXPECT_EQ(invasion_castle_fixed_look(1), 2);
    EXPECT_EQ(invasion_castle_fixed_look(3), 4);
    EXPECT_EQ(invasion_castle_fixed_look(5), 3);
    EXPECT_EQ(invasion_castle_fixed_look(6), 5);
    EXPECT_EQ(invasion_castle_fixed_look(8), -1) << "drawn at each selection";
}

struct hp_case {
    int castle;
    const char* hp;  // as the text shows it, decimal places and all
};

// The texts pin the exact decimal result, trailing zeros too: a factor of 3.9 leaves one place and
// 1.54 leaves two. The last value is above 2^64, about 1.8 × 10^19, so neither a 64-bit integer
// nor a double's 53 bits of precision would give every digit.
TEST(invasion_castle_hit_points, follow_each_zone_formula_exactly) {
    const hp_case cases[] = {
        {1, "308.80"},                   // 300 + 7.8 + 1
        {2, "378.40"},
        {5, "1900.00"},
        {39, "3179498.4"},               // 536 × 39² × 3.9: one place
        {77, "660877170.80"},            // 940 × 77³ × 1.54
        {115, "272145372500"},           // 1556 × 115⁴
        {228, "31998135313929093120"},   // (40 × 5632 + 2500) × 228⁶, beyond 64 bits
    };
    for (const hp_case& c : cases) {
        // The addend depends on the castle's place within its zone, so it is worked out first and
        // handed to the formula.
        const int addend = invasion_position_addend(invasion_castle_position(c.castle));
        EXPECT_EQ(invasion_castle_hp(c.castle, addend).to_string(), c.hp) << "castle " << c.castle;
    }
}

TEST(position_addend, repeats_every_zone_and_ignores_numbers_off_the_map) {
    for (int n = 1; n + 38 <= invasion_castle_count; ++n)
        ASSERT_EQ(invasion_position_addend(invasion_castle_position(n)),
                  invasion_position_addend(invasion_castle_position(n + 38)))
            << "castle " << n;
    invasion_world w;
    w.start_play();
    invasion_script& inv = w.inv();
    // Each of these is the first castle of its zone, 38 × z + 1, and so shares castle 1's addend.
    for (int n : {39, 77, 115, 153, 191}) {
        // Cleared each time, so that an 8 left by the castle before cannot pass for a fresh
        // result.
        inv.invasion_castle_hp_plus = 0;
        invasion_script::csstle_hp_num_int = n;
        inv.invasion_castle_hp_plus_set();
        EXPECT_EQ(inv.invasion_castle_hp_plus, 8) << "castle " << n;
    }
    // The number is a static member, shared by every world in the process, so each check sets it
    // before the call.
    invasion_script::csstle_hp_num_int = 228;
    inv.invasion_castle_hp_plus_set();
    EXPECT_EQ(inv.invasion_castle_hp_plus, 5632);
    // Just below the map, just above it, and between two castles. The 5632 set for castle 228 must
    // stay, so this loop depends on the call before it.
    for (const char* off : {"0", "229", "12.5"}) {
        invasion_script::csstle_hp_num_int = dec(off);
        inv.invasion_castle_hp_plus_set();
        EXPECT_EQ(inv.invasion_castle_hp_plus, 5632) << off << " leaves the addend";
    }
}

}  // namespace
}  // namespace grim
