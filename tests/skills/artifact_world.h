#pragma once
// The play scene with its artifact screen, for the artifact tests: arrange the saved game, start, open.
#include <functional>
#include <string>

#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "skills/artifact_script.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

struct artifact_world : game_fixture {
    using gm = game_manager_script;
    using as = artifact_script;

    // A game under way (slot 1 holds a monster) with these gems and stored artifacts.
    explicit artifact_world(const std::string& artifacts = "", int gems = 0, const std::string& language = "ENGLISH",
                            std::uint64_t seed = 1)
        : game_fixture(seed) {
        store().set_int("SLOT_1_MONSTER_NUM", 1);
        store().set_int("GEM_TOTAL", gems);
        store().set_string("LANGUAGE_STRING", language);
        if (!artifacts.empty()) store().set_string("ARTIFACT_SAVE_STRING", artifacts);
        start_play();
    }

    as& screen() { return get<as>("artifact_manager"); }
    as& open() {
        gm::game_manager_script_singleton->menu_click("artifact");
        return screen();
    }
    std::string text(const std::string& name) { return get<ui_text>(name).text; }
    bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }
    std::string stored_artifacts() { return store().get_string("ARTIFACT_SAVE_STRING"); }
    bool logged(const std::string& part) {
        for (const auto& l : log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Runs a whole roll from the get button to its OK button.
    void roll() {
        screen().artifact_pop_open();
        screen().artifact_get_btn_click();
        host->seconds(9);
    }
};

}  // namespace grim::testing
