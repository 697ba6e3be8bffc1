// The shop's two periods. The power x2: for 600 s the monsters' power is doubled (outside the
// invasion map and the duel), and the offer comes back 1800 s after its start. The bonus: gold,
// mana and gems sized by the stage and the slot monsters, then 900 s of rest. Both count their
// seconds in game time, and the time away on top.
#include <algorithm>
#include <cstdint>

#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Minutes as a plain number, seconds as two digits: 29:59, 9:05, 0:00.
std::string clock_text(int m, int s) { return std::to_string(m) + ":" + (s <= 9 ? "0" : "") + std::to_string(s); }

void alarm() {
    if (auto* s = sound_script::sound_singleton) s->alarm_sound_play();
}

}  // namespace

void shop_script::bind_period_fields(field_binder& b) {
    b.object(GRIM_FIELD(top_x2_obj));
    b.component_ref(GRIM_FIELD(top_x2_text));
    b.object(GRIM_FIELD(shop_ad_atk_btn_obj));
    b.component_ref(GRIM_FIELD(shop_x2_text));
    b.object(GRIM_FIELD(shop_bonus_btn));
    b.component_ref(GRIM_FIELD(shop_bonus_time_text));
    b.object(GRIM_FIELD(bonus_pop_obj));
    b.component_ref(GRIM_FIELD(bonus_gold_text));
    b.component_ref(GRIM_FIELD(bonus_mana_text));
    b.component_ref(GRIM_FIELD(bonus_gem_text));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
}

// Runs after the game manager's start-up: the game is loaded and the time away credited.
void shop_script::start() {
    time_first_set();
    wait_time_chk();
}

void shop_script::time_first_set() {
    bonus_time_total = 900;
    x2_act_time_total = 600;
    x2_wait_time_total = 1800;
}

void shop_script::wait_time_chk() {
    engine& e = eng();
    x2_time_wait_chk = stored_int(e, "X2_INT");
    if (x2_time_wait_chk == 1) {
        x2_int = 2;
        x2_time_progress = stored_int(e, "X2_TIME_PROGRESS");
        start_routine(x2_time_go_corou(), "x2_time_go_corou");
        start_routine(x2_wait_time_go_corou(), "x2_wait_time_go_corou");
    } else {
        x2_time_wait_chk = 0;
        x2_int = 1;
    }
    bonus_time_ing_chk = stored_int(e, "BONUS_TIME_ING_CHK");
    if (bonus_time_ing_chk == 1) {
        bonus_time_progress = stored_int(e, "BONUS_TIME_PROGRESS");
        start_routine(bonus_time_go_corou(), "bonus_time_go_corou");
    }
}

// A running period is stored with the time away folded in, and that time is then part of its
// progress, so it is not counted again (a class-up's save or the sleep screen's hourly save
// would otherwise end the periods early). A period not running stores what was shown last.
void shop_script::save_wait_time() {
    if (x2_time_wait_chk == 1) {
        x2_time_progress = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(x2_time_progress) + gm::comback_second_x2, x2_wait_time_total));
        gm::comback_second_x2 = 0;
    } else {
        x2_time_progress = x2_wait_time_total - (60 * x2_wait_time_m + x2_wait_time_s);
    }
    eng().store().set_int("X2_TIME_PROGRESS", x2_time_progress);
    if (bonus_time_ing_chk == 1) {
        bonus_time_progress = static_cast<int>(std::min<std::int64_t>(
            static_cast<std::int64_t>(bonus_time_progress) + gm::comback_second_bonus, bonus_time_total));
        gm::comback_second_bonus = 0;
    } else {
        bonus_time_progress = bonus_time_total - (60 * bonus_time_m + bonus_time_s);
    }
    eng().store().set_int("BONUS_TIME_PROGRESS", bonus_time_progress);
}

void shop_script::x2_btn_click() {
    if (gm::shop_ad_item == 1) x2_time_go();
    else if (auto* g = gm::game_manager_script_singleton) g->ad_btn_click("powerx2");
}

// Whoever calls it (the button, a pack, an ad's reward), a cycle already running is left alone.
void shop_script::x2_time_go() {
    if (x2_time_wait_chk == 1) {
        eng().log().line("the power x2 already runs; not started again");
        return;
    }
    alarm();
    gm::comback_second_x2 = 0;
    x2_time_progress = 0;
    x2_int = 2;
    x2_time_wait_chk = 1;
    eng().store().set_int("X2_INT", 1);
    shop_ad_atk_btn_obj->set_active(false);
    start_routine(x2_time_go_corou(), "x2_time_go_corou");
    start_routine(x2_wait_time_go_corou(), "x2_wait_time_go_corou");
    if (auto* g = gm::game_manager_script_singleton) g->menu_click("shop");
}

