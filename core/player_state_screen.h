#pragma once
// What the player level and the class-up show: the level and icon on the main screen, the gate's
// looks and flames, the player-state pop-up with the player's bonuses, its class-up section, the
// class-up's confirmation, and its overlay with the four award rows. The game manager binds them
// (core/player_level.cpp) and fills them (core/player_level.cpp, core/class_up.cpp).
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_renderer;
class sprite_script;

inline constexpr int player_tier_count = 7;   // tiers 0 to 6
// The first player level of tiers 1 to 6.
inline constexpr std::array<int, player_tier_count - 1> player_tier_first_level{50, 100, 150, 250, 350, 500};
inline constexpr int award_row_count = 4;     // attack, gold, mana, gems

struct player_state_screen {
    // The main screen and the gate.
    ui_text* player_lv_text = nullptr;
    sprite_renderer* gate_Image = nullptr;
    sprite_script* gate_sprite_script = nullptr;
    ui_image* player_icon_SpriteRenderer = nullptr;
    sprite_script* player_icon_sprite_script = nullptr;
    game_object* gate_fire_1_obj = nullptr;
    game_object* gate_fire_2_obj = nullptr;
    sprite_renderer* gate_fire_1_SpriteRenderer = nullptr;
    sprite_renderer* gate_fire_2_SpriteRenderer = nullptr;
    sprite_script* gate_fire_sprite_script = nullptr;

    // The player-state pop-up.
    ui_text* player_state_lv_text = nullptr;
    ui_image* player_state_pop_icon = nullptr;
    game_object* player_state_left_obj = nullptr;    // the column of labels
    game_object* player_state_right_obj = nullptr;   // the column of values
    ui_text* player_state_right_text = nullptr;
    game_object* state_pop_item_set = nullptr;
    std::array<game_object*, 4> state_pop_item{};    // shop items 'a' to 'd'

    // Its class-up section.
    game_object* revive_set_obj = nullptr;
    game_object* revive_set_no_obj = nullptr;
    ui_image* class_up_now_Image = nullptr;
    ui_text* class_up_now_lv_text = nullptr;
    ui_image* class_up_next_Image = nullptr;
    ui_text* class_up_next_lv_text = nullptr;
    ui_text* class_up_get_gem_text = nullptr;
    ui_text* class_up_main_text = nullptr;

    // The confirmation and the class-up itself.
    game_object* class_up_pop = nullptr;
    game_object* class_up_bg_black_obj = nullptr;
    ui_image* class_up_bg_black = nullptr;
    game_object* class_up_particle_canvas = nullptr;
    game_object* class_up_ok_btn = nullptr;
    std::array<game_object*, award_row_count> class_up_award_set{};   // class_up_atk_set ... class_up_gem_set
    std::array<ui_text*, award_row_count> class_up_award_text{};      // class_up_atk_text ... class_up_gem_text

    // Configuration of the games service: one achievement per tier 1 to 6, and the best stage's board.
    std::array<std::string, player_tier_count - 1> achievement_tier_id{};
    std::string leaderboard_stage_id;

    void bind(field_binder& b);
};

// The step of a player level (or of a stage, for the class-up's next icon): 0 below 50, then
// 1 from 50, 2 from 100, 3 from 150, 4 from 250, 5 from 350 and 6 from 500.
int player_tier_of(int level);

}  // namespace grim
