// The daily bonus against the reference time page on a loopback port, through the real web
// GET: the ten-day cycle by the page's day key, the time-left line, and every way the time
// server can fail, each granting nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/game_manager_script.h"
#include "platform/curl/curl_web_client.h"
#include "platform/ui.h"
#include "tests/core/time_away_support.h"
#include "texts/text_script.h"
#include "tools/time_page_server.h"

namespace grim {
namespace {

using gm = game_manager_script;

constexpr const char* today = "2026.12.27. 14:05:09";
constexpr const char* tomorrow = "2026.12.28. 00:00:00";

// Passes every GET on with a timeout of its own (short where a late or silent page must be given
// up on quickly, long enough elsewhere for a loaded machine); remembers the timeout the game asked for.
struct hurried_web final : web_client {
    curl_web_client inner;
    double asked = 0;
    double timeout = 5;
    std::shared_ptr<web_request> get(const std::string& url, double timeout_asked, std::size_t max_bytes) override {
        asked = timeout_asked;
        return inner.get(url, timeout, max_bytes);
    }
    void deliver() override { inner.deliver(); }
};

struct daily_game {
    hurried_web web;
    time_page_server page;
    testing::timed_game t{&web};

    // Slot 1 is empty unless `begun`: the start-up then asks nothing.
    explicit daily_game(int stored_day = 0, const char* stored_key = "2026.12.26.", bool begun = false) {
        page.set_fixed({.body = today});
        t.eng().set_time_server(page.base_address());
        t.store().set_string("DAILY_STRING_SAVE", stored_key);
        t.store().set_int("DAILY_BONUS_INT", stored_day);
        if (begun) t.with_monster();
        t.g.start_play();
    }
    game_manager_script& gm() { return t.gm(); }
    bool shown(const char* name) { return t.g.object(name).active_self(); }

