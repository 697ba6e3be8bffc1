#pragma once
// The artifact screen: seven slots of artifacts, the eight bonus totals the battle, the gate and
// the skills read, and the screen's roll, level-up and sale for gems.
//
// artifact_script.cpp holds the refresh (stored string, totals, slot rows and prices);
// artifact_roll.cpp the roll with its pop-up and animation; artifact_upgrade.cpp the level-up
// pop-up, the sell view and the sale. The kinds and prices are in artifact_catalogue.h, the
// names and descriptions in texts/artifact_texts.cpp.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"
#include "skills/artifact_catalogue.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;

#define ARTIFACT_STATICS(X)                      \
    X(float, artifact_atk_bonus, 0)              \
    X(float, artifact_speed_bonus, 0)            \
    X(float, artifact_criatk_bonus, 0)           \
    X(float, artifact_crirate_bonus, 0)          \
    X(float, artifact_gold_bonus, 0)             \
    X(float, artifact_soul_bonus, 0)             \
    X(float, artifact_summon_bonus, 0)           \
    X(float, artifact_skill_time_bonus, 0)       \
    X(std::string, bonus_text_1, "")             \
    X(std::string, bonus_text_2, "")             \
    X(std::string, artifact_slot_text, "")       \
    X(std::string, artifact_name, "")            \
    X(bool, artifact_get_start_bool, false)

class artifact_script : public component {
public:
    ARTIFACT_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { ARTIFACT_STATICS(GRIM_RESET_STATIC) }

    // The total of one kind of bonus.
    static float& total(artifact_total t);

    template <class T>
    using per_slot = std::array<T, artifact_slot_count>;   // slot n at index n - 1

    // ---- The slot rows ----
    game_object* canvas_artifact = nullptr;   // the screen
    per_slot<std::string> artifact_slot_string{};   // the records as the last refresh read them
    per_slot<game_object*> artifact_slot_hide_obj{};   // covers an empty slot's row
    per_slot<ui_image*> artifact_slot_thum_Image{};
    per_slot<ui_text*> artifact_slot_name{};
    per_slot<ui_text*> artifact_slot_lv{};
    per_slot<ui_text*> artifact_slot_info_text{};
    per_slot<ui_image*> artifact_slot_star_Image{};
    per_slot<ui_text*> artifact_slot_up_text{};
    per_slot<int> artifact_slot_up_cost{};
    per_slot<game_object*> slot_up_btn{};
    per_slot<game_object*> slot_sell_btn{};
    per_slot<ui_text*> slot_sell_text{};
    sprite_script* artifact_star_sprite_script = nullptr;   // stars 1 to 5
    sprite_script* artifact_icon_sprite_script = nullptr;   // kinds 1 to 12
    ui_text* slot_count_text = nullptr;
    ui_text* artifact_get_cost_text = nullptr;       // on the roll button
    ui_text* artifact_get_cost_pop_text = nullptr;   // in the roll pop-up
    int slot_count_num = 0;
    int artifact_get_cost_int = 300;
    bool chk_first_pop_open_bool = false;   // the next refresh compacts the slots
    int artifact_000_chk_int = 0;
    // The record last valued.
    char artifact_set_text_what_string = '0';
    int artifact_slot_level = 0;
    int artifact_select_thum_num = 0;
    int artifact_select_stars = 0;
    ui_text* name_colour_target = nullptr;

