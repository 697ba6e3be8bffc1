#include "core/time_server_reply.h"

namespace grim {

namespace {

int two_digits(std::string_view s, std::size_t at) {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::optional<time_server_time> read_time_server_reply(std::string_view reply, std::string& why) {
    if (reply.size() < 17) {
        why = "it is " + std::to_string(reply.size()) + " characters long, shorter than 17";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 11; ++i) {
        const auto c = static_cast<unsigned char>(reply[i]);
        if (c < 0x20 || c >= 0x7f) {
            why = "its day key holds a byte that is not printable ASCII";
            return std::nullopt;
        }
    }
    const int hour = two_digits(reply, 12), minute = two_digits(reply, 15);
    if (hour < 0 || minute < 0) {
        why = "its hour or minute is not two digits";
        return std::nullopt;
    }
    if (hour > 23 || minute > 59) {
        why = "its hour or minute is out of range";
        return std::nullopt;
    }
    return time_server_time{std::string(reply.substr(0, 11)), hour, minute};
}

}  // namespace grim
