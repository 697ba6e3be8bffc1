#pragma once
// The duel room over a NATS server with JetStream, for games on one machine or a network.
//
// Matching: one key ("waiting") of a JetStream key-value bucket holds the ticket of the one
// player waiting, or "" when nobody waits. Every change is a create or a compare-and-set on the
// key's revision, so of three players seeking at once exactly one pair is made: a seeker either
// posts its ticket where nobody waits, or takes the waiting ticket (setting "") and invites its
// owner; the loser of a race reads the key again. A ticket whose owner is gone (no answer to the
// invitation) is simply taken and dropped.
//
// The room: each side publishes on grimholt.duel.room.<room>.<own id> and listens on the
// opponent's; room and player ids are 128 random bits, so nobody stumbles into a room. Anyone on
// the server may still listen and publish there, so every message is sealed (room_seal.h): each
// search makes a key pair, the ticket ("<id> <public key>") and the invitation carry the public
// halves, the invited side's answer proves it holds its key, and a message that does not open
// with the room's keys is dropped before its sequence number is looked at. Every message carries
// a sequence number (in order, none doubled, never wrapping: a room whose numbers are used up
// ends); a heartbeat goes out every second and a leave message on leaving, and an opponent silent
// for five seconds is reported gone, but only once a round trip to the server has shown that the
// own link holds. When the own link breaks (the library's disconnected or closed callbacks, two
// pings unanswered, a round trip that fails), the game hears OnRoomLinkLost instead. The client
// library's queue of the room's subject, the rate of the opponent's messages and the mailbox are
// all bounded (see nats_room.cpp), and what is dropped is counted and logged once a second at most.
//
// All network work runs on the room's own thread and the library's; the game's thread only
// publishes (which does not wait) and takes the reports between frames.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/room.h"

namespace grim {

struct nats_room_settings {
    std::string address;    // nats://host:port or tls://host:port; empty: no duel server
    std::string user;       // with password, or a token, when the server asks for them
    std::string password;
    std::string token;
    std::string ca_file;    // TLS: the certificates the server's is signed with; empty: the system's
    std::string bucket = "grimholt_duel";
    std::chrono::milliseconds connect_timeout{2000};
    std::chrono::milliseconds heartbeat{1000};
    std::chrono::milliseconds silence{5000};         // an opponent heard nothing of this long is gone
    std::chrono::milliseconds invite_timeout{1500};  // a waiting player that does not answer is gone
};

// The environment's settings: GRIMHOLT_DUEL_SERVER, GRIMHOLT_DUEL_USER, GRIMHOLT_DUEL_PASSWORD,
// GRIMHOLT_DUEL_TOKEN and GRIMHOLT_DUEL_CA. Credentials come only from here, never from the
// command line, where every user of the machine could read them.
nats_room_settings nats_room_settings_from_environment();

// Why the address cannot be used, or nothing: a nats:// or tls:// address with a host and an
// optional port, no user name or password in it (they belong in the settings), no spaces.
std::optional<std::string> nats_address_problem(std::string_view address);

class nats_room final : public room_service {
public:
    explicit nats_room(nats_room_settings settings);
    ~nats_room() override;
    nats_room(const nats_room&) = delete;
    nats_room& operator=(const nats_room&) = delete;

    void seek(room_listener& listener) override;
    void leave() override;
    bool send(std::span<const std::uint8_t> data) override;
    std::string self_id() const override;
    void deliver(engine_log& log) override;
    void forget(room_listener& listener) override;

    // The game falls silent without leaving, as a crashed game would: no leave message, no more
    // heartbeats; the opponent finds out from the silence. For tests.
    void vanish();
    // The own sequence count goes on from `next`, to try the top of the count. For tests.
    void skip_sequence_to(std::uint64_t next);

private:
    struct impl;
    std::shared_ptr<impl> impl_;
};

}  // namespace grim
