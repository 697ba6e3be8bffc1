#pragma once
// The summoning gate, the monster catalogue's lookups and the slot monsters' attacks.
//
// One component on the slot monsters' row. Its files: monster_script.cpp (scene fields, start,
// physics step), monster_skins.cpp (skins, base attack, name colours), monster_gate.cpp
// (taps, odds, stars and letters), monster_gate_trade.cpp (converting, reviving, tickets),
// monster_gate_reroll.cpp, monster_gate_auto.cpp and monster_gate_tutorial.cpp (reroll, auto
// summon, tutorial), monster_gate_services.cpp (emptying the gate, the book's marks), monster_attack.cpp (attack
// loops, critical hits, the gate monster's attack) and sleep_meters.cpp (the sleep screen's slot
// panels and damage meters).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "battle/monster_catalogue.h"
#include "battle/monster_slot.h"
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;
class skeleton_animation;
class castle_script;
class damage_num_script;
class pvp_script;

using slot_decimal_array = std::array<decimal_number, slot_count>;
using slot_int_array = std::array<int, slot_count>;

#define MONSTER_STATICS(X)                                     \
    /* the gate */                                              \
    X(int, monster_num, 0)                                      \
    X(int, monster_new_star, 0)                                 \
    X(std::string, monster_skill, "")                           \
    X(decimal_number, monster_summon_gold, 0)                   \
    X(decimal_number, monster_summon_change_gold, 0)            \
    X(float, monster_summon_mana, 0)                            \
    X(int, monster_win_ran, 0)                                  \
    X(int, monster_win_ran_next, 0)                             \
    X(int, monster_win_rate_plus, 0)                            \
    X(decimal_number, monster_atk, 0)                           \
    X(bool, monster_auto_tab_bool, false)                       \
    /* the auto summon's target and its two extra stops */      \
    X(int, monster_auto_select_num, 0)                          \
    X(bool, monster_5_star_stop_bool, false)                    \
    X(bool, monster_4_star_stop_bool, false)                    \
    /* the base-attack lookup: its input and its result */      \
    X(int, monster_select_num, 0)                               \
    X(decimal_number, monster_atk_basic, 0)                     \
    /* hits */                                                  \
    X(bool, cri_chk_bool, false)                                \
    X(float, hit_effect_x_pos, 0)                               \
    X(float, hit_effect_y_pos, 0)                               \
    /* sleep-screen meters, slot n at index n - 1 */            \
    X(slot_decimal_array, slot_atk_average, {})                 \
    X(slot_int_array, slot_num_average, {})

class monster_script : public component {
public:
    MONSTER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { MONSTER_STATICS(GRIM_RESET_STATIC) }

    // ---- Scene references ----
    ui_text* monster_high_name_text = nullptr;
    skeleton_animation* monster_main_SkeletonAnimation = nullptr;
    game_object* monster_tab_btn_obj = nullptr;
    game_object* monster_gold_btn_obj = nullptr;
    game_object* monster_mana_btn_obj = nullptr;
    game_object* monster_re_btn_obj = nullptr;
    game_object* monster_regist_btn_obj = nullptr;
    game_object* monster_option_re_btn = nullptr;
    game_object* monster_atk_icon = nullptr;
    ui_image* monster_star_Image = nullptr;
    sprite_script* monster_star_sprite_script = nullptr;
    ui_text* monster_name_main_text = nullptr;
    game_object* monster_high_best_icon = nullptr;
    game_object* ticket_set_obj = nullptr;
    game_object* player_lv_no_pop = nullptr;
    game_object* player_monster_no_pop = nullptr;
    ui_image* monster_no_pop_thum_Image = nullptr;
    sprite_script* monster_thum_sprite_script = nullptr;
    // Converting: the offers on the two buttons, and the amounts that float up after a sale.
    ui_text* monster_get_gold_text = nullptr;
    ui_text* monster_get_mana_text = nullptr;
    game_object* gold_plus_text_obj = nullptr;
    ui_text* gold_plus_text = nullptr;
    game_object* mana_plus_text_obj = nullptr;
    ui_text* mana_plus_text = nullptr;
    // Reviving: the price and the button's two faces; the face shown decides which scrolls pay.
    ui_text* monster_revive_scroll_text = nullptr;
    game_object* revive_btn_normal_obj = nullptr;
    game_object* revive_normal_middle_bar_obj = nullptr;
    game_object* revive_btn_high_obj = nullptr;
    game_object* revive_high_middle_bar_obj = nullptr;
    // The ticket panel's counts.
    ui_text* ticket_star_text = nullptr;
    ui_text* ticket_ran_text = nullptr;
    // The reroll pop-up: its two prices and the gate monster's letters copied into it.
    game_object* canvas_monster_option_pop = nullptr;
    ui_text* option_change_gem_text = nullptr;
    ui_text* option_change_mana_text = nullptr;
    ui_text* option_skill_text = nullptr;
    ui_text* option_change_pop_skill_text = nullptr;
    // The auto summon's two stop options.
    game_object* monster_5_stat_chk_obj = nullptr;
    game_object* monster_4_stat_chk_obj = nullptr;
    // The gate tutorial: its hint panels, the sale buttons' group, the sliding arrows and the
    // arrow over the place button.
    game_object* tutorial_set_1 = nullptr;
    game_object* tutorial_set_2 = nullptr;
    game_object* tutorial_set_2_1 = nullptr;
    game_object* tutorial_set_3 = nullptr;
    game_object* tutorial_set_4 = nullptr;
    game_object* tutorial_set_5 = nullptr;
    game_object* tutorial_set_more_tab = nullptr;
    game_object* sell_btn_set = nullptr;
    game_object* arrow_1_obj = nullptr;
    game_object* arrow_2_obj = nullptr;
    game_object* arrow_3_obj = nullptr;
    game_object* regist_btn_arrow = nullptr;
    // The book's "new" marks: on its button on the main screen, and on entry n at index n - 1.
    game_object* library_new_icon = nullptr;
    std::array<game_object*, monster_count> library_pop_new_icon{};
    // Slot n's monster on the battle field, at index n - 1.
    std::array<skeleton_animation*, slot_count> monster_SkeletonAnimation{};
    // Where the hits go.
    castle_script* castle_set_castle_script = nullptr;
    damage_num_script* damage_num_set_damage_num_script = nullptr;
    pvp_script* pvp_pop_pvp_script = nullptr;
    // The sleep screen's panel of slot n at index n - 1, and its total line (battle/sleep_meters.cpp).
    std::array<game_object*, slot_count> sleep_slot_obj{};
    std::array<ui_text*, slot_count> wait_monster_name{};
    std::array<ui_text*, slot_count> wait_monster_atk{};
    std::array<ui_image*, slot_count> wait_monster_star{};
    std::array<ui_image*, slot_count> wait_monster_thum_Image{};
    std::array<ui_text*, slot_count> slot_monster_name_text{};   // the slot screen's name labels
    sprite_script* wait_monster_star_sprite_script = nullptr;
    ui_text* dps_all_atk_text = nullptr;
    decimal_number dps_all_decimal = 0;

