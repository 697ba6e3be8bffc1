#pragma once
// The one-to-one duel: the duel screen's state, the room's callbacks and the messages the two
// games exchange. The screen's flow (opening, the start button, matching, the intro, the
// countdown, the panels and bars) is in duel_flow.cpp, the totals and the results in
// duel_results.cpp, the writers and the reader in pvp_messages.cpp, the skills' numbers in
// pvp_skills.cpp, and the messages' wire form in duel_message.h.
#include <array>
#include <cstdint>
#include <string>

#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/room.h"
#include "platform/static_state.h"
#include "pvp/duel_message.h"

namespace grim {

class damage_num_script;
class monster_script;
class particle_system;
class skill_script;
class skeleton_animation;
class sprite_script;
class ui_image;
class ui_text;

using slot_text_array = std::array<std::string, 8>;

#define PVP_STATICS(X)                              \
    X(bool, pvp_start_bool, false)                  \
    X(bool, player_1_area_ani_bool, false)          \
    X(bool, pvp_ready_bool, false)                  \
    X(slot_text_array, slot_name_string, {})        \
    X(slot_text_array, slot_atk_string, {})         \
    X(decimal_number, pvp_player_1_total_damage, 0)

// Where the duel stands. Every room report and every message is weighed against it.
enum class duel_phase {
    closed,     // another mode
    idle,       // the duel screen with its start button
    waiting,    // the start button was pressed; the room looks for an opponent
    matching,   // the room reported progress: the matching screen
    intro,      // matched: the six seconds before the race
    race,       // the 30-second race
    result,     // the race's result is out
};

// One side's line-up panel: a level icon and text, and per slot a thumbnail, name, attack and stars.
struct duel_panel {
    game_object* obj = nullptr;
    ui_image* level_icon = nullptr;
    ui_text* level_text = nullptr;
    std::array<ui_image*, 8> thumb{};
    std::array<ui_text*, 8> name{};
    std::array<ui_text*, 8> atk{};
    std::array<ui_image*, 8> star{};
};

class pvp_script : public component, public room_listener {
public:
    PVP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { PVP_STATICS(GRIM_RESET_STATIC) }

    duel_phase phase = duel_phase::closed;

    // While set (the intro's opponent panel is out) the line-up goes out on every physics step.
    bool player_2_area_ani_bool = false;
    bool pvp_award_chk_bool = false;   // this match's award is given
    bool dot_pvp_act_bool = false;     // the start-waiting dots run
    int pvp_count_int = 0;             // seconds left on the race countdown

    // The totals, their sum and each side's share: the bars' targets.
    decimal_number pvp_total_damage = 0;
    float bar_target_x_player_1 = 0.5f;
    float bar_target_x_player_2 = 0.5f;

    // What the opponent's messages have brought.
    decimal_number pvp_player_2_total_damage = 0;
    decimal_number pvp_player_2_damage_decimal = 0;   // the last hit
    std::int64_t receive_skill_damage = 0;            // the last skill's damage
    int player_2_lv = 0;
    std::array<duel_slot, duel_slot_count> player_2_slots;   // the opponent's line-up as dressed
    std::array<bool, duel_slot_count> player_2_slot_shown{};  // each slot is dressed once per duel

    // Who the duel is against: the opponent's id as the room names it, once matched.
    std::string opponent_id;
    std::string self_id;
    // Game time of the result; the opponent's hits in flight still count for a short while after.
    double result_time = 0;
    // The game speed when the duel screen opened, given back when it closes.
    float speed_before = 1;

    // Scene objects.
    game_object* pvp_pop_obj = nullptr;          // the duel screen
    game_object* pvp_bg_obj = nullptr;           // its background, in the world
    game_object* player_2_monster_set = nullptr; // the opponent's eight skeletons
    game_object* monster_set_1 = nullptr;        // the own monster row
    game_object* gate_canvas = nullptr;          // the gate's screen, hidden while the duel's is open
    game_object* level_canvas = nullptr;         // the field's level box, likewise: it stands on the own back column
    std::array<skeleton_animation*, 8> player_2_skeleton{};
    particle_system* pvp_left_skill_buff = nullptr;    // a buff's burst over the player's side
    particle_system* pvp_right_skill_buff = nullptr;   // and over the opponent's
    std::array<skeleton_animation*, 8> own_skeleton{};
    duel_panel player_1_area, player_2_area;
    ui_text* player_1_name_text = nullptr;
    ui_text* player_2_name_text = nullptr;
    ui_text* player_1_name_text_bot = nullptr;
    ui_text* player_2_name_text_bot = nullptr;
    game_object* btn_x_obj = nullptr;
    game_object* pvp_start_btn = nullptr;
    game_object* battle_start_btn = nullptr;
    game_object* battle_start_btn_no = nullptr;
    game_object* pvp_no_server_obj = nullptr;    // under the start button after a failed search
    game_object* pvp_link_lost_obj = nullptr;    // in its place after the own link to the room broke
    game_object* pvp_first_set_obj = nullptr;
    ui_text* battle_point_text = nullptr;
    game_object* battle_point_ad_obj = nullptr;
    std::array<game_object*, 4> dot_pvp_wait{};
    game_object* pvp_wait_full_bg = nullptr;
    ui_text* pvp_wait_text = nullptr;
    game_object* top_x_btn = nullptr;
    std::array<game_object*, 5> dot{};
    game_object* pvp_start_pop_obj = nullptr;
    game_object* player_1_damage_bar = nullptr;
    game_object* player_2_damage_bar = nullptr;
    ui_text* player_1_damage_percent = nullptr;
    ui_text* player_2_damage_percent = nullptr;
    ui_text* test_text_1 = nullptr;
    ui_text* test_text_2 = nullptr;
    ui_text* pvp_time_text = nullptr;
    game_object* win_obj = nullptr;
    game_object* lose_obj = nullptr;
    game_object* dis_obj = nullptr;
    game_object* win_pop = nullptr;
    game_object* lose_pop = nullptr;
    game_object* win_dis_pop = nullptr;
    game_object* canvas_celebration = nullptr;
    game_object* select_win_obj = nullptr;
    sprite_script* monster_thum_sprite_script = nullptr;
    sprite_script* monster_star_sprite_script = nullptr;
    sprite_script* player_icon_sprite_script = nullptr;
    damage_num_script* damage_num_damage_num_script = nullptr;
    monster_script* monster_set_monster_script = nullptr;
    skill_script* skill_manager_skill_script = nullptr;

