// The shop's items for gems, its packs, revive scrolls and tickets: prices and grants pinned, the
// owned letters and what they show, and a confirm that tests its price and ownership again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/store_service.h"
#include "platform/ui.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// A new game with the shop already open, so a test starts with no gems and nothing owned unless it
// sets them. start_play comes before menu_click because the click goes through the hub singleton
// of the running game.
struct shop_world : testing::game_fixture {
    // Without a purchases argument the game has no store service, and the pack buttons then have
    // nothing to buy from.
    explicit shop_world(store_service* purchases = nullptr) : game_fixture(1, nullptr, nullptr, nullptr, nullptr, nullptr, purchases) {
        start_play();
        hub().menu_click("shop");
    }
    game_manager_script& hub() { return *gm::game_manager_script_singleton; }
    shop_script& shop() { return get<shop_script>("shop_manager"); }
    bool shown(const std::string& name) { return object(name).active_self(); }
    // Read from the saved key rather than a field of the game, so each check of owned letters also
    // shows that the purchase was stored.
    std::string owned() { return store().get_string("SHOP_BUY_SAVE_STRING"); }
};

// ---- items for gems ----

struct item_case {
    const char* what;
    int num;
    int price;
    // The complete text of owned letters after the purchase, not just the added one, since each
    // case starts with none.
    const char* flag;
    // The object that must be shown once the item is owned.
    const char* mark;
};
class shop_item_prices : public ::testing::TestWithParam<item_case> {};

TEST_P(shop_item_prices, sold_for_exactly_its_gems_once_and_never_for_one_gem_less) {
    const item_case c = GetParam();
    shop_world t;
    // One gem short is the tightest refusal; the same call with exactly the price must then open
    // the pop-up.
    gm::gem_total = c.price - 1;
    t.shop().shop_buy_gem_btn_click(c.num);
    EXPECT_FALSE(t.shown("shop_buy_pop")) << "not enough gems: the pop-up does not open";

    gm::gem_total = c.price;
    t.shop().shop_buy_gem_btn_click(c.num);
    // An ASSERT, because confirming without an open pop-up would make the later failures
    // misleading.
    ASSERT_TRUE(t.shown("shop_buy_pop"));
    EXPECT_EQ(t.get<ui_text>("buy_pop_gem_text").text, std::to_string(c.price));
    t.shop().shop_buy_gem_ok();
    EXPECT_EQ(gm::gem_total, 0);
    // No frame runs between the confirm and this read, so the confirm itself must store the new
    // gem count.
    EXPECT_EQ(t.store().get_int("GEM_TOTAL"), 0);
    EXPECT_EQ(t.owned(), c.flag);
    EXPECT_TRUE(t.shown(c.mark));
    EXPECT_FALSE(t.shown("shop_buy_pop"));
}

INSTANTIATE_TEST_SUITE_P(shop, shop_item_prices,
                         ::testing::Values(item_case{"flag_of_victory", 3, 2200, "a", "shop_3_get_obj"},
                                           item_case{"staff_of_the_soul", 4, 5500, "b", "shop_4_get_obj"},
                                           item_case{"ancient_summon_book", 5, 12000, "c", "shop_5_get_obj"},
                                           item_case{"devils_contract", 6, 16500, "d", "shop_6_get_obj"}),
                         testing::named_by_what{});

TEST(shop, a_confirm_tests_the_gems_and_ownership_again) {
    shop_world t;
    // Exactly the price of item 4, so the pop-up opens; the confirm is then tried with the gems
    // gone.
    gm::gem_total = 5500;
    t.shop().shop_buy_gem_btn_click(4);
    ASSERT_TRUE(t.shown("shop_buy_pop"));
    gm::gem_total = 100;   // spent elsewhere while the pop-up stood open
    t.shop().shop_buy_gem_ok();
    EXPECT_EQ(gm::gem_total, 100);
    EXPECT_EQ(t.owned(), "") << "a stale confirm buys nothing cheaply";

    // The second half has enough gems but changes ownership. The set adds 5000 to the 5500, and
    // the total must stay at 10500: a confirm that went through would leave 5000 and might store b
    // twice.
    gm::gem_total = 5500;
    t.shop().shop_buy_gem_btn_click(4);
    t.shop().grant_pack("set_2");   // owns item 4 ('b') now, and 5000 gems more
    t.shop().shop_buy_gem_ok();
    EXPECT_EQ(gm::gem_total, 10500) << "an owned item is not sold twice";
    EXPECT_EQ(t.owned(), "abf");
}

