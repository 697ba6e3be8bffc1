// The invasion screen's scene references, its per-minute rewards and the selected castle's
// position addend.
#include "invasion/invasion_script.h"

#include "core/btn_script.h"
#include "invasion/invasion_arrow_script.h"
#include "platform/ui.h"

namespace grim {

// Each field is bound under its own name through the one binder, and the bonus, battle and tower
// fields go through it too. The three count checks come last because a list's size is known only
// once it has been bound.
void invasion_script::bind_fields(field_binder& b) {
    b.objects(GRIM_FIELD(scroll));
    b.object(GRIM_FIELD(invasion_first_set));
    b.component_ref(GRIM_FIELD(invastion_gold));
    b.component_ref(GRIM_FIELD(invastion_mana));
    b.component_ref(GRIM_FIELD(zone_Image_sprite_script));
    b.component_refs(GRIM_FIELD(zone_btn_Image));
    b.object(GRIM_FIELD(zone_tab_marker));
    b.component_ref(GRIM_FIELD(invasion_castle_sprite_script));
    b.component_refs(GRIM_FIELD(invasion_castle_Image));
    b.component_refs(GRIM_FIELD(invasion_castle_text));
    b.component_ref(GRIM_FIELD(invasion_manager_invasion_arrow_script));
    b.objects(GRIM_FIELD(tower_obj));
    b.component_refs(GRIM_FIELD(tower_best_text));
    b.object(GRIM_FIELD(invasion_zone_clear_pop));
    b.component_ref(GRIM_FIELD(invasion_zone_clear_pop_gem_text));
    b.component_ref(GRIM_FIELD(battle_point_text));
    b.object(GRIM_FIELD(battle_point_ad_obj));
    b.component_ref(GRIM_FIELD(monster_thum_sprite_script));
    b.object(GRIM_FIELD(pop_monster_obj));
    b.component_ref(GRIM_FIELD(pop_monster_thum_Image));
    b.component_ref(GRIM_FIELD(pop_monster_name_text));
    b.object(GRIM_FIELD(invasion_pop_mana_icon_obj));
    b.object(GRIM_FIELD(invasion_pop));
    b.component_ref(GRIM_FIELD(invasion_pop_gold_text));
    b.component_ref(GRIM_FIELD(invasion_pop_hp_text));
    b.component_ref(GRIM_FIELD(invasion_top_title_sprite_script));
    b.component_ref(GRIM_FIELD(invasion_top_title_Image));
    b.object(GRIM_FIELD(tower_pop_obj));
    b.object(GRIM_FIELD(invasion_skill_chk_obj));
    b.object(GRIM_FIELD(player_lv_no_pop_obj));
    b.object(GRIM_FIELD(player_lv_no_gold_obj));
    b.object(GRIM_FIELD(player_lv_no_dia_obj));
    bind_bonus_fields(b);
    battle.bind(b);
    tower.bind(b);
    // Zone z uses index z - 1 in both lists, so a short list would leave a zone without its map or
    // tab.
    if (scroll.size() != invasion_zone_count || zone_btn_Image.size() != invasion_zone_count)
        b.fail("scroll", "needs one zone map and one tab for each of the six zones");
    if (invasion_castle_Image.size() != invasion_castle_count || invasion_castle_text.size() != invasion_castle_count)
        b.fail("invasion_castle_Image", "needs one icon and one label for each of the 228 castles");
    if (tower_obj.size() != invasion_towers.size() || tower_best_text.size() != invasion_towers.size())
        b.fail("tower_obj", "needs the five towers and their best-floor texts");
}

void invasion_script::awake() {
    color_yellow = color{1, 0.8f, 0, 1};
    build_rewards();
}

// The flag is static and so outlives the component, which is why a new scene clears it here. The
// income routine then runs for as long as this component does.
void invasion_script::start() {
    chk_tower_battle = false;
    start_routine(invasion_get_gold_corou(), "invasion_get_gold_corou");
}

// The gold index runs through all 146 gold castles of the map without restarting at a zone;
// k × n² stays below 2²⁴, so it is exact as a 32-bit integer.
void invasion_script::build_rewards() {
    gold_int_count = 1;
    gold_plus_method = invasion_zone_gold_multiplier(1);
    // Clearing first keeps index 0 and every monster castle at 0, since the loop writes only gold
    // and mana castles.
    castle_reward.fill(0);
    for (int n = 1; n <= invasion_castle_count; ++n) {
        // The multiplier changes only at a zone's first position and is then carried along, so the
        // castles must be visited in ascending number.
        if (invasion_castle_position(n) == 1) gold_plus_method = invasion_zone_gold_multiplier(invasion_castle_zone(n));
        switch (invasion_castle_kind(n)) {
        case castle_kind::gold:
            // The third gold castle, in a zone with multiplier k, gets k × 9 + 10. The index rises
            // only here, so mana and monster castles between two gold ones leave no gap in the
            // squares.
            castle_reward[n] = std::int64_t{gold_plus_method * gold_int_count * gold_int_count} + 10;
            ++gold_int_count;
            break;
        case castle_kind::mana: castle_reward[n] = invasion_castle_mana(n); break;
        case castle_kind::monster: break;
        }
    }
}

// A castle number outside 1 to 228, or not whole, leaves the addend as it was.
void invasion_script::invasion_castle_hp_plus_set() {
    // 12.5 truncates to 12, differs from it and is refused, so the conversion below never drops a
    // fraction.
    if (csstle_hp_num_int != csstle_hp_num_int.truncate()) return;
    // The range is tested while the number is still a decimal, before it is narrowed to 32 bits.
    // Both ends, 1 and 228, are accepted.
    if (csstle_hp_num_int < decimal_number(1) || csstle_hp_num_int > decimal_number(invasion_castle_count)) return;
    invasion_castle_hp_plus = invasion_position_addend(invasion_castle_position(csstle_hp_num_int.to_int32()));
}

}  // namespace grim
