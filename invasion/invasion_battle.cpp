// A castle or tower battle of the invasion map: the attack button with its checks, the two-second
// start, the damage count with its bar and percentage, the countdown that Freeze can hold, and
// the slot monsters' battle formation.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/effect_manager.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "invasion/invasion_view.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/skill_script.h"

namespace grim {
namespace {

using gm = game_manager_script;
using invasion_view::show;
using invasion_view::sound;

// The formation of the eight slots, in the monster group's units.
constexpr vec2 formation[8] = {{-3.3f, 2.3f}, {1.3f, 2.3f}, {-3.8f, 3.4f}, {1.8f, 3.4f},
                               {-2.6f, 1.2f}, {0.6f, 1.2f}, {-3.8f, 4.6f}, {1.8f, 4.6f}};

constexpr float bar_full = 100;

}  // namespace

void invasion_battle_screen::bind(field_binder& b) {
    b.object(GRIM_FIELD(invasion_win_monster_thum));
    b.component_ref(GRIM_FIELD(invasion_win_monster_thum_Image));
    b.component_ref(GRIM_FIELD(invasion_win_monster_name_text));
    b.object(GRIM_FIELD(invasion_monster_obj));
    b.component_ref(GRIM_FIELD(invasion_monster_SkeletonAnimation));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
    b.component_ref(GRIM_FIELD(skill_set_skill_script));
    b.object(GRIM_FIELD(invasion_bg));
    b.component_ref(GRIM_FIELD(invasion_battle_castle));
    b.component_ref(GRIM_FIELD(invasion_battle_castle_sprite_script));
    b.object(GRIM_FIELD(invasion_battle_set));
    b.objects(GRIM_FIELD(monster_obj));
    b.object(GRIM_FIELD(invasion_hp_bar));
    b.object(GRIM_FIELD(invasion_time_bar));
    b.component_ref(GRIM_FIELD(invasion_time_text));
    b.component_ref(GRIM_FIELD(invasion_hp_text));
    b.object(GRIM_FIELD(canvas_celebration));
    b.object(GRIM_FIELD(invasion_win_pop));
    b.object(GRIM_FIELD(canvas_invasion_lose));
    b.object(GRIM_FIELD(invasion_end_pop_obj));
    b.component_ref(GRIM_FIELD(battle_point_no_text));
    b.object(GRIM_FIELD(win_obj));
    b.component_ref(GRIM_FIELD(win_obj_Image));
    b.component_ref(GRIM_FIELD(win_obj_sprite_script));
    b.objects(GRIM_FIELD(field_hide_obj));
    if (monster_obj.size() != 8) b.fail("monster_obj", "needs the eight slot monsters");
}

// The attack button fights only what a tap could open the pop-up for at this moment: the next
// castle of the zone shown, past its player-level gate, or a tower of a complete zone. A tap on
// another castle while the pop-up is open changes the target; it must neither skip castles nor
// take one back.
bool invasion_script::attack_target_ok() const {
    if (chk_tower_battle) {
        const tower_entry* t = invasion_tower(castle_select_string);
        return t != nullptr && gm::invasion_clear_int >= t->open_at;
    }
    const int n = invasion_castle_of_text(castle_select_string);
    if (n == 0 || n != gm::invasion_clear_int + 1 || invasion_castle_zone(n) != chk_invasion_map_num) return false;
    if (csstle_hp_num_int != decimal_number(n)) return false;
    const level_gate* g = invasion_level_gate(n);
    return g == nullptr || gm::player_lv >= g->player_lv;
}

void invasion_script::invasion_battle_click() {
    gm::sleep_chk_count = 0;
    if (gm::battle_point < 1) {
        start_routine(battle_point_no_ani(), "battle_point_no_ani");
        return;
    }
    if (gm::black_bg_all_start_bool || invasion_battle_hold_bool) return;
    if (!attack_target_ok()) {
        invasion_pop_close();
        return;
    }
    battle.battle_castle = chk_tower_battle ? 0 : invasion_castle_of_text(castle_select_string);
    battle.battle_tower = -1;
    if (const tower_entry* t = chk_tower_battle ? invasion_tower(castle_select_string) : nullptr)
        battle.battle_tower = static_cast<int>(t - invasion_towers.data());
    if (sound_script* s = sound()) s->bomb_play(2);
    battle.castle_invasion_hp_now = 0;
    start_routine(invasion_start_corou(), "invasion_start_corou");
}

routine invasion_script::battle_point_no_ani() {
    if (auto* g = gm::game_manager_script_singleton) g->start_routine(g->battle_point_no_text_ani(), "battle_point_no_text_ani");
    ui_text* t = battle.battle_point_no_text;
    const wait_seconds flash{0.1f};
    t->col = gm::color_red;
    co_await flash;
    t->col = gm::color_white;
    co_await flash;
    t->col = gm::color_red;
    co_await flash;
    t->col = gm::color_white;
}

// The battle holds the screen from here: the menu buttons and the back key wait until the map
// returns, so the countdown can never run on another screen.
routine invasion_script::invasion_start_corou() {
    invasion_battle_hold_bool = true;
    auto* g = gm::game_manager_script_singleton;
    const wait_seconds step{1};

    monster_script::monster_auto_tab_bool = false;
    if (g != nullptr) g->start_routine(g->black_bg_all_start(), "black_bg_all_start");
    if (effect_manager* fx = effect_manager::effect_manager_singlton) fx->box_obj_hide();
    if (g != nullptr) g->battle_point_minus();
    battle.skill_set_skill_script->skill_5_speed_reset();
    battle.invasion_hp_bar->local_scale.x = bar_full;
    battle.invasion_time_bar->local_scale.x = bar_full;
    co_await step;

    if (g != nullptr) g->slot_all_set();
    set_monster_pos(1);
    show(battle.invasion_bg, true);
    for (game_object* map : scroll) show(map, false);
    show(invasion_pop, false);
    show(invasion_first_set, false);
    show(battle.invasion_battle_set, true);
    battle.field_hide_was_active.clear();
    for (game_object* o : battle.field_hide_obj) {
        battle.field_hide_was_active.push_back(o->active_self());
        o->set_active(false);
    }
    if (g != nullptr) g->skill_pos_set_invasion();
    if (chk_tower_battle) {
        battle.invasion_time_text->text = int32_text(tower_battle_seconds);
        show(tower.tower_battle_set, true);
        show(tower.tower_flag_set, true);
        tower_next(0);
    } else {
        battle.invasion_time_text->text = int32_text(castle_battle_seconds);
        battle.invasion_battle_castle->col = gm::color_a_1;
        if (auto s = battle.invasion_battle_castle_sprite_script->at(castle_select_num)) battle.invasion_battle_castle->img = *s;
    }
    show(battle.invasion_end_pop_obj, false);
    invasion_bonus_battle_hide();
    // A tower keeps the look of the castle chosen last; only a monster castle's battle shows its
    // defending monster.
    if (castle_select_num == 0 && !chk_tower_battle) monster_invasion_view();
    invasion_castle_hp_view();
    co_await step;

    invasion_start_bool = true;
    battle.monster_set_monster_script->monster_atk_start_set();
    if (chk_tower_battle)
        start_routine(invasion_time_start_tower_corou(), "invasion_time_start_tower_corou");
    else
        start_routine(invasion_time_start_corou(), "invasion_time_start_corou");
}

void invasion_script::set_monster_pos(int num) {
    std::vector<game_object*>& m = battle.monster_obj;
    if (num == 1) {
        for (std::size_t i = 0; i < m.size(); ++i) battle.remem_monster_pos[i] = m[i]->local_position;
        for (std::size_t i = 0; i < m.size(); ++i) {
            m[i]->local_position.x = formation[i].x;
            m[i]->local_position.y = formation[i].y;
        }
        // The back rows stand behind the rows in front of them.
        m[2]->local_position.z = battle.remem_monster_pos[6].z;
        m[3]->local_position.z = battle.remem_monster_pos[7].z;
        m[6]->local_position.z = m[2]->local_position.z + 0.01f;
        m[7]->local_position.z = m[3]->local_position.z + 0.01f;
    } else if (num == 2) {
        for (std::size_t i = 0; i < m.size(); ++i) m[i]->local_position = battle.remem_monster_pos[i];
    }
}

void invasion_script::monster_invasion_view() {
    show(battle.invasion_monster_obj, true);
    skeleton_animation* sk = battle.invasion_monster_SkeletonAnimation;
    const int n = invasion_castle_of_text(castle_select_string);
    if (n != 0 && invasion_castle_kind(n) == castle_kind::monster)
        if (const monster_entry* e = monster_catalogue_entry(invasion_castle_monster(n))) sk->set_skin(e->skin);
    sk->set_animation(0, "idle", true);
    sk->set_to_setup_pose();
}

// A maximum of 0 or less counts as nothing left to fell once any damage is dealt, rather than a
// division by 0.
void invasion_script::invasion_castle_hp_view() {
    const float now = battle.castle_invasion_hp_now.to_float();
    const float max = castle_invasion_hp_max.to_float();
    if (max > 0)
        battle.castle_hp_per = std::min(now / max * 100.0f, 100.0f);
    else
        battle.castle_hp_per = now > 0 ? 100.0f : 0.0f;
    // Rounded half to even: 12.5 % of damage shows 88.
    const float shown = 100.0f - std::nearbyint(battle.castle_hp_per);
    battle.invasion_hp_text->text = int32_text(static_cast<int>(shown)) + "%";
}

void invasion_script::invasion_castle_hp_set(const decimal_number& damage) {
    if (!invasion_start_bool) return;
    battle.castle_invasion_hp_now = battle.castle_invasion_hp_now + damage;
    invasion_castle_hp_view();
    if (battle.castle_invasion_hp_now < castle_invasion_hp_max) return;
    effect_manager* fx = effect_manager::effect_manager_singlton;
    if (fx != nullptr) start_routine(fx->camera_shake_corou(1), "camera_shake_corou");
    if (chk_tower_battle) {
        battle.invasion_hp_bar->local_scale.x = 0;
        if (!tower.tower_down_ing_bool) tower_next(1);
        return;
    }
    invasion_start_bool = false;
    gm::monster_attack_act_bool = false;
    eng().log().line("!!!!!!!!!!!!!!!!! WIN");
    if (invasion_end_chk) return;
    battle.invasion_hp_bar->local_scale.x = 0;
    battle.invasion_battle_castle->col = gm::color_a_0;
    if (sound_script* s = sound()) s->bomb_play(2);
    if (fx != nullptr) {
        fx->particle_castle_bomb_invasion_ParticleSystem->play();
        fx->particle_castle_bomb_ParticleSystem->play();
    }
    const int n = invasion_castle_of_text(castle_select_string);
    const castle_kind kind = invasion_castle_kind(n);
    start_routine(invasion_win_start(kind == castle_kind::monster ? 3 : kind == castle_kind::mana ? 4 : 1),
                  "invasion_win_start");
}

void invasion_script::fixed_update() {
    if (gm::game_state != "map" || !invasion_start_bool) return;
    const float dt = eng().time().delta_time();
    vec3& hp = battle.invasion_hp_bar->local_scale;
    hp.x += ((bar_full - battle.castle_hp_per) - hp.x) * std::clamp(5 * dt, 0.0f, 1.0f);
    vec3& time = battle.invasion_time_bar->local_scale;
    if (!skill_script::skill_7_stop_bool_map) time.x -= dt * (chk_tower_battle ? 1.666f : 3.333f);
    if (time.x < 0) time.x = 0;
}

// The time decides every battle: a castle still standing at 0 s is lost whatever was dealt, even
// nothing, so the player is never held on the battle screen; a tower pays the floor fought.
routine invasion_script::invasion_time_start_corou() { co_await battle_countdown_corou(castle_battle_seconds); }

routine invasion_script::battle_countdown_corou(int seconds) {
    invasion_end_chk = false;
    battle.invastion_time = seconds;
    const wait_seconds second{1};
    for (;;) {
        battle.invasion_time_text->text = int32_text(battle.invastion_time);
        if (battle.invastion_time <= 0) {
            invasion_start_bool = false;
            gm::monster_attack_act_bool = false;
            eng().log().line(chk_tower_battle ? "!!!!!!!!!!!!!!!!! TOWER END" : "!!!!!!!!!!!!!!!!! LOSE");
            if (!invasion_end_chk) start_routine(invasion_win_start(chk_tower_battle ? 5 : 2), "invasion_win_start");
        }
        if (!invasion_start_bool) co_return;
        co_await second;
        if (!skill_script::skill_7_stop_bool_map) battle.invastion_time = std::max(0, battle.invastion_time - 1);
    }
}

}  // namespace grim
