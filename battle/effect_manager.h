#pragma once
// The battle's effects: pickup pools, shakes, hit particles.
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

class effect_manager;

#define EFFECT_MANAGER_STATICS(X)                          \
    X(effect_manager*, effect_manager_singlton, nullptr)   \
    X(bool, box_open_gold_bool, false)

class effect_manager : public component {
public:
    EFFECT_MANAGER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { EFFECT_MANAGER_STATICS(GRIM_RESET_STATIC) }

    void awake() override { effect_manager_singlton = this; }
};

}  // namespace grim
