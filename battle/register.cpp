/*
 * Enters the battle components in the registry under string names, and pairs further strings with
 * the member functions to be reached through them. One call to register_battle does all of it. The
 * components that keep resettable statics also hand over a reset function, separately from their
 * own entry.
 */
#include "battle/register.h"

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/library_script.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"

namespace grim {

// The compiler checks each member pointer but not the text beside it, so a renamed method still
// builds with its old string. Methods called from code, such as monster_set, and the routines have
// no entry here.
void register_battle(component_registry& r) {
    // The gate and the slot screen.
    r.add<monster_script>("monster_script")
        .method("Grimholt_tab", &monster_script::Grimholt_tab)
        .method("player_lv_no_pop_close", &monster_script::player_lv_no_pop_close)
        .method("gold_get_click", &monster_script::gold_get_click)
        .method("mana_get_click", &monster_script::mana_get_click)
        .method("monster_re_set", &monster_script::monster_re_set)
        .method("ticket_star_click", &monster_script::ticket_star_click)
        .method("ticket_ran_click", &monster_script::ticket_ran_click)
        .method("monster_option_pop_open", &monster_script::monster_option_pop_open)
        .method("monster_option_pop_close", &monster_script::monster_option_pop_close)
        .method("monster_option_re", &monster_script::monster_option_re)
        .method("monster_option_re_mana", &monster_script::monster_option_re_mana)
        .method("auto_5_star_stop_click", &monster_script::auto_5_star_stop_click)
        .method("auto_4_star_stop_click", &monster_script::auto_4_star_stop_click)
        .method("tutorial_set_open", &monster_script::tutorial_set_open);
    // slot_unlock takes the slot number, 7 or 8, and leaves its choice in slot_unlock_chk_num as 1
    // or 2. slot_unlock_open takes no number and reads that choice, so it depends on slot_unlock
    // having run first. For slot 8 at lock level 2, slot_unlock makes no offer and flashes slot
    // 7's price instead.
    r.add<monster_pop_script>("monster_pop_script")
        .method("monster_pop_open_resist", &monster_pop_script::monster_pop_open_resist)
        .method("monster_pop_close", &monster_pop_script::monster_pop_close)
        .method("slot_new_set_click", &monster_pop_script::slot_new_set_click)
        .method("monster_change_pop_open", &monster_pop_script::monster_change_pop_open)
        .method("slot_change", &monster_pop_script::slot_change)
        .method("slot_upgrade_click", &monster_pop_script::slot_upgrade_click)
        .method("slot_unlock", &monster_pop_script::slot_unlock)
        .method("slot_unlock_open", &monster_pop_script::slot_unlock_open)
        .method("slot_unlock_pop_close", &monster_pop_script::slot_unlock_pop_close)
        .method("monster_change_pop_close", &monster_pop_script::monster_change_pop_close)
        .method("slot_detail_click", &monster_pop_script::slot_detail_click);
    // The castle, the damage numbers and the effects.
    r.add<castle_script>("castle_script")
        .method("boss_btn_click", &castle_script::boss_btn_click)
        .method("give_up_btn_click", &castle_script::give_up_btn_click);
    // The monster book.
    r.add<library_script>("library_script")
        .method("canvas_library_open", &library_script::canvas_library_open)
        .method("canvas_library_close", &library_script::canvas_library_close)
        .method("canvas_library_pop_open", &library_script::canvas_library_pop_open)
        .method("canvas_library_pop_close", &library_script::canvas_library_pop_close)
        .method("monster_auto_btn_click", &library_script::monster_auto_btn_click);
    // Registered without methods: monster_script holds a typed pointer to it.
    r.add<damage_num_script>("damage_num_script");
    r.add<effect_manager>("effect_manager").method("box_click", &effect_manager::box_click);
    // The functions are handed over here, not run. Statics outlive the component objects, so
    // without a reset values such as monster_num or monster_auto_tab_bool would carry over to the
    // next instance. reset_statics expands the same MONSTER_STATICS list that declares them, so a
    // static added there is covered with no change here.
    r.add_state_reset(&monster_script::reset_statics);
    r.add_state_reset(&monster_pop_script::reset_statics);
    r.add_state_reset(&effect_manager::reset_statics);
}

}  // namespace grim
