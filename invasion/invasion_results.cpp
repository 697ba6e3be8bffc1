// The end of an invasion battle: the result pop-up with its stamp and what a won castle stores,
// the leave pop-up, the automatic return nine seconds after a result, and the return to the map.
#include <algorithm>

#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "invasion/invasion_view.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using gm = game_manager_script;
using invasion_view::show;
using invasion_view::sound;

}  // namespace

// Progress moves only from the castle before the one fought to that castle: a castle taken
// meanwhile in another way, or a target changed behind the pop-up, stores nothing.
void invasion_script::castle_taken_store() {
    const int n = battle.battle_castle;
    // A battle_castle of 0 means a tower was fought, which moves no castle progress. A repeated
    // call is harmless too: after castle 39 is stored over 38, the count is 39, no longer 38, and
    // the function returns here.
    if (n == 0 || gm::invasion_clear_int != n - 1) return;
    preference_store& store = eng().store();
    // Progress and the monster number go into one batch, so the store cannot hold the castle
    // without the monster it unlocks.
    store.begin_batch();
    gm::invasion_clear_int = n;
    store.set_int("INVASION_CLEAR_INT", n);
    if (invasion_castle_kind(n) == castle_kind::monster) {
        // The maximum keeps a higher number already reached; a castle's monster can raise it but
        // not lower it.
        gm::monster_high_num = std::max(gm::monster_high_num, invasion_castle_monster(n));
        store.set_int("MONSTER_HIGH_NUM", gm::monster_high_num);
    }
    store.commit_batch();
}

// The result code picks the outcome: 1 gold, 4 mana and 3 monster are castle wins, 2 is a loss, 5
// a tower result. Codes 1 to 4 share the win pop-up, with the stamp picture telling win from loss,
// while 5 is left to tower_result and counts as won.
routine invasion_script::invasion_win_start(int num) {
    // The count starts before the two-second wait below. From 10 it makes nine one-second waits,
    // so the result stays up for about seven seconds before the automatic return.
    battle.invasion_end_count = 10;
    start_routine(invasion_end_count_corou(), "invasion_end_count_corou");
    invasion_end_pop_close();
    show(battle.invasion_win_monster_thum, false);
    invasion_end_chk = true;
    co_await wait_seconds(2);

    if (auto* g = gm::game_manager_script_singleton) g->achieve_chk_invasion(1);
    text_script* texts = text_script::text_script_singlton;
    sound_script* s = sound();
    const bool won = num == 1 || num == 3 || num == 4 || num == 5;
    if (num >= 1 && num <= 4) {
        show(battle.invasion_win_pop, true);
        if (s != nullptr) (won ? s->win_sound_play() : s->lose_sound_play());
        if (auto pic = battle.win_obj_sprite_script->at(won ? 0 : 1)) battle.win_obj_Image->img = *pic;
    }
    // A reference into the stamp object: the wins below move x and y and hand z back unchanged.
    vec3& stamp = battle.win_obj->local_position;
    switch (num) {
    case 1:
    case 4:
        if (texts != nullptr) {
            if (num == 1) texts->invasion_win_info_set(invasion_pop_gold_text->text);
            else texts->invasion_win_info_set_mana(invasion_pop_gold_text->text);
        }
        stamp = {0, 100, stamp.z};
        castle_taken_store();
        break;
    case 2:
        if (texts != nullptr) texts->invasion_lose_info_set();
        break;
    case 3:
        show(battle.invasion_win_monster_thum, true);
        battle.invasion_win_monster_name_text->text = pop_monster_name_text->text;
        battle.invasion_win_monster_thum_Image->img = pop_monster_thum_Image->img;
        if (texts != nullptr) texts->invasion_win_info_set_monster();
        stamp = {0, 200, stamp.z};
        castle_taken_store();
        // Runs after the store, so monster_high_num already includes this castle's monster when
        // the capture counted.
        battle.monster_set_monster_script->new_monster_get();
        break;
    case 5: tower_result(); break;
    default: break;
    }
    if (num >= 1 && num <= 5) {
        show(battle.canvas_celebration, won);
        show(battle.canvas_invasion_lose, !won);
    }

    vec3& scale = battle.win_obj->local_scale;
    scale = {0, 0, 0};
    // The stamp grows by 0.5 a frame, reaching 4.5 in nine frames, then shrinks by 0.002 a frame
    // to about 4.0, roughly 250 frames. The steps are per frame, so the duration follows the frame
    // rate.
    while (scale.x < 4.5f) {
        scale = {scale.x + 0.5f, scale.y + 0.5f, scale.z + 0.5f};
        co_await next_frame{};
    }
    while (scale.x > 4.0f) {
        scale = {scale.x - 0.002f, scale.y - 0.002f, scale.z - 0.002f};
        co_await next_frame{};
    }
}

