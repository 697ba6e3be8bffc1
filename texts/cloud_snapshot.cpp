// The cloud save's snapshot: taking it from the game, its byte form, its checks and its restore.
#include "texts/cloud_snapshot.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>

#include <zlib.h>

#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "platform/decimal_number.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "texts/text_script.h"

namespace grim {

namespace {

// Chooses between the number and text forms at compile time. The reference and const must be
// stripped first, because decltype(value) in the visitors below is a reference type and would
// never equal std::int32_t. Any type other than std::int32_t takes the text branch.
template <class T>
constexpr bool is_number = std::is_same_v<std::remove_cvref_t<T>, std::int32_t>;

// Reads the byte form line by line; every step names what it found wrong.
class snapshot_reader {
public:
    // Only the view is kept, so the bytes must outlive the reader and every piece it hands out.
    explicit snapshot_reader(std::string_view bytes) : bytes_(bytes) {}

    // The line comes back without its line feed. A last line that has none is refused, and the
    // position then stays where it was.
    std::optional<std::string_view> line() {
        const std::size_t end = bytes_.find('\n', at_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view l = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        return l;
    }
    // `count` bytes and the line feed after them.
    std::optional<std::string_view> bytes(std::size_t count) {
        // The order of these tests matters: at_ never passes the end, so the subtraction cannot
        // wrap, and once count is bounded the sum cannot overflow. The second test leaves room for
        // the line feed that must follow.
        if (count > bytes_.size() - at_ || count + at_ >= bytes_.size() || bytes_[at_ + count] != '\n') return std::nullopt;
        std::string_view b = bytes_.substr(at_, count);
        at_ += count + 1;
        return b;
    }
    // Up to the next space, which it passes.
    std::optional<std::string_view> word() {
        // Searching for a line feed as well keeps a word from running on into the next line when
        // its own line has no further space.
        const std::size_t end = bytes_.find_first_of(" \n", at_);
        if (end == std::string_view::npos || bytes_[end] != ' ') return std::nullopt;
        std::string_view w = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        return w;
    }
    std::size_t at() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Six digits at most, so the result stays within 999999 and cannot overflow. A leading zero is
// refused, which gives each length one spelling: "0" and "12" pass, "012" does not.
std::optional<std::size_t> parse_length(std::string_view s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    std::size_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (s.size() > 1 && s[0] == '0') return std::nullopt;
    return n;
}

// Fills from the right, four bits at a time, so leading zeros stay: 0x1a2b gives "00001a2b".
// FromBytes relies on this fixed width.
std::string hex8(std::uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    // The inner call with Z_NULL yields zlib's starting value. The crc32_z form takes a size_t
    // length, so a long input is not cut to a narrower type.
    const auto crc = ::crc32_z(::crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<std::uint32_t>(crc);
}

// Writes the magic line, the version line, one line per field and the check line. The number 5
// becomes "name i 5" and the text "ab" becomes "name t 2 ab". The length lets a text hold spaces
// and line feeds without escaping.
std::string SaveData::ToBytes(const SaveData& data) {
    std::string out(cloud_snapshot_magic);
    out += "\nversion " + std::to_string(cloud_snapshot_version) + "\n";
    for_each_save_field(data, [&](std::string_view name, std::string_view, const auto& value) {
        out += name;
        if constexpr (is_number<decltype(value)>)
            out += " i " + int32_text(value) + "\n";
        else
            out += " t " + std::to_string(value.size()) + " " + value + "\n";
    });
    // The sum is taken before this line is appended, so it covers everything up to and including
    // the last field's line feed.
    out += "check " + hex8(crc32(out)) + "\n";
    return out;
}

// Gives either the data or the reason for refusal. Only the form is judged here; ranges and
// permitted values are left to snapshot_problem.
save_data_read SaveData::FromBytes(std::string_view bytes) {
    const auto refuse = [](std::string why) { return save_data_read{std::nullopt, std::move(why)}; };
    snapshot_reader r(bytes);
    // An empty optional is unequal to any value, so input without a line feed is refused here too.
    if (r.line() != cloud_snapshot_magic) return refuse("it is not a cloud save of this game");
    const auto version_line = r.line();
    if (!version_line || !version_line->starts_with("version ")) return refuse("it has no version");
    const std::string_view version = version_line->substr(8);
    if (version != std::to_string(cloud_snapshot_version))
        return refuse("its version " + std::string(version.substr(0, 16)) + " is not one this game reads (" +
                      std::to_string(cloud_snapshot_version) + ")");
    // The check line is the last one, and covers everything before it.
    if (bytes.size() < 16 || bytes.back() != '\n') return refuse("it is cut short");
    // The search starts just before the final line feed and so finds the one ending the previous
    // line; one past it is where the check line begins.
    const std::size_t check_at = bytes.rfind('\n', bytes.size() - 2) + 1;
    const std::string_view check_line = bytes.substr(check_at, bytes.size() - 1 - check_at);
    // Fourteen is the six characters of "check " and the eight digits from hex8.
    if (!check_line.starts_with("check ") || check_line.size() != 14) return refuse("it is cut short or has no check");
    if (check_line.substr(6) != hex8(crc32(bytes.substr(0, check_at)))) return refuse("its check does not match: it is damaged");

    SaveData d;
    std::size_t fields = 0, got = 0;
    // This pass only counts, so that seen has one flag per field. The flags are matched by
    // position, which needs for_each_save_field to visit in the same order each time.
    for_each_save_field(d, [&](auto&&...) { ++fields; });
    std::vector<bool> seen(fields, false);
    // Each turn consumes one whole field, and the fields may come in any order.
    while (r.at() < check_at) {
        const auto name = r.word();
        const auto kind = name ? r.word() : std::nullopt;
        if (!name || !kind) return refuse("a field line is not written as one");
        std::string problem;
        bool known = false;
        std::size_t index = 0;
        for_each_save_field(d, [&](std::string_view field, std::string_view, auto& value) {
            // The index must advance before the early return, or later fields would be matched to
            // the wrong flag.
            const std::size_t i = index++;
            if (known || field != *name) return;
            known = true;
            const std::string f(field);
            if (seen[i]) {
                problem = f + " is given twice";
                return;
            }
            seen[i] = true;
            ++got;
            if constexpr (is_number<decltype(value)>) {
                // A wrong kind letter, a missing line and a bad number all end as an empty n, so
                // one message serves them.
                const auto text = *kind == "i" ? r.line() : std::nullopt;
                const auto n = text ? parse_int32(*text) : std::nullopt;
                if (!n) problem = f + " is not a whole number";
                else value = *n;
            } else {
                // After "t 3 " the next three bytes are the text, whatever they are, and a line
                // feed must follow.
                const auto length = *kind == "t" ? r.word() : std::nullopt;
                const auto count = length ? parse_length(*length) : std::nullopt;
                const auto text = count ? r.bytes(*count) : std::nullopt;
                if (!text) problem = f + " is not a text";
                else value = std::string(*text);
            }
        });
        if (!known) return refuse("it has a field this game does not know: " + std::string(name->substr(0, 40)));
        if (!problem.empty()) return refuse(problem);
    }
    // A text's stated length can carry the reader past the start of the check line, which ends the
    // loop without landing exactly on it.
    if (r.at() != check_at) return refuse("a field runs into the check line");
    // Duplicates were refused above, so got counts distinct fields and equality means none is
    // absent. Otherwise the first missing one is named.
    if (got != fields) {
        std::string missing;
        std::size_t index = 0;
        for_each_save_field(d, [&](std::string_view field, std::string_view, auto&) {
            if (!seen[index++] && missing.empty()) missing = std::string(field);
        });
        return refuse("it lacks " + missing);
    }
    return {std::move(d), ""};
}

// Copies the running game's values; the engine is needed only to reach the store for the daily
// pair.
SaveData take_snapshot(engine& e) {
    using gm = game_manager_script;
    SaveData d;
    // The daily keys live in the statics only once the daily check has read them; before that
    // the store holds the day of the last reward, which a restore must not forget.
    d.daily_string_save = gm::daily_keys_read_bool ? gm::daily_string_save : stored_text(e, "DAILY_STRING_SAVE");
    // Follows the same flag as the daily text, so both values come from one source.
    d.daily_bonus_int = gm::daily_keys_read_bool ? gm::daily_bonus_int : stored_int(e, "DAILY_BONUS_INT");
    d.language_string = text_script::language_string;
    d.player_lv = gm::player_lv;
    d.pvp_win = gm::pvp_win;
    d.game_stage_best = gm::game_stage_best;
    d.game_stage = gm::game_stage;
    d.game_sub_stage = gm::game_sub_stage;
    d.monster_high_num = gm::monster_high_num;
    d.slot_lock_chk = gm::slot_lock_chk;
    for (int n = 1; n <= slot_count; ++n) {
        // Slots are numbered from 1 and the arrays from 0, so slot 1 fills index 0.
        const auto i = static_cast<std::size_t>(n - 1);
        d.slot_monster_skill_string[i] = gm::slot(n).monster_skill_string;
        d.slot_monster_num[i] = gm::slot(n).monster_num;
        d.slot_monster_lv[i] = gm::slot(n).monster_lv;
    }
    d.skill_buy_string = gm::skill_buy_string;
    d.skill_set_main = gm::skill_set_main;
    d.skill_set_map = gm::skill_set_map;
    d.skill_set_pvp = gm::skill_set_pvp;
    for (std::size_t i = 0; i < d.skill_level.size(); ++i) d.skill_level[i] = gm::skill_level[i];
    d.invasion_clear_int = gm::invasion_clear_int;
    // Number fields hold 32 bits only, so the gold and mana totals travel as text.
    d.gold_total_save_string = gm::gold_total.to_string();
    d.mana_total_save_string = int64_text(gm::mana_total);
    d.gem_total = gm::gem_total;
    d.artifact_save_string = gm::artifact_save_string;
    d.ticket_star = gm::ticket_star;
    d.ticket_ran = gm::ticket_ran;
    d.monster_revive_scroll = gm::monster_revive_scroll;
    d.monster_revive_scroll_high = gm::monster_revive_scroll_high;
    d.battle_point = gm::battle_point;
    d.shop_buy_save_string = gm::shop_buy_save_string;
    d.invasion_clear_zone_int = gm::invasion_clear_zone_int;
    for (std::size_t i = 0; i < d.tower_best_int.size(); ++i) d.tower_best_int[i] = gm::tower_best[i];
    return d;
}

// Returns the first problem found, or nothing if every field passes. Call it before
// write_snapshot, which does no checking of its own.
std::optional<std::string> snapshot_problem(const SaveData& d) {
    std::optional<std::string> problem;
    for_each_save_field(d, [&](std::string_view name, std::string_view key, const auto& value) {
        if (problem) return;
        const saved_key* row = saved_key_row(key);
        const std::string field(name);
        if constexpr (is_number<decltype(value)>) {
            // The missing row is tested first because the branches after it dereference row.
            if (row == nullptr || row->what != saved_key::kind::integer) problem = field + " is not a number of the saved game";
            else if (!saved_int_ok(*row, value))
                problem = field + " is " + int32_text(value) + ", outside " + int32_text(row->min) + " to " + int32_text(row->max);
        } else {
            if (row == nullptr || row->what != saved_key::kind::text) problem = field + " is not a text of the saved game";
            else if (!saved_text_ok(*row, value) || (row->required && value.empty()))
                problem = field + " holds a value the saved game does not take";
        }
    });
    if (problem) return problem;
    // A snapshot is a moment of a game: its language is one the game has (or none chosen yet).
    // (A gold below nothing is refused above, as the saved game's own check of the gold refuses it.)
    static constexpr std::array<std::string_view, 7> languages{"", "KOREA", "ENGLISH", "JAPAN", "CHINA", "TAIWAN", "RUSIA"};
    // The match is exact, so a different letter case is refused.
    if (std::find(languages.begin(), languages.end(), d.language_string) == languages.end())
        return "language_string is not one of the game's languages";
    return std::nullopt;
}

// Stores each value under its saved key rather than the field name used in the byte form. All
// writes fall inside one batch, and the game's statics are not touched here.
void write_snapshot(preference_store& store, const SaveData& d) {
    store.begin_batch();
    for_each_save_field(d, [&](std::string_view, std::string_view key, const auto& value) {
        if constexpr (is_number<decltype(value)>)
            store.set_int(key, value);
        else
            store.set_string(key, value);
    });
    store.commit_batch();
}

}  // namespace grim
