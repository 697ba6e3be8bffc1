// The shop's periods: the power x2 over its 600 s and its 1800 s cycle, the bonus's grant and
// its 900 s of rest, both restored at the next start with the time away counted.
#include <gtest/gtest.h>

#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/ui.h"
#include "tests/core/time_away_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::timed_game;

// Plays the shop in simulated seconds and reads the outcome from labels, shown buttons, store keys
// and static fields. One rule explains the numbers: a period counts once when it starts and once a
// second after, so its progress is the seconds passed plus one. The cycle text shows 1800 less the
// progress, the rest text 900 less it and the top text 601 less it; a period ends when the
// progress passes its length. Tests of a restored period fill the store and set the time away
// before start_play(), which picks them up.
struct shop_game : timed_game {
    shop_script& shop() { return g.get<shop_script>("shop_manager"); }
    std::string top() { return g.get<ui_text>("top_x2_text").text; }
    std::string cycle() { return g.get<ui_text>("shop_x2_text").text; }
    std::string rest() { return g.get<ui_text>("shop_bonus_time_text").text; }
    bool shown(const char* name) { return g.object(name).active_self(); }
};

TEST(power_x2, a_new_game_runs_no_period) {
    shop_game t;
    t.g.start_play();
    EXPECT_EQ(shop_script::x2_int, 1);
    EXPECT_EQ(t.shop().x2_time_wait_chk, 0);
    EXPECT_TRUE(t.shown("shop_ad_atk_btn_obj"));
    EXPECT_TRUE(t.shown("shop_bonus_btn"));
    EXPECT_FALSE(t.shown("top_x2_obj"));
}

TEST(power_x2, doubles_for_600_s_and_comes_back_1800_s_after_its_start) {
    shop_game t;
    t.g.start_play();
    t.shop().x2_btn_click();
    EXPECT_EQ(shop_script::x2_int, 2);
    EXPECT_EQ(gm::game_state, "shop");
    EXPECT_EQ(t.store().get_int("X2_INT"), 1);
    EXPECT_TRUE(t.shown("top_x2_obj"));
    EXPECT_FALSE(t.shown("shop_ad_atk_btn_obj"));
    EXPECT_EQ(t.top(), "10:00");
    EXPECT_EQ(t.cycle(), "29:59");

    // The invasion map and the duel never get the doubled power.
    gm::game_state = "map";
    // A quarter of a second is enough for x2_int to follow the game state, to 1 and back to 2,
    // while the cycle itself keeps counting.
    t.g.host->seconds(0.25);
    EXPECT_EQ(shop_script::x2_int, 1);
    gm::game_state = "main";
    t.g.host->seconds(0.25);
    EXPECT_EQ(shop_script::x2_int, 2);

    // 0.25 + 0.25 + 598.5 makes 599 s, so the progress is 600 and the top shows 601 - 600 = 1. The
    // next 1.1 s bring it to 601, which ends the doubled part and leaves 1800 - 601 = 1199 s,
    // shown as 19:59.
    t.g.host->seconds(598.5);
    EXPECT_EQ(t.top(), "0:01") << "the top never shows 0:00";
    EXPECT_EQ(shop_script::x2_int, 2);
    t.g.host->seconds(1.1);
    EXPECT_EQ(shop_script::x2_int, 1);
    EXPECT_FALSE(t.shown("top_x2_obj"));
    EXPECT_FALSE(t.shown("shop_ad_atk_btn_obj")) << "resting";
    EXPECT_EQ(t.cycle(), "19:59");

    // Now at 1799 s: the progress is 1800 and the button is still hidden. It takes one more count,
    // 1801, to end the cycle and clear X2_INT.
    t.g.host->seconds(1198.9);
    EXPECT_EQ(t.cycle(), "0:00");
    EXPECT_FALSE(t.shown("shop_ad_atk_btn_obj"));
    t.g.host->seconds(1);
    EXPECT_TRUE(t.shown("shop_ad_atk_btn_obj"));
    EXPECT_EQ(t.store().get_int("X2_INT"), 0);
    EXPECT_EQ(t.shop().x2_time_wait_chk, 0);
}

