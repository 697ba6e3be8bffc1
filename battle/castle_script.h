#pragma once
// The enemy castle of the stage battle and the keeper of stage progress: hit points by stage,
// the fall with its drops, the boss and its timer, the progress strip, looks and backgrounds.
#include <array>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/routine.h"

namespace grim {

class invasion_script;
class sprite_renderer;
class sprite_script;
class ui_image;
class ui_text;

class castle_script : public component {
public:
    static constexpr int look_count = 6;        // castle looks 1 to 6
    static constexpr int yellow_box_count = 9;  // progress boxes for sub-stages 2 to 10

    // State.
    decimal_number castle_hp_max = 0;
    decimal_number castle_hp_now = 0;
    float castle_hp_bar_x_pos = 1;
    bool castle_boss_bar_start_bool = false;
    float castle_boss_bar_x_scale = 1;
    float sub_stage_target_x_pos = 1;
    int now_castle_view = 0;
    int castle_ran_view = 0;
    int ran_bg = 0;
    int ran_bg_remem = 0;
    int box_random_int = 0;
    int ran_mana = 0;
    int ran_gem = 0;

    // Scene references.
    game_object* boss_time_bar_obj = nullptr;
    game_object* boss_time_set = nullptr;
    game_object* boss_battle_btn = nullptr;
    game_object* give_up_btn_obj = nullptr;
    std::array<game_object*, look_count> castle_obj{};   // looks 1 to 6, each with its list and renderer
    std::array<sprite_script*, look_count> castle_sprite_script{};
    std::array<sprite_renderer*, look_count> castle_SpriteRenderer{};
    game_object* castle_hp_bar = nullptr;
    ui_text* stage_num_text = nullptr;
    ui_text* stage_sub_num_text = nullptr;
    game_object* stage_sub_point = nullptr;
    ui_image* stage_yellow_line = nullptr;
    std::array<game_object*, yellow_box_count> stage_yellow_box{};   // boxes 2 to 10
    ui_image* stage_thum_Image = nullptr;
    sprite_script* stage_thum_sprite_script = nullptr;
    sprite_renderer* bg_main_SpriteRenderer = nullptr;
    sprite_script* bg_main_sprite_script = nullptr;
    game_object* player_class_up_icon = nullptr;
    invasion_script* invasion_manager_invasion_script = nullptr;

    void bind_fields(field_binder& b) override;
    void fixed_update() override;

    // One hit: forwarded to the invasion castle on the map, ignored in a duel, else taken here.
    void castle_hp_set(const decimal_number& damage);
    void castle_first_set();
    void boss_back_stage();
    void bg_a_1();
    void gold_1_drop();
    void gold_2_drop();

    // Buttons.
    void boss_btn_click();
    void give_up_btn_click();

    // The steps of the castle's life.
    void castle_next();
    void castle_ran_set();
    void gold_drop(int sub_stage);
    void stage_yellow_box_chk();
    void stage_thum_change();
    routine main_bg_change();
    void boss_failed();

private:
    void castle_fall();
    void show_background(int index);
};

}  // namespace grim
