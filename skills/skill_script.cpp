#include "skills/skill_script.h"

#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "platform/ui.h"
#include "skills/skill_catalogue.h"

namespace grim {

void skill_script::bind_fields(field_binder& b) {
    b.component_ref("skill_9_rotation", skill_9_rotation);
    b.component_ref("skill_10_rotation", skill_10_rotation);
}

void skill_script::start() {
    for (int n = 1; n <= static_cast<int>(skill_cool_time.size()); ++n)
        skill_cool_time[static_cast<std::size_t>(n - 1)] = skill_catalogue_entry(n)->cool_time;
    skill_5_speed_up_speed = 1.25f;
    start_routine(skill_9_10_rotate(), "skill_9_10_rotate");
}

routine skill_script::skill_9_10_rotate() {
    for (;;) {
        for (ui_image* ring : {skill_9_rotation, skill_10_rotation})
            if (ring != nullptr) ring->object().local_rotation -= 1.5f;
        co_await next_frame{};
    }
}

void skill_script::passive_flags_from(const std::string& skill_set) {
    skill_9_act_bool = skill_set.find('9') != std::string::npos;
    skill_10_act_bool = skill_set.find('a') != std::string::npos;
}

void skill_script::skill_pos_main_set() {
    game_manager_script::skill_set_main = stored_text(eng(), "SKILL_SET_MAIN");
    passive_flags_from(game_manager_script::skill_set_main);
}

void skill_script::skill_pos_invasion_set() { passive_flags_from(game_manager_script::skill_set_map); }

void skill_script::skill_pos_pvp_set() { passive_flags_from(game_manager_script::skill_set_pvp); }

}  // namespace grim
