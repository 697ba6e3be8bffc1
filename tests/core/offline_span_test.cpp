// Time away: the span since the last full save, the come-back figures, the offline gold with its
// pop-up, and one credit per absence however many events report the return.
#include <gtest/gtest.h>

#include <limits>

#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/ui.h"
#include "tests/core/time_away_support.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::timed_game;

decimal_number gold_after(std::int64_t closed, int stage, bool monster = true) {
    timed_game t;
    if (monster) t.with_monster();
    t.store().set_int("GAME_STAGE", stage);
    t.store().set_string("GOLD_TOTAL", "1000");
    t.store().set_int("PLAYER_LV", 1);
    t.closed_for(closed);
    t.g.start_play();
    t.g.host->seconds(0.6);
    return gm::gold_total - decimal_number(1000);
}

// Stage 20 pays 200 gold a minute after more than an hour away, for a day at most.
TEST(offline_gold, pays_stage_times_ten_a_minute_after_an_hour) {
    struct row {
        std::int64_t closed;
        int stage;
        std::int64_t gold;
    };
    const row rows[] = {
        {45 * 60, 20, 0},             // under an hour: nothing
        {60 * 60, 20, 0},             // an hour exactly: nothing
        {61 * 60, 20, 12200},         // 20 × 10 × 61
        {61 * 60 + 59, 20, 12200},    // whole minutes
        {3 * 86400, 20, 288000},      // 1440 minutes at most
        {61 * 60, 1, 610},
    };
    for (const row& r : rows) EXPECT_EQ(gold_after(r.closed, r.stage), decimal_number(r.gold)) << r.closed;
    EXPECT_EQ(gold_after(3 * 86400, 20, false), decimal_number(0)) << "slot 1 empty";
}

TEST(offline_gold, the_pop_up_shows_the_amount_over_the_backdrop_until_closed) {
    for (auto [closed, shown] : {std::pair{61 * 60, "12200"}, std::pair{3 * 86400, "288.0K"}}) {
        timed_game t;
        t.with_monster();
        t.store().set_int("GAME_STAGE", 20);
        t.closed_for(closed);
        t.g.start_play();
        EXPECT_FALSE(t.g.object("login_bonus_pop").active_self()) << "half a second later";
        t.g.host->seconds(0.6);
        EXPECT_TRUE(t.g.object("login_bonus_pop").active_self());
        EXPECT_TRUE(t.g.object("canvas_bg_black").active_self());
        EXPECT_EQ(t.g.get<ui_text>("login_bonus_gold_text").text, shown);
        EXPECT_NE(t.store().get_string("GOLD_TOTAL"), gm::gold_total.to_string()) << "stored by the next full save";
        t.gm().invasion_bonus_pop_close();
        EXPECT_FALSE(t.g.object("login_bonus_pop").active_self());
        EXPECT_FALSE(t.g.object("canvas_bg_black").active_self());
    }
}

TEST(offline_span, the_span_is_split_into_hours_minutes_and_seconds_and_logged) {
    timed_game t;
    t.closed_for(5400);
    t.g.start_play();
    EXPECT_EQ(t.gm().comback_hour, 1);
    EXPECT_EQ(t.gm().comback_minute, 90);
    EXPECT_EQ(t.gm().comback_second, 5400);
    for (int copy : {gm::comback_second_bonus, gm::comback_second_x2, gm::comback_second_battle_point})
        EXPECT_EQ(copy, 5400);
    EXPECT_TRUE(t.g.log().contains("comback_minute = 90 ||| Hour = 1 ||| Second = 5400"));
}

TEST(offline_span, the_come_back_bonus_counts_minutes_past_five_with_a_monster) {
    struct row {
        std::int64_t closed;
        bool monster;
        int credited;
    };
    for (const row& r : {row{45 * 60, true, 45}, row{5 * 60, true, 0}, row{3 * 86400, true, 1440}, row{45 * 60, false, 0}}) {
        timed_game t;
        if (r.monster) t.with_monster();
        t.closed_for(r.closed);
        t.g.start_play();
        t.g.host->seconds(0.6);
        EXPECT_EQ(t.gm().comback_minute_bonus, r.credited) << r.closed;
    }
}

