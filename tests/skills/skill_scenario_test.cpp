// Ten minutes of the stage battle with every skill bought and cast as soon as it is ready: the
// castles keep falling under the strikes and buffs, and the same seed plays the same game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/game_manager_script.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/number_text.h"
#include "skills/skill_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

constexpr std::uint64_t seed = 11;
constexpr int minutes = 10;

struct skill_run {
    int stage = 0;
    int sub_stage = 0;
    std::string gold;
    int casts = 0;
    friend bool operator==(const skill_run&, const skill_run&) = default;
};

void PrintTo(const skill_run& r, std::ostream* os) {
    *os << "stage " << r.stage << "." << r.sub_stage << ", gold " << r.gold << ", casts " << r.casts;
}

skill_run play_ten_minutes() {
    memory_preference_store saved;
    testing::game_fixture g(seed, &saved);
    saved.set_int("PLAYER_LV", 1);
    saved.set_int("GAME_STAGE", 5);
    saved.set_int("SLOT_LOCK_CHK", 4);
    for (int n = 1; n <= 4; ++n) {
        const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
        saved.set_int(key + "NUM", 8);
        saved.set_int(key + "LV", 1);
    }
    saved.set_string("SKILL_BUY_STRING", "123456789a");
    saved.set_string("SKILL_SET_MAIN", "12345");
    g.start_play();
    skill_script& bar = g.get<skill_script>("skill_manager");
    skill_run r;
    for (int second = 0; second < minutes * 60; ++second) {
        for (int n = 1; n <= active_skill_count; ++n) {
            const bool ready = bar.layer(n, skill_mode::main).ready_bool;
            bar.skill_click(n);
            r.casts += ready && !bar.layer(n, skill_mode::main).ready_bool ? 1 : 0;
        }
        g.host->touch();   // a player at the screen: no rest screen comes
        g.host->seconds(1);
    }
    r.stage = gm::game_stage;
    r.sub_stage = gm::game_sub_stage;
    r.gold = gm::gold_total.to_string();
    return r;
}

TEST(skill_scenario, every_skill_cast_on_cooldown_for_ten_minutes_plays_the_same_game_again) {
    const skill_run first = play_ten_minutes();
    // Tapped once a second, Lightning Bolt comes back every 7 to 8 s (some 80 casts), Wind Rush
    // every 97 to 98 s (6): the eight skills together some 180 times.
    EXPECT_GT(first.casts, 170);
    EXPECT_GT(first.stage, 5) << "the castles fell";
    const skill_run second = play_ten_minutes();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace grim
