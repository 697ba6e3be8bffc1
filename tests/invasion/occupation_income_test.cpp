// The taken castles' income every minute, and the come-back bonus: its threshold, its fifth of
// each minute through a 32-bit float, its day's cap, the breathing icon and its collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "tests/core/time_away_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using inv_s = invasion_script;

// With slot 1 empty nothing attacks, so the gold is the income's alone; the come-back bonus asks
// for a monster there.
struct income_world : testing::timed_game {
    explicit income_world(int taken, const std::string& shop = "", bool monster = false) {
        if (monster) with_monster();
        store().set_int("INVASION_CLEAR_INT", taken);
        store().set_int("INVASION_CLEAR_ZONE_INT", taken / 38);
        store().set_string("SHOP_BUY_SAVE_STRING", shop);
    }
    // Counts the gold from 0 once the game has loaded.
    void start() {
        g.start_play();
        gm::gold_total = 0;
    }
    invasion_script& inv() { return g.get<invasion_script>("invasion_manager"); }
    std::string text(const char* name) { return g.get<ui_text>(name).text; }
    bool shown(const char* name) { return g.object(name).active_self(); }
};

struct income_case {
    const char* name;
    int taken;
    const char* shop;
    std::int64_t gold, mana;   // paid each minute
    const char* gold_banner;
    const char* mana_banner;   // "" while the mana's row is hidden
};

// Gold castle n pays k × i² + 10 a minute, i its place among the gold castles and k its zone's
// multiplier (5 in zone 1); mana castles 15 and 20 pay 1 each. Shop item a doubles both.
TEST(occupation_income, each_minute_pays_the_taken_castles_gold_and_mana_and_shows_the_banner) {
    const income_case cases[] = {
        {"nothing_taken", 0, "", 0, 0, "", ""},
        {"castle_1", 1, "", 15, 0, "+15", ""},                  // 5 × 1² + 10
        {"twenty_castles", 20, "", 3370, 2, "+3370", "+2"},
        {"twenty_doubled", 20, "bca", 6740, 4, "+6740", "+4"},
        {"zone_1", 38, "", 16765, 7, "+16765", "+7"},    // 5 × (1² + … + 21²) + 21 × 10; 1+1+1+2+2
    };
    for (const income_case& c : cases) {
        SCOPED_TRACE(c.name);
        income_world w(c.taken, c.shop);
        w.start();
        ASSERT_EQ(inv_s::invation_total_gold, c.gold);
        ASSERT_EQ(inv_s::invation_total_mana, c.mana);
        const std::int64_t mana_before = gm::mana_total;
        w.g.host->seconds(59.9);
        EXPECT_EQ(gm::gold_total.to_string(), "0") << "the first payment comes a minute after the start";
        w.g.host->seconds(0.2);
        EXPECT_EQ(gm::gold_total.to_string(), std::to_string(c.gold));
        EXPECT_EQ(gm::mana_total, mana_before + c.mana);
        EXPECT_EQ(w.text("invation_get_gold_text"), c.gold_banner);
        EXPECT_EQ(w.g.object("invasion_get_mana_row").active_self() ? w.text("invation_get_mana_text") : "", c.mana_banner);
        if (c.gold == 0) continue;
        EXPECT_EQ(gm::invation_get_mana, c.mana);
        EXPECT_EQ(w.text("gold_total_text"), std::to_string(c.gold));
        EXPECT_EQ(w.store().get_string("MANA_TOTAL"), std::to_string(mana_before + c.mana)) << "mana is stored at once";
        w.g.host->seconds(60);
        EXPECT_EQ(gm::gold_total.to_string(), std::to_string(2 * c.gold));
        EXPECT_EQ(gm::mana_total, mana_before + 2 * c.mana);
    }
}

// The payment runs whatever the screen, and pays the totals as the last map rebuild left them:
// a castle won in battle pays once the return to the map has summed it.
TEST(occupation_income, income_goes_on_in_every_mode_and_pays_the_totals_of_the_last_rebuild) {
    income_world w(20);
    w.start();
    decimal_number paid = 0;
    for (const char* mode : {"map", "pvp", "skill", "main"}) {
        w.gm().menu_click(mode);
        w.g.host->seconds(60);
        paid = paid + decimal_number(3370);
        EXPECT_EQ(gm::gold_total.to_string(), paid.to_string()) << mode;
    }
    gm::invasion_clear_int = 21;
    w.g.host->seconds(60);
    paid = paid + decimal_number(3370);
    EXPECT_EQ(gm::gold_total.to_string(), paid.to_string()) << "taken, not yet summed";
    w.inv().set_invasion();
    const std::int64_t raised = inv_s::invation_total_gold;
    EXPECT_GT(raised, 3370);
    w.g.host->seconds(60);
    EXPECT_EQ(gm::gold_total.to_string(), (paid + decimal_number(raised)).to_string());
}

