// The Tower of Infinity: a stack of four floor objects reused in turn, each fallen floor sliding
// the stack down one floor, the 60-second countdown that always ends the climb, the reward by the
// floor reached with the best floor of each tower, and the result's end animation.
#include <algorithm>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "invasion/invasion_view.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using gm = game_manager_script;
using invasion_view::show;
using invasion_view::sound;

// One slide in tower_down_corou covers this same distance, 20 × 0.03, so the spacing and the
// slide's step and limit must change together.
constexpr float floor_spacing = 0.6f;
// Each floor lies slightly lower in z than the one beneath it. A reused floor drops by a further
// 0.004, so the first goes from -0.0001 to -0.0041, past the fourth at -0.003, and the order
// holds.
constexpr float floor_depth[tower_floor_objects] = {-0.0001f, -0.001f, -0.002f, -0.003f};
// The order follows invasion_towers, since one index picks both the tower and its key. A changed
// key would no longer find the best floor stored under the old one.
constexpr const char* tower_best_keys[] = {"TOWER_A_BEST_INT", "TOWER_B_BEST_INT", "TOWER_C_BEST_INT",
                                           "TOWER_D_BEST_INT", "TOWER_E_BEST_INT"};

std::string floor_text(int floor) { return int32_text(floor) + text_script::tower_floor_text; }

}  // namespace

void tower_screen::bind(field_binder& b) {
    b.object(GRIM_FIELD(tower_battle_set));
    b.objects(GRIM_FIELD(tower_floor));
    b.object(GRIM_FIELD(tower_flag_set));
    b.component_ref(GRIM_FIELD(tower_flag_text));
    b.object(GRIM_FIELD(invasion_win_tower_pop));
    b.object(GRIM_FIELD(end_tower_obj));
    b.object(GRIM_FIELD(end_flag_obj));
    b.object(GRIM_FIELD(tower_award_obj_gold));
    b.object(GRIM_FIELD(tower_award_obj_mana));
    b.component_ref(GRIM_FIELD(tower_win_flag_text));
    b.component_ref(GRIM_FIELD(tower_award_gold_text));
    b.component_ref(GRIM_FIELD(tower_award_mana_text));
    if (tower_floor.size() != tower_floor_objects) b.fail("tower_floor", "needs the four floor objects");
}

// The tower fought is the one tapped, checked at the attack; its floors and rewards follow it.
void invasion_script::tower_next(int num) {
    // Setup with 0 must come before any call with 1, because the later floors build on the counter
    // and base hit points it leaves. Any other number does nothing.
    tower_screen& t = tower;
    // An index outside the table gives a null entry, and setup then keeps the base hit points
    // already held.
    const tower_entry* entry =
        battle.battle_tower >= 0 && battle.battle_tower < static_cast<int>(invasion_towers.size())
            ? &invasion_towers[static_cast<std::size_t>(battle.battle_tower)]
            : nullptr;
    if (num == 0) {
        for (int i = 0; i < tower_floor_objects; ++i) {
            vec3& p = t.tower_floor[static_cast<std::size_t>(i)]->local_position;
            p = {p.x, floor_spacing * static_cast<float>(i), floor_depth[i]};
        }
        // The counter runs three ahead of the floor number: 4 means floor 1. The first advance
        // makes it 5, whose remainder by 4 is 1, and that selects the lowest floor object.
        t.tower_clear_int = 4;
        if (entry != nullptr) t.tower_hp_basic = entry->floor_1_hp;
        battle.castle_invasion_hp_now = 0;
        castle_invasion_hp_max = t.tower_hp_basic;
        invasion_castle_hp_view();
        t.tower_flag_text->text = floor_text(1);
        return;
    }
    if (num != 1) return;
    battle.invasion_hp_bar->local_scale.x = 100;
    if (effect_manager* fx = effect_manager::effect_manager_singlton) {
        fx->particle_castle_bomb_invasion_ParticleSystem->play();
        fx->particle_castle_bomb_ParticleSystem->play();
    }
    // The counter rises before the flag text, the hit points and the floor object are worked out,
    // as all three derive from it.
    ++t.tower_clear_int;
    t.tower_flag_text->text = floor_text(t.tower_clear_int - 3);
    // Each floor adds half of floor 1's hit points: at counter 5, floor 2 has 1.5 times the base,
    // and at 6, floor 3 has twice the base.
    castle_invasion_hp_max = t.tower_hp_basic + t.tower_hp_basic * (decimal_number(t.tower_clear_int - 4) * *decimal_number::parse("0.5"));
    battle.castle_invasion_hp_now = 0;
    invasion_castle_hp_view();
    // Counters 5, 6, 7 and 8 give 1, 2, 3 and 0, which the index below turns into objects 0, 1, 2
    // and 3, so the floors are reused from the bottom up.
    t.selcet_tower_int = t.tower_clear_int % 4;
    // tower_1 for 1, tower_2 for 2, tower_3 for 3 and tower_4 for 0.
    t.select_tower_obj = t.tower_floor[static_cast<std::size_t>((t.selcet_tower_int + 3) % 4)];
    vec3& p = t.select_tower_obj->local_position;
    // The lift is 4 × 0.6 = 2.4, which puts the fallen floor from height 0 one spacing above the
    // top floor at 1.8. The slide then brings it down to 1.8 and the next floor to 0.
    p = {p.x, p.y + floor_spacing * tower_floor_objects, p.z - 0.004f};
    start_routine(tower_down_corou(), "tower_down_corou");
}

