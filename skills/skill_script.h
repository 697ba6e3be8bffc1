#pragma once
// The battle skill bar and the flags of the running skills.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class ui_image;

using skill_cool_time_array = std::array<int, 8>;   // skills 1 to 8, whole seconds

#define SKILL_STATICS(X)                      \
    X(skill_cool_time_array, skill_cool_time, (skill_cool_time_array{7, 20, 60, 70, 90, 60, 40, 30})) \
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

    // The rings around the icons of the passive skills 9 and 10 on the bar.
    ui_image* skill_9_rotation = nullptr;
    ui_image* skill_10_rotation = nullptr;

    void bind_fields(field_binder& b) override;
    void start() override;

    // Turns both rings clockwise by 1.5 degrees a frame, for as long as the scene runs.
    routine skill_9_10_rotate();

    // Lay the bar out for a mode's skill set and set the skill 9 and 10 flags from it.
    void skill_pos_main_set();
    void skill_pos_invasion_set();
    void skill_pos_pvp_set();

    // Whether a skill set holds the passive skills 9 ('9') and 10 ('a').
    static void passive_flags_from(const std::string& skill_set);
};

}  // namespace grim
