// Two minutes without a touch open the sleep screen; there the game saves every hour and restarts
// the attacks every ten minutes, counted in game time. The back key closes what is up, by mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/library_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"
#include "tests/core/mode_game.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::mode_game;

const char* const restart_line = "!!!!!!!!!!!!!!!!!!! all_act_speed_modify";

bool sleep_screen_up(mode_game& g) { return gm::game_state == "wait_ad" && g.active("show_ad_canvas"); }

TEST(idle_counter, two_minutes_of_game_time_without_a_touch_open_the_sleep_screen) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        mode_game g;
        g.eng().set_time_scale(speed);
        g.hub().menu_click("skill");
        g.host->seconds(119.5 / speed);
        EXPECT_EQ(gm::game_state, "skill");
        EXPECT_FALSE(g.active("show_ad_canvas"));
        g.host->seconds(1.0 / speed);
        EXPECT_TRUE(sleep_screen_up(g));
        EXPECT_FALSE(g.active("canvas_skill")) << "the switch to the field came first";
        EXPECT_EQ(g.log_count("!!!SHOW_AD"), 1u);

        // Nobody touches it: the opening runs again two minutes later, and the screen stays.
        g.host->seconds(120.5 / speed);
        EXPECT_EQ(g.log_count("!!!SHOW_AD"), 2u);
        EXPECT_TRUE(sleep_screen_up(g));
    }
}

TEST(idle_counter, a_touch_starts_it_again) {
    mode_game g;
    g.host->seconds(100);
    g.host->touch();
    g.host->frame();
    EXPECT_FLOAT_EQ(gm::sleep_chk_count, 0);
    g.host->seconds(100);
    EXPECT_EQ(gm::game_state, "main");
    g.host->seconds(21);
    EXPECT_TRUE(sleep_screen_up(g));
}

TEST(idle_counter, stops_at_120_and_opens_nothing_with_slot_1_empty) {
    mode_game g(false);
    g.host->seconds(200);
    EXPECT_EQ(gm::game_state, "main");
    EXPECT_FALSE(g.active("show_ad_canvas"));
    EXPECT_GE(gm::sleep_chk_count, 120);
    EXPECT_LT(gm::sleep_chk_count, 120.1);
    EXPECT_EQ(g.log_count("!!!SHOW_AD"), 0u);
}

TEST(idle_counter, holds_during_an_invasion_battle_and_in_the_duel) {
    mode_game g;
    g.host->seconds(50);
    const float held = gm::sleep_chk_count;
    invasion_script::invasion_start_bool = true;
    g.host->seconds(200);
    EXPECT_FLOAT_EQ(gm::sleep_chk_count, held);
    invasion_script::invasion_start_bool = false;
    g.host->seconds(60);
    EXPECT_NEAR(gm::sleep_chk_count, held + 60, 0.1);

    g.hub().menu_click("pvp");
    g.host->seconds(200);
    EXPECT_FLOAT_EQ(gm::sleep_chk_count, 0);
    EXPECT_EQ(gm::game_state, "pvp");
}

TEST(idle_counter, the_meter_button_opens_the_sleep_screen_on_the_next_frame) {
    mode_game g;
    g.hub().dps_btn_click();
    g.host->frame();
    EXPECT_TRUE(sleep_screen_up(g));
    g.hub().ad_canvas_hide();
    EXPECT_EQ(gm::game_state, "main");
    EXPECT_FALSE(g.active("show_ad_canvas"));
    EXPECT_FLOAT_EQ(gm::sleep_chk_count, 0);
}

