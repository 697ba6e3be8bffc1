// Beside the battle, each frame the game manager counts how long nobody has touched the screen
// and routes the back key. Two minutes without a touch, with a monster in slot 1, open the sleep
// screen (mode "wait_ad"), where the slot monsters fight on and their damage is metered; the idle
// tick saves the game every hour spent there and restarts the attack loops every ten minutes.
#include "battle/library_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/tap_target.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"

namespace grim {

namespace {

// Idle seconds of game time after which the sleep screen opens.
constexpr float sleep_after_seconds = 120;
// Seconds counted on the sleep screen between autosaves, and between restarts of the attacks.
constexpr int auto_save_seconds = 3600;
constexpr int attack_restart_seconds = 600;

}  // namespace

void game_manager_script::update() {
    idle_count();
    back_key();
}

// The counter stands still in "pvp" and during an invasion battle, and does not count past 120;
// with slot 1 empty nothing opens. A counter that lands exactly on 120 opens the screen too.
void game_manager_script::idle_count() {
    if (sleep_chk_count >= sleep_after_seconds && !sleep_chk_bool && slot(1).monster_num != 0) {
        sleep_chk_bool = true;
        ad_pop_show();
    } else if (sleep_chk_count < sleep_after_seconds && game_state != "pvp" && !invasion_script::invasion_start_bool) {
        sleep_chk_count += eng().time().delta_time();
        sleep_chk_bool = false;
    }
    const input_state& in = eng().input();
    if (in.touching || in.touch_began) sleep_chk_count = 0;
}

// The mode switch back to the field resets the counter, and "wait_ad" lets it count again, so
// the opening runs again every two minutes while nobody touches the sleep screen.
void game_manager_script::ad_pop_show() {
    eng().log().line("!!!SHOW_AD");
    menu_click("main");
    screens.show_ad_canvas->set_active(true);
    screens.library->canvas_library_close();
    screens.canvas_option_pop->set_active(false);
    daily_pop_close();
    game_state = "wait_ad";
}

void game_manager_script::ad_canvas_hide() {
    sound_script::pop_sounds_play();
    screens.show_ad_canvas->set_active(false);
    sleep_chk_count = 0;
    game_state = "main";
}

void game_manager_script::dps_btn_click() { sleep_chk_count = 600; }

// Counts whole seconds of game time spent on the sleep screen; leaving it, even for a second,
// starts both counts again. The two seconds of a stop and restart are not counted.
routine game_manager_script::all_act_speed_modify() {
    all_act_speed_modify_count = 0;
    auto_save_count = 0;
    for (;;) {
        if (game_state == "wait_ad") {
            ++all_act_speed_modify_count;
            ++auto_save_count;
            if (auto_save_count >= auto_save_seconds) {
                auto_save_count = 0;
                save_game();
            }
            if (all_act_speed_modify_count >= attack_restart_seconds) {
                eng().log().line("!!!!!!!!!!!!!!!!!!! all_act_speed_modify");
                monster_attack_act_bool = false;
                co_await wait_seconds(1);
                all_act_speed_modify_count = 0;
                if (!monster_attack_act_bool) monster_atk_start_set_singlton();
                co_await wait_seconds(1);
            }
        } else {
            all_act_speed_modify_count = 0;
            auto_save_count = 0;
        }
        co_await wait_seconds(1);
    }
}

routine game_manager_script::pop_delay_corou() {
    pop_delay_bool = true;
    co_await wait_seconds(0.2f);
    pop_delay_bool = false;
}

// The topmost pop-up shown that the back key closes, if any.
ui_back_close* game_manager_script::back_key_pop_up() {
    scene* s = eng().active_scene();
    if (s == nullptr) return nullptr;
    const game_object* o = topmost_shown(*s, [](const game_object& g) {
        const ui_back_close* c = g.get_component<ui_back_close>();
        return c != nullptr && c->enabled();
    });
    return o != nullptr ? o->get_component<ui_back_close>() : nullptr;
}

// Held down, the key acts again every 0.2 s. It rests while a duel is set up, slides in or
// races, while an artifact roll runs, and while an invasion battle starts, shows its result or
// returns to the map. Otherwise it first closes the topmost pop-up that is shown (the quit and
// reset questions, a shop offer, a panel over the options ...), then acts by the mode. While
// slot 1 is empty (the gate's tutorial leads the way) it only closes such a pop-up.
void game_manager_script::back_key() {
    if (!eng().input().back_held || pop_delay_bool) return;
    if (pvp_script::player_1_area_ani_bool || pvp_script::pvp_start_bool || pvp_script::pvp_ready_bool ||
        artifact_script::artifact_get_start_bool ||
        (invasion_script::invasion_battle_hold_bool && !invasion_script::invasion_start_bool))
        return;
    ui_back_close* pop_up = back_key_pop_up();
    if (pop_up == nullptr && slot(1).monster_num == 0) return;
    start_routine(pop_delay_corou(), "pop_delay_corou");
    if (pop_up != nullptr) {
        pop_up->back();
        return;
    }
    const std::string mode = game_state;
    if (mode == "main") {
        menu_click("quit");
    } else if (mode == "state") {
        if (!class_up_start_bool) player_state_pop_close();
    } else if (mode == "wait_ad") {
        ad_canvas_hide();
    } else if (mode == "daily_pop") {
        daily_pop_close();
    } else if (mode == "library") {
        screens.library->canvas_library_close();
    } else if (mode == "map" && invasion_script::invasion_start_bool) {
        // the key toggles the leave-battle pop-up
        if (screens.invasion_end_pop_obj->active_self()) screens.invasion->invasion_end_pop_close();
        else screens.invasion->invasion_end_pop_open();
    } else if (mode == "map" && invasion_script::invasion_end_chk) {
        // a battle has ended and its result is up
    } else {
        menu_click("main");
    }
}

}  // namespace grim
