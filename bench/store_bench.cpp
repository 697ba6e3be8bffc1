// The saved-game file: a full save with its flush, and the single changes
// stored as they happen, beside the yardstick of one fsync of a 4 KB file in
// the same folder (target: a full save within twice that).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/scratch_folder.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"

namespace {

// The saved game's file, in the benchmark's own folder.
std::string save_file(const grim::bench::scratch_folder& dir) { return dir.path() + "/grimholt.db"; }

// 40 integer and 28 string keys, like the game's full save.
struct save_keys {
    std::vector<std::string> ints, texts;
    save_keys() {
        for (int i = 0; i < 40; ++i) ints.push_back("SLOT_" + std::to_string(i) + "_MONSTER_LV");
        for (int i = 0; i < 28; ++i) texts.push_back("SKILL_SET_" + std::to_string(i));
    }
};

// One 4 KB write over a file and its fsync: the yardstick a full save is measured against.
bool fsync_4k(int fd, char (&block)[4096], long round) {
    for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<char>(i + static_cast<std::size_t>(round));
    return ::pwrite(fd, block, sizeof block, 0) == static_cast<ssize_t>(sizeof block) && ::fsync(fd) == 0;
}

// A full save (68 keys in one batch, landed and synced at its close). Each round also syncs a
// 4 KB file in the same folder, timed apart, so that the two are measured side by side under the
// same load of the machine: fsync_4k_us is the yardstick, save_per_fsync the ratio (target: 2 at most).
void store_full_save(benchmark::State& state) {
    grim::bench::scratch_folder dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(save_file(dir), log);
    const save_keys keys;
    const std::string yardstick = save_file(dir) + ".yardstick";
    const int fd = ::open(yardstick.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    char block[4096];
    using clock = std::chrono::steady_clock;
    clock::duration saving{}, syncing{};
    int generation = 0;
    for (auto _ : state) {
        ++generation;
        const std::string text = std::to_string(generation) + ".1575100";
        const auto t0 = clock::now();
        store.begin_batch();
        for (const auto& k : keys.ints) store.set_int(k, generation);
        for (const auto& k : keys.texts) store.set_string(k, text);
        store.commit_batch();
        store.flush();
        const auto t1 = clock::now();
        state.PauseTiming();
        if (!fsync_4k(fd, block, generation)) state.SkipWithError("the yardstick's write or fsync failed");
        syncing += clock::now() - t1;
        saving += t1 - t0;
        state.ResumeTiming();
    }
    ::close(fd);
    if (!log.lines().empty()) state.SkipWithError(log.lines()[0].c_str());
    const double rounds = static_cast<double>(state.iterations());
    const double save_us = std::chrono::duration<double, std::micro>(saving).count() / rounds;
    const double fsync_us = std::chrono::duration<double, std::micro>(syncing).count() / rounds;
    state.counters["save_us"] = save_us;
    state.counters["fsync_4k_us"] = fsync_us;
    state.counters["save_per_fsync"] = fsync_us > 0 ? save_us / fsync_us : 0;
    state.counters["syncs_per_save"] = static_cast<double>(store.syncs()) / rounds;
}

// The yardstick: 4 KB written over a file and synced with fsync, as a save of its own would be.
void fsync_4k_file(benchmark::State& state) {
    grim::bench::scratch_folder dir;
    const int fd = ::open(save_file(dir).c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot make the file");
        return;
    }
    char block[4096];
    long round = 0;
    for (auto _ : state) {
        if (!fsync_4k(fd, block, ++round)) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
}

// One change during a frame, before the frame's flush.
void store_set_int(benchmark::State& state) {
    grim::bench::scratch_folder dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(save_file(dir), log);
    int value = 0;
    for (auto _ : state) store.set_int("MANA_TOTAL_COUNT", ++value);
    store.flush();
}

// One change and a flush that lands it (the pace off: every flush commits and syncs).
void store_set_int_and_flush(benchmark::State& state) {
    grim::bench::scratch_folder dir;
    grim::memory_log_sink log;
    grim::sqlite_store_options every_flush;
    every_flush.sync_gap = std::chrono::milliseconds(0);
    grim::sqlite_preference_store store(save_file(dir), log, every_flush);
    int value = 0;
    for (auto _ : state) {
        store.set_int("GEM_TOTAL", ++value);
        store.flush();
    }
}

void store_get_int(benchmark::State& state) {
    grim::bench::scratch_folder dir;
    grim::memory_log_sink log;
    grim::sqlite_preference_store store(save_file(dir), log);
    store.set_int("PLAYER_LV", 7);
    store.flush();
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("PLAYER_LV"));
}

BENCHMARK(fsync_4k_file)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(store_full_save)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(store_set_int);
BENCHMARK(store_set_int_and_flush)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_get_int);

}  // namespace
