// Around the gate: emptying it, the auto summon's target and the book's "new" marks.
#include "battle/library_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/world.h"
#include "texts/text_script.h"

namespace grim {

void monster_script::monster_change_reset() {
    ticket_chk();
    monster_summon_gold = empty_gate_price();
    monster_re_btn_obj->set_active(false);
    monster_regist_btn_obj->set_active(false);
    monster_option_re_btn->set_active(false);
    // Zero means an empty gate, so a caller that still needs the old number copies it first, as
    // conversion_finish does.
    monster_num = 0;
    set_gate_skin_default();
    // This zeroes the offered gold and mana, so a sale has to credit its amount before it resets
    // the gate.
    sell_offer_clear();
    start_routine(failed_delay_corou(), "failed_delay_corou");
    if (text_script* texts = text_script::text_script_singlton) texts->gold_first();
    // Set when an auto summon reaches its stop or a revive restores that state; clearing it here
    // shows the book's thumbnail again just once.
    if (auto_end_chk_bool) {
        auto_end_chk_bool = false;
        auto_thum_set(true);
    }
}

void monster_script::auto_thum_set(bool shown) {
    auto* book = eng().active_scene()->find_component<library_script>(true);
    if (book == nullptr) return;
    if (shown) {
        book->monster_auto_thum_view();
    } else {
        book->monster_auto_thum_hide();
    }
}

// The invasion has just unlocked and stored a new highest monster.
void monster_script::new_monster_get() {
    library_new_icon->set_active(true);
    const int high = game_manager_script::monster_high_num;
    // Monster numbers start at 1 and marks at 0: monster 55 lights mark 54. A number off the
    // ladder lights no mark.
    if (monster_number_ok(high)) library_pop_new_icon[static_cast<std::size_t>(high - 1)]->set_active(true);
    monster_high_name_set();
}

void monster_script::library_new_icon_hide() { library_new_icon->set_active(false); }

void monster_script::canvas_library_new_icon_hide() {
    for (game_object* mark : library_pop_new_icon) mark->set_active(false);
}

}  // namespace grim