    // Runs daily checks to their end, frame by frame, as the game would.
    void check(int at_once = 1) {
        std::vector<routine_handle> running;
        for (int i = 0; i < at_once; ++i) running.push_back(gm().start_routine(gm().GetInternetTime(), "GetInternetTime"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        auto busy = [&] {
            return std::any_of(running.begin(), running.end(), [&](routine_handle h) { return t.eng().routines().is_running(h); });
        };
        while (busy() && std::chrono::steady_clock::now() < until) {
            t.g.host->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(busy()) << "the check never ended";
    }
    // Runs frames until the page has had `count` requests and the checks they made have ended.
    void until_asked(int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while ((page.requests() < count || t.g.log().lines().empty() || checking()) &&
               std::chrono::steady_clock::now() < until) {
            t.g.host->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(page.requests(), count);
    }
    bool checking() {
        const auto& lines = t.g.log().lines();
        const auto asked = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.size() > 17 && l.rfind("!!!!!!!!!!!!!!!!!", 0) == 0 && l[17] != '!';
        });
        return asked < 2 * page.requests();   // each check that got its reply logs two such lines
    }
    int failures() {
        const auto& lines = t.g.log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("daily bonus:", 0) == 0 && l.find("nothing granted") != std::string::npos;
        }));
    }
};

struct day_row {
    int stored, day;
    int scrolls, random_tickets, gems, star_tickets;
    float frame_x, frame_y;
};
// The reward table: revive scrolls 10, 20, 50; random tickets 10, 20; gems 700, 1000, 1500;
// star tickets 5, 10; day 10 is followed by day 1 again.
const day_row day_rows[] = {
    {0, 1, 10, 0, 0, 0, -220, 110},  {1, 2, 20, 0, 0, 0, -110, 110},  {2, 3, 0, 10, 0, 0, 0, 110},
    {3, 4, 0, 0, 700, 0, 110, 110},  {4, 5, 0, 0, 0, 5, 220, 110},    {5, 6, 50, 0, 0, 0, -220, -113},
    {6, 7, 0, 0, 1000, 0, -110, -113}, {7, 8, 0, 20, 0, 0, 0, -113}, {8, 9, 0, 0, 1500, 0, 110, -113},
    {9, 10, 0, 0, 0, 10, 220, -113}, {10, 1, 10, 0, 0, 0, -220, 110},
};

TEST(daily_bonus, a_new_day_key_grants_the_next_day_of_the_ten_day_cycle) {
    for (const day_row& r : day_rows) {
        daily_game d(r.stored);
        d.check();
        EXPECT_EQ(gm::daily_bonus_int, r.day) << r.stored;
        EXPECT_EQ(gm::monster_revive_scroll, r.scrolls) << r.stored;
        EXPECT_EQ(gm::ticket_ran, r.random_tickets) << r.stored;
        EXPECT_EQ(gm::gem_total, r.gems) << r.stored;
        EXPECT_EQ(gm::ticket_star, r.star_tickets) << r.stored;
        // Stored at once: the reward by its own operation, the day by the check.
        EXPECT_EQ(d.t.store().get_int("MONSTER_REVIVE_SCROLL"), r.scrolls) << r.stored;
        EXPECT_EQ(d.t.store().get_int("TICKET_RAN"), r.random_tickets) << r.stored;
        EXPECT_EQ(d.t.store().get_int("GEM_TOTAL"), r.gems) << r.stored;
        EXPECT_EQ(d.t.store().get_int("TICKET_STAR"), r.star_tickets) << r.stored;
        EXPECT_EQ(d.t.store().get_string("DAILY_STRING_SAVE"), "2026.12.27.") << r.stored;
        EXPECT_EQ(d.t.store().get_int("DAILY_BONUS_INT"), r.day) << r.stored;
        // The pop-up marks the days collected and frames today's.
        EXPECT_TRUE(d.shown("canvas_daily_pop"));
        EXPECT_TRUE(d.shown("canvas_bg_black"));
        const vec3 at = d.t.g.object("daily_frame_now_obj").local_position;
        EXPECT_EQ(at.x, r.frame_x) << r.stored;
        EXPECT_EQ(at.y, r.frame_y) << r.stored;
        for (int day = 1; day <= 10; ++day) {
            const bool marked = day < r.day;   // today's own mark is hidden while its frame blinks
            EXPECT_EQ(d.shown(("daily_old_frame_" + std::to_string(day)).c_str()), marked) << r.stored << " " << day;
        }
        EXPECT_EQ(d.failures(), 0);
    }
}

TEST(daily_bonus, the_same_day_grants_once_and_the_next_day_grants_the_next_reward) {
    daily_game d;
    d.check();
    ASSERT_EQ(gm::monster_revive_scroll, 10);
    d.gm().daily_pop_close();
    d.check();
    EXPECT_EQ(gm::monster_revive_scroll, 10) << "the same day";
    EXPECT_EQ(gm::daily_bonus_int, 1);
    EXPECT_FALSE(d.shown("canvas_daily_pop"));
    EXPECT_EQ(d.t.store().get_int("DAILY_BONUS_INT"), 1);
    d.page.set_fixed({.body = tomorrow});
    d.check();
    EXPECT_EQ(gm::monster_revive_scroll, 30) << "day 2";
    EXPECT_EQ(d.t.store().get_string("DAILY_STRING_SAVE"), "2026.12.28.");
    EXPECT_EQ(d.page.requests(), 3);
}

TEST(daily_bonus, two_checks_at_once_grant_once) {
    daily_game d;
    d.check(2);
    EXPECT_EQ(gm::monster_revive_scroll, 10);
    EXPECT_EQ(gm::daily_bonus_int, 1);
}

TEST(daily_bonus, the_pop_up_tells_the_time_left_until_the_next_server_day) {
    daily_game d;
    text_script::daily_bonus_time_string = "Next bonus in ";
    d.check();
    EXPECT_EQ(d.t.g.get<ui_text>("net_time_text").text, "Next bonus in 9hour : 54min ");
    EXPECT_EQ(gm::time_left_final, "9hour : 54min ");
    EXPECT_EQ(d.web.asked, 10) << "the game waits ten seconds for the server";
}

TEST(daily_bonus, the_button_opens_the_pop_up_with_no_day_framed_until_the_reply) {
    daily_game d(4, "2026.12.27.");
    d.check();   // today is collected already: as at a start with a monster in slot 1
    ASSERT_FALSE(d.shown("canvas_daily_pop"));
    d.gm().daily_btn_click();
    EXPECT_EQ(gm::game_state, "daily_pop");
    EXPECT_TRUE(d.shown("canvas_daily_pop"));
    EXPECT_TRUE(d.shown("canvas_bg_black"));
    EXPECT_EQ(d.t.g.object("daily_frame_now_obj").local_position.y, 11000);
    for (int day = 1; day <= 10; ++day)
        EXPECT_EQ(d.shown(("daily_old_frame_" + std::to_string(day)).c_str()), day <= 4) << day;
    EXPECT_EQ(d.t.g.get<ui_text>("day_4_text").col, gm::color_gray);
    EXPECT_EQ(d.t.g.get<ui_text>("day_5_text").col, gm::color_white);
}

TEST(daily_bonus, todays_frame_blinks_while_the_pop_up_is_up) {
    daily_game d;
    d.check();
    auto& frame = d.t.g.object("daily_frame_now_obj");
    std::vector<bool> seen;
    for (int f = 0; f < 130; ++f) {
        if (seen.empty() || seen.back() != frame.active_self()) seen.push_back(frame.active_self());
        d.t.g.host->frame();
    }
    EXPECT_GE(seen.size(), 4u) << "on and off every half second";
    d.gm().daily_pop_close();
    d.t.g.host->seconds(1.1);
    EXPECT_TRUE(d.shown("daily_old_frame_1")) << "today is marked collected once the pop-up is gone";
    EXPECT_EQ(d.t.g.get<ui_text>("day_1_text").col, gm::color_gray);
}

// Each way the time server can fail takes the failure path: one log line, nothing granted,
// nothing stored, the pop-up saying that the reward needs the time server, and the next check
// asks again.
TEST(daily_bonus, every_time_server_failure_grants_and_stores_nothing) {
    struct row {
        const char* what;
        time_page_answer answer;
    };
    const row rows[] = {
        {"server error", {.status = 500, .body = today}},
        {"not found", {.status = 404, .body = today}},
        {"empty", {.body = ""}},
        {"short", {.body = "2026.12.27. 14:0"}},
        {"hour not digits", {.body = "2026.12.27. 1x:05:09"}},
        {"hour 24", {.body = "2026.12.27. 24:05:09"}},
        {"minute 60", {.body = "2026.12.27. 14:60:09"}},
        {"minute signed", {.body = "2026.12.27. 14:-5:09"}},
        {"day key with a line feed", {.body = "2026.12\n27. 14:05:09"}},
        {"day key not ASCII", {.body = "2026\xe5\xb9\xb4" "12.27 14:05:09"}},
        {"day key of letters", {.body = "abcdefghijk 14:05:09"}},
        {"month 13", {.body = "2026.13.27. 14:05:09"}},
        {"February 30", {.body = "2026.02.30. 14:05:09"}},
        {"digits run on", {.body = "2026112.27. 14:05:09"}},
        {"hostile page", {.body = "<html><script>alert(1)</script></html>"}},
        {"cut short", {.body = today, .truncate = true}},
        {"enormous", {.body = std::string(today) + std::string(1 << 20, 'x')}},
        {"closed without a reply", {.body = "", .close_silently = true}},
        {"late", {.body = today, .delay_seconds = 2}},
        {"silent", {.body = "", .hang = true}},
    };
    for (const row& r : rows) {
        daily_game d(3);
        d.web.timeout = 0.3;
        d.page.set_fixed(r.answer);
        d.check();
        EXPECT_EQ(gm::gem_total, 0) << r.what;
        EXPECT_FALSE(d.shown("canvas_daily_pop")) << r.what;
        EXPECT_EQ(d.t.store().get_string("DAILY_STRING_SAVE"), "2026.12.26.") << r.what;
        EXPECT_EQ(d.t.store().get_int("DAILY_BONUS_INT"), 3) << r.what;
        EXPECT_EQ(d.failures(), 1) << r.what;
        EXPECT_EQ(d.page.requests(), 1) << r.what;
        EXPECT_TRUE(d.shown("daily_no_time_server_text")) << r.what << ": the pop-up says why it offers nothing";
        d.page.set_fixed({.body = today});
        d.check();
        EXPECT_EQ(gm::gem_total, 700) << r.what << ": the next check grants day 4";
        EXPECT_FALSE(d.shown("daily_no_time_server_text")) << r.what;
    }
}

// The day only moves forward: a reward needs a real date later than the one rewarded last, and
// a date the device's own has not nearly reached (the device stands at 2026-12-27) is not
// believed. Whatever is refused is one line in the log.
TEST(daily_bonus, only_a_later_real_date_grants) {
    struct row {
        const char* what;
        const char* stored;
        const char* reply;
        bool granted;
        const char* stored_after;
        const char* logged;   // the one line's start, or nothing
    };
    const row rows[] = {
        {"the next day", "2026.12.26.", "2026.12.27. 14:05:09", true, "2026.12.27.", nullptr},
        {"months later", "2026.03.01.", "2026.12.27. 14:05:09", true, "2026.12.27.", nullptr},
        {"the same day", "2026.12.27.", "2026.12.27. 14:05:09", false, "2026.12.27.", nullptr},
        {"a day back", "2026.12.28.", "2026.12.27. 14:05:09", false, "2026.12.28.", "daily bonus: the day 2026.12.27. is earlier"},
        {"a year back", "2027.12.27.", "2026.12.27. 14:05:09", false, "2026.12.27.", "daily bonus: the stored day 2027.12.27. lies ahead"},
        {"two days ahead of the device", "2026.12.27.", "2026.12.29. 01:00:00", true, "2026.12.29.", nullptr},
        {"far ahead of the device", "2026.12.26.", "2099.01.01. 14:05:09", false, "2026.12.26.", "daily bonus: the day 2099.01.01. lies ahead"},
        {"a stored day of no date", "yesterday!!", "2026.12.27. 14:05:09", true, "2026.12.27.", "daily bonus: the stored day 'yesterday!!' is not a date"},
    };
    for (const row& r : rows) {
        daily_game d(3, r.stored);
        d.t.g.log().clear();
        d.page.set_fixed({.body = r.reply});
        d.check();
        EXPECT_EQ(gm::gem_total, r.granted ? 700 : 0) << r.what;
        EXPECT_EQ(gm::daily_bonus_int, r.granted ? 4 : 3) << r.what;
        EXPECT_EQ(d.shown("canvas_daily_pop"), r.granted) << r.what;
        EXPECT_EQ(d.t.store().get_string("DAILY_STRING_SAVE"), r.stored_after) << r.what;
        const auto& lines = d.t.g.log().lines();
        const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("daily bonus:", 0) == 0; });
        EXPECT_EQ(said, r.logged ? 1 : 0) << r.what;
        if (r.logged) {
            EXPECT_TRUE(d.t.g.log().contains(r.logged)) << r.what;
        }
    }
}

