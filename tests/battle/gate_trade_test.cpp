// The gate's monster converted into gold or mana, a lost monster revived with scrolls, and the
// two tickets that put a monster on the empty gate.
#include <gtest/gtest.h>

#include "battle/monster_catalogue.h"
#include "skills/artifact_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Checks what the gate does with its monster when it is sold, lost, revived or brought by a
// ticket. A test puts a monster there with stand_on_gate or loses one through lose_from, calls a
// click method on gate(), and then reads the static totals, the saved store and the buttons and
// texts. Number 0 in monster_num means an empty gate, and the sale, revive and ticket checks all
// turn on it. The totals are static fields, so a test that loops over cases sets what it depends
// on again in each round.
struct gate_trade : ::testing::Test {
    gate_game g{5};
    void SetUp() override {
        g.start_play();
        game_manager_script::gold_total = dec("1000000000000000000000");
        gate_game::put(1, 1, 1, "");   // past the first placement: no tutorial in the way
    }
    monster_script& gate() { return g.gate(); }

    // Taps from monster `num` until a tap fails, the way a player who keeps trying loses it.
    void lose_from(int num, int stars, const std::string& letters) {
        // Each round puts the same monster back before tapping, so a tap that succeeds is
        // discarded and the loss is from num itself. The cap of 2000 keeps a gate that cannot fail
        // from hanging the run.
        for (int i = 0; i < 2000; ++i) {
            // Lets the lock left by the previous tap run out; otherwise the next tap would be
            // ignored.
            g.host->seconds(0.6);
            g.stand_on_gate(num, stars, letters);
            // Called while the monster still stands on the gate, since a failing tap sets its
            // number to 0.
            gate().monster_revive_text_set();
            gate().Grimholt_tab_active();
            if (monster_script::monster_num == 0) return;
        }
        // FAIL returns from this helper only, so the calling test still runs on into its own
        // checks.
        FAIL() << "no failure from monster " << num;
    }
};

// ---- Converting ----

TEST_F(gate_trade, the_offer_by_monster_stars_artifact_shop_flag_and_ticket) {
    // One offer: the monster, the three things that change its price, and the result twice, once
    // as the exact amount and once as the text on the button.
    struct row {
        const char* name;
        int num, stars;
        // In percentage points: each adds 0.01001 of the amount, and for mana the addition is cut
        // to a whole number.
        float soul_bonus;
        bool flag_b, ticket;
        bool mana;
        const char* amount;   // the gold as a decimal text, or the mana
        const char* shown;
    };
    // The shop flag doubles the amount after the soul bonus: 180 becomes 198.018 and then 396.036.
    // The shown text cuts and does not round, so 2052.6885 trillion reads 2052T. Monster 50
    // appears both with and without a ticket, because the ticket alone moves its offer from mana
    // to gold.
    const row rows[] = {
        // 6500 mana × the 3-star factor 2
        {"mana 35, 3 stars", 35, 3, 0, false, false, true, "13000", "13000"},
        // 34200 × 1; the shop flag doubles it
        {"mana 55, 1 star", 55, 1, 0, false, false, true, "34200", "34200"},
        {"mana 55, 1 star, flag b", 55, 1, 0, true, false, true, "68400", "68400"},
        // 13000 + trunc(10 × 13000 × 0.01001) = 13000 + 1301
        {"mana 35, 3 stars, soul 10", 35, 3, 10, false, false, true, "14301", "14301"},
        // 19800 × 2.5 = 49500, + trunc(3.5 × 49500 × 0.01001) = 1734
        {"mana 50, 4 stars, soul 3.5", 50, 4, 3.5f, false, false, true, "51234", "51234"},
        // a sale base of 24 × 2.5 = 60, × 3 stars
        {"gold 2, 3 stars", 2, 3, 0, false, false, false, "180.0", "180"},
        // 180 + 180 × 0.1001 (the float 10 × 0.01001 to 7 digits)
        {"gold 2, 3 stars, soul 10", 2, 3, 10, false, false, false, "198.01800", "198"},
        {"gold 2, 3 stars, soul 10, flag b", 2, 3, 10, true, false, false, "396.03600", "396"},
        // a ticket's monster 50 sells for gold: 821075400000000 × 2.5 × 1
        {"ticket 50, 1 star", 50, 1, 0, false, true, false, "2052688500000000.0", "2052T"},
    };
    for (const row& r : rows) {
        // The bonus, the flag and the ticket mark go in before the monster arrives, because the
        // offer is worked out on arrival.
        artifact_script::artifact_soul_bonus = r.soul_bonus;
        game_manager_script::shop_buy_save_string = r.flag_b ? "ab" : "a";
        gate().ticket_use_bool = r.ticket;
        // A monster carries one skill letter fewer than it has stars, so a 1-star monster gets an
        // empty string.
        g.stand_on_gate(r.num, r.stars, std::string(static_cast<std::size_t>(r.stars - 1), 'b'));
        EXPECT_EQ(g.active("monster_mana_btn_obj"), r.mana) << r.name;
        EXPECT_EQ(g.active("monster_gold_btn_obj"), !r.mana) << r.name;
        if (r.mana) {
            EXPECT_EQ(std::to_string(gate().monster_final_mana), r.amount) << r.name;
            EXPECT_EQ(g.text("monster_get_mana_text").text, r.shown) << r.name;
        } else {
            // Compared as text, so the number of decimals counts too: 180.0 and 180 would differ
            // here.
            EXPECT_EQ(gate().monster_final_gold.to_string(), r.amount) << r.name;
            EXPECT_EQ(g.text("monster_get_gold_text").text, r.shown) << r.name;
        }
    }
}