TEST(shop, the_item_pop_up_closes_with_the_shop) {
    shop_world t;
    gm::gem_total = 2200;
    t.shop().shop_buy_gem_btn_click(3);
    // Both pop-ups stand open at once, so leaving the shop has to close each of them.
    t.shop().shop_set_pop_open(1);
    ASSERT_TRUE(t.shown("shop_buy_pop"));
    t.hub().menu_click("main");
    EXPECT_FALSE(t.shown("shop_buy_pop"));
    EXPECT_FALSE(t.shown("shop_set_1_pop"));
    // active_in_hierarchy also counts the parents, so the button is out of reach even if only the
    // pop-up around it was switched off.
    EXPECT_FALSE(t.object("shop_buy_gem_ok_btn").active_in_hierarchy()) << "no stale confirm can be pressed";
}

TEST(shop, a_new_game_offers_every_set_and_pack_and_item_3_blocks_set_2) {
    shop_world t;
    for (const char* set : {"shop_set_1_btn", "shop_set_2_btn", "shop_set_3_btn"}) EXPECT_TRUE(t.shown(set)) << set;
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(t.shown("gem_" + std::to_string(n) + "_btn"));
    // Item 3 is letter a, which set 2 also contains (abf), so owning it withdraws that set. Set 3
    // (cdg) shares no letter with it and stays on offer.
    gm::gem_total = 2200;
    t.shop().shop_buy_gem_btn_click(3);
    t.shop().shop_buy_gem_ok();
    EXPECT_FALSE(t.shown("shop_set_2_btn"));
    EXPECT_TRUE(t.shown("set_2_hide_obj"));
    EXPECT_TRUE(t.shown("shop_set_3_btn"));

    // The field is set directly, so shop_item_set has to be called for the buttons to follow.
    gm::slot_lock_chk = 3;   // more than two slots bought: the beginner set goes
    t.shop().shop_item_set();
    EXPECT_FALSE(t.shown("shop_set_1_btn"));
    EXPECT_TRUE(t.shown("set_1_hide_obj"));
}

// ---- packs ----

struct pack_case {
    const char* what;
    const char* pack;
    // Owned letters after the grant: a to d are the single items, 1 to 6 the gem packs, and e, f
    // and g mark the sets. Set 2 gives abf, that is items a and b plus its own mark.
    const char* owned;
    int gems;
    int scrolls;
    // The expected slot_lock_chk. Only set_1 raises it, to 4; the other packs leave it at 0.
    int lock;
};
class shop_packs : public ::testing::TestWithParam<pack_case> {};

TEST_P(shop_packs, grant_once_and_nothing_the_second_time) {
    const pack_case c = GetParam();
    shop_world t;
    // Granted twice, with the amounts of a single grant expected: set_2 must end at 5000 gems and
    // abf, not at 10000 gems. The unknown gem_7 must change nothing either time.
    for (int i = 0; i < 2; ++i) t.shop().grant_pack(c.pack);
    EXPECT_EQ(t.owned(), c.owned);
    EXPECT_EQ(gm::gem_total, c.gems);
    EXPECT_EQ(t.store().get_int("GEM_TOTAL"), c.gems);
    EXPECT_EQ(gm::monster_revive_scroll, c.scrolls);
    EXPECT_EQ(t.store().get_int("MONSTER_REVIVE_SCROLL"), c.scrolls);
    EXPECT_EQ(gm::slot_lock_chk, c.lock);
}

INSTANTIATE_TEST_SUITE_P(shop, shop_packs,
                         ::testing::Values(pack_case{"gem_pack_1", "gem_1", "1", 1000, 0, 0},
                                           pack_case{"gem_pack_2", "gem_2", "2", 3300, 0, 0},
                                           pack_case{"gem_pack_3", "gem_3", "3", 5500, 0, 0},
                                           pack_case{"gem_pack_4", "gem_4", "4", 12000, 0, 0},
                                           pack_case{"gem_pack_5", "gem_5", "5", 24000, 0, 0},
                                           pack_case{"gem_pack_6", "gem_6", "6", 52000, 0, 0},
                                           pack_case{"item_5", "item_5", "c", 0, 0, 0},
                                           pack_case{"beginner_set", "set_1", "e", 0, 50, 4},
                                           pack_case{"intermediate_set", "set_2", "abf", 5000, 200, 0},
                                           pack_case{"advanced_set", "set_3", "cdg", 10000, 500, 0},
                                           pack_case{"no_such_pack", "gem_7", "", 0, 0, 0}),
                         testing::named_by_what{});

