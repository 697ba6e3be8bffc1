// The duel screen's flow: opening and closing it, the battle points and the start button, the
// two line-up panels, the waiting and matching dots, the room's reports, the intro, the race's
// countdown and the panels and bars that ease on every physics step.
//
// Every room report is weighed against the duel's phase: a report that does not fit the phase
// (a second progress report, a match while a race runs, a departure before the race) changes
// nothing it should not, so that a late or repeated report cannot start a routine twice.
#include <algorithm>
#include <cmath>

#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/games_service.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}
void set_xy(game_object* o, float x, float y) {
    if (o != nullptr) o->local_position = {x, y, o->local_position.z};
}

constexpr int race_seconds = 30;
constexpr float panel_rate = 10;   // the panels close min(1, rate × step) of their gap per step
constexpr float bar_rate = 5;

// The line-up panels: the own one slides in from the left, the opponent's from the right.
constexpr float own_panel_out_x = -275, own_panel_in_x = -1200;
constexpr float opponent_panel_out_x = 275, opponent_panel_in_x = 1200;

// The own row and the duel's background, in world units: before the match (where the mode switch
// puts the row) and during the intro and the race, when the row stands lower and to the left,
// facing the opponent's.
constexpr float row_x_before = 1.5f, row_y_before = -0.5f, row_x_race = 0.8f, row_y_race = -2.5f;
constexpr float bg_y_before = 3.01f, bg_y_race = 1.03f;

// In the duel the own eight stand on the left in two columns, the odd slots in front, facing the
// opponent's eight, which the scene places as their mirror image; in the row's own units.
struct place {
    float x, y;
};
constexpr float front_x = -1.7f, back_x = -3.2f;
constexpr std::array<place, 8> duel_places{{{front_x, 2.0f}, {back_x, 2.5f}, {front_x, 1.0f}, {back_x, 1.5f},
                                            {front_x, 0.0f}, {back_x, 0.5f}, {front_x, -1.0f}, {back_x, -0.5f}}};

float ease(float value, float target, float rate, float dt) { return value + (target - value) * std::min(1.0f, rate * dt); }

void set_sprite(ui_image* image, const sprite_script* list, int index) {
    if (image == nullptr || list == nullptr) return;
    if (auto s = list->at(index)) image->img = *s;
    else image->img = sprite{};
}

void bind_panel(field_binder& b, const std::string& side, duel_panel& p) {
    b.object(side + "_area_obj", p.obj);
    b.component_ref(side + "_lv_icon", p.level_icon);
    b.component_ref(side + "_lv_text", p.level_text);
    bind_list(b, side + "_thum_Image", p.thumb);
    bind_list(b, side + "_slot_name_text", p.name);
    bind_list(b, side + "_slot_atk_text", p.atk);
    bind_list(b, side + "_star_Image", p.star);
}

}  // namespace

