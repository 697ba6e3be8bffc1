#pragma once
// What the invasion screen shows and keeps during a castle or tower battle: the field, the bars
// and the timer, the result pop-ups and the leave pop-up, and the count of the battle being
// fought. The battle's steps are invasion_script's: the start, the damage count and the timers in
// invasion_battle.cpp, the results and the return in invasion_results.cpp, the floors in
// tower_battle.cpp.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/scene_fields.h"

namespace grim {

class monster_script;
class skill_script;
class skeleton_animation;
class sprite_renderer;
class sprite_script;
class ui_image;
class ui_text;

inline constexpr int castle_battle_seconds = 30;
inline constexpr int tower_battle_seconds = 60;
inline constexpr int tower_floor_objects = 4;

struct invasion_battle_screen {
    // ---- Scene references ----
    game_object* invasion_win_monster_thum = nullptr;    // the unlocked monster on the result pop-up
    ui_image* invasion_win_monster_thum_Image = nullptr;
    ui_text* invasion_win_monster_name_text = nullptr;
    game_object* invasion_monster_obj = nullptr;          // the defending monster of a monster castle
    skeleton_animation* invasion_monster_SkeletonAnimation = nullptr;
    monster_script* monster_set_monster_script = nullptr;
    skill_script* skill_set_skill_script = nullptr;
    game_object* invasion_bg = nullptr;
    sprite_renderer* invasion_battle_castle = nullptr;
    sprite_script* invasion_battle_castle_sprite_script = nullptr;
    game_object* invasion_battle_set = nullptr;
    std::vector<game_object*> monster_obj;                // the eight slot monsters (index n - 1)
    game_object* invasion_hp_bar = nullptr;               // horizontal scale 0 (empty) to 100 (full)
    game_object* invasion_time_bar = nullptr;
    ui_text* invasion_time_text = nullptr;
    ui_text* invasion_hp_text = nullptr;
    game_object* canvas_celebration = nullptr;
    game_object* invasion_win_pop = nullptr;
    game_object* canvas_invasion_lose = nullptr;
    game_object* invasion_end_pop_obj = nullptr;
    ui_text* battle_point_no_text = nullptr;
    game_object* win_obj = nullptr;                       // the result stamp
    ui_image* win_obj_Image = nullptr;
    sprite_script* win_obj_sprite_script = nullptr;
    // The field's own buttons and texts that the battle takes off its field, each put back as it was.
    std::vector<game_object*> field_hide_obj;
    std::vector<bool> field_hide_was_active;

    // ---- The battle being fought ----
    int invasion_end_count = 0;               // seconds of the automatic return; 0 cancels it
    int invastion_time = 0;                   // seconds left
    float castle_hp_per = 0;                  // damage dealt, in percent of the maximum
    decimal_number castle_invasion_hp_now = 0;
    std::array<vec3, 8> remem_monster_pos{};  // the slot monsters' places before the formation
    int battle_castle = 0;                    // the castle fought, checked at the attack (0: a tower)
    int battle_tower = -1;                    // the tower fought, 0 to 4 for "a" to "e"
    bool returning_bool = false;              // the return to the map runs

    void bind(field_binder& b);
};

struct tower_screen {
    // ---- Scene references ----
    game_object* tower_battle_set = nullptr;
    std::vector<game_object*> tower_floor;    // tower_1 to tower_4
    game_object* tower_flag_set = nullptr;
    ui_text* tower_flag_text = nullptr;
    game_object* invasion_win_tower_pop = nullptr;
    game_object* end_tower_obj = nullptr;
    game_object* end_flag_obj = nullptr;
    game_object* tower_award_obj_gold = nullptr;
    game_object* tower_award_obj_mana = nullptr;
    ui_text* tower_win_flag_text = nullptr;
    ui_text* tower_award_gold_text = nullptr;
    ui_text* tower_award_mana_text = nullptr;

    // ---- The climb ----
    int tower_clear_int = 0;                  // 4 on floor 1: the floor fought is this − 3
    game_object* select_tower_obj = nullptr;  // the floor object going from the bottom to the top
    decimal_number tower_hp_basic = 0;        // hit points of floor 1
    int selcet_tower_int = 0;
    bool tower_down_ing_bool = false;         // the stack slides down
    float tower_down_pos = 0;
    decimal_number tower_get_gold = 0;        // the last tower result's reward
    std::int64_t tower_get_mana = 0;

    void bind(field_binder& b);
};

}  // namespace grim