// Twenty steps of 0.03: in 32-bit floats nineteen of them stay just below 0.57.
routine invasion_script::tower_down_corou() {
    tower_screen& t = tower;
    t.tower_down_ing_bool = true;
    for (;;) {
        // The distance is tested before each step and cleared on the way out, so the next slide
        // counts from 0 again.
        if (t.tower_down_pos >= 0.57f) {
            t.tower_down_pos = 0;
            t.tower_down_ing_bool = false;
            co_return;
        }
        t.tower_down_pos += 0.03f;
        // All four floors move, the one just lifted included, which keeps their spacing equal.
        for (game_object* f : t.tower_floor) f->local_position.y -= 0.03f;
        co_await next_frame{};
    }
}

routine invasion_script::invasion_time_start_tower_corou() { co_await battle_countdown_corou(tower_battle_seconds); }

// The best floor is stored at once when it rises; the gold waits for the next full save, as all
// gold does, and the mana is stored by its display.
void invasion_script::tower_result() {
    tower_screen& t = tower;
    t.invasion_win_tower_pop->set_active(true);
    if (sound_script* s = sound()) s->win_sound_play();
    t.tower_win_flag_text->text = t.tower_flag_text->text;
    // This is the floor being fought when time ran out, not the number brought down: a climb that
    // ends on its first floor still counts as 1.
    const int floor = t.tower_clear_int - 3;
    const int i = battle.battle_tower;
    if (i >= 0 && i < static_cast<int>(invasion_towers.size())) {
        const tower_entry& e = invasion_towers[static_cast<std::size_t>(i)];
        t.tower_get_gold = decimal_number(floor) * decimal_number(e.gold_per_floor);
        // The floor is widened to 64 bits before the multiplication, so the product is not limited
        // to 32 bits.
        t.tower_get_mana = std::int64_t{floor} * e.mana_per_floor;
        int& best = gm::tower_best[static_cast<std::size_t>(i)];
        // An equal floor writes nothing; only a higher one reaches the store.
        if (best < floor) {
            best = floor;
            eng().store().set_int(tower_best_keys[i], best);
        }
    } else {
        t.tower_get_gold = 0;
        t.tower_get_mana = 0;
    }
    // The totals are raised before the displays are refreshed below, so those show the reward
    // already included.
    gm::gold_total = gm::gold_total + t.tower_get_gold;
    gm::mana_total += t.tower_get_mana;
    if (auto* g = gm::game_manager_script_singleton) {
        // Both conversions leave their text in the one shared number_string, so the gold text must
        // be copied out before the mana is converted.
        g->number_string_change_gold(t.tower_get_gold);
        t.tower_award_gold_text->text = gm::number_string;
        g->number_string_change(t.tower_get_mana);
        t.tower_award_mana_text->text = gm::number_string;
        g->game_gold_set();
        g->game_mana_set();
    }
    start_routine(tower_end_ani_corou(), "tower_end_ani_corou");
}

// Three movements follow one another: the tower drops, the flag drops, then the two awards slide
// in. The start places are set each time, so a second result plays from the beginning.
routine invasion_script::tower_end_ani_corou() {
    tower_screen& t = tower;
    vec3& tower_pos = t.end_tower_obj->local_position;
    vec3& flag_pos = t.end_flag_obj->local_position;
    vec3& gold_pos = t.tower_award_obj_gold->local_position;
    vec3& mana_pos = t.tower_award_obj_mana->local_position;
    const wait_seconds shake{0.05f};
    tower_pos.y = 880;
    flag_pos.y = 700;
    gold_pos.x = -500;
    mana_pos.x = 500;
    // From 880 to 220 in steps of 30 takes 22 frames and lands exactly on 220.
    while (tower_pos.y > 220) {
        tower_pos.y -= 30;
        co_await next_frame{};
    }
    if (sound_script* s = sound()) s->bomb_play(1);
    // The offsets from the resting place are -2, +2 and -2, each held for 0.05 seconds, and the +2
    // after the loop restores the exact height.
    for (float dx : {-2.0f, 4.0f, -4.0f}) {
        tower_pos.y += dx;
        co_await shake;
    }
    tower_pos.y += 2;
    while (flag_pos.y > 80) {
        flag_pos.y -= 20;
        co_await next_frame{};
    }
    if (sound_script* s = sound()) s->pop_open_play();
    for (float dx : {-2.0f, 4.0f, -4.0f}) {
        flag_pos.y += dx;
        co_await shake;
    }
    flag_pos.y += 2;
    if (sound_script* s = sound()) s->alarm_sound_play();
    // Only the gold is tested, as the mana mirrors it: after 26 frames they stand at -110 and 110.
    while (gold_pos.x < -110) {
        gold_pos.x += 15;
        mana_pos.x -= 15;
        co_await next_frame{};
    }
}

}  // namespace grim
