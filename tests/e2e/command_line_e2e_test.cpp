// The game binary's command line: --help on standard output, a bad line on standard error.
#include <gtest/gtest.h>

#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::game_command;
using testing::run_command;

TEST(command_line_e2e, help_goes_to_standard_output_and_a_bad_line_exits_2) {
    // Standard error is dropped inside the parentheses, so the help text found below must have
    // come from standard output.
    auto help = run_command("(" + game_command("--help") + " 2>/dev/null)");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("set-key KEY VALUE"), std::string::npos) << help.output;

    struct row {
        const char* args;
        const char* says;
    };
    // One row for each way to be refused: an unknown option, a value that is not a number, an
    // option without its value, and a script given without --headless.
    const row rows[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --seed abc", "not 'abc'"},
        {"--data", "--data needs a folder"},
        {"some_script.txt", "runs only on the headless driver: add --headless"},
    };
    for (const row& r : rows) {
        // The reverse of the help check: standard output is dropped, so the messages must have
        // been written to standard error.
        auto bad = run_command("(" + game_command(r.args) + " >/dev/null)");
        EXPECT_EQ(bad.exit_code, 2) << r.args;
        EXPECT_NE(bad.output.find(r.says), std::string::npos) << bad.output;
        EXPECT_NE(bad.output.find("--help' for the options"), std::string::npos) << bad.output;
    }
}

}  // namespace
}  // namespace grim
