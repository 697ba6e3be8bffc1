// The duel message reader against random and mutated messages: a million and more per run,
// every result checked against what the reader promises (run it under the sanitizers too).
// A broken promise stops the run with the message that broke it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pvp/duel_message.h"

namespace {

using grim::duel_message;

// Sound messages of every kind, as the writers make them: the seeds of the mutations.
std::vector<std::string> seed_messages() {
    std::vector<std::string> out;
    std::string m;
    for (int slot = 1; slot <= 8; ++slot) {
        grim::write_player_2_act(m, slot);
        out.push_back(m);
    }
    // Each text is dereferenced straight after parsing with no check, so anything added to this
    // list has to be a number that decimal_number can parse.
    for (const char* d : {"0", "1.5", "1234567891", "79228162514264337593543950", "0.0000001"}) {
        grim::write_player_2_damage(m, *grim::decimal_number::parse(d));
        out.push_back(m);
    }
    for (auto s : {grim::duel_skill::bolt, grim::duel_skill::fire, grim::duel_skill::cri, grim::duel_skill::speed,
                   grim::duel_skill::power, grim::duel_skill::ice, grim::duel_skill::poison}) {
        grim::write_skill_act(m, s, 987654321);
        out.push_back(m);
    }
    // The slots not set below keep their zero values, so this seed has gaps between its three
    // filled slots.
    std::array<grim::duel_slot_view, grim::duel_slot_count> slots{};
    slots[0] = {12, "12. Orc", "1.5K", 2};
    slots[3] = {55, "55. Дракон", "999.9T", 4};
    slots[7] = {1, "1. Slime", "5", 0};
    grim::write_player_what(m, 350, slots);
    out.push_back(m);
    // Level 7 is followed by three slots of four pieces: the first is 12, "12. Orc", "1K", 1, and
    // the other two are 0, an empty name, an empty attack and 0. It therefore has fewer slots than
    // the array above and runs of separators with nothing between them.
    out.push_back("player_what:7:12:12. Orc:1K:1:0:::0:0:::0");   // a writer of empty pieces
    return out;
}

// Pieces that random bytes would rarely form. Among them are number spellings that parsers treat
// differently, values one past a limit tested in check (9 for the attack slot, 56 for the monster,
// 5 for the letters), and byte runs that UTF-8 forbids, such as the surrogate ED A0 80.
const char* const tokens[] = {":", "::", "NaN", "nan", "inf", "-inf", "1e39", "0x1p99", "-", "-1", "9", "56", "5",
                              "99999999999999999999999999999999", "\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                              "<color=#FF0000>", "</color>", std::string("\0", 1).c_str(), "1.", ".5", "+1", " 1", "1,5"};

// The message is taken by value, so the seed in the caller's list stays whole and damage does not
// build up from one message to the next.
std::string mutate(std::string s, std::mt19937_64& rng) {
    // Gives an index from 0 to n - 1, and 0 for n == 0, where the modulo would divide by zero.
    // Inserting and resizing pass size() + 1 so that the very end can be picked too.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 7) {
        case 0: if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng()); break;
        case 1: s.insert(pick(s.size() + 1), 1, static_cast<char>(rng())); break;
        // Asks for 1 to 8 bytes; erase stops at the end of the string when fewer are left.
        case 2: if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8)); break;
        case 3: s.insert(pick(s.size() + 1), tokens[pick(std::size(tokens))]); break;
        case 4: s.resize(pick(s.size() + 1)); break;
        // Doubles a stretch of up to 63 bytes in place. In "player_2_act:3", at = 12 with a length
        // of 2 copies ":3" and gives "player_2_act:3:3", a message with a piece too many.
        case 5: { const std::size_t at = pick(s.size() + 1); s.insert(at, s.substr(at, pick(64))); break; }
        default: s.insert(pick(s.size() + 1), 1, ':'); break;
        }
    }
    // The min keeps the unsigned subtraction from wrapping when the message already has 2100 bytes
    // or more; nothing is appended then.
    if (rng() % 64 == 0) s.append(2100 - std::min<std::size_t>(s.size(), 2100), 'x');   // past the size limit
    return s;
}

std::string random_bytes(std::mt19937_64& rng) {
    std::string s(static_cast<std::size_t>(rng() % 160), '\0');
    // About one byte in four is a ':', so even pure noise splits into many pieces. The length runs
    // from 0 to 159, which includes the empty message.
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? ':' : rng());
    return s;
}

