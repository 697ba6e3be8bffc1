// Battle points: the count and its key, the regeneration of one point per 300 s with credit for
// time away, the instant refill every load allows without ads, the map's and the duel's displays
// that start each period, the refill ad, and the full save in the middle of a period.
#include <gtest/gtest.h>

#include "core/ads_manager.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/test_ads_service.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "tests/core/time_away_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::timed_game;

std::string last_clip(timed_game& t) {
    const auto& shots = t.g.host->audio().one_shots;
    return shots.empty() ? std::string() : t.eng().assets().name_of(shots.back().clip);
}
std::string map_time(timed_game& t) { return t.g.get<ui_text>("battle_point_time_text").text; }

// A game with a monster in slot 1, away for `closed` seconds, with a period pending at `progress`.
// Made with ads where what follows a completion matters: without them the map's display refills.
void start_with_pending_period(timed_game& t, int points, int progress, std::int64_t closed) {
    t.with_monster();
    t.store().set_int("BATTLE_POINT", points);
    t.store().set_int("BATTLE_POINT_TIME_ING_CHK", 1);
    t.store().set_int("BATTLE_POINT_TIME_PROGRESS", progress);
    t.closed_for(closed);
    t.g.start_play();
}

TEST(battle_points, a_point_plays_the_alarm_and_is_stored_up_to_five) {
    for (auto [held, after] : {std::pair{3, 4}, std::pair{4, 5}, std::pair{5, 5}}) {
        timed_game t(nullptr, nullptr, true);
        t.g.start_play();
        gm::battle_point = held;
        t.gm().battle_point_plus();
        EXPECT_EQ(gm::battle_point, after) << held;
        EXPECT_EQ(t.store().get_int("BATTLE_POINT"), after) << held;
        EXPECT_EQ(last_clip(t), "alarm_sound") << held;
    }
}

TEST(battle_points, spending_stores_the_count) {
    timed_game t;
    t.g.start_play();
    gm::battle_point = 2;
    t.gm().battle_point_minus();
    EXPECT_EQ(gm::battle_point, 1);
    EXPECT_EQ(t.store().get_int("BATTLE_POINT"), 1);
}

// Without ads every load holds the shop's ad item, so the map's display at the load finds fewer
// than five points and refills them at once; the refill waits for the next full save to be stored.
TEST(battle_points, the_load_makes_every_refill_instant) {
    timed_game t;
    t.with_monster();
    t.store().set_int("BATTLE_POINT", 1);
    t.g.start_play();
    EXPECT_EQ(gm::shop_ad_item, 1);
    EXPECT_EQ(gm::battle_point, 5);
    EXPECT_FALSE(gm::battle_point_start_bool) << "no period runs";
    EXPECT_EQ(t.store().get_int("BATTLE_POINT"), 1);
    EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_ING_CHK"), 0);
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("BATTLE_POINT"), 5);
}

// With ads the map's display at the load starts the period.
TEST(battle_points, a_fresh_period_counts_down_from_4_59_and_adds_a_point_after_300_s) {
    timed_game t(nullptr, nullptr, true);
    t.with_monster();
    t.store().set_int("BATTLE_POINT", 2);
    t.g.start_play();
    EXPECT_EQ(gm::shop_ad_item, 0);
    EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_ING_CHK"), 1);
    EXPECT_TRUE(gm::battle_point_start_bool);
    EXPECT_EQ(map_time(t), "4:59");
    EXPECT_EQ(t.g.get<ui_text>("battle_point_time_text_pvp").text, "4:59");
    t.g.host->seconds(235);
    EXPECT_EQ(map_time(t), "1:04");
    t.g.host->seconds(64);
    EXPECT_EQ(map_time(t), "0:00");
    EXPECT_EQ(gm::battle_point, 2);
    t.g.host->seconds(1);
    EXPECT_EQ(gm::battle_point, 3);
    EXPECT_EQ(t.store().get_int("BATTLE_POINT"), 3);
    EXPECT_EQ(last_clip(t), "alarm_sound");
    EXPECT_TRUE(gm::battle_point_start_bool) << "the next period follows";
    EXPECT_EQ(map_time(t), "4:59");
}

TEST(battle_points, the_period_follows_the_game_speed) {
    timed_game t(nullptr, nullptr, true);
    t.with_monster();
    t.store().set_int("BATTLE_POINT", 2);
    t.g.start_play();
    t.eng().set_time_scale(2);
    t.g.host->seconds(150.1);
    EXPECT_EQ(gm::battle_point, 3) << "300 s of game time in 150 s";
}