TEST(shop, taking_a_gem_pack_hides_its_button) {
    shop_world t;
    // The pop-up is open before the grant, so the button has to disappear while the player is
    // looking at it.
    t.shop().shop_gem_pop_open();
    t.shop().grant_pack("gem_4");
    EXPECT_FALSE(t.shown("gem_4_btn"));
    EXPECT_TRUE(t.shown("gem_3_btn"));
    EXPECT_EQ(t.store().get_int("SLOT_LOCK_CHK"), 0);
}

// Every pack button, pressed as a finger would: without a store the shop says so and grants
// nothing; with one, the purchase's completion grants the pack.
TEST(shop, pack_buttons_grant_only_what_a_store_sold) {
    const char* const buttons[] = {"gem_1_btn", "gem_2_btn", "gem_3_btn", "gem_4_btn", "gem_5_btn", "gem_6_btn",
                                   "shop_set_1_take_btn", "shop_set_2_take_btn", "shop_set_3_take_btn"};
    for (const char* button : buttons) {
        // A fresh world for each button, so a note or a grant from one press cannot hide the
        // result of the next.
        shop_world t;
        // Opening the gem pop-up and all three set pop-ups makes each button in the list
        // reachable, whichever pop-up it sits in.
        t.shop().shop_gem_pop_open();
        for (int k = 1; k <= 3; ++k) t.shop().shop_set_pop_open(k);
        t.get<ui_button>(button).click();
        t.host->frames(2);
        EXPECT_EQ(gm::gem_total, 0) << button;
        EXPECT_EQ(t.owned(), "") << button;
        EXPECT_EQ(gm::monster_revive_scroll, 0) << button;
        EXPECT_TRUE(t.shown("shop_store_note_obj")) << button;
        EXPECT_TRUE(t.log().contains("shop: there is no store")) << button;
        // Counted from after the two frames above, this wait must be enough for the note to hide
        // itself.
        t.host->seconds(2.1);
        EXPECT_FALSE(t.shown("shop_store_note_obj")) << button << ": the note goes after a moment";
    }
    // Declared before the world so that it is destroyed after it; the game keeps using the service
    // until then.
    test_store_service store;
    shop_world t(&store);
    t.shop().shop_gem_pop_open();
    t.get<ui_button>("gem_6_btn").click();
    EXPECT_EQ(gm::gem_total, 0) << "nothing before the store answers";
    // The purchase is answered during later frames, not inside the click, so the grant can be
    // checked only after them.
    t.host->frames(2);
    EXPECT_EQ(store.bought, std::vector<std::string>{"gem_6"});
    EXPECT_EQ(gm::gem_total, 52000);
    EXPECT_EQ(t.owned(), "6");
    EXPECT_FALSE(t.shown("shop_store_note_obj"));
    // Gems stand at 52000 here, above item 3's price of 2200.
    t.shop().shop_buy_gem_btn_click(3);   // too few gems for it: the pack option remains
    // The pack option goes through the store service and not through gems, so the letter a is
    // added only after the frames that follow.
    t.shop().shop_buy_pop_pack();
    t.host->frames(2);
    EXPECT_EQ(t.owned(), "6a");
}

// ---- revive scrolls ----

struct scroll_case {
    const char* what;
    // A pointer to a member function, so one test body covers each buy button.
    void (shop_script::*buy)(int);
    int num;
    // Kept as text and parsed to a decimal, because the dearest price, 3000000000000000, does not
    // fit an int.
    const char* price;   // gems, mana or gold
    char currency;       // 'g'ems, 'm'ana, 'o' gold
    bool high;
};
class scroll_prices : public ::testing::TestWithParam<scroll_case> {};

// Clears all three currencies before giving one, so a purchase that charged the wrong currency
// would fail. The cast to int is enough for the gem rows, whose largest price is 5000.
void hold(char currency, const decimal_number& v) {
    gm::gem_total = 0;
    gm::mana_total = 0;
    gm::gold_total = 0;
    if (currency == 'g') gm::gem_total = static_cast<int>(v.to_int64());
    if (currency == 'm') gm::mana_total = v.to_int64();
    if (currency == 'o') gm::gold_total = v;
}

