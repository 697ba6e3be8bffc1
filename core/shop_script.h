#pragma once
// The shop: its items and its timed power and bonus periods.
//
// shop_periods.cpp holds the two periods: the power x2 (600 s of doubled power in a cycle of
// 1800 s from its start) and the bonus (a grant, then 900 s of rest), both kept across closing
// the game in four stored keys, with the time away counted.
#include <cstdint>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_text;
class monster_script;

#define SHOP_STATICS(X) X(int, x2_int, 1)

class shop_script : public component {
public:
    SHOP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { SHOP_STATICS(GRIM_RESET_STATIC) }

    game_object* canvas_shop = nullptr;   // the shop's screen

    // The power x2.
    int x2_act_time_total = 600;
    int x2_wait_time_total = 1800;
    int x2_time_progress = 0;
    int x2_time_wait_chk = 0;
    int x2_time_m = 0, x2_time_s = 0;
    std::string x2_time_m_string, x2_time_s_string;
    int x2_wait_time_m = 0, x2_wait_time_s = 0;
    std::string x2_wait_time_m_string, x2_wait_time_s_string;
    game_object* top_x2_obj = nullptr;
    ui_text* top_x2_text = nullptr;
    game_object* shop_ad_atk_btn_obj = nullptr;
    ui_text* shop_x2_text = nullptr;

    // The bonus.
    int bonus_time_total = 900;
    int bonus_time_progress = 0;
    int bonus_time_ing_chk = 0;
    int bonus_time_m = 0, bonus_time_s = 0;
    std::string bonus_time_m_string, bonus_time_s_string;
    game_object* shop_bonus_btn = nullptr;
    ui_text* shop_bonus_time_text = nullptr;
    game_object* bonus_pop_obj = nullptr;
    ui_text* bonus_gold_text = nullptr;
    ui_text* bonus_mana_text = nullptr;
    ui_text* bonus_gem_text = nullptr;
    decimal_number bonus_gold = 0;
    std::int64_t bonus_mana = 0;
    int bonus_gem = 0;
    int monster_num_total_plus = 0;
    monster_script* monster_set_monster_script = nullptr;

    void bind_fields(field_binder& b) override;
    void start() override;

    // The mode switch opens the shop for "shop" and closes it on every switch.
    void canvas_shop_open();
    void canvas_shop_close();

    void time_first_set();
    void wait_time_chk();
    // Stores how far the two periods have run (the full save calls it).
    void save_wait_time();

    void x2_btn_click();
    void x2_time_go();
    void shop_bonus_click();
    void bonus_time_go();
    void bonus_pop_close();

private:
    // What the count of a cycle or a rest works on: its progress, length, time away, running
    // flag and key, button, time text and the minutes and seconds shown.
    struct rest_period {
        int& progress;
        int total;
        int& away;
        int& running;
        const char* running_key;
        game_object* button;
        ui_text* text;
        int &m, &s;
        std::string &m_string, &s_string;
    };
    void bind_period_fields(field_binder& b);
    routine rest_corou(rest_period p);
    routine x2_time_go_corou();
    routine x2_wait_time_go_corou();
    routine bonus_time_go_corou();
};

}  // namespace grim
