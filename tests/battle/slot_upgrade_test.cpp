// Slot upgrades and unlocks: the price by power, level and stars, an upgrade paid in gold, the
// lock level by stage, and the gem unlocks of slots 7 and 8 with their pop-up and blink.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "tests/battle/monster_test_support.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::dec;

// A plain struct and not a test fixture, so each test builds its own game as a local variable. The
// constructor starts play, and tests set levels, gold and gems after that.
struct slot_game : testing::gate_game {
    slot_game() { start_play(); }
    gm& hub() { return get<gm>("game_manager"); }
    bool shown(const std::string& name) { return object(name).active_self(); }
    // Slots are numbered from 1 but the price array from 0, hence n - 1.
    const decimal_number& cost(int n) { return slots().slot_upgrade_cost[static_cast<std::size_t>(n - 1)]; }
};

struct price_case {
    // Unlike a free message text, this also serves as part of a test name, where Google Test
    // accepts only letters, digits and underscores, and no two cases of a suite may share it.
    const char* what;
    const char* power;
    int level;
    const char* letters;
    int x2;
    const char* cost;
};
// Google Test finds this overload through the argument's namespace and prints the case by its
// text; without it a failure would show the raw bytes of the struct.
void PrintTo(const price_case& c, std::ostream* os) { *os << c.what; }

// power × level / 2 × stars / 2; in the power period the power is doubled and the price halved.
const price_case price_cases[] = {
    {"level_3_three_stars", "539.62556", 3, "ab", 1, "1214.15751"},
    {"same_in_the_power_period", "1079.25112", 3, "ab", 2, "1214.15751"},
    {"level_1_one_star", "100", 1, "", 1, "25"},
    {"level_2_five_stars", "100", 2, "abcd", 1, "250"},
    {"level_7_two_stars", "100", 7, "a", 1, "350"},
    {"level_1000", "100", 1000, "", 1, "25000"},
    {"level_1001_odd", "3", 1001, "abc", 1, "3003"},
};

struct upgrade_price : ::testing::TestWithParam<price_case> {};

// Stars are the letters plus one. For the first case 539.62556 × 3 / 2 × 3 / 2 = 1214.15751.
// Halves are kept and not rounded away: level 1001 with four stars and power 3 gives 3 × 500.5 × 2
// = 3003.
TEST_P(upgrade_price, follows_power_level_and_stars) {
    const price_case& c = GetParam();
    slot_game g;
    testing::gate_game::put(3, 20, c.level, c.letters);
    // The power is written straight into the slot, which tests the price apart from the battle
    // values. Setting the prices reads this stored power and does not compute it again.
    gm::slot(3).monster_power = dec(c.power);
    shop_script::x2_int = c.x2;
    g.slots().upgrade_cost_set();
    EXPECT_EQ(g.cost(3), dec(c.cost));
    // The formatter leaves its result in the static number_string, so the expected text comes from
    // the same formatting as the label.
    g.hub().number_string_change_gold(dec(c.cost));
    EXPECT_EQ(g.text("slot_3_upgrade_cost_text").text, gm::number_string);
}

INSTANTIATE_TEST_SUITE_P(levels, upgrade_price, ::testing::ValuesIn(price_cases), testing::named_by_what{});

TEST(slot_upgrade, an_emptied_slot_prices_its_last_power) {
    slot_game g;
    testing::gate_game::put(2, 0, 2, "");
    gm::slot(2).monster_power = dec("80");
    g.slots().upgrade_cost_set();
    // 80 × 2 / 2 × 1 / 2 = 40: the slot holds no monster, yet its power, level and one star still
    // make a price.
    EXPECT_EQ(g.cost(2), dec("40"));
}

