// Around the gate: emptying it, and the hooks of the screens that sit around the tap (the
// monster book). Those screens fill their hooks; until then each hook does the least the gate
// needs.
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
    sell_offer_clear();
    start_routine(failed_delay_corou(), "failed_delay_corou");
    if (text_script* texts = text_script::text_script_singlton) texts->gold_first();
    if (auto_end_chk_bool) {
        auto_end_chk_bool = false;
        auto_thum_set(true);
    }
}

// The book's icons belong to their own screen.
void monster_script::auto_thum_set(bool /*shown*/) {}
void monster_script::library_new_icon_hide() {}

}  // namespace grim
