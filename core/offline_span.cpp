// Time away: the span since the close time of the last full save feeds the battle-point
// regeneration and the shop's periods, offers the invasion's come-back bonus, and pays the
// offline gold bonus with its pop-up.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/date_time.h"
#include "platform/ui.h"

namespace grim {

namespace {

constexpr int comback_minute_cap = 1440;   // one day's worth at most

}  // namespace

// Runs at start-up and on every resume and focus gain with the stored close time. One absence is
// credited once: the platform may report a start-up and a focus gain, or a resume and a focus
// gain, for the same return, and the close time already credited is then passed over.
void game_manager_script::game_comeback_chk() {
    const std::optional<local_date_time> closed = parse_date_time(game_close_time);
    if (!closed) {
        eng().log().warning("stored SAVE_GAME_CLOSE_TIME '" + game_close_time + "' is unreadable; no time away is credited");
        return;
    }
    if (game_close_time == comback_close_time_credited) return;
    comback_close_time_credited = game_close_time;
    battle_point_remaider_int = 0;

    // A clock set back counts as no time away; a span past the 32-bit range is cut to it.
    const std::int64_t span = std::clamp<std::int64_t>(span_between(*closed, eng().now()).total_seconds(), 0,
                                                       std::numeric_limits<int>::max());
    const int seconds = static_cast<int>(span);
    comback_hour = seconds / 3600;
    comback_minute = seconds / 60;
    comback_second = seconds;
    comback_second_bonus = seconds;
    comback_second_x2 = seconds;
    comback_second_battle_point = seconds;
    eng().log().line("comback_minute = " + std::to_string(comback_minute) + " ||| Hour = " +
                     std::to_string(comback_hour) + " ||| Second = " + std::to_string(comback_second));
    start_routine(invastion_bonus_chk_corou(), "invastion_bonus_chk_corou");
}

// Half a second later, so that at start-up the saved game is loaded by then.
routine game_manager_script::invastion_bonus_chk_corou() {
    co_await wait_seconds(0.5f);
    if (comback_minute > 5 && slot(1).monster_num != 0) {
        comback_minute_bonus = std::min(comback_minute, comback_minute_cap);
        if (auto* inv = eng().active_scene()->find_component<invasion_script>(true))
            inv->invasion_bonus_set(comback_minute_bonus);
    }
    login_bonus_pop_open_chk();
}

// More than an hour away with a monster in slot 1: stage × 10 gold a minute, for a day at most.
// The gold reaches the store with the next full save.
void game_manager_script::login_bonus_pop_open_chk() {
    if (comback_minute <= 60 || slot(1).monster_num == 0) return;
    comback_minute_bonus = std::min(comback_minute, comback_minute_cap);
    screens.canvas_bg_black->set_active(true);
    screens.login_bonus_pop->set_active(true);
    sound_script::pop_sounds_play();
    const std::int64_t gold = static_cast<std::int64_t>(game_stage) * 10 * comback_minute_bonus;
    gold_total += decimal_number(gold);
    game_gold_set();
    number_string_change(gold);
    login_bonus_gold_text->text = number_string;
}

void game_manager_script::invasion_bonus_pop_close() {
    sound_script::pop_sounds_play();
    screens.login_bonus_pop->set_active(false);
    screens.canvas_bg_black->set_active(false);
}

}  // namespace grim
