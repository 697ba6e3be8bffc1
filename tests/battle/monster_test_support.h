#pragma once
// The real "play" scene with handles on the gate and the slot screen, for the battle tests.
#include <string>

#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

struct gate_game : game_fixture {
    explicit gate_game(std::uint64_t seed = 1) : game_fixture(seed) {}

    monster_script& gate() { return get<monster_script>("monster_set_obj"); }
    monster_pop_script& slots() { return get<monster_pop_script>("monster_set_obj"); }
    ui_text& text(const std::string& name) { return get<ui_text>(name); }
    ui_image& image(const std::string& name) { return get<ui_image>(name); }
    bool active(const std::string& name) { return object(name).active_in_hierarchy(); }
    sprite sprite_of(const std::string& list, int index) { return *get<sprite_script>(list).at(index); }
    sprite named(const std::string& name) { return eng().assets().sprite_named(name); }

    // Puts a monster straight into slot n, as the saved game would.
    static void put(int n, int num, int lv, const std::string& letters) {
        monster_slot& s = game_manager_script::slot(n);
        s.monster_num = num;
        s.monster_lv = lv;
        s.monster_skill_string = letters;
    }
    // Puts a monster on the gate as a successful tap leaves it.
    void stand_on_gate(int num, int stars, const std::string& letters) {
        monster_script::monster_num = num;
        monster_script::monster_new_star = stars;
        monster_script::monster_skill = letters;
        gate().monster_change();
    }
    std::size_t log_count(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& l : log().lines()) n += l.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
};

inline decimal_number dec(const char* text) { return *decimal_number::parse(text); }

}  // namespace grim::testing
