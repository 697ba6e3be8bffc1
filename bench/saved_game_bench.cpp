// load_game and save_game on a full saved game: the pure game cost (memory store) and the
// full save into the SQLite file, flush included.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_registry.h"
#include "core/game_manager_script.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/sqlite_preference_store.h"

namespace {

void fill(grim::preference_store& s) {
    s.set_int("PLAYER_LV", 3);
    // Text rather than an integer, as the amount has a fraction.
    s.set_string("GOLD_TOTAL", "123456789012.345");
    s.set_string("MANA_TOTAL", "987654321");
    s.set_int("GEM_TOTAL", 500);
    // Fills all eight slots, with monsters 11 to 18.
    for (int n = 1; n <= 8; ++n) {
        s.set_int("SLOT_" + std::to_string(n) + "_MONSTER_NUM", 10 + n);
        s.set_int("SLOT_" + std::to_string(n) + "_MONSTER_LV", 20);
        s.set_string("SLOT_" + std::to_string(n) + "_MONSTER_SKILL_STRING", "abcd");
    }
    for (int n = 1; n <= 10; ++n) s.set_int("SKILL_" + std::to_string(n) + "_LEVEL", 7);
    s.set_string("SKILL_SET_MAIN", "12345");
}

struct game {
    grim::component_registry registry;
    std::unique_ptr<grim::headless_host> host;
    grim::game_manager_script* hub = nullptr;
    // The store is passed as a plain pointer and stays the caller's. The benchmarks declare it
    // before the game so that it is destroyed after it.
    explicit game(grim::preference_store* store) {
        grim::register_game(registry);
        grim::headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        o.store = store;
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        host->eng().load_scene_now("play");
        host->frame();
        // Read only once the play scene is loaded and has run a frame. The hub is a borrowed
        // pointer to the scene's own object, so it is good only while host lives.
        hub = grim::game_manager_script::game_manager_script_singleton;
    }
};

void BM_load_game(benchmark::State& state) {
    grim::memory_preference_store store;
    // The store is filled before the game is made, so the scene already starts from the full save.
    fill(store);
    game g(&store);
    for (auto _ : state) g.hub->load_game();
}
BENCHMARK(BM_load_game)->Unit(benchmark::kMicrosecond);

void BM_save_game_memory(benchmark::State& state) {
    grim::memory_preference_store store;
    fill(store);
    game g(&store);
    // With the memory store no file is involved, so the difference from the SQLite benchmark below
    // shows what the file adds.
    for (auto _ : state) g.hub->save_game();
}
BENCHMARK(BM_save_game_memory)->Unit(benchmark::kMicrosecond);

void BM_save_game_sqlite(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "grimholt-save-bench";
    // Clears what a run that was cut short may have left, so each run begins with a new database.
    std::filesystem::remove_all(dir);
    grim::stderr_log_sink log;
    {
        // The inner block ends the game and then closes the store before the folder is removed;
        // without it the database would still be open at that point.
        grim::sqlite_preference_store store((dir / "grimholt.db").string(), log);
        fill(store);
        game g(&store);
        for (auto _ : state) {
            g.hub->save_game();
            // No sync_gap is set for this store, unlike in store_set_int_and_flush of the store
            // benchmark, so the flush follows the store's default pace.
            store.flush();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_save_game_sqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
