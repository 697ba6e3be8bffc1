#pragma once
// The duel room between games of one process: the hub pairs the first two that look for an
// opponent, and each message goes straight into the other's mailbox. Tests run whole duels on it.
#include <mutex>
#include <string>

#include "platform/room.h"

namespace grim {

class loopback_room;

// Where the games of one process meet. It outlives every loopback_room made on it.
class loopback_room_hub {
public:
    // Offline, every search fails at once, as without a duel server.
    void set_online(bool online);

private:
    friend class loopback_room;
    std::mutex mutex_;
    loopback_room* waiting_ = nullptr;
    int next_player_ = 1;
    bool online_ = true;
};

class loopback_room final : public room_service {
public:
    explicit loopback_room(loopback_room_hub& hub) : hub_(hub) {}
    ~loopback_room() override;
    loopback_room(const loopback_room&) = delete;
    loopback_room& operator=(const loopback_room&) = delete;

    void seek(room_listener& listener) override;
    void leave() override;
    bool send(std::span<const std::uint8_t> data) override;
    std::string self_id() const override;
    void deliver(engine_log& log) override { mailbox_.deliver(listener_, log); }
    void forget(room_listener& listener) override;

    // The game falls silent without leaving, as a dropped network would: the opponent hears of
    // the departure (at once, where the network room waits out the silence); this side hears nothing.
    void vanish();
    // The game's own link breaks: this side hears that its link is lost, and the opponent, as
    // after vanish, hears of the departure.
    void cut();
    // Messages this side's mailbox dropped for a full queue.
    std::uint64_t mailbox_dropped() const { return mailbox_.dropped(); }

private:
    // With the hub locked: out of the waiting place or the room, the opponent told.
    void part_locked();

    loopback_room_hub& hub_;
    room_mailbox mailbox_;
    room_listener* listener_ = nullptr;   // the engine thread's
    loopback_room* peer_ = nullptr;       // with the hub locked
    std::uint64_t room_generation_ = 0;   // the search or room the reports belong to
    std::string self_id_;
    bool in_search_ = false;              // searching or in a room
};

}  // namespace grim