TEST_F(gate_trade, a_star_count_off_the_table_keeps_the_last_mana_factor) {
    g.stand_on_gate(35, 2, "a");
    EXPECT_EQ(gate().monster_final_mana, 9750);   // 6500 × 1.5
    // Zero stars has no factor of its own, so the 1.5 set by the 2-star monster above stays in
    // force. The order of the two placements is what makes 11925 the right answer.
    g.stand_on_gate(38, 0, "");
    EXPECT_EQ(gate().mana_change_plus_method, 1.5f);
    EXPECT_EQ(gate().monster_final_mana, 11925);   // 7950 × 1.5
}

TEST_F(gate_trade, selling_for_gold_credits_it_empties_the_gate_and_clears_the_pity_bonus) {
    g.stand_on_gate(2, 3, "ab");
    // Any value but 0 would do; it makes the clearing by the gold sale visible.
    monster_script::monster_win_rate_plus = 7;
    const decimal_number before = game_manager_script::gold_total;
    gate().gold_get_click();
    // 24 × 2.5 × 3 stars = 180, with no soul bonus and no shop flag.
    EXPECT_EQ(game_manager_script::gold_total, before + decimal_number(180));
    EXPECT_EQ(monster_script::monster_num, 0);
    // The sold monster's number is kept here although monster_num is already 0.
    EXPECT_EQ(gate().remember_monster_failed_num, 2);
    EXPECT_EQ(monster_script::monster_win_rate_plus, 0);
    EXPECT_EQ(monster_script::monster_summon_gold, decimal_number(30));
    EXPECT_EQ(g.get<skeleton_animation>("monster_main_SkeletonAnimation").skin, "default");
    for (const char* hidden : {"revive_btn", "monster_regist_btn_obj", "monster_option_re_btn"})
        EXPECT_FALSE(g.active(hidden)) << hidden;
    // The amount floats up from 30 by half a unit a frame, then lingers half a second.
    ui_text& plus = g.text("gold_plus_text");
    game_object& rising = g.object("gold_plus_text_obj");
    EXPECT_EQ(plus.text, "+180");
    EXPECT_TRUE(rising.active_self());
    // At 60 frames a second this is 30 frames, so the text has climbed from 30 to about 45 and is
    // still short of 55.
    g.host->seconds(0.5);
    EXPECT_TRUE(rising.active_self());
    EXPECT_LE(rising.local_position.y, 55.0f);
    // Reaching 55 takes about 50 frames and the pause another 30, some 1.3 seconds in all, so
    // after 2 seconds the text has gone.
    g.host->seconds(1.5);
    EXPECT_FALSE(rising.active_self());
    EXPECT_GT(rising.local_position.y, 55.0f);
}

