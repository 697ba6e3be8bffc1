#pragma once
// The invasion map, its battles and the Tower of Infinity. The castle tables are in
// invasion_castles.*; the rewards built from them are in invasion_script.cpp, the map view with
// its zone tabs in invasion_map.cpp, a tap on a castle or tower in castle_selection.cpp, and the
// income of the taken castles with the come-back bonus in occupation_income.cpp, and the
// battles with what they show in invasion_battle_screen.h.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "invasion/invasion_battle_screen.h"
#include "invasion/invasion_castles.h"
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
class invasion_arrow_script;

// The income totals, the battle flags and the battle target that the last castle or tower tap
// leaves for the attack button. invasion_battle_hold_bool: a battle holds the screen, from the
// attack tap until the return to the map; the menu buttons and the back key wait for it.
#define INVASION_STATICS(X)                                 \
    X(std::int64_t, invation_total_gold, 0)                 \
    X(std::int64_t, invation_total_mana, 0)                 \
    X(bool, invasion_start_bool, false)                     \
    X(bool, invasion_end_chk, false)                        \
    X(bool, invasion_battle_hold_bool, false)               \
    X(bool, chk_tower_battle, false)                        \
    X(decimal_number, csstle_hp_num_int, decimal_number())  \
    X(int, castle_select_num, 0)                            \
    X(std::string, castle_select_string, "")                \
    X(int, monster_new_get_number, 0)                       \
    X(decimal_number, castle_invasion_hp_max, decimal_number())

class invasion_script : public component {
public:
    INVASION_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { INVASION_STATICS(GRIM_RESET_STATIC) }

    // ---- Scene references: the map (index z - 1 for zone z, n - 1 for castle n) ----
    std::vector<game_object*> scroll;            // the six zone maps
    game_object* invasion_first_set = nullptr;   // the map layer
    ui_text* invastion_gold = nullptr;
    ui_text* invastion_mana = nullptr;
    sprite_script* zone_Image_sprite_script = nullptr;
    std::vector<ui_image*> zone_btn_Image;       // the six zone tabs
    game_object* zone_tab_marker = nullptr;
    sprite_script* invasion_castle_sprite_script = nullptr;
    std::vector<ui_image*> invasion_castle_Image;   // 228 castle icons
    std::vector<ui_text*> invasion_castle_text;     // and the label under each
    invasion_arrow_script* invasion_manager_invasion_arrow_script = nullptr;
    std::vector<game_object*> tower_obj;         // towers a to e on zone maps 1 to 5
    std::vector<ui_text*> tower_best_text;       // and the best floor under each
    game_object* invasion_zone_clear_pop = nullptr;
    ui_text* invasion_zone_clear_pop_gem_text = nullptr;
    ui_text* battle_point_text = nullptr;
    game_object* battle_point_ad_obj = nullptr;
    // ---- Scene references: the attack pop-up and the player-level notice ----
    sprite_script* monster_thum_sprite_script = nullptr;
    game_object* pop_monster_obj = nullptr;
    ui_image* pop_monster_thum_Image = nullptr;
    ui_text* pop_monster_name_text = nullptr;
    game_object* invasion_pop_mana_icon_obj = nullptr;
    game_object* invasion_pop = nullptr;
    ui_text* invasion_pop_gold_text = nullptr;
    ui_text* invasion_pop_hp_text = nullptr;     // the selected castle's hit points, in short form
    sprite_script* invasion_top_title_sprite_script = nullptr;
    ui_image* invasion_top_title_Image = nullptr;
    game_object* tower_pop_obj = nullptr;
    game_object* invasion_skill_chk_obj = nullptr;
    game_object* player_lv_no_pop_obj = nullptr;
    game_object* player_lv_no_gold_obj = nullptr;
    game_object* player_lv_no_dia_obj = nullptr;

    // ---- State ----
    // Gold or mana per minute of each castle, by castle number (index 0 unused; monster castles 0).
    std::array<std::int64_t, invasion_castle_count + 1> castle_reward{};
    color color_yellow{};
    int gold_int_count = 0;           // the reward build's gold index: 147 once it has run
    int gold_plus_method = 0;         // the gold multiplier of the zone being filled
    int invasion_castle_hp_plus = 0;  // the position addend of the selected castle
    bool first_map_view_bool = false;
    int chk_invasion_map_num = 0;     // the zone map shown, 1 to 6; 0 before the first rebuild
    std::int64_t select_pop_gold = 0; // the selected castle's reward per minute, on the pop-up

