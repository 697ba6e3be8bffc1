#pragma once
// The floating damage numbers of the hits: a pool of twelve numbers that pop up, shrink back,
// rise and disappear, on the castle (main field or invasion map) or on either side of a duel.
#include <array>
#include <cstdint>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/routine.h"

namespace grim {

class castle_script;
class ui_text;

// A skill's floating number: a single object of the scene with its text.
struct skill_number {
    game_object* obj = nullptr;
    ui_text* text = nullptr;
};

class damage_num_script : public component {
public:
    static constexpr int pool_size = 12;

    // The pool, slots 1 to 12: shown means busy.
    std::array<game_object*, pool_size> damage_num_obj{};
    std::array<ui_text*, pool_size> damage_num_text{};
    std::array<float, pool_size> ran_y_pos{};   // the height each number drifts towards

    // The latest hit, carried to the first step of its animation.
    int damage_pos_chk = 1;            // 1 castle, 2 own duel hit, 3 incoming duel hit
    float damage_num_y_pos = 400;
    float damage_num_ran_y_pos = 500;

    // Looks.
    color hit_nor_color{1, 0.9f, 0, 1};
    color hit_cri_color{1, 0.5f, 0, 1};
    int max_size = 30;    // best-fit maximum of a critical hit's number
    int mins_size = 23;   // and of a normal one
    float damage_num_start_max_size = 1.8f;

    // Heights of the duel's skill numbers.
    float skill_pvp_start_pos_y = 0;
    float skill_pvp_end_pos_y = 80;

    // The skills' numbers: on the field and the invasion map (skills 1, 2, 7, 8), and in the duel
    // over the opponent's side for own casts (p2) and over the player's side for received ones (p1).
    skill_number damage_num_skill_1, damage_num_skill_2, damage_num_skill_7, damage_num_skill_8;
    skill_number damage_num_skill_p2_1, damage_num_skill_p2_2, damage_num_skill_p2_7;
    skill_number damage_num_skill_p1_1, damage_num_skill_p1_2, damage_num_skill_p1_7;
    castle_script* castle_set_castle_script = nullptr;
    std::string remem_game_state;    // the mode of the latest poison's cast
    static inline std::int64_t pvp_recieve_damage = 0;   // the latest skill damage received in a duel

    void bind_fields(field_binder& b) override;
    void start() override;
    void fixed_update() override;

    // A hit on the castle, with the slot's prepared damage text.
    void damage_start(const std::string& damage_num);
    // An own hit in a running duel, shown over the opponent's side.
    void damage_start_player_1(const std::string& damage_num);
    // The opponent's hit in a duel, shown over the player's side.
    void damage_start_player_2(const decimal_number& damage_num);
    // Animates pool slot num (1 to 12).
    routine damage_ani_start(int num);
    // Hides the twelve numbers at once; their animations go on but leave alone a slot taken since.
    void damage_num_all_hide();

    // A skill's number: shown, and on the field or the map its damage dealt to the castle at once.
    routine skill_thunder_damage_start();
    routine skill_fire_damage_start();
    routine skill_ice_damage_start();
    routine skill_poison_damage_start();   // five ticks, one second apart
    routine damage_num_skill_8_obj_posion();
    // The duel's twins, which deal no damage: own casts, then received ones.
    routine skill_thunder_damage_start_pvp_p_1();
    routine skill_fire_damage_start_pvp_p_1();
    routine skill_ice_damage_start_pvp_p_1();
    routine skill_poison_damage_start_pvp_p_1();
    routine skill_thunder_damage_start_pvp_p_2();
    routine skill_fire_damage_start_pvp_p_2();
    routine skill_ice_damage_start_pvp_p_2();

    // One physics step of drift: each shown number closes in on its target height.
    void drift(float step_time);

private:
    routine skill_num_start(skill_number& n, std::int64_t shown, float start_y, bool strikes);
    routine skill_num_pop(game_object& obj);
    void skill_num_drift(float t);
    void show_hit(int side, const std::string& text);
    void place_clear_of_others(std::size_t i, bool may_move_aside);
    // Bumped each time a number takes the slot; an older animation of the slot then stands back.
    std::array<std::uint32_t, pool_size> slot_use_{};
};

}  // namespace grim
