// Buying a skill and raising it by 1, 10 or 100 levels for gold, with the bulk buttons that
// appear after repeated upgrades since the screen opened.
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

std::size_t at(int n) { return static_cast<std::size_t>(n - 1); }
int& level_of(int n) { return gm::skill_level[at(n)]; }

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}
bool shown(const game_object* o) { return o != nullptr && o->active_self(); }

bool gold_reaches(std::int64_t price) { return gm::gold_total >= decimal_number(price); }

void refresh_gold() {
    if (gm* g = gm::game_manager_script_singleton) g->game_gold_set();
}

}  // namespace

void canvas_skill_script::skill_buy_btn_set() {
    for (int n = 1; n <= skill_count; ++n) show(skill_buy_btn[at(n)], !skill_owned(gm::skill_buy_string, n));
}

void canvas_skill_script::skill_pop_first_set() {
    skill_up_10_btn_chk_int.fill(0);
    skill_up_100_btn_chk_int.fill(0);
    for (std::size_t i = 0; i < skill_count; ++i) {
        show(skill_upgrade_10_btn_obj[i], false);
        show(skill_upgrade_100_btn_obj[i], false);
    }
    for (int n = 1; n <= skill_count; ++n) {
        skill_cost[at(n)] = skill_catalogue_entry(n)->buy_cost;
        skill_up_cost[at(n)] = skill_catalogue_entry(n)->up_cost;
    }
    for (game_object* b : skill_slot_upgrade_btn) show(b, true);
    for (ui_image* marker : skill_plus_icon_Image)
        if (marker != nullptr) marker->col = {1, 1, 1, 1};
    skill_damage_set();
    skill_set_type(1);
    skill_up_cost_hide_chk();
}

// An owned skill has no buy button; should a tap reach one anyway, it is not bought twice.
void canvas_skill_script::buy_skill(int n) {
    if (skill_number_ok(n) && !skill_owned(gm::skill_buy_string, n) && gold_reaches(skill_cost[at(n)])) {
        start_routine(bg_white_on(n), "bg_white_on");
        level_of(n) = 1;
        gm::skill_buy_string += skill_catalogue_entry(n)->code;
        gm::gold_total -= decimal_number(skill_cost[at(n)]);
        show(skill_buy_btn[at(n)], false);
        refresh_gold();
    }
    skill_arrow_hide();
    const bool no_set_used = gm::skill_set_main == empty_skill_set && gm::skill_set_map == empty_skill_set &&
                             gm::skill_set_pvp == empty_skill_set;
    if (!gm::skill_buy_string.empty() && no_set_used) {
        stop_routine("skill_arrow_start");
        start_routine(skill_arrow_start(), "skill_arrow_start");
    }
    eng().store().set_string("SKILL_BUY_STRING", gm::skill_buy_string);
    eng().store().sync_now();
    skill_up_cost_hide_chk();
}

void canvas_skill_script::raise_level(int n, int levels, std::int64_t price) {
    level_of(n) += levels;
    start_routine(bg_white_on(n), "bg_white_on");
    skill_damage_set();
    if (text_script* t = text_script::text_script_singlton) t->skill_info_set(n);
    eng().store().set_int(skill_level_key(n), level_of(n));
    gm::gold_total -= decimal_number(price);
    refresh_gold();
    if (n == 9 || n == 10) {
        if (gm* g = gm::game_manager_script_singleton) g->slot_all_set();
    }
}

// Only an owned skill below its cap rises; short gold or the cap change nothing, silently.
void canvas_skill_script::skill_upgrade_click(int n) {
    if (skill_number_ok(n)) {
        const int lv = level_of(n);
        upgrade_cost = skill_level_price(n, lv);
        if (skill_owned(gm::skill_buy_string, n) && gold_reaches(upgrade_cost) && lv < skill_catalogue_entry(n)->max_level) {
            raise_level(n, 1, upgrade_cost);
            if (++skill_up_10_btn_chk_int[at(n)] >= 5) skill_10_btn_show(n);
        }
    }
    skill_up_cost_hide_chk();
}

namespace {

// Evaluates one bulk button: its price from the current level, and whether it may show. A bulk
// upgrade always leaves at least one level below the cap, hence `levels + 1`.
void bulk_btn_show(game_manager_script* g, int n, int levels, std::int64_t& price, game_object* btn, ui_text* label) {
    const int lv = gm::skill_level[at(n)];
    price = skill_levels_price(n, lv, levels);
    const bool on = skill_owned(gm::skill_buy_string, n) && gold_reaches(price) &&
                    static_cast<std::int64_t>(lv) + levels + 1 <= skill_catalogue_entry(n)->max_level;
    show(btn, on);
    if (on && label != nullptr && g != nullptr) {
        g->number_string_change(price);
        label->text = gm::number_string;
    }
}

}  // namespace

void canvas_skill_script::skill_10_btn_show(int n) {
    if (!skill_number_ok(n) || skill_up_10_btn_chk_int[at(n)] < 5) return;
    bulk_btn_show(gm::game_manager_script_singleton, n, 10, skill_up_cost_final_10[at(n)],
                  skill_upgrade_10_btn_obj[at(n)], skill_upgrade_cost_text_10[at(n)]);
}

void canvas_skill_script::skill_100_btn_show(int n) {
    if (!skill_number_ok(n) || skill_up_100_btn_chk_int[at(n)] < 5) return;
    bulk_btn_show(gm::game_manager_script_singleton, n, 100, skill_up_cost_final_100[at(n)],
                  skill_upgrade_100_btn_obj[at(n)], skill_upgrade_cost_text_100[at(n)]);
}

// Each bulk click tests its button again on the gold and level of the moment.
void canvas_skill_script::skill_upgrade_10_click(int n) {
    if (!skill_number_ok(n)) return;
    skill_10_btn_show(n);
    if (!shown(skill_upgrade_10_btn_obj[at(n)])) return;
    raise_level(n, 10, skill_up_cost_final_10[at(n)]);
    skill_10_btn_show(n);
    if (++skill_up_100_btn_chk_int[at(n)] >= 5) skill_100_btn_show(n);
}

void canvas_skill_script::skill_upgrade_100_click(int n) {
    if (!skill_number_ok(n)) return;
    skill_100_btn_show(n);
    if (!shown(skill_upgrade_100_btn_obj[at(n)])) return;
    show(skill_upgrade_10_btn_obj[at(n)], false);
    raise_level(n, 100, skill_up_cost_final_100[at(n)]);
    skill_100_btn_show(n);
}

}  // namespace grim