// A payment due in the middle of a castle battle is made there, as on any other screen.
TEST(occupation_income, a_minute_that_ends_during_a_castle_battle_pays_there) {
    income_world w(20);
    w.store().set_int("BATTLE_POINT", 5);
    w.start();
    w.gm().menu_click("map");
    w.g.host->seconds(50);
    w.inv().castle_click("21");
    w.inv().invasion_battle_click();
    w.g.host->seconds(5);
    ASSERT_TRUE(inv_s::invasion_start_bool);
    EXPECT_EQ(gm::gold_total.to_string(), "0");
    w.g.host->seconds(6);
    EXPECT_TRUE(inv_s::invasion_start_bool) << "slot 1 is empty: the battle runs its 30 seconds";
    EXPECT_EQ(gm::gold_total.to_string(), "3370");
    EXPECT_EQ(w.text("invation_get_gold_text"), "+3370");
    EXPECT_EQ(w.text("invation_get_mana_text"), "+2");
}

struct comeback_case {
    const char* name;
    int taken;
    std::int64_t away;         // seconds since the last full save
    bool offered;
    std::int64_t gold, mana;   // the bonus
};

// Twenty castles pay 3370 gold and 2 mana a minute; the bonus is a fifth of each minute away.
TEST(comeback_bonus, more_than_five_minutes_away_offers_a_fifth_of_each_minute_for_a_day_at_most) {
    const comeback_case cases[] = {
        {"five_minutes", 20, 5 * 60 + 59, false, 0, 0},
        {"six_minutes", 20, 6 * 60, true, 4044, 2},            // 6 × 3370 / 5; 2.4 mana cut to 2
        {"two_thousand_minutes", 20, 2000 * 60, true, 970560, 576},   // counted as 1440
        {"nothing_taken", 0, 3 * 86400, false, 0, 0},
    };
    for (const comeback_case& c : cases) {
        SCOPED_TRACE(c.name);
        income_world w(c.taken, "", true);
        w.closed_for(c.away);
        w.start();
        EXPECT_FALSE(w.shown("invasion_bonus_icon_set")) << "the check waits half a second";
        w.g.host->seconds(0.6);
        EXPECT_EQ(w.shown("invasion_bonus_icon_set"), c.offered);
        EXPECT_EQ(w.shown("invasion_bottom_icon"), c.offered);
        EXPECT_EQ(w.shown("invasoin_bonus_text_set"), c.offered);
        EXPECT_EQ(w.inv().invasion_bonus_gold, c.gold);
        EXPECT_EQ(w.inv().invasion_bonus_mana, c.mana);
    }
}

struct share_case {
    const char* name;
    std::int64_t gold_per_minute, mana_per_minute;
    int minutes;
    std::int64_t gold, mana;
    const char* gold_text;
    const char* mana_text;
};

TEST(comeback_bonus, the_fifth_is_taken_through_a_32_bit_float_and_cut) {
    const share_case cases[] = {
        {"round_figures", 1000, 50, 10, 2000, 100, "+2000", "+100"},
        {"mana_cut", 100, 7, 6, 120, 8, "+120", "+8"},   // 8.4 mana
        {"no_gold_no_bonus", 0, 50, 60, 0, 0, "", ""},
    };
    for (const share_case& c : cases) {
        SCOPED_TRACE(c.name);
        income_world w(0);
        w.start();
        inv_s::invation_total_gold = c.gold_per_minute;
        inv_s::invation_total_mana = c.mana_per_minute;
        w.inv().invasion_bonus_set(c.minutes);
        EXPECT_EQ(w.inv().invasion_bonus_gold, c.gold);
        EXPECT_EQ(w.inv().invasion_bonus_mana, c.mana);
        EXPECT_EQ(w.text("invasion_bonus_gold_text"), c.gold_text);
        EXPECT_EQ(w.text("invasion_bonus_mana_text"), c.mana_text);
        EXPECT_EQ(w.shown("invasion_bonus_icon_set"), c.gold > 0);
    }
}

// The whole map with shop item a pays 27220530 gold a minute. A day's product, 39197563200, is
// not a float: the nearest, 39197564928, times 0.2f gives 7839513088 rather than the exact fifth
// 7839512640.
TEST(comeback_bonus, a_day_away_from_the_whole_map_doubled_pays_the_float_figure) {
    income_world w(228, "a");
    w.start();
    ASSERT_EQ(inv_s::invation_total_gold, 27220530);
    ASSERT_EQ(inv_s::invation_total_mana, 238);
    w.inv().invasion_bonus_set(1440);
    EXPECT_EQ(w.inv().invasion_bonus_gold, 7839513088);
    EXPECT_EQ(w.inv().invasion_bonus_mana, 68544);   // 1440 × 238 / 5, exact in a float
    EXPECT_EQ(w.text("invasion_bonus_gold_text"), "+7839M");
}