// The active part: the indicator and the doubled power; the multiplier is looked at again four
// times a second so that the invasion map and the duel never get it.
routine shop_script::x2_time_go_corou() {
    top_x2_obj->set_active(true);
    if (auto* g = gm::game_manager_script_singleton) g->slot_all_set();
    for (;;) {
        const std::int64_t left = x2_act_time_total - (static_cast<std::int64_t>(x2_time_progress) + gm::comback_second_x2);
        if (left <= 0) {
            x2_int = 1;
            top_x2_obj->set_active(false);
            if (auto* g = gm::game_manager_script_singleton) g->slot_all_set();
            monster_script::monster_select_num = monster_script::monster_num;
            monster_set_monster_script->monster_atk_set();
            co_return;
        }
        x2_time_m = static_cast<int>(left / 60);
        x2_time_s = static_cast<int>(left % 60);
        x2_time_m_string = std::to_string(x2_time_m);
        x2_time_s_string = (x2_time_s <= 9 ? "0" : "") + std::to_string(x2_time_s);
        top_x2_text->text = clock_text(x2_time_m, x2_time_s);
        for (int i = 0; i < 4; ++i) {
            x2_int = gm::game_state == "map" || gm::game_state == "pvp" ? 1 : 2;
            co_await wait_seconds(0.25f);
        }
    }
}

// The whole cycle: it alone advances the progress, and brings the button back at its end.
routine shop_script::x2_wait_time_go_corou() {
    return rest_corou({x2_time_progress, x2_wait_time_total, gm::comback_second_x2, x2_time_wait_chk, "X2_INT",
                       shop_ad_atk_btn_obj, shop_x2_text, x2_wait_time_m, x2_wait_time_s, x2_wait_time_m_string,
                       x2_wait_time_s_string});
}

// A period's count in whole seconds, once at its start and then every second: the button stays
// hidden and the time left shows until the progress with the time away reaches the total.
routine shop_script::rest_corou(rest_period p) {
    for (;;) {
        if (static_cast<std::int64_t>(p.progress) + p.away >= p.total) {
            p.running = 0;
            eng().store().set_int(p.running_key, 0);
            p.button->set_active(true);
            co_return;
        }
        p.button->set_active(false);
        p.progress += 1;
        const int left =
            static_cast<int>(std::max<std::int64_t>(0, p.total - static_cast<std::int64_t>(p.progress) - p.away));
        p.m = left / 60;
        p.s = left % 60;
        p.m_string = std::to_string(p.m);
        p.s_string = (p.s <= 9 ? "0" : "") + std::to_string(p.s);
        p.text->text = clock_text(p.m, p.s);
        co_await wait_seconds(1);
    }
}

void shop_script::shop_bonus_click() {
    if (gm::shop_ad_item == 1) bonus_time_go();
    else if (auto* g = gm::game_manager_script_singleton) g->ad_btn_click("bonus");
}

// Whoever calls it, a rest already running is left alone and nothing is granted.
void shop_script::bonus_time_go() {
    if (bonus_time_ing_chk == 1) {
        eng().log().line("the shop bonus is resting; not granted again");
        return;
    }
    alarm();
    bonus_pop_obj->set_active(true);
    monster_num_total_plus = gm::slot(1).monster_num;
    for (int n = 1; n <= slot_count; ++n) monster_num_total_plus += gm::slot(n).monster_num;
    const std::int64_t big_n = monster_num_total_plus;
    const std::int64_t stage = gm::game_stage;
    bonus_gold = decimal_number(10000) + decimal_number((big_n + 30) * stage) * (decimal_number(30) + decimal_number(big_n * stage));
    bonus_mana = 11 * stage + 2 * static_cast<std::int64_t>(gm::game_sub_stage);
    bonus_gem = static_cast<int>(static_cast<float>(gm::game_stage) * 0.03f) + 5;

    game_manager_script& g = *gm::game_manager_script_singleton;
    g.number_string_change_gold(bonus_gold);
    bonus_gold_text->text = gm::number_string;
    g.number_string_change(bonus_mana);
    bonus_mana_text->text = gm::number_string;
    g.number_string_change(bonus_gem);
    bonus_gem_text->text = gm::number_string;
    gm::gold_total += bonus_gold;
    gm::mana_total += bonus_mana;
    gm::gem_total += bonus_gem;
    g.game_gold_set();
    g.game_mana_set();
    g.game_gem_set();

    gm::comback_second_bonus = 0;
    bonus_time_ing_chk = 1;
    bonus_time_progress = 0;
    eng().store().set_int("BONUS_TIME_ING_CHK", 1);
    start_routine(bonus_time_go_corou(), "bonus_time_go_corou");
    g.menu_click("shop");
}

routine shop_script::bonus_time_go_corou() {
    return rest_corou({bonus_time_progress, bonus_time_total, gm::comback_second_bonus, bonus_time_ing_chk,
                       "BONUS_TIME_ING_CHK", shop_bonus_btn, shop_bonus_time_text, bonus_time_m, bonus_time_s,
                       bonus_time_m_string, bonus_time_s_string});
}

void shop_script::bonus_pop_close() {
    sound_script::pop_sounds_play();
    bonus_pop_obj->set_active(false);
}

}  // namespace grim
