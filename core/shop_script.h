#pragma once
// The shop: its items and its timed power and bonus periods.
//
// shop_items.cpp holds what the player keeps: four items for gems, three sets and six gem packs
// sold by the store (platform/store_service.h) and granted through `grant_pack` once bought,
// revive scrolls and tickets; every owned thing is one letter of
// game_manager_script::shop_buy_save_string.
//
// shop_periods.cpp holds the two periods: the power x2 (600 s of doubled power in a cycle of
// 1800 s from its start) and the bonus (a grant, then 900 s of rest), both kept across closing
// the game in four stored keys, with the time away counted.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;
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

    // Items 3 to 6, the sets 1 to 3 and the gem packs 1 to 6 (shop_items.cpp).
    std::array<game_object*, 4> shop_get_obj{};       // shop_3_get_obj ... shop_6_get_obj
    std::array<game_object*, 3> shop_set_btn{};       // shop_set_1_btn ...
    std::array<game_object*, 3> set_hide_obj{};       // set_1_hide_obj ...
    std::array<game_object*, 3> shop_set_pop{};       // shop_set_1_pop ...
    game_object* shop_buy_pop = nullptr;
    ui_text* buy_pop_gem_text = nullptr;
    ui_image* shop_buy_pop_thum_Image = nullptr;
    sprite_script* shop_buy_pop_thum_sprite_script = nullptr;
    int select_shop_buy_num = 0;
    game_object* shop_gem_pop = nullptr;
    std::array<game_object*, 6> gem_btn{};            // gem_1_btn ... gem_6_btn
    // Revive scrolls.
    game_object* shop_revive_pop = nullptr;
    std::array<game_object*, 4> x_set{};              // x1_set, x10_set, x100_set, x1000_set
    std::array<ui_image*, 4> x_set_Image{};
    sprite_script* x_1_set_btn_sprite_script = nullptr;
    ui_text* revive_buy_text = nullptr;
    game_object* plus_1_obj = nullptr;
    ui_text* revive_buy_high_text = nullptr;
    game_object* plus_10_obj = nullptr;
    // Tickets.
    game_object* shop_ticket_pop = nullptr;
    ui_text* ticket_num_1_text = nullptr;
    ui_text* ticket_num_2_text = nullptr;
    game_object* ticket_normal_10_btn_set = nullptr;
    game_object* ticket_star_10_btn_set = nullptr;
    game_object* ticket_plus_l_obj = nullptr;
    ui_text* ticket_plus_l_text = nullptr;
    game_object* ticket_plus_r_obj = nullptr;
    ui_text* ticket_plus_r_text = nullptr;
    game_object* shop_store_note_obj = nullptr;   // "the store is not available", over the shop's pop-ups

    void bind_fields(field_binder& b) override;
    void start() override;

    void shop_item_set();
    void shop_set_pop_open(int num);
    void shop_set_pop_close();
    void shop_buy_gem_btn_click(int num);
    void shop_buy_pop_open();
    void shop_buy_pop_close();
    void shop_buy_gem_ok();
    void shop_buy_pop_pack();   // the item pop-up's pack option: pack_buy_click("item_N")
    void shop_gem_pop_open();
    void gem_pop_btn_set();
    void shop_gem_pop_close();
    // A pack button: "gem_1" ... "gem_6", "item_3" ... "item_6", "set_1" ... "set_3". The store
    // sells it and a completed purchase grants it; without a store the shop says so.
    void pack_buy_click(const std::string& pack);
    // "bonus", "x2", "gem_1" ... "gem_6", "item_3" ... "item_6", "set_1" ... "set_3"; anything else grants nothing.
    void grant_pack(const std::string& pack);
    void shop_buy_money_ok(int num);
    void gem_buy_ok(int num);

    void shop_revive_pop_open();
    void shop_revive_pop_close();
    void x_set_view_click(int num);
    void revive_buy_normal_gem_click(int num);
    void revive_buy_normal_mana_click(int num);
    void revive_buy_normal_gold_click(int num);
    void revive_buy_high_gem_click(int num);
    void revive_buy_high_mana_click(int num);
    void revive_buy_high_gold_click(int num);

    void shop_tickete_pop_open();
    void shop_ticket_pop_close();
    void ticket_total_set();
    void ticket_nomal_gem_click();
    void ticket_nomal_mana_click();
    void ticket_nomal_mana_click_10();
    void ticket_45_gem_click();
    void ticket_45_mana_click();
    void ticket_45_mana_click_10();

    // Item 3 to 6's gem price, 0 for any other number.
    static int item_gem_price(int num);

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
    routine store_note_corou();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);   // a purchase's answer finds the shop gone
    void bind_period_fields(field_binder& b);
    void bind_item_fields(field_binder& b);
    enum class pay { gem, mana, gold };
    void revive_buy(bool high, pay with, int num);
    void ticket_buy(bool star, pay with, int price, int gain);
    routine rising_text_corou(game_object* obj, float top);
    void rising_text_start(game_object* obj, ui_text* text, const std::string& shown, float from, float top,
                           const char* routine_name);
    routine rest_corou(rest_period p);
    routine x2_time_go_corou();
    routine x2_wait_time_go_corou();
    routine bonus_time_go_corou();
};

}  // namespace grim