// A waiting bonus: its icon breathes between the scales 1.1 and 1.25, 0.01 a frame; a second
// come-back replaces the amounts, and a tap pays them once and puts the icon away.
TEST(comeback_bonus, the_icon_breathes_until_the_tap_pays_the_bonus_with_its_burst_and_rising_texts) {
    income_world w(20, "", true);
    w.start();
    invasion_script& inv = w.inv();
    const vec3& scale = w.g.object("invasion_ani_icon").local_scale;
    inv.invasion_bonus_set(10);
    float low = scale.x, high = scale.x, last = scale.x;
    int turns = 0;
    float step = 0;
    for (int f = 0; f < 60; ++f) {
        w.g.host->frame();
        const float now_step = scale.x - last;
        EXPECT_NEAR(std::abs(now_step), 0.01f, 1e-4f) << "frame " << f;
        if (f > 0 && (now_step > 0) != (step > 0)) ++turns;
        step = now_step;
        last = scale.x;
        low = std::min(low, scale.x);
        high = std::max(high, scale.x);
        EXPECT_EQ(scale.y, scale.x);
    }
    EXPECT_GE(turns, 2) << "up to 1.25 and down to 1.1 again";
    EXPECT_GT(low, 1.09f);
    EXPECT_LT(high, 1.27f);

    inv.invasion_bonus_set(6);
    EXPECT_EQ(inv.invasion_bonus_gold, 4044) << "replaced, not added";
    EXPECT_EQ(inv.invasion_bonus_mana, 2);

    const decimal_number gold = gm::gold_total;
    const std::int64_t mana = gm::mana_total;
    inv.invasion_bonus_click();
    EXPECT_EQ(gm::gold_total.to_string(), (gold + decimal_number(4044)).to_string());
    EXPECT_EQ(gm::mana_total, mana + 2);
    EXPECT_EQ(w.store().get_string("MANA_TOTAL"), std::to_string(mana + 2));
    EXPECT_FALSE(w.shown("invasion_bonus_icon_set"));
    EXPECT_FALSE(w.shown("invasion_bottom_icon"));
    EXPECT_TRUE(w.shown("invasion_bonus_particle_canvas_obj"));
    const vec3& texts = w.g.object("invasoin_bonus_text_set").local_position;
    EXPECT_NEAR(texts.y, -155 + 0.6f, 0.01f) << "put in place and raised once at the tap";
    EXPECT_EQ(texts.x, -365);
    const float held = scale.x;
    w.g.host->frames(91);
    EXPECT_EQ(scale.x, held) << "the pulse ended with the icon";
    EXPECT_TRUE(w.shown("invasoin_bonus_text_set"));
    EXPECT_NEAR(texts.y, -155 + 92 * 0.6f, 0.01f);
    w.g.host->frame();
    EXPECT_FALSE(w.shown("invasoin_bonus_text_set")) << "gone above -100 after 92 frames";
    w.g.host->seconds(0.5);
    EXPECT_FALSE(w.shown("invasion_bonus_particle_canvas_obj")) << "the burst lasts a second";
}

// A come-back on the frame of a tap starts the pulse again while the old one has not yet seen
// its icon hidden: only one may run, or the icon would breathe twice as fast.
TEST(comeback_bonus, a_bonus_offered_on_the_frame_of_a_tap_breathes_at_one_pace) {
    income_world w(20, "", true);
    w.start();
    w.inv().invasion_bonus_set(10);
    w.g.host->frames(3);
    w.inv().invasion_bonus_click();
    w.inv().invasion_bonus_set(10);
    const vec3& scale = w.g.object("invasion_ani_icon").local_scale;
    for (int f = 0; f < 5; ++f) {
        const float before = scale.x;
        w.g.host->frame();
        EXPECT_NEAR(std::abs(scale.x - before), 0.01f, 1e-4f) << "frame " << f;
    }
}

// A battle keeps the icon and its texts off the field; a come-back during it leaves the texts
// there with the icon, and the return to the map brings both back.
TEST(comeback_bonus, a_battle_keeps_the_waiting_bonus_off_the_field) {
    income_world w(20, "", true);
    w.start();
    invasion_script& inv = w.inv();
    const vec3& icon = w.g.object("invasion_bonus_icon_set").local_position;
    const vec3& texts = w.g.object("invasoin_bonus_text_set").local_position;
    EXPECT_EQ(icon, (vec3{-360, -150, 0}));
    inv.invasion_bonus_battle_hide();
    EXPECT_EQ(icon, (vec3{-25000, -150, 0}));
    inv.invasion_bonus_set(10);
    EXPECT_EQ(texts, (vec3{-25000, -150, 0}));
    inv.invasion_bonus_map_show();
    EXPECT_EQ(icon, (vec3{-360, -150, 0}));
    EXPECT_EQ(texts, (vec3{-365, -155, 0}));
}

}  // namespace
}  // namespace grim