// A far-future reply is not kept, so it holds nothing back; a stored far-future day gives way
// to today without a reward, and the day after grants again.
TEST(daily_bonus, a_far_future_day_holds_no_later_day_back) {
    daily_game d(3, "2026.12.26.");
    d.page.set_fixed({.body = "2099.01.01. 14:05:09"});
    d.check();
    d.page.set_fixed({.body = today});
    d.check();
    EXPECT_EQ(gm::gem_total, 700) << "today grants after the refused day";

    daily_game e(3, "2099.01.01.");
    e.check();
    EXPECT_EQ(gm::gem_total, 0);
    e.page.set_fixed({.body = tomorrow});
    e.check();
    EXPECT_EQ(gm::gem_total, 700) << "tomorrow grants";
}

TEST(daily_bonus, days_28_27_28_grant_once) {
    daily_game d(3, "2026.12.27.");
    for (const char* reply : {"2026.12.28. 09:00:00", "2026.12.27. 09:00:00", "2026.12.28. 10:00:00"}) {
        d.page.set_fixed({.body = reply});
        d.check();
    }
    EXPECT_EQ(gm::gem_total, 700);
    EXPECT_EQ(gm::daily_bonus_int, 4);
    EXPECT_EQ(d.t.store().get_string("DAILY_STRING_SAVE"), "2026.12.28.");
}