TEST(power_x2, a_restored_cycle_counts_the_time_away) {
    struct row {
        int progress;
        std::int64_t closed;
        int x2;
        const char* cycle;
        bool button;
    };
    // The progress after the start is stored + away + 1. 500 + 200 + 1 = 701 is past 600 and
    // leaves 1099 s (18:19); 100 + 300 + 1 = 401 still doubles and leaves 1399 s (23:19).
    const row rows[] = {
        {500, 200, 1, "18:19", false},    // past the active part: it ends at once
        {100, 300, 2, "23:19", false},
        {1000, 900, 1, "", true},          // past the whole cycle: over at the first step
    };
    for (const row& r : rows) {
        shop_game t;
        t.store().set_int("X2_INT", 1);
        t.store().set_int("X2_TIME_PROGRESS", r.progress);
        t.closed_for(r.closed);
        t.g.start_play();
        EXPECT_EQ(shop_script::x2_int, r.x2) << r.progress;
        EXPECT_EQ(t.cycle(), r.cycle) << r.progress;
        EXPECT_EQ(t.shown("shop_ad_atk_btn_obj"), r.button) << r.progress;
    }
}

// However it is asked for (the button, a pack, an ad's reward), a running cycle is not restarted.
TEST(power_x2, asking_again_while_a_cycle_runs_changes_nothing) {
    shop_game t;
    t.g.start_play();
    t.shop().x2_time_go();
    // At 700 s the power is back to 1 but the cycle still runs, so a restart would show at once as
    // a power of 2.
    t.g.host->seconds(700);
    ASSERT_EQ(shop_script::x2_int, 1);
    t.shop().x2_time_go();
    EXPECT_EQ(shop_script::x2_int, 1) << "no second active part";
    EXPECT_EQ(t.shop().x2_time_progress, 701) << "one count a second from its start";
    t.g.host->seconds(1100);
    EXPECT_TRUE(t.shown("shop_ad_atk_btn_obj")) << "the one cycle ended on time";
}

// The full save folds the time away into the stored progress; the cycle then goes on from there
// (a class-up's save or the sleep screen's hourly one no longer ends it early).
TEST(power_x2, a_full_save_does_not_count_the_time_away_twice) {
    shop_game t;
    t.store().set_int("X2_INT", 1);
    t.store().set_int("X2_TIME_PROGRESS", 100);
    t.closed_for(300);
    t.g.start_play();
    EXPECT_EQ(t.cycle(), "23:19");
    // The save stores 100 + 300 + 1 = 401. If the 300 s were added again after it, the next count
    // would be 702 and show 18:18 in place of 23:18.
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("X2_TIME_PROGRESS"), 401);
    t.g.host->seconds(1);
    EXPECT_EQ(t.cycle(), "23:18");
    EXPECT_EQ(shop_script::x2_int, 2);
    EXPECT_EQ(t.top(), "3:19");
}

TEST(power_x2, a_cycle_goes_on_across_an_absence) {
    shop_game t;
    t.g.start_play();
    t.shop().x2_time_go();
    t.g.host->seconds(100);
    t.away(400);   // pause (save), 400 s away, resume
    t.g.host->seconds(1);
    EXPECT_EQ(t.cycle(), "21:38") << "1800 - 101 - 1 - 400 after the save's fold";
    EXPECT_EQ(t.top(), "1:39");
}