    // ---- The gate's own state ----
    int monster_ran = 0;                       // the last roll, 1 to 99
    int remember_monster_failed_num = 0;       // what a failure or a conversion took off the gate
    int monster_new_star_ran = 0;              // the last star roll
    float monster_atk_bonus = 0;               // attack percent from the gate monster's own letters
    std::string monster_skill_string_all;      // the letter pool of the last draw
    std::string monster_skill_string_select;   // the letter just drawn
    int monster_skill_string_select_num = 0;   // its index in the pool
    float set_color = 1;                       // brightness of the gate skeleton
    bool ticket_use_bool = false;
    decimal_number monster_final_gold = 0;     // what the gate monster sells for in gold
    std::int64_t monster_final_mana = 0;       // and in mana
    float mana_change_plus_method = 1;         // the star factor of the last mana offer
    int monster_revive_scroll_int = 0;         // the revive price in normal scrolls
    int monster_revive_scroll_high_int = 0;    // and in high scrolls
    int ticket_ran_int = 0;                    // the last star-ticket roll
    int option_change_gem_cost = 0;            // the reroll's prices, set when its pop-up opens
    int option_change_mana_cost = 0;
    game_object* select_arrow_obj = nullptr;   // the tutorial arrow in motion
    float target_y_pos = 0;                    // and the height where it stops
    bool auto_end_chk_bool = false;
    bool auto_end_rescroll_chk_bool = false;
    float monster_no_pop_close_time = 0;
    int slot_1_monster_num_load = 0;
    wait_seconds wait_1{1.0f};
    wait_seconds wait_05{0.25f};

    // What the catalogue's lookups work on; the caller sets them first.
    skeleton_animation* select_SkeletonAnimation = nullptr;
    int select_monster_num = 0;
    int select_skill_length = 0;
    ui_text* select_monster_name_text = nullptr;

    // ---- Attacks, slot n at index n - 1 ----
    std::array<float, slot_count> monster_first_attack_time{};
    std::array<bool, slot_count> monster_atk_start_bool{};
    std::array<float, slot_count> monster_wait_time{};
    slot_decimal_array slot_cri_power{};
    float cri_ran = 0;
    decimal_number monster_damage = 0;
    float skill_10_float_plus = 0;
    float skill_9_float_plus = 0;
    decimal_number star_plus = 1;

    void bind_fields(field_binder& b) override;
    void start() override;
    void fixed_update() override;

    // ---- The catalogue's lookups ----
    void monster_set_skin();
    void monster_atk_basic_set();
    void name_color_set();
    void monster_high_name_set();