void pvp_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(pvp_pop_obj));
    b.object(GRIM_FIELD(pvp_bg_obj));
    b.object(GRIM_FIELD(player_2_monster_set));
    b.object(GRIM_FIELD(monster_set_1));
    b.object(GRIM_FIELD(gate_canvas), field_need::optional);
    b.object(GRIM_FIELD(level_canvas), field_need::optional);
    bind_list(b, "player_2_SkeletonAnimation", player_2_skeleton);
    b.component_ref(GRIM_FIELD(pvp_left_skill_buff));
    b.component_ref(GRIM_FIELD(pvp_right_skill_buff));
    bind_list(b, "monster_SkeletonAnimation", own_skeleton);
    bind_panel(b, "player_1", player_1_area);
    bind_panel(b, "player_2", player_2_area);
    b.component_ref(GRIM_FIELD(player_1_name_text));
    b.component_ref(GRIM_FIELD(player_2_name_text));
    b.component_ref(GRIM_FIELD(player_1_name_text_bot));
    b.component_ref(GRIM_FIELD(player_2_name_text_bot));
    b.object(GRIM_FIELD(btn_x_obj));
    b.object(GRIM_FIELD(pvp_start_btn));
    b.object(GRIM_FIELD(battle_start_btn));
    b.object(GRIM_FIELD(battle_start_btn_no));
    b.object(GRIM_FIELD(pvp_no_server_obj));
    b.object(GRIM_FIELD(pvp_link_lost_obj));
    b.object(GRIM_FIELD(pvp_first_set_obj));
    b.component_ref(GRIM_FIELD(battle_point_text));
    b.object(GRIM_FIELD(battle_point_ad_obj));
    bind_list(b, GRIM_FIELD(dot_pvp_wait));
    b.object(GRIM_FIELD(pvp_wait_full_bg));
    b.component_ref(GRIM_FIELD(pvp_wait_text));
    b.object(GRIM_FIELD(top_x_btn));
    bind_list(b, GRIM_FIELD(dot));
    b.object(GRIM_FIELD(pvp_start_pop_obj));
    b.object(GRIM_FIELD(player_1_damage_bar));
    b.object(GRIM_FIELD(player_2_damage_bar));
    b.component_ref(GRIM_FIELD(player_1_damage_percent));
    b.component_ref(GRIM_FIELD(player_2_damage_percent));
    b.component_ref(GRIM_FIELD(test_text_1));
    b.component_ref(GRIM_FIELD(test_text_2));
    b.component_ref(GRIM_FIELD(pvp_time_text));
    b.object(GRIM_FIELD(win_obj));
    b.object(GRIM_FIELD(lose_obj));
    b.object(GRIM_FIELD(dis_obj));
    b.object(GRIM_FIELD(win_pop));
    b.object(GRIM_FIELD(lose_pop));
    b.object(GRIM_FIELD(win_dis_pop));
    b.object(GRIM_FIELD(canvas_celebration));
    b.component_ref(GRIM_FIELD(monster_thum_sprite_script));
    b.component_ref(GRIM_FIELD(monster_star_sprite_script));
    b.component_ref(GRIM_FIELD(player_icon_sprite_script));
    b.component_ref(GRIM_FIELD(damage_num_damage_num_script), field_need::optional);
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
    b.component_ref(GRIM_FIELD(skill_manager_skill_script));
}

// The scene's start: the sign-in is asked for, its answer not needed. (The opponent's texts are
// shown as they came, without colour tags: the scene turns rich text off on them.)
void pvp_script::start() { eng().games().sign_in([](sign_in_result) {}); }

// ---- Opening and closing ----

void pvp_script::pvp_pop_open() {
    phase = duel_phase::idle;
    // The race runs at game speed 1 on both sides, so a faster game gains nothing; the speed the
    // player chose comes back when the screen closes.
    speed_before = eng().time().time_scale;
    if (speed_before > 0) eng().set_time_scale(1);
    player_area_reset();
    show(pvp_start_pop_obj, false);
    show(player_2_monster_set, true);
    show(pvp_pop_obj, true);
    show(pvp_bg_obj, true);
    show(gate_canvas, false);   // the gate has no part in the duel
    show(level_canvas, false);  // nor the field's level box, which would cover the own back column
    if (!homes_known_) {
        for (std::size_t i = 0; i < own_skeleton.size(); ++i) own_home_position[i] = own_skeleton[i]->object().local_position;
        homes_known_ = true;
    }
    for (std::size_t i = 0; i < own_skeleton.size(); ++i) {
        game_object& o = own_skeleton[i]->object();
        o.local_position = {duel_places[i].x, duel_places[i].y, o.local_position.z};
    }
    hide_opponent();
    for (skeleton_animation* sk : own_skeleton) {
        sk->set_animation(0, "idle", true);
        sk->set_to_setup_pose();
    }
}

void pvp_script::pvp_pop_close() {
    stop_duel_routines();
    eng().room().leave();
    player_area_reset();
    pvp_ready_bool = false;
    if (homes_known_) {
        for (std::size_t i = 0; i < own_skeleton.size(); ++i) own_skeleton[i]->object().local_position = own_home_position[i];
    }
    for (game_object* o : {win_pop, lose_pop, win_dis_pop, canvas_celebration, pvp_wait_full_bg}) show(o, false);
    show(player_2_monster_set, false);
    show(pvp_bg_obj, false);
    show(pvp_pop_obj, false);
    show(gate_canvas, true);
    show(level_canvas, true);
    phase = duel_phase::closed;
    opponent_id.clear();
    if (eng().time().time_scale > 0 && speed_before > 0) eng().set_time_scale(speed_before);
}