// The attacks stop and start again at every 600th second counted on the sleep screen, and the game
// is saved at the 3600th, in the step just before the sixth stop; the two seconds of each stop and
// restart are not counted. At speed 2 these are game seconds: half as many real ones. The player
// touches the screen now and then, so that it does not open again meanwhile (which would start
// the attacks at once).
TEST(sleep_screen, saves_hourly_and_restarts_the_attacks_every_ten_minutes_of_game_time) {
    mode_game g;
    g.eng().set_time_scale(2);
    g.hub().dps_btn_click();
    g.host->frame();
    ASSERT_TRUE(sleep_screen_up(g));
    g.store().delete_all();
    // A key that only the full save writes (every commit stores the close time).
    auto saved = [&] { return g.store().has_key("BATTLE_POINT_TIME_PROGRESS"); };
    auto game_seconds = [&](double s) {
        for (; s > 0; s -= 60) {
            g.host->touch();
            g.host->seconds(std::min(s, 60.0) / 2);
        }
    };

    const double opened = g.eng().time().time;
    game_seconds(598.5);
    EXPECT_EQ(g.log_count(restart_line), 0u);
    while (g.log_count(restart_line) == 0 && g.eng().time().time < opened + 700) game_seconds(0.25);
    const double first_stop = g.eng().time().time;
    EXPECT_GE(first_stop - opened, 599);
    EXPECT_LE(first_stop - opened, 600.3);
    game_seconds(0.5);
    EXPECT_FALSE(gm::monster_attack_act_bool) << "stopped for a second";
    game_seconds(1);
    EXPECT_TRUE(gm::monster_attack_act_bool) << "and started again";
    EXPECT_TRUE(g.get<monster_script>("monster_set_obj").monster_atk_start_bool[0]);

    // Five more stops, each 600 counted seconds and 2 uncounted ones after the last.
    game_seconds(5 * 602 - 1.5 - 1);
    EXPECT_EQ(g.log_count(restart_line), 5u);
    EXPECT_FALSE(saved());
    game_seconds(3);
    EXPECT_EQ(g.log_count(restart_line), 6u);
    EXPECT_TRUE(saved());
    EXPECT_TRUE(sleep_screen_up(g));
}

TEST(sleep_screen, leaving_it_even_briefly_starts_both_counts_again) {
    mode_game g;
    g.hub().dps_btn_click();
    g.host->frame();
    g.host->seconds(400);
    g.hub().ad_canvas_hide();
    g.host->seconds(1.5);
    g.hub().dps_btn_click();
    g.host->frame();
    g.host->seconds(590);
    EXPECT_EQ(g.log_count(restart_line), 0u);
    g.host->seconds(12);
    EXPECT_EQ(g.log_count(restart_line), 1u);
}

// ---- the back key ----

struct back_case {
    const char* mode;
    const char* after;       // the mode once the key acted
    const char* shown;       // an object shown after, or nullptr
    const char* hidden;      // an object hidden after, or nullptr
};
void PrintTo(const back_case& c, std::ostream* os) { *os << c.mode; }

// Puts the game in a mode the way the game gets there.
void enter(mode_game& g, const std::string& mode) {
    if (mode == "wait_ad") {
        g.hub().dps_btn_click();
        g.host->frame();
    } else if (mode == "state") {
        gm::game_state = "state";
        g.object("player_state_pop_obj").set_active(true);
    } else if (mode == "daily_pop") {
        gm::game_state = "daily_pop";
        g.object("canvas_daily_pop").set_active(true);
    } else if (mode == "library") {
        g.get<library_script>("library_manager").canvas_library_open();
    } else {
        g.hub().menu_click(mode);
    }
    ASSERT_EQ(gm::game_state, mode);
}

const back_case back_cases[] = {
    {"main", "quit", "canvas_quit_pop", nullptr},
    {"quit", "main", nullptr, "canvas_quit_pop"},
    {"state", "main", nullptr, "player_state_pop_obj"},
    {"wait_ad", "main", nullptr, "show_ad_canvas"},
    {"daily_pop", "main", nullptr, "canvas_daily_pop"},
    {"library", "main", "sprite_mask", "canvas_library"},
    {"monster", "main", nullptr, "monster_pop_canvas"},
    {"monster_resist", "main", nullptr, "monster_pop_canvas"},
    {"skill", "main", nullptr, "canvas_skill"},
    {"artifact", "main", nullptr, "canvas_artifact"},
    {"map", "main", "castle_obj_set", "canvas_map"},
    {"pvp", "main", "castle_obj_set", "pvp_pop_obj"},
    {"shop", "main", nullptr, "canvas_shop"},
    {"option", "main", nullptr, "canvas_option_pop"},
};

struct back_key_by_mode : ::testing::TestWithParam<back_case> {};

TEST_P(back_key_by_mode, closes_what_is_up) {
    const back_case& c = GetParam();
    mode_game g;
    enter(g, c.mode);
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, c.after);
    if (c.shown != nullptr) {
        EXPECT_TRUE(g.active(c.shown)) << c.shown;
    }
    if (c.hidden != nullptr) {
        EXPECT_FALSE(g.active(c.hidden)) << c.hidden;
    }
}

INSTANTIATE_TEST_SUITE_P(modes, back_key_by_mode, ::testing::ValuesIn(back_cases),
                         [](const ::testing::TestParamInfo<back_case>& p) { return std::string(p.param.mode); });

// A pop-up over a screen closes first, and the screen stays; with slot 1 empty the key still
// closes a pop-up, though it leaves the screens alone.
struct pop_up_case {
    const char* name;
    const char* screen;   // the mode the pop-up is opened over
    const char* pop_up;   // the object shown as the pop-up
    const char* stays;    // what is still shown after the key
};
void PrintTo(const pop_up_case& c, std::ostream* os) { *os << c.name; }

