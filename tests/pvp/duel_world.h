#pragma once
// One game on the duel screen against a scripted opponent on the loopback room: the opponent is a
// bare room that records what the game sends and sends what a test says.
//
//   duel_world w;          // the game is on the duel screen, slot 1 filled, 5 battle points
//   w.to_race();           // start button, match, the 6-second intro: the race runs
//   w.from_opponent("player_2_damage:10");
//   w.run(1);
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_manager_script.h"
#include "platform/loopback_room.h"
#include "platform/preference_store.h"
#include "platform/test_ads_service.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "tests/support/game_fixture.h"
#include "tests/support/room_recorder.h"

namespace grim::testing {

struct duel_world {
    loopback_room_hub rooms;
    loopback_room game_room{rooms};
    loopback_room opponent{rooms};
    room_recorder heard;
    test_ads_service ads{test_ads_service::settings{.consent_form = false}};
    game_fixture g;
    pvp_script* pvp = nullptr;

    // `slots` monsters from slot 1 on (all eight slots open when there are more than four).
    // `with_ads`: spent points wait for their periods; without ads the display refills them.
    explicit duel_world(int battle_points = 5, bool open = true, int slots = 1, bool with_ads = false)
        : g(1, nullptr, nullptr, &game_room, with_ads ? &ads : nullptr) {
        for (int n = 1; n <= slots; ++n) {
            const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
            g.store().set_int(key + "NUM", 12 + 5 * (n - 1));
            g.store().set_int(key + "LV", 3);
            g.store().set_string(key + "SKILL_STRING", std::string("abcd").substr(0, static_cast<std::size_t>(n % 4)));
        }
        if (slots > 4) g.store().set_int("SLOT_LOCK_CHK", 4);
        g.store().set_int("BATTLE_POINT", battle_points);
        g.start_play();
        pvp = &g.get<pvp_script>("pvp_manager");
        if (open) hub().menu_click("pvp");
    }
    game_manager_script& hub() { return g.get<game_manager_script>("game_manager"); }
    bool active(const std::string& name) { return g.object(name).active_in_hierarchy(); }
    vec3 at(const std::string& name) { return g.object(name).local_position; }
    std::string text(const std::string& name) { return g.get<ui_text>(name).text; }
    void run(double seconds) { g.host->seconds(seconds); }

    // The start button, and the room's first progress report: the matching screen.
    void press_start() {
        pvp->pvp_start_btn_click();
        g.host->frame();
    }
    // The opponent looks too: matched, and the intro begins.
    void match() {
        opponent.seek(heard);
        g.host->frame();
        opponent.deliver(heard.log);
    }
    // Through the intro's 6 seconds to the race's first frame.
    void to_race() {
        press_start();
        match();
        ASSERT_EQ(pvp->phase, duel_phase::intro);
        run(6.05);
        ASSERT_EQ(pvp->phase, duel_phase::race);
    }
    void from_opponent(const std::string& text) { opponent.send(bytes_of(text)); }
    std::string opponent_id() const { return opponent.self_id(); }

    // What the game sent to the opponent so far, in order.
    std::vector<std::string> sent() {
        opponent.deliver(heard.log);
        std::vector<std::string> out;
        for (const auto& m : heard.messages) out.emplace_back(m.begin(), m.end());
        return out;
    }
    int log_count(const std::string& fragment) {
        const auto& lines = g.log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

}  // namespace grim::testing
