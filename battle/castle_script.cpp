/*
 * Runs the stage battle as a loop: a hit lowers the castle's hit points, a fall pays the drops and
 * moves the sub-stage on, and castle_next builds the castle that the counters now call for. Stage
 * and sub-stage live in game_manager_script's statics, so they must be set before castle_next is
 * called. The boss button is part of that state: while it shows, castle_next holds the battle at
 * castle 9. fixed_update runs the boss timer, which can end a boss fight through boss_failed, and
 * eases the progress strip towards the current sub-stage.
 */
#include "battle/castle_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/castle_catalogue.h"
#include "battle/effect_manager.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/scene_fields.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/skill_script.h"
#include "core/saved_keys.h"

namespace grim {

namespace {

using gm = game_manager_script;

constexpr int boss_sub_stage = 10;
// The bar runs from 1 to 0, so a boss fight lasts about 1 / 0.033 = 30 seconds.
constexpr float boss_drain_per_second = 0.033f;
constexpr float marker_start_x = -92;
constexpr float marker_step_x = 18;
constexpr int background_count = 5;

// A boss's extra coins by stage: the first row whose stage is reached.
struct boss_coin_row {
    int from_stage;
    int coins;
};
// Rows go from the highest stage down, since the first one reached wins: stage 25 passes over the
// rows down to 31 and takes {21, 3}. Below stage 6 no row fits and there are no extra coins.
constexpr boss_coin_row boss_extra_coins[] = {
    {101, 11}, {91, 10}, {81, 9}, {71, 8}, {61, 7}, {51, 6}, {41, 5}, {31, 4}, {21, 3}, {11, 2}, {6, 1},
};

int boss_extra_coins_at(int stage) {
    for (const boss_coin_row& r : boss_extra_coins)
        if (stage >= r.from_stage) return r.coins;
    return 0;
}

// This and effects() can give null, so each caller tests the pointer before using it.
sound_script* sound() { return sound_script::sound_singleton; }
effect_manager* effects() { return effect_manager::effect_manager_singlton; }

void play_small_bomb() {
    if (auto* e = effects()) e->particle_castle_bomb_small_ParticleSystem->play();
}

float ease(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

void castle_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(boss_time_bar_obj));
    b.object(GRIM_FIELD(boss_time_set));
    b.object(GRIM_FIELD(boss_battle_btn));
    b.object(GRIM_FIELD(give_up_btn_obj));
    bind_family(b, "castle_obj_set", castle_obj);
    bind_family(b, "castle_obj_set", castle_sprite_script);
    bind_family(b, "castle_obj_set", castle_SpriteRenderer);
    b.object(GRIM_FIELD(castle_hp_bar));
    b.component_ref(GRIM_FIELD(stage_num_text));
    b.component_ref(GRIM_FIELD(stage_sub_num_text));
    b.object(GRIM_FIELD(stage_sub_point));
    b.component_ref(GRIM_FIELD(stage_yellow_line));
    bind_family(b, "stage_yellow_box_set", stage_yellow_box);
    b.component_ref(GRIM_FIELD(stage_thum_Image));
    b.component_ref(GRIM_FIELD(stage_thum_sprite_script));
    b.component_ref(GRIM_FIELD(bg_main_SpriteRenderer));
    b.component_ref(GRIM_FIELD(bg_main_sprite_script));
    b.object(GRIM_FIELD(player_class_up_icon));
    b.component_ref(GRIM_FIELD(invasion_manager_invasion_script));
}

// ---- hits and the fall ----

void castle_script::castle_hp_set(const decimal_number& damage) {
    if (gm::game_state == "map") {
        invasion_manager_invasion_script->invasion_castle_hp_set(damage);
        return;
    }
    if (gm::game_state == "pvp") return;   // a duel's hits go to the duel
    // Damage beyond the remaining hit points is lost: the value may drop below zero here, but
    // castle_next refills it for the next castle.
    castle_hp_now -= damage;
    castle_hp_bar_x_pos = std::min(castle_hp_now.to_float() / castle_hp_max.to_float(), 1.0f);
    castle_hp_bar->local_scale.x = castle_hp_bar_x_pos;
    if (castle_hp_now > decimal_number(0)) return;
    castle_fall();
}

void castle_script::castle_fall() {
    if (auto* s = sound()) s->bomb_play(1);
    // The drops come before the counters move, so they are reckoned for the castle that fell and,
    // for a boss, by the stage it belonged to.
    gold_drop(gm::game_sub_stage);
    // The upper bound is exclusive: the chance of a box is 1 in 10 below stage 10 and 1 in 20 from
    // there on. A winning roll gives nothing while box_hide_count is not 0.
    box_random_int = eng().random().range(0, gm::game_stage < 10 ? 10 : 20);
    if (box_random_int == 0 && effect_manager::box_hide_count == 0) {
        if (auto* e = effects()) {
            e->box_drop();
            e->box_count_start();
        }
    }
    play_small_bomb();
    gm::game_sub_stage += 1;
    if (gm::game_sub_stage > boss_sub_stage) {
        // The timer must stop with the boss, or it would run out during the next stage and
        // boss_failed would throw the player back to castle 9.
        castle_boss_bar_start_bool = false;
        boss_time_set->set_active(false);
        boss_battle_btn->set_active(false);
        if (auto* e = effects()) {
            e->particle_castle_bomb_ParticleSystem->play();
            start_routine(e->camera_shake_corou(2), "camera_shake_corou");
        }
        gm::game_sub_stage = 1;
        if (gm::game_stage < std::numeric_limits<int>::max()) {
            gm::game_stage += 1;
        } else {
            eng().log().line("game_stage is at its largest value; it stays " + int32_text(gm::game_stage));
        }
        stage_yellow_line->object().local_scale.x = 0;
        stage_sub_point->local_position.x = marker_start_x;
        start_routine(main_bg_change(), "main_bg_change");
        if (auto* g = gm::game_manager_script_singleton) g->game_stage_best_chk();
        // Picks the look for the stage just entered; it has to run before castle_next, which shows
        // whatever now_castle_view names.
        castle_ran_set();
        if (auto* s = sound()) s->bomb_play(2);
    }
    castle_next();
}

// The drops of a fallen castle of sub-stage s: coins by sub-stage, and mana, gems and extra coins
// for a boss.
void castle_script::gold_drop(int sub_stage) {
    if (auto* s = sound()) s->coin_drop_play();
    effect_manager* e = effects();
    if (e == nullptr) return;
    // round(s × 0.5) in 32-bit float, half to even: 1, 3, 5, 7, 9 give 0, 2, 2, 4, 4.
    const float half = static_cast<float>(sub_stage) * 0.5f;
    e->gold_drop(static_cast<int>(std::nearbyint(half)));
    // These two coins come on top of the rounded half, so castle 1 gives 0 + 2 and a boss 5 + 2,
    // plus its extra: 10 in all at stage 25.
    e->gold_drop(2);
    random_source& rnd = eng().random();
    if (sub_stage == boss_sub_stage) {
        // One boss in five drops two mana and one in five drops one; the gem has its own roll,
        // also one in five.
        ran_mana = rnd.range(0, 5);
        if (ran_mana == 0) e->mana_drop(2);
        else if (ran_mana == 1) e->mana_drop(1);
        ran_gem = rnd.range(0, 5);
        if (ran_gem == 1) e->gem_drop(1);
        const int extra = boss_extra_coins_at(gm::game_stage);
        if (extra > 0) e->gold_drop(extra);
    } else {
        // Two of the ten outcomes drop one mana.
        ran_mana = rnd.range(0, 10);
        if (ran_mana == 1 || ran_mana == 2) e->mana_drop(1);
    }
}

void castle_script::gold_1_drop() {
    if (auto* s = sound()) s->coin_drop_play();
    if (auto* e = effects()) e->gold_drop(1);
}

void castle_script::gold_2_drop() {
    if (auto* s = sound()) s->coin_drop_play();
    if (auto* e = effects()) e->gold_drop(2);
}

// ---- building the castle ----

void castle_script::castle_next() {
    if (auto* g = gm::game_manager_script_singleton) g->gold_drop_plus_set();
    // With the boss button showing, the fall of castle 9 raises the sub-stage to 10 and this line
    // sets it back, so castle 9 repeats until the button is pressed. Code that wants the boss must
    // hide the button first.
    if (boss_battle_btn->active_self()) gm::game_sub_stage = 9;
    player_class_up_icon->set_active(gm::game_stage > 49);
    stage_num_text->text = int32_text(gm::game_stage);
    castle_hp_max = castle_hp_for(gm::game_stage, gm::game_sub_stage);
    const bool boss = gm::game_sub_stage == boss_sub_stage;
    if (boss) {
        // The boss's factor, applied here and only here.
        castle_boss_bar_x_scale = 1;
        // At stage 1 the boss has 102 × 1.5 = 153 hit points.
        castle_hp_max = castle_hp_max * castle_boss_factor();
        castle_boss_bar_start_bool = true;
        boss_time_set->set_active(true);
        boss_battle_btn->set_active(false);
    }
    give_up_btn_obj->set_active(boss);
    castle_hp_now = castle_hp_max;
    castle_hp_bar_x_pos = 1;
    castle_hp_bar->local_scale.x = 1;
    // The check keeps the index inside the arrays: looks count from 1, array places from 0. The
    // look is only switched on here; castle_ran_set and castle_first_set switch the others off.
    if (now_castle_view >= 1 && now_castle_view <= look_count) {
        const std::size_t look = static_cast<std::size_t>(now_castle_view - 1);
        castle_obj[look]->set_active(true);
        if (auto s = castle_sprite_script[look]->at(gm::game_sub_stage)) castle_SpriteRenderer[look]->img = *s;
    }
    stage_yellow_box_chk();
    if (auto* g = gm::game_manager_script_singleton) {
        // Each empty slot is tested by itself, so from stage 25 a player up to level 49 with both
        // slots empty sets off the alert twice.
        if (gm::slot(5).monster_num == 0 && gm::game_stage >= 10 && gm::player_lv <= 49) g->monster_menu_alert_view();
        if (gm::slot(6).monster_num == 0 && gm::game_stage >= 25 && gm::player_lv <= 49) g->monster_menu_alert_view();
    }
}

// Stage 1 has the fixed look 5; later stages draw one from 1 to 6, which may be the same as
// before. The choice is stored so that castle_first_set can bring it back.
void castle_script::castle_ran_set() {
    for (game_object* o : castle_obj) o->set_active(false);
    const int look = gm::game_stage == 1 ? 5 : eng().random().range(1, look_count + 1);
    castle_ran_view = look;
    now_castle_view = look;
    eng().store().set_int("NOW_CASTLE_VIEW", look);
}

// Sets the battle up from the saved state. The button is hidden before castle_next so that the
// current sub-stage is not forced to 9, and a stored look of 0 means that none has been chosen
// yet.
void castle_script::castle_first_set() {
    castle_boss_bar_start_bool = false;
    boss_battle_btn->set_active(false);
    boss_time_set->set_active(false);
    for (game_object* o : castle_obj) o->set_active(false);
    now_castle_view = stored_int(eng(), "NOW_CASTLE_VIEW");  // 0 to the number of looks
    if (now_castle_view == 0) castle_ran_set();
    castle_next();
    ran_bg = eng().random().range(0, background_count);
    ran_bg_remem = ran_bg;
    if (gm::game_stage == 1) ran_bg = 2;
    show_background(ran_bg);
    stage_thum_change();
}

void castle_script::stage_yellow_box_chk() {
    for (game_object* box : stage_yellow_box) box->set_active(false);
    // Boxes light up cumulatively: sub-stage 4 lights boxes 2, 3 and 4, at places 0 to 2, and
    // sub-stage 1 lights none.
    for (int k = 2; k <= 10; ++k)
        if (gm::game_sub_stage >= k) stage_yellow_box[static_cast<std::size_t>(k - 2)]->set_active(true);
    stage_sub_num_text->text = int32_text(gm::game_sub_stage);
    sub_stage_target_x_pos = static_cast<float>(gm::game_sub_stage);
}

void castle_script::show_background(int index) {
    // When the list gives no sprite for this index, the picture already showing stays.
    if (auto s = bg_main_sprite_script->at(index)) bg_main_SpriteRenderer->img = *s;
}

void castle_script::stage_thum_change() {
    if (auto s = stage_thum_sprite_script->at(ran_bg)) stage_thum_Image->img = *s;
}

// The field fades to black, takes a background other than the last one, and fades back in.
routine castle_script::main_bg_change() {
    color& c = bg_main_SpriteRenderer->col;
    // Red alone decides when the fade ends. At 0.05 a frame, each half takes about 20 frames, and
    // the picture is swapped while the field is black.
    while (c.r > 0) {
        c = {std::max(c.r - 0.05f, 0.0f), std::max(c.g - 0.05f, 0.0f), std::max(c.b - 0.05f, 0.0f), 1};
        co_await next_frame{};
    }
    ran_bg = eng().random().range(0, background_count);
    // A repeat moves on to the next background and wraps round: 4 drawn after 4 becomes 0.
    if (ran_bg == ran_bg_remem) ran_bg = (ran_bg + 1) % background_count;
    ran_bg_remem = ran_bg;
    show_background(ran_bg);
    stage_thum_change();
    while (c.r < 1) {
        c = {std::min(c.r + 0.05f, 1.0f), std::min(c.g + 0.05f, 1.0f), std::min(c.b + 0.05f, 1.0f), 1};
        co_await next_frame{};
    }
}

// White leaves the picture's own colours untinted. A fade to black still under way reads this same
// colour and starts again from white.
void castle_script::bg_a_1() { bg_main_SpriteRenderer->col = {1, 1, 1, 1}; }

// ---- the boss ----

void castle_script::boss_failed() {
    boss_battle_btn->set_active(true);
    boss_time_set->set_active(false);
    castle_boss_bar_start_bool = false;
    // The timer does not look at the game state, so a boss fight can run out during a duel; then
    // only the explosion is left out.
    if (gm::game_state != "pvp") play_small_bomb();
    castle_next();   // the boss button shows, so castle 9 comes back at full hit points
}

void castle_script::boss_btn_click() {
    if (auto* s = sound()) s->bomb_play(1);
    castle_boss_bar_x_scale = 1;
    castle_boss_bar_start_bool = true;
    play_small_bomb();
    // This must come before castle_next, which would otherwise set the sub-stage back to 9.
    boss_battle_btn->set_active(false);
    gm::game_sub_stage = boss_sub_stage;
    castle_next();
}

void castle_script::give_up_btn_click() {
    if (auto* s = sound()) s->bomb_play(1);
    give_up_btn_obj->set_active(false);
    boss_time_set->set_active(false);
    castle_boss_bar_start_bool = false;
    // Showing the button keeps the battle at castle 9 until the player asks for the boss again.
    boss_battle_btn->set_active(true);
    gm::game_sub_stage = 9;
    castle_next();
}

void castle_script::boss_back_stage() {
    // A showing button means the battle is already held at castle 9, so nothing is rebuilt.
    if (boss_battle_btn->active_self()) return;
    boss_time_set->set_active(false);
    castle_boss_bar_start_bool = false;
    gm::game_sub_stage = 9;
    castle_next();   // the boss button stays hidden: the boss comes back when castle 9 falls
}

// ---- each physics step: the boss timer and the progress strip ----

void castle_script::fixed_update() {
    const float dt = eng().time().delta_time();
    // While skill_7_stop_bool is set the bar stands still and later goes on from where it stopped.
    if (castle_boss_bar_start_bool && !skill_script::skill_7_stop_bool) {
        castle_boss_bar_x_scale -= dt * boss_drain_per_second;
        boss_time_bar_obj->local_scale.x = castle_boss_bar_x_scale;
        boss_time_set->set_active(true);
        if (castle_boss_bar_x_scale <= 0) {
            castle_boss_bar_start_bool = false;
            boss_failed();
            boss_time_set->set_active(false);
        }
    }
    sub_stage_target_x_pos = static_cast<float>(gm::game_sub_stage);
    // A step of 0.02 s covers a tenth of the remaining way. The clamp makes a step longer than 0.2
    // s land on the target instead of passing it.
    const float t = std::clamp(dt * 5.0f, 0.0f, 1.0f);
    vec3& line = stage_yellow_line->object().local_scale;
    line.x = ease(line.x, sub_stage_target_x_pos, t);
    vec3& marker = stage_sub_point->local_position;
    // The marker's targets run from -74 at sub-stage 1 to 88 at sub-stage 10. A new stage puts it
    // at -92, one step before the first, so it slides in.
    marker.x = ease(marker.x, marker_step_x * static_cast<float>(gm::game_sub_stage) + marker_start_x, t);
}

}  // namespace grim