// Both displays start the refill when they find fewer than five points and no period running.
enum class display { map, duel };
void show_points(testing::game_fixture& g, display d) {
    if (d == display::map) g.get<invasion_script>("invasion_manager").battle_point_set();
    else g.get<pvp_script>("pvp_manager").battle_point_set();
}
const char* ad_button(display d) { return d == display::map ? "battle_point_ad_obj" : "battle_point_ad_obj_pvp"; }
const char* count_text(display d) { return d == display::map ? "battle_point_text" : "battle_point_text_pvp"; }

TEST(battle_points, a_display_without_ads_refills_at_once_and_drops_carried_seconds) {
    for (display d : {display::map, display::duel}) {
        timed_game t;
        t.with_monster();
        t.g.start_play();
        ASSERT_EQ(gm::shop_ad_item, 1);
        t.gm().battle_point_minus();   // a battle spent one
        gm::battle_point_remaider_int = 120;
        show_points(t.g, d);
        EXPECT_EQ(gm::battle_point, 5);
        EXPECT_EQ(gm::battle_point_remaider_int, 0);
        EXPECT_FALSE(gm::battle_point_start_bool);
        EXPECT_EQ(t.g.get<ui_text>(count_text(d)).text, "5 / 5");
        EXPECT_FALSE(t.g.object(ad_button(d)).active_self());
    }
}

// With ads the shop's item is not held: each display below five starts a period unless one runs,
// and each completion starts the next until five are held.
TEST(battle_points, a_display_with_ads_starts_periods_that_follow_one_another_up_to_five) {
    for (display d : {display::map, display::duel}) {
        timed_game t(nullptr, nullptr, true);
        t.with_monster();
        t.store().set_int("BATTLE_POINT", 3);
        t.g.start_play();
        show_points(t.g, d);
        EXPECT_EQ(gm::battle_point, 3);
        EXPECT_TRUE(gm::battle_point_start_bool);
        EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_ING_CHK"), 1);
        EXPECT_EQ(map_time(t), "4:59");
        EXPECT_TRUE(t.g.object(ad_button(d)).active_self());
        t.g.host->seconds(100);
        show_points(t.g, d);   // a second visit in the period does not start it again
        EXPECT_EQ(map_time(t), "3:19");
        t.g.host->seconds(200);
        EXPECT_EQ(gm::battle_point, 4);
        EXPECT_TRUE(gm::battle_point_start_bool) << "the next period runs";
        EXPECT_EQ(map_time(t), "4:59");
        t.g.host->seconds(300);
        EXPECT_EQ(gm::battle_point, 5);
        EXPECT_FALSE(gm::battle_point_start_bool);
        EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_ING_CHK"), 0);
        EXPECT_EQ(t.g.get<ui_text>(count_text(d)).text, "5 / 5");
        EXPECT_FALSE(t.g.object(ad_button(d)).active_self());
        t.g.host->seconds(301);
        EXPECT_FALSE(gm::battle_point_start_bool) << "nothing runs at five";
    }
}

// The refill ad is a button on both screens; its reward is one point.
TEST(battle_points, the_refill_ad_button_shows_a_rewarded_ad_worth_one_point) {
    for (display d : {display::map, display::duel}) {
        test_ads_service ads;
        testing::game_fixture g(1, nullptr, nullptr, nullptr, &ads);
        g.store().set_int("SLOT_1_MONSTER_NUM", 1);
        g.store().set_int("BATTLE_POINT", 2);
        g.start_play();
        g.get<ads_manager>("ads_manager").consent_agree();
        g.host->frames(3);   // initialised, the rewarded ad loaded
        g.get<gm>("game_manager").menu_click(d == display::map ? "map" : "pvp");
        ASSERT_TRUE(g.object(ad_button(d)).active_in_hierarchy());
        g.get<ui_button>(ad_button(d)).click();
        g.host->frames(3);
        EXPECT_EQ(ads.rewarded_shows, 1);
        EXPECT_EQ(gm::battle_point, 3);
        EXPECT_EQ(g.store().get_int("BATTLE_POINT"), 3);
        EXPECT_EQ(g.get<ui_text>(count_text(d)).text, "3 / 5");
        EXPECT_TRUE(gm::battle_point_start_bool) << "the period goes on";
    }
}

