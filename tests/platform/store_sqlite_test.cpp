// The SQLite saved-game file: when changes land, what a crash leaves behind,
// and what happens to a damaged file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/store_test_support.h"

namespace grim {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> damaged_copies(const scratch_folder& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder.path()))
        if (e.path().filename().string().starts_with("grimholt.db.damaged-") &&
            !e.path().filename().string().ends_with("-wal"))
            found.push_back(e.path());
    return found;
}

TEST(store_sqlite, changes_land_at_flush_and_at_the_end_of_a_save) {
    scratch_folder folder;
    memory_log_sink log;
    const std::string path = folder.file("grimholt.db");
    sqlite_preference_store game(path, log);
    ASSERT_TRUE(game.persistent());
    sqlite_preference_store observer(path, log);  // sees only what is committed

    game.set_int("MANA_TOTAL", 5);
    EXPECT_FALSE(observer.has_key("MANA_TOTAL"));
    game.flush();
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 5);

    game.begin_batch();
    game.set_int("GAME_STAGE", 3);
    game.flush();  // a frame ending mid-save lands nothing of it
    EXPECT_FALSE(observer.has_key("GAME_STAGE"));
    game.commit_batch();  // the whole save lands as it closes
    EXPECT_EQ(observer.get_int("GAME_STAGE"), 3);
    EXPECT_TRUE(log.lines().empty());
}

// Steady play lands a commit (one sync) at most every half second of wall time; what it changes in
// between waits in the open transaction. A payment and a full save land at once.
TEST(store_sqlite, syncs_are_paced_by_the_clock_but_payments_and_saves_land_at_once) {
    scratch_folder folder;
    memory_log_sink log;
    const std::string path = folder.file("grimholt.db");
    auto now = sqlite_store_options::clock::time_point{} + std::chrono::hours(1);
    sqlite_store_options paced;
    paced.now = [&] { return now; };
    std::optional<sqlite_preference_store> game(std::in_place, path, log, paced);
    sqlite_preference_store observer(path, log);
    int value = 0;
    auto frame = [&](bool change) {
        now += std::chrono::milliseconds(10);
        if (change) game->set_int("MANA_TOTAL", ++value);
        game->flush();
    };

    frame(true);   // the first change lands at once
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 1);
    for (int f = 0; f < 200; ++f) frame(true);   // two seconds of frames that each change a key
    EXPECT_EQ(game->syncs(), 5u) << "the first and one each half second";
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 201);
    frame(true);
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 201) << "waits for its turn";
    EXPECT_EQ(game->get_int("MANA_TOTAL"), 202) << "the game reads its own changes";

    game->set_int("GEM_TOTAL", 40);   // a purchase
    game->sync_now();
    frame(false);
    EXPECT_EQ(observer.get_int("GEM_TOTAL"), 40);
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 202);

    frame(true);
    game->begin_batch();   // a full save, 10 ms after the last sync
    game->set_int("GAME_STAGE", 7);
    game->commit_batch();
    EXPECT_EQ(observer.get_int("GAME_STAGE"), 7);
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 203);
    const auto syncs = game->syncs();
    for (int f = 0; f < 100; ++f) frame(false);
    EXPECT_EQ(game->syncs(), syncs) << "nothing changed, nothing synced";

    frame(true);
    game.reset();   // closing lands what waits
    EXPECT_EQ(observer.get_int("MANA_TOTAL"), 204);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST(store_sqlite, closing_lands_pending_changes_but_drops_an_unfinished_save) {
    scratch_folder folder;
    memory_log_sink log;
    const std::string path = folder.file("grimholt.db");
    {
        sqlite_preference_store s(path, log);
        write_generation(s, 1);
        s.set_int("GEM_TOTAL", 12);  // not flushed
    }
    {
        sqlite_preference_store s(path, log);
        EXPECT_EQ(stored_generation(s), 1);
        EXPECT_EQ(s.get_int("GEM_TOTAL"), 12);
        s.set_int("GEM_TOTAL", 13);
        s.begin_batch();
        for (const auto& k : full_save_int_keys()) s.set_int(k, 2);  // cut short
    }
    EXPECT_TRUE(log.contains("unfinished save"));
    sqlite_preference_store s(path, log);
    EXPECT_EQ(stored_generation(s), 1);
    EXPECT_EQ(s.get_int("GEM_TOTAL"), 13);
}

// A saved game in a file, then damaged in one way or another.
struct damage {
    const char* name;
    void (*apply)(const std::string& path);
};
// Test lists and failures show a damage by its name, not by its bytes.
void PrintTo(const damage& d, std::ostream* os) { *os << d.name; }

