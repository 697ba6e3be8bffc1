// The gate component's scene fields, its start and its physics step.
#include "battle/monster_script.h"

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/monster_catalogue.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "core/saved_keys.h"

namespace grim {

void monster_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(monster_high_name_text));
    b.component_ref(GRIM_FIELD(monster_main_SkeletonAnimation));
    b.object(GRIM_FIELD(monster_tab_btn_obj));
    b.object(GRIM_FIELD(monster_gold_btn_obj));
    b.object(GRIM_FIELD(monster_mana_btn_obj));
    b.object(GRIM_FIELD(monster_re_btn_obj));
    b.object(GRIM_FIELD(monster_regist_btn_obj));
    b.object(GRIM_FIELD(monster_option_re_btn));
    b.object(GRIM_FIELD(monster_atk_icon));
    b.component_ref(GRIM_FIELD(monster_star_Image));
    b.component_ref(GRIM_FIELD(monster_star_sprite_script));
    b.component_ref(GRIM_FIELD(monster_name_main_text));
    b.object(GRIM_FIELD(monster_high_best_icon));
    b.object(GRIM_FIELD(ticket_set_obj));
    b.object(GRIM_FIELD(player_lv_no_pop));
    b.object(GRIM_FIELD(player_monster_no_pop));
    b.component_ref(GRIM_FIELD(monster_no_pop_thum_Image));
    b.component_ref(GRIM_FIELD(monster_thum_sprite_script));
    b.component_ref(GRIM_FIELD(monster_get_gold_text));
    b.component_ref(GRIM_FIELD(monster_get_mana_text));
    b.object(GRIM_FIELD(gold_plus_text_obj));
    b.component_ref(GRIM_FIELD(gold_plus_text));
    b.object(GRIM_FIELD(mana_plus_text_obj));
    b.component_ref(GRIM_FIELD(mana_plus_text));
    b.component_ref(GRIM_FIELD(monster_revive_scroll_text));
    b.object(GRIM_FIELD(revive_btn_normal_obj));
    b.object(GRIM_FIELD(revive_normal_middle_bar_obj));
    b.object(GRIM_FIELD(revive_btn_high_obj));
    b.object(GRIM_FIELD(revive_high_middle_bar_obj));
    b.component_ref(GRIM_FIELD(ticket_star_text));
    b.component_ref(GRIM_FIELD(ticket_ran_text));
    b.object(GRIM_FIELD(canvas_monster_option_pop));
    b.component_ref(GRIM_FIELD(option_change_gem_text));
    b.component_ref(GRIM_FIELD(option_change_mana_text));
    b.component_ref(GRIM_FIELD(option_skill_text));
    b.component_ref(GRIM_FIELD(option_change_pop_skill_text));
    b.object(GRIM_FIELD(monster_5_stat_chk_obj));
    b.object(GRIM_FIELD(monster_4_stat_chk_obj));
    // These fields pair a name written by hand with the member's address. The two must be kept in
    // step, because a wrong pairing would still compile and attach another scene object to the
    // member.
    for (auto [field, obj] : {std::pair{"tutorial_set_1", &tutorial_set_1}, {"tutorial_set_2", &tutorial_set_2},
                              {"tutorial_set_2_1", &tutorial_set_2_1}, {"tutorial_set_3", &tutorial_set_3},
                              {"tutorial_set_4", &tutorial_set_4}, {"tutorial_set_5", &tutorial_set_5},
                              {"tutorial_set_more_tab", &tutorial_set_more_tab}, {"sell_btn_set", &sell_btn_set},
                              {"arrow_1_obj", &arrow_1_obj}, {"arrow_2_obj", &arrow_2_obj},
                              {"arrow_3_obj", &arrow_3_obj}, {"regist_btn_arrow", &regist_btn_arrow}})
        b.object(field, *obj);
    b.object(GRIM_FIELD(library_new_icon));
    bind_list(b, GRIM_FIELD(library_pop_new_icon));
    b.component_ref(GRIM_FIELD(castle_set_castle_script));
    b.component_ref(GRIM_FIELD(damage_num_set_damage_num_script));
    b.component_ref(GRIM_FIELD(pvp_pop_pvp_script));

    bind_list(b, GRIM_FIELD(monster_SkeletonAnimation));
    bind_sleep_screen(b);
}

// When the scene starts: an empty gate, its buttons put away, and the first tutorial panel for a new player.
void monster_script::start() {
    wait_1 = wait_seconds(1.0f);
    // This wait lasts a quarter of a second.
    wait_05 = wait_seconds(0.25f);
    monster_re_btn_obj->set_active(false);
    monster_atk_icon->set_active(false);
    set_gate_skin_default();
    // Asks for sprite 0 while the gate is empty. If the list has no such entry, the image stays as
    // it is and a line is logged.
    show_star_sprite(0);
    monster_regist_btn_obj->set_active(false);
    sell_offer_clear();
    // Reads the stored number, which slot_change writes when a monster is placed, and not the live
    // slot. A missing monster alone does not open the tutorial: the player level must be 0 as
    // well.
    slot_1_monster_num_load = stored_int(eng(), slot_store_key(1, "NUM"));
    if (slot_1_monster_num_load == 0 && game_manager_script::player_lv == 0) tutorial_set_open(1);
    // One routine runs for each slot, numbered from 1 like the slots themselves, and one more runs
    // for the team as a whole.
    for (int n = 1; n <= slot_count; ++n) start_routine(slot_average_chk(n), "slot_average_chk");
    start_routine(slot_all_average_chk(), "slot_all_average_chk");
}

// The gate skeleton rises out of black after a summon.
void monster_script::fixed_update() {
    // Adds 0.03 per physics step, so a fade from 0 takes a little over 30 steps. The jump to 1
    // from 0.96 on keeps the value from passing full brightness: 0.95 goes to 0.98 and then to 1.
    // Setting set_color back to 0 starts the fade again.
    set_color = set_color >= 0.96f ? 1.0f : set_color + 0.03f;
    // The three channels are equal and alpha stays at 1, so the skeleton brightens without
    // changing hue or becoming transparent.
    monster_main_SkeletonAnimation->tint = {set_color, set_color, set_color, 1};
}

// The skin is set before the pose: in Spine, a new skin can leave attachments of the old one in
// the slots until the setup pose is applied.
void monster_script::set_gate_skin_default() {
    monster_main_SkeletonAnimation->set_skin(empty_gate_skin);
    monster_main_SkeletonAnimation->set_to_setup_pose();
}

// Shows the sprite for a star count, with 0 standing for the empty gate. The lookup can fail, and
// then the image already on screen is kept, so the caller needs no range check of its own.
void monster_script::show_star_sprite(int stars) {
    if (auto s = monster_star_sprite_script->at(stars)) {
        monster_star_Image->img = *s;
    } else {
        eng().log().line("gate star sprite " + std::to_string(stars) + " is not in the list; the star image is kept");
    }
}

}  // namespace grim
