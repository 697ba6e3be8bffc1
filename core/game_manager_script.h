#pragma once
// The hub of the game: start-up, the saved game, the currencies and their counters,
// the number text, and the state every screen shares.
#include <array>
#include <cstdint>
#include <string>

#include "battle/monster_slot.h"
#include "core/mode_screens.h"
#include "core/player_state_screen.h"
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/preference_store.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_text;
class ui_image;
class ui_back_close;
class monster_script;
class ads_manager;
struct time_server_time;

using skill_level_array = std::array<int, 10>;   // skills 1 to 10
using tower_best_array = std::array<int, 5>;     // towers A to E

#define GAME_MANAGER_STATICS(X)                                        \
    X(game_manager_script*, game_manager_script_singleton, nullptr)   \
    /* progress */                                                     \
    X(int, player_lv, 0)                                               \
    X(int, game_stage, 1)                                              \
    X(int, game_sub_stage, 1)                                          \
    X(int, game_stage_best, 0)                                         \
    X(std::string, game_state, "main")                                 \
    /* currencies */                                                   \
    X(decimal_number, gold_total, 0)                                   \
    X(std::string, gold_total_save_string, "")                         \
    X(std::int64_t, mana_total, 0)                                     \
    X(std::string, mana_total_save_string, "")                         \
    X(int, gem_total, 0)                                               \
    X(int, ticket_star, 0)                                             \
    X(int, ticket_ran, 0)                                              \
    X(int, monster_revive_scroll, 0)                                   \
    X(int, monster_revive_scroll_high, 0)                              \
    X(std::int64_t, invation_get_mana, 0)                              \
    /* battle points */                                                \
    X(int, battle_point, 5)                                            \
    X(bool, battle_point_start_bool, false)                            \
    X(int, battle_point_remaider_int, 0)                               \
    /* time away: one copy of its seconds per consumer */              \
    X(int, comback_second_bonus, 0)                                    \
    X(int, comback_second_x2, 0)                                       \
    X(int, comback_second_battle_point, 0)                             \
    X(std::string, comback_close_time_credited, "")                    \
    X(std::string, time_left_final, "")                                \
    /* daily bonus: read from the store only by the daily check */     \
    X(std::string, daily_string_save, "")                              \
    X(int, daily_bonus_int, 0)                                         \
    X(bool, daily_keys_read_bool, false)                               \
    /* shop */                                                         \
    X(std::string, shop_buy_save_string, "")                           \
    X(int, shop_auto_revive_item, 0)                                   \
    X(int, shop_ad_item, 1)                                            \
    /* slots and monsters */                                           \
    X(slot_array, slots, {})                                           \
    X(int, slot_lock_chk, 0)                                           \
    X(int, monster_high_num, 3)                                        \
    X(bool, monster_attack_act_bool, false)                            \
    X(bool, monster_menu_alert_view_bool, false)                       \
    /* skills and artifacts */                                         \
    X(skill_level_array, skill_level, (skill_level_array{1, 1, 1, 1, 1, 1, 1, 1, 1, 1})) \
    X(std::string, skill_buy_string, "")                               \
    X(std::string, skill_set_main, "00000")                            \
    X(std::string, skill_set_map, "00000")                             \
    X(std::string, skill_set_pvp, "00000")                             \
    X(std::string, artifact_save_string, "")                           \
    /* invasion, tower, duel, options */                               \
    X(int, invasion_clear_int, 0)                                      \
    X(int, invasion_clear_zone_int, 0)                                 \
    X(tower_best_array, tower_best, {})                                \
    X(int, pvp_win, 0)                                                 \
    X(int, cloud_lock_chk, 0)                                          \
    /* the number text's result */                                     \
    X(std::string, number_string, "")                                  \
    /* shared colours and cached waits */                              \
    X(color, color_white, (color{1, 1, 1, 1}))                         \
    X(color, color_green, (color{0, 0.85f, 0.2f, 1}))                  \
    X(color, color_blue, (color{0, 0.8f, 1, 1}))                       \
    X(color, color_violet, (color{1, 0, 1, 1}))                        \
    X(color, color_yellow, (color{1, 0.7f, 0, 1}))                     \
    X(color, color_gray, (color{0.3f, 0.3f, 0.3f, 1}))                 \
    X(color, color_red, (color{1, 0, 0, 1}))                           \
    X(color, color_a_0, (color{1, 1, 1, 0}))                           \
    X(color, color_a_1, (color{1, 1, 1, 1}))                           \
    X(wait_seconds, wait_003, wait_seconds(0.03f))                     \
    X(wait_seconds, wait_fire, wait_seconds(0.07f))                    \
    X(float, skill_y_start_pos, 450)                                   \
    X(float, skill_y_end_pos, 520)                                     \
    /* idle detector and the black transition */                       \
    X(float, sleep_chk_count, 0)                                       \
    X(bool, sleep_chk_bool, false)                                     \
    X(bool, black_bg_all_start_bool, false)

