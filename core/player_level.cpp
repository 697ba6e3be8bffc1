// The player level and its tier: the level and icon on the main screen, the gate's looks and its
// flames from tier 5, the achievements of every tier reached, the best stage, and the player-state
// pop-up with every bonus the player has. Its class-up section is core/class_up.cpp.
#include <algorithm>

#include "battle/monster_pop_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

void show(game_object* o, bool on) { o->set_active(on); }

// Taking the sound as a member-function pointer lets one null check serve each call; without a
// sound_script nothing plays.
void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

// Where the gate's flames burn at tiers 5 and 6.
constexpr float flame_height_tier_5 = 0.6f;
constexpr float flame_height_tier_6 = 1.0f;
constexpr int flame_frames = 8;

}  // namespace

int player_tier_of(int level) {
    // Adds one for each first level already reached, so a level equal to an entry belongs to that
    // tier and one below them all gives 0. Three entries at or under the level give tier 3.
    int tier = 0;
    for (int first : player_tier_first_level) tier += level >= first ? 1 : 0;
    return tier;
}

void player_state_screen::bind(field_binder& b) {
    b.component_ref(GRIM_FIELD(player_lv_text));
    b.component_ref(GRIM_FIELD(gate_Image));
    b.component_ref(GRIM_FIELD(gate_sprite_script));
    b.component_ref(GRIM_FIELD(player_icon_SpriteRenderer));
    b.component_ref(GRIM_FIELD(player_icon_sprite_script));
    b.object(GRIM_FIELD(gate_fire_1_obj));
    b.object(GRIM_FIELD(gate_fire_2_obj));
    b.component_ref(GRIM_FIELD(gate_fire_1_SpriteRenderer));
    b.component_ref(GRIM_FIELD(gate_fire_2_SpriteRenderer));
    b.component_ref(GRIM_FIELD(gate_fire_sprite_script));
    b.component_ref(GRIM_FIELD(player_state_lv_text));
    b.component_ref(GRIM_FIELD(player_state_pop_icon));
    b.object(GRIM_FIELD(player_state_left_obj));
    b.object(GRIM_FIELD(player_state_right_obj));
    b.component_ref(GRIM_FIELD(player_state_right_text));
    b.object(GRIM_FIELD(state_pop_item_set));
    bind_list(b, GRIM_FIELD(state_pop_item));
    b.object(GRIM_FIELD(revive_set_obj));
    b.object(GRIM_FIELD(revive_set_no_obj));
    b.component_ref(GRIM_FIELD(class_up_now_Image));
    b.component_ref(GRIM_FIELD(class_up_now_lv_text));
    b.component_ref(GRIM_FIELD(class_up_next_Image));
    b.component_ref(GRIM_FIELD(class_up_next_lv_text));
    b.component_ref(GRIM_FIELD(class_up_get_gem_text));
    b.component_ref(GRIM_FIELD(class_up_main_text));
    b.object(GRIM_FIELD(class_up_pop));
    b.object(GRIM_FIELD(class_up_bg_black_obj));
    b.component_ref(GRIM_FIELD(class_up_bg_black));
    b.object(GRIM_FIELD(class_up_particle_canvas));
    b.object(GRIM_FIELD(class_up_ok_btn));
    bind_list(b, GRIM_FIELD(class_up_award_set));
    bind_list(b, GRIM_FIELD(class_up_award_text));
    // The keys count from 1 and the list from 0: achievement_tier_1_id fills entry 0.
    // player_lv_set makes the same shift when it reports tier t.
    for (std::size_t t = 0; t < achievement_tier_id.size(); ++t)
        b.text("achievement_tier_" + std::to_string(t + 1) + "_id", achievement_tier_id[t]);
    b.text(GRIM_FIELD(leaderboard_stage_id));
}

void game_manager_script::player_lv_set() {
    player_state_screen& v = level_screen;
    // A level of 0 is shown as 1, but the tier and the bonus sums still use 0.
    v.player_lv_text->text = player_lv == 0 ? "1" : int32_text(player_lv);
    const int tier = player_tier_of(player_lv);
    // The tier is the index into both picture sets. Where a set has no such entry, the old picture
    // stays.
    auto look = [&](int t) {
        if (auto gate = v.gate_sprite_script->at(t)) v.gate_Image->img = *gate;
        if (auto icon = v.player_icon_sprite_script->at(t)) v.player_icon_SpriteRenderer->img = *icon;
    };
    if (tier == 0) {
        look(0);
        return;
    }
    if (tier >= 5) {
        // Started at every call from tier 5 on; gate_ani_chk ends the later starts at once. The
        // heights are set each time, so reaching tier 6 lifts flames already burning from 0.6 to
        // 1.0.
        start_routine(gate_fire_ani_corou(), "gate_fire_ani_corou");
        const float y = tier == 5 ? flame_height_tier_5 : flame_height_tier_6;
        v.gate_fire_1_obj->local_position.y = y;
        v.gate_fire_2_obj->local_position.y = y;
    }
    look(tier);
    // Every tier reached, highest first, at every call: the service keeps the highest progress.
    for (int t = tier; t >= 1; --t)
        eng().games().report_achievement(v.achievement_tier_id[static_cast<std::size_t>(t - 1)], 100, [](bool) {});
}

