// Every key of the saved game against bad stored values: whatever the store holds, the
// game loads, runs and saves values that its table of keys allows.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "battle/castle_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/sound_script.h"
#include "texts/text_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::game_fixture;
using value = std::variant<std::int32_t, std::string>;

// Checks the table against itself: names are unique, and each default passes the rule of its own
// row. A default that failed would make the repair of a bad value produce another bad value.
TEST(saved_keys, one_row_for_each_of_the_79_keys) {
    std::set<std::string> names;
    for (const saved_key& row : saved_keys()) {
        // insert().second is false when the name is already in the set, which reveals a duplicate
        // row.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
        if (row.what == saved_key::kind::integer) {
            EXPECT_LE(row.min, row.max) << row.name;
            EXPECT_TRUE(saved_int_ok(row, row.fallback)) << row.name << ": its default is out of its range";
        } else {
            EXPECT_TRUE(saved_text_ok(row, row.text_fallback)) << row.name << ": its default fails its own check";
        }
    }
    // Adding or removing a saved key means changing this count as well.
    EXPECT_EQ(names.size(), 79u);
    // The last member of each numbered or lettered family must be found, and one past the end must
    // give nullptr. Callers below dereference the result unchecked, so they may pass only names
    // that are in the table.
    EXPECT_NE(saved_key_row("SLOT_8_MONSTER_LV"), nullptr);
    EXPECT_NE(saved_key_row("SKILL_10_LEVEL"), nullptr);
    EXPECT_NE(saved_key_row("TOWER_E_BEST_INT"), nullptr);
    EXPECT_EQ(saved_key_row("SLOT_9_MONSTER_LV"), nullptr);
}

TEST(saved_keys, utf8) {
    // The bad cases cover both ways a sequence can be torn: "ab\xc3" ends on a lead byte with no
    // continuation, and a lone \x80 is a continuation with no lead.
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"ENGLISH", true}, {"\xed\x95\x9c\xea\xb5\xad", true}, {"\xf0\x9f\x98\x80", true},
        {"\xff", false}, {"ab\xc3", false}, {"\xc0\xaf", false} /* overlong */,
        {"\xed\xa0\x80", false} /* surrogate */, {"\xf4\x90\x80\x80", false} /* past U+10FFFF */,
        {"\x80", false},
    };
    // PrintToString escapes the bytes, so a failure on invalid text still prints readably.
    for (const auto& [text, ok] : cases) EXPECT_EQ(valid_utf8(text), ok) << ::testing::PrintToString(text);
}

TEST(saved_keys, letter_sets_keep_their_known_letters_once) {
    const saved_key& shop = *saved_key_row("SHOP_BUY_SAVE_STRING");
    // The first occurrence of each known letter stays in its place: the second b and a are dropped
    // as repeats, \xff and z as unknown, which leaves ab1.
    EXPECT_EQ(saved_text_fixed(shop, "abba\xff" "z1"), "ab1");
    EXPECT_EQ(saved_text_fixed(shop, "ae3"), "ae3");
    const saved_key& owned = *saved_key_row("SKILL_BUY_STRING");
    // The repeated 1 and 3 go, and b is not one of this key's letters, so 13a remains.
    EXPECT_EQ(saved_text_fixed(owned, "13a13b"), "13a");
    const saved_key& set = *saved_key_row("SKILL_SET_MAIN");
    // A set is not repaired letter by letter: one repeated skill resets it whole. The 0 is exempt
    // from the rule, as 19a00 passes with two of them.
    EXPECT_EQ(saved_text_fixed(set, "11000"), "00000") << "a skill stands at most once in a set";
    EXPECT_EQ(saved_text_fixed(set, "19a00"), "19a00");
    const saved_key& level = *saved_key_row("SKILL_3_LEVEL");
    // A number above the range becomes the cap, and one below it, zero included, becomes 1.
    EXPECT_EQ(saved_int_fixed(level, std::numeric_limits<std::int32_t>::max()), 700) << "Shout of anger's own cap";
    EXPECT_EQ(saved_int_fixed(level, -7), 1);
    EXPECT_EQ(saved_int_fixed(level, 0), 1);
}

