// The duel's flow against a scripted opponent: from the start button through matching and the
// intro to the 30-second race, its result and award; a win by disconnection, leaving mid-race,
// the room's reports in every phase, and the race's rules (who counts, when, at what speed).
#include <gtest/gtest.h>

#include <limits>

#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "tests/pvp/duel_world.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::duel_world;

int stored(duel_world& w, const char* key) { return w.g.store().get_int(key); }

// With ads, so that the spent point waits for its period (without them the screen refills it).
TEST(duel_flow, a_race_counts_down_from_30_and_pays_its_result_at_31_5_seconds) {
    duel_world w(5, true, 1, true);
    w.press_start();
    EXPECT_EQ(w.pvp->phase, duel_phase::matching);
    EXPECT_TRUE(w.active("pvp_wait_full_bg"));
    EXPECT_FALSE(w.active("pvp_start_btn"));
    w.match();
    EXPECT_EQ(w.pvp->phase, duel_phase::intro);
    EXPECT_EQ(w.pvp->opponent_id, w.opponent_id());
    w.run(6.05);
    ASSERT_EQ(w.pvp->phase, duel_phase::race);
    EXPECT_EQ(gm::battle_point, 4) << "the point is spent as the race starts";
    EXPECT_EQ(stored(w, "BATTLE_POINT"), 4);
    EXPECT_TRUE(w.active("pvp_start_pop_obj"));
    EXPECT_FALSE(w.active("pvp_wait_full_bg"));

    // The countdown shows 30 down to 1, one a second.
    std::vector<std::string> shown{w.text("pvp_time_text")};
    for (int s = 0; s < 30; ++s) {
        w.run(1);
        if (w.text("pvp_time_text") != shown.back()) shown.push_back(w.text("pvp_time_text"));
    }
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown.front(), "30");
    EXPECT_EQ(shown.back(), "1");
    w.from_opponent("player_2_damage:5");   // too little to win
    w.run(1.3);
    EXPECT_EQ(w.pvp->phase, duel_phase::race) << "no result before 31.5 s";
    w.run(0.3);
    ASSERT_EQ(w.pvp->phase, duel_phase::result);
    EXPECT_EQ(w.text("pvp_time_text"), "0");
    EXPECT_GT(pvp_script::pvp_player_1_total_damage, decimal_number(5)) << "slot 1 attacked for 30 s";
    EXPECT_TRUE(w.active("win_pop"));
    EXPECT_TRUE(w.active("win_obj"));
    EXPECT_FALSE(gm::monster_attack_act_bool) << "the result stops the attacks";
    EXPECT_EQ(stored(w, "PVP_WIN"), 1);
    EXPECT_EQ(stored(w, "GEM_TOTAL"), 20);
    EXPECT_EQ(stored(w, "MONSTER_REVIVE_SCROLL"), 3);
    EXPECT_EQ(w.log_count("duel result: win"), 1);
    const decimal_number own_at_result = pvp_script::pvp_player_1_total_damage;
    const std::size_t sent_at_result = w.sent().size();
    w.run(2);
    EXPECT_EQ(pvp_script::pvp_player_1_total_damage, own_at_result) << "a hit landing after the result counts nowhere";
    EXPECT_EQ(w.sent().size(), sent_at_result);

    // Closing the result gives the start button back for the next duel; a point is left to spend.
    w.pvp->win_lose_pop_close();
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_TRUE(w.active("battle_start_btn"));
    EXPECT_EQ(w.text("battle_point_text_pvp"), "4 / 5");
}

// The result by the totals at the countdown's end: a tie is a win.
struct result_case {
    const char* what;
    int own, theirs;
    const char* pop;
    int gems, scrolls, wins;
};
const result_case result_cases[] = {
    {"tie", 40, 40, "win_pop", 20, 3, 1},
    {"ahead", 41, 40, "win_pop", 20, 3, 1},
    {"behind", 39, 40, "lose_pop", 10, 1, 0},
};
struct results : ::testing::TestWithParam<result_case> {};