void another_shape(const std::string& path) {
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE preference (something_else INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const damage damages[] = {
    {"not_a_database",
     [](const std::string& p) {
         std::string text;
         for (int i = 0; i < 100; ++i) text += "GOLD_TOTAL=5000.5\n";
         write_file(p, text);
     }},
    {"a_few_bytes", [](const std::string& p) { write_file(p, "GOLD_TOTAL=5000.5\n"); }},
    {"truncated_to_half", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
    {"truncated_inside_the_header", [](const std::string& p) { fs::resize_file(p, 60); }},
    {"scribbled_after_the_header",
     [](const std::string& p) {
         std::string bytes = read_file(p);
         std::mt19937 rng(1);
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
         write_file(p, bytes);
     }},
    {"scribbled_over_the_header",
     [](const std::string& p) {
         std::string bytes = read_file(p);
         for (std::size_t i = 0; i < 100; ++i) bytes[i] = static_cast<char>(0xA5);
         write_file(p, bytes);
     }},
    {"zeroed_table_page",
     [](const std::string& p) {
         std::string bytes = read_file(p);
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = 0;
         write_file(p, bytes);
     }},
    {"a_database_of_another_shape", another_shape},
};

class store_sqlite_damage : public ::testing::TestWithParam<damage> {};

TEST_P(store_sqlite_damage, moves_the_file_aside_logs_it_and_starts_fresh) {
    scratch_folder folder;
    memory_log_sink log;
    const std::string path = folder.file("grimholt.db");
    {
        sqlite_preference_store s(path, log);
        write_generation(s, 5);
    }
    ASSERT_TRUE(log.lines().empty());
    GetParam().apply(path);
    const std::string damaged_bytes = read_file(path);

    {
        sqlite_preference_store s(path, log);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(stored_generation(s), 0);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("damaged")) << log.lines()[0];
        const auto copies = damaged_copies(folder);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(read_file(copies[0].string()) == damaged_bytes) << "the damaged file was changed";
        write_generation(s, 6);
    }
    sqlite_preference_store s(path, log);
    EXPECT_EQ(stored_generation(s), 6);
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(files, store_sqlite_damage, ::testing::ValuesIn(damages),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(store_sqlite, an_empty_file_is_told_and_becomes_a_fresh_store) {
    scratch_folder folder;
    write_file(folder.file("grimholt.db"), "");
    memory_log_sink log;
    {
        sqlite_preference_store s(folder.file("grimholt.db"), log);
        EXPECT_TRUE(s.persistent());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("is empty (0 bytes)"), std::string::npos) << log.lines()[0];
        write_generation(s, 4);
    }
    sqlite_preference_store again(folder.file("grimholt.db"), log);
    EXPECT_EQ(stored_generation(again), 4);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(damaged_copies(folder).empty());
}

TEST(store_sqlite, a_folder_that_cannot_be_made_keeps_the_game_in_memory) {
    scratch_folder folder;
    write_file(folder.file("plain_file"), "x");
    memory_log_sink log;
    sqlite_preference_store s(folder.file("plain_file") + "/grimholt.db", log);
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(log.contains("in memory"));
    write_generation(s, 3);
    s.flush();
    EXPECT_EQ(stored_generation(s), 3);
}

// A child process saves over and over and is killed at random moments; every
// reopen must find exactly one whole save, never a mix of two. Most kills land
// while it saves; one in eight lands while it opens the file and recovers it.
TEST(store_sqlite, a_kill_at_any_moment_leaves_one_whole_save) {
    scratch_folder folder;
    const std::string path = folder.file("grimholt.db");
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> saving_us(0, 10000);
    std::uniform_int_distribution<int> opening_us(0, 2000);
    int last = 0;
    constexpr int kills = 200;
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            memory_log_sink quiet;
            sqlite_store_options every_flush;   // each commit lands: the kills test the commits
            every_flush.sync_gap = std::chrono::milliseconds(0);
            sqlite_preference_store s(path, quiet, every_flush);
            const int stored = stored_generation(s);
            s.set_int("FRAME_COUNTER", stored);
            s.flush();
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            for (int g = stored + 1;; ++g) {
                write_generation(s, g);
                s.set_int("FRAME_COUNTER", g);  // a change stored the moment it happens
                s.flush();
            }
        }
        close(ready[1]);
        if (round % 8 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(opening_us(rng)));
        } else {
            pollfd p{ready[0], POLLIN, 0};
            ASSERT_EQ(poll(&p, 1, 10000), 1) << "the saving process did not start";
            std::this_thread::sleep_for(std::chrono::microseconds(saving_us(rng)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";

        memory_log_sink log;
        sqlite_preference_store s(path, log);
        const int g = stored_generation(s);
        ASSERT_GE(g, last) << "round " << round << ": a mix of saves, or an older save";
        const int counter = s.get_int("FRAME_COUNTER");
        EXPECT_TRUE(counter == g || counter == g - 1) << counter << " vs " << g;
        // Killed as it first made the file, before a byte was written: the file is told as empty.
        const bool first_file_empty = g == 0 && log.lines().size() == 1 && log.contains("is empty (0 bytes)");
        EXPECT_TRUE(log.lines().empty() || first_file_empty) << log.lines()[0];
        last = g;
    }
    EXPECT_GT(last, kills / 2) << "the child barely saved; the kills tested little";
}

}  // namespace
}  // namespace grim