// What the game holds for a key once it has loaded, where something reads the key at start.
std::optional<value> held(const std::string& key) {
    // Returns the number between prefix and suffix, or 0 when the key does not match. Zero can
    // mean "no match" because the numbering starts at 1, and it lets the calls below stand inside
    // an if.
    auto number_after = [&](const char* prefix, const char* suffix) -> int {
        // The length test comes before compare so that key.size() minus the suffix length cannot
        // wrap around for a short key. It also demands at least one character between prefix and
        // suffix.
        if (key.rfind(prefix, 0) != 0 || key.size() <= std::string(prefix).size() + std::string(suffix).size() ||
            key.compare(key.size() - std::string(suffix).size(), std::string::npos, suffix) != 0)
            return 0;
        // stoi stops at the first non-digit, so "3_MONSTER_LV" gives 3 without cutting off the
        // suffix.
        return std::stoi(key.substr(std::string(prefix).size()));
    };
    if (int n = number_after("SLOT_", "_MONSTER_NUM")) return gm::slot(n).monster_num;
    if (int n = number_after("SLOT_", "_MONSTER_LV")) return gm::slot(n).monster_lv;
    if (int n = number_after("SLOT_", "_MONSTER_SKILL_STRING")) return gm::slot(n).monster_skill_string;
    if (int n = number_after("SKILL_", "_LEVEL")) return gm::skill_level[static_cast<std::size_t>(n - 1)];
    // key[6] is the letter right after "TOWER_"; for TOWER_C_BEST_INT that is 'C' - 'A' = 2.
    if (key.rfind("TOWER_", 0) == 0) return gm::tower_best[static_cast<std::size_t>(key[6] - 'A')];
    auto* hub = gm::game_manager_script_singleton;
    // Rebuilt on each call because some entries capture hub, which belongs to the running game; a
    // static table would keep a pointer to an earlier one. Gold and mana are given as their save
    // strings because their rows check text.
    const std::vector<std::pair<std::string, std::function<value()>>> statics = {
        {"PLAYER_LV", [] { return gm::player_lv; }},
        {"GAME_STAGE", [] { return gm::game_stage; }},
        {"GAME_SUB_STAGE", [] { return gm::game_sub_stage; }},
        {"GAME_STAGE_BEST", [] { return gm::game_stage_best; }},
        {"GOLD_TOTAL", [] { return gm::gold_total_save_string; }},
        {"MANA_TOTAL", [] { return gm::mana_total_save_string; }},
        {"GEM_TOTAL", [] { return gm::gem_total; }},
        {"TICKET_STAR", [] { return gm::ticket_star; }},
        {"TICKET_RAN", [] { return gm::ticket_ran; }},
        {"MONSTER_REVIVE_SCROLL", [] { return gm::monster_revive_scroll; }},
        {"MONSTER_REVIVE_SCROLL_HIGH", [] { return gm::monster_revive_scroll_high; }},
        {"BATTLE_POINT", [] { return gm::battle_point; }},
        {"BATTLE_POINT_TIME_ING_CHK", [hub] { return hub->battle_point_time_ing_chk; }},
        {"SAVE_GAME_CLOSE_TIME", [hub] { return hub->game_close_time; }},
        {"SOUND_CHK", [] { return sound_script::sound_singleton->sound_chk; }},
        {"SHOP_BUY_SAVE_STRING", [] { return gm::shop_buy_save_string; }},
        {"SLOT_LOCK_CHK", [] { return gm::slot_lock_chk; }},
        {"MONSTER_HIGH_NUM", [] { return gm::monster_high_num; }},
        {"NOW_CASTLE_VIEW", [hub] { return hub->eng().find("castle")->get_component<castle_script>()->now_castle_view; }},
        {"SKILL_BUY_STRING", [] { return gm::skill_buy_string; }},
        {"SKILL_SET_MAIN", [] { return gm::skill_set_main; }},
        {"SKILL_SET_MAP", [] { return gm::skill_set_map; }},
        {"SKILL_SET_PVP", [] { return gm::skill_set_pvp; }},
        {"ARTIFACT_SAVE_STRING", [] { return gm::artifact_save_string; }},
        {"INVASION_CLEAR_INT", [] { return gm::invasion_clear_int; }},
        {"INVASION_CLEAR_ZONE_INT", [] { return gm::invasion_clear_zone_int; }},
        {"PVP_WIN", [] { return gm::pvp_win; }},
        {"LANGUAGE_STRING", [] { return text_script::language_string; }},
        {"CLOUD_LOCK_CHK", [] { return gm::cloud_lock_chk; }},
    };
    for (const auto& [name, get] : statics)
        if (name == key) return get();
    return std::nullopt;  // read later by its owner (the daily check, the options, the ads, the shop's periods)
}