    // ---- The come-back bonus (occupation_income.cpp) ----
    game_object* invasion_ani_icon = nullptr;          // the picture that breathes
    game_object* invasion_bonus_icon_set = nullptr;    // the icon group the player taps
    std::int64_t invasion_bonus_gold = 0;              // waiting to be collected
    std::int64_t invasion_bonus_mana = 0;
    ui_text* invasion_bonus_gold_text = nullptr;
    ui_text* invasion_bonus_mana_text = nullptr;
    game_object* invasion_bottom_icon = nullptr;       // the marker shown while a bonus waits
    bool chk_invasion_bonus_icon_ani_bool = false;     // the pulse runs
    float icon_scale = 0.01f;                          // the pulse's step per frame
    game_object* invasion_bonus_particle_canvas_obj = nullptr;
    game_object* invasoin_bonus_text_set = nullptr;    // the two texts, rising after collection

    // ---- The battles ----
    invasion_battle_screen battle;
    tower_screen tower;

    void bind_fields(field_binder& b) override;
    // The rewards are built at creation: the load at the scene's start rebuilds the map from them
    // before this component's own start runs.
    void awake() override;
    void start() override;
    void fixed_update() override;   // the battle's bars

    void invasion_castle_hp_plus_set();

    // The map view.
    void set_invasion();
    void scroll_view(int zone);
    void scroll_1_view() { scroll_view(1); }
    void scroll_2_view() { scroll_view(2); }
    void scroll_3_view() { scroll_view(3); }
    void scroll_4_view() { scroll_view(4); }
    void scroll_5_view() { scroll_view(5); }
    void scroll_6_view() { scroll_view(6); }
    void invasion_zone_clear_pop_open(int zone);
    void invasion_zone_clear_pop_close();
    void invasion_pop_close();
    void battle_point_set();

    // A castle or tower button, with the button's text: "1" to "228", or "a" to "e".
    void castle_click(const std::string& what);
    void player_lv_no_pop_open(int num);
    void player_lv_no_pop_close();

    // The taken castles' gold and mana, paid every minute for as long as the scene lives.
    routine invasion_get_gold_corou();
    // A come-back after `time` minutes away (more than 5, at most 1440) offers a fifth of the
    // income of each minute; a bonus still waiting is replaced.
    void invasion_bonus_set(int time);
    void invasion_bonus_click();
    routine invasion_bonus_icon_ani_corou();
    routine invasion_bonus_particle_corou();
    routine invasoin_bonus_text_set_corou();
    // A battle's start takes the bonus icon and its texts off the field; the return to the map
    // brings them back.
    void invasion_bonus_battle_hide();
    void invasion_bonus_map_show();

    // ---- A castle or tower battle (invasion_battle.cpp) ----
    // The attack button: starts a battle on the target of the open pop-up, if it can be fought now.
    void invasion_battle_click();
    routine invasion_start_corou();
    routine battle_point_no_ani();
    void monster_invasion_view();
    void invasion_castle_hp_view();
    // One hit on the battle's castle or tower floor; nothing while no invasion battle runs.
    void invasion_castle_hp_set(const decimal_number& damage);
    routine invasion_time_start_corou();
    // 1 remembers the slot monsters' places and lines them up; 2 puts them back.
    void set_monster_pos(int num);

    // ---- Results, the leave pop-up and the return (invasion_results.cpp) ----
    // 1 gold castle taken, 2 castle battle lost, 3 monster castle taken, 4 mana castle taken,
    // 5 tower battle over.
    routine invasion_win_start(int num);
    void invasion_end_pop_open();
    void invasion_end_pop_close();
    void invasion_end();
    routine invasion_end_count_corou();
    routine invasion_end_corou();

    // ---- The Tower of Infinity (tower_battle.cpp) ----
    // 0 sets up floor 1; 1 brings the next floor.
    void tower_next(int num);
    routine tower_down_corou();
    routine invasion_time_start_tower_corou();
    routine tower_end_ani_corou();

private:
    void bind_bonus_fields(field_binder& b);
    bool attack_target_ok() const;
    // The countdown of both battles: the seconds shown, held by Freeze, and the end at 0.
    routine battle_countdown_corou(int seconds);
    void castle_taken_store();
    void tower_result();
    void build_rewards();
    void attack_pop_open_gated(int castle);
    void pop_panel_set();
    void mark_taken(int castle);
};

}  // namespace grim
