// The duel's messages as text: what each writer puts on the wire, and what the reader makes of
// sound and of hostile messages.
#include <gtest/gtest.h>

#include <string>

#include "pvp/duel_message.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

using kind = duel_message::kind_type;

// Only the filled-in message is kept, so every check goes through its kind, problem and fields.
// The size is passed beside the pointer, which lets a text with a NUL inside reach the reader
// whole.
duel_message read(const std::string& text) {
    duel_message m;
    read_duel_message({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, m);
    return m;
}

// The parse result is dereferenced unchecked, so pass only literals known to be valid decimals.
decimal_number dec(const char* text) { return *decimal_number::parse(text); }

// One string is reused for all the writes. The exact comparisons therefore also show that a writer
// replaces the old content instead of appending to it.
TEST(duel_message_writer, writes_each_kind_and_the_reader_reads_it_back) {
    std::string out;
    write_player_2_act(out, 3);
    EXPECT_EQ(out, "player_2_act:3");
    EXPECT_EQ(read(out).kind, kind::player_2_act);
    EXPECT_EQ(read(out).slot, 3);

    write_player_2_damage(out, dec("1234.50"));
    EXPECT_EQ(out, "player_2_damage:1234.50") << "the decimal's own text: '.', no grouping, no exponent";
    EXPECT_EQ(read(out).damage, dec("1234.5"));
    // Ten digits go in: 1234567|891 is cut after the seventh and rounds up to 1234568, and three
    // zeros restore the magnitude.
    write_player_2_damage(out, dec("1234567891"));
    EXPECT_TRUE(read(out).damage.identical(dec("1234568000"))) << "seven significant digits survive, rounded";
    // The reader refuses a value even one above this maximum, so a writer that rounded it upward
    // would lose the hit.
    write_player_2_damage(out, decimal_number::max_value());
    EXPECT_EQ(read(out).kind, kind::player_2_damage) << "the largest hit a game can deal is read, not dropped";
    EXPECT_EQ(read(out).damage, decimal_number::max_value());
    // The reader drops a negative hit as unreadable, so the writer has to raise it to zero for the
    // message to arrive.
    write_player_2_damage(out, dec("-3"));
    EXPECT_EQ(out, "player_2_damage:0") << "a hit is never negative";

    struct skill_case {
        duel_skill skill;
        const char* text;
    };
    // Number 4 is absent because no skill has that message. Skills that deal damage carry a second
    // piece; cri, speed and power are the bare kind.
    for (const skill_case& c : {skill_case{duel_skill::bolt, "skill_act_1:250"}, {duel_skill::fire, "skill_act_2:250"},
                                {duel_skill::cri, "skill_act_3"}, {duel_skill::speed, "skill_act_5"},
                                {duel_skill::power, "skill_act_6"}, {duel_skill::ice, "skill_act_7:250"},
                                {duel_skill::poison, "skill_act_8:250"}}) {
        // Every skill is given 250, including the three that deal no damage, which shows that the
        // writer leaves the number out for them and that the reader then reports 0.
        write_skill_act(out, c.skill, 250);
        EXPECT_EQ(out, c.text);
        const duel_message m = read(out);
        EXPECT_EQ(m.kind, kind::skill_act) << c.text;
        EXPECT_EQ(m.skill, c.skill) << c.text;
        EXPECT_EQ(m.skill_damage, duel_skill_deals_damage(c.skill) ? 250 : 0) << c.text;
        EXPECT_EQ(duel_skill_from_name(duel_skill_name(c.skill)), c.skill);
    }
    // A negative skill damage is raised to 0 on writing, since the reader rejects "skill_act_1:-1"
    // outright.
    write_skill_act(out, duel_skill::ice, -7);
    EXPECT_EQ(out, "skill_act_7:0");
    EXPECT_FALSE(duel_skill_from_name("Bolt")) << "names are exact";
}

// The reader drops empty pieces and finds a slot's values by position, four to a slot. An empty
// text or a stray ':' would shift every later value, so the writer must put exactly one non-empty
// piece in each place.
TEST(duel_message_writer, keeps_every_piece_of_a_line_up_present_and_free_of_colons) {
    // This is 4 + 60 = 64 characters. The name limit of 40 leaves "12. " and 36 of the x's, which
    // is what the expected line holds.
    const std::string long_name = "12. " + std::string(60, 'x');
    std::array<duel_slot_view, duel_slot_count> slots{};
    // The fields are monster number, name, attack text and letter count. Slots not assigned here
    // stay zeroed and are written as 0:0:0:0.
    slots[0] = {12, "12. Orc", "1.5K", 2};
    slots[2] = {3, "3. Odd:name\n", "77", 9};       // a ':' and a line feed in the name; too many letters
    slots[3] = {55, "", "", 4};                       // an occupied slot whose texts are still empty
    slots[4] = {40, long_name, "123.4K", 0};
    slots[5] = {5, "5. Слизень", "9", 1};
    slots[6] = {56, "56. Nobody", "1", 1};            // no such monster: written as empty
    std::string out;
    write_player_what(out, 120, slots);
    // After the kind and the level come eight groups of four. The ':' and the line feed each turn
    // into a space, 9 letters become 4, slot 4's empty texts become "0", and monster 56 turns its
    // whole group into zeros.
    EXPECT_EQ(out, "player_what:120:12:12. Orc:1.5K:2:0:0:0:0:3:3. Odd name :77:4:55:0:0:4:40:12. " +
                       std::string(36, 'x') + ":123.4K:0:5:5. Слизень:9:1:0:0:0:0:0:0:0:0");

    const duel_message m = read(out);
    ASSERT_EQ(m.kind, kind::player_what);
    EXPECT_TRUE(m.problem.empty()) << m.problem;
    EXPECT_EQ(m.level, 120);
    EXPECT_EQ(m.slots_read, 8);
    EXPECT_EQ(m.slots[0].monster_num, 12);
    EXPECT_EQ(m.slots[0].name, "12. Orc");
    EXPECT_EQ(m.slots[0].attack, "1.5K");
    EXPECT_EQ(m.slots[0].letter_count, 2);
    EXPECT_EQ(m.slots[1].monster_num, 0) << "an empty slot";
    EXPECT_EQ(m.slots[2].letter_count, 4);
    EXPECT_EQ(m.slots[4].name.size(), duel_name_limit);
    EXPECT_EQ(m.slots[5].name, "5. Слизень") << "characters, not bytes, are counted";
    EXPECT_EQ(m.slots[6].monster_num, 0);

    // The longest line-up the writer can make stays under the reader's limit.
    std::string widest_name;
    // Forty such characters take 160 bytes, so eight names alone need 1280. Were the attack texts
    // cut no shorter than the names, the two together would need 2560 bytes, more than the 2048
    // the reader accepts.
    for (std::size_t i = 0; i < duel_name_limit; ++i) widest_name += "\xF0\x9F\x90\x89";   // four bytes each
    // No slot is left empty, and 55 and 4 are the highest monster number and letter count that a
    // slot may hold.
    for (auto& s : slots) s = {55, widest_name, widest_name, 4};
    write_player_what(out, 999999, slots);
    EXPECT_LT(out.size(), duel_message_limit);
    EXPECT_EQ(read(out).slots_read, 8);
}

// The text is a std::string so that a case can hold a NUL or be built from repeated parts. A case
// that should be accepted silently must set the last field to false, as the default expects a
// problem.
struct hostile_case {
    const char* what;
    std::string text;
    kind expected;
    bool problem = true;   // the log hears of it
};

// The plain tests further down share this name but form a separate suite, because the
// parameterised one is registered with the prefix "cases/".
class duel_message_reader : public ::testing::TestWithParam<hostile_case> {};

TEST_P(duel_message_reader, handles_a_hostile_message_without_harm) {
    const hostile_case& c = GetParam();
    const duel_message m = read(c.text);
    EXPECT_EQ(m.kind, c.expected);
    EXPECT_EQ(!m.problem.empty(), c.problem) << m.problem;
    if (m.kind == kind::player_2_damage) {
        EXPECT_GE(m.damage, decimal_number(0));
    }
    if (m.kind == kind::skill_act) {
        EXPECT_GE(m.skill_damage, 0);
    }
    // All the slots are checked whatever the kind, so those the reader never reached must hold
    // values in range as well.
    for (const duel_slot& s : m.slots) {
        EXPECT_TRUE(s.monster_num >= 0 && s.monster_num <= 55);
        EXPECT_TRUE(s.letter_count >= 0 && s.letter_count <= 4);
    }
}

// It ends in a colon, so a case can append its slot pieces directly after level 10.
const std::string line_up_head = "player_what:10:";

// A bad kind, slot, damage or level rejects the whole message as none, while a bad piece inside a
// line-up's slots keeps player_what and reports a problem. Pieces beyond those needed are ignored
// without one. The decimal's limit is inclusive: a value ending in 335 is read, and one ending in
// 336 is not. The NUL case gives its length, 14, since the constructor would otherwise stop at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    cases, duel_message_reader,
    ::testing::Values(
        hostile_case{"empty", "", kind::none},
        hostile_case{"only colons", "::::", kind::none},
        hostile_case{"unknown kind", "player_3_act:1", kind::none},
        hostile_case{"kind in other case", "Player_2_act:1", kind::none},
        hostile_case{"skill 4 has no message", "skill_act_4:100", kind::none},
        hostile_case{"attack without a slot", "player_2_act", kind::none},
        hostile_case{"attack slot 9", "player_2_act:9", kind::none},
        hostile_case{"attack slot 0", "player_2_act:0", kind::none},
        hostile_case{"attack slot with a leading zero", "player_2_act:01", kind::none},
        hostile_case{"attack slot 1.0", "player_2_act:1.0", kind::none},
        hostile_case{"attack slot after empty pieces", "player_2_act::::3", kind::player_2_act, false},
        hostile_case{"hit without damage", "player_2_damage", kind::none},
        hostile_case{"hit NaN", "player_2_damage:NaN", kind::none},
        hostile_case{"hit infinity", "player_2_damage:inf", kind::none},
        hostile_case{"hit 1e39", "player_2_damage:1e39", kind::none},
        hostile_case{"hit hex float", "player_2_damage:0x1p99", kind::none},
        hostile_case{"hit negative", "player_2_damage:-5", kind::none},
        hostile_case{"hit with a comma", "player_2_damage:1,5", kind::none},
        hostile_case{"hit with a plus", "player_2_damage:+5", kind::none},
        hostile_case{"hit with a blank", "player_2_damage: 5", kind::none},
        hostile_case{"hit of forty digits", "player_2_damage:" + std::string(40, '9'), kind::none},
        hostile_case{"hit at the decimal's limit", "player_2_damage:79228162514264337593543950335", kind::player_2_damage, false},
        hostile_case{"hit past the decimal's limit", "player_2_damage:79228162514264337593543950336", kind::none},
        hostile_case{"hit of 28 nines", "player_2_damage:" + std::string(28, '9'), kind::player_2_damage, false},
        hostile_case{"hit negative zero", "player_2_damage:-0", kind::player_2_damage, false},
        hostile_case{"skill damage negative", "skill_act_1:-1", kind::none},
        hostile_case{"skill damage beyond 64 bits", "skill_act_2:99999999999999999999", kind::none},
        hostile_case{"skill damage 1e39", "skill_act_7:1e39", kind::none},
        hostile_case{"skill damage missing", "skill_act_8", kind::none},
        hostile_case{"buff with a number", "skill_act_5:77", kind::skill_act, false},
        hostile_case{"line-up without a level", "player_what", kind::none},
        hostile_case{"line-up level NaN", "player_what:NaN:1:a:b:0", kind::none},
        hostile_case{"line-up monster 56", line_up_head + "56:x:y:0", kind::player_what},
        hostile_case{"line-up monster -1", line_up_head + "-1:x:y:0", kind::player_what},
        hostile_case{"line-up letters 5", line_up_head + "5:x:y:5", kind::player_what},
        hostile_case{"line-up letters 1e39", line_up_head + "5:x:y:1e39", kind::player_what},
        hostile_case{"line-up stops inside a slot", line_up_head + "5:x", kind::player_what},
        hostile_case{"line-up of one slot", line_up_head + "5:x:y:1", kind::player_what, false},
        hostile_case{"line-up level only", "player_what:10", kind::player_what, false},
        hostile_case{"line-up of 300 pieces", line_up_head + [] {
                         // These are 300 pieces of "1" in about 600 bytes, well under the size
                         // limit. Eight slots use up 32 of them, and the rest must not count as a
                         // problem.
                         std::string s;
                         for (int i = 0; i < 300; ++i) s += "1:";
                         return s;
                     }(), kind::player_what, false},
        hostile_case{"invalid UTF-8 in the kind", "player_2_act\xFF:3", kind::none},
        hostile_case{"invalid UTF-8 in a name", line_up_head + "5:\xFF\xC0\xE0\x80:y:1", kind::player_what, false},
        hostile_case{"over 2 KiB", "player_2_act:3:" + std::string(2040, 'a'), kind::none},
        hostile_case{"a NUL in the slot", std::string("player_2_act:\0", 14), kind::none}),
    testing::named_by_what{});

