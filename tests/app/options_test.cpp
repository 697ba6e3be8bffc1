// The game's command line: what each option sets, the help text, and what a bad line says.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/options.h"

namespace grim {
namespace {

// Parses over two known defaults, so a test can tell a value set by an option from one left alone.
// The result holds either the options or the error text, and each caller checks which before
// reading it.
std::variant<game_options, std::string> parse(std::vector<std::string_view> args) {
    game_options defaults;
    defaults.data_dir = "saves";
    defaults.assets = "assets";
    return parse_options(args, defaults);
}

TEST(options, each_option_sets_its_field_over_the_defaults) {
    // An empty command line is valid: it means the window game with the defaults untouched.
    auto window = parse({});
    ASSERT_TRUE(std::holds_alternative<game_options>(window));
    EXPECT_FALSE(std::get<game_options>(window).headless);
    EXPECT_EQ(std::get<game_options>(window).data_dir, "saves");

    // The seed is the largest unsigned 64-bit number, which a signed or narrower type could not
    // hold. The bare word at the end becomes the script file.
    auto driver = parse({"--headless", "--data", "d", "--seed", "18446744073709551615", "--assets", "a", "--scene",
                         "play", "run.txt"});
    // The text after << is evaluated only when the check fails, which is when the result does hold
    // an error string.
    ASSERT_TRUE(std::holds_alternative<game_options>(driver)) << std::get<std::string>(driver);
    const game_options& o = std::get<game_options>(driver);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.data_dir, "d");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.first_scene, "play");
    EXPECT_EQ(o.script_file, "run.txt");
    EXPECT_FALSE(o.real_time) << "the driver runs as fast as it can unless asked";
    EXPECT_FALSE(o.test_store) << "no store unless asked";
    // --store is accepted here because --headless stands beside it; alone it is an error, as the
    // table in the next test shows.
    auto stored = parse({"--headless", "--store", "test"});
    ASSERT_TRUE(std::holds_alternative<game_options>(stored));
    EXPECT_TRUE(std::get<game_options>(stored).test_store);
    auto paced = parse({"--headless", "--realtime", "--duel-server", "nats://127.0.0.1:4222"});
    ASSERT_TRUE(std::holds_alternative<game_options>(paced));
    EXPECT_TRUE(std::get<game_options>(paced).real_time);

    // The reverse of the driver options: --verbose belongs to the window game, so it is parsed
    // without --headless.
    auto verbose = parse({"--verbose"});
    ASSERT_TRUE(std::holds_alternative<game_options>(verbose));
    EXPECT_TRUE(std::get<game_options>(verbose).verbose);

    auto synced = parse({"--cloud", "/mnt/synced/grimholt"});
    ASSERT_TRUE(std::holds_alternative<game_options>(synced));
    EXPECT_EQ(std::get<game_options>(synced).cloud_dir, "/mnt/synced/grimholt");

    auto timed = parse({"--time-server", "https://time.example.org"});
    ASSERT_TRUE(std::holds_alternative<game_options>(timed));
    EXPECT_EQ(std::get<game_options>(timed).time_server, "https://time.example.org");

    // Asking for help does not excuse an unknown option, even one that comes first.
    auto help = parse({"--bogus-later", "--help"});
    ASSERT_TRUE(std::holds_alternative<std::string>(help)) << "a bad option is named even beside --help";
    // A script without --headless is normally an error, but the help request takes precedence over
    // that check.
    help = parse({"run.txt", "--help"});
    ASSERT_TRUE(std::holds_alternative<game_options>(help));
    EXPECT_TRUE(std::get<game_options>(help).help);
}

