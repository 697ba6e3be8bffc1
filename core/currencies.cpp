// Gold, mana, gems, revive scrolls and tickets: their counters, their blinks and the coin value.
#include "battle/effect_manager.h"
#include "battle/monster_pop_script.h"
#include "core/game_manager_script.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "skills/artifact_script.h"

namespace grim {

namespace {
void show(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}
// The null test is needed here: gold_not_enough passes no second text to slow_blink_corou.
void paint(ui_text* t, color c) {
    if (t != nullptr) t->col = c;
}
}  // namespace

// Refreshes the counter only; unlike the mana and gem versions it stores nothing, which is left to
// game_gold_save.
void game_manager_script::game_gold_set() {
    if (gold_total < decimal_number(0)) gold_total = 0;
    number_string_change_gold(gold_total);
    show(gold_total_text, number_string);
}

// Stores the mana as decimal text and, unlike the gems, without forcing it to the disk.
void game_manager_script::game_mana_set() {
    if (mana_total < 0) mana_total = 0;
    number_string_change(mana_total);
    show(mana_total_text, number_string);
    mana_total_save_string = int64_text(mana_total);
    eng().store().set_string("MANA_TOTAL", mana_total_save_string);
}

void game_manager_script::game_gem_set() {
    if (gem_total < 0) gem_total = 0;
    number_string_change(gem_total);
    show(gem_total_text, number_string);
    eng().store().set_int("GEM_TOTAL", gem_total);
    eng().store().sync_now();   // gems are paid for or paid out: on the disk at once
}

// Both kinds of scroll go through the one number_string, so the first number must reach its three
// texts before the second is converted.
void game_manager_script::monster_revive_scroll_set() {
    if (monster_revive_scroll < 0) monster_revive_scroll = 0;
    if (monster_revive_scroll_high < 0) monster_revive_scroll_high = 0;
    number_string_change(monster_revive_scroll);
    for (ui_text* t : {monster_revive_scroll_total_text, revive_scroll_total_num_btn_text, shop_revive_scroll_now_text})
        show(t, number_string);
    eng().store().set_int("MONSTER_REVIVE_SCROLL", monster_revive_scroll);
    number_string_change(monster_revive_scroll_high);
    for (ui_text* t : {monster_revive_scroll_high_total_text, revive_scroll_high_total_num_btn_text,
                       shop_revive_scroll_high_now_text})
        show(t, number_string);
    eng().store().set_int("MONSTER_REVIVE_SCROLL_HIGH", monster_revive_scroll_high);
    eng().store().sync_now();
}

// Writes the gold as text, since it is a decimal_number, and leaves the sync to other calls.
void game_manager_script::game_gold_save() {
    gold_total_save_string = gold_total.to_string();
    eng().store().set_string("GOLD_TOTAL", gold_total_save_string);
}

void game_manager_script::ticket_save() {
    eng().store().set_int("TICKET_RAN", ticket_ran);
    eng().store().set_int("TICKET_STAR", ticket_star);
    eng().store().sync_now();
}

void game_manager_script::gold_ani_start() { start_routine(gold_ani_start_corou(), "gold_ani_start_corou"); }

routine game_manager_script::gold_ani_start_corou() {
    paint(gold_total_text, {1, 1, 1, 0.8f});
    co_await wait_003;
    paint(gold_total_text, {1, 1, 1, 1});
}

// The short blink: red, white, red, white, each colour held for two 0.03 s waits.
routine game_manager_script::counter_blink_corou(ui_text* counter) {
    for (int i = 0; i < 2; ++i) {
        paint(counter, color_red);
        co_await wait_003;
        co_await wait_003;
        paint(counter, color_white);
        // The last white needs no hold: the routine ends after six waits, about 0.18 seconds, with
        // the counter left white.
        if (i == 0) {
            co_await wait_003;
            co_await wait_003;
        }
    }
}

// These three are plain functions that hand back the shared blink for their counter; the caller
// has to start the routine.
routine game_manager_script::gold_no_ani_start() { return counter_blink_corou(gold_total_text); }
routine game_manager_script::mana_no_ani_start() { return counter_blink_corou(mana_total_text); }
routine game_manager_script::gem_no_ani_start() { return counter_blink_corou(gem_total_text); }

// The slow blink, 0.1 s a colour.
routine game_manager_script::slow_blink_corou(ui_text* first, ui_text* second) {
    const color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    for (int i = 0; i < 2; ++i) {
        paint(first, red);
        paint(second, red);
        co_await wait_seconds(0.1f);
        paint(first, white);
        paint(second, white);
        if (i == 0) co_await wait_seconds(0.1f);
    }
}

routine game_manager_script::gold_not_enough() { return slow_blink_corou(gold_total_text, nullptr); }
routine game_manager_script::mosnter_revive_scroll_not_enough() {
    return slow_blink_corou(monster_revive_scroll_total_text, revive_btn_text);
}

// Works out the gold of one drop ahead of time and keeps it in get_gold_final for gold_drop_plus.
// It must run again when the stage, the slots or a bonus changes, or drops keep paying the old
// amount.
void game_manager_script::gold_drop_plus_set() {
    int n = 2 * slot(1).monster_num;
    for (int s = 2; s <= slot_count; ++s) n += slot(s).monster_num;
    monster_num_total_plus = n;
    boss_gold_int = game_sub_stage == 10 ? 2 : 1;
    // Both shares are cut to whole numbers, and the 1 added below keeps the drop from falling to
    // zero with few monsters. With n = 40 and stage 50, a is 8 and b is 15, so the base is 50 * 24
    // = 1200, or 2400 at sub-stage 10.
    const int a = static_cast<int>(static_cast<float>(n) * 0.2f);
    const int b = static_cast<int>(static_cast<float>(game_stage) * 0.3f);
    // In 64 bits: the product passes 32 bits at high stages.
    const std::int64_t base = static_cast<std::int64_t>(boss_gold_int) * game_stage * (static_cast<std::int64_t>(a) + 1 + b);
    get_gold = decimal_number(base);
    // The bonuses are percentages, each taken from the base and then added, so they do not
    // compound: 50 and 20 give about 1.7 times the base, not 1.8.
    const decimal_number t(static_cast<float>(monster_pop_script::chk_monster_gold_bonus_all) * 0.010001f);
    const decimal_number art(artifact_script::artifact_gold_bonus * 0.010001f);
    get_gold_final = get_gold + get_gold * t + get_gold * art;
}

void game_manager_script::gold_drop_plus() {
    decimal_number v = get_gold_final;
    // An opened gold box multiplies the drop by the stage plus twice the weighted monster count:
    // stage 50 and a count of 40 give 130 times.
    if (effect_manager::box_open_gold_bool)
        v = v * decimal_number(static_cast<std::int64_t>(game_stage) + 2 * static_cast<std::int64_t>(monster_num_total_plus));
    gold_total += v;
    if (game_manager_script_singleton != nullptr) game_manager_script_singleton->game_gold_set();
}

// Fills in the amounts before the panel moves, then slides it in, holds it for two seconds and
// slides it out again.
routine game_manager_script::invasion_get_gold_start(std::int64_t gold) {
    number_string_change(gold);
    show(invation_get_gold_text, "+" + number_string);
    // Each amount stands beside its currency's icon: the gold, and under it the mana when the
    // minute paid some.
    const bool mana = invation_get_mana > 0;
    if (mana) show(invation_get_mana_text, "+" + int64_text(invation_get_mana));
    if (invasion_get_mana_row != nullptr) invasion_get_mana_row->set_active(mana);
    // Lifts the gold row by 24 to make room for the mana under it, and sets it back to the middle
    // when there is none.
    if (invasion_get_gold_row != nullptr) invasion_get_gold_row->local_position.y = mana ? 24.0f : 0.0f;
    vec3& p = invasion_get_gold_obj->local_position;
    p.x = -650;
    // Steps of 10 from -650 pass the limit at -320, after 33 frames, and the panel rests there.
    while (p.x <= -324) {
        p.x += 10;
        co_await next_frame{};
    }
    co_await wait_seconds(2);
    // The way out ends one step beyond the start, at -660; the next call sets -650 again.
    while (p.x >= -650) {
        p.x -= 10;
        co_await next_frame{};
    }
}

void game_manager_script::test_gold_up() {
    gold_total += decimal_number(1000000);
    gem_total += 10000;
    // The gems are stored by their refresh, while the gold changes only in memory and on its
    // counter.
    game_gold_set();
    game_gem_set();
}

}  // namespace grim
