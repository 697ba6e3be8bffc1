/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * locale.
 */
#include "platform/number_text.h"

#include <charconv>
#include <system_error>

namespace grim {

namespace {

template <typename T>
std::string integer_text(T value) {
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
    // cannot run out of room. No terminator is written; result.ptr marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename T>
std::optional<T> parse_integer(std::string_view text) noexcept {
    // from_chars takes exactly "-"? digits, base 10, and reports overflow;
    // the whole text must be used.
    if (text.empty()) return std::nullopt;
    T value{};
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12a" converts to 12 without an error but stops before the end, while
    // a number too large is consumed whole and shows only in ec.
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string float_text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string general_number_text(float value) {
    char buffer[48];
    // The precision of 7 rounds, so unlike float_text this may not read back to the same float:
    // 16777216 becomes "1.677722e+07".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::string int64_text(std::int64_t value) { return integer_text(value); }
std::string int32_text(std::int32_t value) { return integer_text(value); }

std::optional<std::int64_t> parse_int64(std::string_view text) noexcept {
    return parse_integer<std::int64_t>(text);
}

std::optional<std::int32_t> parse_int32(std::string_view text) noexcept {
    return parse_integer<std::int32_t>(text);
}

}  // namespace grim
