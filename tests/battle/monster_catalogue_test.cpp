// The monster catalogue: its table by monster number and the lookups that read it.
#include <gtest/gtest.h>

#include <set>

#include "battle/monster_catalogue.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::gate_game;

// Pins the monster table and star tables first through the free lookup functions, then through the
// gate methods that read them in a running play scene. The scene tests follow one path: a number
// or star count goes into a field of the gate script, the gate method runs, and the result is read
// back from a field, a text, a skeleton, the store or the log. The input must be set before the
// call, since the methods take no arguments.
TEST(monster_catalogue, holds_the_fixed_rows) {
    struct row {
        int num;
        const char* skin;
        std::int64_t attack, cost, sale;
        float mana;
    };
    const row rows[] = {
        {1, "slime", 5, 56, 4, 0},
        {22, "medusa", 941564, 28683794, 31431400, 0},
        {35, "deathknight", 635445986, 98079328434, 87994726300, 6500},
        {48, "6_7", 619414844273, 335365488423513, 239554123000000, 0},
        {51, "6_6", 3043185129929, 2193023007995500, 1527101400000000, 0},
        {53, "6_4", 5173414720883, 7668782156659460, 5309151400000000, 0},
        {55, "6_8", 25416986523714, 26816964323622500, 18521751400000000, 34200},
    };
    for (const row& r : rows) {
        const monster_entry* m = monster_catalogue_entry(r.num);
        // An assertion that ends the test, because the lines after it dereference the entry.
        ASSERT_NE(m, nullptr) << r.num;
        EXPECT_EQ(m->skin, r.skin) << r.num;
        EXPECT_EQ(m->base_attack, r.attack) << r.num;
        EXPECT_EQ(m->cost_base, r.cost) << r.num;
        EXPECT_EQ(m->sale_base, r.sale) << r.num;
        EXPECT_EQ(m->mana_value, r.mana) << r.num;
    }
    // 0 and 56 lie just outside the ladder of 1 to 55; -1 covers a negative number, which must not
    // become an index.
    for (int off : {0, 56, -1}) EXPECT_EQ(monster_catalogue_entry(off), nullptr) << off;
}

TEST(monster_catalogue, attack_and_prices_climb_the_whole_ladder_and_only_nine_numbers_give_mana) {
    // Compared as a yes or no for each number, so a monster missing from the set and an extra one
    // both fail.
    const std::set<int> mana_numbers{35, 38, 41, 44, 47, 50, 52, 54, 55};
    std::set<std::string_view> skins;
    for (int n = 1; n <= monster_count; ++n) {
        const monster_entry* m = monster_catalogue_entry(n);
        EXPECT_EQ(m->mana_value > 0, mana_numbers.contains(n)) << n;
        skins.insert(m->skin);
        // Number 1 has no predecessor: entry 0 is null and would be dereferenced below.
        if (n == 1) continue;
        const monster_entry* before = monster_catalogue_entry(n - 1);
        EXPECT_GT(m->base_attack, before->base_attack) << n;   // number 52's own value sits between its neighbours
        EXPECT_GT(m->cost_base, before->cost_base) << n;
    }
    // The set drops duplicates, so a size of 55 proves that no two monsters share a skin.
    EXPECT_EQ(skins.size(), 55u);
    EXPECT_FALSE(skins.contains(empty_gate_skin));
}

TEST(monster_catalogue, star_tables_cover_one_to_five_stars) {
    // Indexed by stars minus one: four stars read factors[3], "2.5".
    const char* factors[] = {"1", "1.5", "2", "2.5", "3"};
    // Compared as texts: a whole factor is an integer, so it adds no decimal places downstream.
    for (int stars = 1; stars <= 5; ++stars) EXPECT_EQ(star_factor(stars)->to_string(), factors[stars - 1]) << stars;
    for (int off : {0, 6}) {
        EXPECT_FALSE(star_factor(off)) << off;
        EXPECT_FALSE(star_color(off)) << off;
    }
}

// GoogleTest builds a new fixture object for each test, so each starts its own game. The gate
// lookups need the play scene, hence start_play before the test body.
struct catalogue_lookups : ::testing::Test {
    gate_game g;
    void SetUp() override { g.start_play(); }
};

