// The duel's totals on the race display, and its results: the win, the loss and the win by the
// opponent's disconnection, with their emblem, pop-up and award.
#include <cmath>
#include <limits>

#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/skill_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

enum result_kind { result_win, result_lose, result_win_by_disconnection };

// What a result pays, the first time only.
struct award {
    int gems;
    int scrolls;
    int wins;
};
constexpr award awards[] = {{20, 3, 1}, {10, 1, 0}, {20, 3, 1}};

int add_capped(int value, int more) {
    return value > std::numeric_limits<int>::max() - more ? std::numeric_limits<int>::max() : value + more;
}

std::string percent_text(float share) { return int32_text(static_cast<int>(std::nearbyint(share * 100.0f))) + "%"; }

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

}  // namespace

// The totals in their short form, each side's share as a whole percent (rounded half to even, each
// on its own, so the two may make 99 or 101) and the bars' targets. With nothing dealt yet both
// sides stand at 0% and the bars meet in the middle. The shares come from the two totals rather
// than from their sum, which saturates at the decimal's largest value.
void pvp_script::pvp_vs_damage_set() {
    if (gm* g = gm::game_manager_script_singleton) {
        g->number_string_change_gold(pvp_player_1_total_damage);
        test_text_1->text = gm::number_string;
        g->number_string_change_gold(pvp_player_2_total_damage);
        test_text_2->text = gm::number_string;
    }
    pvp_total_damage = pvp_player_1_total_damage + pvp_player_2_total_damage;
    const float own = pvp_player_1_total_damage.to_float();
    const float theirs = pvp_player_2_total_damage.to_float();
    if (!(own + theirs > 0)) {
        player_1_damage_percent->text = "0%";
        player_2_damage_percent->text = "0%";
        bar_target_x_player_1 = 0.5f;
        bar_target_x_player_2 = 0.5f;
        return;
    }
    bar_target_x_player_1 = own / (own + theirs);
    bar_target_x_player_2 = theirs / (own + theirs);
    player_1_damage_percent->text = percent_text(bar_target_x_player_1);
    player_2_damage_percent->text = percent_text(bar_target_x_player_2);
}

// The countdown's end. A tie is a win.
void pvp_script::win_lose_chk() {
    skill_bar_layout("pvp_end");
    phase = duel_phase::result;
    result_time = eng().time().time;
    const bool won = pvp_player_1_total_damage >= pvp_player_2_total_damage;
    eng().log().line("duel result: " + std::string(won ? "win" : "lose") + ", own " + pvp_player_1_total_damage.to_string() +
                     ", opponent " + pvp_player_2_total_damage.to_string());
    if (won) win_pop_open();
    else lose_pop_open();
}

void pvp_script::win_pop_open() { result_open(result_win); }
void pvp_script::lose_pop_open() { result_open(result_lose); }
void pvp_script::win_dis_pop_open() { result_open(result_win_by_disconnection); }

void pvp_script::result_open(int kind) {
    const bool won = kind != result_lose;
    if (sound_script* s = sound_script::sound_singleton) {
        if (won) s->win_sound_play();
        else s->lose_sound_play();
    }
    game_object* emblem = kind == result_win ? win_obj : kind == result_lose ? lose_obj : dis_obj;
    for (game_object* o : {win_obj, lose_obj, dis_obj}) show(o, o == emblem);
    if (won) show(canvas_celebration, true);
    gm* g = gm::game_manager_script_singleton;
    if (kind == result_win && g != nullptr) g->achieve_chk_pvp(1);

    // Only the first result of a match shows its pop-up and pays.
    if (!pvp_award_chk_bool) {
        pvp_award_chk_bool = true;
        show(kind == result_win ? win_pop : kind == result_lose ? lose_pop : win_dis_pop, true);
        const award& a = awards[kind];
        preference_store& store = eng().store();
        store.begin_batch();   // the gems, the scrolls and the win land together
        gm::gem_total = add_capped(gm::gem_total, a.gems);
        gm::monster_revive_scroll = add_capped(gm::monster_revive_scroll, a.scrolls);
        if (g != nullptr) {
            g->game_gem_set();
            g->monster_revive_scroll_set();
        }
        if (a.wins > 0) {
            gm::pvp_win = add_capped(gm::pvp_win, a.wins);
            store.set_int("PVP_WIN", gm::pvp_win);
        }
        store.commit_batch();
    }

    select_win_obj = emblem;
    start_routine(award_set_ani_corou(emblem), "award_set_ani_corou");
    if (skill_manager_skill_script != nullptr) skill_manager_skill_script->skill_act_reset();
    gm::monster_attack_act_bool = false;
}

// The emblem pops: from nothing past its size, then settles, one step a frame. The emblem is laid
// out at its full size, so its scale runs to 1.125 and back to 1 in eight and 250 steps.
routine pvp_script::award_set_ani_corou(game_object* emblem) {
    vec3& s = emblem->local_scale;
    s = {0, 0, s.z};
    while (s.x < 1.125f) {
        s.x += 0.125f;
        s.y += 0.125f;
        co_await next_frame{};
    }
    while (s.x > 1.0f) {
        s.x -= 0.0005f;
        s.y -= 0.0005f;
        co_await next_frame{};
    }
}

// The result pop-up's close button: the pop-up goes, the room is left and the start button
// comes back for the next duel (after a win by disconnection too: there is nobody left to race).
void pvp_script::win_lose_pop_close() {
    show(canvas_celebration, false);
    if (skill_manager_skill_script != nullptr) skill_manager_skill_script->skill_act_reset();
    for (game_object* o : {win_pop, lose_pop, win_dis_pop}) show(o, false);
    if (phase == duel_phase::result || (phase == duel_phase::race && pvp_award_chk_bool)) back_to_idle();
}

}  // namespace grim
