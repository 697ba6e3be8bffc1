// The short text of a large number: below 100000 the integer, above it four digits and a suffix.
#include <algorithm>
#include <string_view>

#include "core/game_manager_script.h"
#include "platform/number_text.h"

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

// `digits`: the integer part's digits of a number of at least 1.
std::string shorten(std::string_view digits, int last_band) {
    const int k = static_cast<int>(digits.size());
    if (k <= 5) return std::string(digits);
    const int index = std::min(k - 6, last_band);
    const band& b = bands[index];
    std::string out(digits.substr(0, 4));
    if (b.digits_before_point < 4) out.insert(static_cast<std::size_t>(b.digits_before_point), ".");
    return out + b.suffix;
}

}  // namespace

void game_manager_script::number_string_change(std::int64_t number) {
    number_string = int64_text(number);
    if (number < 1) {
        number_string = "0";
        return;
    }
    number_string = shorten(number_string, integer_last_band);
}

void game_manager_script::number_string_change_gold(const decimal_number& number) {
    number_string = number.to_string();
    if (number < decimal_number(1)) {
        number_string = "0";
        return;
    }
    const auto point = number_string.find('.');
    number_string = shorten(std::string_view(number_string).substr(0, point), decimal_last_band);
}

}  // namespace grim
