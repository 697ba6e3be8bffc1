#pragma once
// Scene files: JSON text describing objects, their components and the components' fields.
//
//   { "start_order": ["game_manager_script", "monster_script"],
//     "resets_game_state": true,
//     "objects": [
//       { "name": "canvas", "components": [{ "type": "ui_canvas" }], "children": [
//           { "name": "loading_text", "pos": [0, -200], "size": [400, 80],
//             "components": [{ "type": "ui_text", "text": "0%", "font_size": 48 }] } ] },
//       { "repeat": { "var": "i", "from": 1, "to": 8 },
//         "object": { "name": "slot_{i}", "pos": ["-315 + 90 * {i}", 0] } } ] }
//
// An object's "children" hold its child objects. A repeat writes a family once: "{i}" in any string of the template becomes the index, and a
// number given as a string is worked out as arithmetic (+ - * / %, and brackets).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace grim {

class scene;
class component_registry;
class asset_catalog;

struct scene_description {
    std::string name;
    bool resets_game_state = false;
    std::vector<std::string> start_order;
    nlohmann::json objects;   // with every repeat expanded
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// A scene may list other files whose objects it takes in, so that each screen keeps its own file:
//   "include": ["play_gate", "play_castle"]     (read through `source`, by name, like scenes)
scene_description parse_scene(std::string_view name, std::string_view text,
                              const std::function<std::optional<std::string>(std::string_view)>& source);

// Creates the objects and components and binds every field. When nothing is wrong it calls
// `before_wake` and then runs the creation callbacks; otherwise it returns the problems found
// and no callback has run, so the scene can be thrown away.
std::vector<std::string> build_scene(const scene_description& desc, scene& target, const component_registry& registry,
                                     asset_catalog& assets, const std::function<void()>& before_wake);

// Arithmetic on a number written as text, as repeats use it ("-315 + 90 * 3", "(3 - 1) % 2").
std::optional<double> evaluate_number(std::string_view expr);

}  // namespace grim