TEST(offline_span, no_close_time_or_an_unreadable_one_credits_nothing) {
    for (const char* stored : {"", "yesterday", "2026-13-40T25:00:00+01:00"}) {
        timed_game t;
        t.with_monster();
        t.store().set_string("SAVE_GAME_CLOSE_TIME", stored);
        t.g.start_play();
        t.g.host->seconds(0.6);
        EXPECT_EQ(t.gm().comback_second, 0) << stored;
        EXPECT_EQ(gm::comback_second_battle_point, 0) << stored;
        EXPECT_FALSE(t.g.object("login_bonus_pop").active_self()) << stored;
        EXPECT_EQ(t.g.log().contains("SAVE_GAME_CLOSE_TIME"), *stored != '\0') << stored;
    }
}

// A clock set back gives no time away at all, not a negative credit for the consumers.
TEST(offline_span, a_clock_set_back_counts_as_no_time_away) {
    timed_game t;
    t.with_monster();
    t.closed_for(-2 * 3600);
    t.g.start_play();
    t.g.host->seconds(0.6);
    EXPECT_EQ(t.gm().comback_minute, 0);
    for (int copy : {gm::comback_second_bonus, gm::comback_second_x2, gm::comback_second_battle_point})
        EXPECT_EQ(copy, 0);
}

TEST(offline_span, a_span_past_the_32_bit_range_is_cut_to_it) {
    timed_game t;
    t.store().set_string("SAVE_GAME_CLOSE_TIME", "0001-01-01T00:00:00+00:00");
    t.g.start_play();
    EXPECT_EQ(t.gm().comback_second, std::numeric_limits<int>::max());
    EXPECT_EQ(gm::comback_second_x2, std::numeric_limits<int>::max());
    EXPECT_EQ(t.gm().comback_minute, std::numeric_limits<int>::max() / 60);
}

// The platform reports a return more than once: start-up then focus gained, or resume then
// focus gained. The absence is credited with the first and passed over with the others.
TEST(offline_span, one_absence_is_credited_once_whatever_events_report_it) {
    timed_game t;
    t.with_monster();
    t.store().set_int("GAME_STAGE", 20);
    t.store().set_int("PLAYER_LV", 1);
    t.store().set_string("GOLD_TOTAL", "0");
    t.closed_for(61 * 60);
    t.g.start_play();
    t.eng().send_focus(true);
    t.g.host->seconds(0.6);
    EXPECT_EQ(gm::gold_total, decimal_number(12200)) << "start-up and focus gained";

    // Away again: the pause saves a new close time, the return reports a resume and a focus.
    t.eng().send_pause(true);
    t.now += 61 * 60;
    t.eng().send_pause(false);
    gm::comback_second_battle_point = 0;   // as a consumer that has taken its copy
    t.eng().send_focus(true);
    t.g.host->seconds(0.6);
    EXPECT_EQ(gm::gold_total, decimal_number(24400)) << "resume and focus gained";
    EXPECT_EQ(gm::comback_second_battle_point, 0) << "the copy is not set again";
    EXPECT_EQ(std::count_if(t.g.log().lines().begin(), t.g.log().lines().end(),
                            [](const std::string& l) { return l.rfind("comback_minute = ", 0) == 0; }),
              2);
}

// A game killed after its start (no full save) left the gold of its absence in a commit; the next
// start counts the time away from that commit, not from the full save before the absence.
TEST(offline_span, an_absence_pays_once_across_kills) {
    memory_preference_store saved;
    std::int64_t clock = 0;
    auto start_and_kill = [&](bool first) {
        timed_game t(nullptr, &saved);
        if (first) {
            t.with_monster();
            t.store().set_int("GAME_STAGE", 50);
            t.store().set_int("PLAYER_LV", 1);
            t.store().set_string("GOLD_TOTAL", "0");
            t.closed_for(90 * 60);
            clock = t.now;
        }
        t.now = clock;
        t.g.start_play();
        t.g.host->seconds(0.6);
        t.gm().game_mana_set();   // any key the game stores as it plays: the next frame commits
        t.g.host->frame();
        clock = t.now + 60;       // killed here, started again a minute later
        return gm::gold_total;
    };
    EXPECT_EQ(start_and_kill(true), decimal_number(45000)) << "50 x 10 x 90 minutes";
    EXPECT_EQ(start_and_kill(false), decimal_number(45000)) << "the second start pays nothing again";
    EXPECT_EQ(saved.get_string("GOLD_TOTAL"), "45000");
}

}  // namespace
}  // namespace grim
