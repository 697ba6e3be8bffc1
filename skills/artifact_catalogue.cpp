// The artifact kinds, the stored slot records and the artifact prices.
#include "skills/artifact_catalogue.h"

namespace grim {

namespace {

using t = artifact_total;

// Base values for stars 1 to 5 and the step per level digit, for each kind's one or two totals.
const artifact_kind kinds[artifact_kind_count] = {
    {'a', 1, {{{t::atk, {20, 40, 60, 80, 100}, 20}, {}}}},
    {'b', 1, {{{t::speed, {2, 3, 4, 5, 6}, 0.1f}, {}}}},
    {'c', 1, {{{t::criatk, {20, 40, 60, 80, 100}, 5}, {}}}},
    {'d', 1, {{{t::crirate, {1, 2, 3, 4, 5}, 0.1f}, {}}}},
    {'e', 1, {{{t::gold, {20, 40, 60, 80, 100}, 10}, {}}}},
    {'f', 1, {{{t::soul, {10, 15, 20, 25, 30}, 1}, {}}}},
    {'g', 1, {{{t::summon, {2, 3, 4, 5, 6}, 0.2f}, {}}}},
    {'h', 2, {{{t::atk, {10, 20, 30, 40, 50}, 10}, {t::speed, {1, 1, 2, 2, 3}, 0.05f}}}},
    {'i', 2, {{{t::crirate, {1, 1, 2, 2, 3}, 0.05f}, {t::criatk, {10, 20, 30, 40, 50}, 3}}}},
    {'j', 2, {{{t::gold, {10, 20, 30, 40, 50}, 5}, {t::soul, {5, 7, 9, 12, 15}, 0.5f}}}},
    {'k', 2, {{{t::atk, {10, 20, 30, 40, 50}, 10}, {t::criatk, {10, 20, 30, 40, 50}, 3}}}},
    {'l', 1, {{{t::skill_time, {2, 3, 4, 5, 6}, 0.2f}, {}}}},
};

// Indexed by the number of slots already filled: 300 with none, 4000 with all seven.
constexpr int roll_prices[artifact_slot_count + 1] = {300, 600, 900, 1200, 1500, 2000, 3000, 4000};

}  // namespace

// The table's order must match the order of artifact_letters, because a letter's place there is
// its row here. The pointer leads into the constant table and stays valid; an unknown letter gives
// null.
const artifact_kind* artifact_kind_of(char letter) {
    const int n = artifact_kind_number(letter);
    return n == 0 ? nullptr : &kinds[n - 1];
}

// Counts from 1, which leaves 0 free to mean an unknown letter.
int artifact_kind_number(char letter) {
    const auto at = artifact_letters.find(letter);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A record is a kind letter, a star digit from 1 to 5 and a level digit from 0 to 9: "a37" is kind
// a with 3 stars and level digit 7. The length is tested first, so the three characters can be
// read without further checks.
bool artifact_record_ok(std::string_view r) {
    if (r.size() != 3) return false;
    if (r == empty_artifact_record) return true;
    return artifact_kind_number(r[0]) != 0 && r[1] >= '1' && r[1] <= '5' && r[2] >= '0' && r[2] <= '9';
}

// An empty record and a malformed one both come back as the default record, so a caller that must
// tell them apart has to use artifact_record_ok.
artifact_record parse_artifact_record(std::string_view r) {
    artifact_record out;
    if (!artifact_record_ok(r) || r == empty_artifact_record) return out;
    out.filled = true;
    out.letter = r[0];
    out.stars = r[1] - '0';
    out.digit = r[2] - '0';
    return out;
}

// The reverse of parsing: 'c', 4 and 0 give "c40". Both numbers must be single digits, since each
// is turned into one character without a check.
std::string artifact_record_text(char letter, int stars, int digit) {
    return {letter, static_cast<char>('0' + stars), static_cast<char>('0' + digit)};
}

// The exact length is required first, so every piece cut in the loop is a full three characters.
bool artifact_string_ok(std::string_view s) {
    if (s.size() != 3 * artifact_slot_count) return false;
    for (std::size_t at = 0; at < s.size(); at += 3)
        if (!artifact_record_ok(s.substr(at, 3))) return false;
    return true;
}

// Repairs slot by slot, so one bad record costs only its own slot and the others keep their
// places. From "a37b" the first record stays, the second is reported as no artifact, and the third
// to seventh are reported missing; those six become empty records. Without a fault list the repair
// is the same, just unreported.
std::string artifact_string_fixed(std::string_view s, std::vector<std::string>* faults) {
    std::string out;
    auto fault = [&](std::string what) {
        if (faults != nullptr) faults->push_back(std::move(what));
    };
    for (int n = 1; n <= artifact_slot_count; ++n) {
        const std::size_t at = static_cast<std::size_t>(n - 1) * 3;
        const std::string_view r = at < s.size() ? s.substr(at, 3) : std::string_view{};
        if (artifact_record_ok(r)) {
            out += r;
            continue;
        }
        out += empty_artifact_record;
        if (r.empty()) fault("record " + std::to_string(n) + " is missing");
        else fault("record " + std::to_string(n) + " '" + std::string(r) + "' is no artifact");
    }
    if (s.size() > out.size()) fault(std::to_string(s.size() - out.size()) + " characters past the seventh record");
    return out;
}

// Moves the filled records to the front in their old order and the empty ones behind them. Bad
// records are turned into empty ones first, so they end up at the back too.
std::string artifact_string_compacted(std::string_view s) {
    const std::string good = artifact_string_fixed(s);
    std::string filled, empty;
    for (std::size_t at = 0; at < good.size(); at += 3) {
        // Cut from a view of good, so the piece points into a string that outlives it.
        const std::string_view r = std::string_view(good).substr(at, 3);
        (r == empty_artifact_record ? empty : filled) += r;
    }
    return filled + empty;
}

// Slots count from 1, so slot 2 is characters 3 to 5 and needs a string of at least 6. The record
// comes back as stored, without a validity check.
std::string artifact_slot_record(std::string_view s, int n) {
    if (n < 1 || n > artifact_slot_count || s.size() < static_cast<std::size_t>(n) * 3) return std::string(empty_artifact_record);
    return std::string(s.substr(static_cast<std::size_t>(n - 1) * 3, 3));
}

// The string comes back repaired even when the slot or the record is refused. An accepted record
// has three characters, so the length holds; the empty record clears the slot.
std::string artifact_string_with(std::string_view s, int n, std::string_view record) {
    std::string out = artifact_string_fixed(s);
    if (n >= 1 && n <= artifact_slot_count && artifact_record_ok(record))
        out.replace(static_cast<std::size_t>(n - 1) * 3, 3, record);
    return out;
}

// The base for the stars plus the step times the level digit: kind b with 3 stars and digit 5
// gives 4 + 0.1 * 5 = 4.5. The index counts from 0, and asking a one-total kind for its second
// total gives 0.
float artifact_bonus_value(const artifact_record& r, int which) {
    const artifact_kind* k = artifact_kind_of(r.letter);
    if (!r.filled || k == nullptr || which < 0 || which >= k->bonus_count || r.stars < 1 || r.stars > 5) return 0;
    const artifact_bonus& b = k->bonus[static_cast<std::size_t>(which)];
    const float gain = b.step * static_cast<float>(r.digit);
    return gain + b.base[static_cast<std::size_t>(r.stars - 1)];
}

int artifact_roll_price(int filled_slots) {
    if (filled_slots < 0) filled_slots = 0;
    if (filled_slots > artifact_slot_count) filled_slots = artifact_slot_count;
    return roll_prices[filled_slots];
}

// Takes the level digit before the upgrade: digit 0 costs 300, digit 3 costs 1200.
int artifact_up_price(int digit) { return 300 * (digit + 1); }

// With 3 stars and digit 4 this is 5 * 200 = 1000.
int artifact_sale_value(int stars, int digit) { return (digit + 1) * (50 * stars + 50); }

// The limits are inclusive and must be tested from the smallest up, or a wider band would swallow
// the rarer ones. Rolls 11 to 40 give 4 stars, 41 to 190 give 3, 191 to 500 give 2, and anything
// above gives 1.
int artifact_stars_of_roll(int roll) {
    if (roll <= 10) return 5;
    if (roll <= 40) return 4;
    if (roll <= 190) return 3;
    if (roll <= 500) return 2;
    return 1;
}

}  // namespace grim
