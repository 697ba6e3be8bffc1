#pragma once
// Integer text in the game's stored form: an optional "-" and decimal digits.
// Mana is stored this way; duel messages carry counts this way. Locale-free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

std::string int64_text(std::int64_t value);
std::string int32_text(std::int32_t value);
// A 32-bit float in the general number format, locale-free: the shortest text that reads back to
// the same float, with '.' as the separator ("12.5", "100", "-0.25").
std::string float_text(float value);
// A float as the game writes it in texts: its general form with up to seven significant digits
// and no trailing zeros, always "." for the point, whatever the locale (20, 2.3, 3.45).
std::string general_number_text(float value);

// Strict readers of that form: an optional "-" then one or more digits and
// nothing else (no spaces, no "+", no grouping, no exponent). A value outside
// the type's range is nullopt as well. Never throws.
std::optional<std::int64_t> parse_int64(std::string_view text) noexcept;
std::optional<std::int32_t> parse_int32(std::string_view text) noexcept;

}  // namespace grim
