#include "core/shop_script.h"

#include "core/sound_script.h"

namespace grim {

void shop_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(canvas_shop));
    bind_period_fields(b);
    bind_item_fields(b);
}

void shop_script::canvas_shop_open() {
    sound_script::pop_sounds_play();
    shop_item_set();
    canvas_shop->set_active(true);
    shop_gem_pop->set_active(false);
    shop_revive_pop->set_active(false);
    shop_ticket_pop->set_active(false);
}

// The item and set pop-ups close with the shop, so a confirm left open can never be pressed later.
void shop_script::canvas_shop_close() {
    sound_script::pop_sounds_play();
    canvas_shop->set_active(false);
    shop_buy_pop->set_active(false);
    for (game_object* p : shop_set_pop) p->set_active(false);
}

}  // namespace grim
