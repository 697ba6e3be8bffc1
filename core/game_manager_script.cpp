/*
 * Runs the game's life cycle: it binds the scene, starts play, saves and counts time away around a
 * trip to the background, and serves the quit, reset and speed buttons. Start-up credits the time
 * since the stored close time, loads the saved game, then starts the attacks and the routines.
 * Pause and focus share one handler, in which away_since_credit_bool ties each credit to an
 * earlier departure. Much of the state is static, so other screens use it without a reference to
 * this object.
 */
#include "core/game_manager_script.h"

#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/skill_script.h"
#include "core/saved_keys.h"

namespace grim {

// Must run before start, which dereferences middle_line_obj and monster_set_monster_script without
// a null check.
void game_manager_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(canvas_all_black_bg));
    b.object(GRIM_FIELD(middle_line_obj));
    b.object(GRIM_FIELD(monster_set_obj));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
    b.object(GRIM_FIELD(x_btn_obj));
    b.component_ref(GRIM_FIELD(gold_total_text));
    b.component_ref(GRIM_FIELD(mana_total_text));
    b.component_ref(GRIM_FIELD(gem_total_text));
    b.component_ref(GRIM_FIELD(monster_revive_scroll_total_text));
    b.component_ref(GRIM_FIELD(revive_scroll_total_num_btn_text));
    b.component_ref(GRIM_FIELD(shop_revive_scroll_now_text));
    b.component_ref(GRIM_FIELD(monster_revive_scroll_high_total_text));
    b.component_ref(GRIM_FIELD(revive_scroll_high_total_num_btn_text));
    b.component_ref(GRIM_FIELD(shop_revive_scroll_high_now_text));
    b.component_ref(GRIM_FIELD(revive_btn_text));
    b.object(GRIM_FIELD(invasion_get_gold_obj));
    b.component_ref(GRIM_FIELD(invation_get_gold_text));
    b.object(GRIM_FIELD(invasion_get_gold_row));
    b.object(GRIM_FIELD(invasion_get_mana_row));
    b.component_ref(GRIM_FIELD(invation_get_mana_text));
    screens.bind(b);
    level_screen.bind(b);
    bind_time_fields(b);
}

// The start-up of "play".
void game_manager_script::start() {
    game_manager_script_singleton = this;
    eng().screen().sleep_timeout = sleep_never;
    shop_script::x2_int = 1;
    // Read this early because every commit of the store overwrites the close time with the present
    // moment, which would shrink the time away to nothing. An empty text means no close time is
    // stored, so nothing is credited.
    game_close_time = stored_text(eng(), "SAVE_GAME_CLOSE_TIME");
    if (!game_close_time.empty()) game_comeback_chk();
    start_routine(black_bg_first_start_corou(), "black_bg_first_start_corou");
    // The colours, skill positions and waits set here repeat the defaults in GAME_MANAGER_STATICS,
    // so a changed value has to be changed in both places.
    color_white = {1, 1, 1, 1};
    color_green = {0, 0.85f, 0.2f, 1};
    color_blue = {0, 0.8f, 1, 1};
    color_violet = {1, 0, 1, 1};
    color_yellow = {1, 0.7f, 0, 1};
    color_gray = {0.3f, 0.3f, 0.3f, 1};
    color_red = {1, 0, 0, 1};
    color_a_0 = {1, 1, 1, 0};
    color_a_1 = {1, 1, 1, 1};
    // menu_click("map") lowers this pair to 150 and 270, and being static it can outlive a scene.
    skill_y_start_pos = 450;
    skill_y_end_pos = 520;
    middle_line_obj->set_active(true);
    sleep_chk_count = 0;
    sleep_chk_bool = false;
    wait_003 = wait_seconds(0.03f);
    wait_fire = wait_seconds(0.07f);
    load_game();
    // Must follow load_game, since the test reads slot 1; with no monster there, the time is not
    // requested.
    if (slot(1).monster_num != 0) start_routine(GetInternetTime(), "GetInternetTime");
    if (!eng().time_server().empty()) start_routine(daily_recheck_corou(), "daily_recheck_corou");
    monster_set_monster_script->monster_atk_start_set();
    start_routine(all_act_speed_modify(), "all_act_speed_modify");
}

routine game_manager_script::black_bg_first_start_corou() {
    canvas_all_black_bg->col = {0, 0, 0, 1};
    while (canvas_all_black_bg->col.a > 0) {
        // The step is per frame, not per second: from 1 it takes 34 steps, about 0.57 s at 60
        // frames a second, and ends slightly below 0.
        canvas_all_black_bg->col = {0, 0, 0, canvas_all_black_bg->col.a - 0.03f};
        co_await next_frame{};
    }
}

