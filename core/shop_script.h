#pragma once
// The shop: its items and its timed power and bonus periods.
#include "platform/engine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

#define SHOP_STATICS(X) X(int, x2_int, 1)

class shop_script : public component {
public:
    SHOP_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { SHOP_STATICS(GRIM_RESET_STATIC) }

    game_object* canvas_shop = nullptr;   // the shop's screen

    int x2_time_progress = 0;
    int bonus_time_progress = 0;

    void bind_fields(field_binder& b) override;

    // The mode switch opens the shop for "shop" and closes it on every switch.
    void canvas_shop_open();
    void canvas_shop_close();

    // Stores how far the two shop periods have run.
    void save_wait_time();
};

}  // namespace grim
