/*
 * Builds the duel's text messages and turns received bytes back into a duel_message. Reading runs
 * in one direction: the size check, decode_utf8 into m.text, split_pieces into m.pieces, then a
 * branch on the first piece. The pieces are views into m.text, so they hold only while that text
 * is unchanged. The branches set m.kind once the pieces they cannot do without have passed; until
 * then it stays none and m.problem says why. Both directions share skill_rows, so a skill's kind
 * text and its damage flag are the same for writer and reader.
 */
#include "pvp/duel_message.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace grim {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";   // U+FFFD

constexpr std::string_view act_kind = "player_2_act";
constexpr std::string_view damage_kind = "player_2_damage";
constexpr std::string_view line_up_kind = "player_what";

struct skill_row {
    duel_skill skill;
    std::string_view name;
    int number;
    std::string_view kind;
    bool damage;
};
// The rows stand in the order of the duel_skill enumerators, because row_of uses the enumerator's
// value as the index. A row moved or inserted without the same change in the enum would give a
// skill another one's name, number and kind.
constexpr skill_row skill_rows[] = {
    {duel_skill::bolt, "bolt", 1, "skill_act_1", true},   {duel_skill::fire, "fire", 2, "skill_act_2", true},
    {duel_skill::cri, "cri", 3, "skill_act_3", false},    {duel_skill::speed, "speed", 5, "skill_act_5", false},
    {duel_skill::power, "power", 6, "skill_act_6", false}, {duel_skill::ice, "ice", 7, "skill_act_7", true},
    {duel_skill::poison, "poison", 8, "skill_act_8", true},
};
const skill_row& row_of(duel_skill s) { return skill_rows[static_cast<int>(s)]; }

