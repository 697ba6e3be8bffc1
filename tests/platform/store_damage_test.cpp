// The saved-game file found in a bad way: a damaged file beside a live write-ahead log, a file
// of the wrong shape, a log that cannot be used. What was on disk is kept byte for byte.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/store_test_support.h"

namespace grim {
namespace {

namespace fs = std::filesystem;

struct trio {
    std::string main, wal, shm;
    bool has_wal = false, has_shm = false;
};

trio read_trio(const std::string& path) {
    trio t;
    t.main = read_file(path);
    t.has_wal = fs::exists(path + "-wal");
    t.has_shm = fs::exists(path + "-shm");
    if (t.has_wal) t.wal = read_file(path + "-wal");
    if (t.has_shm) t.shm = read_file(path + "-shm");
    return t;
}

// The aside copy of a damaged grimholt.db in the folder (its name without -wal or -shm).
std::vector<std::string> damaged_copies(const scratch_folder& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("grimholt.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(e.path().string());
    }
    return found;
}

// A saved game at `path` whose file holds generation 3 and whose live log holds generation 5, as a
// game killed mid-play leaves it: copied while the store that wrote it is still open.
void saved_game_with_a_live_log(const scratch_folder& folder, const std::string& path) {
    memory_log_sink log;
    const std::string live = folder.file("live.db");
    {
        sqlite_preference_store s(live, log);
        write_generation(s, 3);
        // Keys that the later save leaves, so that pages of the file stand outside the log.
        for (int i = 0; i < 400; ++i) s.set_string("KEPT_" + std::to_string(i), std::string(60, 'k'));
    }
    sqlite_preference_store s(live, log);
    write_generation(s, 5);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(live + suffix, path + suffix);
}

TEST(store_damage, a_damaged_file_and_its_live_log_are_moved_aside_as_they_were) {
    scratch_folder folder;
    const std::string path = folder.file("grimholt.db");
    saved_game_with_a_live_log(folder, path);
    // Scribble over every page of the file that the log does not hold anew.
    const std::string log_bytes = read_file(path + "-wal");
    const std::size_t page = 4096, frame = 24 + page;
    std::vector<bool> in_log;
    for (std::size_t at = 32; at + frame <= log_bytes.size(); at += frame) {
        const auto n = (static_cast<std::size_t>(static_cast<unsigned char>(log_bytes[at + 2])) << 8) |
                       static_cast<unsigned char>(log_bytes[at + 3]);
        if (in_log.size() <= n) in_log.resize(n + 1);
        in_log[n] = true;
    }
    std::string bytes = read_file(path);
    std::size_t scribbled = 0;
    for (std::size_t n = 1; n * page <= bytes.size(); ++n) {
        if (n < in_log.size() && in_log[n]) continue;
        for (std::size_t i = (n - 1) * page + (n == 1 ? 100 : 0); i < n * page; ++i) bytes[i] = static_cast<char>(0x5A);
        ++scribbled;
    }
    ASSERT_GT(scribbled, 0u);
    write_file(path, bytes);
    const trio before = read_trio(path);
    ASSERT_TRUE(before.has_wal && before.has_shm);
    ASSERT_GT(before.wal.size(), 32u);

    memory_log_sink log;
    {
        sqlite_preference_store s(path, log);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(stored_generation(s), 0) << "a fresh store";
        write_generation(s, 6);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("damaged"));
    const auto copies = damaged_copies(folder);
    ASSERT_EQ(copies.size(), 1u);
    const trio aside = read_trio(copies[0]);
    EXPECT_TRUE(aside.main == before.main) << "the damaged file was changed";
    ASSERT_TRUE(aside.has_wal && aside.has_shm);
    EXPECT_TRUE(aside.wal == before.wal) << "the log was changed";
    EXPECT_TRUE(aside.shm == before.shm) << "the log's index was changed";
    sqlite_preference_store s(path, log);
    EXPECT_EQ(stored_generation(s), 6);
}

// Files that SQLite opens and checks as sound, but that are not the saved game's one table.
struct shape {
    const char* name;
    const char* sql;
};
void PrintTo(const shape& s, std::ostream* os) { *os << s.name; }

const shape shapes[] = {
    {"a_trigger_that_rejects_writes",
     "CREATE TRIGGER no_writes BEFORE INSERT ON preference BEGIN SELECT RAISE(ABORT, 'read only'); END"},
    {"a_table_without_its_primary_key",
     "DROP TABLE preference; CREATE TABLE preference (key TEXT, kind INTEGER, value)"},
    {"a_view", "CREATE VIEW keys AS SELECT key FROM preference"},
    {"another_table_beside_it", "CREATE TABLE notes (text)"},
    {"an_index", "CREATE INDEX by_kind ON preference (kind)"},
    {"a_table_of_another_name", "ALTER TABLE preference RENAME TO settings"},
};

class store_shape : public ::testing::TestWithParam<shape> {};

TEST_P(store_shape, is_damaged_moved_aside_and_a_fresh_store_saves) {
    scratch_folder folder;
    const std::string path = folder.file("grimholt.db");
    memory_log_sink log;
    {
        sqlite_preference_store s(path, log);
        write_generation(s, 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    const std::string before = read_file(path);

    {
        sqlite_preference_store s(path, log);
        EXPECT_EQ(stored_generation(s), 0);
        write_generation(s, 6);
    }
    ASSERT_EQ(log.lines().size(), 1u) << "one line, and no failed writes after it";
    EXPECT_TRUE(log.contains("damaged")) << log.lines()[0];
    const auto copies = damaged_copies(folder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(read_file(copies[0]) == before);
    sqlite_preference_store s(path, log);
    EXPECT_EQ(stored_generation(s), 6);
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(files, store_shape, ::testing::ValuesIn(shapes),
                         [](const auto& p) { return std::string(p.param.name); });

// A log found beside a sound file: used when it is sound, else one line says its changes are gone.
TEST(store_damage, a_log_that_cannot_be_used_is_told_in_one_line) {
    struct row {
        const char* what;
        std::size_t flip;   // a byte of the log to change, or 0 for none
        int generation;     // what the store then holds
        bool told;
    };
    const row rows[] = {
        {"a sound log is used", 0, 5, false},
        {"a header whose checksum fails", 24, 3, true},
        {"a header of another magic number", 1, 3, true},
        {"a first frame of other salts", 32 + 8, 3, true},
        {"a first page changed under its checksum", 32 + 24 + 100, 3, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        scratch_folder folder;
        const std::string path = folder.file("grimholt.db");
        saved_game_with_a_live_log(folder, path);
        if (r.flip != 0) {
            std::string wal = read_file(path + "-wal");
            ASSERT_GT(wal.size(), r.flip);
            wal[r.flip] = static_cast<char>(wal[r.flip] ^ 0x41);
            write_file(path + "-wal", wal);
        }
        memory_log_sink log;
        sqlite_preference_store s(path, log);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(stored_generation(s), r.generation);
        EXPECT_EQ(log.contains("-wal was not used"), r.told);
        EXPECT_EQ(log.lines().size(), r.told ? 1u : 0u);
        EXPECT_TRUE(damaged_copies(folder).empty()) << "a sound file with a bad log is not damaged";
    }
}

}  // namespace
}  // namespace grim