    // ---- The roll ----
    int artifact_dice_get_icon_int = 0;
    int artifact_dice_get_star_num = 0;
    int artifact_dice_get_star_num_final = 0;
    char artifact_dice_get_string = '0';
    int artifact_dice_get_string_icon_2 = 0;
    int artifact_dice_get_star_num_final_icon_2 = 0;
    std::string artifact_get_final_string;
    std::array<std::string, 2> roll_bonus_text{};   // the drawn artifact's numbers for its description
    game_object* artifact_get_pop = nullptr;
    game_object* artifact_pop_get_btn = nullptr;
    game_object* artifact_pop_close_btn = nullptr;
    game_object* artifact_pop_ok_btn = nullptr;
    ui_image* artifact_roll_Image = nullptr;
    sprite_script* artifact_roll_sprite_script = nullptr;
    ui_image* dice_pop_black_bg = nullptr;
    game_object* canvas_artfact_dice_particle = nullptr;
    game_object* artifact_icon_roll_set_obj = nullptr;
    ui_image* artifact_icon_roll_1_Image = nullptr;
    ui_image* artifact_icon_star_1_Image = nullptr;
    ui_image* artifact_icon_roll_2_Image = nullptr;
    ui_image* artifact_icon_star_2_Image = nullptr;
    ui_image* artifact_icon_roll_3_Image = nullptr;
    ui_text* artifact_roll_name_text = nullptr;
    ui_text* artifact_roll_info_text = nullptr;
    game_object* artifact_no_slot_pop_obj = nullptr;
    int roll_count = 0;

    // ---- Level-up and sale ----
    int sell_cost = 0;
    ui_text* artifact_sell_ani_cost_text = nullptr;
    game_object* artifact_sell_ani_set = nullptr;
    game_object* artifact_up_pop_obj = nullptr;
    int select_artifact_up_number = 0;
    ui_image* up_pop_icon_image = nullptr;
    ui_image* up_pop_start_image = nullptr;
    ui_text* up_pop_lv_text = nullptr;
    ui_text* up_pop_name_text = nullptr;
    ui_text* up_pop_info_text = nullptr;
    ui_text* up_pop_gem_text = nullptr;
    std::string select_artifact_up_pop_info_string;
    ui_image* up_pop_bg_white = nullptr;
    ui_text* middle_line_gem_text = nullptr;
    ui_image* hit_effect_Image = nullptr;
    sprite_script* hit_effect_sprite_script = nullptr;
    game_object* sell_btn = nullptr;
    game_object* up_btn = nullptr;
    wait_seconds wait_0025{0.025f};
    wait_seconds wait_002{0.02f};
    wait_seconds wait_003{0.03f};

    void bind_fields(field_binder& b) override;

    // ---- The refresh (artifact_script.cpp) ----
    // Reads the stored string, re-sums the totals from zero, redraws the rows and the prices,
    // then recomputes the monster slots.
    void artifact_all_set();
    // Values one filled record and adds it to the totals.
    void artifact_bonus_set(const std::string& record);
    // Draws filled slot n from the record last valued.
    void artifact_slot_set(int n);
    // Colours the name last chosen (a slot row's, or the roll result's) by the stars '1' to '5'.
    void artifact_name_color_set(char stars);
    static color star_colour(int stars);   // white, green, blue, violet, yellow
    // The mode switch opens the screen for "artifact" and closes it on every switch.
    void canvas_artifact_open();
    void canvas_artifact_close();
    // Joins the seven records and stores them.
    void artifact_save();

    // ---- The roll (artifact_roll.cpp) ----
    void artifact_pop_open();
    void artifact_get_btn_click();
    void artifact_pop_close();
    void artifact_no_slot_close();
    void artifact_dice_get();
    routine dice_start_corou();
    routine dice_bg_all_black_corou();
    routine roll_sound_delay();
    routine gem_not_enough();

    // ---- Level-up and sale (artifact_upgrade.cpp); n is the slot, 1 to 7 ----
    void artifact_up_click(int n);
    void artifact_up_ok();
    void artifact_up_pop_close();
    void artifact_up_set(int n);
    std::string artifact_up_pop_info_set(int n);
    void up_btn_true();
    void slot_sell_click();
    void artifact_sell(int n);
    routine bg_white_on();
    routine hit_effet_start();
    routine artifact_sell_ani_corou(int n);

private:
    // The seven records joined in slot order.
    std::string joined_slots() const;
    // Stores the slots and the gems together: both land or neither does.
    void store_slots_and_gems();
    bool free_slot() const;
};

}  // namespace grim
