// The saved game's keys and what each may hold; the readers every part of the game uses.
#include "core/saved_keys.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <limits>

#include "platform/date_time.h"
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "skills/artifact_catalogue.h"
#include "skills/skill_catalogue.h"

namespace grim {

namespace {

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
// The stage (and so the player level, which a class-up raises toward it) stays within the
// range the game's formulas are worked out for.
constexpr std::int32_t stage_max = 2'000'000;
// Slot levels feed integer products of the slot formula; no play reaches a million.
constexpr std::int32_t slot_level_max = 1'000'000;

using kind = saved_key::kind;
using on_bad = saved_key::on_bad;

saved_key integer(const char* name, std::int32_t min, std::int32_t max, std::int32_t fallback = 0) {
    saved_key k{name};
    k.min = min;
    k.max = max;
    k.fallback = fallback;
    return k;
}

saved_key flag(const char* name, std::int32_t max = 1) { return integer(name, 0, max); }

saved_key text(const char* name, std::size_t max_bytes = 64) {
    saved_key k{name};
    k.what = kind::text;
    k.max_bytes = max_bytes;
    return k;
}

saved_key clamped(saved_key k) {
    k.bad = on_bad::clamp;
    return k;
}

saved_key zero_default(saved_key k) {
    k.zero_is_default = true;
    return k;
}

saved_key family(saved_key k, const char* members) {
    k.members = members;
    return k;
}

// Owned skills and shop flags: each known letter at most once; a bad value keeps the known
// letters it holds (each grants something bought), once each.
saved_key letter_set(const char* name, const char* letters) {
    saved_key k = text(name);
    k.letters = letters;
    k.unique = true;
    k.bad = on_bad::clamp;
    return k;
}

// A skill's level: 1 up to that skill's own cap; 0 is the unset level 1.
saved_key skill_level(const char* name, int skill) {
    return clamped(zero_default(integer(name, 1, skill_catalogue_entry(skill)->max_level, 1)));
}

saved_key checked_text(const char* name, bool (*ok)(std::string_view), const char* fallback = "") {
    saved_key k = text(name);
    k.ok = ok;
    k.text_fallback = fallback;
    return k;
}

// A monster's letters: up to three from "abcdef", a fourth from "abcde".
bool slot_letters_ok(std::string_view s) {
    if (s.size() > 4) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char hi = i < 3 ? 'f' : 'e';
        if (s[i] < 'a' || s[i] > hi) return false;
    }
    return true;
}

// Seven artifact records; a bad or missing record is an empty slot, the good ones stay.
saved_key artifact_slots(const char* name) {
    saved_key k = text(name);
    k.ok = artifact_string_ok;
    k.fix = [](std::string_view s) { return artifact_string_fixed(s); };
    return k;
}

// A currency below zero is shown as 0 (the counters clamp it); told, and stored so, from the start.
bool gold_text_ok(std::string_view s) {
    const auto v = decimal_number::parse(s);
    return v && !(*v < decimal_number(0));
}
bool mana_text_ok(std::string_view s) {
    const auto v = parse_int64(s);
    return v && *v >= 0;
}
std::string currency_text_fixed(std::string_view s, const char* unreadable) {
    const bool negative = !s.empty() && s.front() == '-' && (decimal_number::parse(s) || parse_int64(s));
    return negative ? "0" : unreadable;
}
bool date_time_ok(std::string_view s) { return parse_date_time(s).has_value(); }

std::vector<saved_key> table() {
    saved_key gold = checked_text("GOLD_TOTAL", gold_text_ok, "1000");
    gold.required = true;
    gold.negative_is_bad = true;
    gold.fix = [](std::string_view s) { return currency_text_fixed(s, "1000"); };
    saved_key mana = checked_text("MANA_TOTAL", mana_text_ok, "0");
    mana.required = true;
    mana.negative_is_bad = true;
    mana.fix = [](std::string_view s) { return currency_text_fixed(s, "0"); };
    const char* const slots = "1 2 3 4 5 6 7 8";
    return {
        // The player and the stage.
        integer("PLAYER_LV", 0, stage_max),
        zero_default(integer("GAME_STAGE", 1, stage_max, 1)),
        zero_default(integer("GAME_SUB_STAGE", 1, 10, 1)),
        integer("GAME_STAGE_BEST", 0, stage_max),
        // Currencies and counts.
        gold,
        mana,
        integer("GEM_TOTAL", 0, int_max),
        integer("TICKET_STAR", 0, int_max),
        integer("TICKET_RAN", 0, int_max),
        integer("MONSTER_REVIVE_SCROLL", 0, int_max),
        integer("MONSTER_REVIVE_SCROLL_HIGH", 0, int_max),
        clamped(integer("BATTLE_POINT", 0, 5)),
        flag("BATTLE_POINT_TIME_ING_CHK"),
        clamped(integer("BATTLE_POINT_TIME_PROGRESS", 0, 300)),
        // Time.
        checked_text("SAVE_GAME_CLOSE_TIME", date_time_ok),
        text("DAILY_STRING_SAVE"),
        integer("DAILY_BONUS_INT", 0, 10),
        // Sound, shop and ads.
        // Any value but 0 silences the effects: a bad one stays silent, as 1.
        integer("SOUND_CHK", 0, 1, 1),
        letter_set("SHOP_BUY_SAVE_STRING", "abcdefg123456"),
        flag("X2_INT"),
        clamped(integer("X2_TIME_PROGRESS", 0, 1800)),
        flag("BONUS_TIME_ING_CHK"),
        clamped(integer("BONUS_TIME_PROGRESS", 0, 900)),
        clamped(integer("xtimer", 0, 1000)),
        // The slots.
        family(checked_text("SLOT_#_MONSTER_SKILL_STRING", slot_letters_ok), slots),
        family(integer("SLOT_#_MONSTER_NUM", 0, 55), slots),
        family(integer("SLOT_#_MONSTER_LV", 0, slot_level_max), slots),
        flag("SLOT_LOCK_CHK", 4),
        zero_default(integer("MONSTER_HIGH_NUM", 1, 55, 3)),
        integer("NOW_CASTLE_VIEW", 0, 6),
        // Skills and artifacts.
        skill_level("SKILL_1_LEVEL", 1),
        skill_level("SKILL_2_LEVEL", 2),
        skill_level("SKILL_3_LEVEL", 3),
        skill_level("SKILL_4_LEVEL", 4),
        skill_level("SKILL_5_LEVEL", 5),
        skill_level("SKILL_6_LEVEL", 6),
        skill_level("SKILL_7_LEVEL", 7),
        skill_level("SKILL_8_LEVEL", 8),
        skill_level("SKILL_9_LEVEL", 9),
        skill_level("SKILL_10_LEVEL", 10),
        letter_set("SKILL_BUY_STRING", "123456789a"),
        checked_text("SKILL_SET_MAIN", skill_set_ok, "00000"),
        checked_text("SKILL_SET_MAP", skill_set_ok, "00000"),
        checked_text("SKILL_SET_PVP", skill_set_ok, "00000"),
        artifact_slots("ARTIFACT_SAVE_STRING"),
        // Invasion, towers and duels.
        integer("INVASION_CLEAR_INT", 0, 228),
        integer("INVASION_CLEAR_ZONE_INT", 0, 6),
        family(integer("TOWER_#_BEST_INT", 0, int_max), "A B C D E"),
        integer("PVP_WIN", 0, int_max),
        // Options. An unknown language is kept as it stands (no table applies, the scene's
        // texts stay) until a language button is pressed; it must still be a text.
        text("LANGUAGE_STRING", 32),
        // The options' switches: any value but 0 is off, as for the effects above.
        integer("SOUND_SAVE", 0, 1, 1),
        integer("BGM_SAVE", 0, 1, 1),
        flag("GAMES_LOGIN", 2),
        flag("CLOUD_LOCK_CHK"),
    };
}

std::vector<saved_key> expanded() {
    std::vector<saved_key> out;
    for (const saved_key& row : table()) {
        if (row.members == nullptr) {
            out.push_back(row);
            continue;
        }
        // Family names live as long as the table, in a list whose entries never move.
        static std::deque<std::string> names;
        const std::string pattern = row.name;
        const std::string members = row.members;
        for (std::size_t at = 0; at < members.size();) {
            std::size_t end = members.find(' ', at);
            if (end == std::string::npos) end = members.size();
            std::string name = pattern;
            name.replace(name.find('#'), 1, members.substr(at, end - at));
            names.push_back(std::move(name));
            saved_key k = row;
            k.name = names.back().c_str();
            k.members = nullptr;
            out.push_back(k);
            at = end + 1;
        }
    }
    return out;
}

// A stored text as a log shows it: printable ASCII, others escaped, long ones cut.
std::string shown(std::string_view value) {
    std::string out = "'";
    for (std::size_t i = 0; i < value.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out += value.size() > 40 ? "'... (" + std::to_string(value.size()) + " bytes)" : "'";
    return out;
}

void report(engine& e, std::string_view key, const std::string& what, const std::string& became) {
    e.log().warning("stored " + std::string(key) + " " + what + "; using " + became);
}

}  // namespace

const std::vector<saved_key>& saved_keys() {
    static const std::vector<saved_key> rows = expanded();
    return rows;
}

const saved_key* saved_key_row(std::string_view key) {
    for (const saved_key& row : saved_keys())
        if (key == row.name) return &row;
    return nullptr;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            n = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            n = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;  // cut short
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

bool saved_int_ok(const saved_key& row, std::int32_t value) { return value >= row.min && value <= row.max; }

bool saved_text_ok(const saved_key& row, std::string_view value) {
    if (value.size() > row.max_bytes || !valid_utf8(value)) return false;
    if (row.letters != nullptr) {
        const std::string_view letters = row.letters;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (letters.find(value[i]) == std::string_view::npos) return false;
            if (row.unique && value.find(value[i], i + 1) != std::string_view::npos) return false;
        }
    }
    if (row.ok != nullptr && !value.empty() && !row.ok(value)) return false;
    return true;
}

std::int32_t saved_int_fixed(const saved_key& row, std::int32_t value) {
    if (saved_int_ok(row, value)) return value;
    if (row.bad == on_bad::clamp && !(value == 0 && row.zero_is_default)) return std::clamp(value, row.min, row.max);
    return row.fallback;
}

std::string saved_text_fixed(const saved_key& row, std::string_view value) {
    if (value.empty()) return row.text_fallback;
    if (saved_text_ok(row, value)) return std::string(value);
    if (row.fix != nullptr) return row.fix(value);
    if (row.bad == on_bad::clamp && row.letters != nullptr) {
        std::string kept;
        const std::string_view letters = row.letters;
        for (char c : value)
            if (letters.find(c) != std::string_view::npos && (!row.unique || kept.find(c) == std::string::npos))
                kept += c;
        if (kept.size() <= row.max_bytes) return kept;
    }
    return row.text_fallback;
}

std::int32_t stored_int(engine& e, std::string_view key) {
    const saved_key* row = saved_key_row(key);
    const preference_store& store = e.store();
    if (row == nullptr || row->what != kind::integer) {
        e.log().warning("stored " + std::string(key) + " has no row as a number in the saved game's keys; reading 0");
        return 0;
    }
    // A value replaced is stored as it was replaced, so that it is told once, not at every start.
    auto replaced = [&](const std::string& what, std::int32_t fixed) {
        report(e, key, what, int32_text(fixed));
        e.store().set_int(key, fixed);
        return fixed;
    };
    if (auto odd = store.odd_value(key)) return replaced(*odd + " where a number belongs", row->fallback);
    const stored_kind held = store.kind_of(key);
    if (held == stored_kind::absent) return saved_int_fixed(*row, 0);
    if (held == stored_kind::text) return replaced("holds a text where a number belongs", row->fallback);
    const std::int32_t value = store.get_int(key);
    const std::int32_t fixed = saved_int_fixed(*row, value);
    if (fixed != value && !(value == 0 && row->zero_is_default))
        return replaced("is " + int32_text(value) + ", outside " + int32_text(row->min) + " to " + int32_text(row->max),
                        fixed);
    return fixed;
}

std::string stored_text(engine& e, std::string_view key) {
    const saved_key* row = saved_key_row(key);
    const preference_store& store = e.store();
    if (row == nullptr || row->what != kind::text) {
        e.log().warning("stored " + std::string(key) + " has no row as a text in the saved game's keys; reading \"\"");
        return {};
    }
    // A value replaced is stored as it was replaced, so that it is told once, not at every start.
    auto replaced = [&](const std::string& what, std::string fixed) {
        report(e, key, what, shown(fixed));
        e.store().set_string(key, fixed);
        return fixed;
    };
    if (auto odd = store.odd_value(key)) return replaced(*odd + " where a text belongs", row->text_fallback);
    const stored_kind held = store.kind_of(key);
    if (held == stored_kind::integer) return replaced("holds a number where a text belongs", row->text_fallback);
    const std::string value = store.get_string(key);
    if (value.empty()) {
        if (row->required && held != stored_kind::absent) report(e, key, "is empty", shown(row->text_fallback));
        if (row->required && held == stored_kind::absent) report(e, key, "is missing", shown(row->text_fallback));
        return row->text_fallback;
    }
    std::string fixed = saved_text_fixed(*row, value);
    if (fixed != value) {
        const char* why = !valid_utf8(value) ? "is not valid UTF-8"
                          : value.size() > row->max_bytes ? "is too long"
                          : row->negative_is_bad && value.front() == '-' ? "is below zero"
                                                           : "is not a value it can hold";
        return replaced(shown(value) + " " + why, fixed);
    }
    return fixed;
}

}  // namespace grim