class game_manager_script : public component {
public:
    GAME_MANAGER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { GAME_MANAGER_STATICS(GRIM_RESET_STATIC) }

    // Slot n, 1 to 8.
    static monster_slot& slot(int n) { return slots[static_cast<std::size_t>(n - 1)]; }
    static bool slot_number_ok(int n) { return n >= 1 && n <= slot_count; }

    // Scene references.
    ui_image* canvas_all_black_bg = nullptr;
    game_object* middle_line_obj = nullptr;
    game_object* monster_set_obj = nullptr;
    monster_script* monster_set_monster_script = nullptr;
    game_object* x_btn_obj = nullptr;
    ui_text* gold_total_text = nullptr;
    ui_text* mana_total_text = nullptr;
    ui_text* gem_total_text = nullptr;
    ui_text* monster_revive_scroll_total_text = nullptr;
    ui_text* revive_scroll_total_num_btn_text = nullptr;
    ui_text* shop_revive_scroll_now_text = nullptr;
    ui_text* monster_revive_scroll_high_total_text = nullptr;
    ui_text* revive_scroll_high_total_num_btn_text = nullptr;
    ui_text* shop_revive_scroll_high_now_text = nullptr;
    ui_text* revive_btn_text = nullptr;
    game_object* invasion_get_gold_obj = nullptr;
    ui_text* invation_get_gold_text = nullptr;
    game_object* invasion_get_gold_row = nullptr;   // the gold's icon and amount
    game_object* invasion_get_mana_row = nullptr;   // the mana's icon and amount, under the gold
    ui_text* invation_get_mana_text = nullptr;
    mode_screens screens;   // what the mode switch moves and toggles
    player_state_screen level_screen;   // the level, the gate's looks, the state pop-up, the class-up
    ads_manager* ads = nullptr;   // found when a rewarded ad is asked for

    // Instance state.
    std::string game_close_time;
    bool away_since_credit_bool = false;   // gone to the background since the last time away was counted
    int battle_point_time_ing_chk = 0;
    int battle_point_time_progress = 0;
    int battle_point_time_s = 0;
    int battle_point_time_m = 0;
    int monster_num_total_plus = 0;
    int boss_gold_int = 1;
    decimal_number get_gold = 0;
    decimal_number get_gold_final = 0;
    // The back key and the sleep screen.
    bool pop_delay_bool = false;          // the back key rests for 0.2 s after it acted
    int all_act_speed_modify_count = 0;   // seconds on the sleep screen since the attacks restarted
    int auto_save_count = 0;              // seconds on the sleep screen since the last autosave
    bool class_up_start_bool = false;     // a class-up animation runs

    // The player level and the state pop-up (core/player_level.cpp).
    bool gate_ani_chk = false;            // the gate's flames are burning
    int player_summon_rate_plus = 0;
    std::int64_t skill_9_plus_int = 0;
    std::int64_t skill_10_plus_int = 0;
    std::string player_lv_bonus_string;
    // The class-up's awards (core/class_up.cpp).
    int slot_star_total = 0;
    int slot_monter_plus = 0;
    int atk_award_final = 0;
    decimal_number gold_award_final = 0;
    std::int64_t mana_award_final = 0;
    int gem_award_final = 0;

    // Battle points, time away and the daily bonus (battle_points.cpp, offline_span.cpp, daily_bonus.cpp).
    ui_text* battle_point_time_text = nullptr;
    ui_text* battle_point_time_text_pvp = nullptr;
    std::string battle_point_time_m_string;
    std::string battle_point_time_s_string;
    int comback_hour = 0;
    int comback_minute = 0;
    int comback_second = 0;
    int comback_minute_bonus = 0;
    ui_text* login_bonus_gold_text = nullptr;
    std::string daily_string;
    ui_text* net_time_text = nullptr;
    game_object* daily_no_time_server_text = nullptr;   // why the pop-up offers nothing without the time server
    game_object* daily_frame_now_obj = nullptr;
    std::array<game_object*, 10> daily_old_frame{};   // days 1 to 10
    std::array<ui_text*, 10> day_text{};
    std::array<ui_text*, 10> day_info_text{};
    game_object* select_old_frame_obj = nullptr;
    ui_text* select_old_day_text = nullptr;
    ui_text* select_old_bonus_text = nullptr;

    void bind_fields(field_binder& b) override;
    void start() override;
    void update() override;
    void on_application_pause(bool paused) override;
    void on_application_focus(bool focused) override;
    void on_application_quit() override;

    // Start-up and the screen's fades.
    routine black_bg_first_start_corou();
    routine black_bg_all_start();

    // Buttons.
    void game_quit();
    // Reset asks first: its button opens the question, whose OK wipes the game.
    void reset_pop_open();
    void reset_pop_close();
    void reset();
    void speed_2_click();