void pvp_script::player_area_reset() {
    show(btn_x_obj, true);
    show(pvp_start_btn, true);
    show(pvp_first_set_obj, true);
    player_1_area_ani_bool = false;
    player_2_area_ani_bool = false;
    game_object* own = player_1_area.obj;
    own->local_position.x = own_panel_in_x;
    player_2_area.obj->local_position = {opponent_panel_in_x, own->local_position.y, own->local_position.z};
    set_xy(monster_set_1, row_x_before, row_y_before);
    set_xy(pvp_bg_obj, 0, bg_y_before);
    skill_bar_layout("main");
    battle_point_set();
}

void pvp_script::battle_point_set() {
    battle_point_text->text = int32_text(gm::battle_point) + " / 5";
    gm::battle_point_refill_chk();
    show(battle_point_ad_obj, gm::battle_point < 5);
    show(battle_start_btn, gm::battle_point >= 1);
    show(battle_start_btn_no, gm::battle_point < 1);
}

void pvp_script::skill_bar_layout(const std::string& what) {
    if (gm* g = gm::game_manager_script_singleton) g->skill_pos_set_pvp_hide_and_show(what);
}

// ---- The start button and the panels ----

void pvp_script::pvp_start_btn_click() {
    if (phase != duel_phase::idle) return;
    if (gm::slots[0].monster_num == 0) return;
    if (gm::battle_point < 1) return;   // the disabled twin shows; a press that gets through does nothing
    player_1_area_set();
    pvp_ready_bool = false;
    show(pvp_start_btn, false);
    show(pvp_no_server_obj, false);
    show(pvp_link_lost_obj, false);
    pvp_start_bool = false;
    start_routine(dot_pvp_wait_corou(), "dot_pvp_wait_corou");
    eng().games().sign_in([](sign_in_result) {});
    phase = duel_phase::waiting;
    opponent_id.clear();
    eng().room().seek(*this);
}

void pvp_script::panel_slot_set(duel_panel& p, int n, int monster_num, const std::string& name,
                                const std::string& atk, int letters) {
    const auto i = static_cast<std::size_t>(n - 1);
    set_sprite(p.thumb[i], monster_thum_sprite_script, monster_num);
    p.name[i]->text = name;
    p.atk[i]->text = atk;
    set_sprite(p.star[i], monster_star_sprite_script, monster_num == 0 ? 0 : letters + 1);
    if (auto c = star_color(letters + 1)) p.name[i]->col = *c;
}

void pvp_script::player_1_area_set() {
    duel_panel& p = player_1_area;
    p.level_text->text = gm::player_lv == 0 ? "1" : int32_text(gm::player_lv);
    set_sprite(p.level_icon, player_icon_sprite_script, player_tier_of(gm::player_lv));
    for (int n = 1; n <= duel_slot_count; ++n) {
        const monster_slot& s = gm::slots[static_cast<std::size_t>(n - 1)];
        if (s.monster_num == 0) panel_slot_set(p, n, 0, "", "", 0);
        else
            panel_slot_set(p, n, s.monster_num, slot_name_string[static_cast<std::size_t>(n - 1)],
                           slot_atk_string[static_cast<std::size_t>(n - 1)], static_cast<int>(s.monster_skill_string.size()));
    }
}

void pvp_script::player_2_area_set() {
    duel_panel& p = player_2_area;
    p.level_text->text.clear();
    set_sprite(p.level_icon, player_icon_sprite_script, 0);
    for (int n = 1; n <= duel_slot_count; ++n) panel_slot_set(p, n, 0, "", "", 0);
}

void pvp_script::hide_opponent() {
    for (skeleton_animation* sk : player_2_skeleton) sk->tint.a = 0;
    player_2_slot_shown.fill(false);
}

void pvp_script::dot_hide() {
    for (game_object* d : dot) show(d, false);
}

// ---- Waiting and matching ----

routine pvp_script::dot_pvp_wait_corou() {
    dot_pvp_act_bool = true;
    for (game_object* d : dot_pvp_wait) show(d, false);
    co_await wait_seconds(0.5f);
    for (;;) {
        for (game_object* d : dot_pvp_wait) {
            if (!dot_pvp_act_bool) co_return;
            show(d, true);
            co_await wait_seconds(0.5f);
        }
        if (!dot_pvp_act_bool) co_return;
        for (game_object* d : dot_pvp_wait) show(d, false);
        co_await wait_seconds(0.5f);
    }
}

