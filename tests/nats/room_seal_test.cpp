// The network room's seal and sequence numbers, without a server: only the opponent of this
// room can make a message that opens, and the count never wraps round to numbers already had.
#include <gtest/gtest.h>

#include <limits>

#include "platform/nats/room_seal.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
const std::string room = "0123456789abcdef0123456789abcdef";
const std::string inviter_id = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string invited_id = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The two ends of one room, each from its own key pair and the other's public key.
struct room_ends {
    room_keys inviter_keys = room_keys::make(), invited_keys = room_keys::make();
    room_seal inviter = *room_seal::make(inviter_keys, invited_keys.public_key, true, room, inviter_id, invited_id);
    room_seal invited = *room_seal::make(invited_keys, inviter_keys.public_key, false, room, invited_id, inviter_id);
};

TEST(room_seal, a_message_opens_only_for_the_opponent_of_its_room_and_direction) {
    room_ends r;
    std::vector<std::uint8_t> wire;
    r.inviter.seal('M', 7, bytes_of("player_2_damage:12.5"), wire);
    ASSERT_EQ(wire.size(), room_seal_overhead + 20);
    const auto opened = r.invited.open(wire);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->kind, 'M');
    EXPECT_EQ(opened->sequence, 7u);
    EXPECT_EQ(std::string(opened->bytes.begin(), opened->bytes.end()), "player_2_damage:12.5");

    EXPECT_FALSE(r.inviter.open(wire)) << "an own message sent back, as if from the opponent";

    // The same keys with another room, or another sender named: a replay from there fails.
    const auto other_room =
        room_seal::make(r.invited_keys, r.inviter_keys.public_key, false, "ffffffffffffffffffffffffffffffff", invited_id, inviter_id);
    const auto other_sender = room_seal::make(r.invited_keys, r.inviter_keys.public_key, false, room, invited_id, invited_id);
    EXPECT_FALSE(other_room->open(wire));
    EXPECT_FALSE(other_sender->open(wire));

    // A third client with keys of its own, knowing both public keys.
    const room_keys third = room_keys::make();
    const auto forger = room_seal::make(third, r.invited_keys.public_key, true, room, inviter_id, invited_id);
    std::vector<std::uint8_t> forged;
    forger->seal('M', 1'000'000, bytes_of("player_2_damage:99999999"), forged);
    EXPECT_FALSE(r.invited.open(forged));

    // Any byte changed, and anything too short to hold a seal.
    for (std::size_t i = 0; i < wire.size(); ++i) {
        auto altered = wire;
        altered[i] ^= 0x01;
        EXPECT_FALSE(r.invited.open(altered)) << "byte " << i;
    }
    EXPECT_FALSE(r.invited.open(std::span(wire).first(room_seal_overhead - 1)));
    EXPECT_FALSE(r.invited.open({}));

    // The other way round, and an empty message (a heartbeat).
    r.invited.seal('H', 1, {}, wire);
    const auto beat = r.inviter.open(wire);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->kind, 'H');
    EXPECT_TRUE(beat->bytes.empty());
}

TEST(room_seal, the_invited_sides_answer_proves_it_holds_the_tickets_key) {
    room_ends r;
    EXPECT_TRUE(r.inviter.answer_holds(r.invited.answer_tag()));
    EXPECT_FALSE(r.inviter.answer_holds(r.inviter.answer_tag())) << "the inviter's own";
    const room_keys third = room_keys::make();
    const auto impostor = room_seal::make(third, r.inviter_keys.public_key, false, room, invited_id, inviter_id);
    EXPECT_FALSE(r.inviter.answer_holds(impostor->answer_tag()));
    EXPECT_FALSE(r.inviter.answer_holds(""));
    EXPECT_FALSE(r.inviter.answer_holds("accept"));
}

TEST(room_seal, public_keys_are_read_only_from_64_lowercase_hex_digits_and_a_key_of_zeros_is_refused) {
    const room_keys k = room_keys::make();
    const std::string hex = k.public_hex();
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(room_key_from_hex(hex), k.public_key);
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& bad : {hex.substr(1), hex + "0", std::string(64, 'g'), upper == hex ? std::string() : upper})
        EXPECT_FALSE(room_key_from_hex(bad)) << bad;
    // A key whose exchange gives nothing secret (a point of small order) makes no room.
    EXPECT_FALSE(room_seal::make(k, room_key{}, true, room, inviter_id, invited_id));
}

struct sequence_case {
    const char* what;
    std::uint64_t expected_next;   // where the receiver's count stands
    std::uint64_t received;
    bool take;
    std::uint64_t lost;
    bool at_top;
};
const sequence_case sequence_cases[] = {
    {"the_next_one_is_taken", 5, 5, true, 0, false},
    {"a_gap_is_taken_and_counted_lost", 5, 9, true, 4, false},
    {"one_already_had_is_dropped", 5, 4, false, 0, false},
    {"zero_is_never_sent", 1, 0, false, 0, false},
    {"the_last_number_before_the_top_is_taken", top - 1, top - 1, true, 0, false},
    {"the_top_ends_the_room_rather_than_wrap", 5, top, false, 0, true},
    {"the_top_ends_it_even_when_next", top, top, false, 0, true},
};
struct sequences : ::testing::TestWithParam<sequence_case> {};

TEST_P(sequences, received_numbers_are_weighed_against_the_count) {
    const sequence_case& c = GetParam();
    room_sequence s;
    s.set_next(c.expected_next);
    const room_sequence::verdict v = s.receive(c.received);
    EXPECT_EQ(v.take, c.take);
    EXPECT_EQ(v.lost, c.lost);
    EXPECT_EQ(v.at_top, c.at_top);
    if (c.take) {
        EXPECT_FALSE(s.receive(c.received).take) << "the same number again is a replay";
    }
}
INSTANTIATE_TEST_SUITE_P(cases, sequences, ::testing::ValuesIn(sequence_cases), testing::named_by_what{});

TEST(room_sequence, sending_stops_below_the_top_keeping_the_last_number_for_the_goodbye) {
    room_sequence s;
    EXPECT_EQ(s.next_to_send(), 1u);
    EXPECT_EQ(s.next_to_send(), 2u);
    s.set_next(top - 2);
    EXPECT_EQ(s.next_to_send(), top - 2);
    EXPECT_FALSE(s.next_to_send()) << "the last one is the goodbye's";
    EXPECT_EQ(s.next_to_send(true), top - 1);
    EXPECT_FALSE(s.next_to_send(true)) << "the top is never sent";
    EXPECT_FALSE(s.next_to_send());
}

}  // namespace
}  // namespace grim
