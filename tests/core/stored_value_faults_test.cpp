// A saved-game file holding values the game never writes (a real, a blob, NULL, a number past 32
// bits, a number in a text's row, a negative gold): each is told in one line naming the key and
// what it held, replaced, and stored as replaced, so the next start reads it without a word.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/saved_keys.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/store_test_support.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

struct planted {
    const char* name;
    const char* key;
    int kind;            // the row's kind: 0 a number, 1 a text
    const char* value;   // an SQL literal
    const char* told;    // what the line says the key held
    const char* read;    // what the game reads (a number as its digits)
};

const planted cases[] = {
    {"real_in_a_number", "GEM_TOTAL", 0, "2.5", "holds a real (2.5) where a number belongs", "0"},
    {"text_in_a_number", "PVP_WIN", 0, "'12'", "holds a text in a number's row where a number belongs", "0"},
    {"blob_in_a_number", "SOUND_SAVE", 0, "x'0102'", "holds a blob of 2 bytes where a number belongs", "1"},
    {"null_in_a_number", "X2_INT", 0, "NULL", "holds NULL where a number belongs", "0"},
    {"past_32_bits", "GAME_STAGE_BEST", 0, "4294967296", "holds 4294967296, outside 32 bits", "0"},
    {"below_32_bits", "TICKET_STAR", 0, "-4294967296", "holds -4294967296, outside 32 bits", "0"},
    {"unknown_kind", "BGM_SAVE", 7, "0", "has a row of unknown kind 7 where a number belongs", "1"},
    {"blob_in_a_text", "SKILL_SET_MAP", 1, "x'3030303030'", "holds a blob of 5 bytes where a text belongs",
     "00000"},
    {"number_in_a_text", "SKILL_BUY_STRING", 1, "123", "holds a number (123) in a text's row", ""},
    {"null_in_a_text", "LANGUAGE_STRING", 1, "NULL", "holds NULL where a text belongs", ""},
    {"negative_gold", "GOLD_TOTAL", 1, "'-500.5'", "'-500.5' is below zero", "0"},
    {"negative_mana", "MANA_TOTAL", 1, "'-7'", "'-7' is below zero", "0"},
};

void PrintTo(const planted& p, std::ostream* os) { *os << p.name; }

class stored_value_fault : public ::testing::TestWithParam<planted> {};

void plant(const std::string& file, const planted& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO preference (key, kind, value) VALUES ('" + std::string(p.key) +
                            "', " + std::to_string(p.kind) + ", " + p.value + ")";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string read_through_the_table(engine& e, const char* key) {
    const saved_key* row = saved_key_row(key);
    if (row->what == saved_key::kind::integer) return std::to_string(stored_int(e, key));
    return stored_text(e, key);
}

TEST_P(stored_value_fault, is_told_once_replaced_and_stored_so) {
    const planted& p = GetParam();
    scratch_folder folder;
    const std::string file = folder.file("grimholt.db");
    memory_log_sink store_log;
    { sqlite_preference_store made(file, store_log); }   // the game's table, empty
    plant(file, p);
    for (int start = 1; start <= 2; ++start) {
        sqlite_preference_store saved(file, store_log);
        testing::game_fixture g(1, &saved);
        EXPECT_EQ(read_through_the_table(g.eng(), p.key), p.read) << "start " << start;
        const auto& lines = g.log().lines();
        const auto told = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(std::string("stored ") + p.key + " ", 0) == 0;
        });
        if (start == 1) {
            ASSERT_EQ(told, 1) << "one line for the key";
            const std::string& line = *std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.rfind(std::string("stored ") + p.key, 0) == 0;
            });
            EXPECT_NE(line.find(p.told), std::string::npos) << line;
            EXPECT_EQ(saved.odd_value(p.key), std::nullopt) << "replaced in the store";
        } else {
            EXPECT_EQ(told, 0) << "the replaced value was stored";
        }
    }
    EXPECT_TRUE(store_log.lines().empty()) << store_log.lines()[0];
}

INSTANTIATE_TEST_SUITE_P(values, stored_value_fault, ::testing::ValuesIn(cases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace grim