    // ---- The gate ----
    void Grimholt_tab();
    void Grimholt_tab_active();
    void monster_win_ran_chk();
    void monster_win_ran_text_set();
    void monster_new_state_set();
    void monster_state_detail_set_dice();
    void monster_state_detail_set_dice_2();
    void monster_change();
    routine star_4_5_delay();
    routine star_1_3_delay();
    routine failed_delay_corou();
    void player_lv_no_pop_open(int num);
    void player_lv_no_pop_close();
    routine monster_no_pop_count_corou();
    void main_star_hide();

    // ---- Converting, reviving and tickets ----
    void gold_sell_btn_view();
    void mana_sell_btn_view();
    void gold_get_click();
    void mana_get_click();
    routine gold_plus_ani_start();
    routine mana_plus_ani_start();
    void monster_revive_text_set();
    void monster_re_set();
    void monster_revive();
    void ticket_chk();
    void ticket_number_chk();
    void ticket_star_click();
    void ticket_ran_click();

    // ---- Reroll ----
    void monster_option_pop_open();
    void monster_option_pop_close();
    void monster_option_re();
    void monster_option_re_mana();
    routine change_gem_not_enough();
    routine change_mana_not_enough();

    // ---- Auto summon ----
    void monster_auto_tab_start();
    routine monster_auto_tab_start_corou();
    void auto_5_star_stop_click();
    void auto_4_star_stop_click();

    // ---- The gate tutorial ----
    void tutorial_set_open(int num);
    routine arrow_ani_corou();
    void chk_regist_btn_arrow();

    // ---- Around the gate ----
    void monster_change_reset();

    // ---- The book's marks ----
    void new_monster_get();
    void library_new_icon_hide();
    void canvas_library_new_icon_hide();

    // ---- The sleep screen's panels and damage meters ----
    void sleep_slot_all_reset();
    void sleep_slot_thum_set(int num);
    // A new meter of slot n (1 to 8), and of the total; each ticks every 3 s for the scene's life.
    routine slot_average_chk(int n);
    routine slot_all_average_chk();

    // ---- Attacks ----
    void monster_atk_start_set();
    void monster_first_atk_time_start();
    // A new attack loop of slot n (1 to 8), not yet started.
    routine monster_atk_start(int n);
    void cri_chk_void();
    // A hit is critical when the roll is within 5, the slot's critical points and the artifacts' points.
    static bool is_critical(float roll, int slot_cri_rate);
    void monster_hit_and_damage(int num);
    void monster_hit_and_damage_cri(int num);
    void monster_hit_and_damage_pvp(int num);
    void monster_hit_and_damage_pvp_cri(int num);
    void monster_cri_power_set();
    void monster_atk_set();
    // Puts slot n's skin on slot n's skeleton.
    void monster_set(int n);

    // The base rate of a tap from monster number n, before bonuses; nothing for a number off the ladder.
    static std::optional<int> base_win_rate(int n, bool slot_2_empty);
    // The player-level bonus on the rate, the player's tier.
    static int player_level_rate_bonus(int player_lv);
    // The price of a tap on the empty gate.
    static decimal_number empty_gate_price();
    // The star roll is drawn from [0, range); the range grows with the stage and the player level.
    static int star_roll_range(int game_stage, int player_lv);
    // Stars from a roll, before the shop's and the early game's corrections.
    static int stars_of_roll(int roll);
    // The mana star factor of a monster with this many stars; nothing outside 1 to 5.
    static std::optional<float> mana_star_factor(int stars);
    struct revive_price {
        bool high;   // paid in high scrolls
        int scrolls;
    };
    // What reviving monster number n costs; nothing past the ladder.
    static std::optional<revive_price> revive_price_of(int n);
    // Stars from a star ticket's roll in [0, 100).
    static int ticket_stars_of_roll(int roll);
    // A reroll's prices for monster number n with this many stars.
    static int reroll_gem_cost(int n, int stars) { return n * stars * 2; }
    static int reroll_mana_cost(int n, int stars) { return n * stars * 30; }
    // Whether the auto summon stops with this monster on the gate.
    static bool auto_summon_stops(int monster, int stars, int target, bool stop_5, bool stop_4);

private:
    void bind_sleep_screen(field_binder& b);
    void set_gate_skin_default();
    void show_star_sprite(int stars);
    void draw_letters();
    // Hides both conversion buttons and forgets the offers: the gate is empty.
    void sell_offer_clear();
    // What both conversions share, around crediting the amount.
    bool conversion_allowed() const;
    void conversion_finish();
    // Spends one of these tickets, if it may; then a ticket's monster is drawn and shown.
    bool ticket_use(int& tickets);
    void ticket_monster_draw();
    // Shows or hides the auto summon's target on the main screen.
    void auto_thum_set(bool shown);
    // A reroll may run only for a monster of 4 or 5 stars on the gate.
    bool reroll_allowed() const;
    void reroll_paid();
    void arrow_start(game_object* arrow);
    void hit_and_damage(int num, bool critical);
    void hit_and_damage_pvp(int num, bool critical);
};

}  // namespace grim
