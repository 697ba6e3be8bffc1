// The short text of a large number: below 100000 the integer, above it four digits and a suffix.
#include <algorithm>
#include <charconv>
#include <string>

#include "core/game_manager_script.h"

namespace grim {

namespace {

// The bands from 10^5 up: how many digits stand before the point, and the suffix.
struct band {
    int digits_before_point;   // 2, 3 or 4 (4: no point)
    const char* suffix;
};

// Index: number of integer digits minus 6 (six digits = 10^5 to 10^6).
constexpr band bands[] = {
    {3, "K"}, {4, "K"}, {2, "M"}, {3, "M"}, {4, "M"}, {2, "G"}, {3, "G"}, {4, "G"}, {2, "T"},
    {3, "T"}, {4, "T"}, {2, "P"}, {3, "P"}, {4, "P"}, {2, "E"}, {3, "E"}, {4, "E"}, {2, "A"},
    {3, "A"}, {4, "A"}, {2, "B"}, {3, "B"}, {4, "B"},
};
constexpr int integer_last_band = 13;   // 64-bit integers stop at "P"
constexpr int decimal_last_band = 22;   // decimals go on to "B"

// Cuts `text`, whose first `k` characters are the integer part's digits of a number of at
// least 1, to its short form in place.
void shorten(std::string& text, std::size_t k, int last_band) {
    if (k <= 5) {
        text.resize(k);
        return;
    }
    const band& b = bands[std::min(static_cast<int>(k) - 6, last_band)];
    text.resize(4);
    if (b.digits_before_point < 4) text.insert(static_cast<std::size_t>(b.digits_before_point), 1, '.');
    text += b.suffix;
}

}  // namespace

// Both write into number_string's own space, so that a counter refreshed at every coin allocates nothing.
void game_manager_script::number_string_change(std::int64_t number) {
    if (number < 1) {
        number_string = "0";
        return;
    }
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    number_string.assign(digits, static_cast<std::size_t>(end - digits));
    shorten(number_string, number_string.size(), integer_last_band);
}

void game_manager_script::number_string_change_gold(const decimal_number& number) {
    if (number < decimal_number(1)) {
        number_string = "0";
        return;
    }
    number.write_text(number_string);
    const auto point = number_string.find('.');
    shorten(number_string, point == std::string::npos ? number_string.size() : point, decimal_last_band);
}

}  // namespace grim