TEST(slot_upgrade, pays_exactly_the_price_and_raises_the_level) {
    slot_game g;
    testing::gate_game::put(1, 10, 1, "ab");
    g.slots().slot_all_chk();
    g.hub().menu_click("monster");
    ASSERT_TRUE(g.shown("slot_1_upgrade_btn"));
    // A copy, since a successful upgrade sets a new price in the same array element.
    const decimal_number price = g.cost(1);
    ASSERT_GT(price, decimal_number(0));

    // One short: nothing changes and the price stays gray.
    gm::gold_total = price - decimal_number(1);
    // Writing gold_total does not recolour the price, so the prices are set again before the
    // colour is checked.
    g.slots().upgrade_cost_set();
    EXPECT_EQ(g.text("slot_1_upgrade_cost_text").col, monster_pop_script::color_gray);
    g.slots().slot_upgrade_click(1);
    EXPECT_EQ(gm::slot(1).monster_lv, 1);
    EXPECT_EQ(gm::gold_total, price - decimal_number(1));

    gm::gold_total = price;
    g.slots().upgrade_cost_set();
    EXPECT_EQ(g.text("slot_1_upgrade_cost_text").col, monster_pop_script::color_orange);
    // Copied before the click, because the upgrade recomputes the slot's power in place.
    const decimal_number power_before = gm::slot(1).monster_power;
    g.slots().slot_upgrade_click(1);
    EXPECT_EQ(gm::slot(1).monster_lv, 2);
    EXPECT_EQ(gm::gold_total, decimal_number(0));
    EXPECT_EQ(g.text("slot_1_monster_lv_text").text, "Lv.2");
    EXPECT_GT(gm::slot(1).monster_power, power_before);
    // The new price uses the new power at level 2 with three stars, so the factors are 2 / 2 = 1
    // and 3 / 2 = 1.5.
    EXPECT_EQ(g.cost(1), gm::slot(1).monster_power * dec("1") * dec("1.5"));
    // The colours follow the gold only when the prices are set again.
    EXPECT_EQ(g.text("slot_1_upgrade_cost_text").col, monster_pop_script::color_gray);
    // The panel flashes and the hit plays over it.
    EXPECT_FLOAT_EQ(g.image("slot_1_monster_bg_white_Image").col.a, 0.4f);
    EXPECT_FLOAT_EQ(g.image("slot_hit_effect_obj").col.a, 1);
    g.host->seconds(0.5);
    EXPECT_FLOAT_EQ(g.image("slot_1_monster_bg_white_Image").col.a, 0);
    EXPECT_FLOAT_EQ(g.image("slot_hit_effect_obj").col.a, 0);
    // A slot number outside 1 to 8 only recomputes.
    g.slots().slot_upgrade_click(9);
    EXPECT_EQ(gm::slot(1).monster_lv, 2);
}

// ---- The lock level ----

struct lock_case {
    const char* what;
    int stage;
    // The lock level counts the open slots beyond the fourth: 0 leaves 5 to 8 covered, 2 opens 5
    // and 6, and 4 opens them all.
    int level_before;
    int level_after;
};
void PrintTo(const lock_case& c, std::ostream* os) { *os << c.what; }

// Stage 10 opens slot 5 and stage 25 slot 6; gems open 7 and 8; the level never falls.
const lock_case lock_cases[] = {
    {"stage_9", 9, 0, 0},
    {"stage_10", 10, 0, 1},
    {"stage_24", 24, 1, 1},
    {"stage_25_from_nothing", 25, 0, 2},
    {"stage_25", 25, 1, 2},
    {"bought_early", 3, 3, 3},
    {"after_a_class_up", 1, 2, 2},
    {"all_open", 60, 4, 4},
};

struct lock_by_stage : ::testing::TestWithParam<lock_case> {};

TEST_P(lock_by_stage, opens_slots_5_and_6_and_shows_the_covers) {
    const lock_case& c = GetParam();
    slot_game g;
    gm::game_stage = c.stage;
    gm::slot_lock_chk = c.level_before;
    // The key is removed so that finding it later proves a write by the menu. The level is stored
    // only when it changes.
    g.store().delete_key("SLOT_LOCK_CHK");
    // Opening the monster menu applies the stage to the lock level, so stage and level must be set
    // before this. One opening can raise the level by two, as from 0 to 2 at stage 25.
    g.hub().menu_click("monster");
    EXPECT_EQ(gm::slot_lock_chk, c.level_after);
    if (c.level_after != c.level_before) EXPECT_EQ(g.store().get_int("SLOT_LOCK_CHK"), c.level_after);
    else EXPECT_FALSE(g.store().has_key("SLOT_LOCK_CHK"));
    // Slot n needs level n - 4. At level 2 the cover of slot 7 stays, since 3 > 2, and that of
    // slot 6 is gone, since 2 > 2 is false.
    for (int n = 5; n <= 8; ++n) EXPECT_EQ(g.shown("slot_lock_" + std::to_string(n)), n - 4 > c.level_after) << n;
}

INSTANTIATE_TEST_SUITE_P(stages, lock_by_stage, ::testing::ValuesIn(lock_cases), testing::named_by_what{});

// ---- Unlocks for gems ----

struct unlock_case {
    const char* what;
    // The number of the slot whose cover is tapped, 7 or 8.
    int cover;
    int level_before;
    int gems;
    const char* price;      // the pop-up's, or nullptr when the request blinks
    const char* blinks;     // the price text that blinks, or nullptr
    int level_after;
};
void PrintTo(const unlock_case& c, std::ostream* os) { *os << c.what; }

