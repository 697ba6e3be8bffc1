// The frame never waits on the network. A saved game with a monster in every slot asks the time
// server for the daily bonus at its start; the GET runs on the web backend's own thread and the
// routine looks for the reply once a frame.
//
//  - BM_frame_no_request: one frame of the battle with no web request (the reference).
//  - BM_frame_while_time_server_hangs: the same frame while the time page on a loopback port has
//    taken the request and answers nothing. Target: the same time as the reference, within noise.
//  - BM_frame_while_checks_wait: with argument N, N daily checks waiting at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_registry.h"
#include "core/game_manager_script.h"
#include "platform/curl/curl_web_client.h"
#include "platform/headless/headless_host.h"
#include "tools/time_page_server.h"

namespace {

struct waiting_world {
    grim::curl_web_client web;
    grim::time_page_server page;
    grim::component_registry registry;
    std::unique_ptr<grim::headless_host> host;

    explicit waiting_world(bool hang) {
        page.set_fixed({.body = "", .hang = hang});
        grim::register_game(registry);
        registry.reset_game_state();
        grim::headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        o.web = &web;
        o.time_server = hang ? page.base_address() : "";
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        grim::preference_store& saved = host->store();
        saved.set_int("PLAYER_LV", 1);
        saved.set_string("GOLD_TOTAL", "0");
        saved.set_int("GAME_STAGE", 20);
        saved.set_int("SLOT_LOCK_CHK", 4);
        for (int n = 1; n <= grim::slot_count; ++n) {
            const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
            saved.set_int(key + "NUM", 10);
            saved.set_int(key + "LV", 1);
        }
        if (auto err = host->eng().load_scene_now("play")) throw std::runtime_error(*err);
        host->frames(600);   // warm: the start-up's check is waiting by now
        auto& shots = host->audio().one_shots;
        shots.clear();
    }
    void frame() {
        host->frame();
        auto& shots = host->audio().one_shots;
        if (shots.size() > 4096) shots.clear();
    }
};

void BM_frame_no_request(benchmark::State& state) {
    waiting_world w(false);
    for (auto _ : state) w.frame();
    state.counters["waiting"] = w.host->eng().web_waiting() ? 1 : 0;
}
BENCHMARK(BM_frame_no_request)->Unit(benchmark::kMicrosecond);

void BM_frame_while_time_server_hangs(benchmark::State& state) {
    waiting_world w(true);
    for (auto _ : state) w.frame();
    state.counters["waiting"] = w.host->eng().web_waiting() ? 1 : 0;
    state.counters["page_requests"] = w.page.requests();
}
BENCHMARK(BM_frame_while_time_server_hangs)->Unit(benchmark::kMicrosecond);

void BM_frame_while_checks_wait(benchmark::State& state) {
    waiting_world w(true);
    auto* gm = grim::game_manager_script::game_manager_script_singleton;
    for (int i = 1; i < state.range(0); ++i) gm->start_routine(gm->GetInternetTime(), "GetInternetTime");
    for (auto _ : state) w.frame();
    state.counters["page_requests"] = w.page.requests();
}
BENCHMARK(BM_frame_while_checks_wait)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(8);

}  // namespace