routine game_manager_script::gate_fire_ani_corou() {
    // The loop below never ends, so a second copy would step the same two renderers out of time
    // with the first. The flag goes up before the first wait, which leaves no gap for another
    // start.
    if (gate_ani_chk) co_return;
    gate_ani_chk = true;
    player_state_screen& v = level_screen;
    v.gate_fire_1_SpriteRenderer->col = {1, 1, 1, 0.7f};
    v.gate_fire_2_SpriteRenderer->col = {1, 1, 1, 0.7f};
    for (;;) {
        for (int frame = 0; frame < flame_frames; ++frame) {
            // A missing frame keeps the previous picture but still takes its wait, so the cycle
            // stays eight waits long.
            if (auto img = v.gate_fire_sprite_script->at(frame)) {
                v.gate_fire_1_SpriteRenderer->img = *img;
                v.gate_fire_2_SpriteRenderer->img = *img;
            }
            co_await wait_fire;
        }
    }
}

void game_manager_script::item_chk() {
    player_state_screen& v = level_screen;
    show(v.state_pop_item_set, false);
    for (game_object* mark : v.state_pop_item) show(mark, false);
    static constexpr char items[] = {'a', 'b', 'c', 'd'};
    // Bought items are letters in shop_buy_save_string, in the order of the marks: "bd" shows
    // entries 1 and 3, and with none of the letters the whole set stays hidden. The loop runs to
    // the length of state_pop_item, which must not exceed the four letters.
    for (std::size_t i = 0; i < v.state_pop_item.size(); ++i) {
        if (shop_buy_save_string.find(items[i]) == std::string::npos) continue;
        show(v.state_pop_item_set, true);
        show(v.state_pop_item[i], true);
    }
}

void game_manager_script::player_state_pop_open() {
    player_state_screen& v = level_screen;
    const bool russian = text_script::language_string == "RUSIA";   // its labels are longer
    v.player_state_left_obj->local_position.x = russian ? 0 : -80;
    v.player_state_right_obj->local_position.x = russian ? 260 : 180;
    item_chk();
    // Each tier adds 1 and item d adds 10, so tier 3 with the item gives 13.
    player_summon_rate_plus = player_tier_of(player_lv) + (shop_buy_save_string.find('d') != std::string::npos ? 10 : 0);
    // Level and icon are copied from the main screen, so player_lv_set must have run since the
    // last level change.
    v.player_state_lv_text->text = v.player_lv_text->text;
    v.player_state_pop_icon->img = v.player_icon_SpriteRenderer->img;
    play(&sound_script::pop_open_play);
    play(&sound_script::score_up_sound_play);
    // In this mode the back key closes the pop-up, except while class_up_start_bool is set.
    game_state = "state";
    show(screens.player_state_pop_obj, true);
    // An inactive skill adds 0. The state is read once, at opening, and the text built below keeps
    // that value.
    skill_9_plus_int = skill_script::skill_9_act_bool ? canvas_skill_script::skill_9_damage : 0;
    skill_10_plus_int = skill_script::skill_10_act_bool ? canvas_skill_script::skill_10_damage : 0;

    // Float sums, left to right, each integer term made a float first.
    using a = artifact_script;
    using m = monster_pop_script;
    auto f = [](auto n) { return static_cast<float>(n); };
    const float values[] = {
        a::artifact_atk_bonus + f(player_lv) + f(m::chk_monster_power_total_all) + f(skill_9_plus_int),
        a::artifact_speed_bonus + f(m::chk_monster_speed_total_all),
        a::artifact_criatk_bonus + f(m::chk_monster_cri_power_total_all) + f(skill_10_plus_int),
        a::artifact_crirate_bonus + f(m::chk_monster_cri_rate_total_all),
        a::artifact_gold_bonus + f(m::chk_monster_gold_bonus_all),
        a::artifact_soul_bonus,
        a::artifact_summon_bonus,
        a::artifact_skill_time_bonus,
    };
    player_lv_bonus_string = float_text(values[0]);
    // Each pass first closes the line before it with "%", and the last "%" follows after the loop.
    // A rate of 13 starts as "+13" and becomes "+13%" on the first pass.
    std::string lines = "+" + int32_text(player_summon_rate_plus);
    for (float value : values) lines += "%\n+" + float_text(value);
    v.player_state_right_text->text = lines + "%";

    class_up_offer_set();
}

routine game_manager_script::player_lv_ani_start() {
    ui_text* level = level_screen.player_state_lv_text;
    // Two rounds of yellow and white and a last yellow half second make three flashes in 2.5 s,
    // ending on white.
    for (int blink = 0; blink < 2; ++blink) {
        level->col = color_yellow;
        co_await wait_seconds(0.5f);
        level->col = color_white;
        co_await wait_seconds(0.5f);
    }
    level->col = color_yellow;
    co_await wait_seconds(0.5f);
    level->col = color_white;
}

}  // namespace grim