// A game left running asks again a minute after the server's midnight (or within the hour), and
// when it comes back to the foreground.
TEST(daily_bonus, a_running_game_asks_again_as_the_day_turns_and_on_focus) {
    daily_game d(3, "2026.12.26.", true);
    d.page.set_fixed({.body = "2026.12.27. 23:30:00"});   // asked at the start-up, day 4 granted
    d.until_asked(1);
    ASSERT_EQ(gm::gem_total, 700);
    d.gm().daily_pop_close();
    d.page.set_fixed({.body = "2026.12.28. 00:01:00"});
    d.t.g.host->seconds(1700);
    EXPECT_EQ(d.page.requests(), 1) << "not before the day turns";
    d.t.g.host->seconds(120);
    d.until_asked(2);
    EXPECT_EQ(gm::ticket_star, 5) << "day 5 at the turn";
    // The next check comes within the hour.
    d.t.g.host->seconds(3590);
    d.until_asked(3);
    d.page.set_fixed({.body = "2026.12.29. 08:00:00"});
    d.t.away(8 * 3600);
    d.until_asked(4);
    EXPECT_EQ(gm::monster_revive_scroll, 50) << "day 6 on coming back";
}

TEST(daily_bonus, a_refused_connection_or_no_server_grants_nothing) {
    daily_game d(3);
    std::string closed_port;
    {
        time_page_server gone;
        closed_port = gone.base_address();
    }
    for (const std::string& address : {closed_port, std::string()}) {
        d.t.g.log().clear();
        d.t.eng().set_time_server(address);
        d.check();
        EXPECT_EQ(gm::gem_total, 0) << address;
        EXPECT_EQ(d.t.store().get_int("DAILY_BONUS_INT"), 3) << address;
        EXPECT_EQ(d.failures(), 1) << address;
        EXPECT_TRUE(d.shown("daily_no_time_server_text")) << address;
    }
    EXPECT_EQ(d.page.requests(), 0);
}