TEST_P(results, pay_once_by_the_totals_at_the_countdowns_end) {
    const result_case& c = GetParam();
    duel_world w;
    w.to_race();
    gm::monster_attack_act_bool = false;   // no more own hits: the totals are the test's
    w.run(1);
    pvp_script::pvp_player_1_total_damage = c.own;
    w.pvp->pvp_player_2_total_damage = c.theirs;
    w.run(31);
    ASSERT_EQ(w.pvp->phase, duel_phase::result);
    EXPECT_TRUE(w.active(c.pop));
    EXPECT_EQ(gm::gem_total, c.gems);
    EXPECT_EQ(gm::monster_revive_scroll, c.scrolls);
    EXPECT_EQ(stored(w, "PVP_WIN"), c.wins);
    EXPECT_EQ(stored(w, "GEM_TOTAL"), c.gems);
    w.pvp->win_lose_chk();   // a second result of the match pays nothing more
    EXPECT_EQ(gm::gem_total, c.gems);
}
INSTANTIATE_TEST_SUITE_P(cases, results, ::testing::ValuesIn(result_cases),
                         testing::named_by_what{});

TEST(duel_flow, a_disconnection_mid_race_wins_once_and_the_countdowns_end_adds_nothing) {
    duel_world w;
    w.to_race();
    w.from_opponent("player_2_damage:99999999");   // the opponent leads by far
    w.run(10);
    w.opponent.vanish();
    w.run(0.1);
    EXPECT_TRUE(w.active("win_dis_pop"));
    EXPECT_EQ(gm::gem_total, 20);
    EXPECT_EQ(stored(w, "PVP_WIN"), 1);
    EXPECT_EQ(w.pvp->phase, duel_phase::race) << "the countdown runs on";
    w.run(25);
    EXPECT_EQ(w.pvp->phase, duel_phase::result);
    EXPECT_FALSE(w.active("lose_pop")) << "behind at the end, but the award was given";
    EXPECT_EQ(gm::gem_total, 20);
    EXPECT_EQ(gm::monster_revive_scroll, 3);
    EXPECT_EQ(stored(w, "PVP_WIN"), 1);
}

TEST(duel_flow, losing_the_own_link_mid_race_ends_the_duel_without_a_result_and_says_so) {
    duel_world w;
    w.to_race();
    w.run(10);
    const std::string own_id = w.game_room.self_id();
    w.game_room.cut();
    w.run(0.1);
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_FALSE(w.active("win_dis_pop")) << "the silence that follows is the own link's";
    EXPECT_TRUE(w.active("pvp_link_lost_obj"));
    EXPECT_EQ(w.text("pvp_link_lost_obj"), "The connection to the duel server was lost");
    EXPECT_FALSE(w.active("pvp_no_server_obj"));
    EXPECT_EQ(w.log_count("connection to the duel server was lost"), 1);
    w.run(25);
    EXPECT_EQ(w.pvp->phase, duel_phase::idle) << "no countdown goes on to a result";
    EXPECT_EQ(gm::gem_total, 0);
    EXPECT_EQ(stored(w, "PVP_WIN"), 0);
    EXPECT_EQ(stored(w, "BATTLE_POINT"), 4) << "the point stays spent";
    w.opponent.deliver(w.heard.log);
    EXPECT_EQ(w.heard.events().back(), "peers- " + own_id) << "the opponent, still connected, hears of the departure";

    // The next search starts clean: the note goes with the start button.
    w.press_start();
    EXPECT_FALSE(w.active("pvp_link_lost_obj"));
}

