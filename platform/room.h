#pragma once
// The duel's real-time room: two players matched, one message's bytes carried to the other,
// and the room's reports back to the game.
//
// A backend (loopback_room for two games in one process, nats_room in platform/nats/ for games
// on a network) may work on any thread it likes; every report reaches the listener on the
// engine's thread, between frames, when the engine calls `deliver`. Reports of a room the game
// has left never reach it. An engine built without a room uses offline_room, whose every search
// fails at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

class engine_log;

// What the duel screen hears from the room.
class room_listener {
public:
    virtual ~room_listener() = default;
    virtual void OnRoomSetupProgress(float percent) = 0;   // the search goes on (0 to 100)
    virtual void OnRoomConnected(bool success) = 0;        // matched with an opponent, or the search failed
    virtual void OnLeftRoom() = 0;                         // the room or the search asked to be left is gone
    // The game's own link to the room broke (not the opponent's): the room is gone, and the
    // opponent's silence that follows says nothing about the opponent.
    virtual void OnRoomLinkLost() = 0;
    virtual void OnPeersConnected(const std::vector<std::string>& participant_ids) = 0;
    virtual void OnPeersDisconnected(const std::vector<std::string>& participant_ids) = 0;
    virtual void OnRealTimeMessageReceived(bool is_reliable, const std::string& sender_id,
                                           std::span<const std::uint8_t> data) = 0;
};

// A longer message is refused by the sender and dropped by the receiver.
inline constexpr std::size_t room_message_limit = 16 * 1024;

class room_service {
public:
    virtual ~room_service() = default;
    // Looks for one opponent; reports go to `listener`. A search or a room under way is left first.
    virtual void seek(room_listener& listener) = 0;
    // Leaves the room or the search; OnLeftRoom follows at the next delivery when there was one.
    virtual void leave() = 0;
    // One message to the opponent, whole and after every earlier one. False when there is no
    // opponent to send to, or the message is longer than room_message_limit.
    virtual bool send(std::span<const std::uint8_t> data) = 0;
    // The local player's id in the current room, as the opponent's reports name it; "" outside one.
    virtual std::string self_id() const = 0;
    // Hands what came in since the last call to the listener, and the room's log lines to `log`.
    virtual void deliver(engine_log& log) = 0;
    // The listener goes away: the room is left without a word to it, and nothing more reaches it.
    virtual void forget(room_listener& listener) = 0;
};

// What a backend has heard, queued by any thread and handed over on the engine's thread.
// Each report belongs to one room (a generation); leaving starts a new one, so reports of the
// old room still on their way are dropped. The queues keep their space, so a steady stream of
// messages allocates nothing once they have grown.
//
// The queue is bounded whatever arrives between two deliveries: at most message_limit messages
// of at most message_bytes_limit bytes in all (more is dropped, counted, and logged at most once
// a second), and a few other reports beside them, so that a departure or a match is never
// crowded out by a flood. With the engine's side of the swap, the mailbox never holds more than
// about 2 x (2 MiB + 16,640 reports of about 100 bytes), some 7.5 MiB.
class room_mailbox {
public:
    enum class kind { progress, connected, left, link_lost, peers_connected, peers_disconnected, message, log };

    static constexpr std::size_t message_limit = 16 * 1024;
    static constexpr std::size_t message_bytes_limit = 2 * 1024 * 1024;
    static constexpr std::size_t other_limit = 256;   // reports that are not messages

    std::uint64_t generation() const;
    // Drops everything queued and returns the new generation.
    std::uint64_t next_generation();

    // Each returns false (and queues nothing) when `generation` is no longer the current one.
    bool progress(std::uint64_t generation, float percent);
    bool connected(std::uint64_t generation, bool success);
    bool left(std::uint64_t generation);
    bool link_lost(std::uint64_t generation);
    bool peers(std::uint64_t generation, bool connected, std::string_view participant_id);
    // False also when the queue is full: the message is dropped and counted.
    bool message(std::uint64_t generation, std::string_view sender_id, std::span<const std::uint8_t> data);
    bool log(std::uint64_t generation, std::string_view line);

    // Hands the queue over; reports go to `listener` when there is one, log lines to `log`.
    void deliver(room_listener* listener, engine_log& log);

    // Messages dropped for a full queue since the mailbox was made.
    std::uint64_t dropped() const;

private:
    struct report {
        kind what = kind::log;
        std::uint64_t generation = 0;
        float percent = 0;
        bool flag = false;
        std::string text;               // a participant id, a sender id or a log line
        std::size_t data_at = 0;        // a message's bytes, in the queue's byte store
        std::size_t data_size = 0;
    };
    report* push(std::uint64_t generation, kind what);

    mutable std::mutex mutex_;
    std::uint64_t generation_ = 1;
    std::vector<report> queued_;
    std::size_t queued_count_ = 0;
    std::size_t queued_messages_ = 0;
    std::vector<std::uint8_t> queued_bytes_;   // the queued messages' bytes, one after another
    std::vector<report> handing_;              // the engine thread's side of the swap
    std::vector<std::uint8_t> handing_bytes_;
    std::vector<std::string> ids_;             // the one-id list a peers report hands over
    std::uint64_t dropped_ = 0;
    // The engine thread's: what of the drops was logged, and when.
    std::uint64_t dropped_logged_ = 0;
    std::chrono::steady_clock::time_point drop_logged_at_{};
};

// No duel server: every search fails at the next delivery, with one log line.
class offline_room final : public room_service {
public:
    explicit offline_room(std::string reason = "this game has no duel server set") : reason_(std::move(reason)) {}
    void seek(room_listener& listener) override;
    void leave() override;
    bool send(std::span<const std::uint8_t>) override { return false; }
    std::string self_id() const override { return {}; }
    void deliver(engine_log& log) override { mailbox_.deliver(listener_, log); }
    void forget(room_listener& listener) override;

private:
    std::string reason_;
    room_listener* listener_ = nullptr;
    room_mailbox mailbox_;
};

}  // namespace grim