TEST_F(catalogue_lookups, base_attack_is_zero_for_none_the_table_for_the_ladder_and_kept_otherwise) {
    monster_script& gate = g.gate();
    // Number 22 is the medusa row, whose base attack in the table is 941564.
    monster_script::monster_select_num = 22;
    gate.monster_atk_basic_set();
    EXPECT_EQ(monster_script::monster_atk_basic, decimal_number(941564));
    monster_script::monster_select_num = 0;
    gate.monster_atk_basic_set();
    EXPECT_TRUE(monster_script::monster_atk_basic.is_zero());

    // 77 is a marker: a call that wrote zero for the bad number would erase it. The log is cleared
    // so that the single message counted below belongs to this call.
    monster_script::monster_atk_basic = 77;
    g.log().clear();
    monster_script::monster_select_num = 56;
    gate.monster_atk_basic_set();
    EXPECT_EQ(monster_script::monster_atk_basic, decimal_number(77));
    EXPECT_EQ(g.log_count("monster number 56 is not 1 to 55"), 1u);
}

TEST_F(catalogue_lookups, a_skin_comes_only_from_the_ladder_and_a_shown_skeleton_keeps_its_animation) {
    monster_script& gate = g.gate();
    skeleton_animation& sk = g.get<skeleton_animation>("monster_3_SkeletonAnimation");
    gate.select_SkeletonAnimation = &sk;
    // A fully transparent skeleton counts as not yet shown, so setting its skin must also make it
    // opaque and start "idle".
    sk.tint.a = 0;
    gate.select_monster_num = 7;
    gate.monster_set_skin();
    EXPECT_EQ(sk.skin, "goblin");
    EXPECT_EQ(sk.tint.a, 1.0f);
    EXPECT_EQ(sk.current_animation(0), "idle");

    // Already shown: only the setup pose is reset.
    sk.set_animation(0, "attack", false);
    // Both bad numbers keep the goblin skin and still reset the pose once each, which gives the
    // count plus 2. The "attack" animation started above would be lost if either call restarted
    // "idle".
    const int poses = sk.setup_pose_count();
    for (int num : {0, 99}) {
        gate.select_monster_num = num;
        gate.monster_set_skin();
        EXPECT_EQ(sk.skin, "goblin") << num;
    }
    EXPECT_EQ(sk.current_animation(0), "attack");
    EXPECT_EQ(sk.setup_pose_count(), poses + 2);
    EXPECT_EQ(g.log_count("monster number 99"), 1u);
}

TEST_F(catalogue_lookups, a_name_takes_the_colour_of_its_stars) {
    monster_script& gate = g.gate();
    ui_text& name = g.text("slot_2_monster_name_text");
    gate.select_monster_name_text = &name;
    const color expected[] = {game_manager_script::color_white, game_manager_script::color_green,
                              game_manager_script::color_blue, game_manager_script::color_violet,
                              game_manager_script::color_yellow};
    for (int stars = 1; stars <= 5; ++stars) {
        // The colour is chosen from this count alone; the monster's number plays no part in this
        // test.
        gate.select_skill_length = stars;
        gate.name_color_set();
        EXPECT_EQ(name.col, expected[stars - 1]) << stars;
    }
    // Counts outside 1 to 5 end in the same yellow as five stars.
    for (int off : {0, 6}) {
        gate.select_skill_length = off;
        gate.name_color_set();
        EXPECT_EQ(name.col, game_manager_script::color_yellow) << off;
    }
}

TEST_F(catalogue_lookups, the_highest_monster_is_named_and_stored) {
    EXPECT_EQ(g.text("monster_high_name_text").text, "3. Wild Wolf");
    game_manager_script::monster_high_num = 52;
    // The number is assigned directly, so neither the text nor the stored value follows until this
    // call writes both.
    g.gate().monster_high_name_set();
    EXPECT_EQ(g.text("monster_high_name_text").text, "52. Kraken");
    EXPECT_EQ(g.store().get_int("MONSTER_HIGH_NUM"), 52);
    // With 0 there is no monster to name, and the text must become empty instead of keeping "52.
    // Kraken".
    game_manager_script::monster_high_num = 0;
    g.gate().monster_high_name_set();
    EXPECT_EQ(g.text("monster_high_name_text").text, "");
}

}  // namespace
}  // namespace grim
