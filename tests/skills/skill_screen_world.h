#pragma once
// The play scene with its skill screen, for the skill tests: arrange the saved game, start, open.
#include <functional>
#include <string>

#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

struct skill_world : game_fixture {
    using gm = game_manager_script;
    using cs = canvas_skill_script;

    // `arrange` fills the store before "play" starts.
    explicit skill_world(const std::function<void(preference_store&)>& arrange = {}) {
        if (arrange) arrange(store());
        start_play();
    }

    cs& screen() { return get<cs>("canvas_skill_manager"); }
    // Opens the skill screen as the menu does.
    cs& open() {
        gm::game_manager_script_singleton->menu_click("skill");
        return screen();
    }
    ui_text& text(const std::string& name) { return get<ui_text>(name); }
    // The name of the sprite an image shows; "" for none or a blank entry of a list.
    std::string sprite_name(const std::string& image) {
        const sprite s = get<ui_image>(image).img;
        if (!s || eng().assets().name_of(s) == blank_sprite_name) return std::string();
        return eng().assets().name_of(s);
    }
    bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }
    int level(int n) { return gm::skill_level[static_cast<std::size_t>(n - 1)]; }
    void set_level(int n, int lv) { gm::skill_level[static_cast<std::size_t>(n - 1)] = lv; }
    void gold(long long g) { gm::gold_total = decimal_number(g); }
    std::string gold_text() { return gm::gold_total.to_string(); }
};

}  // namespace grim::testing
