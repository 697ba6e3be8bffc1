// The window a player opens: the game runs on an X server of its own (Xvfb), mouse clicks reach it
// through that server (xdotool), and the saved game shows what they did. Where no X server can be
// started the test is skipped with one line saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/game_registry.h"
#include "platform/headless/headless_host.h"
#include "platform/log.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/sound_files.h"
#include "platform/sqlite_preference_store.h"
#include "platform/tap_target.h"
#include "platform/ui.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xvfb_display.h"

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
        if (pid > 0) display = testing::xvfb_display_from(ready[0]);
        close(ready[0]);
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

// The id of the game's window once it shows (within ten seconds), or "".
std::string game_window(const std::string& xdo) {
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        window = output_of(xdo + "search --onlyvisible --name '^Grimholt$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
        if (window.empty()) std::this_thread::sleep_for(50ms);
    }
    return window;
}

// The game in its window on an X server of the test's own, with the test's folder; `x.display` < 0
// when no X server starts here (the test is then skipped).
struct window_game {
    testing::temp_folder dir;
    x_server x;
    std::string log, xdo, window;
    pid_t pid = -1;

    explicit window_game(const std::string& tag) : dir(tag), x(dir.path), log((dir.path / "game.log").string()) {
        fs::create_directories(save());
        xdo = "DISPLAY=" + x.name() + " xdotool ";
    }
    ~window_game() {
        if (pid > 0 && !wait_for(pid, 0ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    window_game(const window_game&) = delete;
    window_game& operator=(const window_game&) = delete;

    fs::path save() const { return dir.path / "save"; }
    fs::path file(const char* name) const { return dir.path / name; }

    // Starts the game with `env` beside DISPLAY; then waits for its window when `find_window`.
    // False when it cannot start or its window never shows.
    bool start(std::vector<std::string> env, bool find_window = true) {
        env.insert(env.begin(), "DISPLAY=" + x.name());
        pid = spawn({GRIM_GAME_BINARY, "--data", save().string()}, env, log);
        if (pid <= 0 || !find_window) return pid > 0;
        window = game_window(xdo);
        return !window.empty();
    }

    // Closes the game the way a desktop does (SDL turns the signal into a quit); its exit code, or
    // nothing when it did not end within ten seconds.
    std::optional<int> close() {
        kill(pid, SIGTERM);
        const auto code = wait_for(pid, 10000ms);
        if (!code) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        return code;
    }
};

// The same game on the headless backend, step for step, says where each button stands in the
// window: the centre of the button's box, checked to be what a tap there reaches.
struct model {
    component_registry registry;
    std::unique_ptr<headless_host> host;

    // `saved` lays out the saved game the window's game starts from too.
    explicit model(const std::function<void(preference_store&)>& saved = {}) {
        register_game(registry);
        registry.reset_game_state();
        headless_options o;
        o.scene_dir = std::string(GRIM_ASSET_DIR) + "/scenes";
        host = std::make_unique<headless_host>(registry, std::move(o));
        if (saved) saved(host->store());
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

    // Clicks the button calling `method` with `arg` in the real window (through `xdo`, the xdotool
    // command for its display) and presses it here too; false when no such button can be clicked.
    bool click(const std::string& xdo, const std::string& window, const std::string& method, const std::string& arg) {
        auto at = button(method, arg);
        if (!at) return false;
        const std::string cmd = xdo + "mousemove --window " + window + " " + std::to_string(static_cast<int>(at->first.x)) +
                                " " + std::to_string(static_cast<int>(at->first.y)) + " click 1";
        if (std::system(cmd.c_str()) != 0) return false;
        press(*at->second);
        return true;
    }
};

TEST(window_e2e, clicks_on_the_gate_and_place_summon_and_place_a_monster) {
    window_game g("window");
    if (g.x.display < 0) GTEST_SKIP() << "the real window is not tested: " << g.x.why_not;
    ASSERT_TRUE(g.start({"SDL_AUDIODRIVER=dummy"})) << "the game's window never appeared: " << read_text(g.log);
    std::this_thread::sleep_for(3s);   // the loading scene, then "play"

    model m;
    auto click = [&](const char* what, const std::string& method, const std::string& arg) {
        ASSERT_TRUE(m.click(g.xdo, g.window, method, arg)) << what << ": no button calls " << method << " where it can be clicked";
        std::this_thread::sleep_for(1500ms);
    };
    click("the gate", "Grimholt_tab", "");
    click("the Place button", "menu_click", "monster_resist");
    click("slot 1", "slot_new_set_click", "1");

    // Closed the way a desktop closes it, the game saves on the way out.
    const auto code = g.close();
    ASSERT_TRUE(code) << "the game did not close";
    EXPECT_EQ(*code, 0) << read_text(g.log);
    // A start, a summon and a placement say nothing on the terminal; the log file has every line.
    EXPECT_EQ(read_text(g.log), "");
    const std::string kept = read_text((g.save() / "grimholt.log").string());
    EXPECT_NE(kept.find("monster_atk = "), std::string::npos) << kept;

    memory_log_sink log;
    sqlite_preference_store saved((g.save() / "grimholt.db").string(), log);
    EXPECT_EQ(saved.get_int("SLOT_1_MONSTER_NUM"), m.host->store().get_int("SLOT_1_MONSTER_NUM")) << read_text(g.log);
    EXPECT_NE(saved.get_int("SLOT_1_MONSTER_NUM"), 0) << "a monster was summoned and placed";
    EXPECT_EQ(saved.get_int("SLOT_1_MONSTER_LV"), 1);
    EXPECT_EQ(saved.get_string("GOLD_TOTAL"), m.host->store().get_string("GOLD_TOTAL")) << "the summon was paid";
}

// Reset only asks and its Cancel keeps the game; Escape, the back key, closes the quit question
// (in a new game too, slot 1 still empty); an empty place of the battle bar opens the set editor
// there, and the skill put in it is stored.
TEST(window_e2e, reset_asks_escape_closes_the_quit_question_and_a_bar_place_opens_the_editor) {
    window_game g("window-pops");
    if (g.x.display < 0) GTEST_SKIP() << "the real window is not tested: " << g.x.why_not;
    auto saved_game = [](preference_store& s) {
        s.set_int("SKILL_1_LEVEL", 5);
        s.set_string("SKILL_BUY_STRING", "1");
    };
    {
        memory_log_sink log;
        sqlite_preference_store before((g.save() / "grimholt.db").string(), log);
        saved_game(before);
        before.flush();
    }
    ASSERT_TRUE(g.start({"SDL_AUDIODRIVER=dummy"})) << "the game's window never appeared: " << read_text(g.log);
    std::this_thread::sleep_for(3s);

    model m(saved_game);
    auto click = [&](const char* what, const std::string& method, const std::string& arg) {
        ASSERT_TRUE(m.click(g.xdo, g.window, method, arg)) << what << ": no button calls " << method << " where it can be clicked";
        std::this_thread::sleep_for(1500ms);
    };
    click("Reset", "reset_pop_open", "");
    click("the question's Cancel", "reset_pop_close", "");
    click("Quit", "menu_click", "quit");
    ASSERT_EQ(std::system((g.xdo + "key --window " + g.window + " Escape").c_str()), 0);
    m.host->back();
    m.host->seconds(1.5);
    std::this_thread::sleep_for(1500ms);
    click("the bar's place 3", "skill_plus_click", "3");   // the quit question would cover it
    click("Lightning Bolt's +", "skill_slot_plus_click", "1");

    ASSERT_TRUE(g.close()) << "the game did not close";
    memory_log_sink log;
    sqlite_preference_store saved((g.save() / "grimholt.db").string(), log);
    EXPECT_EQ(saved.get_int("SKILL_1_LEVEL"), 5) << "Reset's Cancel wiped nothing" << read_text(g.log);
    EXPECT_EQ(saved.get_string("SKILL_SET_MAIN"), "00100") << read_text(g.log);
    EXPECT_EQ(m.host->store().get_string("SKILL_SET_MAIN"), "00100");
}

// On a machine whose sound library finds no device, its probe says nothing of its own: the
// terminal has the one line that tells the player, and the game runs on silent.
TEST(window_e2e, no_sound_device_is_one_line_on_the_terminal) {
    window_game g("nosound");
    if (g.x.display < 0) GTEST_SKIP() << "the real window is not tested: " << g.x.why_not;
    ASSERT_TRUE(g.start({"SDL_AUDIODRIVER=alsa", "ALSA_CARD=grimholt-no-such-card"}, false));
    std::this_thread::sleep_for(4s);   // the loading scene, then "play"
    const auto code = g.close();
    ASSERT_TRUE(code) << "the game did not close";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(read_text(g.log), "warning: no sound device\n");
    EXPECT_NE(read_text((g.save() / "grimholt.log").string()).find("ALSA"), std::string::npos)
        << "the reason is kept in the log file";
}

// DISPLAY names a display where no server listens: one line says so and the game ends.
TEST(window_e2e, an_unreachable_display_is_told_in_one_line) {
    const testing::temp_folder dir("nodisplay");
    const fs::path& folder = dir.path;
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
}

// What the window plays, written to a file by SDL's disk audio driver (mono 32-bit floats at 44.1 kHz).
std::vector<float> read_samples(const std::string& path) {
    std::vector<float> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        float buf[4096];
        std::size_t n = 0;
        while ((n = fread(buf, sizeof(float), std::size(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

// The loudest `n` samples of a clip: the part of it that stands out of a mix.
std::vector<float> loudest_part(const std::vector<float>& clip, std::size_t n) {
    std::size_t best = 0;
    double best_energy = -1;
    for (std::size_t at = 0; at + n <= clip.size(); at += n / 8) {
        double e = 0;
        for (std::size_t i = at; i < at + n; ++i) e += static_cast<double>(clip[i]) * clip[i];
        if (e > best_energy) best_energy = e, best = at;
    }
    return {clip.begin() + static_cast<std::ptrdiff_t>(best), clip.begin() + static_cast<std::ptrdiff_t>(std::min(best + n, clip.size()))};
}

// The best normalised correlation of `part` with `out` at any offset from `from` to `to`, and the offset.
std::pair<double, std::size_t> best_match(const std::vector<float>& out, const std::vector<float>& part, std::size_t from, std::size_t to) {
    double pp = 0;
    for (float v : part) pp += static_cast<double>(v) * v;
    std::pair<double, std::size_t> best{0.0, 0};
    to = std::min(to, out.size() >= part.size() ? out.size() - part.size() : 0);
    for (std::size_t at = from; at < to; ++at) {
        float op = 0, oo = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            op += out[at + i] * part[i];
            oo += out[at + i] * out[at + i];
        }
        const double c = oo > 0 && pp > 0 ? op / std::sqrt(static_cast<double>(oo) * pp) : 0;
        if (c > best.first) best = {c, at};
    }
    return best;
}

// How loud the music stands in `out` from `from` to `to`, the tune having begun at `start`: the median,
// over windows, of the factor that the tune is multiplied by there.
double music_level(const std::vector<float>& out, const std::vector<float>& music, std::size_t start, std::size_t from,
                   std::size_t to) {
    constexpr std::size_t window = 2048;
    std::vector<double> levels;
    for (std::size_t at = std::max(from, start); at + window <= std::min(to, out.size()); at += window) {
        double om = 0, mm = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const float m = music[(at + i - start) % music.size()];
            om += static_cast<double>(out[at + i]) * m;
            mm += static_cast<double>(m) * m;
        }
        if (mm > 1e-3) levels.push_back(om / mm);
    }
    if (levels.empty()) return -1;
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// How well `out` follows the tune begun at `start`, from there to `to` (a normalised correlation).
double follows(const std::vector<float>& out, const std::vector<float>& music, std::size_t start, std::size_t to) {
    double om = 0, oo = 0, mm = 0;
    for (std::size_t i = start; i < std::min(to, out.size()); ++i) {
        const double o = out[i], m = music[(i - start) % music.size()];
        om += o * m, oo += o * o, mm += m * m;
    }
    return oo > 0 && mm > 0 ? om / std::sqrt(oo * mm) : 0;
}

// Where the tune began in `out` (before `to`), and how well a piece of it matched there. One piece
// of a tune may match best somewhere else, where effects sound over it or a bar repeats: pieces
// from several seconds into the tune each give a start, and the one that the whole of `out`
// follows best is taken.
std::pair<double, std::size_t> tune_start(const std::vector<float>& out, const std::vector<float>& music, std::size_t to) {
    constexpr std::size_t piece = 4096, second = 44100;
    std::pair<double, std::size_t> best{0.0, 0};
    double best_follow = -2;
    std::size_t first_start = 0;
    for (std::size_t s = 3; s <= 8 && s * second + piece <= music.size(); ++s) {
        const std::size_t from = s * second;
        const std::vector<float> part(music.begin() + static_cast<std::ptrdiff_t>(from),
                                      music.begin() + static_cast<std::ptrdiff_t>(from + piece));
        // The first piece is looked for everywhere; the later ones a second either side of where the first puts them.
        const std::size_t expected = first_start + from;
        const auto [match, at] = s == 3 ? best_match(out, part, 0, to)
                                        : best_match(out, part, expected > second ? expected - second : 0, expected + second);
        if (at < from) continue;
        if (s == 3) first_start = at - from;
        const double f = follows(out, music, at - from, to);
        if (f > best_follow) best_follow = f, best = {match, at - from};
    }
    return best;
}

// How much of `part` there is in `r` beginning at `at`: the factor it stands there at, if it does.
double projection(const std::vector<float>& r, std::size_t at, const std::vector<float>& part) {
    double rp = 0, pp = 0;
    for (std::size_t i = 0; i < part.size() && at + i < r.size(); ++i) {
        rp += static_cast<double>(r[at + i]) * part[i];
        pp += static_cast<double>(part[i]) * part[i];
    }
    return pp > 0 ? rp / pp : 0;
}

// The amounts of `clips`, all beginning at `at`, that best make up `r` over the next `n` samples
// (least squares, by elimination on the normal equations).
std::vector<double> amounts_at(const std::vector<float>& r, std::size_t at, std::size_t n, const std::vector<const std::vector<float>*>& clips) {
    const std::size_t k = clips.size();
    auto sample = [&](std::size_t c, std::size_t i) { return i < clips[c]->size() ? static_cast<double>((*clips[c])[i]) : 0.0; };
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (std::size_t i = 0; i < n && at + i < r.size(); ++i)
        for (std::size_t p = 0; p < k; ++p) {
            for (std::size_t q = 0; q < k; ++q) a[p][q] += sample(p, i) * sample(q, i);
            a[p][k] += sample(p, i) * r[at + i];
        }
    for (std::size_t p = 0; p < k; ++p) {
        if (std::fabs(a[p][p]) < 1e-9) continue;
        for (std::size_t q = 0; q < k; ++q) {
            if (q == p) continue;
            const double f = a[q][p] / a[p][p];
            for (std::size_t c = p; c <= k; ++c) a[q][c] -= f * a[p][c];
        }
    }
    std::vector<double> x(k, 0.0);
    for (std::size_t p = 0; p < k; ++p) x[p] = std::fabs(a[p][p]) < 1e-9 ? 0 : a[p][k] / a[p][p];
    return x;
}

// The sounds a player hears: a summon, coins and a castle falling over the music, which the options
// screen's Off button then silences. SDL's disk audio driver writes the window's sound to a file.
TEST(window_e2e, the_window_plays_the_sound_sets_clips_over_the_music_until_it_is_switched_off) {
    memory_log_sink table_log;
    const auto table = sdl::read_sound_table(std::string(GRIM_ASSET_DIR) + "/audio/sounds.json", table_log);
    ASSERT_TRUE(table);
    std::string error;
    auto decoded = [&](const std::map<std::string, sdl::sound_file, std::less<>>& section, const char* name) {
        const auto& f = section.at(name);
        return sdl::decode_sound_file(f.path, 44100, f.gain, error);
    };
    const std::vector<float> music = decoded(table->music, "bgm_main");
    if (music.empty()) GTEST_SKIP() << "the sound sets are not installed (scripts/deps.sh installs them): " << error;
    window_game g("window-sound");
    if (g.x.display < 0) GTEST_SKIP() << "the real window is not tested: " << g.x.why_not;
    {   // a monster strong enough to fell a castle in a few seconds
        memory_log_sink log;
        sqlite_preference_store save((g.save() / "grimholt.db").string(), log);
        save.set_int("SLOT_1_MONSTER_NUM", 20);
        save.set_int("SLOT_1_MONSTER_LV", 30);
        save.set_string("SLOT_1_MONSTER_SKILL_STRING", "");
        save.set_string("GOLD_TOTAL", "1000");   // for the summon
        save.flush();
    }

    const std::string heard = g.file("heard.raw").string();
    ASSERT_TRUE(g.start({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + heard}))
        << "the game's window never appeared: " << read_text(g.log);
    // The loading scene is silent; "play" starts its music. Its first sound says the field is there.
    bool playing = false;
    for (int i = 0; i < 300 && !playing; ++i) {
        std::this_thread::sleep_for(100ms);
        const std::vector<float> so_far = read_samples(heard);
        playing = std::any_of(so_far.begin(), so_far.end(), [](float v) { return v != 0.0f; });
    }
    ASSERT_TRUE(playing) << "no sound within 30 s: " << read_text(g.log);
    std::this_thread::sleep_for(1s);

    model m;
    ASSERT_TRUE(m.click(g.xdo, g.window, "Grimholt_tab", "")) << "the gate";
    std::this_thread::sleep_for(8s);   // the slot's monster fells castles; coins drop
    ASSERT_TRUE(m.click(g.xdo, g.window, "menu_click", "option")) << "the options button";
    std::this_thread::sleep_for(1s);
    const std::size_t music_off_at = fs::file_size(heard) / sizeof(float);
    ASSERT_TRUE(m.click(g.xdo, g.window, "bgm_on_off", "off")) << "the music's Off button";
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(g.close()) << "the game did not close";

    const std::vector<float> out = read_samples(heard);
    ASSERT_GT(out.size(), 44100u * 12) << read_text(g.log);

    // The music, found in what was heard and taken out of it at the level it should play at; what is
    // left is the effects alone, each an exact copy of its clip at the effects' volume.
    const float music_volume = 1.0f, effects_volume = 0.7f;   // the options screen's "on" volumes
    const auto [music_match, music_start] = tune_start(out, music, music_off_at);   // where the tune began
    EXPECT_GT(music_match, 0.5) << "the music is heard (the level below tells whether it was found where it plays)";
    EXPECT_NEAR(music_level(out, music, music_start, music_start, music_off_at), music_volume * 0.6, 0.06)
        << "the music plays at the options' volume under the effects";
    EXPECT_NEAR(music_level(out, music, music_start, music_off_at + 44100, out.size()), 0.0, 0.02)
        << "the music switched off is silent";
    std::vector<float> effects(out);
    for (std::size_t i = music_start; i < music_off_at; ++i)
        effects[i] -= music_volume * 0.6f * music[(i - music_start) % music.size()];

    const std::vector<float> summon = decoded(table->clips, "monster_tab_win_sound"),
                             failed = decoded(table->clips, "monster_tab_failed_sound"),
                             coin = decoded(table->clips, "coin_drop_sound"), bomb_1 = decoded(table->clips, "bomb_1_sound"),
                             bomb_2 = decoded(table->clips, "bomb_2_sound");
    const std::size_t part = 1024;
    double summon_amount = 0;
    for (const auto* clip : {&summon, &failed}) {
        const auto [match, at] = best_match(effects, loudest_part(*clip, part), 0, music_off_at);
        if (match > 0.95) summon_amount = projection(effects, at, loudest_part(*clip, part));
    }
    EXPECT_NEAR(summon_amount, effects_volume, 0.05) << "the summon is heard, at the effects' volume";

    // A castle falls with a shower of coins: at the moment the coins begin, a bomb begins too.
    int coin_showers = 0;
    double bomb_amount = 0;
    const std::vector<float> coin_start(coin.begin(), coin.begin() + static_cast<std::ptrdiff_t>(part));
    for (std::size_t from = 0; from < music_off_at && coin_showers < 40;) {
        const auto [match, at] = best_match(effects, coin_start, from, std::min(from + 44100, music_off_at));
        from = std::min(from + 44100, music_off_at);
        if (match < 0.6) continue;
        ++coin_showers;
        const auto amounts = amounts_at(effects, at, 44100 / 2, {&coin, &bomb_1, &bomb_2});
        bomb_amount = std::max({bomb_amount, amounts[1], amounts[2]});
    }
    EXPECT_GT(coin_showers, 0) << "coins are heard";
    EXPECT_NEAR(bomb_amount, effects_volume, 0.1) << "a castle falling is heard, at the effects' volume";
}

}  // namespace
}  // namespace grim
