#include "core/shop_script.h"

#include "core/sound_script.h"

namespace grim {

void shop_script::bind_fields(field_binder& b) {
    b.object("canvas_shop", canvas_shop);
    bind_period_fields(b);
}

void shop_script::canvas_shop_open() {
    sound_script::pop_sounds_play();
    canvas_shop->set_active(true);
}

void shop_script::canvas_shop_close() {
    sound_script::pop_sounds_play();
    canvas_shop->set_active(false);
}

}  // namespace grim
