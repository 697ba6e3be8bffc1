#pragma once
// What the mode switch moves and toggles: the panels over the battle field, the rows it lays out
// for each mode, and the screens it opens and closes. The game manager holds one of these; the
// switch itself is in core/game_modes.cpp, the back key and the sleep screen in core/idle_screen.cpp.
#include <array>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class monster_pop_script;
class skill_script;
class castle_script;
class canvas_skill_script;
class option_script;
class pvp_script;
class damage_num_script;
class invasion_script;
class artifact_script;
class shop_script;
class library_script;

// The menu buttons' covers, one per button, shown while that button's screen is up.
inline constexpr int menu_button_count = 6;
enum menu_button { menu_monster = 1, menu_skill, menu_map, menu_pvp, menu_artifact, menu_shop };

struct mode_screens {
    // Moved by the switch.
    game_object* boss_battle_btn = nullptr;
    game_object* effect_set_obj = nullptr;
    game_object* skill_set_obj = nullptr;
    game_object* skill_set_pvp_fake = nullptr;
    game_object* monster_pop_scroll_view = nullptr;
    game_object* monster_pop_RectTransform = nullptr;
    game_object* monster_pop_contents_RectTransform = nullptr;
    // Shown and hidden by the switch.
    game_object* castle_obj = nullptr;
    game_object* canvas_skill = nullptr;
    game_object* canvas_map = nullptr;
    game_object* sprite_mask = nullptr;
    game_object* canvas_option_pop = nullptr;
    game_object* canvas_quit_pop = nullptr;
    game_object* canvas_reset_pop = nullptr;
    game_object* stage_num_set_obj = nullptr;
    game_object* player_state_pop_obj = nullptr;
    game_object* canvas_daily_pop = nullptr;
    game_object* canvas_bottom_text = nullptr;
    game_object* castle_hp_obj = nullptr;
    game_object* monster_menu_alert_icon = nullptr;
    std::array<game_object*, menu_button_count> btn_hide{};   // button n at index n - 1
    // The sleep screen, the invasion's leave-battle pop-up, the daily pop-up's backdrop and the
    // offline-bonus pop-up that shares it.
    game_object* show_ad_canvas = nullptr;
    game_object* invasion_end_pop_obj = nullptr;
    game_object* canvas_bg_black = nullptr;
    game_object* login_bonus_pop = nullptr;
    // The screens' own components.
    monster_pop_script* monster_pop = nullptr;
    skill_script* skills = nullptr;
    castle_script* castle = nullptr;
    canvas_skill_script* skill_screen = nullptr;
    option_script* options = nullptr;
    pvp_script* pvp = nullptr;
    damage_num_script* damage_num = nullptr;
    invasion_script* invasion = nullptr;
    artifact_script* artifacts = nullptr;
    shop_script* shop = nullptr;
    library_script* library = nullptr;

    void bind(field_binder& b);
    game_object* cover(menu_button n) const { return btn_hide[static_cast<std::size_t>(n - 1)]; }
};

}  // namespace grim
