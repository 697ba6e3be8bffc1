#pragma once
// The artifacts in their seven slots and the eight bonus totals the battle reads.
#include "platform/engine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

#define ARTIFACT_STATICS(X)                      \
    X(float, artifact_atk_bonus, 0)              \
    X(float, artifact_speed_bonus, 0)            \
    X(float, artifact_criatk_bonus, 0)           \
    X(float, artifact_crirate_bonus, 0)          \
    X(float, artifact_gold_bonus, 0)             \
    X(float, artifact_soul_bonus, 0)             \
    X(float, artifact_summon_bonus, 0)           \
    X(float, artifact_skill_time_bonus, 0)       \
    X(bool, artifact_get_start_bool, false)

class artifact_script : public component {
public:
    ARTIFACT_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { ARTIFACT_STATICS(GRIM_RESET_STATIC) }

    // Re-sums the bonus totals from the stored artifact slots, then recomputes the slots.
    void artifact_all_set();
    game_object* canvas_artifact = nullptr;   // the artifact screen

    void bind_fields(field_binder& b) override { b.object("canvas_artifact", canvas_artifact); }

    // The mode switch opens the screen for "artifact" and closes it on every switch.
    void canvas_artifact_open() { canvas_artifact->set_active(true); }
    void canvas_artifact_close() { canvas_artifact->set_active(false); }
};

}  // namespace grim
