#pragma once
// A game process of the headless driver running beside the test, its output in a file: for runs
// that must overlap (games that meet over a server) or that the test kills, as a crash would.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/game_run.h"

extern char** environ;

namespace grim::testing {

class game_process {
public:
    // `args` follow the game binary on its command line, quoted where they need it.
    game_process(const std::string& args, std::filesystem::path output) : output_(std::move(output)) {
        std::string cmd = "exec " + game_command(args) + " > '" + output_.string() + "' 2>&1";
        std::string sh = "/bin/sh", dash_c = "-c";
        char* argv[] = {sh.data(), dash_c.data(), cmd.data(), nullptr};
        if (::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~game_process() { kill(); }
    game_process(const game_process&) = delete;
    game_process& operator=(const game_process&) = delete;

    // Waits for the end, at most `limit`; the exit code, or -1 when it had to be killed.
    int wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= until) {
                kill();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return exit_code_;
    }

    // Ends it at once without a word, as a crash or a pulled cable would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        exit_code_ = -1;
    }

    // The most memory it has held so far (resident, in KiB); 0 once it has ended.
    long peak_kib() const {
        if (pid_ <= 0) return 0;
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
        return 0;
    }

    // What it printed so far.
    std::string output() const {
        std::ifstream in(output_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
    int exit_code_ = -1;
};

}  // namespace grim::testing