TEST_F(gate_trade, selling_for_mana_stores_it_at_once_and_keeps_the_pity_bonus) {
    g.stand_on_gate(35, 3, "ab");
    monster_script::monster_win_rate_plus = 7;
    game_manager_script::mana_total = 100;
    gate().mana_get_click();
    EXPECT_EQ(game_manager_script::mana_total, 13100);
    // The mana total is saved as text, not as an integer, so it has to be read back with
    // get_string.
    EXPECT_EQ(g.store().get_string("MANA_TOTAL"), "13100");
    // This is where the two sales differ: a sale for gold sets the bonus to 0, a sale for mana
    // leaves it alone.
    EXPECT_EQ(monster_script::monster_win_rate_plus, 7);
    EXPECT_EQ(monster_script::monster_num, 0);
    EXPECT_EQ(g.text("mana_plus_text").text, "+13000");
}

TEST_F(gate_trade, a_sold_monsters_buttons_are_gone_and_a_second_sale_pays_nothing) {
    g.stand_on_gate(2, 3, "ab");
    gate().gold_get_click();
    // Without this wait the lock alone could explain why the second sale pays nothing.
    g.host->seconds(0.6);   // the gate's lock has ended
    EXPECT_FALSE(g.active("monster_gold_btn_obj"));
    EXPECT_FALSE(g.active("monster_mana_btn_obj"));
    EXPECT_EQ(gate().monster_final_gold, decimal_number(0));
    // The class-up sells whatever stands on the gate; on an empty gate that is nothing.
    monster_script::monster_win_rate_plus = 4;
    const decimal_number gold = game_manager_script::gold_total;
    gate().gold_get_click();
    gate().mana_get_click();
    EXPECT_EQ(game_manager_script::gold_total, gold);
    EXPECT_EQ(game_manager_script::mana_total, 0);
    // A real gold sale would have set this to 0, so the 4 shows that the click on an empty gate
    // stops before any of its effects.
    EXPECT_EQ(monster_script::monster_win_rate_plus, 4);
}

TEST_F(gate_trade, a_sale_while_the_gate_is_locked_does_nothing) {
    g.stand_on_gate(2, 3, "ab");
    // The tap button being inactive is what marks the gate as locked.
    g.object("monster_tab_btn_obj").set_active(false);
    const decimal_number gold = game_manager_script::gold_total;
    gate().gold_get_click();
    EXPECT_EQ(game_manager_script::gold_total, gold);
    EXPECT_EQ(monster_script::monster_num, 2);
}

TEST_F(gate_trade, a_failure_hides_the_sale_buttons_and_forgets_the_offer) {
    lose_from(35, 3, "ab");
    EXPECT_FALSE(g.active("monster_mana_btn_obj"));
    EXPECT_FALSE(g.active("monster_gold_btn_obj"));
    EXPECT_EQ(gate().monster_final_mana, 0);
    EXPECT_EQ(gate().monster_final_gold, decimal_number(0));
}

// ---- Reviving ----

