// Battle points: the entries of invasion, tower and duel battles, at most five held, one more
// every 300 s of game time, with credit for the time the game was closed.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"

namespace grim {

namespace {

constexpr int battle_point_max = 5;
constexpr int battle_point_period = 300;

// The points a completed period adds beside its own, and the seconds it carries, for the
// seconds served: more than 1500 gives 4 more; above 1200, 900 and 600 give 3, 2 and 1 and carry
// the rest; above 300 carries the rest alone.
struct offline_credit {
    int points;
    int carried;
};
offline_credit credit_for(std::int64_t served) {
    if (served > 1500) return {4, 0};
    for (int points : {3, 2, 1, 0}) {
        const int floor = battle_point_period * (points + 1);
        if (served > floor) return {points, static_cast<int>(served - floor)};
    }
    return {0, 0};
}

void refresh_displays(scene& s) {
    if (auto* inv = s.find_component<invasion_script>(true)) inv->battle_point_set();
    if (auto* pvp = s.find_component<pvp_script>(true)) pvp->battle_point_set();
}

}  // namespace

// Never below 0: a spend that finds no point (a race started as the last one went) takes nothing.
void game_manager_script::battle_point_minus() {
    battle_point = std::max(battle_point - 1, 0);
    eng().store().set_int("BATTLE_POINT", battle_point);
}

void game_manager_script::battle_point_plus() {
    if (sound_script::sound_singleton != nullptr) sound_script::sound_singleton->alarm_sound_play();
    battle_point = std::min(battle_point + 1, battle_point_max);
    eng().store().set_int("BATTLE_POINT", battle_point);
    refresh_displays(*eng().active_scene());
}

// While the shop's ad item is held (every load sets it) the points refill at once; the refill
// reaches the store with the next full save.
void game_manager_script::battle_point_time_start() {
    if (shop_ad_item == 1) {
        battle_point = battle_point_max;
        refresh_displays(*eng().active_scene());
        return;
    }
    comback_second_battle_point = 0;
    battle_point_time_ing_chk = 1;
    battle_point_time_progress = 0;
    eng().store().set_int("BATTLE_POINT_TIME_ING_CHK", 1);
    start_routine(battle_point_time_go_corou(), "battle_point_time_go_corou");
}

// Called by both displays, and so again by the refresh that a refill or a completion makes:
// five points end the chain, and a running period is never doubled.
void game_manager_script::battle_point_refill_chk() {
    if (battle_point >= battle_point_max) {
        battle_point_remaider_int = 0;
        return;
    }
    if (battle_point_start_bool) return;
    if (game_manager_script* g = game_manager_script_singleton) g->battle_point_time_start();
}

routine game_manager_script::battle_point_time_go_corou() {
    battle_point_start_bool = true;
    eng().log().line("!!!!!!!!! start battle poine time");
    for (;;) {
        const std::int64_t p = battle_point_time_progress;
        const std::int64_t c = comback_second_battle_point;
        const std::int64_t r = battle_point_remaider_int;
        if (p + c + r >= battle_point_period || battle_point >= battle_point_max) {
            battle_point_remaider_int = 0;
            eng().log().line("!!!!! battle_point_up!!!!");
            battle_point_time_ing_chk = 0;
            eng().store().set_int("BATTLE_POINT_TIME_ING_CHK", 0);
            battle_point_start_bool = false;
            const offline_credit credit =
                credit_for(static_cast<std::int64_t>(battle_point_time_progress) + comback_second_battle_point);
            battle_point += credit.points;
            battle_point_remaider_int = credit.carried;
            battle_point_plus();
            co_return;
        }
        battle_point_time_progress = static_cast<int>(p + 1);
        const int left = static_cast<int>(battle_point_period - 1 - p - c - r);
        battle_point_time_m = left / 60;
        battle_point_time_s = left % 60;
        battle_point_time_m_string = std::to_string(battle_point_time_m);
        battle_point_time_s_string = (battle_point_time_s <= 9 ? "0" : "") + std::to_string(battle_point_time_s);
        for (ui_text* t : {battle_point_time_text, battle_point_time_text_pvp})
            t->text = battle_point_time_m_string + ":" + battle_point_time_s_string;
        co_await wait_seconds(1);
    }
}

routine game_manager_script::battle_point_no_text_ani() {
    const color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    for (int step = 0; step < 4; ++step) {
        for (ui_text* t : {battle_point_time_text, battle_point_time_text_pvp}) t->col = step % 2 == 0 ? red : white;
        if (step < 3) co_await wait_seconds(0.1f);
    }
}

// The full save keeps what a running period has served, its time away and carried seconds
// included; those are then part of the progress and must not be counted a second time. With no
// period running the countdown last shown is written, as it always was (the key is then unused).
int game_manager_script::battle_point_time_progress_folded() {
    if (!battle_point_start_bool) return battle_point_period - battle_point_time_s - 60 * battle_point_time_m;
    const std::int64_t served = static_cast<std::int64_t>(battle_point_time_progress) +
                                comback_second_battle_point + battle_point_remaider_int;
    comback_second_battle_point = 0;
    battle_point_remaider_int = 0;
    return static_cast<int>(std::min<std::int64_t>(served, std::numeric_limits<int>::max()));
}

}  // namespace grim