routine pvp_script::dot_corou() {
    player_2_area_set();
    for (;;) {
        for (int lit = 1; lit <= 6; ++lit) {   // one to five dots, then none
            if (pvp_ready_bool) {
                dot_hide();
                co_return;
            }
            for (int i = 0; i < 5; ++i) show(dot[static_cast<std::size_t>(i)], i < lit && lit <= 5);
            co_await wait_seconds(0.3f);
        }
    }
}

void pvp_script::OnRoomSetupProgress(float) {
    if (phase != duel_phase::waiting) return;   // the matching screen is up already
    phase = duel_phase::matching;
    show(top_x_btn, true);
    dot_pvp_act_bool = false;
    for (game_object* d : dot_pvp_wait) show(d, false);
    show(pvp_wait_full_bg, true);
    player_1_area_ani_bool = true;
    skill_bar_layout("ready");
    start_routine(dot_corou(), "dot_corou");
    pvp_wait_text->text = text_script::pvp_player_wait_string;
}

void pvp_script::OnRoomConnected(bool success) {
    if (phase != duel_phase::waiting && phase != duel_phase::matching) return;
    if (!success) {
        // No room: the search is over, and the start button comes back saying why.
        back_to_idle();
        show(pvp_link_lost_obj, false);
        show(pvp_no_server_obj, true);
        return;
    }
    if (phase == duel_phase::waiting) OnRoomSetupProgress(100);
    phase = duel_phase::intro;
    self_id = eng().room().self_id();
    player_1_name_text_bot->text = player_1_name_text->text;
    player_2_name_text_bot->text = player_2_name_text->text;
    start_routine(pvp_ready_corou(), "pvp_ready_corou");
}

void pvp_script::OnPeersConnected(const std::vector<std::string>& ids) {
    if (phase != duel_phase::intro || !opponent_id.empty()) return;
    for (const std::string& id : ids) {
        if (id.empty() || id == self_id) continue;
        opponent_id = id;
        return;
    }
}

void pvp_script::OnPeersDisconnected(const std::vector<std::string>& ids) {
    if (ids.empty() || opponent_id.empty()) return;
    if (std::find(ids.begin(), ids.end(), opponent_id) == ids.end()) return;   // not the opponent
    if (phase == duel_phase::intro) {
        // Gone before the race: no race against nobody, and the battle point is not spent yet.
        eng().log().line("duel: the opponent left before the race");
        back_to_idle();
        return;
    }
    if (phase == duel_phase::race && pvp_count_int != 0) {
        skill_bar_layout("pvp_end");
        win_dis_pop_open();
    }
}

void pvp_script::OnLeftRoom() {
    if (phase == duel_phase::closed) return;
    back_to_idle();
}

// The game's own link to the room broke: the opponent's silence that follows is the link's, not
// the opponent's, so there is no result and no award (a battle point spent at the race's start
// stays spent), and the start button comes back saying the connection was lost. A result already
// out keeps its pop-up and award.
void pvp_script::OnRoomLinkLost() {
    if (phase == duel_phase::closed || phase == duel_phase::idle) return;
    if (phase == duel_phase::result) {
        eng().log().line("duel: the connection to the duel server was lost after the result");
        return;
    }
    eng().log().line("duel: the connection to the duel server was lost; the duel ends without a result");
    back_to_idle();
    show(pvp_no_server_obj, false);
    show(pvp_link_lost_obj, true);
}

// The matching screen's close button gives up the search.
void pvp_script::wait_x_btn_click() {
    pvp_ready_bool = false;
    if (phase == duel_phase::waiting || phase == duel_phase::matching) back_to_idle();
}

void pvp_script::stop_duel_routines() {
    for (const char* name : {"dot_pvp_wait_corou", "dot_corou", "pvp_ready_corou", "pvp_count_start_corou"})
        stop_routine(name);
    dot_pvp_act_bool = false;
    pvp_count_int = 0;
}

