#pragma once
// The time server's reply, read by character positions counted from 0: the day key is the first
// 11 characters, the hour stands at 12-13 (00 to 23) and the minute at 15-16 (00 to 59).
// "2026.12.27. 14:05:09" is the day "2026.12.27." at 14:05. Nothing else of the reply is used.
#include <optional>
#include <string>
#include <string_view>

namespace grim {

struct time_server_time {
    std::string day_key;
    int hour = 0;
    int minute = 0;
};

// The reply's day and time, or nothing when it is short or malformed, with the reason in `why`.
// The day key must be 11 printable ASCII characters, as it is stored and logged.
std::optional<time_server_time> read_time_server_reply(std::string_view reply, std::string& why);

}  // namespace grim
