// The mode switch: every menu button, the back key and several screens call menu_click with a
// mode name. It closes every panel, puts the shared layout back, sets the mode and opens that
// mode's screen. Also the layouts of the skill bar and the monster row that the duel and the
// invasion battle ask for, the pop-up closes that return to "main" without the switch, and the
// monster menu button's alert mark.
#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/library_script.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "texts/option_script.h"

namespace grim {

namespace {

void show(game_object* o, bool on) { o->set_active(on); }
void set_y(game_object* o, float y) { o->local_position.y = y; }
void set_x(game_object* o, float x) { o->local_position.x = x; }
void set_xy(game_object* o, float x, float y) { o->local_position = {x, y, o->local_position.z}; }
void set_xyz(game_object* o, float x, float y, float z) { o->local_position = {x, y, z}; }
void set_height(game_object* o, float h) { o->rect_size.y = h; }

void play_pop_open() {
    if (sound_script* s = sound_script::sound_singleton) s->pop_open_play();
}

// Where the skill bar stands: its main place, the duel's and the invasion map's, the invasion
// battle's, the shop's, and out of sight.
constexpr float skill_bar_main_y = -930;
constexpr float skill_bar_low_y = -770;
constexpr float skill_bar_invasion_y = -885;
constexpr float skill_bar_shop_y = -1500;
constexpr float off_screen = -10000;

// The slot screen's list of eight panels: right under the close button in the monster list, and
// under the gate monster's panel in the placement view; the frame is what the view leaves for it
// above the menu row. These fit the slot screen's own layout.
constexpr float slot_list_y_monster = 200;
constexpr float slot_list_y_resist = 0;
constexpr float slot_frame_height_monster = 1202;
constexpr float slot_frame_height_resist = 977;
constexpr float slot_list_height = 990;

}  // namespace

void mode_screens::bind(field_binder& b) {
    b.object(GRIM_FIELD(boss_battle_btn));
    b.object(GRIM_FIELD(effect_set_obj));
    b.object(GRIM_FIELD(skill_set_obj));
    b.object(GRIM_FIELD(skill_set_pvp_fake));
    b.object(GRIM_FIELD(monster_pop_scroll_view));
    b.object(GRIM_FIELD(monster_pop_RectTransform));
    b.object(GRIM_FIELD(monster_pop_contents_RectTransform));
    b.object(GRIM_FIELD(castle_obj));
    b.object(GRIM_FIELD(canvas_skill));
    b.object(GRIM_FIELD(canvas_map));
    b.object(GRIM_FIELD(sprite_mask));
    b.object(GRIM_FIELD(canvas_option_pop));
    b.object(GRIM_FIELD(canvas_quit_pop));
    b.object(GRIM_FIELD(canvas_reset_pop));
    b.object(GRIM_FIELD(stage_num_set_obj));
    b.object(GRIM_FIELD(player_state_pop_obj));
    b.object(GRIM_FIELD(canvas_daily_pop));
    b.object(GRIM_FIELD(canvas_bottom_text));
    b.object(GRIM_FIELD(castle_hp_obj));
    b.object(GRIM_FIELD(monster_menu_alert_icon));
    bind_list(b, "btn_hide_obj", btn_hide);
    b.object(GRIM_FIELD(show_ad_canvas));
    b.object(GRIM_FIELD(invasion_end_pop_obj));
    b.object(GRIM_FIELD(canvas_bg_black));
    b.object(GRIM_FIELD(login_bonus_pop));
    b.component_ref("monster_pop_script", monster_pop);
    b.component_ref("skill_script", skills);
    b.component_ref("castle_script", castle);
    b.component_ref("canvas_skill_script", skill_screen);
    b.component_ref("option_script", options);
    b.component_ref("pvp_script", pvp);
    b.component_ref("damage_num_script", damage_num);
    b.component_ref("invasion_script", invasion);
    b.component_ref("artifact_script", artifacts);
    b.component_ref("shop_script", shop);
    b.component_ref("library_script", library);
}

void game_manager_script::menu_click(const std::string& what) {
    // An invasion battle holds the screen from the attack tap until its return to the map.
    if (invasion_script::invasion_battle_hold_bool) return;
    mode_screens& m = screens;
    monster_script* monsters = monster_set_monster_script;

    // Every switch first closes what is open and puts the shared layout back.
    monsters->player_lv_no_pop_close();
    gold_drop_plus_set();
    skill_y_start_pos = 450;
    skill_y_end_pos = 520;
    set_x(m.boss_battle_btn, 300);
    set_xy(m.effect_set_obj, 0, 0);
    show(m.castle_obj, true);
    m.invasion->invasion_pop_close();
    m.artifacts->canvas_artifact_close();
    show(m.canvas_skill, false);
    show(m.canvas_map, false);
    show(m.sprite_mask, true);
    m.shop->canvas_shop_close();
    show(m.canvas_option_pop, false);
    show(m.canvas_quit_pop, false);
    show(m.canvas_reset_pop, false);
    if (pvp_script::pvp_start_bool) {   // a duel race is abandoned
        m.damage_num->damage_num_all_hide();
        pvp_script::pvp_start_bool = false;
        m.pvp->OnLeftRoom();
    }
    if (game_state == "pvp") m.pvp->pvp_pop_close();
    show(m.stage_num_set_obj, true);
    play_pop_open();
    game_state = what;
    sleep_chk_count = 0;
    set_xy(monster_set_obj, 1, 1);
    m.skills->skill_pos_main_set();
    set_y(m.skill_set_obj, skill_bar_main_y);
    show(x_btn_obj, true);
    show(m.player_state_pop_obj, false);
    m.monster_pop->monster_pop_close();
    if (!monster_attack_act_bool) monsters->monster_atk_start_set();
    show(m.canvas_daily_pop, false);
    if (!m.login_bonus_pop->active_self()) show(m.canvas_bg_black, false);   // the daily pop-up's dim goes with it
    show(m.canvas_bottom_text, true);
    show(m.castle_hp_obj, true);

    // Then the new mode's screen.
    if (what == "main") {
        m.castle->bg_a_1();
        btn_hide_all();
        set_xyz(middle_line_obj, 0, 175, 0);
        show(x_btn_obj, false);
        start_routine(ui_pos_main_set(), "ui_pos_main_set");
    } else if (what == "monster") {
        show(m.sprite_mask, false);
        set_y(m.skill_set_obj, off_screen);
        btn_hide_all();
        show(m.cover(menu_monster), true);
        set_xyz(middle_line_obj, 0, 175, 0);
        m.skill_screen->skill_pop_first_set();
        m.monster_pop->monster_pop_open();
        set_y(m.monster_pop_scroll_view, slot_list_y_monster);
        set_height(m.monster_pop_RectTransform, slot_frame_height_monster);
        set_height(m.monster_pop_contents_RectTransform, slot_list_height);
    } else if (what == "monster_resist") {
        monster_script::monster_auto_tab_bool = false;
        show(m.sprite_mask, false);
        set_y(m.skill_set_obj, off_screen);
        btn_hide_all();
        set_xyz(middle_line_obj, 0, 250, 0);
        m.monster_pop->monster_pop_open_resist();
        set_y(m.monster_pop_scroll_view, slot_list_y_resist);
        set_height(m.monster_pop_RectTransform, slot_frame_height_resist);
        set_height(m.monster_pop_contents_RectTransform, slot_list_height);
    } else if (what == "skill") {
        m.skill_screen->skill_pop_first_set();
        canvas_skill_script::now_set_skill_string = "main";
        show(m.canvas_skill, true);
        show(m.sprite_mask, false);
        set_xyz(middle_line_obj, 0, 300, 0);
        set_y(m.skill_set_obj, off_screen);
        btn_hide_all();
        show(m.cover(menu_skill), true);
    } else if (what == "artifact") {
        m.artifacts->canvas_artifact_open();
        show(m.sprite_mask, false);
        set_xyz(middle_line_obj, 0, 300, 0);
        set_y(m.skill_set_obj, off_screen);
        btn_hide_all();
        show(m.cover(menu_artifact), true);
    } else if (what == "map") {
        monsters->player_lv_no_pop_close();
        skill_y_start_pos = 150;
        skill_y_end_pos = 270;
        set_x(m.boss_battle_btn, -off_screen);
        set_xy(m.effect_set_obj, 0, -2.5f);
        show(m.sprite_mask, false);
        btn_hide_all();
        show(m.cover(menu_map), true);
        if (game_sub_stage == 10) m.castle->boss_back_stage();   // the boss fight is abandoned
        monster_attack_act_bool = false;
        show(m.stage_num_set_obj, false);
        m.damage_num->damage_num_all_hide();
        set_xyz(middle_line_obj, 0, -300, 100);
        set_xy(monster_set_obj, 1, -2.7f);
        set_y(m.skill_set_obj, skill_bar_low_y);
        show(m.canvas_bottom_text, false);
        show(m.castle_hp_obj, false);
        m.skills->skill_pos_invasion_set();
        m.invasion->set_invasion();
        show(m.canvas_map, true);
        show(m.castle_obj, false);
    } else if (what == "pvp") {
        monster_script::monster_auto_tab_bool = false;
        m.pvp->pvp_pop_open();
        set_x(m.boss_battle_btn, -off_screen);
        btn_hide_all();
        show(m.cover(menu_pvp), true);
        if (game_sub_stage == 10) m.castle->boss_back_stage();
        show(m.stage_num_set_obj, false);
        m.damage_num->damage_num_all_hide();
        set_xyz(middle_line_obj, 0, off_screen, 100);
        set_xy(monster_set_obj, 1.5f, -0.5f);
        set_y(m.skill_set_obj, skill_bar_low_y);
        show(m.canvas_bottom_text, false);
        monster_attack_act_bool = false;
        show(m.castle_hp_obj, false);
        m.skills->skill_pos_pvp_set();
        show(m.castle_obj, false);
        m.skill_screen->skill_pvp_fake_set();
    } else if (what == "shop") {
        show(m.sprite_mask, false);
        m.shop->canvas_shop_open();
        set_xyz(middle_line_obj, 0, 600, 100);
        set_y(m.skill_set_obj, skill_bar_shop_y);
        btn_hide_all();
        show(m.cover(menu_shop), true);
    } else if (what == "quit") {
        show(x_btn_obj, false);   // the pop-ups close by their own buttons
        show(m.canvas_quit_pop, true);
    } else if (what == "option") {
        show(x_btn_obj, false);
        m.options->first_language_btn_set();
        show(m.canvas_option_pop, true);
    }
}

void game_manager_script::btn_hide_all() {
    if (effect_manager* fx = effect_manager::effect_manager_singlton) fx->all_effect_stop();
    for (game_object* cover : screens.btn_hide) show(cover, false);
}

// A short wait first, so the row and the bar land in their main places after whatever moved them
// in the same frame; it moves them even if the mode changed meanwhile.
routine game_manager_script::ui_pos_main_set() {
    co_await wait_003;
    set_xy(monster_set_obj, 1, 1);
    set_y(screens.skill_set_obj, skill_bar_main_y);
}

void game_manager_script::skill_pos_set_pvp_hide_and_show(const std::string& what) {
    struct place {
        const char* what;
        float fake_y, bar_y;
    };
    // In the race the bar stands where it stood before it; while matching and after the result its
    // read-only copy stands in its place, its icons where the bar's would be.
    static constexpr float fake_hidden_y = -1000;
    static constexpr float fake_shown_y = skill_bar_low_y + 95;
    static constexpr place places[] = {
        {"main", fake_hidden_y, skill_bar_low_y},
        {"pvp", fake_hidden_y, skill_bar_low_y},
        {"pvp_end", fake_shown_y, off_screen},
        {"ready", fake_shown_y, off_screen},
    };
    for (const place& p : places) {
        if (what != p.what) continue;
        set_y(screens.skill_set_pvp_fake, p.fake_y);
        set_y(screens.skill_set_obj, p.bar_y);
        return;
    }
}

void game_manager_script::skill_pos_set_invasion() {
    set_xyz(middle_line_obj, 0, off_screen, 100);
    set_y(screens.skill_set_obj, skill_bar_invasion_y);
}

void game_manager_script::player_state_pop_close() {
    if (level_screen.class_up_pop->active_self()) class_up_pop_close();
    sound_script::pop_sounds_play();
    game_state = "main";
    show(screens.player_state_pop_obj, false);
}

// The dark backdrop stays while the offline-bonus pop-up still needs it.
void game_manager_script::daily_pop_close() {
    game_state = "main";
    sound_script::pop_sounds_play();
    show(screens.canvas_daily_pop, false);
    if (!screens.login_bonus_pop->active_self()) show(screens.canvas_bg_black, false);
}

void game_manager_script::monster_menu_alert_view() {
    monster_menu_alert_view_bool = true;
    show(screens.monster_menu_alert_icon, true);
}

void game_manager_script::monster_menu_alert_hide() {
    monster_menu_alert_view_bool = false;
    show(screens.monster_menu_alert_icon, false);
}

}  // namespace grim