    // The saved game.
    void load_game();
    void save_game();
    // What changes in memory only (gold, stage, slot levels) and the close time `now`, written with
    // every commit of the store.
    static void store_memory_only_keys(preference_store& store, const local_date_time& now);

    // Number text: the short form of a number, left in number_string.
    void number_string_change(std::int64_t number);
    void number_string_change_gold(const decimal_number& number);

    // Currencies and their counters.
    void game_gold_set();
    void game_mana_set();
    void game_gem_set();
    void monster_revive_scroll_set();
    void game_gold_save();
    void ticket_save();
    void gold_ani_start();
    routine gold_no_ani_start();
    routine mana_no_ani_start();
    routine gem_no_ani_start();
    routine gold_not_enough();
    routine mosnter_revive_scroll_not_enough();
    void gold_drop_plus_set();
    void gold_drop_plus();
    routine invasion_get_gold_start(std::int64_t gold);
    void test_gold_up();

    // Relays other screens use to reach the slot pass and the battle.
    void slot_all_set();
    void skill_9_act_chk();
    void monster_atk_start_set_singlton();

    // Modes: the switch every menu button calls, the layouts it sets, and the pop-up closes
    // that go back to the battle field without it (core/game_modes.cpp).
    void menu_click(const std::string& what);
    void btn_hide_all();
    routine ui_pos_main_set();
    void skill_pos_set_pvp_hide_and_show(const std::string& what);
    void skill_pos_set_invasion();
    void player_state_pop_close();
    void daily_pop_close();
    // The alert mark on the monster menu button.
    void monster_menu_alert_view();
    void monster_menu_alert_hide();

    // The idle counter, the back key and the sleep screen (core/idle_screen.cpp).
    void ad_canvas_hide();
    void dps_btn_click();
    routine all_act_speed_modify();
    routine pop_delay_corou();
    // A rewarded ad whose reward is `what` (core/ads_manager.cpp).
    void ad_btn_click(const std::string& what);

    // Battle points.
    void battle_point_minus();
    void battle_point_plus();
    void battle_point_time_start();
    // The map's and the duel's displays: below five points a period starts unless one runs;
    // at five the carried seconds are dropped.
    static void battle_point_refill_chk();
    routine battle_point_time_go_corou();
    routine battle_point_no_text_ani();

    // Time away and the daily bonus.
    void game_comeback_chk();
    void invasion_bonus_pop_close();
    routine GetInternetTime();
    // A game left running asks again as the server's day turns, and at least hourly.
    routine daily_recheck_corou();
    void daily_btn_click();
    void daily_pop_open();
    void ad_show() {}
    void ad_hide() {}

    // The player level, its tier and the state pop-up (core/player_level.cpp).
    void player_lv_set();
    routine gate_fire_ani_corou();
    void player_state_pop_open();
    void item_chk();
    routine player_lv_ani_start();
    void achieve_chk_monster_slot() {}
    void achieve_chk_artifact(int /*num*/) {}
    void achieve_chk_pvp(int /*num*/) {}
    void achieve_chk_invasion(int /*num*/) {}
    void achieve_chk_monster_high() {}
    void achieve_chk() {}

    // The class-up (core/class_up.cpp).
    void class_up_pop_open();
    void class_up_pop_close();
    void player_class_up_btn_click();
    routine player_class_up_ani_corou();
    void gem_award_final_set();
    void player_class_up_set();
    routine class_up_award_set_corou();
    // Raises award row 0 to 3 (attack, gold, mana, gems) into place.
    routine class_up_set_up_ani(int row);
    void class_up_end_ok_click();
    routine class_up_end_corou();
    routine class_up_award_set_hide_corou();
    // The class-up section of the state pop-up, filled at each opening.
    void class_up_offer_set();
    // What a class-up now would pay, from the slots, the stage and the level as they stand.
    void class_up_awards_compute();
    // After a boss falls: raises the best stage and stores it (the only writer of "GAME_STAGE_BEST").
    void game_stage_best_chk() {
        if (game_stage <= game_stage_best) return;
        game_stage_best = game_stage;
        eng().store().set_int("GAME_STAGE_BEST", game_stage_best);
    }

private:
    void ad_pop_show();
    void idle_count();
    void back_key();
    ui_back_close* back_key_pop_up();
    void bind_time_fields(field_binder& b);
    int battle_point_time_progress_folded();
    routine invastion_bonus_chk_corou();
    void login_bonus_pop_open_chk();
    void daily_old_frame_set();
    routine daily_frame_ani_corou();
    bool daily_day_is_new(engine& e, const time_server_time& now);
    int daily_recheck_seconds = 3600;   // until the next check, from the last reply
    routine gold_ani_start_corou();
    routine counter_blink_corou(ui_text* counter);
    routine slow_blink_corou(ui_text* first, ui_text* second);
};

}  // namespace grim
