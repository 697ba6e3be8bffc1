#pragma once
// The one-to-one duel: the duel screen's state, the room's callbacks and the messages the two
// games exchange (the writers and the reader are in pvp_messages.cpp, their wire form in
// duel_message.h).
#include <array>
#include <cstdint>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"
#include "platform/room.h"
#include "platform/static_state.h"
#include "pvp/duel_message.h"

namespace grim {

class damage_num_script;

using slot_text_array = std::array<std::string, 8>;

#define PVP_STATICS(X)                              \
    X(bool, pvp_start_bool, false)                  \
    X(bool, player_1_area_ani_bool, false)          \
    X(bool, pvp_ready_bool, false)                  \
    X(slot_text_array, slot_name_string, {})        \
    X(slot_text_array, slot_atk_string, {})         \
    X(decimal_number, pvp_player_1_total_damage, 0)

class pvp_script : public component, public room_listener {
public:
    PVP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { PVP_STATICS(GRIM_RESET_STATIC) }

    // While set (the intro's opponent panel is out) the line-up goes out on every physics step.
    bool player_2_area_ani_bool = false;

    // What the opponent's messages have brought.
    decimal_number pvp_player_2_total_damage = 0;
    decimal_number pvp_player_2_damage_decimal = 0;   // the last hit
    std::int64_t receive_skill_damage = 0;            // the last skill's damage
    int player_2_lv = 0;
    std::array<duel_slot, duel_slot_count> player_2_slots;   // the opponent's line-up as dressed
    std::array<bool, duel_slot_count> player_2_slot_shown{};  // each slot is dressed once per duel

    void fixed_update() override;
    void on_destroy() override;

    game_object* pvp_pop_obj = nullptr;   // the duel screen
    damage_num_script* damage_num_damage_num_script = nullptr;

    void bind_fields(field_binder& b) override;

    // The mode switch opens the duel screen entering "pvp" and closes it leaving "pvp".
    void pvp_pop_open() { pvp_pop_obj->set_active(true); }
    void pvp_pop_close() {
        pvp_ready_bool = false;
        pvp_pop_obj->set_active(false);
    }
    void battle_point_set() {}
    void pvp_vs_damage_set() {}

    // The room's callbacks.
    void OnRoomSetupProgress(float) override {}
    void OnRoomConnected(bool) override {}
    void OnLeftRoom() override {
        pvp_start_bool = false;
        pvp_ready_bool = false;
    }
    void OnPeersConnected(const std::vector<std::string>&) override {}
    void OnPeersDisconnected(const std::vector<std::string>&) override {}
    void OnRealTimeMessageReceived(bool is_reliable, const std::string& sender_id,
                                   std::span<const std::uint8_t> data) override;

    // Writers: each sends its message to the opponent.
    void player_2_act(int num);                         // an own slot monster starts its attack
    void player_2_damage(const decimal_number& damage); // an own hit lands: sent, and added to the own total
    void skill_pvp_act(const std::string& skill_name);  // an own skill in the duel
    void player_what_send();                            // the own line-up

    // What the reader does with the opponent's messages.
    void skill_pvp_act_receive(const std::string& skill_name);
    void player_2_attack_play(int /*slot*/) {}          // the opponent's slot skeleton plays "attack"
    void player_2_hit_show(const decimal_number& /*damage*/) {}   // the incoming hit's number
    void player_2_slot_set(int slot);                   // dresses opponent slot `slot` from player_2_slots

    // The skills' numbers: an own strike over the opponent's side, a received one over the
    // player's side (a received poison at the place of a received Freeze).
    void skill_number_own(duel_skill skill);
    void skill_number_received(duel_skill skill);

private:
    void send_text(const std::string& text);
    void read_problem(const std::string& problem);
    routine player_2_damage_corou(decimal_number damage);

    std::string outgoing_;      // the message being written, its space kept
    duel_message received_;     // the message being read, its space kept
    int problems_logged_ = 0;   // unreadable messages logged so far; a flood is not logged line by line
};

}  // namespace grim