    void bind_fields(field_binder& b) override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

    // The screen.
    void pvp_pop_open();
    void pvp_pop_close();
    void player_area_reset();
    void battle_point_set();
    void pvp_start_btn_click();
    void player_1_area_set();
    void player_2_area_set();
    void dot_hide();
    void wait_x_btn_click();
    void pvp_vs_damage_set();
    void win_lose_chk();
    void win_pop_open();
    void lose_pop_open();
    void win_dis_pop_open();
    void win_lose_pop_close();

    // The room's callbacks.
    void OnRoomSetupProgress(float progress) override;
    void OnRoomConnected(bool success) override;
    void OnLeftRoom() override;
    void OnRoomLinkLost() override;
    void OnPeersConnected(const std::vector<std::string>& participant_ids) override;
    void OnPeersDisconnected(const std::vector<std::string>& participant_ids) override;
    void OnRealTimeMessageReceived(bool is_reliable, const std::string& sender_id,
                                   std::span<const std::uint8_t> data) override;

    // Writers: each sends its message to the opponent.
    void player_2_act(int num);                         // an own slot monster starts its attack
    void player_2_damage(const decimal_number& damage); // an own hit lands: sent, and added to the own total
    void skill_pvp_act(const std::string& skill_name);  // an own skill in the duel
    void player_what_send();                            // the own line-up

    // What the reader does with the opponent's messages.
    void skill_pvp_act_receive(const std::string& skill_name);
    void player_2_attack_play(int slot);                // the opponent's slot skeleton plays "attack"
    void player_2_hit_show(const decimal_number& damage);   // the incoming hit's number
    void player_2_slot_set(int slot);                   // dresses opponent slot `slot` from player_2_slots

    // The skills' numbers: an own strike over the opponent's side, a received one over the
    // player's side (a received poison at the place of a received Freeze).
    void skill_number_own(duel_skill skill);
    void skill_number_received(duel_skill skill);
    void skill_effect_own(duel_skill skill);        // the particle
    void skill_effect_received(duel_skill skill);   // the sound and the particle

    // The own hits and skills count from the race's start to its result.
    bool own_strikes_count() const { return pvp_start_bool && phase != duel_phase::result; }

private:
    routine dot_pvp_wait_corou();
    routine dot_corou();
    routine pvp_ready_corou();
    routine pvp_count_start_corou();
    routine award_set_ani_corou(game_object* emblem);
    routine player_2_damage_corou(decimal_number damage);

    void stop_duel_routines();
    void back_to_idle();                     // the room is left and the start button shows again
    void hide_opponent();                    // the eight opponent skeletons invisible, none dressed
    void skill_bar_layout(const std::string& what);
    void result_open(int kind);              // 0 win, 1 lose, 2 win by disconnection
    void panel_slot_set(duel_panel& panel, int n, int monster_num, const std::string& name,
                        const std::string& atk, int letters);
    bool from_opponent(const std::string& sender_id) const;
    bool strikes_open() const;               // the opponent's hits and skills count now
    bool line_up_open() const;               // the opponent's line-up is read now

    void send_text(const std::string& text);
    void read_problem(const std::string& problem);

    std::array<vec3, 8> own_home_position{};   // the own skeletons' places outside the duel
    bool homes_known_ = false;
    bool intro_prepared_ = false;   // the race display is set up; the opponent's strikes count
    std::string outgoing_;      // the message being written, its space kept
    duel_message received_;     // the message being read, its space kept
    int problems_logged_ = 0;   // unreadable messages logged so far; a flood is not logged line by line
};

}  // namespace grim