TEST(duel_flow, leaving_mid_race_gives_nothing_stops_the_countdown_and_leaves_the_room) {
    duel_world w(5, true, 1, true);   // with ads: the spent point is not refilled at once
    w.hub().menu_click("main");
    w.hub().speed_2_click();   // 1.5 before the duel screen
    w.hub().menu_click("pvp");
    EXPECT_EQ(w.g.eng().time().time_scale, 1.0f);
    w.to_race();
    const double race_time = w.g.eng().time().time;
    w.hub().speed_2_click();   // pressed during the race: no faster race, not for a single frame
    w.run(0.1);
    EXPECT_EQ(w.g.eng().time().time_scale, 1.0f);
    EXPECT_NEAR(w.g.eng().time().time - race_time, 0.1, 1e-4);
    w.run(10);
    EXPECT_FALSE(w.active("player_lv_btn")) << "the field's level box is out of the race's way";
    const std::string own_id = w.game_room.self_id();
    w.hub().menu_click("main");
    EXPECT_EQ(w.pvp->phase, duel_phase::closed);
    EXPECT_TRUE(w.active("player_lv_btn"));
    EXPECT_EQ(w.at("monster_2_SkeletonAnimation"), (vec3{0, 0.3f, 0})) << "back in its field place";
    EXPECT_EQ(w.pvp->pvp_count_int, 0);
    EXPECT_FALSE(pvp_script::pvp_start_bool);
    EXPECT_EQ(w.g.eng().routines().count_owned_by(w.pvp), 0u) << "intro, countdown and dots stopped";
    EXPECT_EQ(w.g.eng().time().time_scale, 1.5f) << "the speed of before the duel comes back";
    w.opponent.deliver(w.heard.log);
    EXPECT_EQ(w.heard.events().back(), "peers- " + own_id);
    const std::string hit = "player_2_damage:1000";
    w.pvp->OnRealTimeMessageReceived(true, w.opponent_id(), {reinterpret_cast<const std::uint8_t*>(hit.data()), hit.size()});
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(0)) << "the duel screen is closed";
    w.run(30);
    EXPECT_EQ(gm::gem_total, 0);
    EXPECT_EQ(stored(w, "PVP_WIN"), 0);
    EXPECT_EQ(gm::battle_point, 4) << "the point stays spent";
}

// ---- The room's reports in each phase ----

enum class report { progress, connected, failed, left, gone_empty, gone_opponent, link_lost };
struct report_case {
    const char* what;
    duel_phase from;
    report sent;
    duel_phase to;
};
const report_case report_cases[] = {
    {"progress_while_waiting_shows_matching", duel_phase::waiting, report::progress, duel_phase::matching},
    {"progress_again_changes_nothing", duel_phase::matching, report::progress, duel_phase::matching},
    {"progress_in_the_race_changes_nothing", duel_phase::race, report::progress, duel_phase::race},
    {"connected_while_idle_is_ignored", duel_phase::idle, report::connected, duel_phase::idle},
    {"connected_again_in_the_intro_is_ignored", duel_phase::intro, report::connected, duel_phase::intro},
    {"connected_in_the_race_is_ignored", duel_phase::race, report::connected, duel_phase::race},
    {"a_failed_search_shows_the_start_button", duel_phase::matching, report::failed, duel_phase::idle},
    {"a_failure_in_the_race_is_ignored", duel_phase::race, report::failed, duel_phase::race},
    {"an_empty_departure_list_is_ignored", duel_phase::race, report::gone_empty, duel_phase::race},
    {"the_opponent_gone_in_the_intro_ends_the_match", duel_phase::intro, report::gone_opponent, duel_phase::idle},
    {"left_in_the_intro", duel_phase::intro, report::left, duel_phase::idle},
    {"left_in_the_race", duel_phase::race, report::left, duel_phase::idle},
    {"the_own_link_lost_in_the_intro", duel_phase::intro, report::link_lost, duel_phase::idle},
    {"the_own_link_lost_in_the_race", duel_phase::race, report::link_lost, duel_phase::idle},
    {"the_own_link_lost_after_the_result_keeps_it", duel_phase::result, report::link_lost, duel_phase::result},
};
struct room_reports : ::testing::TestWithParam<report_case> {};