// The bytes as UTF-8 into `out`; each invalid sequence (its longest valid beginning) becomes U+FFFD.
void decode_utf8(std::span<const std::uint8_t> in, std::string& out) {
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t c = in[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        int need = 0;
        if (c >= 0xC2 && c <= 0xDF) need = 1;
        else if (c >= 0xE0 && c <= 0xEF) need = 2;
        else if (c >= 0xF0 && c <= 0xF4) need = 3;
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a sequence, so each is replaced on its
        // own.
        if (need == 0) {
            out.append(replacement);
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
        std::uint8_t lower = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        std::uint8_t upper = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        std::size_t j = i + 1;
        int got = 0;
        // The narrowed range holds for the second byte alone, so it widens to 0x80 to 0xBF after
        // the first match.
        while (got < need && j < n && in[j] >= lower && in[j] <= upper) {
            lower = 0x80;
            upper = 0xBF;
            ++j;
            ++got;
        }
        if (got < need) out.append(replacement);
        else out.append(reinterpret_cast<const char*>(in.data() + i), j - i);
        // The byte that did not fit is looked at again as a new start: E2 82 41 becomes one U+FFFD
        // and then "A".
        i = j;
    }
}

// The length of the sound UTF-8 sequence that starts with `lead`.
std::size_t sequence_length(unsigned char lead) {
    // Valid for lead bytes only: a continuation byte would count as the start of two.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Appends at most `limit` characters of sound UTF-8 `text`, a ':' or a control character as a
// blank, so the text is one piece and one line; nothing at all is written as "0".
void append_text_piece(std::string& out, std::string_view text, std::size_t limit) {
    const std::size_t start = out.size();
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < limit; ++chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length is cut to what is left, so a sequence broken off at the end is not read past
        // the text.
        const std::size_t len = std::min(sequence_length(c), text.size() - i);
        if (len == 1 && (c == ':' || c < 0x20 || c == 0x7F)) out.push_back(' ');
        else out.append(text.substr(i, len));
        i += len;
    }
    // split_pieces drops empty pieces, so a blank name would move every later piece down one place
    // and the reader would take the attack text for the name.
    if (out.size() == start) out.push_back('0');
}

void append_int(std::string& out, std::int64_t v) {
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so to_chars always has
    // room here.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void split_pieces(std::string_view text, std::vector<std::string_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    // The loop goes one step past the last character so that the end closes the final piece as a
    // ':' would. "a::b" gives "a" and "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':') {
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

// 2^96, the first float past the decimal's largest value.
constexpr float decimal_float_limit = 79228162514264337593543950336.0f;

// A number piece in the strict form, as the game's 32-bit float (always finite).
std::optional<float> read_number(std::string_view piece) {
    const auto d = decimal_number::parse(piece);
    if (!d) return std::nullopt;
    const float f = d->to_float();
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// What a problem says of a piece: its place and, cut short, its text.
std::string piece_problem(std::string_view what, std::size_t index, std::string_view piece) {
    std::string s(what);
    s += " (piece ";
    append_int(s, static_cast<std::int64_t>(index));
    s += " \"";
    std::size_t shown = 0;
    for (char c : piece) {
        if (++shown > 24) {
            s += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(c);
        s.push_back(b < 0x20 || b >= 0x7F ? '?' : c);   // one plain line in the log
    }
    s += "\")";
    return s;
}

void clear_slot(duel_slot& s) {
    s.monster_num = 0;
    s.name.clear();   // keeping the space for the next line-up
    s.attack.clear();
    s.letter_count = 0;
}

void read_line_up(duel_message& m) {
    const auto& p = m.pieces;
    if (p.size() < 2) {
        m.problem = "a line-up without a level";
        return;
    }
    const auto level = read_number(p[1]);
    if (!level) {
        m.problem = piece_problem("an unreadable level", 1, p[1]);
        return;
    }
    // Set before the slots are read, so a line-up that fails in a later slot still counts, with
    // the slots before it.
    m.kind = duel_message::kind_type::player_what;
    // Clamped while still a float, since converting a float outside int's range is undefined. 12.7
    // becomes 12, -3 becomes 0 and 5000000 becomes 999999.
    m.level = *level <= 0 ? 0 : *level >= static_cast<float>(duel_level_limit) ? duel_level_limit : static_cast<int>(*level);
    // The message object is reused, so without this an early return would leave monsters of the
    // previous line-up in the later slots.
    for (duel_slot& s : m.slots) clear_slot(s);
    for (int n = 1; n <= duel_slot_count; ++n) {
        // Pieces 0 and 1 are the kind and the level, then each slot has four: slot 1 starts at 2,
        // slot 8 at 30, and a full line-up has 34 pieces.
        const std::size_t at = static_cast<std::size_t>(4 * n - 2);
        duel_slot& slot = m.slots[n - 1];
        if (at >= p.size()) {   // the tail of empty slots
            m.slots_read = duel_slot_count;
            return;
        }
        const auto num = read_number(p[at]);
        // The range is tested before truncation: 55.9 passes as 55, 0.5 passes as 0 and so as an
        // empty slot, while 56 and -0.5 are refused.
        if (!num || !(*num >= 0 && *num < 56)) {
            m.problem = piece_problem("a monster number that is not 0 to 55", at, p[at]);
            return;
        }
        slot.monster_num = static_cast<int>(*num);
        // An empty slot's other three pieces are neither checked nor needed.
        if (slot.monster_num == 0) {
            m.slots_read = n;
            continue;
        }
        if (at + 3 >= p.size()) {
            m.problem = "a line-up that stops inside slot " + std::to_string(n);
            // The monster number is already stored, so it is taken back; slots_read stays at the
            // slot before.
            clear_slot(slot);
            return;
        }
        const auto letters = read_number(p[at + 3]);
        if (!letters || !(*letters >= 0 && *letters < 5)) {
            m.problem = piece_problem("a letter count that is not 0 to 4", at + 3, p[at + 3]);
            clear_slot(slot);
            return;
        }
        slot.name.clear();
        append_text_piece(slot.name, p[at + 1], duel_name_limit);
        slot.attack.clear();
        append_text_piece(slot.attack, p[at + 2], duel_attack_limit);
        slot.letter_count = static_cast<int>(*letters);
        m.slots_read = n;
    }
}

}  // namespace

std::string_view duel_skill_name(duel_skill skill) { return row_of(skill).name; }
int duel_skill_number(duel_skill skill) { return row_of(skill).number; }
bool duel_skill_deals_damage(duel_skill skill) { return row_of(skill).damage; }

std::optional<duel_skill> duel_skill_from_name(std::string_view name) {
    for (const skill_row& r : skill_rows)
        if (r.name == name) return r.skill;
    return std::nullopt;
}

void write_player_2_act(std::string& out, int slot) {
    // The slot is written as given, and the reader accepts only 1 to 8, so the caller has to keep
    // to that range.
    out.assign(act_kind);
    out.push_back(':');
    append_int(out, slot);
}

void write_player_2_damage(std::string& out, const decimal_number& damage) {
    if (damage < decimal_number(0)) decimal_number(0).write_text(out);
    else damage.write_text(out);
    // The prefix is put in front of the finished number from right to left: "12", ":12",
    // "player_2_damage:12".
    out.insert(0, ":");
    out.insert(0, damage_kind);
}

void write_skill_act(std::string& out, duel_skill skill, std::int64_t damage) {
    const skill_row& r = row_of(skill);
    out.assign(r.kind);
    if (!r.damage) return;
    out.push_back(':');
    append_int(out, damage < 0 ? 0 : damage);
}

void write_player_what(std::string& out, int level, std::span<const duel_slot_view, duel_slot_count> slots) {
    // At four bytes a character, a slot takes at most 3 + 161 + 65 + 2 = 231 bytes, so eight slots
    // with the kind and a ten-digit level come to 1870, under duel_message_limit. Raising the name
    // or attack limit needs this sum done again.
    out.assign(line_up_kind);
    out.push_back(':');
    append_int(out, level < 0 ? 0 : level);
    for (const duel_slot_view& s : slots) {
        // A number outside 1 to 55 turns the whole slot into "0:0:0:0", as the reader would stop
        // at a larger one and lose the slots after it.
        const bool empty = s.monster_num <= 0 || s.monster_num > 55;
        out.push_back(':');
        append_int(out, empty ? 0 : s.monster_num);
        out.push_back(':');
        append_text_piece(out, empty ? std::string_view() : s.name, duel_name_limit);
        out.push_back(':');
        append_text_piece(out, empty ? std::string_view() : s.attack, duel_attack_limit);
        out.push_back(':');
        append_int(out, empty ? 0 : std::clamp(s.letter_count, 0, 4));
    }
}

void read_duel_message(std::span<const std::uint8_t> data, duel_message& m) {
    // Only these members are reset. Slot, damage, skill, level and slots can still hold values of
    // an earlier message, so use them only when kind calls for them.
    m.kind = duel_message::kind_type::none;
    m.slots_read = 0;
    m.problem.clear();
    m.pieces.clear();
    if (data.size() > duel_message_limit) {
        m.problem = "a message of " + std::to_string(data.size()) + " bytes, over the limit of " +
                    std::to_string(duel_message_limit);
        return;
    }
    decode_utf8(data, m.text);
    split_pieces(m.text, m.pieces);
    const auto& p = m.pieces;
    // A message of nothing but colons also ends here.
    if (p.empty()) {
        m.problem = "an empty message";
        return;
    }
    const std::string_view kind = p[0];
    if (kind == act_kind) {
        if (p.size() < 2) {
            m.problem = "an attack without a slot";
            return;
        }
        // The text itself is compared, not its value, so "01" and "1.0" are refused.
        if (p[1].size() == 1 && p[1][0] >= '1' && p[1][0] <= '8') {
            m.kind = duel_message::kind_type::player_2_act;
            m.slot = p[1][0] - '0';
        } else {
            m.problem = piece_problem("an attack slot that is not 1 to 8", 1, p[1]);
        }
        return;
    }
    if (kind == damage_kind) {
        const auto hit = p.size() < 2 ? std::nullopt : read_number(p[1]);
        // A hit is never negative. The piece is a decimal, so its float is at most 2^96: the
        // decimal's own limit, which a hit of the largest decimal rounds up to as a float.
        if (!hit || !(*hit >= 0)) {
            m.problem = p.size() < 2 ? std::string("a hit without damage")
                                     : piece_problem("a hit damage that is not a number from 0", 1, p[1]);
            return;
        }
        m.kind = duel_message::kind_type::player_2_damage;
        // 2^96 is one more than the largest decimal, so that float is replaced by the maximum
        // instead of being converted.
        m.damage = *hit < decimal_float_limit ? decimal_number(*hit) : decimal_number::max_value();
        return;
    }
    if (kind == line_up_kind) return read_line_up(m);
    for (const skill_row& r : skill_rows) {
        if (kind != r.kind) continue;
        if (r.damage) {
            const auto dmg = p.size() < 2 ? std::nullopt : read_number(p[1]);
            // Below 2^63, the reach of a 64-bit whole number.
            if (!dmg || !(*dmg >= 0 && *dmg < 9.2233720e18f)) {
                m.problem = p.size() < 2 ? std::string("a skill without damage")
                                         : piece_problem("a skill damage that is not a number from 0", 1, p[1]);
                return;
            }
            // The fraction is dropped: 12.9 becomes 12.
            m.skill_damage = static_cast<std::int64_t>(*dmg);
        } else {
            // Clears the damage of an earlier skill message; pieces after a buff's kind are
            // ignored.
            m.skill_damage = 0;
        }
        m.kind = duel_message::kind_type::skill_act;
        m.skill = r.skill;
        return;
    }
    m.problem = piece_problem("an unknown kind", 0, kind);
}

}  // namespace grim
