/*
 * Turns the server's text into a day number, hour and minute. The length check comes first because
 * the digit readers index without bounds checks; then the key's bytes, the clock and last the date
 * are checked, and the first failure fills why and ends the reading.
 */
#include "core/time_server_reply.h"

#include "platform/date_time.h"

namespace grim {

namespace {

int two_digits(std::string_view s, std::size_t at) {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// -1 marks a non-digit; day_key_date passes it on unchecked and relies on is_valid to refuse it.
int digits(std::string_view s, std::size_t at, std::size_t count) {
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

std::optional<std::int64_t> day_key_date(std::string_view key) {
    if (key.size() != 11) return std::nullopt;
    // The separators may differ from one another, but a digit here would mean the fields are
    // shifted.
    for (std::size_t at : {4u, 7u, 10u}) {
        const auto c = static_cast<unsigned char>(key[at]);
        if ((c >= '0' && c <= '9') || c < 0x20 || c >= 0x7f) return std::nullopt;
    }
    const local_date_time date{digits(key, 0, 4), digits(key, 5, 2), digits(key, 8, 2), 0, 0, 0, 0};
    if (!is_valid(date)) return std::nullopt;
    // Midnight divides evenly: 1970-01-02 is 86400 seconds, so day 1.
    return unix_seconds(date) / 86400;
}

std::optional<time_server_time> read_time_server_reply(std::string_view reply, std::string& why) {
    if (reply.size() < 17) {
        why = "it is " + std::to_string(reply.size()) + " characters long, shorter than 17";
        return std::nullopt;
    }
    // Checked before the key is quoted in why below, so the message stays printable.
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
    const std::string_view key = reply.substr(0, 11);
    const std::optional<std::int64_t> day = day_key_date(key);
    if (!day) {
        why = "its day key '" + std::string(key) + "' is not a date";
        return std::nullopt;
    }
    return time_server_time{std::string(key), *day, hour, minute};
}

}  // namespace grim
