// Kills a scripted headless game with SIGKILL at random instants and checks what each kill left:
// the saved game opens whole, holds exactly one moment that the game really committed (never a
// placed monster whose summon is unpaid, never gold of another moment than the slots), and the
// game starts again on it without a single fault line.
//
//   kill_check --game BIN --script FILE [--kills N] [--jobs J] [--seed S] [--work DIR] [--assets DIR]
//
// The moments come from the same script run once in this process on the same scenes and seed,
// with a store that records every commit and checks that each holds the gold, stage and slots
// the game held in memory as it committed. Exits 0 when every commit and kill passed, 1 otherwise.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/game_registry.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"

namespace fs = std::filesystem;
using namespace grim;

namespace {

using moment = std::map<std::string, std::string>;

// Every key of the saved game as it stands, but the close time (the wall clock's).
moment read_moment(const preference_store& s) {
    moment m;
    for (const saved_key& row : saved_keys()) {
        if (std::string_view(row.name) == "SAVE_GAME_CLOSE_TIME") continue;
        switch (s.kind_of(row.name)) {
            case stored_kind::absent: break;
            case stored_kind::integer: m[row.name] = "i:" + std::to_string(s.get_int(row.name)); break;
            case stored_kind::text: m[row.name] = "t:" + s.get_string(row.name); break;
        }
    }
    return m;
}

// A memory store that keeps what stood at each commit (a frame's flush that lands changes, or
// the end of a full save), as the game's file store commits.
class recording_store final : public preference_store {
public:
    std::set<moment> moments{moment{}};
    std::vector<std::string> mixes;   // commits whose keys differ from the game in memory

    void set_int(std::string_view k, std::int32_t v) override { inner_.set_int(k, v), changed_ = true; }
    void set_string(std::string_view k, std::string_view v) override { inner_.set_string(k, v), changed_ = true; }
    std::int32_t get_int(std::string_view k) const override { return inner_.get_int(k); }
    std::string get_string(std::string_view k) const override { return inner_.get_string(k); }
    bool has_key(std::string_view k) const override { return inner_.has_key(k); }
    stored_kind kind_of(std::string_view k) const override { return inner_.kind_of(k); }
    void delete_key(std::string_view k) override { inner_.delete_key(k), changed_ = true; }
    void delete_all() override { inner_.delete_all(), changed_ = true; }
    void begin_batch() override { ++depth_; }
    void commit_batch() override {
        if (depth_ > 0 && --depth_ == 0) commit();
    }
    void flush() override {
        if (depth_ == 0) commit();
    }

private:
    void commit() {
        if (changed_) {
            moments.insert(read_moment(inner_));
            check_against_the_game();
        }
        changed_ = false;
    }