TEST(gate_revive, price_by_monster_number) {
    // The price is a number of scrolls and a kind: high scrolls from monster 40 on, normal ones
    // below.
    struct row {
        int n;
        bool high;
        int scrolls;
    };
    // The rows sit on both sides of each jump in price. From 11 on, the normal prices fit the
    // number less 10 times a factor: 2 × 19 = 38 at 29, 3 × 20 = 60 at 30, 7 × 24 = 168 at 34 and
    // 9 × 25 = 225 at 35.
    const row rows[] = {
        {0, false, 1},    {1, false, 1},    {10, false, 1},   {11, false, 2},   {29, false, 38},  {30, false, 60},
        {31, false, 147}, {34, false, 168}, {35, false, 225}, {39, false, 261}, {40, true, 1},    {41, true, 2},
        {42, true, 4},    {43, true, 7},    {47, true, 34},   {50, true, 95},   {54, true, 250},  {55, true, 300},
    };
    for (const row& r : rows) {
        const auto p = monster_script::revive_price_of(r.n);
        // Reading an empty optional is undefined behaviour, so a missing price has to end the test
        // before the next two lines.
        ASSERT_TRUE(p) << r.n;
        EXPECT_EQ(p->high, r.high) << r.n;
        EXPECT_EQ(p->scrolls, r.scrolls) << r.n;
    }
    // The ladder ends at 55, so 56 has no price at all, while the empty gate's 0 still has one.
    EXPECT_FALSE(monster_script::revive_price_of(56));
}

TEST_F(gate_trade, a_failure_at_40_costs_one_high_scroll_and_at_39_costs_261) {
    lose_from(40, 2, "c");
    EXPECT_TRUE(g.active("revive_btn"));
    EXPECT_TRUE(g.active("revive_btn_high_obj"));
    EXPECT_FALSE(g.active("revive_btn_normal_obj"));
    EXPECT_EQ(g.text("monster_revive_scroll_text").text, "1");
    // The second loss follows in the same game, so the display has to switch from high to normal
    // scrolls and hide the earlier button.
    lose_from(39, 2, "c");
    EXPECT_TRUE(g.active("revive_btn_normal_obj"));
    EXPECT_TRUE(g.active("revive_normal_middle_bar_obj"));
    EXPECT_FALSE(g.active("revive_btn_high_obj"));
    EXPECT_EQ(g.text("monster_revive_scroll_text").text, "261");
}

TEST_F(gate_trade, a_revive_brings_back_the_lost_monster_as_it_was) {
    gate().ticket_use_bool = true;
    lose_from(37, 4, "aab");
    // Set after the loss, so the check below shows that the revive does not bring the monster back
    // with its bonus gone.
    gate().monster_atk_bonus = 180;   // what the two a's gave it when it arrived
    game_manager_script::monster_revive_scroll = 300;
    gate().monster_re_set();
    EXPECT_EQ(monster_script::monster_num, 37);
    EXPECT_EQ(monster_script::monster_new_star, 4);
    EXPECT_EQ(monster_script::monster_skill, "aab");
    EXPECT_EQ(gate().monster_atk_bonus, 180.0f);
    EXPECT_TRUE(gate().ticket_use_bool);
    EXPECT_TRUE(g.active("monster_gold_btn_obj"));   // a ticket's monster sells for gold
    // Monster 37 costs 9 × 27 = 243 normal scrolls, which leaves 57 of the 300.
    EXPECT_EQ(game_manager_script::monster_revive_scroll, 300 - 243);
    EXPECT_EQ(g.store().get_int("MONSTER_REVIVE_SCROLL"), 57);
    EXPECT_EQ(g.text("monster_name_main_text").text, "37. Sobek");
    EXPECT_TRUE(g.active("monster_regist_btn_obj"));
    EXPECT_FALSE(g.active("revive_btn"));
    EXPECT_FALSE(g.active("monster_option_re_btn"));   // even at 4 stars
    EXPECT_FALSE(g.active("ticket_set_obj"));
}