void invasion_script::invasion_end_pop_open() {
    if (sound_script* s = sound()) {
        s->score_up_sound_play();
        s->pop_open_play();
    }
    show(battle.invasion_end_pop_obj, true);
}

void invasion_script::invasion_end_pop_close() {
    if (sound_script* s = sound()) s->score_up_sound_play();
    show(battle.invasion_end_pop_obj, false);
}

routine invasion_script::invasion_end_count_corou() {
    for (;;) {
        // The count is read afresh after each wait, which lets other code stop it: with 0 stored,
        // next is -1 and the routine ends without a return.
        const int next = battle.invasion_end_count - 1;
        if (next < 0) co_return;
        if (next == 0) {
            invasion_end();
            co_return;
        }
        battle.invasion_end_count = next;
        co_await wait_seconds(1);
    }
}

// A second call while the return runs (the button and the automatic return in one frame) does
// nothing: the map comes back once.
void invasion_script::invasion_end() {
    if (battle.returning_bool) return;
    invasion_end_chk = true;
    // Stops a count still waiting, so leaving by the button is not followed by an automatic
    // return.
    battle.invasion_end_count = 0;
    if (sound_script* s = sound()) s->pop_open_play();
    gm::sleep_chk_count = 0;
    invasion_start_bool = false;
    gm::monster_attack_act_bool = false;
    // Set before the routine starts and cleared near its end, so the guard above holds through the
    // one-second wait.
    battle.returning_bool = true;
    start_routine(invasion_end_corou(), "invasion_end_corou");
}

routine invasion_script::invasion_end_corou() {
    auto* g = gm::game_manager_script_singleton;
    skill_script* skills = battle.skill_set_skill_script;
    skills->skill_act_reset();
    if (g != nullptr) g->start_routine(g->black_bg_all_start(), "black_bg_all_start");
    co_await wait_seconds(1);

    show(battle.invasion_monster_obj, false);
    show(battle.invasion_win_pop, false);
    show(tower.invasion_win_tower_pop, false);
    show(battle.canvas_celebration, false);
    show(battle.canvas_invasion_lose, false);
    // Reset again because a second has passed since the first reset.
    skills->skill_act_reset();
    set_monster_pos(2);
    show(tower.tower_battle_set, false);
    show(tower.tower_flag_set, false);
    battle.invasion_battle_castle->col = gm::color_a_0;
    show(battle.invasion_end_pop_obj, false);
    // The two lists pair by index. An empty state list, as after an earlier return, restores
    // nothing.
    for (std::size_t i = 0; i < battle.field_hide_obj.size() && i < battle.field_hide_was_active.size(); ++i)
        battle.field_hide_obj[i]->set_active(battle.field_hide_was_active[i]);
    battle.field_hide_was_active.clear();
    invasion_battle_hold_bool = false;
    battle.returning_bool = false;
    if (g != nullptr) g->menu_click("map");
    invasion_bonus_map_show();
}

}  // namespace grim
