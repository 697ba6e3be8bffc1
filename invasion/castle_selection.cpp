// A tap on a castle or tower of the invasion map: the battle target it leaves for the attack
// button, the attack pop-up's reward and panel, and the player-level gates before zones 3 and 4.
#include <string>

#include "battle/monster_catalogue.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Only the castles of the zone map shown answer a tap.
int castle_of_zone(const std::string& what, int zone) {
    // A castle of another zone gives 0, the same as text that names no castle, so castle_click
    // treats both as no castle tapped.
    const int n = invasion_castle_of_text(what);
    return n != 0 && invasion_castle_zone(n) == zone ? n : 0;
}

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

}  // namespace

// Leaves the target in csstle_hp_num_int, castle_select_string and castle_invasion_hp_max, which
// the attack button and the battle read later. The target changes even when no pop-up opens, so a
// tap on a castle already cleared still replaces it.
void invasion_script::castle_click(const std::string& what) {
    gm::sleep_chk_count = 0;
    show(invasion_skill_chk_obj, false);
    sound_script::pop_sounds_play();

    const int zone = chk_invasion_map_num;
    if (const int n = castle_of_zone(what, zone); n != 0) {
        csstle_hp_num_int = n;
        // A negative look means the castle has no fixed one, and a random one is drawn. A look of
        // 0 makes invasion_start_corou show the defending monster in a castle battle.
        const int look = invasion_castle_fixed_look(n);
        castle_select_num = look >= 0 ? look : eng().random().range(2, 6);
        if (invasion_castle_kind(n) == castle_kind::monster)
            monster_new_get_number = invasion_castle_monster(n);
        else
            select_pop_gold = castle_reward[n];
        // Only the next castle opens the pop-up: with 4 cleared, castle 5 does and castles 4 and 6
        // do not.
        if (gm::invasion_clear_int == n - 1) attack_pop_open_gated(n);
    }

    if (zone >= 1 && zone <= invasion_zone_count) {
        if (auto* g = gm::game_manager_script_singleton) {
            // number_string is one shared buffer, so the gold text is copied out before the points
            // overwrite it below.
            g->number_string_change_gold(decimal_number(select_pop_gold));
            invasion_pop_gold_text->text = gm::number_string;
        }
        castle_select_string = what;
        // Runs before the points are worked out, since the formula below takes
        // invasion_castle_hp_plus.
        if (zone >= 2) invasion_castle_hp_plus_set();
        // The formula follows the zone shown: a tower letter recomputes the last castle's points.
        castle_invasion_hp_max = invasion_zone_castle_hp(zone, csstle_hp_num_int.to_int32(), invasion_castle_hp_plus);
        if (auto* g = gm::game_manager_script_singleton) {
            g->number_string_change_gold(castle_invasion_hp_max);
            invasion_pop_hp_text->text = gm::number_string;
        }
    }
    eng().log().line("castle_invasion_hp_max = " + castle_invasion_hp_max.to_string());
    // Cleared first, because pop_panel_set only sets it to true, for a tower, and never back.
    chk_tower_battle = false;
    pop_panel_set();

    // Towers have no level gate here and open once enough castles are cleared.
    if (const tower_entry* t = invasion_tower(what); t != nullptr && gm::invasion_clear_int >= t->open_at)
        show(invasion_pop, true);
}

void invasion_script::attack_pop_open_gated(int castle) {
    // A castle without a gate entry opens at once; one with a gate needs player_lv to reach the
    // gate's level.
    if (const level_gate* g = invasion_level_gate(castle); g != nullptr && gm::player_lv < g->player_lv)
        player_lv_no_pop_open(g->notice);
    else
        show(invasion_pop, true);
}

// The panel follows the text of the last tap, whatever zone is shown.
void invasion_script::pop_panel_set() {
    const int n = invasion_castle_of_text(castle_select_string);
    if (n != 0 && invasion_castle_kind(n) == castle_kind::monster) {
        show(pop_monster_obj, true);
        show(invasion_pop_mana_icon_obj, false);
        show(tower_pop_obj, false);
        if (auto s = monster_thum_sprite_script->at(monster_new_get_number)) pop_monster_thum_Image->img = *s;
        if (text_script* texts = text_script::text_script_singlton) {
            // This call must come first; the name is read from the static select_monster_name
            // afterwards.
            texts->monster_name_set(monster_new_get_number);
            pop_monster_name_text->text = text_script::select_monster_name;
        }
        if (auto s = invasion_top_title_sprite_script->at(1)) invasion_top_title_Image->img = *s;
    } else if (n != 0 && invasion_castle_kind(n) == castle_kind::mana) {
        show(pop_monster_obj, false);
        show(invasion_pop_mana_icon_obj, true);
        show(tower_pop_obj, false);
    } else if (invasion_tower(castle_select_string) != nullptr) {
        show(pop_monster_obj, false);
        show(invasion_pop_mana_icon_obj, false);
        show(tower_pop_obj, true);
        chk_tower_battle = true;
    } else {
        // Reached by a castle that is neither monster nor mana, and by text that names neither
        // castle nor tower.
        show(invasion_pop_mana_icon_obj, false);
        if (auto s = invasion_top_title_sprite_script->at(0)) invasion_top_title_Image->img = *s;
        show(pop_monster_obj, false);
        show(tower_pop_obj, false);
    }
}

// Any num other than 1 or 2 opens the pop-up with the icons as the last call left them.
void invasion_script::player_lv_no_pop_open(int num) {
    show(player_lv_no_pop_obj, true);
    if (num == 1) {
        show(player_lv_no_gold_obj, true);
        show(player_lv_no_dia_obj, false);
    } else if (num == 2) {
        show(player_lv_no_gold_obj, false);
        show(player_lv_no_dia_obj, true);
    }
}

void invasion_script::player_lv_no_pop_close() { show(player_lv_no_pop_obj, false); }

}  // namespace grim