// A value of the wrong kind fails even if it would convert: the text "12" is not valid for an
// integer key. The kind is tested first because std::get throws on the other alternative.
bool passes(const saved_key& row, const value& v) {
    if (row.what == saved_key::kind::integer)
        return std::holds_alternative<std::int32_t>(v) && saved_int_ok(row, std::get<std::int32_t>(v));
    return std::holds_alternative<std::string>(v) && saved_text_ok(row, std::get<std::string>(v));
}

// The stored value in the kind the table gives the key.
std::optional<value> stored(preference_store& s, const saved_key& row) {
    // The kind comes from what the store holds, not from the row, so a text left under an integer
    // key comes back as text and fails passes().
    const stored_kind k = s.kind_of(row.name);
    if (k == stored_kind::absent) return std::nullopt;
    if (k == stored_kind::integer) return s.get_int(row.name);
    return s.get_string(row.name);
}

// Writes in the kind of the value, whatever the key expects; this is how a text gets under an
// integer key and a number under a text key.
void put(preference_store& s, const std::string& key, const value& v) {
    if (const auto* n = std::get_if<std::int32_t>(&v))
        s.set_int(key, *n);
    else
        s.set_string(key, std::get<std::string>(v));
}

struct bad_value {
    const char* what;
    value v;
};

// Candidates rather than certain failures: minus one, for example, may be legal for some row. The
// test asks passes() which of them are bad for the key at hand.
std::vector<bad_value> bad_values(const saved_key& row) {
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
    if (row.what == saved_key::kind::integer) {
        std::vector<bad_value> out = {{"a text", std::string("12")},
                                      {"an empty text", std::string()},
                                      {"invalid UTF-8", std::string("\xff\xfe")},
                                      {"the largest number", big},
                                      {"the smallest number", low},
                                      {"minus one", -1}};
        // The guard avoids signed overflow in max + 1; a row open to the largest number has
        // nothing past its range. A max of 700 would add 701.
        if (row.max < big) out.push_back({"one past its range", row.max + 1});
        return out;
    }
    // Tripled below so that each letter repeats; rows without a letter list use "aaa".
    std::string own_letters = row.letters != nullptr ? row.letters : "a";
    // The zero-byte text needs its explicit length 3, or the constructor would stop at the \0. Its
    // literal is split because "\02" would be read as one octal escape.
    return {{"a number", 7},
            {"the empty text", std::string()},
            {"a megabyte", std::string(1 << 20, '9')},
            {"its letters repeated", own_letters + own_letters + own_letters},
            {"minus one", std::string("-1")},
            {"invalid UTF-8", std::string("ab\xc3")},
            {"an overlong slash", std::string("\xc0\xaf")},
            {"a lone surrogate", std::string("\xed\xa0\x80")},
            {"a zero byte", std::string("1\0" "2", 3)}};
}