// Plain http is for this machine only: another host is refused before any web backend is asked.
TEST(daily_bonus, plain_http_to_another_machine_is_refused_without_asking) {
    struct never_web final : web_client {
        int asked = 0;
        std::shared_ptr<web_request> get(const std::string&, double, std::size_t) override {
            ++asked;
            auto r = std::make_shared<web_request>();
            r->finish({.ok = false, .status = 0, .text = {}, .error = "not sent"});
            return r;
        }
        void deliver() override {}
    } web;
    testing::timed_game t(&web);
    t.g.start_play();
    t.eng().set_time_server("http://192.0.2.1");
    t.gm().start_routine(t.gm().GetInternetTime(), "GetInternetTime");
    t.g.host->frames(2);
    EXPECT_EQ(web.asked, 0);
    EXPECT_TRUE(t.g.log().contains("plain http is allowed only to this machine"));
    EXPECT_TRUE(t.g.log().contains("nothing granted"));
}

TEST(daily_bonus, a_stored_day_out_of_range_starts_the_cycle_again) {
    for (int stored : {57, -3}) {
        daily_game d(stored);
        d.check();
        EXPECT_EQ(gm::daily_bonus_int, 1) << stored;
        EXPECT_EQ(gm::monster_revive_scroll, 10) << stored;
        EXPECT_TRUE(d.t.g.log().contains("DAILY_BONUS_INT")) << stored;
    }
}

}  // namespace
}  // namespace grim
