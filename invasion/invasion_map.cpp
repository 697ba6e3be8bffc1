// The invasion map view: the taken and next castles, the income totals, the zone tabs with
// their towers, the zone-clear rewards and the map's battle points, all rebuilt from the count
// of castles taken.
#include <string>

#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_arrow_script.h"
#include "invasion/invasion_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

void set_sprite(ui_image* image, const sprite_script* list, int entry) {
    if (image == nullptr || list == nullptr) return;
    if (auto s = list->at(entry)) image->img = *s;
}

// Castle icon entries: the next castle to attack and a taken one, by kind.
int next_icon(castle_kind k) { return k == castle_kind::gold ? 1 : k == castle_kind::monster ? 3 : 5; }
int taken_icon(castle_kind k) { return k == castle_kind::gold ? 2 : k == castle_kind::monster ? 4 : 6; }

// Zone tab pictures by zone: locked, open, complete (zone 1 is never locked).
constexpr int tab_picture[invasion_zone_count][3] = {
    {4, 4, 8}, {1, 5, 9}, {2, 6, 10}, {3, 7, 11}, {14, 12, 13}, {17, 15, 16},
};
// The tab marker's x under each zone's tab, in its own row's units.
constexpr float tab_marker_x[invasion_zone_count] = {-32, -11, 10, 31, 52, 73};
// Gems paid once for each completed zone.
constexpr int zone_clear_gems[invasion_zone_count] = {500, 1000, 2000, 3000, 4000, 5000};

constexpr const char* doubled_suffix = "<color='#FFAA00'> (X2)</color>";

bool zone_open(int zone) { return gm::invasion_clear_int >= invasion_zone_size * (zone - 1); }
bool zone_complete(int zone) { return gm::invasion_clear_int >= invasion_zone_size * zone; }

}  // namespace

void invasion_script::set_invasion() {
    invasion_end_chk = false;
    battle.skill_set_skill_script->skill_act_reset();
    show(battle.invasion_bg, false);
    show(battle.invasion_battle_set, false);
    show(invasion_first_set, true);
    player_lv_no_pop_close();

    invation_total_gold = 0;
    invation_total_mana = 0;
    for (game_object* map : scroll) show(map, false);
    if (chk_invasion_map_num >= 1 && chk_invasion_map_num <= invasion_zone_count)
        show(scroll[chk_invasion_map_num - 1], true);

    const int taken = std::min(std::max(gm::invasion_clear_int, 0), invasion_castle_count);
    for (int n = 1; n <= taken; ++n) {
        mark_taken(n);
        if (n < invasion_castle_count)
            set_sprite(invasion_castle_Image[n], invasion_castle_sprite_script, next_icon(invasion_castle_kind(n + 1)));
    }
    // Before the first capture castle 1 keeps the next-castle look the scene gives it.

    auto* g = gm::game_manager_script_singleton;
    const bool doubled = gm::shop_buy_save_string.find('a') != std::string::npos;
    if (doubled) {
        invation_total_gold *= 2;
        invation_total_mana *= 2;
    }
    if (g != nullptr) g->number_string_change_gold(decimal_number(invation_total_gold));
    invastion_gold->text = gm::number_string + (doubled ? doubled_suffix : "");
    invastion_mana->text = int64_text(invation_total_mana) + (doubled ? doubled_suffix : "");

    for (int z = 1; z <= invasion_zone_count; ++z)
        set_sprite(zone_btn_Image[z - 1], zone_Image_sprite_script,
                   tab_picture[z - 1][zone_complete(z) ? 2 : zone_open(z) ? 1 : 0]);
    for (std::size_t t = 0; t < tower_obj.size(); ++t) show(tower_obj[t], zone_complete(static_cast<int>(t) + 1));

    if (!first_map_view_bool) {
        scroll_view(std::min(invasion_zone_count, taken / invasion_zone_size + 1));
        first_map_view_bool = true;
    }
    scroll_view(chk_invasion_map_num);
    if (invasion_manager_invasion_arrow_script != nullptr)
        invasion_manager_invasion_arrow_script->invasion_arrow_pos_set(gm::invasion_clear_int);
    battle_point_set();

    for (int zone = gm::invasion_clear_zone_int + 1; zone <= invasion_zone_count && zone_complete(zone); ++zone)
        invasion_zone_clear_pop_open(zone);
}

