#pragma once
// The slot screen: the eight slots' stat formula, the recompute pass, placement of the gate
// monster with its compare pop-up, and the slot panels.
//
// monster_pop_stats.cpp holds the formula (letters, team bonus, attack per hit, letter icons);
// monster_pop_slots.cpp the pass, the panels, the two views and placement; slot_upgrades.cpp the
// upgrades for gold, the lock level with its covers and the unlocks for gems.
#include <array>
#include <string>

#include "battle/monster_slot.h"
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;
class monster_script;

// Panel 0 shows the gate monster in the placement view; panels 1 to 8 are the slots.
inline constexpr int panel_count = slot_count + 1;
inline constexpr int letter_places = 4;

#define MONSTER_POP_STATICS(X)                                   \
    /* the team bonus of the fourth letters of all slots */       \
    X(int, chk_monster_power_total_all, 0)                        \
    X(int, chk_monster_speed_total_all, 0)                        \
    X(int, chk_monster_cri_power_total_all, 0)                    \
    X(int, chk_monster_cri_rate_total_all, 0)                     \
    X(int, chk_monster_gold_bonus_all, 0)                         \
    /* working values of the slot being computed */              \
    X(int, chk_monster_power_total, 0)                            \
    X(float, skill_9_float_plus, 0)                               \
    X(decimal_number, star_plus, 1)                               \
    X(int, select_skill_length, 0)                                \
    X(ui_text*, select_monster_name_text, nullptr)                \
    /* price colours */                                           \
    X(color, color_orange, (color{1, 0.85f, 0, 1}))               \
    X(color, color_gray, (color{0.5f, 0.4f, 0.3f, 1}))

class monster_pop_script : public component {
public:
    MONSTER_POP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { MONSTER_POP_STATICS(GRIM_RESET_STATIC) }

    template <class T>
    using per_panel = std::array<T*, panel_count>;
    template <class T>
    using per_slot = std::array<T*, slot_count>;
    template <class T>
    using letter_row = std::array<std::array<T*, letter_places>, panel_count>;

    // ---- Scene references; panel p / slot n at index p / n - 1 ----
    game_object* monster_pop_canvas = nullptr;
    monster_script* monster_set_monster_script = nullptr;
    sprite_script* monster_thum_sprite_script = nullptr;
    sprite_script* slot_monster_star_sprite_script = nullptr;
    sprite_script* skill_icon_sprite_script = nullptr;
    ui_text* main_monstter_name_text = nullptr;
    ui_text* main_monstter_atk_text = nullptr;
    ui_text* main_monstter_skill_text = nullptr;
    game_object* slot_0_obj = nullptr;
    per_panel<ui_text> slot_monster_name_text{};
    per_panel<ui_image> slot_monster_thum_Image{};
    per_panel<ui_image> slot_monster_star_Image{};
    per_panel<ui_text> slot_monster_lv_text{};
    per_panel<ui_text> slot_monster_atk_text{};
    per_panel<ui_text> slot_monster_skill_text{};
    std::array<game_object*, panel_count> skill_detail{};
    letter_row<ui_image> skill_icon{};
    letter_row<ui_image> skill_icon_detail{};
    letter_row<ui_text> skill_num{};
    per_slot<ui_image> slot_monster_bg_white_Image{};
    std::array<game_object*, slot_count> slot_hide{};
    std::array<game_object*, slot_count> slot_set_btn{};
    std::array<game_object*, slot_count> slot_change_btn{};
    std::array<game_object*, slot_count> slot_upgrade_btn{};
    std::array<game_object*, slot_count> monster_arrow_obj{};
    // The compare pop-up: the slot's monster on the left, the gate monster on the right.
    game_object* monster_change_pop = nullptr;
    sprite_script* monster_change_pop_star_sprite_script = nullptr;
    ui_image* monster_change_thum_left = nullptr;
    ui_text* monster_change_pop_name_left = nullptr;
    ui_text* monster_change_pop_atk_left = nullptr;
    game_object* monster_change_pop_atk_icon_left = nullptr;
    ui_image* monster_change_pop_star_Image_left = nullptr;
    ui_image* monster_change_thum_right = nullptr;
    ui_text* monster_change_pop_name_right = nullptr;
    ui_text* monster_change_pop_atk_right = nullptr;
    game_object* monster_change_pop_atk_icon_right = nullptr;
    ui_image* monster_change_pop_star_Image_right = nullptr;
    // Upgrades and unlocks: the lock covers of slots 5 to 8 at index 0 to 3.
    per_slot<ui_text> slot_upgrade_cost_text{};
    std::array<game_object*, 4> slot_lock{};
    ui_text* slot_7_unlock_cost_text = nullptr;
    ui_text* slot_8_unlock_cost_text = nullptr;
    game_object* slot_unlock_pop = nullptr;
    ui_text* slot_lock_cost = nullptr;
    game_object* hit_effect_obj = nullptr;
    ui_image* hit_effect_Image = nullptr;
    sprite_script* hit_effect_sprite_script = nullptr;

