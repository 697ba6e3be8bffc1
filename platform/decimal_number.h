#pragma once
// The game's decimal number: gold, attack, damage, prices and castle hit points.
//
// A value is sign × mantissa / 10^scale, with a 96-bit unsigned mantissa and a
// scale from 0 to 28, held in 128 bits. It follows the common 128-bit decimal
// model exactly:
//  - integers convert exactly; a 32-bit float keeps 7 significant digits and a
//    double 15 (rounded half to even, trailing fraction zeros dropped);
//  - add and subtract keep the larger scale, multiply adds the scales, and a
//    result too wide for 96 bits (or a scale above 28) is scaled down, rounding
//    half to even;
//  - divide gives the most precise quotient that fits, then drops the trailing
//    fraction zeros (an exact quotient of the mantissas keeps the natural scale,
//    dividend scale minus divisor scale);
//  - comparison ignores the scale: 1.5 == 1.50;
//  - the text is an optional "-", the digits and, when the scale is above 0,
//    "." and exactly `scale` digits (trailing zeros kept, no grouping).
//
// Where that model would throw, the game carries on instead: an overflow gives
// the largest magnitude with the right sign, a division by zero gives 0, a NaN
// converts to 0, and each such event writes one line to the overflow log.
//
// The overflow log is the only process-wide state in the platform
// layer, because a number cannot reach an engine: `set_overflow_log` points it
// at a sink (the engine's log, or a test's memory sink); nullptr, the start-up
// value, writes to standard error. The pointer is atomic; the sink itself must
// outlive its use and is called from whichever thread hit the overflow.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace grim {

class log_sink;

class decimal_number {
public:
    static constexpr int max_scale = 28;

    constexpr decimal_number() noexcept = default;

    // Integers of every width convert exactly (implicitly, so gold + 5 works).
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr decimal_number(T value) noexcept {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<T>) {
            const auto v = static_cast<std::int64_t>(value);
            const std::uint64_t magnitude =
                v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
            low_ = magnitude;
            flags_ = v < 0 ? sign_bit : 0;
        } else {
            low_ = static_cast<std::uint64_t>(value);
        }
    }

    // 7 significant digits; explicit because the rounding is part of the formula.
    explicit decimal_number(float value) noexcept;
    // 15 significant digits.
    explicit decimal_number(double value) noexcept;

    // The raw parts: mantissa = high × 2^64 + low64. nullopt when scale > 28.
    static std::optional<decimal_number> from_parts(std::uint64_t low64, std::uint32_t high,
                                                    bool negative, int scale) noexcept;

    // ±79228162514264337593543950335, the largest magnitudes.
    static decimal_number max_value() noexcept;
    static decimal_number min_value() noexcept;

    std::uint64_t low64() const noexcept { return low_; }
    std::uint32_t high32() const noexcept { return high_; }
    int scale() const noexcept { return static_cast<int>((flags_ >> 16) & 0xFFu); }
    // True for a set sign bit, also on a zero (-0 compares equal to 0).
    bool sign_bit_set() const noexcept { return (flags_ & sign_bit) != 0; }
    bool is_negative() const noexcept { return sign_bit_set() && !is_zero(); }
    bool is_zero() const noexcept { return low_ == 0 && high_ == 0; }

    decimal_number operator-() const noexcept {
        decimal_number r = *this;
        r.flags_ ^= sign_bit;
        return r;
    }
    decimal_number operator+() const noexcept { return *this; }

    friend decimal_number operator+(const decimal_number& a, const decimal_number& b) noexcept;
    friend decimal_number operator-(const decimal_number& a, const decimal_number& b) noexcept;
    friend decimal_number operator*(const decimal_number& a, const decimal_number& b) noexcept;
    friend decimal_number operator/(const decimal_number& a, const decimal_number& b) noexcept;

    decimal_number& operator+=(const decimal_number& b) noexcept { return *this = *this + b; }
    decimal_number& operator-=(const decimal_number& b) noexcept { return *this = *this - b; }
    decimal_number& operator*=(const decimal_number& b) noexcept { return *this = *this * b; }
    decimal_number& operator/=(const decimal_number& b) noexcept { return *this = *this / b; }

    // By value, whatever the scales: 2 == 2.00, and -0 == 0. Equal values with
    // different scales are equivalent but not identical (their texts differ).
    friend bool operator==(const decimal_number& a, const decimal_number& b) noexcept;
    friend std::weak_ordering operator<=>(const decimal_number& a, const decimal_number& b) noexcept;

    // Same value and same scale: what a text round trip must keep.
    bool identical(const decimal_number& other) const noexcept;

    // The nearest integer, a half going to the even neighbour (2.5 → 2, 3.5 → 4);
    // scale 0, sign kept.
    decimal_number round() const noexcept;
    // Drops the fraction, toward zero; scale 0.
    decimal_number truncate() const noexcept;

    // The nearest double of the model's conversion (float: that double, rounded).
    double to_double() const noexcept;
    float to_float() const noexcept;
    // Truncated toward zero; beyond the range, the nearest limit and a log line.
    std::int64_t to_int64() const noexcept;
    std::int32_t to_int32() const noexcept;

    // "-12.3400", "0.5", "7". Locale-free; a negative zero writes no sign.
    std::string to_string() const;
    // The same text into `out`, reusing its space (no allocation once it is large enough).
    void write_text(std::string& out) const;
    // Reads exactly that form back: optional "-", one or more digits, and
    // optionally "." with 1 to 28 digits; the scale is the number of fraction
    // digits. Anything else (spaces, "+", exponents, grouping, a comma, a
    // mantissa beyond 96 bits) is nullopt. Never throws.
    static std::optional<decimal_number> parse(std::string_view text) noexcept;

    // Where overflow lines go; nullptr writes to standard error.
    static void set_overflow_log(log_sink* sink) noexcept;

private:
    static constexpr std::uint32_t sign_bit = 0x80000000u;

    std::uint64_t low_ = 0;   // mantissa bits 0..63
    std::uint32_t high_ = 0;  // mantissa bits 64..95
    std::uint32_t flags_ = 0; // bit 31 sign, bits 16..23 scale

    friend struct decimal_access;
};

}  // namespace grim