void invasion_script::mark_taken(int n) {
    const castle_kind kind = invasion_castle_kind(n);
    ui_text* label = invasion_castle_text[n - 1];
    // A taken castle keeps its number before what it pays, so the map still reads in order.
    auto income = [n](std::int64_t amount) {
        if (auto* g = gm::game_manager_script_singleton) {
            g->number_string_change(amount);
            return std::to_string(n) + "\u00b7" + gm::number_string;
        }
        return std::to_string(n) + "\u00b7" + int64_text(amount);
    };
    switch (kind) {
    case castle_kind::gold:
        label->text = income(castle_reward[n]);
        invation_total_gold += castle_reward[n];
        label->col = color_yellow;
        break;
    case castle_kind::mana:
        label->text = income(castle_reward[n]);
        invation_total_mana += castle_reward[n];
        label->col = gm::color_blue;
        break;
    case castle_kind::monster:
        label->text = std::to_string(n) + "\u00b7Get";
        gm::monster_high_num = invasion_castle_monster(n);
        label->col = color_yellow;
        break;
    }
    set_sprite(invasion_castle_Image[n - 1], invasion_castle_sprite_script, taken_icon(kind));
}

// A tab of a zone not yet open does nothing.
void invasion_script::scroll_view(int zone) {
    if (zone < 1 || zone > invasion_zone_count || !zone_open(zone)) return;
    chk_invasion_map_num = zone;
    for (int z = 1; z <= invasion_zone_count; ++z) show(scroll[z - 1], z == zone);
    if (zone <= static_cast<int>(tower_best_text.size()))
        tower_best_text[zone - 1]->text = int32_text(gm::tower_best[static_cast<std::size_t>(zone - 1)]) + text_script::tower_floor_text;
    if (zone_tab_marker != nullptr) zone_tab_marker->local_position.x = tab_marker_x[zone - 1];
}

// The zone key is stored in the same transaction as the gems, so a game closed between the two
// can never pay the zone again.
void invasion_script::invasion_zone_clear_pop_open(int zone) {
    if (zone < 1 || zone > invasion_zone_count) return;
    show(invasion_zone_clear_pop, true);
    if (sound_script* s = sound_script::sound_singleton) {
        s->alarm_sound_play();
        s->score_up_sound_play();
    }
    invasion_zone_clear_pop_gem_text->text = int32_text(zone_clear_gems[zone - 1]);
    preference_store& store = eng().store();
    store.begin_batch();
    gm::gem_total += zone_clear_gems[zone - 1];
    gm::invasion_clear_zone_int = zone;
    if (auto* g = gm::game_manager_script_singleton)
        g->game_gem_set();
    else
        store.set_int("GEM_TOTAL", gm::gem_total);
    store.set_int("INVASION_CLEAR_ZONE_INT", zone);
    store.commit_batch();
}

void invasion_script::invasion_zone_clear_pop_close() {
    if (sound_script* s = sound_script::sound_singleton) {
        s->pop_open_play();
        s->score_up_sound_play();
    }
    show(invasion_zone_clear_pop, false);
}

void invasion_script::invasion_pop_close() {
    if (sound_script* s = sound_script::sound_singleton) s->score_up_sound_play();
    show(invasion_pop, false);
}

void invasion_script::battle_point_set() {
    battle_point_text->text = int32_text(gm::battle_point) + " / 5";
    gm::battle_point_refill_chk();
    show(battle_point_ad_obj, gm::battle_point < 5);
}

}  // namespace grim
