// The saved-game file on a disk that cannot take writes: a small file system of the test's own (a
// tmpfs mount of 256 KB, which needs root; the test is skipped without it) filled to the last
// block or remounted read-only. The good save is played, never moved aside, never replaced by an
// empty copy; one line says why; the game writes again once it can; nothing committed is lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"

namespace grim {
namespace {

namespace fs = std::filesystem;

class small_disk {
public:
    small_disk() {
        std::string pattern = (fs::temp_directory_path() / "grimholt-disk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        if (mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0) mounted_ = true;
        else why_ = std::strerror(errno);
    }
    ~small_disk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string file(const char* name) const { return (path_ / name).string(); }

    // Writes a filler until no block is left.
    void fill() {
        std::ofstream out(file("filler"), std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1000 && out.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) out.flush();
        out.close();
        // The last part block.
        std::ofstream tail(file("filler_tail"), std::ios::binary);
        for (int i = 0; i < 4096 && tail.put('x'); ++i) tail.flush();
    }
    void make_room() {
        std::error_code ec;
        fs::remove(file("filler"), ec);
        fs::remove(file("filler_tail"), ec);
    }
    void read_only(bool on) {
        ASSERT_EQ(mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), "size=256k"), 0)
            << std::strerror(errno);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        return out;
    }

private:
    fs::path path_;
    bool mounted_ = false;
    std::string why_;
};

bool moved_aside(const small_disk& d) {
    for (const std::string& n : d.names())
        if (n.find("damaged") != std::string::npos) return true;
    return false;
}

struct paced_clock {
    sqlite_store_options::clock::time_point now = sqlite_store_options::clock::time_point{} + std::chrono::hours(1);
    sqlite_store_options options() {
        sqlite_store_options o;
        o.now = [this] { return now; };
        return o;
    }
    void pass(int seconds) { now += std::chrono::seconds(seconds); }
};

void write_save(const std::string& file) {
    memory_log_sink log;
    sqlite_preference_store s(file, log);
    s.begin_batch();
    s.set_string("GOLD_TOTAL", "777");
    s.set_int("GAME_STAGE", 5);
    s.commit_batch();
}

// The file as a fresh process finds it.
void expect_on_disk(const std::string& file, int stage, const char* gold) {
    memory_log_sink log;
    sqlite_preference_store s(file, log);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.get_int("GAME_STAGE"), stage);
    EXPECT_EQ(s.get_string("GOLD_TOTAL"), gold);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

struct start_case {
    const char* name;
    bool full;   // a full disk, or else a read-only folder
    store_trouble trouble;
    const char* told;
};

void PrintTo(const start_case& c, std::ostream* os) { *os << c.name; }

class store_disk_at_start : public ::testing::TestWithParam<start_case> {};

TEST_P(store_disk_at_start, plays_the_good_save_and_writes_it_again_when_it_can) {
    const start_case& c = GetParam();
    small_disk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount here (" << disk.why() << ")";
    const std::string file = disk.file("grimholt.db");
    write_save(file);
    if (c.full) disk.fill();
    else disk.read_only(true);

    paced_clock clock;
    memory_log_sink log;
    {
        sqlite_preference_store s(file, log, clock.options());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.told), std::string::npos) << log.lines()[0];
        EXPECT_EQ(s.trouble(), c.trouble);
        EXPECT_EQ(s.get_string("GOLD_TOTAL"), "777") << "the good save is played";
        EXPECT_EQ(s.get_int("GAME_STAGE"), 5);
        EXPECT_FALSE(moved_aside(disk));

        for (int frame = 0; frame < 30; ++frame) {   // play goes on, every change kept
            s.set_int("GAME_STAGE", 6 + frame);
            clock.pass(1);
            s.flush();
        }
        EXPECT_EQ(s.get_int("GAME_STAGE"), 35);
        EXPECT_EQ(log.lines().size(), 1u) << log.lines().back();

        if (c.full) disk.make_room();
        else disk.read_only(false);
        clock.pass(10);
        s.set_string("GOLD_TOTAL", "800");
        s.flush();
        EXPECT_EQ(s.trouble(), store_trouble::none) << "writes again";
        EXPECT_TRUE(s.persistent());
        expect_on_disk(file, 35, "800");
    }
    EXPECT_FALSE(moved_aside(disk));
    expect_on_disk(file, 35, "800");
}

const start_case start_cases[] = {
    {"full_disk", true, store_trouble::disk_full, "the disk is full"},
    {"read_only_folder", false, store_trouble::read_only, "the folder is read-only"},
};
INSTANTIATE_TEST_SUITE_P(disks, store_disk_at_start, ::testing::ValuesIn(start_cases),
                         [](const auto& p) { return std::string(p.param.name); });

// The disk fills up while the game plays: one line, the game plays on, and what was committed
// before stays whole, even if the game ends before there is room again.
TEST(store_disk, a_disk_filling_up_mid_game_keeps_one_line_and_the_last_commit) {
    small_disk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount here (" << disk.why() << ")";
    const std::string file = disk.file("grimholt.db");
    paced_clock clock;
    memory_log_sink log;
    {
        sqlite_preference_store s(file, log, clock.options());
        s.set_string("GOLD_TOTAL", "777");
        s.set_int("GAME_STAGE", 5);
        s.flush();
        disk.fill();
        const std::string big(3000, 'a');   // changes that need new pages of the log
        for (int frame = 0; frame < 40; ++frame) {
            s.set_int("GAME_STAGE", 6 + frame);
            s.set_string("ARTIFACT_" + std::to_string(frame), big);
            clock.pass(1);
            s.flush();
        }
        EXPECT_EQ(s.get_int("GAME_STAGE"), 45) << "the game reads what it plays";
        EXPECT_EQ(log.lines().size(), 1u) << log.lines().back();
        EXPECT_NE(log.lines()[0].find("full"), std::string::npos) << log.lines()[0];
    }
    disk.make_room();
    expect_on_disk(file, 5, "777");
    EXPECT_FALSE(moved_aside(disk));
}

}  // namespace
}  // namespace grim
