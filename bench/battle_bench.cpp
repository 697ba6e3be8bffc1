// One steady frame of the stage battle with damage numbers and pickups in flight, and what a hit
// costs. The attack loops are driven by hand here: every few frames a hit shows its number, shakes
// the castle, takes its damage and drops a coin, as a slot monster's hit does; castles fall and pay.
//
// Counted heap allocations:
//  - allocs_per_steady_frame: frames with numbers, coins, mana and shakes in flight and no new
//    hit. The target is none: pools and numbers reuse their scene objects. allocs_per_idle_frame
//    is the same scene with nothing in flight: what the frame costs without the battle's effects.
//  - allocs_per_hit: a hit starts routines (its number's animation, the castle shake, the coin's
//    flight), and starting a routine allocates its coroutine frame and its scheduler entry.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_registry.h"
#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "bench/support/allocation_counter.h"
#include "core/game_manager_script.h"
#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"

namespace {

struct battle_world {
    grim::component_registry registry;
    std::unique_ptr<grim::headless_host> host;
    grim::castle_script* castle = nullptr;
    grim::damage_num_script* numbers = nullptr;
    grim::effect_manager* effects = nullptr;
    const std::string damage_text = "1.2K";
    const grim::decimal_number damage{1200};

    battle_world() {
        grim::register_game(registry);
        registry.reset_game_state();
        grim::headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        if (auto err = host->eng().load_scene_now("play")) throw std::runtime_error(*err);
        host->frame();
        castle = host->eng().find("castle")->get_component<grim::castle_script>();
        numbers = host->eng().find("canvas_damage_num")->get_component<grim::damage_num_script>();
        effects = grim::effect_manager::effect_manager_singlton;
        grim::game_manager_script::game_stage = 40;
        castle->castle_next();
    }

    // One slot monster's hit on the main field.
    void hit() {
        numbers->damage_start(damage_text);
        castle->castle_hp_set(damage);
        castle->gold_1_drop();
    }

    // Fills the field: a burst of hits, a fallen castle's drops and a mana drop.
    void burst() {
        for (int i = 0; i < 8; ++i) hit();
        effects->gold_drop(12);
        effects->mana_drop(3);
    }
};

// The same scene with nothing in flight, for comparison.
double idle_allocs_per_frame(battle_world& w) {
    for (int i = 0; i < 200; ++i) w.host->frame();
    const long before = grim::bench::allocations.load();
    for (int i = 0; i < 100; ++i) w.host->frame();
    return static_cast<double>(grim::bench::allocations.load() - before) / 100.0;
}

void BM_battle_steady_frame(benchmark::State& state) {
    battle_world w;
    const double idle = idle_allocs_per_frame(w);
    for (int i = 0; i < 200; ++i) {   // past every first allocation of the scene's paths
        if (i % 30 == 0) w.burst();
        w.host->frame();
    }
    long frames = 0, allocs = 0;
    int since_burst = 0;
    for (auto _ : state) {
        if (since_burst++ == 30) {   // keep things in the air; the launches are not counted
            state.PauseTiming();
            w.burst();
            since_burst = 0;
            state.ResumeTiming();
        }
        const long before = grim::bench::allocations.load();
        w.host->frame();
        allocs += grim::bench::allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_steady_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["allocs_per_idle_frame"] = idle;
    state.counters["coins_in_flight"] = w.effects->gold_busy_count();
}
BENCHMARK(BM_battle_steady_frame)->Unit(benchmark::kMicrosecond);

void BM_battle_hit(benchmark::State& state) {
    battle_world w;
    for (int i = 0; i < 200; ++i) {
        w.hit();
        w.host->frame();
    }
    long hits = 0, allocs = 0;
    for (auto _ : state) {
        const long before = grim::bench::allocations.load();
        w.hit();
        allocs += grim::bench::allocations.load() - before;
        ++hits;
        state.PauseTiming();
        w.host->frame();   // the routines started go on; their frames are not counted here
        state.ResumeTiming();
    }
    state.counters["allocs_per_hit"] = static_cast<double>(allocs) / static_cast<double>(hits);
}
BENCHMARK(BM_battle_hit)->Unit(benchmark::kMicrosecond);

}  // namespace
