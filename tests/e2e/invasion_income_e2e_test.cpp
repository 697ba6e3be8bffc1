// The game binary on the invasion map: strong slots take zone 1's castles one after another and
// climb tower A; the game closes, two hours pass, and the next start offers the come-back bonus,
// which a tap collects. The same seed twice leaves the same saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>

#include "core/saved_keys.h"
#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"
#include "tools/time_page_server.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_game;
using testing::temp_folder;

constexpr int zone_castles = 38;
constexpr int points = 5;   // battle points at each start

// One session on the map: two slots of monster 55 at level 200 with four letters take castles
// `first` to `last` in map order, each battle left to end and to return to the map by itself;
// the session that completes the zone climbs tower A with its last point. Each session starts
// with its five battle points, as a player back after they have refilled.
std::string session_script(int first, int last) {
    std::string s =
        "set-key SLOT_1_MONSTER_NUM 55\nset-key SLOT_1_MONSTER_LV 200\nset-key SLOT_1_MONSTER_SKILL_STRING \"aaaa\"\n"
        "set-key SLOT_2_MONSTER_NUM 55\nset-key SLOT_2_MONSTER_LV 200\nset-key SLOT_2_MONSTER_SKILL_STRING \"aaaa\"\n"
        "set-key BATTLE_POINT " + std::to_string(points) + "\nframes 13\nweb-wait\nseconds 1\n";
    // The first start is the day's first: its bonus lies over the field until it is closed, once the
    // time server has answered (the frames run far faster than the reply comes).
    if (first == 1) s += "press daily_pop_close\n";
    s += "press menu_click map\n";
    for (int n = first; n <= last; ++n)
        s += "press castle_click " + std::to_string(n) + "\npress invasion_battle_click\nseconds 16\nexpect-key INVASION_CLEAR_INT " +
             std::to_string(n) + "\n";
    if (last == zone_castles)
        s += "press invasion_zone_clear_pop_close\nkey MONSTER_HIGH_NUM\n"
             "press castle_click a\npress invasion_battle_click\nseconds 75\nkey TOWER_A_BEST_INT\n";
    return s + "quit\n";
}

// The stored close time moved back by two hours, as if the game had stayed closed that long.
void two_hours_pass(const std::filesystem::path& data) {
    memory_log_sink log;
    sqlite_preference_store store((data / "grimholt.db").string(), log);
    const auto closed = parse_date_time(store.get_string("SAVE_GAME_CLOSE_TIME"));
    ASSERT_TRUE(closed.has_value());
    store.set_string("SAVE_GAME_CLOSE_TIME",
                     date_time_text(local_date_time_at(unix_seconds(*closed) - 2 * 3600, closed->utc_offset_minutes)));
    store.flush();
}

// Every key of the saved game but the clock's own, as the store holds it.
std::map<std::string, std::string> saved_game(const std::filesystem::path& data) {
    memory_log_sink log;
    sqlite_preference_store store((data / "grimholt.db").string(), log);
    std::map<std::string, std::string> keys;
    for (const saved_key& row : saved_keys()) {
        const std::string name = row.name;
        if (name == "SAVE_GAME_CLOSE_TIME" || !store.has_key(name)) continue;
        keys[name] = row.what == saved_key::kind::integer ? std::to_string(store.get_int(name)) : store.get_string(name);
    }
    return keys;
}

struct scenario {
    testing::game_run conquest, comeback;   // the last session on the map, and the start after
    std::map<std::string, std::string> keys;
};

scenario play(const std::string& name, const std::string& seed) {
    scenario r;
    temp_folder data(name);
    time_page_server page;
    page.set_fixed({.body = "2026.12.27. 14:05:09"});
    const std::string args = "--seed " + seed + " --time-server " + page.base_address();
    const std::filesystem::path game = data.path / "game", script = data.path / "session.txt";
    for (int first = 1; first <= zone_castles; first += points) {
        std::ofstream(script) << session_script(first, std::min(first + points - 1, zone_castles));
        r.conquest = run_game(script.string(), game, args);
        if (r.conquest.exit_code != 0) return r;
    }
    two_hours_pass(game);
    r.comeback = run_game(e2e_script("invasion_comeback.txt"), game, args, data.path);
    r.keys = saved_game(game);
    return r;
}

TEST(invasion_income_e2e, zone_one_and_a_tower_then_two_hours_away_pay_the_come_back_bonus) {
    const scenario a = play("income-a", "7");
    ASSERT_EQ(a.conquest.exit_code, 0) << a.conquest.output;
    ASSERT_EQ(a.comeback.exit_code, 0) << a.comeback.output;
    EXPECT_EQ(printed(a.conquest.output, "MONSTER_HIGH_NUM"), "15") << "zone 1's twelve monster castles";
    EXPECT_GE(std::stoi(printed(a.conquest.output, "TOWER_A_BEST_INT")), 1);
    EXPECT_EQ(a.keys.at("INVASION_CLEAR_INT"), "38");
    EXPECT_EQ(a.keys.at("INVASION_CLEAR_ZONE_INT"), "1");

    // Zone 1 pays 16765 gold and 7 mana a minute: 120 minutes give a fifth of 2011800 and 840.
    EXPECT_EQ(printed(a.comeback.output, "invasion_bonus_gold_text"), "+402.3K");
    EXPECT_EQ(printed(a.comeback.output, "invasion_bonus_mana_text"), "+168");
    EXPECT_EQ(printed(a.comeback.output, "invasion_bottom_icon", false), "true") << "marked on the menu button";
    EXPECT_EQ(printed(a.comeback.output, "invasion_bonus_icon_set", false), "true") << "waiting on the map";
    EXPECT_EQ(printed(a.comeback.output, "invasion_bonus_icon_set"), "false") << "collected";
    EXPECT_EQ(printed(a.comeback.output, "invasion_bottom_icon"), "false");
    const long long mana_before = std::stoll(printed(a.comeback.output, "MANA_TOTAL", false));
    EXPECT_EQ(std::stoll(printed(a.comeback.output, "MANA_TOTAL")), mana_before + 168);

    const scenario b = play("income-b", "7");
    ASSERT_EQ(b.comeback.exit_code, 0) << b.comeback.output;
    EXPECT_EQ(a.keys, b.keys);
}

}  // namespace
}  // namespace grim