const pop_up_case pop_up_cases[] = {
    {"reset_question", "main", "canvas_reset_pop", "castle_obj_set"},
    {"leaderboard_over_the_options", "option", "leaderboard_pop", "canvas_option_pop"},
    {"gem_pack_over_the_shop", "shop", "shop_gem_pop", "canvas_shop"},
    {"page_over_the_book", "library", "canvas_library_pop", "canvas_library"},
    {"slot_unlock_over_the_slots", "monster_resist", "slot_unlock_pop", "monster_pop_canvas"},
};

struct back_key_pop_up : ::testing::TestWithParam<pop_up_case> {};

TEST_P(back_key_pop_up, closes_the_topmost_pop_up_first) {
    const pop_up_case& c = GetParam();
    for (const bool slot_1_taken : {true, false}) {
        SCOPED_TRACE(slot_1_taken ? "slot 1 taken" : "slot 1 empty");
        mode_game g(slot_1_taken);
        enter(g, c.screen);
        g.object(c.pop_up).set_active(true);
        g.host->back();
        g.host->frame();
        EXPECT_FALSE(g.active(c.pop_up));
        EXPECT_TRUE(g.active(c.stays));
        EXPECT_EQ(gm::game_state, c.screen);
        EXPECT_FALSE(g.active("canvas_quit_pop"));
    }
}

INSTANTIATE_TEST_SUITE_P(pop_ups, back_key_pop_up, ::testing::ValuesIn(pop_up_cases),
                         [](const ::testing::TestParamInfo<pop_up_case>& p) { return std::string(p.param.name); });

TEST(back_key, closes_the_quit_pop_up_also_with_slot_1_empty) {
    mode_game g(false);
    g.hub().menu_click("quit");
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "main");
    EXPECT_FALSE(g.active("canvas_quit_pop"));
}

TEST(back_key, held_down_it_acts_again_every_fifth_of_a_second) {
    mode_game g;
    g.host->hold_back(true);
    g.host->frame();
    EXPECT_EQ(gm::game_state, "quit");
    g.host->seconds(0.15);
    EXPECT_EQ(gm::game_state, "quit") << "resting";
    g.host->seconds(0.1);
    EXPECT_EQ(gm::game_state, "main") << "the quit pop-up closes through quit to main";
    g.host->seconds(0.2);
    EXPECT_EQ(gm::game_state, "quit");
    g.host->hold_back(false);
    g.host->seconds(1);
    EXPECT_EQ(gm::game_state, "quit");

    // A second press within the rest does nothing.
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "main");
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "main");
}

TEST(back_key, rests_during_a_duel_an_artifact_roll_a_class_up_and_with_slot_1_empty) {
    struct rest {
        const char* why;
        bool* flag;
    };
    for (const rest& r : {rest{"the duel's intro", &pvp_script::player_1_area_ani_bool},
                          rest{"a duel race", &pvp_script::pvp_start_bool},
                          rest{"a duel being set up", &pvp_script::pvp_ready_bool},
                          rest{"an artifact roll", &artifact_script::artifact_get_start_bool}}) {
        SCOPED_TRACE(r.why);
        mode_game g;
        *r.flag = true;
        g.host->back();
        g.host->frame();
        EXPECT_EQ(gm::game_state, "main");
        EXPECT_FALSE(g.active("canvas_quit_pop"));
    }
    {
        mode_game g(false);
        g.host->back();
        g.host->frame();
        EXPECT_EQ(gm::game_state, "main") << "slot 1 empty";
    }
    {
        mode_game g;
        enter(g, "state");
        g.hub().class_up_start_bool = true;
        g.host->back();
        g.host->frame();
        EXPECT_EQ(gm::game_state, "state") << "a class-up runs";
        EXPECT_TRUE(g.active("player_state_pop_obj"));
    }
}

TEST(back_key, on_the_map_it_keeps_to_the_invasion_battle) {
    mode_game g;
    g.hub().menu_click("map");
    invasion_script::invasion_start_bool = true;
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "map") << "the key toggles the leave-battle pop-up instead";
    invasion_script::invasion_start_bool = false;
    invasion_script::invasion_end_chk = true;
    g.host->seconds(0.3);
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "map") << "a battle's result is up";
    invasion_script::invasion_end_chk = false;
    g.host->seconds(0.3);
    g.host->back();
    g.host->frame();
    EXPECT_EQ(gm::game_state, "main");
}

}  // namespace
}  // namespace grim
