// The decimal numbers the game's formulas rely on: worked values from the
// design, the model's known results, text forms, comparison and saturation.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <random>
#include <string>

#include "platform/decimal_number.h"
#include "platform/log.h"

namespace grim {

// Checks decimal_number against worked results: a sign, a whole number of up to 96 bits and a
// scale of 0 to 28 decimal places. Expected values come from text through dec or from to_string.
// Comparing with == ignores the scale, so tests that care about trailing zeros compare the text or
// call identical. The overflow tests also read a log that their fixture installs around each test.
// PrintTo lets gtest show a failing number as text; gtest finds it by argument-dependent lookup,
// so it must stay in grim itself, outside the unnamed namespace.
static void PrintTo(const decimal_number& d, std::ostream* os) { *os << d.to_string(); }

namespace {

// Text that does not parse fails the test but yields zero, so the remaining checks still run
// instead of reading an empty optional.
decimal_number dec(std::string_view text) {
    auto d = decimal_number::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(decimal_number{});
}

// The percent factor of a bonus source: p × 0.010001 in float, then 7 digits.
decimal_number percent(float p) { return decimal_number(p * 0.010001f); }

TEST(decimal_number, game_formulas_give_the_documented_values) {
    // Percent bonus on a base of 60.
    EXPECT_EQ(percent(10).to_string(), "0.10001");
    // 60 × 0.10001 is 6.00060 at scale 5, and the sum keeps those five places. Comparing text pins
    // the last zero, which == would let pass.
    EXPECT_EQ((decimal_number(60) + decimal_number(60) * percent(10)).to_string(), "66.00060");

    // A slot's power: base 100 at level 3 with letters "ae", two stars.
    const decimal_number base = decimal_number(100) + decimal_number(100) * 2 * decimal_number(0.2) + 2;
    EXPECT_EQ(base, 142);
    // The float product is not exactly 0.60006; cutting it to 7 significant digits on conversion
    // makes it so, and the power below depends on that.
    EXPECT_EQ(percent(60).to_string(), "0.60006");
    EXPECT_EQ(percent(30).to_string(), "0.30003");
    // 142 + 85.20852 + 42.60426 is 269.81278, doubled 539.62556.
    const decimal_number power = (base + base * percent(60) + base * percent(30)) * 2;
    EXPECT_EQ(power, dec("539.62556"));

    // Its upgrade price, and the same price during the doubled period.
    const decimal_number step = decimal_number(1.5);
    EXPECT_EQ(power * step * step, dec("1214.15751"));
    // The factors 2 and 0.5 cancel exactly, since no product here needs more than 28 places.
    EXPECT_EQ(power * 2 * step * step * decimal_number(0.5), dec("1214.15751"));

    // One level up: base 163, letter 'e' at 40 percent.
    const decimal_number b4 = 163;
    EXPECT_EQ(percent(40).to_string(), "0.40004");
    // 163 × (1 + 0.60006 + 0.40004) is 326.0163, doubled 652.0326.
    EXPECT_EQ((b4 + b4 * percent(60) + b4 * percent(40)) * 2, dec("652.0326"));

    // Castle hit points; the half of a boss is kept.
    EXPECT_EQ((decimal_number(507) * step).to_string(), "760.5");
    EXPECT_EQ(decimal_number(10 * 10 + 2) * step, 153);
    // The first factor is a decimal_number, so the whole product is decimal; in int it would
    // overflow.
    EXPECT_EQ(decimal_number(40001) * 1000 * 70001, std::int64_t{2800110001000});
    const decimal_number hp_2000 = decimal_number(200001) * 2000 * (2000 * 140 + 1);
    EXPECT_EQ(hp_2000, std::int64_t{112000960002000});
    EXPECT_EQ(hp_2000 * step, std::int64_t{168001440003000});

    // Coins of a fallen castle: round half to even.
    EXPECT_EQ(dec("0.5").round(), 0);
    EXPECT_EQ(dec("2.5").round(), 2);
    EXPECT_EQ(dec("3.5").round(), 4);
}

TEST(decimal_number, arithmetic_follows_the_model) {
    struct row {
        const char* what;
        decimal_number got;
        const char* text;
    };
    // Sums take the larger scale and products add scales until 28 is passed: 0.0…15 × 0.1 would
    // need 29 places, and its half rounds to the even 2. A quotient has as many places as fit: 10
    // / 3 has 28, 100 / 3 only 27, because 29 digits is the limit.
    const row rows[] = {
        {"add keeps the larger scale", dec("1.5") + dec("2.50"), "4.00"},
        {"subtract keeps the larger scale", dec("2.50") - dec("0.5"), "2.00"},
        {"zero plus a scaled value", decimal_number(0) + dec("0.000"), "0.000"},
        {"multiply adds scales", dec("1.10") * 2, "2.20"},
        {"multiply of fractions", dec("0.1") * dec("0.2"), "0.02"},
        {"scale 28 times 0.1 rounds to 28", dec("0.0000000000000000000000000015") * dec("0.1"),
         "0.0000000000000000000000000002"},
        {"exact quotient keeps the natural scale", dec("1.00") / 1, "1.00"},
        {"exact quotient at a negative scale", decimal_number(100) / dec("0.01"), "10000"},
        {"inexact quotient loses trailing zeros", decimal_number(1) / 4, "0.25"},
        {"a third", decimal_number(1) / 3, "0.3333333333333333333333333333"},
        {"two thirds round up", decimal_number(2) / 3, "0.6666666666666666666666666667"},
        {"ten thirds fill 29 digits", decimal_number(10) / 3, "3.3333333333333333333333333333"},
        {"a hundred thirds", decimal_number(100) / 3, "33.333333333333333333333333333"},
        {"ten over two point zero", decimal_number(10) / dec("2.0"), "5"},
        {"largest over ten", decimal_number::max_value() / 10, "7922816251426433759354395033.5"},
        {"largest plus 0.4 stays", decimal_number::max_value() + dec("0.4"), "79228162514264337593543950335"},
        {"round keeps the sign", dec("-2.5").round(), "-2"},
        {"truncate toward zero", dec("-2.99").truncate(), "-2"},
        {"negative zero writes no sign", -dec("0.00"), "0.00"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got.to_string(), r.text) << r.what;
}

TEST(decimal_number, binary_conversions_keep_the_model_digits) {
    struct row {
        decimal_number got;
        const char* text;
    };
    // A float gives 7 significant digits and a double 15, halves going to even, so 1234567.5 and
    // 1234568.5 both become 1234568. 1e-30 lies below the smallest step, 10^-28, and becomes zero.
    const row rows[] = {
        {decimal_number(0.1f), "0.1"},
        {decimal_number(1.0f / 3.0f), "0.3333333"},
        {decimal_number(123456789.0f), "123456800"},
        {decimal_number(1e20f), "100000000000000000000"},
        {decimal_number(-0.0f), "0"},
        {decimal_number(1e-30f), "0"},
        {decimal_number(1234567.5f), "1234568"},  // the half goes to even
        {decimal_number(1234568.5f), "1234568"},
        {decimal_number(0.1), "0.1"},
        {decimal_number(1.0 / 3.0), "0.333333333333333"},
        {decimal_number(1.5), "1.5"},
        {decimal_number(std::int64_t{-9223372036854775807} - 1), "-9223372036854775808"},
        {decimal_number(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got.to_string(), r.text);
    EXPECT_EQ(dec("0.1").to_double(), 0.1);
    EXPECT_EQ(dec("0.1").to_float(), 0.1f);
    EXPECT_EQ(dec("-123.456").to_int64(), -123);
    // The fraction is dropped before the range matters, so .9 above the largest int32 still fits.
    EXPECT_EQ(dec("2147483647.9").to_int32(), 2147483647);
}

TEST(decimal_number, comparison_ignores_scale) {
    EXPECT_EQ(dec("1.5"), dec("1.50000"));
    EXPECT_FALSE(dec("1.5").identical(dec("1.50")));
    EXPECT_EQ(-dec("0"), dec("0.000"));
    EXPECT_LT(dec("2"), dec("2.0000000000000000000000000001"));
    EXPECT_LT(dec("-3.5"), dec("-3.49"));
    EXPECT_LT(dec("-0.01"), decimal_number(0));
    // Both sides have the same 29 digits and differ only in scale. Bringing them to one scale
    // needs far more than 96 bits, so the comparison must not overflow on the way.
    EXPECT_GT(decimal_number::max_value(), dec("7.9228162514264337593543950335"));
    EXPECT_LT(decimal_number::min_value(), dec("-7922816251426433759354395033.5"));
    EXPECT_TRUE((dec("10") <=> dec("9.99")) > 0);
}

class decimal_overflow : public ::testing::Test {
protected:
    void SetUp() override { decimal_number::set_overflow_log(&log_); }
    // The log pointer is set for the class, not for one number, so it must be cleared before log_
    // is destroyed with the fixture.
    void TearDown() override { decimal_number::set_overflow_log(nullptr); }
    memory_log_sink log_;
};

TEST_F(decimal_overflow, saturates_and_logs_one_line_each) {
    const decimal_number max = decimal_number::max_value();
    const decimal_number min = decimal_number::min_value();
    struct row {
        const char* what;
        // Each operation is a function, run only after the log is cleared; values computed while
        // the table is built would log too early. Lambdas without captures convert to this
        // pointer, so max and min come in as parameters.
        decimal_number (*op)(const decimal_number& max, const decimal_number& min);
        decimal_number want;
    };
    using d = const decimal_number&;
    // The largest value is odd, so adding 0.5 rounds to the even number above and overflows, where
    // 0.4 did not. -1 / 10^-28 is -10^28 and still fits, so only the multiplication after it logs.
    // Division by zero and NaN give zero.
    const row rows[] = {
        {"max + 1", [](d x, d) { return x + 1; }, max},
        {"max + 0.5 rounds past the top", [](d x, d) { return x + dec("0.5"); }, max},
        {"min - 1", [](d, d n) { return n - 1; }, min},
        {"max * 2", [](d x, d) { return x * 2; }, max},
        {"max * -1.1", [](d x, d) { return x * dec("-1.1"); }, min},
        {"max / 0.5", [](d x, d) { return x / dec("0.5"); }, max},
        {"(-1 / 10^-28) * max", [](d x, d) { return dec("-1") / dec("0.0000000000000000000000000001") * x; }, min},
        {"1 / 0", [](d, d) { return decimal_number(1) / decimal_number(0); }, decimal_number(0)},
        {"float infinity", [](d, d) { return decimal_number(std::numeric_limits<float>::infinity()); }, max},
        {"float NaN", [](d, d) { return decimal_number(std::numeric_limits<float>::quiet_NaN()); }, decimal_number(0)},
        {"-1e30f", [](d, d) { return decimal_number(-1e30f); }, min},
        {"1e300", [](d, d) { return decimal_number(1e300); }, max},
    };
    for (const auto& r : rows) {
        log_.clear();
        const decimal_number got = r.op(max, min);
        // identical also requires the scale to match, so a saturated result must be the limit
        // itself.
        EXPECT_TRUE(got.identical(r.want)) << r.what << " gave " << got.to_string();
        EXPECT_EQ(log_.lines().size(), 1u) << r.what;
    }
    // The last row left its line in the log. Each of the two conversions out of range then adds
    // one and stops at the nearest limit.
    log_.clear();
    EXPECT_EQ(dec("100000000000000000000").to_int64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(dec("-3000000000").to_int32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(log_.lines().size(), 2u);
    EXPECT_TRUE(log_.contains("decimal_number"));
}

TEST(decimal_number, text_reads_back_with_its_scale) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < 20000; ++i) {
        // A random width from 0 to 96 bits gives small numbers as good a chance as huge ones.
        // Width 0 is zero, sometimes with the sign asked for; it must still read back identical.
        const int bits = static_cast<int>(rng() % 97);
        // Shifting a 64-bit value by 64 is undefined, so full widths take the random word
        // unmasked. For 70 bits, the high part keeps the remaining 6.
        const std::uint64_t low = bits >= 64 ? rng() : (rng() & ((1ull << bits) - 1));
        const std::uint32_t high = bits > 64 ? static_cast<std::uint32_t>(rng() & ((1ull << (bits - 64)) - 1)) : 0;
        const auto d = *decimal_number::from_parts(low, high, (rng() & 1) != 0, static_cast<int>(rng() % 29));
        const std::string text = d.to_string();
        const auto back = decimal_number::parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(back->identical(d)) << text;
        EXPECT_EQ(back->to_string(), text);
    }
    // The ends of the range, zero, and -10^-28, the negative number closest to zero.
    for (const decimal_number d : {decimal_number::max_value(), decimal_number::min_value(), decimal_number(0),
                                   *decimal_number::from_parts(1, 0, true, 28)}) {
        EXPECT_TRUE(decimal_number::parse(d.to_string())->identical(d)) << d.to_string();
    }
}

TEST(decimal_number, parser_takes_only_the_stored_form) {
    for (const char* good : {"0", "-0", "007", "5000.5", "-0.0000000000000000000000000001",
                             "79228162514264337593543950335", "7.9228162514264337593543950335"}) {
        EXPECT_TRUE(decimal_number::parse(good).has_value()) << good;
    }
    EXPECT_EQ(decimal_number::parse("5000.50")->scale(), 2);
    // The last three are one above the largest value, 29 decimal places, and 29 digits too large
    // for 96 bits. The parser refuses them, where arithmetic would round or saturate.
    for (const char* bad :
         {"", "-", ".", "-.5", ".5", "5.", "+5", " 12", "12 ", "5000,5", "5.000,5", "1,000.5", "1e5", "1E5", "0x10",
          "1_000", "--1", "1-", "1.2.3", "NaN", "inf", "\xef\xbc\x91", "12\n",
          "79228162514264337593543950336", "0.00000000000000000000000000001", "9.9999999999999999999999999999"}) {
        EXPECT_FALSE(decimal_number::parse(bad).has_value()) << bad;
    }
    // The length is given because a plain C string would end at the zero byte and read as a valid
    // "1". The literal is split so that the 2 does not join the octal escape.
    EXPECT_FALSE(decimal_number::parse(std::string_view("1\0" "2", 3)).has_value());
    EXPECT_FALSE(decimal_number::parse(std::string(100000, '9')).has_value());
}

}  // namespace
}  // namespace grim
