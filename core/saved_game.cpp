// The saved game: load_game reads the store into the statics, save_game writes the whole state.
#include <array>

#include "battle/castle_script.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/shop_script.h"
#include "invasion/invasion_script.h"
#include "platform/date_time.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_catalogue.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

const char* const tower_letters = "ABCDE";

std::string tower_key(int i) { return std::string("TOWER_") + tower_letters[i] + "_BEST_INT"; }

}  // namespace

void game_manager_script::load_game() {
    engine& e = eng();
    shop_auto_revive_item = 0;
    // The shop's rewards come without ads unless the ads service has ads to show.
    shop_ad_item = e.ads().has_ad_network() ? 0 : 1;
    if (text_script::text_script_singlton != nullptr) text_script::text_script_singlton->game_language_set();

    // Every value goes through the saved game's table of keys (core/saved_keys.cpp).
    player_lv = stored_int(e, "PLAYER_LV");
    game_stage_best = stored_int(e, "GAME_STAGE_BEST");
    game_stage = stored_int(e, "GAME_STAGE");
    game_sub_stage = stored_int(e, "GAME_SUB_STAGE");
    monster_high_num = stored_int(e, "MONSTER_HIGH_NUM");
    pvp_win = stored_int(e, "PVP_WIN");
    slot_lock_chk = stored_int(e, "SLOT_LOCK_CHK");

    for (int n = 1; n <= slot_count; ++n) slot(n).monster_skill_string = stored_text(e, slot_store_key(n, "SKILL_STRING"));
    for (int n = 1; n <= slot_count; ++n) slot(n).monster_num = stored_int(e, slot_store_key(n, "NUM"));
    for (int n = 1; n <= slot_count; ++n) slot(n).monster_lv = stored_int(e, slot_store_key(n, "LV"));

    skill_buy_string = stored_text(e, "SKILL_BUY_STRING");
    skill_set_main = stored_text(e, "SKILL_SET_MAIN");
    if (auto* skills = e.active_scene()->find_component<skill_script>(true)) skills->skill_pos_main_set();
    skill_set_map = stored_text(e, "SKILL_SET_MAP");
    skill_set_pvp = stored_text(e, "SKILL_SET_PVP");
    for (int n = 1; n <= skill_count; ++n) skill_level[static_cast<std::size_t>(n - 1)] = stored_int(e, skill_level_key(n));

    invasion_clear_int = stored_int(e, "INVASION_CLEAR_INT");
    invasion_clear_zone_int = stored_int(e, "INVASION_CLEAR_ZONE_INT");
    for (int i = 0; i < 5; ++i) tower_best[static_cast<std::size_t>(i)] = stored_int(e, tower_key(i));

    // Currencies: a new game (slot 1 empty, level 0) starts with 1000 gold whatever is stored.
    if (slot(1).monster_num != 0 || player_lv != 0) {
        gold_total_save_string = stored_text(e, "GOLD_TOTAL");
        mana_total_save_string = stored_text(e, "MANA_TOTAL");
        gem_total = stored_int(e, "GEM_TOTAL");
        gold_total = decimal_number::parse(gold_total_save_string).value_or(decimal_number(1000));
        mana_total = parse_int64(mana_total_save_string).value_or(0);
    } else {
        gold_total = 1000;
        mana_total = 0;
        gem_total = 0;
    }

    artifact_save_string = stored_text(e, "ARTIFACT_SAVE_STRING");
    ticket_star = stored_int(e, "TICKET_STAR");
    ticket_ran = stored_int(e, "TICKET_RAN");
    monster_revive_scroll = stored_int(e, "MONSTER_REVIVE_SCROLL");
    monster_revive_scroll_high = stored_int(e, "MONSTER_REVIVE_SCROLL_HIGH");

    const int stored_points = stored_int(e, "BATTLE_POINT");
    battle_point_start_bool = false;
    battle_point = slot(1).monster_num != 0 ? stored_points : 5;

    battle_point_time_ing_chk = stored_int(e, "BATTLE_POINT_TIME_ING_CHK");
    if (battle_point_time_ing_chk == 1) {
        battle_point_time_progress = stored_int(e, "BATTLE_POINT_TIME_PROGRESS");
        start_routine(battle_point_time_go_corou(), "battle_point_time_go_corou");
    }

    shop_buy_save_string = stored_text(e, "SHOP_BUY_SAVE_STRING");
    cloud_lock_chk = stored_int(e, "CLOUD_LOCK_CHK");
    x_btn_obj->set_active(false);

    // Bring every screen up to date.
    scene& s = *e.active_scene();
    player_lv_set();
    game_gold_set();
    game_mana_set();
    game_gem_set();
    monster_revive_scroll_set();
    if (auto* a = s.find_component<artifact_script>(true)) a->artifact_all_set();
    if (auto* c = s.find_component<canvas_skill_script>(true)) c->skill_damage_set();
    if (auto* p = s.find_component<monster_pop_script>(true)) p->slot_all_chk();
    if (auto* c = s.find_component<castle_script>(true)) c->castle_first_set();
    if (monster_set_monster_script != nullptr) monster_set_monster_script->monster_high_name_set();
    if (auto* inv = s.find_component<invasion_script>(true)) inv->set_invasion();
    if (text_script::text_script_singlton != nullptr) text_script::text_script_singlton->gold_first_failed();
    if (monster_set_monster_script != nullptr) monster_set_monster_script->ticket_chk();
    game_state = "main";

    // From here on every commit of single keys (a placement, mana, a ticket) carries what changes
    // in memory only, so a kill at any instant restarts in a state the game really had.
    e.set_before_store_commit([&e](preference_store& saved) { store_memory_only_keys(saved, e.now()); });
}

