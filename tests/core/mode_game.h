#pragma once
// The real "play" scene of a game with a monster in slot 1, for the tests of the mode switch, the
// back key and the sleep screen.
#include <cstddef>
#include <string>

#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

struct mode_game : game_fixture {
    explicit mode_game(bool slot_1_filled = true) {
        if (slot_1_filled) {
            store().set_int("SLOT_1_MONSTER_NUM", 1);
            store().set_int("SLOT_1_MONSTER_LV", 1);
        }
        start_play();
    }
    game_manager_script& hub() { return get<game_manager_script>("game_manager"); }
    bool active(const std::string& name) { return object(name).active_in_hierarchy(); }
    vec3 at(const std::string& name) { return object(name).local_position; }
    int sounds(sound_script::clip_id id) {
        const audio_clip clip = sound_script::sound_singleton->clips[id];
        int n = 0;
        for (const auto& p : host->audio().one_shots) n += p.clip == clip ? 1 : 0;
        return n;
    }
    std::size_t log_count(const std::string& line) {
        std::size_t n = 0;
        for (const auto& l : log().lines()) n += l == line ? 1 : 0;
        return n;
    }
};

}  // namespace grim::testing