// Slot 7 costs 1000 gems and slot 8 costs 2000. The paying rows hold exactly the price and the
// short rows one gem less, so both sides of the limit are tested. Slot 8 has to wait for slot 7
// however many gems there are.
const unlock_case unlock_cases[] = {
    {"slot_7_at_stage_3_opens_5_and_6_too", 7, 0, 1000, "1000", nullptr, 3},
    {"slot_7_short_of_gems", 7, 2, 999, nullptr, "slot_7_unlock_cost_text", 2},
    {"slot_8_before_7_blinks_7", 8, 2, 5000, nullptr, "slot_7_unlock_cost_text", 2},
    {"slot_8", 8, 3, 2000, "2000", nullptr, 4},
    {"slot_8_short_of_gems", 8, 3, 1999, nullptr, "slot_8_unlock_cost_text", 3},
};

struct gem_unlock : ::testing::TestWithParam<unlock_case> {};

TEST_P(gem_unlock, offers_the_price_or_blinks_it) {
    const unlock_case& c = GetParam();
    slot_game g;
    // Stage 3 is below the stages that open slots 5 and 6, so opening the menu leaves level_before
    // as it is.
    gm::game_stage = 3;
    gm::slot_lock_chk = c.level_before;
    gm::gem_total = c.gems;
    g.hub().menu_click("monster");
    g.slots().slot_unlock(c.cover);
    EXPECT_EQ(g.shown("slot_unlock_pop"), c.price != nullptr);
    if (c.price != nullptr) {
        EXPECT_EQ(g.text("slot_lock_cost").text, c.price);
        g.slots().slot_unlock_open();
        EXPECT_FALSE(g.shown("slot_unlock_pop"));
        // The gems fall to 0 because the row held just the price. Both the new total and the lock
        // level are also written to the store.
        EXPECT_EQ(gm::gem_total, 0);
        EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 0);
        EXPECT_EQ(g.store().get_int("SLOT_LOCK_CHK"), c.level_after);
    } else {
        // Red at once, white after 0.06 s, red after 0.12 s, white after 0.18 s.
        auto& price = g.text(c.blinks);
        EXPECT_EQ(price.col, gm::color_red);
        // 0.2 s lies past the last colour change at 0.18 s, so the text has settled on white.
        g.host->seconds(0.2);
        EXPECT_EQ(price.col, gm::color_white);
        EXPECT_EQ(gm::gem_total, c.gems);
    }
    EXPECT_EQ(gm::slot_lock_chk, c.level_after);
    for (int n = 5; n <= 8; ++n) EXPECT_EQ(g.shown("slot_lock_" + std::to_string(n)), n - 4 > c.level_after) << n;
}

INSTANTIATE_TEST_SUITE_P(covers, gem_unlock, ::testing::ValuesIn(unlock_cases), testing::named_by_what{});

TEST(gem_unlock_confirm, tests_the_gems_again) {
    slot_game g;
    gm::gem_total = 1000;
    g.hub().menu_click("monster");
    g.slots().slot_unlock(7);
    ASSERT_TRUE(g.shown("slot_unlock_pop"));
    gm::gem_total = 400;   // spent elsewhere while the pop-up stood open
    // The request passed with 1000 gems, but the confirmation finds only 400. It takes nothing,
    // closes the pop-up and starts the blink, whose first colour is red.
    g.slots().slot_unlock_open();
    EXPECT_EQ(gm::gem_total, 400);
    EXPECT_EQ(gm::slot_lock_chk, 0);
    EXPECT_FALSE(g.shown("slot_unlock_pop"));
    EXPECT_EQ(g.text("slot_7_unlock_cost_text").col, gm::color_red);
}

TEST(gem_unlock_confirm, never_lowers_a_level_a_pack_raised) {
    slot_game g;
    gm::gem_total = 1000;
    g.hub().menu_click("monster");
    g.slots().slot_unlock(7);
    gm::slot_lock_chk = 4;   // a pack opened every slot meanwhile
    // Buying slot 7 alone would mean level 3. The higher level 4 wins, in memory and in the store,
    // so slot 8 stays open.
    g.slots().slot_unlock_open();
    EXPECT_EQ(gm::slot_lock_chk, 4);
    EXPECT_EQ(g.store().get_int("SLOT_LOCK_CHK"), 4);
    EXPECT_FALSE(g.shown("slot_lock_8"));
}

TEST(gem_unlock_cancel, closes_the_pop_up_and_changes_nothing) {
    slot_game g;
    gm::gem_total = 1000;
    g.hub().menu_click("monster");
    g.slots().slot_unlock(7);
    // The price is taken only on confirmation, so closing the pop-up has nothing to give back.
    g.slots().slot_unlock_pop_close();
    EXPECT_FALSE(g.shown("slot_unlock_pop"));
    EXPECT_EQ(gm::gem_total, 1000);
    EXPECT_EQ(gm::slot_lock_chk, 0);
}

}  // namespace
}  // namespace grim