TEST_P(scroll_prices, cost_their_price_and_nothing_below_it) {
    const scroll_case c = GetParam();
    shop_world t;
    const decimal_number price = *decimal_number::parse(c.price);
    hold(c.currency, price - decimal_number(1));
    (t.shop().*c.buy)(c.num);
    // The sum covers both kinds of scroll, so a purchase credited to the wrong kind is noticed
    // too.
    EXPECT_EQ(gm::monster_revive_scroll + gm::monster_revive_scroll_high, 0) << "one below the price buys nothing";

    hold(c.currency, price);
    (t.shop().*c.buy)(c.num);
    EXPECT_EQ(c.high ? gm::monster_revive_scroll_high : gm::monster_revive_scroll, c.num);
    EXPECT_EQ(t.store().get_int(c.high ? "MONSTER_REVIVE_SCROLL_HIGH" : "MONSTER_REVIVE_SCROLL"), c.num);
    EXPECT_EQ(gm::gem_total, 0);
    EXPECT_EQ(gm::mana_total, 0);
    EXPECT_EQ(gm::gold_total, decimal_number(0));
    // Each currency is stored at once, gold too.
    EXPECT_EQ(t.store().get_int("GEM_TOTAL"), 0);
    EXPECT_EQ(t.store().get_string("MANA_TOTAL"), "0");
    // Only in the gold rows does the purchase itself store gold; in the others hold() cleared just
    // the field, and the store may still have the starting amount. The comparison is by number, so
    // the way zero is written does not matter.
    if (c.currency == 'o') {
        EXPECT_EQ(decimal_number::parse(t.store().get_string("GOLD_TOTAL")), decimal_number(0));
    }
    EXPECT_EQ(t.get<ui_text>(c.high ? "revive_buy_high_text" : "revive_buy_text").text, "+" + std::to_string(c.num));
}

// Prices grow in proportion to the quantity: a normal scroll costs 5 gems, 50 mana or 300000 gold,
// and a high one 30 gems, 2000 mana or 3000000000000 gold. The x1000 rows check that the
// multiplication does not overflow.
INSTANTIATE_TEST_SUITE_P(
    shop, scroll_prices,
    ::testing::Values(scroll_case{"normal_gems_x1", &shop_script::revive_buy_normal_gem_click, 1, "5", 'g', false},
                      scroll_case{"normal_gems_x1000", &shop_script::revive_buy_normal_gem_click, 1000, "5000", 'g', false},
                      scroll_case{"normal_mana_x10", &shop_script::revive_buy_normal_mana_click, 10, "500", 'm', false},
                      scroll_case{"normal_gold_x100", &shop_script::revive_buy_normal_gold_click, 100, "30000000", 'o', false},
                      scroll_case{"high_gems_x100", &shop_script::revive_buy_high_gem_click, 100, "3000", 'g', true},
                      scroll_case{"high_mana_x1000", &shop_script::revive_buy_high_mana_click, 1000, "2000000", 'm', true},
                      scroll_case{"high_gold_x1", &shop_script::revive_buy_high_gold_click, 1, "3000000000000", 'o', true},
                      scroll_case{"high_gold_x1000", &shop_script::revive_buy_high_gold_click, 1000, "3000000000000000",
                                  'o', true}),
    testing::named_by_what{});

TEST(shop, a_scroll_quantity_outside_1_10_100_1000_buys_nothing_and_a_second_buy_restarts_the_rising_text) {
    shop_world t;
    gm::gem_total = 1000;
    // 5 is not an offered quantity, so it is refused although 1000 gems would cover it.
    t.shop().revive_buy_normal_gem_click(5);
    EXPECT_EQ(gm::gem_total, 1000);
    t.shop().revive_buy_normal_gem_click(1);
    t.host->frames(20);
    // The text starts at 650: one step on purchase and 20 frames make 650 + 1 + 20 = 671.
    EXPECT_FLOAT_EQ(t.object("plus_1_obj").local_position.y, 671) << "one step at the start, one a frame";
    t.shop().revive_buy_normal_gem_click(10);
    // Back at the start height, and the text reads +10 rather than a sum of both purchases.
    EXPECT_FLOAT_EQ(t.object("plus_1_obj").local_position.y, 650);
    EXPECT_EQ(t.get<ui_text>("revive_buy_text").text, "+10");
    // 60 steps from 650 go past 700, where the text is hidden.
    t.host->frames(60);
    EXPECT_FALSE(t.shown("plus_1_obj")) << "gone above 700";
    // 1 + 10 from the two accepted purchases; the refused 5 adds nothing.
    EXPECT_EQ(gm::monster_revive_scroll, 11);
}

