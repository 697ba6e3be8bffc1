// The stage battle: one steady frame, what a hit costs, and an hour of play as fast as it goes.
//
//  - BM_battle_attack_loops_frame: a saved game with all eight slots filled; the slot monsters'
//    own attack loops hit the castle, numbers float, coins and mana fly, castles fall and pay.
//    One frame of that, after two minutes of warming up (target: under 20 µs), and the heap
//    allocations per frame (target: none; routine starts reuse freed coroutine frames and
//    scheduler entries, pools and numbers reuse their scene objects). With argument 1 the gold
//    is a late game's, 21 digits and a fraction.
//  - BM_battle_one_hour: a stronger team for 3,600 s of game time in 1/60 s frames, as fast as
//    the machine runs it; game_seconds_per_second is the speed (target: at least 1,000).
//  - BM_battle_skills_frame: the same field with every skill cast as soon as it is ready (below).
//  - BM_battle_steady_frame and BM_battle_hit: the same field driven by hand, every few frames a
//    burst of hits, a fallen castle's drops and a mana drop; and the cost of one hit's calls.
//
// What still allocates in a warm battle: a pool reaching a new peak (more routines, coins or
// numbers at once than ever before; each peak comes once), the full save that the game makes
// every so often (a save is not a frame's work), and, with a late game's gold, the gold counter's
// text at each coin's landing (the decimal's text outgrows a string's in-place room).
// GRIM_ALLOCATION_TRACE=1 prints the call stack of every allocation in a measured frame
// (bench/support/allocation_counter.h).
//
// The battle runs on what the driver runs on: the saved game in its SQLite file (a scratch
// folder) and the web through libcurl. The headless backend keeps a bounded record of the sounds
// it is asked to play; the benchmarks give it its room up front and empty it now and then, and
// count the log's lines instead of keeping them (the desktop game writes them out), so that
// neither grows during a measurement.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_registry.h"
#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/counted_log.h"
#include "bench/support/scratch_folder.h"
#include "platform/curl/curl_web_client.h"
#include "core/game_manager_script.h"
#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"
#include "skills/skill_script.h"

namespace {

using gm = grim::game_manager_script;

constexpr int frames_per_second = 60;
constexpr std::size_t sound_record_room = 4096;

struct battle_world {
    // What the driver runs on: the saved game in its SQLite file, the web through libcurl.
    grim::bench::scratch_folder data;
    grim::curl_web_client web;
    grim::component_registry registry;
    grim::bench::counted_log log;
    std::unique_ptr<grim::headless_host> host;
    grim::castle_script* castle = nullptr;
    grim::damage_num_script* numbers = nullptr;
    grim::effect_manager* effects = nullptr;
    const std::string damage_text = "1.2K";
    const grim::decimal_number damage{1200};

    // A saved game at `stage` with `gold`; with `monster` > 0 every slot holds that monster and fights.
    explicit battle_world(int stage, int monster = 0, const char* gold = "0") {
        grim::register_game(registry);
        registry.reset_game_state();
        grim::headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        o.data_dir = data.path();
        o.web = &web;
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        host->eng().log().set_sink(log);
        host->audio().one_shots.reserve(2 * sound_record_room);   // a frame adds a few before the next emptying
        grim::preference_store& saved = host->store();
        saved.set_int("PLAYER_LV", 1);
        saved.set_string("GOLD_TOTAL", gold);
        saved.set_string("MANA_TOTAL", "0");
        saved.set_int("GAME_STAGE", stage);
        saved.set_int("SLOT_LOCK_CHK", 4);
        for (int n = 1; n <= grim::slot_count && monster > 0; ++n) {
            const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
            saved.set_int(key + "NUM", monster);
            saved.set_int(key + "LV", 1);
            saved.set_string(key + "SKILL_STRING", "");
        }
        if (auto err = host->eng().load_scene_now("play")) throw std::runtime_error(*err);
        host->frame();
        castle = host->eng().find("castle")->get_component<grim::castle_script>();
        numbers = host->eng().find("canvas_damage_num")->get_component<grim::damage_num_script>();
        effects = grim::effect_manager::effect_manager_singlton;
    }

