// Duels between game processes over a nats-server started here on a loopback port: each game is
// the headless driver keeping to the clock (--realtime) with its own saved game, and each test has
// its own server, port and folders, so the tests run side by side. Three seek at once: two meet,
// race for 30 seconds and one wins, each storing the award its own totals give, while the third
// waits for an opponent of its own; a game that falls silent mid-race gives its opponent the win
// once the silence has lasted five seconds. A game whose own link is cut gets nothing while its
// opponent wins; a server gone mid-race leaves both without a result; a third client forging on
// the room subjects changes neither side's count; and one flooding them leaves both games within
// a fixed memory bound, both races coming to their results.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/room.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_process.h"
#include "tests/support/game_run.h"
#include "tests/support/nats_server.h"
#include "tests/support/room_eavesdropper.h"
#include "tests/support/tcp_proxy.h"

namespace grim {
namespace {

using namespace std::chrono_literals;
using testing::game_process;
using testing::nats_server;
using testing::printed;
using testing::room_eavesdropper;
using testing::tcp_proxy;
using testing::temp_folder;

// A saved game: `filled` slots of `monster` at `level`, five battle points, a few gems,
// scrolls and wins already there.
struct saved_team {
    const char* name;
    int monster;
    int level;
    int filled;
};
constexpr int gems_before = 100, scrolls_before = 2, wins_before = 4;

// What one side stored and saw.
struct side_result {
    std::string name, output;
    int exit_code = -1;
    int battle_points = 0, wins = 0, gems = 0, scrolls = 0;
    bool raced = false;             // the countdown came to its result
    double own = 0, opponent = 0;   // the totals the result was decided on
    long peak_kib = 0;              // the most memory the game held, as last seen
};

// The game's log line at the countdown's end: "duel result: win, own 1234.5, opponent 678".
void read_result_line(side_result& r) {
    const std::string tag = "duel result: ";
    const auto at = r.output.find(tag);
    if (at == std::string::npos) return;
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    const auto own_at = line.find(", own "), opponent_at = line.find(", opponent ");
    if (own_at == std::string::npos || opponent_at == std::string::npos) return;
    r.raced = true;
    r.own = std::stod(line.substr(own_at + 6));
    r.opponent = std::stod(line.substr(opponent_at + 11));
}

// One game of a duel: its saved game laid out ahead of the shared script, then run against the server.
class duel_game {
public:
    duel_game(const saved_team& team, const std::string& script, const std::string& server)
        : team_(team), data_(std::string("duel-") + team.name) {
        const auto file = data_.path / "duel.txt";
        std::ofstream out(file);
        out << "set-key PLAYER_LV 60\nset-key BATTLE_POINT 5\nset-key GEM_TOTAL " << gems_before
            << "\nset-key MONSTER_REVIVE_SCROLL " << scrolls_before << "\nset-key PVP_WIN " << wins_before
            << "\nset-key SLOT_LOCK_CHK 8\n";
        for (int n = 1; n <= team.filled; ++n) {
            const std::string key = "set-key SLOT_" + std::to_string(n) + "_MONSTER_";
            out << key << "NUM " << team.monster << "\n" << key << "LV " << team.level << "\n";
        }
        std::ifstream in(testing::e2e_script(script.c_str()));
        out << in.rdbuf();
        out.close();
        process_ = std::make_unique<game_process>("--headless --realtime --data '" + (data_.path / "save").string() +
                                                      "' --duel-server " + server + " '" + file.string() + "'",
                                                  data_.path / "output.txt");
    }

    game_process& process() { return *process_; }

