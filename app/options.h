#pragma once
// The game's command line: which backend runs, where the saved game and the scenes live, the
// driver's seed and script; and the help text that lists the options and the driver's commands.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace grim {

struct game_options {
    bool help = false;
    bool headless = false;
    std::string data_dir;       // the saved game's folder
    std::string assets;         // the folder holding scenes/
    std::string first_scene = "load";
    std::string script_file;    // headless only; empty reads standard input
    std::uint64_t seed = 1;
    std::string time_server;    // the daily bonus's time server (by default GRIMHOLT_TIME_SERVER)
    std::string duel_server;    // the duel room's server; empty: GRIMHOLT_DUEL_SERVER's
    bool test_ads = false;      // headless only: the ads backend that fills every ad (--ads test)
    bool test_store = false;    // headless only: the store that completes every purchase (--store test)
    bool real_time = false;     // headless only: each frame takes its 1/60 s on the clock (--realtime)
    std::string cloud_dir;      // the cloud save's folder; empty: <data_dir>/cloud
    bool verbose = false;       // the window game: every log line on the terminal, not only warnings
};

// Reads the arguments after the program name over `defaults`. A bad command line gives the text
// saying what is wrong with it.
std::variant<game_options, std::string> parse_options(std::span<const std::string_view> args, game_options defaults);

// The options and the driver's commands, for --help. `program` is the path the game was started by.
std::string help_text(std::string_view program);

}  // namespace grim
