// The mode switch: what every mode leaves shown and where it lays out the shared rows, switching
// again to the mode that is up, leaving a boss fight or a duel race, and the pop-up closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/castle_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "pvp/pvp_script.h"
#include "tests/core/mode_game.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::mode_game;

struct mode_case {
    const char* from;     // the screen up before the switch
    const char* mode;
    float line_y;         // the middle line
    float skill_bar_y;
    float boss_btn_x;
    vec2 row;             // the slot monsters' row, once the switch has settled
    int cover;            // the menu button shown as up, 0 for none
    bool auto_summon_kept;
    bool battle_runs;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
};
void PrintTo(const mode_case& c, std::ostream* os) { *os << c.from << " to " << c.mode; }

// Every screen hides the others; the field's castle, its bar and the stage strip go only for the
// invasion map and the duel, which also stop the battle and move the row off the castle. The quit
// and options pop-ups come over the field as it is (from "main": the back key and the top row),
// closed by their own buttons with no screen's X beside them.
const mode_case mode_cases[] = {
    {"shop", "main", 175, -930, 300, {1, 1}, 0, true, true,
     {"castle_obj_set", "castle_hp_bar", "stage_num_set_obj", "sprite_mask", "canvas_bottom_text"},
     {"x_btn_obj", "monster_pop_canvas", "canvas_skill", "canvas_map", "canvas_shop", "canvas_quit_pop"}},
    {"shop", "monster", 175, -10000, 300, {1, 1}, 1, true, true, {"monster_pop_canvas", "x_btn_obj", "castle_obj_set"},
     {"sprite_mask", "slot_0_obj", "canvas_skill"}},
    {"shop", "monster_resist", 250, -10000, 300, {1, 1}, 0, false, true, {"monster_pop_canvas", "slot_0_obj"},
     {"sprite_mask", "canvas_skill"}},
    {"shop", "skill", 300, -10000, 300, {1, 1}, 2, true, true, {"canvas_skill", "castle_obj_set"},
     {"sprite_mask", "monster_pop_canvas", "canvas_artifact"}},
    {"shop", "artifact", 300, -10000, 300, {1, 1}, 5, true, true, {"canvas_artifact"}, {"sprite_mask", "canvas_skill"}},
    {"shop", "map", -300, -770, 10000, {1, -2.7f}, 3, true, false, {"canvas_map"},
     {"castle_obj_set", "castle_hp_bar", "stage_num_set_obj", "canvas_bottom_text", "sprite_mask"}},
    {"shop", "pvp", -10000, -770, 10000, {1.5f, -0.5f}, 4, false, false, {"pvp_pop_obj"},
     {"castle_obj_set", "castle_hp_bar", "stage_num_set_obj", "canvas_bottom_text", "canvas_map"}},
    {"skill", "shop", 600, -1500, 300, {1, 1}, 6, true, true, {"canvas_shop"}, {"sprite_mask", "canvas_skill"}},
    {"main", "quit", 175, -930, 300, {1, 1}, 0, true, true, {"canvas_quit_pop", "sprite_mask", "castle_obj_set"},
     {"canvas_option_pop", "x_btn_obj"}},
    {"main", "option", 175, -930, 300, {1, 1}, 0, true, true, {"canvas_option_pop", "sprite_mask"}, {"canvas_quit_pop", "x_btn_obj"}},
};

struct every_mode : ::testing::TestWithParam<mode_case> {};

TEST_P(every_mode, shows_its_screen_and_lays_out_the_field) {
    const mode_case& c = GetParam();
    mode_game g;
    // Start from another screen, so that the switch has something to close.
    g.hub().menu_click(c.from);
    monster_script::monster_auto_tab_bool = true;
    g.host->seconds(0.5);
    gm::sleep_chk_count = 30;

    g.hub().menu_click(c.mode);
    EXPECT_EQ(gm::game_state, c.mode);
    EXPECT_EQ(gm::sleep_chk_count, 0);
    g.host->seconds(0.1);
    EXPECT_FLOAT_EQ(g.at("middle_line_obj").y, c.line_y);
    EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, c.skill_bar_y);
    EXPECT_FLOAT_EQ(g.at("boss_battle_btn").x, c.boss_btn_x);
    EXPECT_FLOAT_EQ(g.at("monster_set_obj").x, c.row.x);
    EXPECT_FLOAT_EQ(g.at("monster_set_obj").y, c.row.y);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(g.active("btn_hide_" + std::to_string(n) + "_obj"), n == c.cover) << "menu cover " << n;
    EXPECT_EQ(monster_script::monster_auto_tab_bool, c.auto_summon_kept);
    EXPECT_EQ(gm::monster_attack_act_bool, c.battle_runs);
    for (const char* name : c.shown) EXPECT_TRUE(g.active(name)) << name << " is shown";
    for (const char* name : c.hidden) EXPECT_FALSE(g.active(name)) << name << " is hidden";

    // Back on the field everything returns, the battle included.
    g.hub().menu_click("main");
    g.host->seconds(0.1);
    EXPECT_FLOAT_EQ(g.at("middle_line_obj").y, 175);
    EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, -930);
    EXPECT_FLOAT_EQ(g.at("monster_set_obj").y, 1);
    EXPECT_TRUE(g.active("castle_obj_set") && g.active("castle_hp_bar") && g.active("stage_num_set_obj"));
    EXPECT_FALSE(g.active("x_btn_obj"));
    EXPECT_TRUE(gm::monster_attack_act_bool);
    EXPECT_FLOAT_EQ(gm::skill_y_start_pos, 450);
    EXPECT_FLOAT_EQ(gm::skill_y_end_pos, 520);
}