// Slot 2 claims monster 99, above the highest number, 55. Slot 3 is sound in itself but is still
// skipped, because reading ends at the first bad piece.
TEST(duel_message_reader, stops_a_line_up_at_its_bad_piece_and_keeps_the_slots_before) {
    const duel_message m = read("player_what:200:7:7. Bat:12:1:99:x:y:0:4:4. Imp:3:0");
    EXPECT_EQ(m.kind, kind::player_what);
    EXPECT_EQ(m.level, 200);
    EXPECT_EQ(m.slots_read, 1);
    EXPECT_EQ(m.slots[0].monster_num, 7);
    EXPECT_EQ(m.slots[1].monster_num, 0) << "the bad slot and those after it are not read";
    EXPECT_EQ(m.slots[2].monster_num, 0);
    // Pieces are numbered with the kind as 0: the level is 1, the first slot takes 2 to 5, and the
    // 99 is piece 6.
    EXPECT_NE(m.problem.find("piece 6"), std::string::npos) << m.problem;
}

TEST(duel_message_reader, reads_the_collapsed_tail_of_empty_slots_as_empty_slots) {
    // A writer that leaves an empty slot's texts empty: "0:::0", whose empty pieces are dropped.
    const duel_message m = read("player_what:7:12:12. Orc:1K:1:0:::0:0:::0:0:::0:0:::0:0:::0:0:::0:0:::0");
    EXPECT_TRUE(m.problem.empty()) << m.problem;
    EXPECT_EQ(m.slots_read, 8);
    EXPECT_EQ(m.slots[0].monster_num, 12);
    for (int n = 2; n <= 8; ++n) EXPECT_EQ(m.slots[n - 1].monster_num, 0) << "slot " << n;
}

