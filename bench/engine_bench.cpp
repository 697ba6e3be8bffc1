// One steady frame of the engine: 1,000 objects with frame callbacks and 100 waiting routines.
// Also counts the heap allocations a steady frame makes (the target is none).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_counter.h"
#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"

namespace {

class spinner : public grim::component {
public:
    float angle = 0;
    void update() override { angle += eng().time().delta_time(); }
};

// The phase spreads the waits over seven lengths from 0.03 to 0.21 seconds, so the routines do not
// all wake on the same frame. Phase 9 gives 9 % 7 = 2 and waits 0.09 seconds. The loop has no end,
// so the number of waiting routines stays the same while frames are measured.
grim::routine blink_corou(int phase) {
    for (;;) {
        co_await grim::wait_seconds(0.03f * static_cast<float>(1 + phase % 7));
        co_await grim::next_frame{};
    }
}

std::string busy_scene() {
    return R"({"objects": [
        {"repeat": {"var": "i", "from": 1, "to": 1000},
         "object": {"name": "obj_{i}", "pos": ["{i} / 100", 0], "components": [{"type": "spinner"}]}}]})";
}

struct bench_world {
    grim::component_registry registry;
    std::unique_ptr<grim::headless_host> host;
    bench_world() {
        grim::register_engine_components(registry);
        // Has to come before the scene is loaded, because the scene names its components by this
        // string.
        registry.add<spinner>("spinner");
        grim::headless_options o;
        // The scene name is ignored: whatever is asked for, the busy scene comes back.
        o.scenes = [](std::string_view) -> std::optional<std::string> { return busy_scene(); };
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        host->eng().load_scene_now("busy");
        // All 100 routines run on the one spinner of obj_1.
        auto* first = host->eng().find("obj_1")->get_component<spinner>();
        for (int i = 0; i < 100; ++i) first->start_routine(blink_corou(i));
        host->frames(120);  // past every first allocation
    }
};

void BM_steady_frame(benchmark::State& state) {
    bench_world w;
    long frames = 0;
    // Read after the world is built and warmed up, so only allocations made from here on are
    // counted.
    const long before = grim::bench::allocations.load();
    for (auto _ : state) {
        w.host->frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(grim::bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_steady_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
