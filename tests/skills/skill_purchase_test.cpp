// Buying skills and raising them by 1, 10 and 100 levels: prices, gold, stored keys, the bulk
// buttons that appear after repeated upgrades, and the quiet refusals.
#include <gtest/gtest.h>

#include "battle/monster_pop_script.h"
#include "platform/preference_store.h"
#include "skills/skill_script.h"
#include "tests/skills/skill_screen_world.h"

namespace grim {
namespace {

using testing::skill_world;
using gm = game_manager_script;

// Owns the given skills before the game starts.
skill_world owning(const std::string& bought) {
    // The lambda may hold bought by reference because the constructor runs it before returning and
    // keeps no copy. The world is built straight into the caller's variable, so it is not moved
    // after the game has started.
    return skill_world([&](preference_store& s) {
        s.set_int("SLOT_1_MONSTER_NUM", 1);   // not a new game, so the stored gold counts
        // Tests that need gold set it later through w.gold, so each states its own amount.
        s.set_string("GOLD_TOTAL", "0");
        s.set_string("SKILL_BUY_STRING", bought);
    });
}

TEST(skill_purchase, buying_pays_the_price_owns_the_skill_and_stores_it_at_once) {
    skill_world w;   // a new game: 1000 gold, nothing owned
    auto& cs = w.open();
    EXPECT_EQ(w.text("skill_1_buy_cost").text, "500") << "buy prices are plain digits";
    EXPECT_EQ(w.text("skill_10_buy_cost").text, "90000");
    ASSERT_TRUE(w.shown("skill_1_buy_btn"));

    // The purchase takes 500 of the 1000 gold and updates the counter, the owned string and the
    // store in the same call; no frame has to run in between.
    cs.buy_skill(1);
    EXPECT_EQ(w.gold_text(), "500");
    EXPECT_EQ(w.text("gold_total_text").text, "500");
    EXPECT_EQ(w.level(1), 1);
    EXPECT_EQ(gm::skill_buy_string, "1");
    EXPECT_EQ(w.store().get_string("SKILL_BUY_STRING"), "1");
    EXPECT_FALSE(w.shown("skill_1_buy_btn"));

    // 500 gold left: Fire Storm's 3000 is out of reach. Nothing changes, nothing blinks,
    // and the owned string is stored again all the same.
    const color counter = w.text("gold_total_text").col;
    // The store already holds "1" from the first purchase. Overwriting it makes the second write
    // visible; without this the check below would pass even if the refused purchase stored
    // nothing.
    w.store().set_string("SKILL_BUY_STRING", "stale");
    cs.buy_skill(2);
    // Ten frames give a colour change that starts late the time to show before the counter is
    // compared.
    w.host->frames(10);
    EXPECT_EQ(w.gold_text(), "500");
    EXPECT_EQ(gm::skill_buy_string, "1");
    EXPECT_EQ(w.store().get_string("SKILL_BUY_STRING"), "1");
    EXPECT_TRUE(w.shown("skill_2_buy_btn"));
    EXPECT_EQ(w.text("gold_total_text").col, counter) << "no blink for short gold";

    // An owned skill is not bought twice, and a number off the list buys nothing.
    w.gold(100000);
    // 100000 gold covers even the dearest price read above, 90000, so these refusals come from the
    // ownership and number tests, not from the gold. 0 and 11 lie just outside the list.
    cs.buy_skill(1);
    cs.buy_skill(0);
    cs.buy_skill(11);
    EXPECT_EQ(gm::skill_buy_string, "1");
    EXPECT_EQ(w.gold_text(), "100000");
}

TEST(skill_purchase, with_short_gold_buys_nothing_and_shows_no_arrow) {
    skill_world w;
    // One gold below the price of 500, set before the screen opens.
    w.gold(499);
    auto& cs = w.open();
    cs.buy_skill(1);
    EXPECT_EQ(w.gold_text(), "499");
    EXPECT_EQ(gm::skill_buy_string, "");
    // The refused purchase still leaves a text entry under the key. The kind is tested because an
    // empty value alone would not show that the key is there.
    EXPECT_EQ(w.store().kind_of("SKILL_BUY_STRING"), stored_kind::text);
    // At y = -1000 the arrow is parked out of sight. It stays there because no skill is owned yet,
    // so there is nothing to place.
    EXPECT_EQ(w.object("skill_arrow").local_position, (vec3{-215, -1000, 0}));
    EXPECT_FALSE(w.shown("black_bg_arrow"));
}

TEST(skill_upgrades, single_upgrades_pay_each_level_and_the_fifth_offers_ten_levels) {
    skill_world w = owning("1");
    auto& cs = w.open();
    w.gold(1000000);
    EXPECT_EQ(w.text("skill_1_upgrade_cost_text").text, "200");
    long long gold = 1000000;
    // The prices of levels 1 to 5 are 100 + 100 × L × L, 6000 in all, which leaves 994000.
    for (long long price : {200, 500, 1000, 1700, 2600}) {
        // Tested before each click, so the last pass proves that four upgrades are not enough.
        EXPECT_FALSE(w.shown("skill_1_upgrade_10_btn_obj")) << "not before the fifth upgrade";
        cs.skill_upgrade_click(1);
        gold -= price;
        EXPECT_EQ(w.gold_text(), std::to_string(gold));
    }
    EXPECT_EQ(w.level(1), 6);
    EXPECT_EQ(w.store().get_int("SKILL_1_LEVEL"), 6) << "each level is stored as it rises";
    EXPECT_EQ(w.text("skill_1_lv_Text").text, "Lv.6") << "the panel follows the upgrade";
    // Levels 6 to 9 cost 4 × 100 + 100 × 230 = 23400. Levels 10 to 15 cost 6 × 100 + 200 × 955 =
    // 191600, since the factor doubles at level 10. Together they make 215000.
    EXPECT_EQ(cs.skill_up_cost_final_10[0], 215000) << "levels 6 to 15, each at its own price";
    EXPECT_TRUE(w.shown("skill_1_upgrade_10_btn_obj"));
    EXPECT_EQ(w.text("skill_1_upgrade_cost_text_10").text, "215.0K");

    cs.skill_upgrade_10_click(1);
    EXPECT_EQ(w.level(1), 16);
    EXPECT_EQ(w.store().get_int("SKILL_1_LEVEL"), 16);
    EXPECT_EQ(w.gold_text(), std::to_string(gold - 215000));
    // The damage in use must be recomputed with the level, or battles would go on with the old
    // value.
    EXPECT_EQ(canvas_skill_script::skill_1_damage, skill_damage_at(1, 16));
}

TEST(skill_upgrades, short_gold_the_cap_and_an_unowned_skill_change_nothing) {
    skill_world w = owning("13");
    auto& cs = w.open();
    // One gold below the first upgrade's price of 200.
    w.gold(199);
    const color counter = w.text("gold_total_text").col;
    cs.skill_upgrade_click(1);
    w.host->frames(10);
    EXPECT_EQ(w.level(1), 1);
    EXPECT_EQ(w.gold_text(), "199");
    EXPECT_EQ(w.text("gold_total_text").col, counter) << "no blink";
    EXPECT_EQ(w.text("skill_1_upgrade_cost_text").col, monster_pop_script::color_gray);
    // A refused upgrade writes no key at all, unlike a refused purchase, which stores the owned
    // string again.
    EXPECT_EQ(w.store().kind_of("SKILL_1_LEVEL"), stored_kind::absent);

    w.gold(1000000000);
    cs.skill_upgrade_click(2);   // Fire Storm is not owned
    EXPECT_EQ(w.level(2), 1);
    EXPECT_EQ(w.gold_text(), "1000000000");

    // set_level changes only the level in memory. skill_damage_set must follow, or the panel would
    // still show the old price instead of Max.
    w.set_level(3, 700);
    cs.skill_damage_set();
    EXPECT_EQ(w.text("skill_3_upgrade_cost_text").text, "Max");
    cs.skill_upgrade_click(3);
    EXPECT_EQ(w.level(3), 700);
    EXPECT_EQ(w.gold_text(), "1000000000");
    // Setting the gold directly does not recolour the prices; this call compares them with the
    // current gold, and 1000000000 covers skill 1's 200.
    cs.skill_up_cost_hide_chk();
    EXPECT_EQ(w.text("skill_1_upgrade_cost_text").col, monster_pop_script::color_orange);
}

TEST(skill_upgrades, ten_levels_always_leave_one_below_the_cap) {
    skill_world w = owning("3");
    auto& cs = w.open();
    // Far more than all the upgrades here cost, so only the cap of 700 can refuse one.
    w.gold(100000000000000000LL);
    w.set_level(3, 684);
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_click(3);
    ASSERT_EQ(w.level(3), 689);
    EXPECT_TRUE(w.shown("skill_3_upgrade_10_btn_obj")) << "689 + 11 = 700";
    cs.skill_upgrade_10_click(3);
    EXPECT_EQ(w.level(3), 699);
    // 699 + 11 = 710 is past the cap, so the button goes.
    EXPECT_FALSE(w.shown("skill_3_upgrade_10_btn_obj"));
    cs.skill_upgrade_10_click(3);
    EXPECT_EQ(w.level(3), 699) << "a hidden button's click does nothing";
    // A single upgrade keeps no level in reserve and may take the last step from 699 to 700.
    cs.skill_upgrade_click(3);
    EXPECT_EQ(w.level(3), 700);
    EXPECT_EQ(w.text("skill_3_upgrade_cost_text").text, "Max");

    // From 690 the ten levels would reach the cap: the button stays hidden.
    w.open();
    // Five single upgrades lead to 690, and 690 + 11 = 701 is one too many. Reopening has reset
    // the count, so all five are needed before the cap is what hides the button.
    w.set_level(3, 685);
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_click(3);
    ASSERT_EQ(w.level(3), 690);
    EXPECT_FALSE(w.shown("skill_3_upgrade_10_btn_obj"));
}

TEST(skill_upgrades, a_bulk_button_tests_again_when_clicked_and_reopening_counts_anew) {
    skill_world w = owning("1");
    auto& cs = w.open();
    w.gold(300000);
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_click(1);   // 6000 gold spent, x10 at 215000 shows
    ASSERT_TRUE(w.shown("skill_1_upgrade_10_btn_obj"));
    // One gold below the price of ten levels. The gold is set directly, so the button is still
    // shown and the click itself has to find the shortage.
    w.gold(214999);   // another skill's upgrade has spent the gold meanwhile
    cs.skill_upgrade_10_click(1);
    EXPECT_EQ(w.level(1), 6);
    EXPECT_EQ(w.gold_text(), "214999");
    EXPECT_FALSE(w.shown("skill_1_upgrade_10_btn_obj")) << "it disappears";

    // Four upgrades, then the screen reopens: five more are needed.
    w.gold(100000000);
    w.open();
    // If the count survived reopening, the first click after it would be the fifth and would show
    // the button too early.
    for (int i = 0; i < 4; ++i) cs.skill_upgrade_click(1);
    w.open();
    EXPECT_FALSE(w.shown("skill_1_upgrade_10_btn_obj"));
    for (int i = 0; i < 4; ++i) cs.skill_upgrade_click(1);
    EXPECT_FALSE(w.shown("skill_1_upgrade_10_btn_obj"));
    cs.skill_upgrade_click(1);
    EXPECT_TRUE(w.shown("skill_1_upgrade_10_btn_obj"));
}

TEST(skill_upgrades, five_tens_offer_a_hundred_which_hides_the_ten) {
    skill_world w = owning("1");
    auto& cs = w.open();
    w.gold(9000000000000000LL);
    // Five single upgrades reach level 6 and show the ten; five tens then reach 56 and show the
    // hundred.
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_click(1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(w.shown("skill_1_upgrade_100_btn_obj"));
        cs.skill_upgrade_10_click(1);
    }
    ASSERT_EQ(w.level(1), 56);
    ASSERT_TRUE(w.shown("skill_1_upgrade_100_btn_obj"));
    // Taken before the click, for levels 56 to 155; afterwards the level is 156 and the button's
    // price is a new one.
    const std::int64_t price = skill_levels_price(1, 56, 100);
    EXPECT_EQ(cs.skill_up_cost_final_100[0], price);
    const decimal_number before = gm::gold_total;
    cs.skill_upgrade_100_click(1);
    EXPECT_EQ(w.level(1), 156);
    EXPECT_EQ(gm::gold_total, before - decimal_number(price));
    EXPECT_FALSE(w.shown("skill_1_upgrade_10_btn_obj"));
    EXPECT_TRUE(w.shown("skill_1_upgrade_100_btn_obj"));
    EXPECT_EQ(w.store().get_int("SKILL_1_LEVEL"), 156);
}

TEST(skill_upgrades, the_passive_skills_refresh_every_slot_at_once) {
    skill_world w([](preference_store& s) {
        s.set_int("SLOT_1_MONSTER_NUM", 5);
        s.set_int("SLOT_1_MONSTER_LV", 1);
        s.set_string("GOLD_TOTAL", "100000000");
        s.set_string("SKILL_BUY_STRING", "91");
        s.set_string("SKILL_SET_MAIN", "90000");
    });
    auto& cs = w.open();
    // Skill 9 has to sit in the main set, or its percent would not count and the power below could
    // not rise.
    ASSERT_TRUE(skill_script::skill_9_act_bool);
    const decimal_number before = gm::slot(1).monster_power;
    // The percent goes from 20 to 21, and the slot is read with no frame run in between.
    cs.skill_upgrade_click(9);
    EXPECT_EQ(canvas_skill_script::skill_9_damage, 21);
    EXPECT_GT(gm::slot(1).monster_power, before) << "the slot took the new percent at once";

    // An upgrade of skill 1 leaves the slots as they were computed.
    const decimal_number after_9 = gm::slot(1).monster_power;
    // Raises skill 9's percent without refreshing the slots. If the upgrade of skill 1 recomputed
    // them, the new percent would show in the slot's power.
    gm::skill_level[8] = 500;
    cs.skill_damage_set();
    cs.skill_upgrade_click(1);
    EXPECT_EQ(gm::slot(1).monster_power, after_9);
}

}  // namespace
}  // namespace grim
