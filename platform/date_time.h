#pragma once
// The device's local date and time with its offset from UTC, as the game keeps
// the close time ("SAVE_GAME_CLOSE_TIME"): ISO 8601 local time with the offset,
// "2026-12-27T14:05:09+01:00". Spans are measured on the absolute instants, so
// an absence across a clock change (or a trip to another time zone) is counted
// in real seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

struct local_date_time {
    int year = 1970;   // 1..9999
    int month = 1;     // 1..12
    int day = 1;       // 1..days in the month
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int utc_offset_minutes = 0;  // -840..840 (local = UTC + offset)

    friend bool operator==(const local_date_time&, const local_date_time&) = default;
};

// Every field in its range, the day existing in its month (leap years included).
bool is_valid(const local_date_time& t) noexcept;

// "YYYY-MM-DDTHH:MM:SS+HH:MM" (a zero offset is "+00:00"). Meant for valid values.
std::string date_time_text(const local_date_time& t);
// The same text written over `out`, in its room once it has held one (no allocation then).
void write_date_time_text(const local_date_time& t, std::string& out);
// Exactly that form, 25 characters, with a valid date, time and offset;
// anything else is nullopt. Never throws.
std::optional<local_date_time> parse_date_time(std::string_view text) noexcept;

// Now, from the system clock, to the second, with the current local offset.
local_date_time now_local();

// Seconds since 1970-01-01T00:00:00Z of the instant the value names.
std::int64_t unix_seconds(const local_date_time& t) noexcept;
// The local date-time of an instant, seen with the given offset.
local_date_time local_date_time_at(std::int64_t unix_seconds, int utc_offset_minutes) noexcept;

// A span in whole seconds; the totals are truncated toward zero (-90 s is -1 minute).
struct time_span {
    std::int64_t seconds = 0;

    std::int64_t total_seconds() const noexcept { return seconds; }
    std::int64_t total_minutes() const noexcept { return seconds / 60; }
    std::int64_t total_hours() const noexcept { return seconds / 3600; }
    std::int64_t total_days() const noexcept { return seconds / 86400; }

    friend bool operator==(const time_span&, const time_span&) = default;
};

// to − from, on the instants: negative when `to` is the earlier one.
time_span span_between(const local_date_time& from, const local_date_time& to) noexcept;

}  // namespace grim
