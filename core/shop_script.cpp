#include "core/shop_script.h"

#include "core/sound_script.h"
#include "platform/preference_store.h"

namespace grim {

void shop_script::bind_fields(field_binder& b) { b.object("canvas_shop", canvas_shop); }

void shop_script::canvas_shop_open() {
    sound_script::pop_sounds_play();
    canvas_shop->set_active(true);
}

void shop_script::canvas_shop_close() {
    sound_script::pop_sounds_play();
    canvas_shop->set_active(false);
}

void shop_script::save_wait_time() {
    eng().store().set_int("X2_TIME_PROGRESS", x2_time_progress);
    eng().store().set_int("BONUS_TIME_PROGRESS", bonus_time_progress);
}

}  // namespace grim
