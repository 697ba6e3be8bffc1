// The cloud save's snapshot: every field to bytes and back, what a snapshot of a running game
// holds, and the snapshots a restore refuses (damaged, cut short, of another version, hostile).
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <type_traits>

#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "platform/number_text.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"
#include "texts/cloud_snapshot.h"
#include "texts/cloudsave_script.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using testing::game_fixture;
using gm = game_manager_script;

template <class T>
constexpr bool is_number = std::is_same_v<std::remove_cvref_t<T>, std::int32_t>;

// Every field set, each to a value of its own, the texts holding what could throw a reader off
// its lines: spaces, line feeds, a line that looks like the check, UTF-8 and the empty text.
SaveData odd_record() {
    SaveData d;
    const std::string texts[] = {"", "a b", "two\nlines\n", "check 00000000\n", "한국어 Русский", " t 5 ", "\n"};
    int n = 0;
    for_each_save_field(d, [&](std::string_view, std::string_view, auto& value) {
        ++n;
        if constexpr (is_number<decltype(value)>) {
            value = n == 2   ? std::numeric_limits<std::int32_t>::min()
                    : n == 4 ? std::numeric_limits<std::int32_t>::max()
                             : n * 1009 - 5000;
        } else {
            value = texts[static_cast<std::size_t>(n) % std::size(texts)] + std::to_string(n);
        }
    });
    d.language_string.clear();   // one empty text
    return d;
}

// A snapshot the saved game takes as it stands.
SaveData valid_record() {
    SaveData d;
    d.daily_string_save = "2026.12.27.";
    d.daily_bonus_int = 4;
    d.language_string = "KOREA";
    d.player_lv = 120;
    d.pvp_win = 17;
    d.game_stage_best = 64;
    d.game_stage = 63;
    d.game_sub_stage = 7;
    d.monster_high_num = 21;
    d.slot_lock_chk = 2;
    d.slot_monster_skill_string = {"abc", "abcd", "", "a", "", "", "", ""};
    d.slot_monster_num = {21, 20, 0, 5, 0, 0, 0, 0};
    d.slot_monster_lv = {340, 120, 0, 9, 0, 0, 0, 0};
    d.skill_buy_string = "1237";
    d.skill_set_main = "12370";
    d.skill_set_map = "12000";
    d.skill_set_pvp = "30000";
    d.skill_level = {25, 12, 3, 1, 1, 1, 8, 1, 1, 1};
    d.invasion_clear_int = 40;
    d.gold_total_save_string = "123456789012.5";
    d.mana_total_save_string = "9876543210";
    d.gem_total = 5400;
    d.artifact_save_string = "a35b20000000000000000";
    d.ticket_star = 3;
    d.ticket_ran = 2;
    d.monster_revive_scroll = 6;
    d.monster_revive_scroll_high = 1;
    d.battle_point = 4;
    d.shop_buy_save_string = "ac3";
    d.invasion_clear_zone_int = 1;
    d.tower_best_int = {12, 3, 0, 0, 0};
    return d;
}

// The byte form with its check line worked out again, as a forger would.
std::string resealed(std::string bytes) {
    bytes.resize(bytes.rfind("check "));
    static const char hex[] = "0123456789abcdef";
    std::string check(8, '0');
    std::uint32_t v = crc32(bytes);
    for (int i = 7; i >= 0; --i, v >>= 4) check[static_cast<std::size_t>(i)] = hex[v & 15];
    return bytes + "check " + check + "\n";
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in the snapshot");
    return s.replace(at, from.size(), to);
}