TEST(options, a_bad_command_line_says_what_is_wrong) {
    struct row {
        std::vector<std::string_view> args;
        const char* error;
    };
    // A word that starts with two dashes is not taken as a value, so "--data --headless" lacks its
    // folder, whereas "-1" is taken as the seed and then refused. An empty folder name counts as
    // missing. The seed ending in 616 is one above the largest allowed, 18446744073709551615.
    // Driver options without --headless are refused by name.
    const row rows[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "--seed", "abc"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'abc'"},
        {{"--headless", "--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--headless", "--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--headless", "--seed"}, "--seed needs a whole number"},
        {{"--data"}, "--data needs a folder"},
        {{"--cloud", "--headless"}, "--cloud needs a folder"},
        {{"--data", "--headless"}, "--data needs a folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--headless", "--scene"}, "--scene needs a scene name"},
        {{"run.txt"}, "the script 'run.txt' runs only on the headless driver: add --headless"},
        {{"--seed", "3"}, "--seed is for the headless driver: add --headless"},
        {{"--realtime"}, "--realtime is for the headless driver: add --headless"},
        {{"--store", "test"}, "--store is for the headless driver: add --headless"},
        {{"--headless", "--store", "all"}, "--store needs none or test, not 'all'"},
        {{"--headless", "--verbose"}, "--verbose is for the window game: the headless driver shows every log line already"},
        {{"--headless", "a.txt", "b.txt"}, "one script at most: 'a.txt' and 'b.txt' were given"},
        {{"--time-server"}, "--time-server needs an address"},
        {{"--time-server", "http://192.0.2.1"},
         "--time-server 'http://192.0.2.1': plain http is allowed only to this machine (127.0.0.1, localhost, [::1]); "
         "use https"},
    };
    for (const row& r : rows) {
        auto got = parse(r.args);
        // Stops at a row that parses by mistake, since reading the error string from such a result
        // would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << r.error;
        // The whole message must match, so a change of wording in the parser has to be repeated in
        // the table.
        EXPECT_EQ(std::get<std::string>(got), r.error);
    }
}

// The environment's address is checked as the option's is, and named as where it came from.
TEST(options, a_time_server_from_the_environment_is_checked_too) {
    game_options defaults;
    // The caller hands in the environment's address as a default. Its scheme is refused even
    // though the host is this machine.
    defaults.time_server = "ftp://127.0.0.1";
    auto got = parse_options({}, defaults);
    ASSERT_TRUE(std::holds_alternative<std::string>(got));
    // rfind from position 0 tests only the beginning: the message must open with the variable's
    // name and the address, and the reason after it is left open.
    EXPECT_EQ(std::get<std::string>(got).rfind("GRIMHOLT_TIME_SERVER 'ftp://127.0.0.1': ", 0), 0u);
    // The bad default raises no error once an option replaces it, so the check applies to the
    // address finally chosen. Plain http passes because the host is local.
    auto given = parse_options(std::vector<std::string_view>{"--time-server", "http://127.0.0.1:8080"}, defaults);
    ASSERT_TRUE(std::holds_alternative<game_options>(given)) << "the option wins";
    EXPECT_EQ(std::get<game_options>(given).time_server, "http://127.0.0.1:8080");
}

TEST(options, the_help_names_the_program_every_option_and_every_driver_command) {
    // The program's name is passed in and must appear in the usage line as given, path included.
    const std::string help = help_text("build/release/grimholt");
    EXPECT_NE(help.find("usage: build/release/grimholt [--data DIR]"), std::string::npos) << help;
    // This list is kept by hand: a new option or command is covered only once its wording is added
    // here.
    for (const char* word : {"--help", "--headless", "--data DIR", "--seed N", "--assets DIR", "--scene NAME",
                             "frames N", "seconds S", "press METHOD [ARG]", "buttons", "back", "touch", "pause",
                             "resume", "focus-lost", "focus-gained", "quit", "text NAME", "active NAME", "key KEY",
                             "set-key KEY VALUE", "expect-text NAME VALUE", "expect-key KEY VALUE", "screenshot FILE",
                             "--time-server URL", "web-wait", "--realtime", "--duel-server ADDRESS", "--cloud DIR",
                             "GRIMHOLT_CLOUD_DIR", "--store none|test", "--verbose"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace grim
