#pragma once
// A headless engine in the test process, with scenes given as text.
#include <map>
#include <memory>
#include <string>

#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"

namespace grim::testing {

class scene_set {
public:
    void add(const std::string& name, std::string text) { scenes_[name] = std::move(text); }
    scene_source source() {
        return [this](std::string_view name) -> std::optional<std::string> {
            auto it = scenes_.find(std::string(name));
            if (it == scenes_.end()) return std::nullopt;
            return it->second;
        };
    }

private:
    std::map<std::string, std::string> scenes_;
};

// Owns a registry with the engine's components; tests add their own types before `start`.
struct engine_fixture {
    component_registry registry;
    scene_set scenes;
    std::unique_ptr<headless_host> host;

    engine_fixture() { register_engine_components(registry); }

    headless_host& start(int load_frames = 10, std::uint64_t seed = 1) {
        headless_options o;
        o.scenes = scenes.source();
        o.scene_load_frames = load_frames;
        o.seed = seed;
        host = std::make_unique<headless_host>(registry, std::move(o));
        return *host;
    }
    engine& eng() { return host->eng(); }
};

}  // namespace grim::testing