TEST_F(gate_trade, too_few_scrolls_revive_nothing_and_blink_the_counter) {
    lose_from(44, 2, "c");
    game_manager_script::monster_revive_scroll = 500;   // normal scrolls do not pay a high price
    // Monster 44 costs 10 high scrolls, so 9 is one short and the 10 given further down pays
    // exactly.
    game_manager_script::monster_revive_scroll_high = 9;
    gate().monster_re_set();
    EXPECT_EQ(monster_script::monster_num, 0);
    EXPECT_EQ(game_manager_script::monster_revive_scroll_high, 9);
    // No game time passes after the click, so both texts are caught while they are still red.
    EXPECT_EQ(g.text("monster_revive_scroll_total_text").col, (color{1, 0, 0, 1}));
    EXPECT_EQ(g.text("revive_btn_text").col, (color{1, 0, 0, 1}));
    // The refused attempt leaves the lost monster on offer, so the same loss can be paid for
    // later.
    game_manager_script::monster_revive_scroll_high = 10;
    gate().monster_re_set();
    EXPECT_EQ(monster_script::monster_num, 44);
    EXPECT_EQ(g.store().get_int("MONSTER_REVIVE_SCROLL_HIGH"), 0);
}

TEST_F(gate_trade, the_revive_button_goes_with_the_next_monster_on_the_gate) {
    lose_from(40, 2, "c");
    g.host->seconds(0.6);
    gate().Grimholt_tab_active();   // the empty gate never fails
    EXPECT_EQ(monster_script::monster_num, 1);
    EXPECT_FALSE(g.active("revive_btn"));

    lose_from(40, 2, "c");
    game_manager_script::ticket_ran = 1;
    gate().ticket_ran_click();
    // The random ticket may bring any number up to the highest, so only an occupied gate can be
    // expected.
    EXPECT_NE(monster_script::monster_num, 0);
    EXPECT_FALSE(g.active("revive_btn"));
}

// ---- Tickets ----

TEST(gate_ticket, star_ticket_stars_by_roll) {
    // Of the rolls 0 to 99, 0 to 2 give five stars, 3 to 19 four and the rest three: 3, 17 and 80
    // in a hundred. The pairs test both sides of each limit.
    const std::pair<int, int> rolls[] = {{0, 5}, {2, 5}, {3, 4}, {19, 4}, {20, 3}, {99, 3}};
    for (auto [roll, stars] : rolls) EXPECT_EQ(monster_script::ticket_stars_of_roll(roll), stars) << roll;
}

TEST_F(gate_trade, the_ticket_panel_shows_its_counts_on_the_empty_gate) {
    gate().ticket_chk();
    EXPECT_FALSE(g.active("ticket_set_obj"));
    // One kind of ticket is enough to open the panel; the other kind then shows 0.
    game_manager_script::ticket_star = 2;
    gate().ticket_chk();
    EXPECT_TRUE(g.active("ticket_set_obj"));
    EXPECT_TRUE(g.active("monster_high_best_icon"));
    EXPECT_EQ(g.text("ticket_star_text").text, "2");
    EXPECT_EQ(g.text("ticket_ran_text").text, "0");
}

TEST_F(gate_trade, a_star_ticket_gives_3_to_5_stars_below_the_highest_monster) {
    game_manager_script::monster_high_num = 3;
    game_manager_script::ticket_star = 200;
    int four_or_five = 0;
    for (int i = 0; i < 200; ++i) {
        g.host->seconds(0.6);
        // A ticket needs an empty gate, so the monster from the last round is removed first.
        monster_script::monster_num = 0;
        gate().ticket_star_click();
        ASSERT_GE(monster_script::monster_num, 1);
        ASSERT_LE(monster_script::monster_num, 3);
        // ticket_ran_int still holds the roll of this click, so the stars can be checked exactly
        // although the draw is random.
        const int stars = monster_script::ticket_stars_of_roll(gate().ticket_ran_int);
        ASSERT_EQ(monster_script::monster_new_star, stars);
        ASSERT_EQ(monster_script::monster_skill.size(), static_cast<std::size_t>(stars - 1));
        ASSERT_EQ(g.active("monster_option_re_btn"), stars >= 4);
        four_or_five += stars >= 4 ? 1 : 0;
    }
    // About 40 of the 200 are expected, so a limit of 10 leaves ample room for chance.
    EXPECT_GT(four_or_five, 10);   // about 20 %
    EXPECT_EQ(game_manager_script::ticket_star, 0);
    EXPECT_EQ(g.store().get_int("TICKET_STAR"), 0);
    EXPECT_TRUE(gate().ticket_use_bool);
    EXPECT_TRUE(g.active("monster_regist_btn_obj"));
    EXPECT_FALSE(g.active("ticket_set_obj"));
}

