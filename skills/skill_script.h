#pragma once
// The battle skill bar and the flags of the running skills.
#include <string>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/static_state.h"

namespace grim {

#define SKILL_STATICS(X)                      \
    X(bool, skill_3_act_bool, false)          \
    X(bool, skill_3_act_bool_map, false)      \
    X(bool, skill_3_act_bool_pvp, false)      \
    X(bool, skill_4_act_bool, false)          \
    X(bool, skill_5_act_bool, false)          \
    X(bool, skill_5_act_bool_map, false)      \
    X(bool, skill_5_act_bool_pvp, false)      \
    X(float, skill_5_speed_up_speed, 1.25f)   \
    X(bool, skill_6_act_bool, false)          \
    X(bool, skill_6_act_bool_map, false)      \
    X(bool, skill_6_act_bool_pvp, false)      \
    X(bool, skill_7_stop_bool, false)         \
    X(bool, skill_9_act_bool, false)          \
    X(bool, skill_10_act_bool, false)

class skill_script : public component {
public:
    SKILL_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { SKILL_STATICS(GRIM_RESET_STATIC) }

    // Lay the bar out for a mode's skill set and set the skill 9 and 10 flags from it.
    void skill_pos_main_set();
    void skill_pos_invasion_set();
    void skill_pos_pvp_set();

    // Whether a skill set holds the passive skills 9 ('9') and 10 ('a').
    static void passive_flags_from(const std::string& skill_set);
};

}  // namespace grim