TEST(cloud_snapshot, every_field_goes_to_bytes_and_back_unchanged) {
    const SaveData d = odd_record();
    const std::string bytes = SaveData::ToBytes(d);
    const save_data_read back = SaveData::FromBytes(bytes);
    ASSERT_TRUE(back.data) << back.problem;
    EXPECT_EQ(*back.data, d);
    EXPECT_EQ(SaveData::ToBytes(*back.data), bytes);
    EXPECT_EQ(bytes.rfind("GRIMHOLT CLOUD SAVE\nversion 1\ndaily_string_save t ", 0), 0u) << bytes.substr(0, 80);

    // The record is 65 fields, each under a key of the saved game of its own kind; the saved
    // game's other 14 keys are the device's own (timers, sound, sign-in, the lock, the castle look).
    std::set<std::string> names, keys;
    for_each_save_field(d, [&](std::string_view name, std::string_view key, const auto& value) {
        names.insert(std::string(name));
        keys.insert(std::string(key));
        const saved_key* row = saved_key_row(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->what == saved_key::kind::integer, is_number<decltype(value)>) << key;
    });
    EXPECT_EQ(names.size(), 65u);
    EXPECT_EQ(keys.size(), 65u);
    std::set<std::string> left_out;
    for (const saved_key& row : saved_keys())
        if (keys.count(row.name) == 0) left_out.insert(row.name);
    EXPECT_EQ(left_out, (std::set<std::string>{"BATTLE_POINT_TIME_ING_CHK", "BATTLE_POINT_TIME_PROGRESS",
                                               "SAVE_GAME_CLOSE_TIME", "SOUND_CHK", "X2_INT", "X2_TIME_PROGRESS",
                                               "BONUS_TIME_ING_CHK", "BONUS_TIME_PROGRESS", "xtimer",
                                               "NOW_CASTLE_VIEW", "SOUND_SAVE", "BGM_SAVE", "GAMES_LOGIN",
                                               "CLOUD_LOCK_CHK"}));
}

// A snapshot kept by an earlier build still reads: the check of the same bytes stays the same
// figure (the CRC-32 catalogue's check value for "123456789", and a record of every field's kind).
TEST(cloud_snapshot, the_check_of_the_same_bytes_stays_the_same) {
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("123456789"), 0xcbf43926u);
    const std::string bytes = SaveData::ToBytes(odd_record());
    EXPECT_EQ(bytes.substr(bytes.rfind("check ")), "check d31ae065\n");
}

TEST(cloud_snapshot, a_reader_takes_the_fields_in_any_order) {
    const std::string bytes = SaveData::ToBytes(valid_record());
    // The gem line moved to just after the version line.
    const std::string gem = "gem_total i 5400\n";
    std::string moved = replaced(bytes, gem, "");
    moved = resealed(replaced(moved, "version 1\n", "version 1\n" + gem));
    const save_data_read back = SaveData::FromBytes(moved);
    ASSERT_TRUE(back.data) << back.problem;
    EXPECT_EQ(*back.data, valid_record());
}

// A snapshot holds, key for key, what a full save would store at that moment: the gold of a
// pickup that no save has written yet among it.
TEST(cloud_snapshot, a_snapshot_holds_what_a_save_would_store_now) {
    game_fixture g;
    const SaveData stored = valid_record();
    write_snapshot(g.store(), stored);
    g.start_play();
    gm::gold_total = gm::gold_total + decimal_number(777);
    gm::mana_total += 5;
    const SaveData d = take_snapshot(g.eng());
    EXPECT_EQ(d.gold_total_save_string, "123456789789.5");
    EXPECT_EQ(d.mana_total_save_string, "9876543215");
    EXPECT_EQ(d.slot_monster_num, stored.slot_monster_num);
    EXPECT_EQ(d.skill_level, stored.skill_level);
    EXPECT_EQ(d.artifact_save_string, stored.artifact_save_string);

    g.get<game_manager_script>("game_manager").save_game();
    for_each_save_field(d, [&](std::string_view, std::string_view key, const auto& value) {
        if constexpr (is_number<decltype(value)>)
            EXPECT_EQ(g.store().get_int(key), value) << key;
        else
            EXPECT_EQ(g.store().get_string(key), value) << key;
    });
}

// Until the daily check has read the day of the last reward, the statics hold nothing of it:
// a snapshot then takes it from the store, so that restoring it cannot pay that day again.
TEST(cloud_snapshot, before_the_daily_check_the_day_and_count_come_from_the_store) {
    game_fixture g;
    g.store().set_string("DAILY_STRING_SAVE", "2026.12.27.");
    g.store().set_int("DAILY_BONUS_INT", 6);
    g.start_play();   // no time server: the daily check never runs
    ASSERT_FALSE(gm::daily_keys_read_bool);
    const SaveData d = take_snapshot(g.eng());
    EXPECT_EQ(d.daily_string_save, "2026.12.27.");
    EXPECT_EQ(d.daily_bonus_int, 6);
    // Once read, the statics speak for the day.
    gm::daily_keys_read_bool = true;
    gm::daily_string_save = "2026.12.28.";
    gm::daily_bonus_int = 7;
    EXPECT_EQ(take_snapshot(g.eng()).daily_string_save, "2026.12.28.");
    EXPECT_EQ(take_snapshot(g.eng()).daily_bonus_int, 7);
}

