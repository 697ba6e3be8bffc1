// The short text of large numbers, for 64-bit integers and for decimals.
#include <gtest/gtest.h>

#include "core/game_manager_script.h"

namespace grim {
namespace {

// Checks the formatter that shortens numbers, through two helpers that take a 64-bit integer or a
// decimal written as text. Each calls its formatter, which leaves the result in the static
// number_string, and returns a copy. The statics are reset before each test so that no text
// carries over.
struct short_number_test : ::testing::Test {
    game_manager_script gm;   // the formatter uses no state of its object
    void SetUp() override { game_manager_script::reset_statics(); }
    std::string of(std::int64_t n) {
        gm.number_string_change(n);
        return game_manager_script::number_string;
    }
    std::string of(const char* decimal_text) {
        gm.number_string_change_gold(*decimal_number::parse(decimal_text));
        return game_manager_script::number_string;
    }
};

TEST_F(short_number_test, integers) {
    // From six digits on, the first four are kept and the rest cut, not rounded: 999999 gives
    // 999.9K. The suffix changes at 8, 11, 14 and 17 digits, so 9999999 is 9999K but 10000000 is
    // 10.00M. Negative numbers give 0.
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "0"},          {-5, "0"},           {7, "7"},           {99999, "99999"},
        {100000, "100.0K"}, {123456, "123.4K"},  {999999, "999.9K"}, {1000000, "1000K"},
        {9999999, "9999K"}, {10000000, "10.00M"}, {12345678, "12.34M"}, {123456789, "123.4M"},
        {1234567890, "1234M"}, {12345678901, "12.34G"}, {123456789012345, "123.4T"},
        {1234567890123456, "1234T"}, {12345678901234567, "12.34P"},
        {1000000000000000000, "1000P"}, {INT64_MAX, "9223P"}, {INT64_MIN, "0"},
    };
    for (const auto& [n, text] : rows) EXPECT_EQ(of(n), text) << n;
}

TEST_F(short_number_test, decimals) {
    // The fraction is cut as well, so 5.75 gives 5 and 0.99 gives 0.
    const std::pair<const char*, const char*> rows[] = {
        {"0", "0"},
        {"0.99", "0"},
        {"-12.5", "0"},
        {"5.75", "5"},
        {"12345.678", "12345"},
        {"123456.789", "123.4K"},
        {"66.00060", "66"},
        {"10000000000000000000", "10.00E"},
        {"123456780000000000000000", "123.4A"},
        {"1000000000000000000000000000", "1000B"},
        {"50000000000000000000000000000", "5000B"},
        {"79228162514264337593543950335", "7922B"},
    };
    for (const auto& [d, text] : rows) EXPECT_EQ(of(d), text) << d;
}

}  // namespace
}  // namespace grim