    // Once the game has loaded, a commit holds what the game holds.
    void check_against_the_game() {
        using gm = game_manager_script;
        if (gm::game_manager_script_singleton == nullptr) return;
        std::string mix;
        auto differs = [&](const std::string& key, const std::string& got, const std::string& held) {
            if (got != held) mix += " " + key + " " + got + " while the game held " + held + ";";
        };
        // An absent number reads 0; an absent gold is a fault.
        auto number = [&](const std::string& key, int held) {
            differs(key, std::to_string(inner_.get_int(key)), std::to_string(held));
        };
        differs("GOLD_TOTAL", inner_.has_key("GOLD_TOTAL") ? inner_.get_string("GOLD_TOTAL") : "(absent)",
                gm::gold_total.to_string());
        number("GAME_STAGE", gm::game_stage);
        number("GAME_SUB_STAGE", gm::game_sub_stage);
        for (int n = 1; n <= slot_count; ++n) {
            number(slot_store_key(n, "NUM"), gm::slot(n).monster_num);
            number(slot_store_key(n, "LV"), gm::slot(n).monster_lv);
        }
        if (!mix.empty()) mixes.push_back("commit " + std::to_string(moments.size()) + ":" + mix);
    }
    memory_preference_store inner_;
    int depth_ = 0;
    bool changed_ = false;
};

std::set<moment> reference_moments(const std::string& assets, const std::string& script, std::uint64_t seed,
                                   std::vector<std::string>& mixes) {
    recording_store store;
    {
        component_registry registry;
        register_game(registry);
        headless_options o;
        o.scene_dir = assets + "/scenes";
        o.seed = seed;
        o.store = &store;
        headless_host host(registry, std::move(o));
        std::ifstream in(script);
        std::ostringstream out, err;
        const int code = run_driver(host, in, out, err, {});
        if (code != 0) std::cerr << "the reference run ended with " << code << ": " << err.str() << "\n";
    }
    mixes = store.mixes;
    return store.moments;
}

pid_t start_game(const std::string& game, const std::string& assets, const std::string& data,
                 const std::string& script, std::uint64_t seed) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string seed_text = std::to_string(seed);
        execl(game.c_str(), game.c_str(), "--headless", "--assets", assets.c_str(), "--data", data.c_str(), "--seed",
              seed_text.c_str(), script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Runs the game to its end on a folder; returns its exit code and what it printed.
int run_to_end(const std::string& game, const std::string& assets, const std::string& data, const std::string& script,
               std::string& output) {
    const std::string cmd =
        "'" + game + "' --headless --assets '" + assets + "' --data '" + data + "' '" + script + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lines of a restart that tell of a fault: a stored value the table refused, a damaged store. A
// game killed before its first commit may leave the file as SQLite first made it, empty, which the
// restart tells of; that is no fault.
std::vector<std::string> fault_lines(const std::string& output, bool killed_before_first_commit) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (killed_before_first_commit && line.find("is empty (0 bytes)") != std::string::npos) continue;
        if (line.rfind("stored ", 0) == 0 || line.find("preference store:") != std::string::npos) out.push_back(line);
    }
    return out;
}

std::string first_difference(const moment& got, const std::set<moment>& known) {
    // The nearest known moment, by the number of keys that differ, names what is off.
    std::size_t best = SIZE_MAX;
    std::string text;
    for (const moment& m : known) {
        std::vector<std::string> diff;
        std::set<std::string> keys;
        for (const auto& [k, v] : m) keys.insert(k);
        for (const auto& [k, v] : got) keys.insert(k);
        for (const std::string& k : keys) {
            auto a = got.find(k);
            auto b = m.find(k);
            const std::string va = a == got.end() ? "(absent)" : a->second;
            const std::string vb = b == m.end() ? "(absent)" : b->second;
            if (va != vb) diff.push_back(k + " " + va + " where the game had " + vb);
        }
        if (diff.size() < best) {
            best = diff.size();
            text.clear();
            for (const std::string& d : diff) text += "\n    " + d;
        }
    }
    return text;
}

struct figures {
    int kills = 0;
    int ended_first = 0;   // the game had finished before its kill came
    int empty = 0;         // killed before the first commit
    int failed = 0;
    std::set<moment> hit;
};

}  // namespace