// A new game's texts that nothing has set yet go out empty and come back a snapshot the game takes.
TEST(cloud_snapshot, a_new_games_unset_texts_are_written_empty_and_restore) {
    game_fixture g;
    g.start_play();
    const SaveData d = take_snapshot(g.eng());
    const std::string bytes = SaveData::ToBytes(d);
    for (const char* line : {"\nshop_buy_save_string t 0 \n", "\nskill_buy_string t 0 \n",
                             "\nslot_8_monster_skill_string t 0 \n", "\ndaily_string_save t 0 \n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    const save_data_read back = SaveData::FromBytes(bytes);
    ASSERT_TRUE(back.data) << back.problem;
    EXPECT_EQ(snapshot_problem(*back.data), std::nullopt);
}

struct refused_case {
    const char* what;
    std::string bytes;
    const char* problem;   // part of the reason given
};

std::vector<refused_case> refused_cases() {
    const std::string good = SaveData::ToBytes(valid_record());
    const std::size_t middle = good.size() / 2;
    std::string flipped = good;
    flipped[middle] = static_cast<char>(flipped[middle] ^ 0x01);
    const auto forged = [&](const std::string& from, const std::string& to) { return resealed(replaced(good, from, to)); };
    return {
        // Not ours, damaged or cut short.
        {"empty", "", "not a cloud save of this game"},
        {"another file", "PK\x03\x04 some archive\n", "not a cloud save of this game"},
        {"one flipped bit", flipped, "check does not match"},
        {"cut in the middle", good.substr(0, middle), "cut short"},
        {"cut before the check", good.substr(0, good.rfind("check ")), "cut short"},
        {"cut one byte short", good.substr(0, good.size() - 1), "cut short"},
        {"a changed gem count under the old check", replaced(good, "gem_total i 5400", "gem_total i 9999"), "check does not match"},
        // Another version.
        {"version 2", forged("version 1\n", "version 2\n"), "version 2 is not one this game reads"},
        {"version 1.0", forged("version 1\n", "version 1.0\n"), "version 1.0 is not one"},
        {"no version", forged("version 1\n", ""), "no version"},
        // Well sealed but not a record: fields unknown, twice, missing or malformed.
        {"an unknown field", forged("gem_total i 5400\n", "gem_total i 5400\nadmin_bool i 1\n"), "does not know: admin_bool"},
        {"a field twice", forged("gem_total i 5400\n", "gem_total i 5400\ngem_total i 1\n"), "gem_total is given twice"},
        {"a missing field", forged("ticket_ran i 2\n", ""), "lacks ticket_ran"},
        {"a length past the end", forged("shop_buy_save_string t 3 ac3", "shop_buy_save_string t 99999 ac3"), "is not a text"},
        {"a negative length", forged("shop_buy_save_string t 3 ac3", "shop_buy_save_string t -3 ac3"), "is not a text"},
        {"a number in another form", forged("gem_total i 5400", "gem_total i 5.4e3"), "gem_total is not a whole number"},
        {"a number past 32 bits", forged("gem_total i 5400", "gem_total i 2147483648"), "gem_total is not a whole number"},
        {"a number written as a text", forged("gem_total i 5400", "gem_total t 4 5400"), "gem_total is not a whole number"},
        {"a text written as a number", forged("skill_set_main t 5 12370", "skill_set_main i 12370"), "skill_set_main is not a text"},
        // Well formed, but values the saved game would not take.
        {"a monster past 55", forged("slot_1_monster_num i 21", "slot_1_monster_num i 56"), "slot_1_monster_num is 56, outside 0 to 55"},
        {"a boss past 10", forged("game_sub_stage i 7", "game_sub_stage i 11"), "game_sub_stage is 11, outside 1 to 10"},
        {"negative battle points", forged("battle_point i 4", "battle_point i -1"), "battle_point is -1, outside 0 to 5"},
        {"a skill past its cap", forged("skill_1_level i 25", "skill_1_level i 2000000000"), "skill_1_level is 2000000000"},
        {"a castle past the map", forged("invasion_clear_int i 40", "invasion_clear_int i 229"), "invasion_clear_int is 229"},
        {"gold that is not a number", forged("t 14 123456789012.5", "t 4 lots"), "gold_total_save_string holds a value"},
        {"no gold at all", forged("t 14 123456789012.5", "t 0 "), "gold_total_save_string holds a value"},
        {"mana that is not a number", forged("t 10 9876543210", "t 3 1e9"), "mana_total_save_string holds a value"},
        {"a skill set of six", forged("skill_set_main t 5 12370", "skill_set_main t 6 123700"), "skill_set_main holds a value"},
        {"too many monster letters", forged("slot_2_monster_skill_string t 4 abcd", "slot_2_monster_skill_string t 5 abcda"),
         "slot_2_monster_skill_string holds a value"},
        {"an unknown artifact", forged("a35b2000", "z35b2000"), "artifact_save_string holds a value"},
        {"a shop flag twice", forged("t 3 ac3", "t 3 aa3"), "shop_buy_save_string holds a value"},
        {"a language that is not UTF-8", forged("t 5 KOREA", "t 5 KOR\xff\xfe"), "language_string holds a value"},
        {"a language the game lacks", forged("t 5 KOREA", "t 6 FRENCH"), "language_string is not one of the game's languages"},
        {"a language in small letters", forged("t 5 KOREA", "t 5 korea"), "language_string is not one of the game's languages"},
        {"gold below 0", forged("t 14 123456789012.5", "t 15 -123456789012.5"), "gold_total_save_string holds a value"},
        {"a day text of a megabyte", forged("t 11 2026.12.27.", "t 100000 " + std::string(100000, 'x')), "daily_string_save holds a value"},
    };
}

struct snapshot_refusal : ::testing::TestWithParam<refused_case> {};

TEST_P(snapshot_refusal, names_what_is_wrong) {
    const refused_case& c = GetParam();
    const save_data_read read = SaveData::FromBytes(c.bytes);
    const std::string problem = read.data ? snapshot_problem(*read.data).value_or("") : read.problem;
    ASSERT_FALSE(problem.empty()) << "taken";
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(cloud_snapshot, snapshot_refusal, ::testing::ValuesIn(refused_cases()), testing::named_by_what{});

// Every key of the saved game as it stands.
std::map<std::string, std::string> saved_game(const preference_store& store) {
    std::map<std::string, std::string> out;
    for (const saved_key& row : saved_keys()) {
        const stored_kind k = store.kind_of(row.name);
        out[row.name] = k == stored_kind::absent    ? "(absent)"
                        : k == stored_kind::integer ? "int " + int32_text(store.get_int(row.name))
                                                    : "text " + store.get_string(row.name);
    }
    return out;
}

// Through the game, each refused snapshot changes nothing at all, and its load ends at once: the
// black overlay goes and the load pop-up says to check the storage.
TEST(cloud_snapshot, a_refused_snapshot_changes_nothing_and_its_load_ends_with_the_failure_text) {
    game_fixture g;
    write_snapshot(g.store(), valid_record());
    g.start_play();
    memory_cloud_storage cloud;
    g.eng().set_cloud_storage(&cloud);
    auto& bridge = g.get<cloudsave_script>("cloudsave_manager");
    const auto before = saved_game(g.store());
    for (const refused_case& c : refused_cases()) {
        cloud.files[cloud_save_file] = c.bytes;
        bridge.cloud_load();
        g.host->frames(3);
        EXPECT_FALSE(g.object("bg_all_black").active_self()) << c.what;
        EXPECT_TRUE(g.object("cloud_data_chk_text").active_self()) << c.what;
        EXPECT_FALSE(bridge.load_running()) << c.what;
        EXPECT_TRUE(g.log().contains("cloud load failed: the cloud save is refused: ")) << c.what;
        EXPECT_EQ(saved_game(g.store()), before) << c.what;
    }
    // Nothing restarted the game.
    game_object* manager = &g.object("game_manager");
    g.host->seconds(3);
    EXPECT_EQ(&g.object("game_manager"), manager);
    EXPECT_FALSE(g.log().contains("cloud load: restored"));
    EXPECT_EQ(gm::slot(1).monster_num, 21);
}

TEST(cloud_snapshot, the_good_snapshot_of_the_refusals_is_taken) {
    const save_data_read read = SaveData::FromBytes(SaveData::ToBytes(valid_record()));
    ASSERT_TRUE(read.data) << read.problem;
    EXPECT_EQ(snapshot_problem(*read.data), std::nullopt);
}

}  // namespace
}  // namespace grim
