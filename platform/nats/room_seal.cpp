/*
 * Authenticates the messages of a duel room with libsodium and counts their sequence numbers. A
 * key exchange between the own key pair and the opponent's public key yields one sending and one
 * receiving key; seal and answer_tag hash with the first, open and answer_holds check with the
 * second. The payload is hashed but not encrypted, so it stays readable on the wire. room_sequence
 * shares no state with the seal: its caller passes the numbers between them and needs one object
 * per direction.
 */
#include "platform/nats/room_seal.h"

#include <sodium.h>

#include <limits>

namespace grim {
namespace {

constexpr std::size_t tag_bytes = 32;
constexpr std::uint64_t top_sequence = std::numeric_limits<std::uint64_t>::max();

// libsodium must be set up once before anything else of it; later calls return at once.
void sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
}

std::string hex_of(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One direction's key: the exchange's key for that direction, with the room and the sender
// hashed in, so a message can only be taken for one sender of one room.
room_key direction_key(const std::uint8_t* exchanged, std::string_view room, std::string_view sender) {
    room_key k{};
    crypto_generichash_state st;
    // The exchanged secret goes in as the hash's key, so knowing the room and sender ids is not
    // enough to work out the result.
    crypto_generichash_init(&st, exchanged, crypto_kx_SESSIONKEYBYTES, k.size());
    static constexpr std::string_view label = "grimholt duel room";
    const auto feed = [&](std::string_view s) {
        const std::uint8_t len = static_cast<std::uint8_t>(s.size());   // ids are 32 digits; the length keeps fields apart
        crypto_generichash_update(&st, &len, 1);
        crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    feed(label);
    feed(room);
    feed(sender);
    crypto_generichash_final(&st, k.data(), k.size());
    return k;
}

void tag_of(const room_key& key, std::span<const std::uint8_t> bytes, std::uint8_t* tag) {
    crypto_generichash(tag, tag_bytes, bytes.data(), bytes.size(), key.data(), key.size());
}

constexpr std::string_view answer_word = "accept";

}  // namespace

room_keys room_keys::make() {
    sodium_ready();
    room_keys k;
    crypto_kx_keypair(k.public_key.data(), k.secret_key.data());
    return k;
}

std::string room_keys::public_hex() const { return hex_of(public_key); }

std::optional<room_key> room_key_from_hex(std::string_view hex) {
    room_key k{};
    // This check also keeps the index 2 * i + 1 inside the text below.
    if (hex.size() != k.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < k.size(); ++i) {
        const int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "1f" gives 1 * 16 + 15 = 31.
        k[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return k;
}

std::optional<room_seal> room_seal::make(const room_keys& own, const room_key& peer_public, bool inviter,
                                         std::string_view room, std::string_view own_id, std::string_view peer_id) {
    sodium_ready();
    std::uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    // One side's tx equals the other's rx only when one acts as client and the other as server, so
    // the two sides must pass opposite values of inviter.
    const int made = inviter
                         ? crypto_kx_client_session_keys(rx, tx, own.public_key.data(), own.secret_key.data(), peer_public.data())
                         : crypto_kx_server_session_keys(rx, tx, own.public_key.data(), own.secret_key.data(), peer_public.data());
    if (made != 0) return std::nullopt;   // a key no honest side sends
    room_seal s;
    // The opponent calls with the two ids swapped, so its receive_ comes out equal to this send_.
    s.send_ = direction_key(tx, room, own_id);
    s.receive_ = direction_key(rx, room, peer_id);
    sodium_memzero(rx, sizeof rx);
    sodium_memzero(tx, sizeof tx);
    return s;
}

void room_seal::seal(std::uint8_t kind, std::uint64_t sequence, std::span<const std::uint8_t> bytes,
                     std::vector<std::uint8_t>& out) const {
    // Five payload bytes give 46: kind at 0, sequence at 1 to 8, payload at 9 to 13, hash from 14.
    // `bytes` must not point into `out`, which is resized and overwritten before the copy.
    out.resize(room_seal_overhead + bytes.size());
    out[0] = kind;
    for (std::size_t i = 0; i < 8; ++i) out[1 + i] = static_cast<std::uint8_t>(sequence >> (8 * (7 - i)));
    std::copy(bytes.begin(), bytes.end(), out.begin() + 9);
    const std::size_t body = out.size() - tag_bytes;
    tag_of(send_, std::span(out.data(), body), out.data() + body);
}

std::optional<room_seal::opened> room_seal::open(std::span<const std::uint8_t> message) const {
    // Keeps the subtraction below from wrapping; exactly 41 bytes is a valid message with an empty
    // payload.
    if (message.size() < room_seal_overhead) return std::nullopt;
    const std::size_t body = message.size() - tag_bytes;
    std::uint8_t tag[tag_bytes];
    tag_of(receive_, message.first(body), tag);
    // Compares in constant time, and before any field is read, so a caller sees no kind or number
    // from a message that fails.
    if (crypto_verify_32(tag, message.data() + body) != 0) return std::nullopt;
    opened o;
    o.kind = message[0];
    for (std::size_t i = 0; i < 8; ++i) o.sequence = (o.sequence << 8) | message[1 + i];
    // A view, not a copy: the message's buffer must outlive the result.
    o.bytes = message.subspan(9, body - 9);
    return o;
}

std::string room_seal::answer_tag() const {
    std::uint8_t tag[tag_bytes];
    // The word's 6 bytes are shorter than the 9-byte header hashed in every sealed message, so the
    // two uses of the key never hash the same input.
    tag_of(send_, std::span(reinterpret_cast<const std::uint8_t*>(answer_word.data()), answer_word.size()), tag);
    return hex_of(tag);
}

bool room_seal::answer_holds(std::string_view tag_hex) const {
    const auto given = room_key_from_hex(tag_hex);   // 32 bytes, as a key is
    if (!given) return false;
    std::uint8_t tag[tag_bytes];
    // Uses the receiving key, so the own answer_tag sent back does not pass.
    tag_of(receive_, std::span(reinterpret_cast<const std::uint8_t*>(answer_word.data()), answer_word.size()), tag);
    return crypto_verify_32(tag, given->data()) == 0;
}

std::optional<std::uint64_t> room_sequence::next_to_send(bool goodbye) {
    // With next_ at top - 1 an ordinary message gets nothing, while a goodbye takes that number
    // and moves next_ to the top, where both are refused.
    if (next_ == top_sequence || (next_ == top_sequence - 1 && !goodbye)) return std::nullopt;
    return next_++;
}

room_sequence::verdict room_sequence::receive(std::uint64_t sequence) {
    verdict v;
    // Tested first, because sequence + 1 below would wrap to 0 and let old numbers in again.
    if (sequence == top_sequence) {
        v.at_top = true;
        return v;
    }
    if (sequence < next_) return v;   // already had it, or 0, which is never sent
    v.take = true;
    // Expecting 5 and receiving 8 gives lost = 3 and next_ = 9; a late 6 is then refused, though
    // already counted as lost.
    v.lost = sequence - next_;
    next_ = sequence + 1;
    return v;
}

}  // namespace grim