    void frame() {
        host->frame();
        auto& shots = host->audio().one_shots;
        if (shots.size() >= sound_record_room) shots.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // One slot monster's hit on the main field, by hand.
    void hit() {
        numbers->damage_start(damage_text);
        castle->castle_hp_set(damage);
        castle->gold_1_drop();
    }

    // Fills the field by hand: a burst of hits, a fallen castle's drops and a mana drop.
    void burst() {
        for (int i = 0; i < 8; ++i) hit();
        effects->gold_drop(12);
        effects->mana_drop(3);
    }

    int skill_numbers_shown() const {
        int n = 0;
        for (const grim::skill_number* s : {&numbers->damage_num_skill_1, &numbers->damage_num_skill_2,
                                            &numbers->damage_num_skill_7, &numbers->damage_num_skill_8})
            n += s->obj != nullptr && s->obj->active_self() ? 1 : 0;
        return n;
    }

    int numbers_shown() const {
        int n = 0;
        for (grim::game_object* o : numbers->damage_num_obj) n += o->active_self() ? 1 : 0;
        return n;
    }
};

// Monster 10 in every slot at stage 20: a castle falls every few seconds; from stage 21 the boss
// outlasts its timer and castle 9 is farmed, so the steady frame has falls, drops and boss timers.
constexpr int fight_stage = 20;
constexpr int fight_monster = 10;
// For the hour, monster 20 in every slot: the field climbs some sixty stages, bosses and all.
constexpr int climb_monster = 20;
constexpr const char* late_game_gold = "123456789012345678901.25";

// Argument 1: a late game's gold, whose text is longer than a string keeps in place.
void BM_battle_attack_loops_frame(benchmark::State& state) {
    battle_world w(fight_stage, fight_monster, state.range(0) == 0 ? "0" : late_game_gold);
    w.frames(120 * frames_per_second);   // past every first allocation of the battle's paths
    long frames = 0, allocs = 0, coins = 0, numbers = 0;
    for (auto _ : state) {
        allocs += grim::bench::allocations_in_frame(frames, [&] { w.frame(); });
        coins += w.effects->gold_busy_count();
        numbers += w.numbers_shown();
        ++frames;
    }
    const auto per_frame = [frames](long v) { return static_cast<double>(v) / static_cast<double>(frames); };
    state.counters["allocs_per_frame"] = per_frame(allocs);
    state.counters["coins_in_flight"] = per_frame(coins);
    state.counters["numbers_shown"] = per_frame(numbers);
    state.counters["stage"] = gm::game_stage;
}
BENCHMARK(BM_battle_attack_loops_frame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

void BM_battle_one_hour(benchmark::State& state) {
    constexpr int game_seconds = 3600;
    long allocs = 0;
    int stages_won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<battle_world>(fight_stage, climb_monster);
        const int stage_from = gm::game_stage;
        const long before = grim::bench::allocations.load();
        state.ResumeTiming();
        w->frames(game_seconds * frames_per_second);
        state.PauseTiming();
        allocs += grim::bench::allocations.load() - before;
        stages_won = gm::game_stage - stage_from;
        w.reset();
        state.ResumeTiming();
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(game_seconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["stages_won"] = stages_won;
    state.counters["allocs_per_game_second"] =
        static_cast<double>(allocs) / (static_cast<double>(game_seconds) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_battle_one_hour)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every skill cast again as soon as it is ready, with two-second cooldowns: bolts, fire storms,
// freezes and poison ticks with their numbers, and the four buffs nearly always on, beside the
// monsters' own attacks. Each measured frame taps all eight skills, so the frames that cast
// (casts_per_frame of them) are measured with the rest: a cast's routines, its number's text, the
// slot recomputes of Power of transcendence and of Wind Rush's restart. One frame of that after
// SKILL_WARM_MINUTES of play (target: under 20 µs, no allocation). What a warm battle still
// allocates is a pool reaching a new peak: more routines or coins at once than ever before; each
// such peak comes once, and a longer warm-up meets more of them first.
constexpr int skill_warm_minutes = 10;

void BM_battle_skills_frame(benchmark::State& state) {
    using ss = grim::skill_script;
    battle_world w(fight_stage, fight_monster);
    auto* bar = w.host->eng().find("skill_manager")->get_component<ss>();
    ss::skill_cool_time.fill(2);
    int casts = 0;
    auto cast_all = [&] {
        w.host->touch();   // a player at the screen: the rest screen never comes
        for (int n = 1; n <= grim::active_skill_count; ++n) {
            const bool ready = bar->layer(n, grim::skill_mode::main).ready_bool;
            bar->skill_click(n);
            casts += ready && !bar->layer(n, grim::skill_mode::main).ready_bool ? 1 : 0;
        }
    };
    for (int i = 0; i < skill_warm_minutes * 60 * frames_per_second; ++i) {
        cast_all();
        w.frame();
    }
    casts = 0;
    long frames = 0, allocs = 0, buffs = 0, numbers = 0;
    const long log_lines = w.log.lines;
    for (auto _ : state) {
        allocs += grim::bench::allocations_in_frame(frames, [&] {
            cast_all();
            w.frame();
        });
        buffs += int{ss::skill_3_act_bool} + int{ss::skill_4_act_bool} + int{ss::skill_5_act_bool} + int{ss::skill_6_act_bool};
        numbers += w.skill_numbers_shown();
        ++frames;
    }
    const auto per_frame = [frames](long v) { return static_cast<double>(v) / static_cast<double>(frames); };
    state.counters["allocs_per_frame"] = per_frame(allocs);
    state.counters["casts_per_frame"] = per_frame(casts);
    state.counters["buffs_on"] = per_frame(buffs);
    state.counters["skill_numbers_shown"] = per_frame(numbers);
    state.counters["log_lines_per_frame"] = per_frame(w.log.lines - log_lines);
    state.counters["stage"] = gm::game_stage;
}
BENCHMARK(BM_battle_skills_frame)->Unit(benchmark::kMicrosecond);

// ---- the field driven by hand ----

// The same scene with nothing in flight, for comparison.
double idle_allocs_per_frame(battle_world& w) {
    w.frames(200);
    const long before = grim::bench::allocations.load();
    w.frames(100);
    return static_cast<double>(grim::bench::allocations.load() - before) / 100.0;
}

void BM_battle_steady_frame(benchmark::State& state) {
    battle_world w(40);
    const double idle = idle_allocs_per_frame(w);
    for (int i = 0; i < 200; ++i) {   // past every first allocation of the scene's paths
        if (i % 30 == 0) w.burst();
        w.frame();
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
        w.frame();
        allocs += grim::bench::allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_steady_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["allocs_per_idle_frame"] = idle;
    state.counters["coins_in_flight"] = w.effects->gold_busy_count();
}
BENCHMARK(BM_battle_steady_frame)->Unit(benchmark::kMicrosecond);

// A hit starts routines (its number's animation, the castle shake, the coin's flight); once warm,
// their coroutine frames and scheduler entries come from what earlier routines freed.
void BM_battle_hit(benchmark::State& state) {
    battle_world w(40);
    for (int i = 0; i < 200; ++i) {
        w.hit();
        w.frame();
    }
    long hits = 0, allocs = 0;
    for (auto _ : state) {
        const long before = grim::bench::allocations.load();
        w.hit();
        allocs += grim::bench::allocations.load() - before;
        ++hits;
        state.PauseTiming();
        w.frame();   // the routines started go on; their frames are not counted here
        state.ResumeTiming();
    }
    state.counters["allocs_per_hit"] = static_cast<double>(allocs) / static_cast<double>(hits);
}
BENCHMARK(BM_battle_hit)->Unit(benchmark::kMicrosecond);

}  // namespace
