/*
 * Decides whether the started video driver is acceptable by comparing names without regard to
 * case.
 */
#include "platform/sdl/video_driver.h"

#include <algorithm>
#include <cctype>

namespace grim::sdl {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool names(std::string_view list, std::string_view driver) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        // Without a comma, substr takes the whole rest, so the last name is compared too.
        if (same_name(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

// With an empty request, names finds nothing and an invisible driver is refused.
bool shows_a_window(std::string_view driver, std::string_view requested) {
    const bool invisible = same_name(driver, "offscreen") || same_name(driver, "dummy");
    return !invisible || names(requested, driver);
}

}  // namespace grim::sdl