// The time left shown for a pending period resumed at a stored progress, no time away.
TEST(battle_points, the_time_left_shows_minutes_and_two_digit_seconds) {
    for (auto [progress, shown] : {std::pair{234, "1:05"}, std::pair{289, "0:10"}, std::pair{299, "0:00"},
                                   std::pair{0, "4:59"}}) {
        timed_game t;
        start_with_pending_period(t, 2, progress, 0);
        EXPECT_EQ(map_time(t), shown) << progress;
    }
}

// A pending period at load gets the time away on top of its progress; a completion pays one
// point, and one more for each further 300 s past 600, carrying the rest into the next period,
// which the map's display starts at once.
TEST(battle_points, time_away_completes_a_pending_period_with_extra_points) {
    struct row {
        int held, progress;
        std::int64_t closed;
        int points, carried;
    };
    const row rows[] = {
        {2, 100, 1000, 5, 0},     // 1100 s: 2 + 1 more; at five the display drops the carried 200 s
        {0, 100, 1000, 3, 200},
        {0, 0, 301, 1, 1},        // just past one period: 1 s carried
        {0, 0, 299, 0, 0},        // one second short: still running
        {0, 0, 1500, 5, 0},       // 1500 s: 3 + 1, and the 300 s carried complete the next period
        {0, 0, 1501, 5, 0},       // past 1500: 4 + 1
        {1, 0, 86400, 5, 0},      // a day away: five at most
    };
    for (const row& r : rows) {
        timed_game t(nullptr, nullptr, true);
        start_with_pending_period(t, r.held, r.progress, r.closed);
        EXPECT_EQ(gm::battle_point, r.points) << r.closed;
        EXPECT_EQ(gm::battle_point_remaider_int, r.carried) << r.closed;
    }
}

TEST(battle_points, carried_seconds_count_toward_the_next_period) {
    timed_game t(nullptr, nullptr, true);
    start_with_pending_period(t, 0, 100, 1000);
    ASSERT_EQ(gm::battle_point, 3);
    EXPECT_EQ(map_time(t), "1:39");
    t.g.host->seconds(99);
    EXPECT_EQ(gm::battle_point, 3);
    t.g.host->seconds(1);
    EXPECT_EQ(gm::battle_point, 4);
}

TEST(battle_points, five_points_held_end_a_running_period_with_the_alarm) {
    timed_game t;
    start_with_pending_period(t, 2, 10, 0);
    ASSERT_TRUE(gm::battle_point_start_bool);
    gm::battle_point = 5;   // an ad's reward during the period
    t.g.host->seconds(1);
    EXPECT_FALSE(gm::battle_point_start_bool);
    EXPECT_EQ(t.store().get_int("BATTLE_POINT"), 5);
    EXPECT_EQ(last_clip(t), "alarm_sound");
}

// The full save folds the time away into the stored progress; the period then goes on from
// there and does not count the same seconds a second time.
TEST(battle_points, a_full_save_in_a_period_does_not_count_the_time_away_twice) {
    timed_game t(nullptr, nullptr, true);
    start_with_pending_period(t, 2, 100, 100);
    EXPECT_EQ(map_time(t), "1:39");
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_PROGRESS"), 201);
    t.g.host->seconds(1);
    EXPECT_EQ(map_time(t), "1:38");
    EXPECT_TRUE(gm::battle_point_start_bool);
    t.g.host->seconds(98);
    EXPECT_EQ(gm::battle_point, 2);
    t.g.host->seconds(1);
    EXPECT_EQ(gm::battle_point, 3);
}

TEST(battle_points, the_save_stores_the_countdown_shown_without_a_period) {
    timed_game t;
    t.g.start_play();
    t.gm().save_game();
    EXPECT_EQ(t.store().get_int("BATTLE_POINT_TIME_PROGRESS"), 300) << "nothing shown: 0:00";
}

TEST(battle_points, asking_without_points_blinks_both_time_texts_red_twice) {
    timed_game t;
    t.g.start_play();
    auto& map = t.g.get<ui_text>("battle_point_time_text");
    auto& pvp = t.g.get<ui_text>("battle_point_time_text_pvp");
    t.gm().start_routine(t.gm().battle_point_no_text_ani());
    std::vector<float> greens;
    for (int f = 0; f < 30; ++f) {
        if (greens.empty() || greens.back() != map.col.g) greens.push_back(map.col.g);
        EXPECT_EQ(map.col, pvp.col);
        t.g.host->frame();
    }
    EXPECT_EQ(greens, (std::vector<float>{0, 1, 0, 1}));
}

}  // namespace
}  // namespace grim
