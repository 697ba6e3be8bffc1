#pragma once
// The time server's reply, read by character positions counted from 0: the day key is the first
// 11 characters, the hour stands at 12-13 (00 to 23) and the minute at 15-16 (00 to 59).
// "2026.12.27. 14:05:09" is the day "2026.12.27." at 14:05. Nothing else of the reply is used.
// A day key is a real date: four digits of the year, two of the month and two of the day, each
// followed by one character that is not a digit ("2026.12.27.").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

struct time_server_time {
    std::string day_key;
    std::int64_t day = 0;   // the day key's date, in days since 1970-01-01
    int hour = 0;
    int minute = 0;
};

// The reply's day and time, or nothing when it is short or malformed or its day key is not a
// date, with the reason in `why`.
std::optional<time_server_time> read_time_server_reply(std::string_view reply, std::string& why);

// A day key's date in days since 1970-01-01, or nothing when the key is not a real date.
std::optional<std::int64_t> day_key_date(std::string_view key);

}  // namespace grim
