// The duel screen with a race running, against an opponent in the same process over the loopback
// room: one frame of that (target: under the battle frame's 20 µs, bench/battle_bench.cpp) and
// its heap allocations (target: none in a steady frame).
//
// The player's eight slots fight with their own attack loops, each hit sent to the opponent and
// added to the race display. The opponent plays as a busy game, and more: during the intro it
// sends its line-up every frame; in the race one of its slots attacks and a hit lands every frame,
// and a skill strikes every two seconds. With argument 1 the player also casts every skill again
// as soon as it is ready (two-second cooldowns), each sent with its strike or buff. A first whole
// duel warms every path up (the intro, the race, the result and its pop-up); the frames measured
// are 25 s of a second duel's race.
//
// The headless backend records every sound it is asked to play and keeps every log line; the
// benchmark gives the record its room up front and empties it now and then, and counts the log's
// lines instead of keeping them, so that neither grows during a measurement. GRIM_ALLOCATION_TRACE
// prints what allocates in a measured frame (bench/support/allocation_counter.h).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/counted_log.h"
#include "bench/support/scratch_folder.h"
#include "platform/curl/curl_web_client.h"
#include "core/game_manager_script.h"
#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"
#include "platform/log.h"
#include "platform/loopback_room.h"
#include "pvp/pvp_script.h"
#include "skills/skill_script.h"

namespace {

using gm = grim::game_manager_script;

constexpr int frames_per_second = 60;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The other game, played by the benchmark: its messages are written once and sent again and again.
struct opponent final : grim::room_listener {
    explicit opponent(grim::loopback_room_hub& hub) : room(hub) {
        for (int n = 1; n <= 8; ++n) {
            act[static_cast<std::size_t>(n - 1)] = "player_2_act:" + std::to_string(n);
            line_up += ":20:20. Hellhound:12.3K:" + std::to_string(n % 5);
        }
    }

    grim::loopback_room room;
    grim::memory_log_sink log_sink;
    grim::engine_log log{log_sink};
    bool matched = false;
    long heard = 0, skills_heard = 0;
    std::array<std::string, 8> act;
    std::string line_up = "player_what:60";
    const std::string hit = "player_2_damage:123456.5";
    const std::string bolt = "skill_act_1:250000";
    const std::string buff = "skill_act_6";

    void OnRoomSetupProgress(float) override {}
    void OnRoomConnected(bool success) override { matched = success; }
    void OnLeftRoom() override { matched = false; }
    void OnRoomLinkLost() override { matched = false; }
    void OnPeersConnected(const std::vector<std::string>&) override {}
    void OnPeersDisconnected(const std::vector<std::string>&) override {}
    void OnRealTimeMessageReceived(bool, const std::string&, std::span<const std::uint8_t> data) override {
        ++heard;
        skills_heard += std::string_view(reinterpret_cast<const char*>(data.data()), data.size()).starts_with("skill_act_");
    }

    // What it sends in frame `frame` of the duel.
    void play(long frame, bool racing) {
        if (!matched) return;
        if (!racing) {
            room.send(bytes_of(line_up));
            return;
        }
        room.send(bytes_of(act[static_cast<std::size_t>(frame % 8)]));
        room.send(bytes_of(hit));
        if (frame % (2 * frames_per_second) == 0) room.send(bytes_of(frame % 240 == 0 ? bolt : buff));
    }
};

struct duel_world {
    // What the driver runs on: the saved game in its SQLite file, the web through libcurl.
    grim::bench::scratch_folder data;
    grim::curl_web_client web;
    grim::component_registry registry;
    grim::bench::counted_log log;
    grim::loopback_room_hub hub;
    grim::loopback_room game_room{hub};
    opponent other{hub};
    std::unique_ptr<grim::headless_host> host;
    grim::pvp_script* pvp = nullptr;
    grim::skill_script* bar = nullptr;
    bool cast_skills = false;   // the player casts every skill again as soon as it is ready
    long frame_number = 0;

