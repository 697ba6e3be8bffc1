// The network duel room against a nats-server on loopback: a message's round trip between two
// games, and a burst of 10,000 messages that must arrive none lost, doubled or out of order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/nats/nats_room.h"
#include "tests/support/nats_server.h"
#include "tests/support/room_recorder.h"

namespace {

using namespace std::chrono_literals;
using grim::testing::bytes_of;
using grim::testing::room_recorder;

// Two games matched in a room of their own on a fresh server.
struct duel_pair {
    // Declared first and so destroyed last: the server outlives both rooms connected to it.
    grim::testing::nats_server server;
    std::unique_ptr<grim::nats_room> a, b;
    room_recorder ra, rb;

    // False means either that no server is running or that the two games did not match in time;
    // callers ask server.running() to tell which.
    bool open() {
        if (!server.running()) return false;
        grim::nats_room_settings s;
        s.address = server.address();
        a = std::make_unique<grim::nats_room>(s);
        b = std::make_unique<grim::nats_room>(s);
        a->seek(ra);
        b->seek(rb);
        return grim::testing::pump_until({{a.get(), &ra}, {b.get(), &rb}},
                                         [&] { return ra.has("connected 1") && rb.has("connected 1"); });
    }
};

// Hands one side's reports over until `count` messages have come, or the time is up.
bool wait_messages(grim::room_service& room, room_recorder& r, std::size_t count,
                   std::chrono::steady_clock::duration limit = 5s) {
    // The count is compared with everything in the recorder, not with what is new, so a caller
    // adds what it expects to the present size or clears the recorder first. The loop polls
    // without sleeping, so no sleep adds to a measured round trip, but it keeps a core busy. On a
    // timeout, the messages that did arrive stay in the recorder.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (r.messages.size() < count) {
        room.deliver(r.log);
        if (std::chrono::steady_clock::now() > until) return false;
    }
    return true;
}

void room_round_trip(benchmark::State& state) {
    duel_pair p;
    if (!p.open()) {
        state.SkipWithError(p.server.running() ? "the two games did not match" : "nats-server is not installed");
        return;
    }
    const std::string ping = "player_2_damage:123456.5";
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.a->send(bytes_of(ping));
        if (!wait_messages(*p.b, p.rb, p.rb.messages.size() + 1)) {
            state.SkipWithError("a message was lost");
            return;
        }
        p.b->send(bytes_of(ping));
        if (!wait_messages(*p.a, p.ra, p.ra.messages.size() + 1)) {
            state.SkipWithError("an answer was lost");
            return;
        }
        // The time is taken before the recorders are cleared, so the clearing is not in these
        // samples, though it is in the benchmark's own time.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        p.ra.messages.clear();   // the recorders keep what they heard; keep them small
        p.rb.messages.clear();
        p.ra.heard.clear();
        p.rb.heard.clear();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With 2000 sorted samples the median is at index 1000 and the 99th percentile at index
        // 1980. The index stays below the size for any list that is not empty.
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
}
BENCHMARK(room_round_trip)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void room_burst_of_10000(benchmark::State& state) {
    duel_pair p;
    if (!p.open()) {
        state.SkipWithError(p.server.running() ? "the two games did not match" : "nats-server is not installed");
        return;
    }
    constexpr int burst = 10000;
    std::string text;
    double lost = 0, doubled = 0, out_of_order = 0;
    for (auto _ : state) {
        // The wait below counts from an empty recorder; messages kept from the last round would
        // end it early and show up as doubled.
        p.rb.messages.clear();
        p.rb.heard.clear();
        for (int i = 0; i < burst; ++i) {
            text = "player_2_act:" + std::to_string(i);
            if (!p.a->send(bytes_of(text))) ++lost;
        }
        // The result is not needed: if the time runs out, the numbers that never came are found as
        // zeros in seen.
        wait_messages(*p.b, p.rb, burst, 10s);
        // Every number once, in the order sent.
        std::vector<int> seen(burst, 0);
        int last = -1;
        for (const auto& m : p.rb.messages) {
            // Stays -1 when no number can be read, so such a message is passed over and its number
            // shows as lost.
            int n = -1;
            // 13 is the length of "player_2_act:", so the two have to change together.
            const char* start = reinterpret_cast<const char*>(m.data()) + 13;
            std::from_chars(start, reinterpret_cast<const char*>(m.data()) + m.size(), n);
            if (n < 0 || n >= burst) continue;
            if (++seen[n] > 1) ++doubled;
            // Each number is compared with the one just before it. If 0, 2, 1, 2 arrive, the 1
            // counts as out of order and the second 2 as doubled; a repeat directly after its
            // original counts only as doubled.
            if (n < last) ++out_of_order;
            last = n;
        }
        lost += static_cast<double>(std::count(seen.begin(), seen.end(), 0));
    }
    state.counters["lost"] = lost;
    state.counters["doubled"] = doubled;
    state.counters["out_of_order"] = out_of_order;
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(burst) * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
    if (lost + doubled + out_of_order > 0) state.SkipWithError("the burst did not arrive whole and in order");
}
// Real time is used because much of a round is waiting for the network, which CPU time would leave
// out of the message rate.
BENCHMARK(room_burst_of_10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
