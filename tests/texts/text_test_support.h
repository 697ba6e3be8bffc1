#pragma once
// The real "play" scene with a handle on the text script, and, where a test wants every table
// target, a text object for each target whose screen the scene does not have yet.
#include <string>

#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim::testing {

struct text_game : game_fixture {
    using game_fixture::game_fixture;
    text_script& texts() { return get<text_script>("text_manager"); }
    ui_text& text(const std::string& name) { return get<ui_text>(name); }

    // Adds the missing text objects of every scene row (and of the named setter targets) and
    // lets the text script find them, as it does when a scene holding them is created.
    void add_every_target() {
        scene& s = *eng().active_scene();
        auto add = [&](const std::string& name) {
            if (s.find(name) == nullptr) s.create_object(name).add_component<ui_text>().text = "scene's own " + name;
        };
        for (const interface_row& r : game_text_tables().interface)
            if (r.kind == text_target_kind::scene) add(r.target);
        for (const char* name : {"win_info_text", "shop_pop_text_name", "shop_pop_text_info"}) add(name);
        texts().awake();
    }
    // What a target holds now: a scene text's text, or a string of the text script.
    std::string target_text(const interface_row& r) {
        if (r.kind == text_target_kind::scene) return text(r.target).text;
        if (r.target == "text_monster_persent_text_string") return texts().text_monster_persent_text_string;
        if (r.target == "text_gate_first_text_string") return texts().text_gate_first_text_string;
        const std::pair<const char*, const std::string*> statics[] = {
            {"language_string", &text_script::language_string},
            {"daily_bonus_time_string", &text_script::daily_bonus_time_string},
            {"class_up_main_text_only_gem", &text_script::class_up_main_text_only_gem},
            {"class_up_main_text_only_lvup", &text_script::class_up_main_text_only_lvup},
            {"class_up_main_text_classup", &text_script::class_up_main_text_classup},
            {"tower_floor_text", &text_script::tower_floor_text},
            {"pvp_player_wait_string", &text_script::pvp_player_wait_string},
            {"pvp_player_find_string", &text_script::pvp_player_find_string},
        };
        for (const auto& [name, value] : statics)
            if (r.target == name) return *value;
        throw std::runtime_error("no such target " + r.target);
    }
};

}  // namespace grim::testing