int main(int argc, char** argv) {
    std::string game, script, work = (fs::temp_directory_path() / ("grimholt-kill-" + std::to_string(getpid()))).string();
    std::string assets = GRIM_ASSET_DIR;
    int kills = 1000, jobs = 4;
    std::uint64_t seed = 1, random_seed = static_cast<std::uint64_t>(std::random_device{}());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--game") game = v;
        else if (a == "--script") script = v;
        else if (a == "--kills") kills = std::stoi(v);
        else if (a == "--jobs") jobs = std::max(1, std::stoi(v));
        else if (a == "--seed") random_seed = std::stoull(v);
        else if (a == "--work") work = v;
        else if (a == "--assets") assets = v;
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    if (game.empty() || script.empty()) {
        std::cerr << "usage: kill_check --game BIN --script FILE [--kills N] [--jobs J] [--seed S] [--work DIR]\n";
        return 2;
    }
    fs::create_directories(work);
    const std::string restart = (fs::path(work) / "restart.txt").string();
    std::ofstream(restart) << "frames 20\nquit\n";

    std::vector<std::string> mixes;
    const std::set<moment> known = reference_moments(assets, script, seed, mixes);
    for (std::size_t i = 0; i < mixes.size() && i < 5; ++i) std::cout << "kill_check: " << mixes[i] << "\n";
    // How long one whole run takes here: the kills fall anywhere within it.
    const auto t0 = std::chrono::steady_clock::now();
    {
        std::string ignored;
        fs::remove_all(fs::path(work) / "whole");
        if (int code = run_to_end(game, assets, (fs::path(work) / "whole").string(), script, ignored); code != 0) {
            std::cerr << "the whole run exits " << code << "\n" << ignored;
            return 1;
        }
    }
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "kill_check: " << known.size() << " moments committed by the script; a run takes " << whole
              << " s; random seed " << random_seed << "\n";

    std::mt19937_64 random(random_seed);
    std::uniform_real_distribution<double> when(0.0, whole);
    figures f;
    for (int done = 0; done < kills;) {
        const int batch = std::min(jobs, kills - done);
        struct run {
            pid_t pid;
            std::string data;
            double at;
            bool ended = false;
            int status = 0;
        };
        std::vector<run> runs;
        std::cout.flush();  // a forked child must not print this process's buffer again
        const auto start = std::chrono::steady_clock::now();
        for (int j = 0; j < batch; ++j) {
            const std::string data = (fs::path(work) / ("run-" + std::to_string(j))).string();
            fs::remove_all(data);
            runs.push_back({start_game(game, assets, data, script, seed), data, when(random)});
        }
        std::vector<run*> order;
        for (run& r : runs) order.push_back(&r);
        std::sort(order.begin(), order.end(), [](run* a, run* b) { return a->at < b->at; });
        for (run* r : order) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(r->at));
            if (waitpid(r->pid, &r->status, WNOHANG) == r->pid) {
                r->ended = true;
            } else {
                kill(r->pid, SIGKILL);
                waitpid(r->pid, &r->status, 0);
            }
        }
        for (run& r : runs) {
            ++f.kills;
            if (r.ended) ++f.ended_first;
            std::vector<std::string> faults;
            if (r.ended && !(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0))
                faults.push_back("the game ended before its kill, and not well (status " + std::to_string(r.status) + ")");
            moment got;
            {
                memory_log_sink log;
                sqlite_preference_store store((fs::path(r.data) / "grimholt.db").string(), log);
                got = read_moment(store);
                for (const std::string& line : log.lines())
                    if (!got.empty() || line.find("is empty (0 bytes)") == std::string::npos)
                        faults.push_back("opening: " + line);
            }
            if (got.empty()) ++f.empty;
            if (known.count(got) == 0) faults.push_back("a mix of moments:" + first_difference(got, known));
            std::string output;
            const int code = run_to_end(game, assets, r.data, restart, output);
            if (code != 0) faults.push_back("the restart exits " + std::to_string(code));
            for (const std::string& line : fault_lines(output, got.empty())) faults.push_back("restart: " + line);
            if (!faults.empty()) {
                ++f.failed;
                std::cout << "kill " << f.kills << " at " << r.at << " s:\n";
                for (const std::string& line : faults) std::cout << "  " << line << "\n";
            } else {
                f.hit.insert(got);
            }
        }
        done += batch;
    }
    std::cout << "kill_check: " << known.size() << " commits, " << mixes.size() << " of them a mix of moments; "
              << f.kills << " kills (" << f.ended_first << " after the game had ended, " << f.empty
              << " before its first commit), " << f.hit.size() << " distinct moments left, " << f.failed
              << " failed\n";
    fs::remove_all(work);
    return f.failed == 0 && mixes.empty() ? 0 : 1;
}
