// The window a player opens: the game runs on an X server of its own (Xvfb), mouse clicks reach it
// through that server (xdotool), and the saved game shows what they did. Where no X server can be
// started the test is skipped with one line saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/game_registry.h"
#include "platform/headless/headless_host.h"
#include "platform/log.h"
#include "platform/sdl/draw_list.h"
#include "platform/sqlite_preference_store.h"
#include "platform/tap_target.h"
#include "platform/ui.h"

extern char** environ;

namespace grim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int window_width = 540, window_height = 960;   // the size the game opens

// Starts a program with its output in `log`; `extra_env` sets "NAME=value" and removes a bare "NAME";
// `fd_3`, when given, becomes the program's descriptor 3.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, const std::string& log,
            int fd_3 = -1) {
    std::vector<std::string> env_text;
    for (const std::string& x : extra_env)
        if (x.find('=') != std::string::npos) env_text.push_back(x);
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra_env) replaced = replaced || entry.substr(0, entry.find('=')) == x.substr(0, x.find('='));
        if (!replaced) env_text.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (fd_3 >= 0) posix_spawn_file_actions_adddup2(&files, fd_3, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits for a child to end within `limit`; its exit code, or nothing if it still runs.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

std::string output_of(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[512];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string read_text(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[512];
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// An X server of this test's own: it picks a free display itself and names it once it accepts clients.
struct x_server {
    int display = -1;
    pid_t pid = -1;
    std::string why_not;

    explicit x_server(const fs::path& folder) {
        if (output_of("command -v Xvfb").empty() || output_of("command -v xdotool").empty()) {
            why_not = "Xvfb or xdotool is not installed (scripts/deps.sh installs both)";
            return;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            why_not = "no pipe for Xvfb";
            return;
        }
        pid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "800x1100x24", "-nolisten", "tcp"}, {},
                    (folder / "xvfb.log").string(), ready[1]);
        close(ready[1]);
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        while (pid > 0 && number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buf[16];
            const ssize_t n = read(ready[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(ready[0]);
        if (!number.empty() && std::isdigit(static_cast<unsigned char>(number[0]))) display = std::stoi(number);
        if (display < 0) {
            stop();
            why_not = "Xvfb does not start here: " + read_text((folder / "xvfb.log").string());
        }
    }
    ~x_server() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (!wait_for(pid, 3000ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    std::string name() const { return ":" + std::to_string(display); }
};

// The same game on the headless backend, step for step, says where each button stands in the
// window: the centre of the button's box, checked to be what a tap there reaches.
struct model {
    component_registry registry;
    std::unique_ptr<headless_host> host;

    model() {
        register_game(registry);
        registry.reset_game_state();
        headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        host = std::make_unique<headless_host>(registry, std::move(o));
        if (auto e = host->eng().load_scene_now("load")) ADD_FAILURE() << *e;
        host->seconds(3);
    }

    // The window point of the button calling `method` with `arg` (as the driver writes it), and the button.
    std::optional<std::pair<vec2, ui_button*>> button(const std::string& method, const std::string& arg) {
        sdl::draw_list list;
        sdl::collect_draw_list(*host->eng().active_scene(), list);
        const sdl::frame_view view = sdl::view_of(host->eng(), window_width, window_height);
        for (const sdl::draw_item& item : list.items) {
            ui_button* b = item.kind == sdl::draw_kind::button ? sdl::live_button(item) : nullptr;
            if (b == nullptr) continue;
            for (const method_binding& m : b->on_click) {
                if (m.method == nullptr || m.method->name != method) continue;
                const std::string given = std::holds_alternative<int>(m.arg)           ? std::to_string(std::get<int>(m.arg))
                                          : std::holds_alternative<std::string>(m.arg) ? std::get<std::string>(m.arg)
                                                                                       : std::string();
                if (given != arg) continue;
                const vec2 at = sdl::mapping_for(view, *item.canvas).to_window(sdl::box_of(item).centre);
                ui_button* top = tap_at(*host->eng().active_scene(), [&](const ui_canvas& c) {
                                     return std::optional<vec2>(sdl::mapping_for(view, c).to_canvas(at));
                                 }).button;
                if (top == b) return std::pair{at, b};
            }
        }
        return std::nullopt;
    }

    void press(ui_button& b) {
        b.pointer_down();
        b.pointer_up();
        b.click();
        host->seconds(1.5);
    }
};

TEST(window_e2e, clicks_on_the_gate_and_place_summon_and_place_a_monster) {
    const fs::path folder = fs::temp_directory_path() / ("grimholt-window-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    x_server x(folder);
    if (x.display < 0) GTEST_SKIP() << "the real window is not tested: " << x.why_not;

    const std::string game_log = (folder / "game.log").string();
    const pid_t game = spawn({GRIM_GAME_BINARY, "--data", (folder / "save").string()},
                             {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy"}, game_log);
    ASSERT_GT(game, 0);
    const std::string xdo = "DISPLAY=" + x.name() + " xdotool ";
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        window = output_of(xdo + "search --onlyvisible --name '^Grimholt$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
        if (window.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window.empty()) << "the game's window never appeared: " << read_text(game_log);
    std::this_thread::sleep_for(3s);   // the loading scene, then "play"

    model m;
    auto click = [&](const char* what, const std::string& method, const std::string& arg) {
        auto at = m.button(method, arg);
        ASSERT_TRUE(at) << "no button calls " << method << " where it can be clicked";
        const std::string cmd = xdo + "mousemove --window " + window + " " + std::to_string(static_cast<int>(at->first.x)) +
                                " " + std::to_string(static_cast<int>(at->first.y)) + " click 1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << what;
        m.press(*at->second);
        std::this_thread::sleep_for(1500ms);
    };
    click("the gate", "Grimholt_tab", "");
    click("the Place button", "menu_click", "monster_resist");
    click("slot 1", "slot_new_set_click", "1");

    // Closing the game the way a desktop does (SDL turns the signal into a quit): it saves on the way out.
    kill(game, SIGTERM);
    const auto code = wait_for(game, 10000ms);
    if (!code) kill(game, SIGKILL);
    ASSERT_TRUE(code) << "the game did not close";
    EXPECT_EQ(*code, 0) << read_text(game_log);

    memory_log_sink log;
    sqlite_preference_store saved((folder / "save" / "grimholt.db").string(), log);
    EXPECT_EQ(saved.get_int("SLOT_1_MONSTER_NUM"), m.host->store().get_int("SLOT_1_MONSTER_NUM")) << read_text(game_log);
    EXPECT_NE(saved.get_int("SLOT_1_MONSTER_NUM"), 0) << "a monster was summoned and placed";
    EXPECT_EQ(saved.get_int("SLOT_1_MONSTER_LV"), 1);
    EXPECT_EQ(saved.get_string("GOLD_TOTAL"), m.host->store().get_string("GOLD_TOTAL")) << "the summon was paid";
    fs::remove_all(folder);
}

// DISPLAY names a display where no server listens: one line says so and the game ends.
TEST(window_e2e, an_unreachable_display_is_told_in_one_line) {
    const fs::path folder = fs::temp_directory_path() / ("grimholt-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(folder);
    int n = 250;
    while (n < 400 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))) ++n;
    const std::string game_log = (folder / "game.log").string();
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const pid_t game = spawn({GRIM_GAME_BINARY, "--data", (folder / "save").string()},
                             {"DISPLAY=:" + std::to_string(n), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                              "XDG_RUNTIME_DIR=" + folder.string()},
                             game_log);
    ASSERT_GT(game, 0);
    const auto code = wait_for(game, 10000ms);
    if (!code) kill(game, SIGKILL);
    ASSERT_TRUE(code) << "the game kept running without a display";
    EXPECT_NE(*code, 0);
    const std::string said = read_text(game_log);
    EXPECT_NE(said.find("no display could be opened"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace grim
