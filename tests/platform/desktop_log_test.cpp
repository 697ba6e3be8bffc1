// The desktop game's log: the whole log in its file, only warnings and errors on the terminal
// unless asked for every line, the last run's file kept, and a file that cannot grow past its bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace grim {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct desktop_log_test : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("grimholt-log-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = folder / "grimholt.log";
    memory_log_sink terminal;
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(desktop_log_test, the_terminal_shows_warnings_and_errors_and_the_file_every_line) {
    {
        desktop_log_sink log(file.string(), false, terminal);
        log.write("summon: monster 2");
        log.warning("no sound device");
        log.error("scene 'play' not found");
    }
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"warning: no sound device", "error: scene 'play' not found"}));
    EXPECT_EQ(read_file(file), "summon: monster 2\nwarning: no sound device\nerror: scene 'play' not found\n");
}

TEST_F(desktop_log_test, verbose_shows_every_line_live_and_the_last_run_is_kept_beside) {
    {
        desktop_log_sink first(file.string(), false, terminal);
        first.write("the first run");
    }
    {
        desktop_log_sink second(file.string(), true, terminal);
        second.write("the second run");
        // Each line is in the file as soon as it is written, so a crash keeps what came before it.
        EXPECT_EQ(read_file(file), "the second run\n");
    }
    EXPECT_EQ(terminal.lines(), std::vector<std::string>{"the second run"});
    EXPECT_EQ(read_file(folder / "grimholt.log.old"), "the first run\n");
}

TEST_F(desktop_log_test, the_file_stops_at_its_bound_with_one_line_and_the_terminal_still_hears_warnings) {
    {
        desktop_log_sink log(file.string(), false, terminal, 64);
        for (int i = 0; i < 100; ++i) log.write("a line of twenty-one");
        log.warning("late trouble");
    }
    std::string kept;
    for (int i = 0; i < 3; ++i) kept += "a line of twenty-one\n";   // 63 bytes of the 64
    EXPECT_EQ(read_file(file), kept + "the log file is full: later lines are not kept\n");
    EXPECT_EQ(terminal.lines(), std::vector<std::string>{"warning: late trouble"});
}

TEST_F(desktop_log_test, a_file_that_cannot_be_opened_puts_every_line_on_the_terminal) {
    desktop_log_sink log((folder / "no such folder" / "grimholt.log").string(), false, terminal);
    EXPECT_FALSE(log.has_file());
    log.write("still told");
    ASSERT_EQ(terminal.lines().size(), 2u);
    EXPECT_NE(terminal.lines()[0].find("cannot be written"), std::string::npos) << terminal.lines()[0];
    EXPECT_EQ(terminal.lines()[1], "still told");
}

}  // namespace
}  // namespace grim