// Sound UTF-8, at most `limit` characters, no ':' and no control character.
bool plain_text(const std::string& t, std::size_t limit) {
    std::size_t chars = 0;
    // i steps over bytes and chars over characters, since the limit is in characters: "55. Дракон"
    // takes 16 bytes but counts as 10.
    for (std::size_t i = 0; i < t.size(); ++chars) {
        const auto c = static_cast<unsigned char>(t[i]);
        // The lead byte gives the length of the character; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // This has to come before the loop below, which reads up to t[i + len - 1].
        if (len == 0 || i + len > t.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
        if (len == 1 && (c == ':' || c < 0x20 || c == 0x7F)) return false;
        i += len;
    }
    return chars <= limit;
}

[[noreturn]] void broken(const char* promise, const std::string& message) {
    std::fprintf(stderr, "the reader broke a promise (%s) on a message of %zu bytes:\n", promise, message.size());
    // Hex keeps zero bytes and broken UTF-8 intact, so the failing message can be rebuilt byte for
    // byte from the output.
    for (unsigned char c : message) std::fprintf(stderr, "%02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

void check(const duel_message& m, const std::string& message) {
    using k = duel_message::kind_type;
    // Fields are tested only under the kind they belong to; for the other kinds their contents are
    // not looked at.
    if (m.kind == k::player_2_act && (m.slot < 1 || m.slot > 8)) broken("attack slot 1 to 8", message);
    if (m.kind == k::player_2_damage && m.damage < grim::decimal_number(0)) broken("hit at least 0", message);
    if (m.kind == k::skill_act && m.skill_damage < 0) broken("skill damage at least 0", message);
    if (m.kind != k::player_what) return;
    if (m.level < 0 || m.level > grim::duel_level_limit) broken("level clamped", message);
    // Must stay ahead of the loop, which uses slots_read as its bound when indexing m.slots.
    if (m.slots_read < 0 || m.slots_read > grim::duel_slot_count) broken("slots read 0 to 8", message);
    for (int n = 0; n < m.slots_read; ++n) {
        const grim::duel_slot& s = m.slots[n];
        if (s.monster_num < 0 || s.monster_num > 55) broken("monster 0 to 55", message);
        if (s.letter_count < 0 || s.letter_count > 4) broken("letters 0 to 4", message);
        if (!plain_text(s.name, grim::duel_name_limit)) broken("name plain and short", message);
        if (!plain_text(s.attack, grim::duel_attack_limit)) broken("attack plain and short", message);
    }
}

void duel_reader_fuzz(benchmark::State& state) {
    const std::vector<std::string> seeds = seed_messages();
    // The fixed seed makes a build go through the same messages on each run, so a failure comes
    // back when the run is repeated.
    std::mt19937_64 rng(20261227);
    // One object takes the result of every read, so a value the reader left standing from an
    // earlier message would be put through check as well.
    duel_message m;
    grim::decimal_number hits = 0;
    std::int64_t skills = 0;
    std::int64_t read = 0, sound = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // One message in five is noise; the others are a seed with 1 to 4 edits, which stay
            // close enough to a sound message to get deeper into the reader.
            const std::string msg = rng() % 5 == 0 ? random_bytes(rng) : mutate(seeds[rng() % seeds.size()], rng);
            grim::read_duel_message({reinterpret_cast<const std::uint8_t*>(msg.data()), msg.size()}, m);
            check(m, msg);
            if (m.kind == duel_message::kind_type::player_2_damage) hits += m.damage;   // saturates, never wraps
            // An addition that would pass INT64_MAX is skipped, as signed overflow is undefined.
            // The subtraction itself cannot overflow because check has already stopped the run on
            // a negative skill_damage.
            if (m.kind == duel_message::kind_type::skill_act && skills <= INT64_MAX - m.skill_damage)
                skills += m.skill_damage;
            sound += m.kind != duel_message::kind_type::none ? 1 : 0;
            ++read;
        }
        // Each single value was found to be at least 0, so a negative total here could only come
        // from the adding.
        if (hits < grim::decimal_number(0) || skills < 0) broken("totals at least 0", "");
    }
    state.counters["messages"] = static_cast<double>(read);
    state.counters["read_as_sound"] = static_cast<double>(sound);
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
}
// 1,200 rounds of 1,000 messages: 1.2 million.
BENCHMARK(duel_reader_fuzz)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