INSTANTIATE_TEST_SUITE_P(modes, every_mode, ::testing::ValuesIn(mode_cases),
                         [](const ::testing::TestParamInfo<mode_case>& p) { return std::string(p.param.mode); });

TEST(mode_switch, the_mode_that_is_up_closes_and_opens_again) {
    mode_game g;
    g.hub().menu_click("shop");
    const int opened = g.sounds(sound_script::pop_open_sound);
    gm::sleep_chk_count = 50;
    g.hub().menu_click("shop");
    EXPECT_EQ(gm::game_state, "shop");
    EXPECT_TRUE(g.active("canvas_shop"));
    EXPECT_TRUE(g.active("btn_hide_6_obj"));
    EXPECT_EQ(gm::sleep_chk_count, 0);
    // The switch's own sound, and the shop's as it closes and as it opens again.
    EXPECT_EQ(g.sounds(sound_script::pop_open_sound), opened + 3);
}

TEST(mode_switch, a_name_outside_the_list_only_closes_the_screens) {
    mode_game g;
    g.hub().menu_click("skill");
    g.hub().menu_click("nowhere");
    EXPECT_EQ(gm::game_state, "nowhere");
    EXPECT_FALSE(g.active("canvas_skill"));
    EXPECT_TRUE(g.active("castle_obj_set"));
    EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, -930);
    EXPECT_FLOAT_EQ(g.at("middle_line_obj").y, 300) << "only a mode of the list lays the line out";
}

TEST(mode_switch, the_map_during_a_boss_fight_abandons_it) {
    mode_game g;
    g.get<castle_script>("castle").boss_btn_click();
    ASSERT_EQ(gm::game_sub_stage, 10);
    ASSERT_TRUE(g.active("boss_time_set"));
    g.hub().menu_click("map");
    EXPECT_EQ(gm::game_sub_stage, 9);
    EXPECT_FALSE(g.active("boss_time_set"));
    EXPECT_FALSE(g.active("boss_battle_btn")) << "the boss comes back when castle 9 falls";
    EXPECT_FLOAT_EQ(gm::skill_y_start_pos, 150);
    EXPECT_FLOAT_EQ(gm::skill_y_end_pos, 270);
    EXPECT_FALSE(gm::monster_attack_act_bool);
}

TEST(mode_switch, leaving_a_duel_race_leaves_the_room_and_closes_the_duel_screen) {
    mode_game g;
    g.hub().menu_click("pvp");
    ASSERT_TRUE(g.active("pvp_pop_obj"));
    pvp_script::pvp_start_bool = true;
    pvp_script::pvp_ready_bool = true;
    game_object& number = *g.object("damage_num_set").children().front();
    number.set_active(true);

    g.hub().menu_click("shop");
    EXPECT_FALSE(pvp_script::pvp_start_bool);
    EXPECT_FALSE(pvp_script::pvp_ready_bool);
    EXPECT_FALSE(number.active_self());
    EXPECT_FALSE(g.active("pvp_pop_obj"));
    EXPECT_TRUE(g.active("canvas_shop"));
}

TEST(mode_switch, the_duel_moves_its_two_skill_bars_by_phase) {
    mode_game g;
    struct phase {
        const char* what;
        float fake_y, bar_y;
    };
    for (const phase& p : {phase{"main", -1000, -770}, phase{"pvp", -1000, -770}, phase{"pvp_end", -675, -10000},
                           phase{"ready", -675, -10000}}) {
        g.hub().skill_pos_set_pvp_hide_and_show(p.what);
        EXPECT_FLOAT_EQ(g.at("skill_set_pvp_fake").y, p.fake_y) << p.what;
        EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, p.bar_y) << p.what;
    }
    g.hub().skill_pos_set_pvp_hide_and_show("other");
    EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, -10000);

    g.hub().skill_pos_set_invasion();
    EXPECT_FLOAT_EQ(g.at("skill_set_obj").y, -885);
    EXPECT_FLOAT_EQ(g.at("middle_line_obj").y, -10000);
}

TEST(mode_switch, the_pop_up_closes_go_back_to_the_field) {
    mode_game g;
    gm::game_state = "state";
    g.object("player_state_pop_obj").set_active(true);
    g.hub().player_state_pop_close();
    EXPECT_EQ(gm::game_state, "main");
    EXPECT_FALSE(g.active("player_state_pop_obj"));

    // The daily pop-up keeps the dark backdrop while the offline bonus still shows on it.
    for (bool offline_bonus_up : {true, false}) {
        gm::game_state = "daily_pop";
        g.object("canvas_daily_pop").set_active(true);
        g.object("canvas_bg_black").set_active(true);
        g.object("login_bonus_pop").set_active(offline_bonus_up);
        g.hub().daily_pop_close();
        EXPECT_EQ(gm::game_state, "main");
        EXPECT_FALSE(g.active("canvas_daily_pop"));
        EXPECT_EQ(g.active("canvas_bg_black"), offline_bonus_up);
    }
}

TEST(mode_switch, the_monster_menu_alert_mark_follows_its_flag) {
    mode_game g;
    g.hub().monster_menu_alert_view();
    EXPECT_TRUE(gm::monster_menu_alert_view_bool);
    EXPECT_TRUE(g.active("monster_menu_alert_icon"));
    g.hub().monster_menu_alert_hide();
    EXPECT_FALSE(gm::monster_menu_alert_view_bool);
    EXPECT_FALSE(g.active("monster_menu_alert_icon"));
}

}  // namespace
}  // namespace grim
