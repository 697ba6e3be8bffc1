#pragma once
// A game whose device clock the test sets, for time away, the battle-point regeneration and the
// shop's periods.
//
//   timed_game t;
//   t.closed_for(61 * 60);   // the last full save was 61 minutes ago
//   t.g.start_play();
#include <cstdint>

#include "core/game_manager_script.h"
#include "platform/date_time.h"
#include "platform/preference_store.h"
#include "platform/test_ads_service.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

struct timed_game {
    std::int64_t now = unix_seconds(local_date_time{2026, 12, 27, 12, 0, 0, 60});
    // With an ad network the shop's ad item is not held, so refills wait for their periods.
    test_ads_service ads{test_ads_service::settings{.consent_form = false, .auto_report = false}};
    game_fixture g;

    // `saved`: a store of the test's that outlives the game, for a game started again on it.
    // `with_ads`: a backend with ads, so the shop's ad item is not held.
    explicit timed_game(web_client* web = nullptr, preference_store* saved = nullptr, bool with_ads = false)
        : g(1, saved, web, nullptr, with_ads ? &ads : nullptr) {
        g.eng().set_clock([this] { return local_date_time_at(now, 60); });
    }
    engine& eng() { return g.eng(); }
    preference_store& store() { return g.store(); }
    game_manager_script& gm() { return g.get<game_manager_script>("game_manager"); }

    // The close time of a full save `seconds` ago.
    void closed_for(std::int64_t seconds) {
        store().set_string("SAVE_GAME_CLOSE_TIME", date_time_text(local_date_time_at(now - seconds, 60)));
    }
    // A monster in slot 1, as a game that has begun has.
    void with_monster() {
        store().set_int("SLOT_1_MONSTER_NUM", 1);
        store().set_int("SLOT_1_MONSTER_LV", 1);
    }
    // The game goes to the background (and saves), the clock moves on, and it comes back.
    void away(std::int64_t seconds) {
        eng().send_pause(true);
        now += seconds;
        eng().send_pause(false);
    }
};

}  // namespace grim::testing