TEST(duel_message_reader, clamps_the_level_and_keeps_names_as_plain_short_text) {
    struct level_case {
        const char* piece;
        int level;
    };
    // Out-of-range levels are clamped and a fraction is cut off, not rounded: 499.9 gives 499.
    // This is more lenient than an attack's slot, where "1.0" is refused. A level that is no
    // number, such as NaN, still rejects the message.
    for (const level_case& c : {level_case{"0", 0}, {"-5", 0}, {"499.9", 499}, {"99999999999", duel_level_limit}}) {
        const duel_message m = read(std::string("player_what:") + c.piece);
        EXPECT_EQ(m.level, c.level) << c.piece;
    }
    // The tagged part is 15 + 3 + 8 = 26 characters, which leaves room for 14 of the 50 z's within
    // the limit of 40.
    const duel_message m = read(line_up_head + "5:<color=#FF0000>Big</color>" + std::string(50, 'z') + ":<b>9</b>:1");
    EXPECT_EQ(m.slots[0].name, "<color=#FF0000>Big</color>" + std::string(14, 'z'))
        << "tags are text to show as it stands, cut to the name's length";
    EXPECT_EQ(m.slots[0].attack, "<b>9</b>");
    const duel_message bad = read(line_up_head + "5:\xFF\xC0\xE0\x80:y:1");
    std::string four;
    // FF and C0 never occur in valid UTF-8, and 80 cannot follow E0, so each of the four bytes is
    // replaced separately.
    for (int i = 0; i < 4; ++i) four += "\xEF\xBF\xBD";
    EXPECT_EQ(bad.slots[0].name, four) << "each invalid sequence is one U+FFFD";
    // "player_2_act:3:" is 15 bytes long, so the text is exactly 2048 bytes and shows that the
    // limit itself is allowed. The filler is a surplus piece, ignored without a problem.
    EXPECT_TRUE(read("player_2_act:3:" + std::string(2048 - 15, 'a')).problem.empty()) << "2 KiB is still read";
}

}  // namespace
}  // namespace grim