routine game_manager_script::black_bg_all_start() {
    // Stays true through the darkening, the half-second hold and the clearing, so other code can
    // tell that a transition is running.
    black_bg_all_start_bool = true;
    while (canvas_all_black_bg->col.a < 1) {
        canvas_all_black_bg->col = {0, 0, 0, canvas_all_black_bg->col.a + 0.03f};
        co_await next_frame{};
    }
    co_await wait_seconds(0.5f);
    while (canvas_all_black_bg->col.a > 0) {
        canvas_all_black_bg->col = {0, 0, 0, canvas_all_black_bg->col.a - 0.03f};
        co_await next_frame{};
    }
    black_bg_all_start_bool = false;
}

// Going to the background saves, and abandons a running duel.
void game_manager_script::on_application_pause(bool paused) {
    if (paused) {
        save_game();
        away_since_credit_bool = true;
        if (pvp_script::pvp_start_bool || game_state == "pvp") {
            // The switch clears pvp_start_bool and calls OnLeftRoom if a race is on; a duel screen
            // without a race is just closed.
            menu_click("main");
            start_routine(ui_pos_main_set(), "ui_pos_main_set");
        }
        return;
    }
    if (game_state == "main") start_routine(ui_pos_main_set(), "ui_pos_main_set");
    if (invasion_script::invasion_start_bool) {
        // Puts the monster row back at the height menu_click("map") gives it, and the call below
        // restores the battle's skill bar.
        monster_set_obj->local_position.x = 1;
        monster_set_obj->local_position.y = -2.7f;
        skill_pos_set_invasion();
    }
    // Only a return from the background is time away: every commit stores the close time as the
    // game plays, so a focus gained without a going away before it would find a moment ago.
    if (!away_since_credit_bool) return;
    // Cleared before crediting, so when focus and pause both report the same return, the second
    // call stops at the test above.
    away_since_credit_bool = false;
    game_close_time = stored_text(eng(), "SAVE_GAME_CLOSE_TIME");
    if (!game_close_time.empty()) game_comeback_chk();
    // The server's day may have turned while the game was away.
    if (slot(1).monster_num != 0 && !eng().time_server().empty()) start_routine(GetInternetTime(), "GetInternetTime");
}

// Losing focus counts as going to the background, so it also saves and abandons a duel.
void game_manager_script::on_application_focus(bool focused) { on_application_pause(!focused); }

void game_manager_script::on_application_quit() { save_game(); }

void game_manager_script::game_quit() {
    // Saved here directly, so the save does not depend on on_application_quit being called.
    save_game();
    eng().log().line("GAME_QUIT!!!!!");
    eng().quit();
}

void game_manager_script::reset_pop_open() {
    sound_script::pop_sounds_play();
    screens.canvas_reset_pop->set_active(true);
}

void game_manager_script::reset_pop_close() {
    sound_script::pop_sounds_play();
    screens.canvas_reset_pop->set_active(false);
}

void game_manager_script::reset() {
    // Wipe first, so the reloaded scene finds no old save; a save_game in between would write the
    // values still in memory back.
    eng().wipe_store();
    eng().load_scene_async("load");
}

void game_manager_script::speed_2_click() {
    if (game_state == "pvp") return;   // a duel runs at speed 1 on both sides (pvp_script)
    const float s = eng().time().time_scale;
    // Exact comparison works because 1, 1.5 and 2 have exact float forms. At any other scale the
    // button does nothing.
    if (s == 1.0f) eng().set_time_scale(1.5f);
    else if (s == 1.5f) eng().set_time_scale(2.0f);
    else if (s == 2.0f) eng().set_time_scale(1.0f);
}

void game_manager_script::slot_all_set() {
    if (auto* pop = eng().active_scene()->find_component<monster_pop_script>(true)) pop->slot_all_chk();
}

void game_manager_script::skill_9_act_chk() {
    if (auto* skills = eng().active_scene()->find_component<skill_script>(true)) skills->skill_pos_main_set();
    // Runs even when the scene has no skill_script.
    slot_all_set();
}

void game_manager_script::monster_atk_start_set_singlton() {
    if (monster_set_monster_script != nullptr) monster_set_monster_script->monster_atk_start_set();
}

}  // namespace grim