TEST_P(room_reports, move_the_duel_only_where_they_fit) {
    const report_case& c = GetParam();
    duel_world w;
    if (c.from != duel_phase::idle) w.pvp->pvp_start_btn_click();
    if (c.from != duel_phase::idle && c.from != duel_phase::waiting) w.g.host->frame();   // the room's first report
    if (c.from == duel_phase::intro || c.from == duel_phase::race || c.from == duel_phase::result) w.match();
    if (c.from == duel_phase::race) w.run(6.05);
    if (c.from == duel_phase::result) w.run(6.05 + 31.6);
    ASSERT_EQ(w.pvp->phase, c.from);
    const bool in_intro = c.from == duel_phase::intro;
    const std::size_t routines = w.g.eng().routines().count_owned_by(w.pvp);
    switch (c.sent) {
    case report::progress: w.pvp->OnRoomSetupProgress(50); break;
    case report::connected: w.pvp->OnRoomConnected(true); break;
    case report::failed: w.pvp->OnRoomConnected(false); break;
    case report::left: w.pvp->OnLeftRoom(); break;
    case report::gone_empty: w.pvp->OnPeersDisconnected({}); break;
    case report::gone_opponent: w.pvp->OnPeersDisconnected({w.opponent_id()}); break;
    case report::link_lost: w.pvp->OnRoomLinkLost(); break;
    }
    EXPECT_EQ(w.pvp->phase, c.to);
    if (c.to == c.from) {
        EXPECT_LE(w.g.eng().routines().count_owned_by(w.pvp), routines) << "no routine started twice";
        EXPECT_FALSE(w.active("win_dis_pop"));
        if (c.from == duel_phase::result) {
            EXPECT_TRUE(w.active("win_pop")) << "the result keeps its pop-up";
        }
    }
    if (c.to == duel_phase::idle && c.from != duel_phase::idle) {
        EXPECT_TRUE(w.active("pvp_start_btn"));
        EXPECT_FALSE(w.active("pvp_wait_full_bg"));
        EXPECT_FALSE(w.active("pvp_start_pop_obj"));
        EXPECT_EQ(w.pvp->pvp_count_int, 0);
        EXPECT_EQ(w.g.eng().routines().count_owned_by(w.pvp), 0u);
        EXPECT_FALSE(pvp_script::pvp_start_bool || pvp_script::pvp_ready_bool);
        EXPECT_EQ(w.game_room.self_id(), "") << "the room is left";
        w.run(8);
        EXPECT_EQ(w.pvp->phase, duel_phase::idle) << "no intro or countdown goes on";
        EXPECT_EQ(gm::battle_point, in_intro ? 5 : gm::battle_point);
    }
    EXPECT_EQ(w.active("pvp_no_server_obj"), c.sent == report::failed && c.to == duel_phase::idle);
    EXPECT_EQ(w.active("pvp_link_lost_obj"), c.sent == report::link_lost && c.to == duel_phase::idle);
}
INSTANTIATE_TEST_SUITE_P(cases, room_reports, ::testing::ValuesIn(report_cases),
                         testing::named_by_what{});

TEST(duel_flow, the_matching_screens_close_button_gives_up_the_search) {
    duel_world w;
    w.press_start();
    ASSERT_EQ(w.pvp->phase, duel_phase::matching);
    w.pvp->wait_x_btn_click();
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_FALSE(w.active("pvp_wait_full_bg"));
    EXPECT_TRUE(w.active("battle_start_btn"));
    w.match();   // someone else looks now: nobody is waiting for them
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_FALSE(w.heard.has("connected 1"));
}

TEST(duel_flow, without_a_server_the_start_button_comes_back_saying_so) {
    duel_world w;
    w.rooms.set_online(false);
    w.press_start();
    w.g.host->frame();
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_TRUE(w.active("battle_start_btn"));
    EXPECT_TRUE(w.active("pvp_no_server_obj"));
    EXPECT_EQ(w.text("pvp_no_server_obj"), "No duel server could be reached");
    EXPECT_FALSE(w.active("pvp_wait_full_bg"));
}

// ---- Who counts, and when ----

TEST(duel_messages, count_only_from_the_opponent_from_the_races_preparation_to_2_s_after_its_result) {
    duel_world w;
    w.press_start();
    w.match();
    w.run(1);
    w.from_opponent("player_2_damage:1");   // the intro, before the race display is set up
    w.run(4.5);
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(0));
    w.from_opponent("player_2_damage:2");   // the display is set up: it counts
    w.run(1);
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(2));

    const std::string hit = "player_2_damage:1000";
    w.pvp->OnRealTimeMessageReceived(true, "someone_else", {reinterpret_cast<const std::uint8_t*>(hit.data()), hit.size()});
    w.run(0.2);
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(2)) << "not from the matched opponent";

    w.run(31);
    ASSERT_EQ(w.pvp->phase, duel_phase::result);
    w.from_opponent("skill_act_1:30");   // on its way as the result came
    w.run(1);
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(32));
    w.run(1.5);
    w.from_opponent("skill_act_1:30");
    w.from_opponent("player_what:1:5:5. Imp:9:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
    w.run(0.5);
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(32)) << "too late";
    EXPECT_FALSE(w.pvp->player_2_slot_shown[0]) << "a line-up after the race is not read";
}

