// The start in a window, side by side with a blank SDL window: the time from launching the
// program to its first present, on an X server of the benchmark's own (Xvfb). The blank window
// (tools/blank_window) opens, clears and presents; the game does all it needs for its first
// frame. Both are told the launch moment through GRIM_LAUNCH_NS and report when they presented;
// each iteration starts a fresh process. Skipped where Xvfb cannot start.
//   goal: game_first_frame under 1.3 x blank_window_first_present
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xvfb_display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts `args` with `env` added; its standard output and error come through `out`, and `fd_3`
// when given becomes its descriptor 3.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out, int fd_3 = -1) {
    std::vector<std::string> all = env;
    for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out, 1);
    posix_spawn_file_actions_adddup2(&files, out, 2);
    if (fd_3 >= 0) posix_spawn_file_actions_adddup2(&files, fd_3, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 150; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The X server, started once for the whole run.
struct x_server {
    pid_t pid = -1;
    std::string name;
    x_server() {
        int ready[2], quiet = open("/dev/null", O_WRONLY);
        if (pipe(ready) != 0) return;
        pid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "540x960x24", "-nolisten", "tcp"}, {}, quiet, ready[1]);
        close(ready[1]);
        close(quiet);
        const int display = pid > 0 ? grim::testing::xvfb_display_from(ready[0]) : -1;
        close(ready[0]);
        if (display >= 0) name = ":" + std::to_string(display);
    }
    ~x_server() { stop(pid); }
};

x_server& display() {
    static x_server x;
    return x;
}

// Launches a program and reads its output until it says "first frame drawn N ms after the
// launch"; N, or nothing when it ends or takes over 20 s.
std::optional<double> first_frame(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const std::int64_t launch = steady_ns();
    const pid_t pid = spawn(args, {"DISPLAY=" + display().name, "SDL_AUDIODRIVER=dummy", "GRIM_LAUNCH_NS=" + std::to_string(launch)},
                            out[1]);
    close(out[1]);
    std::string said;
    std::optional<double> ms;
    const std::string mark = "first frame drawn ";
    pollfd p{out[0], POLLIN, 0};
    while (!ms && pid > 0 && poll(&p, 1, 20000) > 0) {
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
        if (const auto at = said.find(mark); at != std::string::npos && said.find(" ms", at) != std::string::npos)
            ms = std::atof(said.c_str() + at + mark.size());
    }
    close(out[0]);
    stop(pid);
    return ms;
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
    if (display().name.empty()) {
        state.SkipWithError("Xvfb does not start here");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> ms = first_frame(args);
        if (!ms) {
            state.SkipWithError("the program never reported its first frame");
            return;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
}

void BM_blank_window_first_present(benchmark::State& state) { run(state, {GRIM_BLANK_WINDOW}); }
BENCHMARK(BM_blank_window_first_present)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_game_first_frame(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("grimholt-start-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    run(state, {GRIM_GAME_BINARY, "--verbose", "--data", data.string()});
    fs::remove_all(data);
}
BENCHMARK(BM_game_first_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