void pvp_script::back_to_idle() {
    const bool raced = pvp_start_bool;
    stop_duel_routines();
    eng().room().leave();
    show(pvp_start_pop_obj, false);
    show(pvp_wait_full_bg, false);
    for (game_object* d : dot_pvp_wait) show(d, false);
    dot_hide();
    for (game_object* o : {win_obj, lose_obj, dis_obj}) show(o, false);
    pvp_start_bool = false;
    pvp_ready_bool = false;
    intro_prepared_ = false;
    if (raced) gm::monster_attack_act_bool = false;   // the race's attacks end with it
    player_area_reset();
    hide_opponent();
    opponent_id.clear();
    phase = duel_phase::idle;
}

// ---- The intro and the race ----

routine pvp_script::pvp_ready_corou() {
    intro_prepared_ = false;
    set_xy(pvp_bg_obj, 0, bg_y_race);
    set_xy(monster_set_1, row_x_race, row_y_race);
    pvp_ready_bool = true;
    show(top_x_btn, false);
    show(pvp_first_set_obj, false);
    for (game_object* o : {win_obj, lose_obj, dis_obj}) show(o, false);
    pvp_wait_text->text = text_script::pvp_player_find_string;
    co_await wait_seconds(1);

    player_2_area_ani_bool = true;
    pvp_award_chk_bool = false;
    co_await wait_seconds(1);

    if (effect_manager* fx = effect_manager::effect_manager_singlton) fx->box_obj_hide();
    co_await wait_seconds(3);

    // The race display, fresh.
    player_1_area_ani_bool = false;
    player_2_area_ani_bool = false;
    show(pvp_start_pop_obj, true);
    show(btn_x_obj, false);
    pvp_player_1_total_damage = 0;
    pvp_player_2_total_damage = 0;
    pvp_total_damage = 0;
    pvp_vs_damage_set();
    player_1_damage_bar->local_scale.x = 0.5f;
    player_2_damage_bar->local_scale.x = -0.5f;
    pvp_time_text->text = int32_text(race_seconds);
    skill_bar_layout("pvp");
    intro_prepared_ = true;
    co_await wait_seconds(1);

    show(pvp_wait_full_bg, false);
    pvp_start_bool = true;
    pvp_ready_bool = false;
    phase = duel_phase::race;
    monster_set_monster_script->monster_atk_start_set();
    start_routine(pvp_count_start_corou(), "pvp_count_start_corou");
    if (gm* g = gm::game_manager_script_singleton) g->battle_point_minus();
}

routine pvp_script::pvp_count_start_corou() {
    pvp_count_int = race_seconds;
    for (;;) {
        if (!pvp_start_bool) co_return;
        pvp_time_text->text = int32_text(pvp_count_int);
        pvp_count_int -= 1;
        co_await wait_seconds(1);
        if (pvp_count_int <= 0) break;
    }
    co_await wait_seconds(1.5f);
    if (!pvp_start_bool) co_return;
    win_lose_chk();
    pvp_time_text->text = "0";
}

// ---- Every frame and every physics step ----

void pvp_script::update() {
    // Held at game speed 1 while the duel screen is open: a press of the speed button does nothing
    // here, and the speed of before the duel comes back when the screen closes.
    const float s = eng().time().time_scale;
    if (phase != duel_phase::closed && s > 0 && s != 1) eng().set_time_scale(1);
}

void pvp_script::fixed_update() {
    const float dt = eng().time().delta_time();
    if (pvp_start_bool) {
        vec3& s1 = player_1_damage_bar->local_scale;
        vec3& s2 = player_2_damage_bar->local_scale;
        s1.x = ease(s1.x, bar_target_x_player_1, bar_rate, dt);
        s2.x = ease(s2.x, -bar_target_x_player_2, bar_rate, dt);
    }
    if (player_2_area_ani_bool) player_what_send();
    game_object* own = player_1_area.obj;
    own->local_position.x = ease(own->local_position.x, player_1_area_ani_bool ? own_panel_out_x : own_panel_in_x, panel_rate, dt);
    // The opponent's panel comes out only once its line-up has dressed slot 1.
    const bool opponent_out = player_2_area_ani_bool && player_2_skeleton[0]->tint.a == 1.0f;
    game_object* other = player_2_area.obj;
    other->local_position.x =
        ease(other->local_position.x, opponent_out ? opponent_panel_out_x : opponent_panel_in_x, panel_rate, dt);
}

}  // namespace grim