TEST_F(gate_trade, the_draw_below_the_highest_monster_rarely_reaches_the_newest) {
    // The top six numbers come only from a third draw: 11/55 × 6/55 × 6/55, about 0.24 %.
    game_manager_script::monster_high_num = 55;
    game_manager_script::ticket_ran = 4000;
    // A first draw of 45 or more is drawn again, and a second of 50 or more once more; the third
    // stands. In 4000 tickets that makes about 10 from 50 up and about 80 from 45 to 49, well
    // under the limits, whereas a single even draw would bring over 400 from 50 up.
    int top = 0, top_of_second = 0;
    for (int i = 0; i < 4000; ++i) {
        monster_script::monster_num = 0;
        gate().ticket_ran_click();
        ASSERT_GE(monster_script::monster_num, 1);
        ASSERT_LE(monster_script::monster_num, 55);
        top += monster_script::monster_num >= 50 ? 1 : 0;
        top_of_second += monster_script::monster_num >= 45 && monster_script::monster_num < 50 ? 1 : 0;
    }
    EXPECT_LT(top, 40);
    EXPECT_LT(top_of_second, 120);   // 11/55 × 5/55 + a share of the third draw, about 2 %
    EXPECT_EQ(g.store().get_int("TICKET_RAN"), 0);
}

TEST_F(gate_trade, a_random_ticket_rolls_like_a_tap_and_keeps_the_early_game_rule) {
    // Empties the slot filled in SetUp, which brings back the early-game rule that gives each
    // monster one star.
    gate_game::put(1, 0, 0, "");
    game_manager_script::ticket_ran = 30;
    for (int i = 0; i < 30; ++i) {
        monster_script::monster_num = 0;
        gate().ticket_ran_click();
        ASSERT_EQ(monster_script::monster_new_star, 1);
    }
}

TEST_F(gate_trade, a_ticket_needs_a_ticket_and_a_highest_monster_on_the_ladder) {
    gate().ticket_star_click();
    gate().ticket_ran_click();
    EXPECT_EQ(monster_script::monster_num, 0);
    game_manager_script::ticket_star = 1;
    game_manager_script::ticket_ran = 1;
    // Numbers on both sides of the range 1 to 55: with such a highest monster nothing is drawn and
    // the ticket is not spent.
    for (int high : {0, -4, 56}) {
        game_manager_script::monster_high_num = high;
        gate().ticket_star_click();
        gate().ticket_ran_click();
        EXPECT_EQ(monster_script::monster_num, 0) << high;
        EXPECT_EQ(game_manager_script::ticket_star, 1) << high;
        EXPECT_EQ(game_manager_script::ticket_ran, 1) << high;
    }
}

TEST_F(gate_trade, the_highest_monster_is_named_only_on_the_ladder) {
    game_manager_script::monster_high_num = 10;
    gate().monster_high_name_set();
    EXPECT_EQ(g.text("monster_high_name_text").text, "10. Ent");
    for (int high : {0, 56}) {
        game_manager_script::monster_high_num = high;
        gate().monster_high_name_set();
        // The earlier name has to be cleared, not left standing, while the number itself is still
        // saved as it is.
        EXPECT_EQ(g.text("monster_high_name_text").text, "") << high;
        EXPECT_EQ(g.store().get_int("MONSTER_HIGH_NUM"), high);
    }
}

}  // namespace
}  // namespace grim