TEST(duel_messages, skills_burst_over_their_side_and_only_damage_skills_count) {
    duel_world w;
    w.to_race();
    auto playing = [&](const char* name) { return w.g.get<particle_system>(name).is_playing(); };
    const decimal_number theirs = w.pvp->pvp_player_2_total_damage;
    w.from_opponent("skill_act_5:999");   // a buff: its number is nobody's damage
    w.run(0.05);
    EXPECT_TRUE(playing("pvp_right_skill_buff"));
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, theirs);
    w.from_opponent("skill_act_7:50");
    w.run(0.05);
    EXPECT_TRUE(playing("pvp_left_skill_ice"));
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, theirs + decimal_number(50));

    w.pvp->skill_pvp_act("power");
    EXPECT_TRUE(playing("pvp_left_skill_buff"));
    w.pvp->skill_pvp_act("fire");
    EXPECT_TRUE(playing("pvp_right_skill_fire"));
}

TEST(duel_messages, the_opponents_texts_are_shown_as_they_came_and_cut) {
    duel_world w;
    w.press_start();
    w.match();
    const std::string tagged = "<color=#FF0000>Boss</color>";
    w.from_opponent("player_what:0:7:" + tagged + ":" + std::string(300, 'x') + ":2:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
    w.run(0.1);
    const ui_text& name = w.g.get<ui_text>("player_2_slot_name_text_1");
    EXPECT_EQ(name.text, tagged);
    EXPECT_FALSE(name.rich_text);
    EXPECT_LE(w.text("player_2_slot_atk_text_1").size(), duel_attack_limit);
    EXPECT_EQ(w.text("player_2_lv_text"), "1") << "level 0 shows 1";
}

// ---- The race display ----

TEST(race_display, shows_shares_of_the_two_totals) {
    struct share_case {
        decimal_number own, theirs;
        const char *own_text, *their_text;
        float own_target, their_target;
    };
    const decimal_number most = decimal_number::max_value();
    const share_case cases[] = {
        {0, 0, "0%", "0%", 0.5f, 0.5f},       // nothing dealt yet: the bars meet in the middle
        {3, 1, "75%", "25%", 0.75f, 0.25f},
        {most, most, "50%", "50%", 0.5f, 0.5f},   // the sum saturates; the shares do not
    };
    duel_world w;
    for (const share_case& c : cases) {
        pvp_script::pvp_player_1_total_damage = c.own;
        w.pvp->pvp_player_2_total_damage = c.theirs;
        w.pvp->pvp_vs_damage_set();
        EXPECT_EQ(w.text("player_1_damage_percent"), c.own_text);
        EXPECT_EQ(w.text("player_2_damage_percent"), c.their_text);
        EXPECT_FLOAT_EQ(w.pvp->bar_target_x_player_1, c.own_target);
        EXPECT_FLOAT_EQ(w.pvp->bar_target_x_player_2, c.their_target);
    }
    EXPECT_EQ(w.pvp->pvp_total_damage, most) << "the sum saturates at the largest decimal";
}

TEST(duel_flow, the_last_battle_point_leaves_the_start_button_disabled_and_never_goes_below_0) {
    duel_world w(1, true, 1, true);
    EXPECT_TRUE(w.active("battle_start_btn"));
    w.to_race();
    EXPECT_EQ(gm::battle_point, 0);
    w.hub().menu_click("main");
    w.hub().menu_click("pvp");
    EXPECT_FALSE(w.active("battle_start_btn"));
    EXPECT_TRUE(w.active("battle_start_btn_no"));
    EXPECT_TRUE(w.active("battle_point_ad_obj_pvp"));
    w.pvp->pvp_start_btn_click();
    EXPECT_EQ(w.pvp->phase, duel_phase::idle) << "no duel without a point";
    w.hub().battle_point_minus();
    EXPECT_EQ(gm::battle_point, 0);
}

TEST(duel_flow, the_start_button_does_nothing_while_slot_1_is_empty) {
    duel_world w;
    gm::slots[0].monster_num = 0;
    w.press_start();
    EXPECT_EQ(w.pvp->phase, duel_phase::idle);
    EXPECT_TRUE(w.active("pvp_start_btn"));
}

}  // namespace
}  // namespace grim