// The gold (coins arrive in memory only), the stage and castle (advanced in battle), the slot
// levels (an upgrade is paid from that gold) and the close time, as they stand now.
void game_manager_script::store_memory_only_keys(preference_store& store, const local_date_time& now) {
    gold_total.write_text(gold_total_save_string);
    store.set_string("GOLD_TOTAL", gold_total_save_string);
    store.set_int("GAME_STAGE", game_stage);
    store.set_int("GAME_SUB_STAGE", game_sub_stage);
    // Made once: this runs with every commit of the battle.
    static const std::array<std::string, slot_count> lv_keys = [] {
        std::array<std::string, slot_count> keys;
        for (int n = 1; n <= slot_count; ++n) keys[static_cast<std::size_t>(n - 1)] = slot_store_key(n, "LV");
        return keys;
    }();
    for (int n = 1; n <= slot_count; ++n) store.set_int(lv_keys[static_cast<std::size_t>(n - 1)], slot(n).monster_lv);
    // The close time too: after a kill the time away counts from this moment, so an absence
    // already paid for at a start is not paid again at the next. Written in place, once a frame.
    static std::string close_time;
    write_date_time_text(now, close_time);
    store.set_string("SAVE_GAME_CLOSE_TIME", close_time);
}

void game_manager_script::save_game() {
    preference_store& store = eng().store();
    store.begin_batch();   // the whole save lands at once or not at all
    store.set_int("PLAYER_LV", player_lv);
    store.set_int("MONSTER_HIGH_NUM", monster_high_num);
    gold_total_save_string = gold_total.to_string();
    mana_total_save_string = int64_text(mana_total);
    store.set_string("GOLD_TOTAL", gold_total_save_string);
    store.set_string("MANA_TOTAL", mana_total_save_string);
    store.set_int("GEM_TOTAL", gem_total);
    store.set_int("GAME_STAGE", game_stage);
    store.set_int("GAME_SUB_STAGE", game_sub_stage);
    store.set_string("SAVE_GAME_CLOSE_TIME", date_time_text(eng().now()));
    if (auto* shop = eng().active_scene()->find_component<shop_script>(true)) shop->save_wait_time();
    battle_point_time_progress = battle_point_time_progress_folded();
    store.set_int("BATTLE_POINT_TIME_PROGRESS", battle_point_time_progress);
    store.set_int("PVP_WIN", pvp_win);
    store.set_int("SLOT_LOCK_CHK", slot_lock_chk);
    for (int n = 1; n <= slot_count; ++n) {
        store.set_string(slot_store_key(n, "SKILL_STRING"), slot(n).monster_skill_string);
        store.set_int(slot_store_key(n, "NUM"), slot(n).monster_num);
        store.set_int(slot_store_key(n, "LV"), slot(n).monster_lv);
    }
    store.set_string("SKILL_SET_MAIN", skill_set_main);
    store.set_string("SKILL_SET_MAP", skill_set_map);
    store.set_string("SKILL_SET_PVP", skill_set_pvp);
    store.set_string("SKILL_BUY_STRING", skill_buy_string);
    store.set_int("INVASION_CLEAR_INT", invasion_clear_int);
    store.set_int("INVASION_CLEAR_ZONE_INT", invasion_clear_zone_int);
    for (int i = 0; i < 5; ++i) store.set_int(tower_key(i), tower_best[static_cast<std::size_t>(i)]);
    for (int n = 1; n <= skill_count; ++n) store.set_int(skill_level_key(n), skill_level[static_cast<std::size_t>(n - 1)]);
    store.set_string("ARTIFACT_SAVE_STRING", artifact_save_string);
    store.set_int("TICKET_STAR", ticket_star);
    store.set_int("TICKET_RAN", ticket_ran);
    store.set_int("MONSTER_REVIVE_SCROLL", monster_revive_scroll);
    store.set_int("MONSTER_REVIVE_SCROLL_HIGH", monster_revive_scroll_high);
    store.set_int("BATTLE_POINT", battle_point);
    store.set_int("CLOUD_LOCK_CHK", cloud_lock_chk);
    store.set_string("LANGUAGE_STRING", text_script::language_string);
    // The daily keys are written only once the daily check has read them.
    if (daily_keys_read_bool) {
        store.set_string("DAILY_STRING_SAVE", daily_string_save);
        store.set_int("DAILY_BONUS_INT", daily_bonus_int);
    }
    store.commit_batch();
}

}  // namespace grim
