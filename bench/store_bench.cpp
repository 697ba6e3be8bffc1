// The saved-game file: a full save with its flush, and the single changes
// stored as they happen.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"

namespace {

class scratch {
public:
    scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grimholt-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file() const { return (path_ / "grimholt.db").string(); }

private:
    std::filesystem::path path_;
};

// 40 integer and 28 string keys, like the game's full save.
struct save_keys {
    std::vector<std::string> ints, texts;
    save_keys() {
        for (int i = 0; i < 40; ++i) ints.push_back("SLOT_" + std::to_string(i) + "_MONSTER_LV");
        for (int i = 0; i < 28; ++i) texts.push_back("SKILL_SET_" + std::to_string(i));
    }
};

void store_full_save(benchmark::State& state) {
    scratch dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(dir.file(), log);
    const save_keys keys;
    int generation = 0;
    for (auto _ : state) {
        ++generation;
        const std::string text = std::to_string(generation) + ".1575100";
        store.begin_batch();
        for (const auto& k : keys.ints) store.set_int(k, generation);
        for (const auto& k : keys.texts) store.set_string(k, text);
        store.commit_batch();
        store.flush();
    }
    if (!log.lines().empty()) state.SkipWithError(log.lines()[0].c_str());
}

// One change during a frame, before the frame's flush.
void store_set_int(benchmark::State& state) {
    scratch dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(dir.file(), log);
    int value = 0;
    for (auto _ : state) store.set_int("MANA_TOTAL_COUNT", ++value);
    store.flush();
}

// One change and the frame's flush that makes it durable.
void store_set_int_and_flush(benchmark::State& state) {
    scratch dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(dir.file(), log);
    int value = 0;
    for (auto _ : state) {
        store.set_int("GEM_TOTAL", ++value);
        store.flush();
    }
}

void store_get_int(benchmark::State& state) {
    scratch dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(dir.file(), log);
    store.set_int("PLAYER_LV", 7);
    store.flush();
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("PLAYER_LV"));
}

BENCHMARK(store_full_save)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_set_int);
BENCHMARK(store_set_int_and_flush)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_get_int);

}  // namespace