    // ---- Working state of the computation; overwritten by each slot ----
    int set_slot_select = 0;
    std::string select_skill_all;
    int slot_select_lv = 0;
    int chk_monster_power = 0, chk_monster_speed = 0, chk_monster_cri_power = 0, chk_monster_cri_rate = 0;
    int chk_monster_lv_power = 0, chk_monster_lv_cri_power = 0;
    int chk_monster_speed_total = 0, chk_monster_cri_power_total = 0, chk_monster_cri_rate_total = 0;
    int chk_monster_lv_power_total = 0, chk_monster_lv_cri_power_total = 0;
    float skill_6_act_plus = 0;
    std::array<std::string, letter_places> monster_skill_line{};   // one description per letter
    std::string monster_skill_string;                                // the joined description
    int skill_icon_set_slot_num = 0;
    std::array<int, letter_places> skill_icon_num{};
    std::array<std::string, letter_places> skill_bonus_text{};
    char select_what = 0;
    int select_skill_icon_num = 0;
    std::string select_skill_bonus_string;

    // ---- The screen ----
    int slot_active_chk_num = 0;
    int slot_change_select_num = 1;
    wait_seconds wait_002{0.02f};
    wait_seconds wait_003{0.03f};
    float monster_upgrade_method_float = 0.5f;
    std::array<decimal_number, slot_count> slot_upgrade_cost{};   // the next upgrade's gold, slot n at n - 1
    int slot_unlock_chk_num = 0;                                  // the pop-up offers 1: slot 7, 2: slot 8
    ui_text* select_no_gem_text = nullptr;
    ui_image* select_monster_bg_white_Image = nullptr;
    float hit_effect_y_pos = 0;

    void bind_fields(field_binder& b) override;
    void awake() override;

    // ---- The formula of one slot ----
    void chk_reset();
    void monster_skill_set(const std::string& letters);
    void monster_skill_detail_set(char letter);
    void monster_skill_detail_set_2(char letter);
    void monster_skill_detail_set_2_name(char letter);
    void monster_icon_set(const std::string& letters);
    void what_set(int count);
    void what_set_2();
    static void name_color_set();

    // ---- The pass and the panels ----
    void slot_all_chk();
    void slot_set(int n);
    void monster_pop_bottom_now_set();
    void monster_pop_open();
    void monster_pop_open_resist();
    void monster_pop_close();
    void slot_lock_chk();
    void upgrade_cost_set();

    // ---- Upgrades and unlocks (buttons, and their animations) ----
    void slot_upgrade_click(int n);
    void slot_unlock(int n);
    void slot_unlock_open();
    void slot_unlock_pop_close();
    void monster_up_cost_hide_chk();
    routine upgrade_atk_text_ani(int n);
    routine hit_effet_start(int n);
    routine no_gem_ani_corou(int which);

    // ---- Placement (buttons) ----
    void slot_new_set_click(int n);
    void monster_change_pop_open(int n);
    void slot_change();
    void monster_change_pop_close();
    void slot_change_ok();
    void slot_detail_click(int p);
    void monster_arrow_chk();

    // Whether the gate monster may go into slot n now: a monster stands on the gate, the slot is
    // open, and it is an occupied slot or the next free one.
    bool placement_allowed(int n) const;
    // Slots open at the current lock level.
    static bool slot_unlocked(int n);

private:
    void bind_upgrade_fields(field_binder& b);
    void apply_letters(const std::string& letters);
    void compute_power(int n);
};

}  // namespace grim
