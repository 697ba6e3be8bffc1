#pragma once
// A room listener that writes down what it heard, one line per report, and a pump that hands
// the rooms' reports over (as the engine does between frames) until a condition holds.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/room.h"

namespace grim::testing {

struct room_recorder final : room_listener {
    std::vector<std::string> heard;                 // "progress", "connected 1", "peers+ id", "message text", ...
    std::vector<std::vector<std::uint8_t>> messages;
    memory_log_sink log_sink;
    engine_log log{log_sink};

    void OnRoomSetupProgress(float) override { note("progress"); }
    void OnRoomConnected(bool success) override { note(success ? "connected 1" : "connected 0"); }
    void OnLeftRoom() override { note("left"); }
    void OnRoomLinkLost() override { note("link lost"); }
    void OnPeersConnected(const std::vector<std::string>& ids) override { note("peers+ " + join(ids)); }
    void OnPeersDisconnected(const std::vector<std::string>& ids) override { note("peers- " + join(ids)); }
    void OnRealTimeMessageReceived(bool, const std::string&, std::span<const std::uint8_t> data) override {
        messages.emplace_back(data.begin(), data.end());
        note("message " + std::string(data.begin(), data.end()));
    }

    bool has(const std::string& line) const {
        for (const auto& h : heard)
            if (h == line) return true;
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& h : heard) n += h == line ? 1 : 0;
        return n;
    }
    // What was heard, without the progress reports.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& h : heard)
            if (h != "progress") out.push_back(h);
        return out;
    }

private:
    void note(std::string line) { heard.push_back(std::move(line)); }
    static std::string join(const std::vector<std::string>& ids) {
        std::string s;
        for (const auto& id : ids) s += (s.empty() ? "" : ",") + id;
        return s;
    }
};

struct room_side {
    room_service* room;
    room_recorder* recorder;
};

// Delivers every side's reports until `done` holds or the time is up; true when it held.
inline bool pump_until(std::initializer_list<room_side> sides, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const room_side& s : sides) s.room->deliver(s.recorder->log);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

inline std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace grim::testing