// Keys that only their owners store, at the moment they change: a full save leaves them.
bool owner_only(const std::string& key) {
    static const std::set<std::string> keys = {"GAME_STAGE_BEST", "BATTLE_POINT_TIME_ING_CHK", "SHOP_BUY_SAVE_STRING",
                                               "X2_INT", "BONUS_TIME_ING_CHK", "xtimer", "NOW_CASTLE_VIEW",
                                               "SOUND_SAVE", "BGM_SAVE", "GAMES_LOGIN", "DAILY_STRING_SAVE",
                                               "DAILY_BONUS_INT"};
    return keys.count(key) != 0;
}

class bad_stored_value : public ::testing::TestWithParam<std::string> {};

TEST_P(bad_stored_value, loads_runs_and_saves_within_the_table) {
    // Cannot be null, as the parameters are the names in the table itself.
    const saved_key& row = *saved_key_row(GetParam());
    for (const bad_value& bad : bad_values(row)) {
        SCOPED_TRACE(std::string(row.name) + " = " + bad.what);
        memory_preference_store shared;
        // Not a new game, so the currencies are read; a running battle-point period.
        shared.set_int("PLAYER_LV", 2);
        shared.set_int("SLOT_1_MONSTER_NUM", 4);
        shared.set_string("GOLD_TOTAL", "10");
        shared.set_string("MANA_TOTAL", "10");
        shared.set_int("BATTLE_POINT_TIME_ING_CHK", 1);
        // Comes after the seeds so that the bad value wins when the key under test is one of them,
        // such as PLAYER_LV or GOLD_TOTAL.
        put(shared, row.name, bad.v);
        // An empty text under a text key is not counted as bad, so no log line is demanded for it.
        const bool is_bad = !passes(row, bad.v) && !(row.what == saved_key::kind::text && bad.v == value(std::string()));
        {
            // The inner block destroys the first game before the second opens on the same store.
            game_fixture g(1, &shared);
            g.start_play();
            for (int i = 0; i < 120; ++i) g.host->frame();  // two seconds of play on what was loaded
            // Checks the reading helpers on their own: whatever raw value lies in the store, they
            // must return one the row allows.
            EXPECT_TRUE(passes(row, row.what == saved_key::kind::integer ? value(stored_int(g.eng(), row.name))
                                                                           : value(stored_text(g.eng(), row.name))));
            if (auto now = held(row.name)) {
                EXPECT_TRUE(passes(row, *now)) << "the game holds a value its table forbids";
                if (is_bad && !(row.zero_is_default && bad.v == value(0))) {
                    EXPECT_TRUE(g.log().contains("stored " + std::string(row.name))) << "the bad value is logged";
                }
            }
            gm::game_manager_script_singleton->save_game();
            for (const saved_key& other : saved_keys()) {
                auto now = stored(shared, other);
                // An owner-only key under test may still hold its bad value, since the full save
                // does not rewrite it. That exemption covers just the key under test; the other
                // keys must be in range.
                if (!now || (other.name == row.name && owner_only(row.name))) continue;
                if (other.what == saved_key::kind::text && *now == value(std::string())) continue;
                EXPECT_TRUE(passes(other, *now)) << other.name << " is saved out of its range";
            }
        }
        // And once more from what the save left.
        game_fixture again(1, &shared);
        again.start_play();
        if (auto now = held(row.name)) {
            EXPECT_TRUE(passes(row, *now));
        }
        EXPECT_EQ(gm::game_state, "main");
    }
}

std::vector<std::string> every_key() {
    std::vector<std::string> out;
    for (const saved_key& row : saved_keys()) out.emplace_back(row.name);
    return out;
}

// The key doubles as the test name, so a failure names it at once. GoogleTest accepts only
// letters, digits and underscores there and needs unique names, which binds new keys too.
INSTANTIATE_TEST_SUITE_P(every_key, bad_stored_value, ::testing::ValuesIn(every_key()),
                         [](const ::testing::TestParamInfo<std::string>& key) { return key.param; });

}  // namespace
}  // namespace grim
