#pragma once
// Runs the game binary (its headless driver on a script, or any command line) and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace grim::testing {

struct game_run {
    int exit_code = -1;
    std::string output;   // standard output and standard error
};

// Runs a shell command line, its standard error joined to its output.
inline game_run run_command(const std::string& command_line) {
    const std::string cmd = command_line + " 2>&1";
    game_run r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The value the driver printed for `text NAME` or `key KEY`, the last (or the first) time it did.
inline std::string printed(const std::string& output, const std::string& name, bool last = true) {
    const std::string all = "\n" + output;
    const std::string tag = "\n" + name + " = ";
    const auto at = last ? all.rfind(tag) : all.find(tag);
    if (at == std::string::npos) return {};
    const auto from = at + tag.size() - 1;
    return output.substr(from, output.find('\n', from) - from);
}

// A command line that starts the game binary (its path quoted) with these arguments.
inline std::string game_command(const std::string& args) { return "'" + std::string(GRIM_GAME_BINARY) + "' " + args; }

// `work_dir`, when given, is the folder the game runs in (where relative screenshot names land).
inline game_run run_game(const std::string& script_file, const std::filesystem::path& data_dir,
                         const std::string& extra_args = "", const std::filesystem::path& work_dir = {}) {
    const std::string cd = work_dir.empty() ? std::string() : "cd '" + work_dir.string() + "' && ";
    return run_command(cd + game_command("--headless --data '" + data_dir.string() + "' " + extra_args + " '" +
                                         script_file + "'"));
}

#ifdef GRIM_E2E_SCRIPTS
// A driver script of tests/e2e/scripts.
inline std::string e2e_script(const char* name) { return std::string(GRIM_E2E_SCRIPTS) + "/" + name; }
#endif

}  // namespace grim::testing