    duel_world() {
        grim::register_game(registry);
        registry.reset_game_state();
        grim::headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        o.data_dir = data.path();
        o.web = &web;
        o.room = &game_room;
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        host->eng().log().set_sink(log);
        grim::preference_store& saved = host->store();
        saved.set_int("PLAYER_LV", 60);
        saved.set_string("GOLD_TOTAL", "0");
        saved.set_string("MANA_TOTAL", "0");
        saved.set_int("GAME_STAGE", 20);
        saved.set_int("SLOT_LOCK_CHK", 8);
        for (int n = 1; n <= grim::slot_count; ++n) {
            const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
            saved.set_int(key + "NUM", 10 + n);
            saved.set_int(key + "LV", 20);
            saved.set_string(key + "SKILL_STRING", n % 2 == 0 ? "ab" : "");
        }
        if (auto err = host->eng().load_scene_now("play")) throw std::runtime_error(*err);
        host->frame();
        pvp = host->eng().find("pvp_manager")->get_component<grim::pvp_script>();
        bar = host->eng().find("skill_manager")->get_component<grim::skill_script>();
        grim::skill_script::skill_cool_time.fill(2);   // a skill the player casts is ready again 2 s later
        host->audio().one_shots.reserve(8192);   // the record's room, so that keeping it allocates nothing
    }

    bool racing() const { return grim::pvp_script::pvp_start_bool && pvp->pvp_count_int > 0; }

    void frame() {
        const bool race = racing();
        other.play(frame_number++, race);
        for (int n = 1; race && cast_skills && n <= grim::active_skill_count; ++n) bar->skill_click(n);
        host->touch();   // a player at the screen: the rest screen never comes
        host->frame();
        other.room.deliver(other.log);
        auto& shots = host->audio().one_shots;
        if (shots.size() > 4096) shots.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // The duel screen opened afresh, the start button, the match and the intro: true once the race runs.
    bool start_race() {
        gm::game_manager_script_singleton->menu_click("main");
        frame();
        gm::battle_point = 5;
        gm::game_manager_script_singleton->menu_click("pvp");
        frame();
        pvp->pvp_start_btn_click();
        other.room.leave();
        other.room.seek(other);
        for (int i = 0; i < 15 * frames_per_second && !racing(); ++i) frame();
        return racing();
    }
};

// Argument 1: the player also casts every skill as soon as it is ready, with two-second cooldowns.
void BM_duel_race_frame(benchmark::State& state) {
    duel_world w;
    w.cast_skills = state.range(0) == 1;
    if (!w.start_race()) {
        state.SkipWithError("the first duel's race did not start");
        return;
    }
    w.frames(35 * frames_per_second);   // the race, its result and pop-up, and some seconds after
    if (!w.start_race()) {
        state.SkipWithError("the second duel's race did not start");
        return;
    }
    w.frames(2 * frames_per_second);
    long frames = 0, allocs = 0, heard_before = w.other.heard, skills_before = w.other.skills_heard;
    for (auto _ : state) allocs += grim::bench::allocations_in_frame(frames++, [&] { w.frame(); });
    if (!w.racing()) state.SkipWithError("the race ended before the measurement did");
    if (w.pvp->pvp_player_2_total_damage.to_double() <= 0 || grim::pvp_script::pvp_player_1_total_damage.to_double() <= 0)
        state.SkipWithError("a side's hits did not count");
    const auto per_frame = [frames](long v) { return static_cast<double>(v) / static_cast<double>(frames); };
    state.counters["allocs_per_frame"] = per_frame(allocs);
    state.counters["own_messages_per_frame"] = per_frame(w.other.heard - heard_before);
    state.counters["own_skills_per_second"] = per_frame(w.other.skills_heard - skills_before) * frames_per_second;
}
// 25 s of the race's 30, each frame measured.
BENCHMARK(BM_duel_race_frame)->Unit(benchmark::kMicrosecond)->Iterations(25 * frames_per_second)->Arg(0)->Arg(1);

}  // namespace
