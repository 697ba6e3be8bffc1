#pragma once
// The real game scenes on a headless engine in the test process, with the saved game in memory.
//
//   game_fixture g;
//   g.store().set_int("PLAYER_LV", 1);   // arrange the saved game first
//   g.start_play();                       // "play" is created and started (one frame)
//   EXPECT_EQ(game_manager_script::gold_total, decimal_number(1000));
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_registry.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/memory_preference_store.h"

namespace grim::testing {

struct game_fixture {
    component_registry registry;
    std::unique_ptr<headless_host> host;

    // `web` serves the time server's GET; without it every GET fails at once, and no test
    // touches the network.
    // `room` is the duel room; without it every search for an opponent fails at once. `ads` fills
    // the ads (platform/test_ads_service.h); without it there is no ad network. `games` stands in
    // for the games service; without it the engine keeps the local one in the store. `purchases`
    // sells the shop's packs (platform/store_service.h); without it there is no store.
    explicit game_fixture(std::uint64_t seed = 1, preference_store* own_store = nullptr, web_client* web = nullptr,
                          room_service* room = nullptr, ads_service* ads = nullptr, games_service* games = nullptr,
                          store_service* purchases = nullptr) {
        register_game(registry);
        registry.reset_game_state();
        headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        o.seed = seed;
        o.scene_load_frames = 3;
        o.store = own_store;
        o.web = web;
        o.room = room;
        o.ads = ads;
        o.games = games;
        o.purchases = purchases;
        host = std::make_unique<headless_host>(registry, std::move(o));
    }

    engine& eng() { return host->eng(); }
    preference_store& store() { return host->store(); }
    memory_log_sink& log() { return host->log(); }

    // Loads "play" at once and runs its first frame, where every start callback runs.
    void start_play() {
        auto err = eng().load_scene_now("play");
        ASSERT_FALSE(err) << *err;
        host->frame();
    }

    game_object& object(const std::string& name) {
        game_object* o = eng().find(name);
        if (o == nullptr) throw std::runtime_error("no object named " + name);
        return *o;
    }
    template <class T>
    T& get(const std::string& name) {
        T* c = object(name).get_component<T>();
        if (c == nullptr) throw std::runtime_error("object " + name + " lacks the component");
        return *c;
    }
};

}  // namespace grim::testing
