#pragma once
// The skill screen and the per-level values of the ten skills.
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

#define CANVAS_SKILL_STATICS(X)                  \
    X(std::int64_t, skill_1_damage, 0)           \
    X(std::int64_t, skill_2_damage, 0)           \
    X(std::int64_t, skill_7_damage, 0)           \
    X(std::int64_t, skill_8_damage, 0)           \
    X(float, skill_6_act_up, 50)                 \
    X(std::int64_t, skill_9_damage, 20)          \
    X(std::int64_t, skill_10_damage, 20)         \
    X(std::string, now_set_skill_string, "main")

class canvas_skill_script : public component {
public:
    CANVAS_SKILL_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { CANVAS_SKILL_STATICS(GRIM_RESET_STATIC) }

    // Recomputes every per-level value from the ten skill levels.
    void skill_damage_set();
    void skill_pop_first_set() {}
    void skill_pvp_fake_set() {}
};

}  // namespace grim
