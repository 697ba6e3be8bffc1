/*
 * Turns the command line into a game_options value or a one-line problem, and holds the help text.
 * parse_options starts from defaults its caller filled in, overwrites what the arguments name, and
 * only after the loop checks how the options fit together, so their order on the line does not
 * matter for that. take_value and take_backend read the word after an option and move the loop's
 * index on to it. Problems are returned as text and not printed here.
 */
#include "app/options.h"

#include <charconv>
#include <optional>

#include "platform/web.h"

namespace grim {

namespace {

// The folder or name after an option; none when the line ends or the next word is an option.
bool take_value(std::span<const std::string_view> args, std::size_t& i, std::string& out) {
    // Refusing a word that starts with two dashes makes "--data --headless" complain about the
    // missing folder, not use a folder named "--headless". A single dash is allowed. On failure
    // neither i nor out changes.
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) return false;
    // Moves i on to the value; the caller's loop then steps past it, so the value is not read
    // again as an argument.
    out = std::string(args[++i]);
    return true;
}

// The backend after --ads or --store: "none" or "test" (true); the problem, or nothing.
std::optional<std::string> take_backend(std::span<const std::string_view> args, std::size_t& i, std::string_view option,
                                        bool& test) {
    std::string v;
    // When no word could be taken, v is still empty and the message ends after "test". "--ads foo"
    // gives "--ads needs none or test, not 'foo'".
    if (!take_value(args, i, v) || (v != "none" && v != "test"))
        return std::string(option) + " needs none or test" + (v.empty() ? "" : ", not '" + v + "'");
    // Written for both words, so in "--ads test --ads none" the later one wins.
    test = v == "test";
    return std::nullopt;
}

}  // namespace

std::variant<game_options, std::string> parse_options(std::span<const std::string_view> args, game_options o) {
    // These record that an option was on the line, which its value cannot always show: "--ads
    // none" leaves test_ads at false, yet it must still be refused without --headless. For the
    // time server the flag tells which source an error names.
    bool seed_given = false;
    bool time_server_given = false;
    bool ads_given = false;
    bool store_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            // Does not stop the loop, so a bad argument next to --help is still reported as a
            // problem.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data") {
            if (!take_value(args, i, o.data_dir)) return std::string("--data needs a folder");
        } else if (a == "--assets") {
            if (!take_value(args, i, o.assets)) return std::string("--assets needs a folder");
        } else if (a == "--scene") {
            if (!take_value(args, i, o.first_scene)) return std::string("--scene needs a scene name");
        } else if (a == "--time-server") {
            if (!take_value(args, i, o.time_server)) return std::string("--time-server needs an address");
            time_server_given = true;
        } else if (a == "--ads") {
            if (auto problem = take_backend(args, i, a, o.test_ads)) return *problem;
            ads_given = true;
        } else if (a == "--store") {
            if (auto problem = take_backend(args, i, a, o.test_store)) return *problem;
            store_given = true;
        } else if (a == "--seed") {
            std::string v;
            if (!take_value(args, i, v)) return std::string("--seed needs a whole number");
            // Writes straight into o.seed, and "12a" would leave 12 there. That does no harm, as
            // the failure returns the message and o is dropped. The end test is what refuses such
            // a half-read word.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || end != v.data() + v.size())
                return "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
            seed_given = true;
        } else if (a == "--realtime") {
            o.real_time = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--cloud") {
            if (!take_value(args, i, o.cloud_dir)) return std::string("--cloud needs a folder");
        } else if (a == "--duel-server") {
            if (!take_value(args, i, o.duel_server)) return std::string("--duel-server needs an address");
        } else if (a.starts_with("-")) {
            // Comes after all the named options, so what reaches it is unknown. A script whose
            // name starts with a dash must be given with a path, as in "./-x".
            return "unknown option '" + std::string(a) + "'";
        } else if (!o.script_file.empty()) {
            // A word without a dash is the script. Naming both words helps when the second was
            // meant as the value of some option.
            return "one script at most: '" + o.script_file + "' and '" + std::string(a) + "' were given";
        } else {
            o.script_file = std::string(a);
        }
    }
    // Returns before the checks below, so the help can be shown even when the environment holds an
    // unusable time server address or the options do not fit together.
    if (o.help) return o;
    // Runs once after the loop because the address may come from the caller's defaults without any
    // option. An empty one means no time server and needs no check. The message names the option
    // or the environment variable, whichever supplied the address.
    if (!o.time_server.empty()) {
        if (auto problem = web_address_problem(o.time_server))
            return std::string(time_server_given ? "--time-server" : "GRIMHOLT_TIME_SERVER") + " '" + o.time_server +
                   "': " + *problem;
    }
    // From here on, options that have an effect in only one mode are refused in the other, not
    // ignored. Those with no check here, such as --data, --cloud and --scene, are accepted in
    // both.
    if (!o.headless && !o.script_file.empty())
        return "the script '" + o.script_file + "' runs only on the headless driver: add --headless";
    if (!o.headless && seed_given) return std::string("--seed is for the headless driver: add --headless");
    if (!o.headless && ads_given) return std::string("--ads is for the headless driver: add --headless");
    if (!o.headless && store_given) return std::string("--store is for the headless driver: add --headless");
    // Needs no flag of its own: --realtime can only switch the value on, so the value itself shows
    // it.
    if (!o.headless && o.real_time) return std::string("--realtime is for the headless driver: add --headless");
    // The one check the other way round, for an option that belongs to the window.
    if (o.headless && o.verbose)
        return std::string("--verbose is for the window game: the headless driver shows every log line already");
    return o;
}

