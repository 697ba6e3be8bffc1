// The artifact screen through the game binary: rolls, a level-up and a sale kept across a restart,
// and a roll whose game is killed during its animation.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "skills/artifact_catalogue.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::run_game;
using testing::temp_folder;

// Every "NAME = value" line the driver printed for a name.
std::vector<std::string> printed(const std::string& output, const std::string& name) {
    std::vector<std::string> out;
    const std::regex line("(^|\n)" + name + " = ([^\n]*)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[2]);
    return out;
}

TEST(artifacts_e2e, rolls_a_level_up_and_a_sale_are_kept_across_a_restart) {
    temp_folder data("artifacts");
    const auto first = run_game(e2e_script("artifacts.txt"), data.path, "--store test");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const auto drawn = printed(first.output, "artifact_get_final_string");
    ASSERT_EQ(drawn.size(), 2u) << first.output;
    const artifact_record one = parse_artifact_record(drawn[0]), two = parse_artifact_record(drawn[1]);
    ASSERT_TRUE(one.filled && two.filled);

    // Slot 1 raised to level 2, slot 2 sold: the pack's 5500 − 300 − 600 for the rolls − 300 for the level.
    const std::string left = artifact_record_text(one.letter, one.stars, 1) + std::string(18, '0');
    const int gems = 5500 - 300 - 600 - 300 + artifact_sale_value(two.stars, 0);
    EXPECT_EQ(printed(first.output, "ARTIFACT_SAVE_STRING"), std::vector<std::string>{left});
    EXPECT_EQ(printed(first.output, "GEM_TOTAL"), std::vector<std::string>{std::to_string(gems)});

    const auto second = run_game(e2e_script("artifacts_again.txt"), data.path);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(printed(second.output, "ARTIFACT_SAVE_STRING"), std::vector<std::string>{left});
    EXPECT_EQ(printed(second.output, "GEM_TOTAL"), std::vector<std::string>{std::to_string(gems)});
    EXPECT_EQ(printed(second.output, "slot_count_text"), std::vector<std::string>{"1 / 7"});
    EXPECT_EQ(printed(second.output, "artifact_slot_1_lv"), std::vector<std::string>{"Lv.2"});
    // The row's number is the first total of that kind, as the restarted game summed it.
    const std::string value = general_number_text(artifact_bonus_value(parse_artifact_record(left.substr(0, 3)), 0));
    const auto info = printed(second.output, "artifact_slot_1_info_text");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find(value + "%</color>"), std::string::npos) << info[0];
}

// The game binary reading its script from a pipe, so that a test can stop feeding it and kill it
// where it stands.
struct piped_game {
    pid_t pid = -1;
    int to_game = -1;
    int from_game = -1;
    std::string output;

    explicit piped_game(const std::string& data_dir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[1]);
            close(out[0]);
            execl(GRIM_GAME_BINARY, GRIM_GAME_BINARY, "--headless", "--data", data_dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_game = in[1];
        from_game = out[0];
        fcntl(from_game, F_SETFL, fcntl(from_game, F_GETFL) | O_NONBLOCK);
    }
    ~piped_game() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (to_game >= 0) close(to_game);
        if (from_game >= 0) close(from_game);
    }
    void send(const std::string& lines) { ASSERT_EQ(write(to_game, lines.data(), lines.size()), static_cast<ssize_t>(lines.size())); }
    // Reads until the output holds `part`, for at most 60 s.
    bool wait_for(const std::string& part) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buf[4096];
        while (output.find(part) == std::string::npos) {
            const ssize_t n = read(from_game, buf, sizeof buf);
            if (n > 0) output.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || std::chrono::steady_clock::now() > until) return false;
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void kill_now() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

TEST(artifacts_e2e, a_kill_during_the_roll_keeps_the_gems_paid_and_the_artifact) {
    temp_folder data("artifact-kill");
    {
        piped_game game(data.path.string());
        ASSERT_GT(game.pid, 0);
        game.send("set-key SLOT_1_MONSTER_NUM 1\nset-key GEM_TOTAL 1000\nframes 13\npress menu_click artifact\n"
                  "frames 2\npress artifact_pop_open\npress artifact_get_btn_click\nseconds 1\nkey GEM_TOTAL\n");
        // The driver prints the key once a second of the dice has run, then waits for its next line.
        ASSERT_TRUE(game.wait_for("GEM_TOTAL = ")) << game.output;
        game.kill_now();
        ASSERT_NE(game.output.find("artifact_get_final_string = "), std::string::npos) << game.output;
        const auto drawn = printed(game.output, "artifact_get_final_string");
        ASSERT_EQ(drawn.size(), 1u);
        memory_log_sink log;
        sqlite_preference_store store((data.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("GEM_TOTAL"), 700);
        EXPECT_EQ(store.get_string("ARTIFACT_SAVE_STRING"), drawn[0] + std::string(18, '0'));
    }
    // The next start has it in its first slot.
    const auto again = run_game(e2e_script("artifacts_again.txt"), data.path);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_EQ(printed(again.output, "slot_count_text"), std::vector<std::string>{"1 / 7"});
    EXPECT_EQ(printed(again.output, "GEM_TOTAL"), std::vector<std::string>{"700"});
}

}  // namespace
}  // namespace grim
