#pragma once
// The one-to-one duel.
#include <array>
#include <cstdint>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

using slot_text_array = std::array<std::string, 8>;

#define PVP_STATICS(X)                              \
    X(bool, pvp_start_bool, false)                  \
    X(bool, player_1_area_ani_bool, false)          \
    X(bool, pvp_ready_bool, false)                  \
    X(slot_text_array, slot_name_string, {})        \
    X(slot_text_array, slot_atk_string, {})         \
    X(decimal_number, pvp_player_1_total_damage, 0)

class pvp_script : public component {
public:
    PVP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { PVP_STATICS(GRIM_RESET_STATIC) }

    std::int64_t receive_skill_damage = 0;
    decimal_number pvp_player_2_damage_decimal = 0;

    game_object* pvp_pop_obj = nullptr;   // the duel screen

    void bind_fields(field_binder& b) override { b.object("pvp_pop_obj", pvp_pop_obj); }

    // The mode switch opens the duel screen entering "pvp" and closes it leaving "pvp".
    void pvp_pop_open() { pvp_pop_obj->set_active(true); }
    void pvp_pop_close() {
        pvp_ready_bool = false;
        pvp_pop_obj->set_active(false);
    }
    void OnLeftRoom() {
        pvp_start_bool = false;
        pvp_ready_bool = false;
    }
    void battle_point_set() {}
    void player_2_act(int /*slot*/) {}
    void player_2_damage(const decimal_number& damage) { pvp_player_1_total_damage += damage; }
    void skill_pvp_act(const std::string& /*skill*/) {}
    void skill_pvp_act_receive(const std::string& /*skill*/) {}
};

}  // namespace grim
