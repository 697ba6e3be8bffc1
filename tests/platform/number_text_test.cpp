// Mana and other counts as stored text: plain digits that read back exactly.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "platform/number_text.h"

namespace grim {
namespace {

// Both directions are checked as a pair: text made from a number must parse back to that same
// number. The ends of the range are listed by hand because random draws would hardly ever reach
// them.
TEST(number_text, every_value_reads_back) {
    constexpr auto lo64 = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi64 = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t v : {lo64, lo64 + 1, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, hi64}) {
        EXPECT_EQ(parse_int64(int64_text(v)), v);
    }
    EXPECT_EQ(int64_text(-1234567890123), "-1234567890123");
    EXPECT_EQ(int32_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");

    // The fixed seed repeats the same 10000 values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(5);
    for (int i = 0; i < 10000; ++i) {
        // Shifting by 0 to 63 bits varies the number of digits: a shift of 60 leaves at most 15,
        // while unshifted draws are nearly all 18 digits or longer.
        const auto v = static_cast<std::int64_t>(rng() >> (rng() % 64));
        const std::int64_t signed_v = (rng() & 1) != 0 ? -v : v;
        ASSERT_EQ(parse_int64(int64_text(signed_v)), signed_v);
        // The cast keeps the low 32 bits, so one draw exercises the narrower pair of functions
        // too.
        const auto v32 = static_cast<std::int32_t>(signed_v);
        ASSERT_EQ(parse_int32(int32_text(v32)), v32);
    }
}

TEST(number_text, parser_is_strict) {
    EXPECT_EQ(parse_int64("007"), 7);
    EXPECT_EQ(parse_int64("-0"), 0);
    EXPECT_EQ(parse_int64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_int32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    for (const char* bad : {"", "-", "+1", " 12", "12 ", "1,000", "5000,5", "1e5", "1.0", "0x1F", "--1", "1-", "\xef\xbc\x91",
                            "9223372036854775808", "-9223372036854775809", "99999999999999999999999"}) {
        EXPECT_FALSE(parse_int64(bad).has_value()) << bad;
        EXPECT_FALSE(parse_int32(bad).has_value()) << bad;
    }
    // One above the 32-bit maximum of 2147483647: it would fit in 64 bits, so the narrower parser
    // has to check its own range.
    EXPECT_FALSE(parse_int32("2147483648").has_value());
    // The explicit length of 4 keeps the zero byte and the 3 after it inside the view. The literal
    // is split because \03 would be read as a single octal escape.
    EXPECT_FALSE(parse_int64(std::string_view("12\0" "3", 4)).has_value());
}

}  // namespace
}  // namespace grim