// stage 1, empty slots: 10000 + 30 × 30; stage 50 with monster 10 in slot 1 (N = 20):
// 10000 + 50·50 × (30 + 1000); gems: stage × 0.03 in floats, cut, + 5.
TEST(shop_bonus, grants_gold_mana_and_gems_by_stage_and_slots) {
    struct row {
        int stage, sub, slot_1;
        const char* gold;
        std::int64_t mana;
        int gems;
        const char* gold_text;
    };
    // The mana rows fit 11 × stage + 2 × sub-stage: 550 + 6 = 556. For the gems, 50 × 0.03 = 1.5
    // is cut to 1 and gives 6, while 100 × 0.03 rounds to 3 in float and gives 8.
    const row rows[] = {
        {1, 1, 0, "10900", 13, 5, "10900"},
        {1, 7, 0, "10900", 25, 5, "10900"},
        {50, 3, 10, "2585000", 556, 6, "2585K"},
        {100, 1, 0, "100000", 1102, 8, "100.0K"},
    };
    for (const row& r : rows) {
        shop_game t;
        t.g.start_play();
        gm::game_stage = r.stage;
        gm::game_sub_stage = r.sub;
        gm::slot(1).monster_num = r.slot_1;
        // A new game starts with 1000 gold, so the totals are zeroed after start_play() to leave
        // only the grant in them.
        gm::gold_total = 0;
        gm::mana_total = 0;
        gm::gem_total = 0;
        t.shop().shop_bonus_click();
        EXPECT_EQ(gm::gold_total.to_string(), r.gold) << r.stage;
        EXPECT_EQ(gm::mana_total, r.mana) << r.stage;
        EXPECT_EQ(gm::gem_total, r.gems) << r.stage;
        EXPECT_EQ(t.g.get<ui_text>("bonus_gold_text").text, r.gold_text) << r.stage;
        EXPECT_EQ(t.g.get<ui_text>("bonus_gem_text").text, std::to_string(r.gems)) << r.stage;
        EXPECT_EQ(t.store().get_int("GEM_TOTAL"), r.gems) << "stored at once";
        EXPECT_TRUE(t.shown("bonus_pop_obj"));
        EXPECT_EQ(gm::game_state, "shop");
    }
}

TEST(shop_bonus, rests_900_s_and_grants_nothing_meanwhile) {
    shop_game t;
    t.g.start_play();
    t.shop().shop_bonus_click();
    EXPECT_EQ(t.store().get_int("BONUS_TIME_ING_CHK"), 1);
    EXPECT_FALSE(t.shown("shop_bonus_btn"));
    EXPECT_EQ(t.rest(), "14:59");
    const int gems = gm::gem_total;
    t.shop().bonus_time_go();   // an ad's reward arriving during the rest
    EXPECT_EQ(gm::gem_total, gems);
    t.g.host->seconds(899);
    EXPECT_EQ(t.rest(), "0:00");
    t.g.host->seconds(1);
    EXPECT_TRUE(t.shown("shop_bonus_btn"));
    EXPECT_EQ(t.store().get_int("BONUS_TIME_ING_CHK"), 0);
    t.shop().bonus_pop_close();
    EXPECT_FALSE(t.shown("bonus_pop_obj"));
}

TEST(shop_bonus, a_rest_is_restored_with_the_time_away) {
    // 800 + 50 + 1 = 851 leaves 49 s of rest; 800 + 200 + 1 = 1001 is past 900, so the rest is
    // over as soon as the game starts.
    for (auto [progress, closed, shown] : {std::tuple{800, 50, "0:49"}, std::tuple{800, 200, ""}}) {
        shop_game t;
        t.store().set_int("BONUS_TIME_ING_CHK", 1);
        t.store().set_int("BONUS_TIME_PROGRESS", progress);
        t.closed_for(closed);
        t.g.start_play();
        EXPECT_EQ(t.rest(), shown) << closed;
        EXPECT_EQ(t.shown("shop_bonus_btn"), *shown == '\0') << closed;
    }
}

TEST(shop_bonus, a_full_save_does_not_count_the_time_away_twice) {
    shop_game t;
    t.store().set_int("BONUS_TIME_ING_CHK", 1);
    t.store().set_int("BONUS_TIME_PROGRESS", 100);
    t.closed_for(300);
    t.g.start_play();
    EXPECT_EQ(t.rest(), "8:19");
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("BONUS_TIME_PROGRESS"), 401);
    t.g.host->seconds(1);
    EXPECT_EQ(t.rest(), "8:18");
    // From 402 these 498 s reach 900, the last count of the rest; one more makes 901 and ends it.
    t.g.host->seconds(498);
    EXPECT_FALSE(t.shown("shop_bonus_btn"));
    t.g.host->seconds(1);
    EXPECT_TRUE(t.shown("shop_bonus_btn")) << "ends 900 s after its start, the time away counted once";
}

// Even if taken as running, these stored lengths would pass their ends at the first count, 1801
// and 901.
TEST(shop_periods, a_save_with_nothing_shown_stores_whole_periods_that_the_next_start_ignores) {
    shop_game t;
    t.g.start_play();
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("X2_TIME_PROGRESS"), 1800);
    EXPECT_EQ(t.store().get_int("BONUS_TIME_PROGRESS"), 900);
}

}  // namespace
}  // namespace grim