// ---- tickets ----

struct ticket_case {
    const char* what;
    void (shop_script::*buy)();
    // One of gems and mana is zero in each row, and the other is the price.
    int gems;
    int mana;
    int random;
    int star;
};
class ticket_prices : public ::testing::TestWithParam<ticket_case> {};

TEST_P(ticket_prices, cost_their_price_and_nothing_below_it) {
    const ticket_case c = GetParam();
    shop_world t;
    // The test for zero keeps the currency that is not part of the price at 0 instead of -1.
    gm::gem_total = c.gems > 0 ? c.gems - 1 : 0;
    gm::mana_total = c.mana > 0 ? c.mana - 1 : 0;
    (t.shop().*c.buy)();
    EXPECT_EQ(gm::ticket_ran + gm::ticket_star, 0);
    gm::gem_total = c.gems;
    gm::mana_total = c.mana;
    (t.shop().*c.buy)();
    EXPECT_EQ(gm::gem_total, 0);
    EXPECT_EQ(gm::mana_total, 0);
    // Both counts are checked in each row, so a ticket of the wrong kind would show.
    EXPECT_EQ(t.store().get_int("TICKET_RAN"), c.random);
    EXPECT_EQ(t.store().get_int("TICKET_STAR"), c.star);
    EXPECT_EQ(t.get<ui_text>("ticket_num_1_text").text, std::to_string(c.random));
    EXPECT_EQ(t.get<ui_text>("ticket_num_2_text").text, std::to_string(c.star));
}

// Ten tickets cost ten times the single mana price, with no discount: 10 x 2000 = 20000 and 10 x
// 10000 = 100000.
INSTANTIATE_TEST_SUITE_P(shop, ticket_prices,
                         ::testing::Values(ticket_case{"random_for_gems", &shop_script::ticket_nomal_gem_click, 100, 0, 1, 0},
                                           ticket_case{"random_for_mana", &shop_script::ticket_nomal_mana_click, 0, 2000, 1, 0},
                                           ticket_case{"ten_random", &shop_script::ticket_nomal_mana_click_10, 0, 20000, 10, 0},
                                           ticket_case{"star_for_gems", &shop_script::ticket_45_gem_click, 500, 0, 0, 1},
                                           ticket_case{"star_for_mana", &shop_script::ticket_45_mana_click, 0, 10000, 0, 1},
                                           ticket_case{"ten_star", &shop_script::ticket_45_mana_click_10, 0, 100000, 0, 10}),
                         testing::named_by_what{});

TEST(shop, the_ten_ticket_buttons_show_from_20000_and_100000_mana) {
    shop_world t;
    // One below the price of ten random tickets, so their button must stay hidden when the pop-up
    // opens.
    gm::mana_total = 19999;
    t.shop().shop_tickete_pop_open();
    EXPECT_FALSE(t.shown("ticket_normal_10_btn_set"));
    gm::mana_total = 20000;
    // Writing mana_total does not refresh the pop-up; this call shows or hides the buttons again.
    // At 20000 the star button stays hidden, as it needs 100000.
    t.shop().ticket_total_set();
    EXPECT_TRUE(t.shown("ticket_normal_10_btn_set"));
    EXPECT_FALSE(t.shown("ticket_star_10_btn_set"));
    // The purchase refreshes the buttons itself: no ticket_total_set follows, yet the button must
    // be gone once the mana is spent.
    t.shop().ticket_nomal_mana_click_10();
    EXPECT_EQ(gm::mana_total, 0);
    EXPECT_FALSE(t.shown("ticket_normal_10_btn_set"));
    gm::mana_total = 100000;
    t.shop().ticket_total_set();
    EXPECT_TRUE(t.shown("ticket_star_10_btn_set"));
}

}  // namespace
}  // namespace grim
