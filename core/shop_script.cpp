#include "core/shop_script.h"

#include "platform/preference_store.h"

namespace grim {

void shop_script::save_wait_time() {
    eng().store().set_int("X2_TIME_PROGRESS", x2_time_progress);
    eng().store().set_int("BONUS_TIME_PROGRESS", bonus_time_progress);
}

}  // namespace grim
