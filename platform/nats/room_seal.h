#pragma once
// The network room's wire form and its trust: each search makes a key pair, the ticket and the
// invitation carry the public halves, and the two sides work out one key per direction (an
// X25519 key exchange, then the room's id and the sender's id hashed in), so every message on a
// room subject carries a keyed hash that only the opponent of this room could have made. A
// message of another room, of the other direction or of a third client does not open. The
// sequence numbers that keep a room's messages whole and in order live here too. The halves are
// in room_seal.cpp; the room that uses them is nats_room.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

using room_key = std::array<std::uint8_t, 32>;

// The key pair of one search. The secret half never leaves the game.
struct room_keys {
    room_key public_key{};
    room_key secret_key{};

    static room_keys make();
    std::string public_hex() const;   // 64 lowercase hex digits, as the ticket and the invitation carry it
};

// A public key from its 64 hex digits; nothing for anything else.
std::optional<room_key> room_key_from_hex(std::string_view hex);

// A message on the wire: its kind (1 byte), its sequence number (8 bytes, big-endian), its bytes,
// and the 32-byte keyed hash of all that.
inline constexpr std::size_t room_seal_overhead = 1 + 8 + 32;

class room_seal {
public:
    // The room's keys, or nothing when the opponent's key is unusable. The inviter (who took the
    // waiting ticket) and the invited work out the same two keys from opposite ends.
    static std::optional<room_seal> make(const room_keys& own, const room_key& peer_public, bool inviter,
                                         std::string_view room, std::string_view own_id, std::string_view peer_id);

    // `out` becomes the sealed message; its space is kept from one message to the next.
    void seal(std::uint8_t kind, std::uint64_t sequence, std::span<const std::uint8_t> bytes,
              std::vector<std::uint8_t>& out) const;

    struct opened {
        std::uint8_t kind = 0;
        std::uint64_t sequence = 0;
        std::span<const std::uint8_t> bytes;   // within the message opened
    };
    // The opponent's message, when its hash holds; nothing for a short, altered or foreign one.
    std::optional<opened> open(std::span<const std::uint8_t> message) const;

    // The invited side's answer proves that it worked out the same keys: a hash of the word.
    std::string answer_tag() const;                       // made with the own sending key
    bool answer_holds(std::string_view tag_hex) const;    // checked with the opponent's

private:
    room_key send_{};
    room_key receive_{};
};

// The sequence numbers of one direction. Numbers start at 1; the top number (2^64 - 1) is never
// used, so that a count never wraps round to numbers already had: a room that would need it ends.
// The last number below the top is kept for the goodbye, so that even then the opponent hears it.
class room_sequence {
public:
    // The next number to send, or nothing when the room has used them all.
    std::optional<std::uint64_t> next_to_send(bool goodbye = false);

    struct verdict {
        bool take = false;         // new: hand it on
        std::uint64_t lost = 0;    // numbers skipped before it (messages lost on the way)
        bool at_top = false;       // the top number: the room must end
    };
    // What to do with a number received.
    verdict receive(std::uint64_t sequence);

    // Sets where the count stands, for tests of the top.
    void set_next(std::uint64_t next) { next_ = next; }

private:
    std::uint64_t next_ = 1;   // sending: the next number; receiving: the next number expected
};

}  // namespace grim