// The text is written by hand and not built from the parser, so a change to parse_options or to
// the commands in driver::run_line needs the same change here.
std::string help_text(std::string_view program) {
    // A std::string is made first because joining with + needs one on at least one side; two plain
    // literals or a literal and a string_view would not do.
    const std::string p(program);
    // The program's name goes into both usage lines as the caller gives it. After the second, the
    // neighbouring literals join into one string with nothing between them, so each new line needs
    // its own \n and its own leading blanks to keep the columns.
    return "usage: " + p + " [--data DIR] [--cloud DIR] [--time-server URL] [--verbose]           the game in a window\n"
           "       " + p + " --headless [--data DIR] [--cloud DIR] [--seed N] [--time-server URL] [--ads none|test]\n"
           "                  [--store none|test] [--duel-server ADDRESS] [--realtime] [SCRIPT]\n"
           "                                                                        the headless driver\n"
           "\n"
           "options:\n"
           "  --help          print this text and exit\n"
           "  --headless      run the scenes without a window, one driver command a line from SCRIPT\n"
           "                  or, without SCRIPT, from standard input\n"
           "  --data DIR      the saved game's folder (by default $XDG_DATA_HOME/grimholt or\n"
           "                  ~/.local/share/grimholt)\n"
           "  --cloud DIR     the cloud save's folder (by default $GRIMHOLT_CLOUD_DIR, or DIR/cloud of\n"
           "                  --data): a folder that syncs between machines carries a save to another\n"
           "  --verbose       the window game shows every log line on the terminal, not only warnings\n"
           "                  and errors (the whole log is always in grimholt.log of the --data folder)\n"
           "  --seed N        the headless driver's random seed, a whole number (by default 1)\n"
           "  --assets DIR    read the scenes from DIR/scenes\n"
           "  --scene NAME    start with the scene NAME (by default load)\n"
           "  --time-server URL  the time server whose URL/time.php dates the daily bonus (by default\n"
           "                  $GRIMHOLT_TIME_SERVER; none: no daily bonus); https, or http to this machine\n"
           "  --duel-server ADDRESS\n"
           "                  the duel's NATS server, nats://HOST:PORT or tls://HOST:PORT (by default\n"
           "                  $GRIMHOLT_DUEL_SERVER; credentials only from the environment, see README)\n"
           "  --ads none|test  the headless driver's ads: none (by default) has no ad network and the\n"
           "                  shop's rewards come at once; test fills every ad, asks for consent on\n"
           "                  the game's consent screen, and gives rewards when an ad is watched\n"
           "  --store none|test  the headless driver's store: none (by default) has no store, so no\n"
           "                  pack can be bought; test completes every purchase at once\n"
           "  --realtime      the headless driver keeps to the clock: each frame takes its 1/60 s, so\n"
           "                  `seconds 30` lasts 30 s. Games that duel over a real server need it: the\n"
           "                  server's heartbeats, a silent opponent's 5 s and the 30 s race then\n"
           "                  agree as in a window (without it the game's time runs as fast as it can)\n"
           "\n"
           "driver commands (# starts a comment):\n"
           "  frames N                   run N frames of 1/60 s\n"
           "  seconds S                  run S seconds, in whole frames\n"
           "  web-wait                   run frames until the time server has answered (15 s at most)\n"
           "  press METHOD [ARG]         tap the centre of the button that calls METHOD (with ARG);\n"
           "                             a button that a pop-up or a screen covers is refused (exit 2)\n"
           "  tap X Y                    a finger on the canvas at X Y, its pixels of 1080 x 1920 from\n"
           "                             the top left as a screenshot shows them; prints what it reached\n"
           "  buttons                    list the buttons a tap can reach now, as press lines\n"
           "  call OBJECT METHOD [ARG]   run a button method on the object OBJECT, without a button\n"
           "  back                       the back key\n"
           "  touch                      a touch on the screen\n"
           "  pause, resume              the game goes to the background, and comes back\n"
           "  focus-lost, focus-gained   the window loses the focus, and gains it\n"
           "  quit                       quit the game and end the script\n"
           "  text NAME                  print the text of the object NAME\n"
           "  active NAME                print whether the object NAME is shown\n"
           "  key KEY                    print a stored value, or (absent)\n"
           "  set-key KEY VALUE          store a value: a whole number is stored as a number, anything\n"
           "                             else (or a value in double quotes) as a text; given before\n"
           "                             the other commands, it is stored before the game starts\n"
           "  expect-text NAME VALUE     exit 1 unless the object's text is VALUE\n"
           "  expect-key KEY VALUE       exit 1 unless the stored value is VALUE\n"
           "  screenshot FILE [WxH]      draw the current frame into a PNG file (540x960 unless given)\n"
           "  layout [WxH]               draw the current frame and print what is out of place in it:\n"
           "                             texts that overlap or are too small, pictures sticking out\n"
           "                             from under a screen (\"layout: ok\" when nothing is)\n"
           "  expect-layout [WxH]        the same, and exit 1 when something is out of place\n"
           "\n"
           "exit codes: 0 when the game or the script ends, 1 when an expectation fails, 2 for a bad\n"
           "command line or a script line that cannot run.\n";
}

}  // namespace grim