    side_result finish(std::chrono::seconds limit) {
        side_result r;
        r.name = team_.name;
        r.peak_kib = process_->peak_kib();
        r.exit_code = process_->wait(limit);
        r.output = process_->output();
        memory_log_sink log;
        sqlite_preference_store store((data_.path / "save" / "grimholt.db").string(), log);
        r.battle_points = store.get_int("BATTLE_POINT");
        r.wins = store.get_int("PVP_WIN");
        r.gems = store.get_int("GEM_TOTAL");
        r.scrolls = store.get_int("MONSTER_REVIVE_SCROLL");
        read_result_line(r);
        return r;
    }

private:
    saved_team team_;
    temp_folder data_;
    std::unique_ptr<game_process> process_;
};

// The award a side stored agrees with the totals it saw at the countdown's end: a win (a tie
// wins) gives one more duel won, 20 gems and 3 scrolls; a loss 10 gems and 1 scroll.
void expect_award_of_what_it_saw(const side_result& s) {
    const bool won = s.own >= s.opponent;
    EXPECT_EQ(s.wins, wins_before + (won ? 1 : 0)) << s.name << " saw " << s.own << " to " << s.opponent;
    EXPECT_EQ(s.gems, gems_before + (won ? 20 : 10)) << s.name;
    EXPECT_EQ(s.scrolls, scrolls_before + (won ? 3 : 1)) << s.name;
    EXPECT_NE(s.output.find(won ? "win_pop = true" : "lose_pop = true"), std::string::npos) << s.output;
}

// Both sides counted the same hits: one's own total is the other's opponent total, up to the
// seven digits a hit keeps on the wire and the hits of the moment between the two results (the
// two games' clocks a fraction of a second apart on a busy machine).
void expect_near(double a, double b, const std::string& what) {
    EXPECT_NEAR(a, b, 0.05 * std::max(a, b)) << what;
}

#define NEED_SERVER(server) \
    if (!(server).running()) GTEST_SKIP() << nats_server::skip_reason

// From the room's first message (the match) to the race's start.
constexpr auto intro = 6s;

// A side that got no result: no race result and no award. The battle point spent at the race's
// start is back: without ads the duel screen refills the points as it shows them again.
void expect_no_award(const side_result& s) {
    EXPECT_EQ(s.battle_points, 5) << s.name << ": refilled by the duel screen";
    EXPECT_EQ(s.wins, wins_before) << s.name;
    EXPECT_EQ(s.gems, gems_before) << s.name;
    EXPECT_EQ(s.scrolls, scrolls_before) << s.name;
    for (const char* pop : {"win_pop = true", "lose_pop = true", "win_dis_pop = true"})
        EXPECT_EQ(s.output.find(pop), std::string::npos) << s.name << ": " << pop << "\n" << s.output;
}

// A side whose own link broke: it says so, and its opponent's silence gave it nothing.
void expect_own_link_lost(const side_result& s) {
    EXPECT_EQ(s.exit_code, 0) << s.name << ":\n" << s.output;
    EXPECT_NE(s.output.find("connection to the duel server was lost"), std::string::npos) << s.name << ":\n" << s.output;
    EXPECT_NE(s.output.find("pvp_link_lost_obj = true"), std::string::npos) << s.name << ": the note shows";
    EXPECT_FALSE(s.raced) << s.name;
    expect_no_award(s);
}

TEST(duel_e2e, two_of_three_seekers_race_and_one_wins_while_the_third_waits) {
    nats_server server;
    NEED_SERVER(server);
    // One monster, in 8, 4 and 2 slots: whichever two meet, one side hits about twice as hard
    // or more, so the race is no near tie.
    const saved_team teams[] = {{"strong", 20, 20, 8}, {"middle", 20, 20, 4}, {"weak", 20, 20, 2}};
    std::vector<std::unique_ptr<duel_game>> games;
    for (const saved_team& t : teams) games.push_back(std::make_unique<duel_game>(t, "duel.txt", server.address()));
    std::vector<side_result> matched, waited;
    for (auto& g : games) {
        side_result r = g->finish(120s);
        ASSERT_EQ(r.exit_code, 0) << r.name << ":\n" << r.output;
        (r.battle_points == 4 ? matched : waited).push_back(std::move(r));   // the race spends a point
    }
    ASSERT_EQ(matched.size(), 2u) << "one pair, never a room of three";
    ASSERT_EQ(waited.size(), 1u);

    const side_result& third = waited[0];
    EXPECT_EQ(third.battle_points, 5) << "no race, no point spent";
    EXPECT_EQ(third.wins, wins_before);
    EXPECT_EQ(third.gems, gems_before);
    EXPECT_EQ(third.scrolls, scrolls_before);
    EXPECT_NE(third.output.find("pvp_wait_full_bg = true"), std::string::npos) << "still matching:\n" << third.output;
    EXPECT_NE(third.output.find("pvp_start_pop_obj = false"), std::string::npos) << third.output;

    const side_result& a = matched[0];
    const side_result& b = matched[1];
    for (const side_result* s : {&a, &b}) {
        ASSERT_TRUE(s->raced) << s->name << ": the race came to its result\n" << s->output;
        std::cout << s->name << " saw " << s->own << " to " << s->opponent << ", shown as "
                  << printed(s->output, "test_text_1") << " to " << printed(s->output, "test_text_2") << " ("
                  << printed(s->output, "player_1_damage_percent") << " to "
                  << printed(s->output, "player_2_damage_percent") << "); " << third.name << " waited\n";
        EXPECT_GT(s->own, 0) << s->name << ": its monsters hit";
        EXPECT_GT(s->opponent, 0) << s->name << ": the opponent's hits came over the server";
        EXPECT_EQ(s->output.find("not been heard of"), std::string::npos)
            << s->name << ": the heartbeats kept the room together through the race";
        expect_award_of_what_it_saw(*s);
    }
    expect_near(a.own, b.opponent, a.name + "'s hits as " + b.name + " saw them");
    expect_near(b.own, a.opponent, b.name + "'s hits as " + a.name + " saw them");
    EXPECT_NE(a.own >= a.opponent, b.own >= b.opponent) << "one of the two wins";
}

TEST(duel_e2e, an_opponent_gone_silent_mid_race_gives_the_win_after_five_seconds) {
    nats_server server;
    NEED_SERVER(server);
    // The stronger one vanishes; the survivor would lose the race, so its win is the disconnection's.
    room_eavesdropper watch(server.address());
    duel_game gone({"gone", 40, 60, 8}, "duel_until_killed.txt", server.address());
    duel_game stays({"stays", 2, 1, 1}, "duel.txt", server.address());
    ASSERT_TRUE(watch.wait_for_room(30s)) << "the two met";
    std::this_thread::sleep_for(intro + 5s);
    gone.process().kill();
    const side_result s = stays.finish(120s);
    ASSERT_EQ(s.exit_code, 0) << s.output;
    EXPECT_NE(s.output.find("not been heard of for 5000 ms"), std::string::npos) << "the silence told:\n" << s.output;
    EXPECT_NE(s.output.find("win_dis_pop = true"), std::string::npos) << "a win needs a running race:\n" << s.output;
    ASSERT_TRUE(s.raced) << s.output;
    EXPECT_LT(s.own, s.opponent) << "behind when the countdown ended";
    EXPECT_NE(s.output.find("lose_pop = false"), std::string::npos) << "the countdown's end gives nothing more";
    EXPECT_EQ(s.battle_points, 4);
    EXPECT_EQ(s.wins, wins_before + 1);
    EXPECT_EQ(s.gems, gems_before + 20);
    EXPECT_EQ(s.scrolls, scrolls_before + 3);
}

TEST(duel_e2e, a_cut_link_on_the_weaker_side_gives_it_no_win_and_the_other_wins_once) {
    nats_server server;
    NEED_SERVER(server);
    tcp_proxy proxy(server.port());
    ASSERT_TRUE(proxy.running());
    room_eavesdropper watch(server.address());
    duel_game weak({"weak", 20, 20, 2}, "duel.txt", proxy.address());
    duel_game strong({"strong", 20, 20, 8}, "duel.txt", server.address());
    ASSERT_TRUE(watch.wait_for_room(30s)) << "the two met";
    std::this_thread::sleep_for(intro + 5s);
    proxy.cut();
    const side_result w = weak.finish(120s), s = strong.finish(120s);
    expect_own_link_lost(w);
    EXPECT_EQ(w.output.find("not been heard of"), std::string::npos) << "the weak side never blamed its opponent";

    ASSERT_EQ(s.exit_code, 0) << s.output;
    EXPECT_NE(s.output.find("not been heard of for 5000 ms"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("win_dis_pop = true"), std::string::npos) << s.output;
    EXPECT_TRUE(s.raced) << "the countdown ran on to its own result";
    EXPECT_EQ(s.battle_points, 4);
    EXPECT_EQ(s.wins, wins_before + 1) << "one win, not two";
    EXPECT_EQ(s.gems, gems_before + 20);
    EXPECT_EQ(s.scrolls, scrolls_before + 3);
}

TEST(duel_e2e, a_server_killed_mid_race_gives_neither_side_a_win) {
    nats_server server;
    NEED_SERVER(server);
    std::unique_ptr<duel_game> a, b;
    {
        room_eavesdropper watch(server.address());
        a = std::make_unique<duel_game>(saved_team{"first", 20, 20, 8}, "duel.txt", server.address());
        b = std::make_unique<duel_game>(saved_team{"second", 20, 20, 2}, "duel.txt", server.address());
        ASSERT_TRUE(watch.wait_for_room(30s)) << "the two met";
    }
    std::this_thread::sleep_for(intro + 5s);
    server.kill();
    for (auto* g : {a.get(), b.get()}) expect_own_link_lost(g->finish(120s));
}

// Both sides race with a third client sending forgeries and replays on both room subjects all
// through the race: each side's view of the other's total is the other's own.
TEST(duel_e2e, a_third_client_forging_on_the_room_subjects_changes_neither_sides_count) {
    nats_server server;
    NEED_SERVER(server);
    room_eavesdropper third(server.address());
    duel_game strong({"strong", 20, 20, 8}, "duel.txt", server.address());
    duel_game weak({"weak", 20, 20, 2}, "duel.txt", server.address());
    ASSERT_TRUE(third.wait_for_room(30s)) << "the two met";
    const std::vector<std::string> subjects = third.subjects();
    long forged = 0;
    const auto until = std::chrono::steady_clock::now() + intro + 32s;
    while (std::chrono::steady_clock::now() < until) {
        const auto heard = third.taken(50);
        for (const std::string& subject : subjects) {
            for (const auto& [_, bytes] : heard) forged += third.publish(subject, bytes) ? 1 : 0;
            for (const auto& f : testing::room_forgeries()) forged += third.publish(subject, f) ? 1 : 0;
        }
        std::this_thread::sleep_for(50ms);
    }
    const side_result s = strong.finish(120s), w = weak.finish(120s);
    std::cout << forged << " forged or replayed messages\n";
    EXPECT_GT(forged, 10000);
    for (const side_result* r : {&s, &w}) {
        ASSERT_EQ(r->exit_code, 0) << r->output;
        ASSERT_TRUE(r->raced) << r->name << "\n" << r->output;
        EXPECT_NE(r->output.find("did not verify"), std::string::npos) << r->name << ": the forgeries were seen and dropped";
        expect_award_of_what_it_saw(*r);
    }
    expect_near(s.own, w.opponent, "strong's hits as weak saw them");
    expect_near(w.own, s.opponent, "weak's hits as strong saw them");
    EXPECT_GE(s.own, s.opponent) << "the stronger side wins";
    EXPECT_LT(w.own, w.opponent);
}

// Each game's memory stays under this, whatever a flood brings: the game itself (some 30 MiB in a
// race here) and the room's bounded queues (some 14 MiB at their fullest), with room to spare.
constexpr long flood_memory_bound_kib = 64 * 1024;

TEST(duel_e2e, a_third_client_flooding_millions_of_messages_leaves_both_games_within_a_memory_bound) {
    nats_server server;
    NEED_SERVER(server);
    room_eavesdropper third(server.address());
    duel_game a({"first", 20, 20, 8}, "duel.txt", server.address());
    duel_game b({"second", 20, 20, 2}, "duel.txt", server.address());
    ASSERT_TRUE(third.wait_for_room(30s)) << "the two met";
    const std::vector<std::string> subjects = third.subjects();
    third.stop_listening();   // it floods what it no longer hears

    std::atomic<bool> flooding{true};
    std::atomic<long> sent{0};
    std::thread flood([&] {
        // Mostly short forgeries, and every sixty-fourth as long as a room message may be: those
        // take the receiver longest to check, so they pile up first where anything can.
        std::vector<std::uint8_t> junk = testing::room_forgeries()[1];
        std::vector<std::uint8_t> long_junk(room_message_limit + 41, 0xcd);
        long n = 0;
        while (flooding) {
            for (int i = 0; i < 1000; ++i) {
                junk[8] = static_cast<std::uint8_t>(n);
                const auto& m = n % 64 == 0 ? long_junk : junk;
                n += third.publish(subjects[static_cast<std::size_t>(n) % subjects.size()], m) ? 1 : 0;
            }
            sent = n;
        }
        third.flush();
    });
    long peak_a = 0, peak_b = 0;
    const auto until = std::chrono::steady_clock::now() + intro + 30s;
    while (std::chrono::steady_clock::now() < until) {
        peak_a = std::max(peak_a, a.process().peak_kib());
        peak_b = std::max(peak_b, b.process().peak_kib());
        std::this_thread::sleep_for(100ms);
    }
    flooding = false;
    flood.join();
    const side_result ra = a.finish(120s), rb = b.finish(120s);
    std::cout << sent << " messages flooded; peak memory " << peak_a / 1024 << " and " << peak_b / 1024 << " MiB\n";
    EXPECT_GE(sent.load(), 1'000'000) << "a million messages or more, even on a busy machine";
    for (const side_result* r : {&ra, &rb}) {
        ASSERT_EQ(r->exit_code, 0) << r->output;
        EXPECT_TRUE(r->raced) << r->name << ": the race came to its result\n" << r->output;
        EXPECT_GT(r->opponent, 0) << r->name << ": the opponent's hits still came through";
        EXPECT_EQ(r->output.find("connection to the duel server was lost"), std::string::npos) << r->name;
        EXPECT_NE(r->output.find("messages dropped"), std::string::npos) << r->name << ": the flood is told";
    }
    EXPECT_LT(peak_a, flood_memory_bound_kib);
    EXPECT_LT(peak_b, flood_memory_bound_kib);
}

}  // namespace
}  // namespace grim
