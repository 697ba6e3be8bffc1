// Around the gate: emptying it, the ticket panel, and the hooks of the screens that sit around
// the tap (conversion offer, revive price, tutorial, monster book, sleep-screen panels). Those
// screens fill their hooks; until then each hook does the least the gate needs.
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "texts/text_script.h"

namespace grim {

void monster_script::monster_change_reset() {
    ticket_chk();
    monster_summon_gold = empty_gate_price();
    monster_re_btn_obj->set_active(false);
    monster_regist_btn_obj->set_active(false);
    monster_option_re_btn->set_active(false);
    monster_num = 0;
    set_gate_skin_default();
    start_routine(failed_delay_corou(), "failed_delay_corou");
    if (text_script* texts = text_script::text_script_singlton) texts->gold_first();
    auto_end_chk_bool = false;
}

void monster_script::ticket_chk() {
    monster_high_best_icon->set_active(true);
    if (game_manager_script::ticket_star <= 0 && game_manager_script::ticket_ran <= 0) {
        ticket_set_obj->set_active(false);
    } else {
        ticket_set_obj->set_active(true);
        ticket_number_chk();
    }
}

void monster_script::ticket_number_chk() {
    if (monster_num == 0) ticket_set_obj->set_active(true);
}

// The revive price, the conversion offer, the place-button arrow, the tutorial panels, the
// book's new-monster icon and the sleep-screen panels belong to their own screens.
void monster_script::monster_revive_text_set() {}
void monster_script::gold_sell_btn_view() {}
void monster_script::chk_regist_btn_arrow() {}
void monster_script::tutorial_set_open(int /*num*/) {}
void monster_script::library_new_icon_hide() {}
void monster_script::sleep_slot_thum_set(int /*num*/) {}

}  // namespace grim
