/*
 * Converts between a calendar date-time with a UTC offset, its fixed 25-character text and seconds
 * since 1970. Parsing and writing share the same column layout, and parsing ends in the same range
 * check that callers can use alone. Spans go through the seconds of each value, where the offset
 * has already been taken out, so values with different offsets can be compared. Nothing is kept
 * between calls.
 */
#include "platform/date_time.h"

#include <chrono>
#include <ctime>

namespace grim {

namespace {

// 840 minutes either way, the bound for parsed offsets as well as for values built by hand.
constexpr int max_offset_minutes = 14 * 60;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(int year, int month, int day) noexcept {
    // Dates before 1970 give negative counts: 1970-01-02 is 1, 1969-12-31 is -1.
    const std::chrono::sys_days d = std::chrono::year_month_day{
        std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
        std::chrono::day{static_cast<unsigned>(day)}};
    return d.time_since_epoch().count();
}

// The caller makes sure that at + 1 is inside the text. -1 can't be a real result, so callers test
// for below zero.
int two_digits(std::string_view s, std::size_t at) noexcept {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// Fills from the right and pads with zeros: 7 at width 2 gives "07". The value must not be
// negative, the width at most 8, and digits beyond the width are lost.
void put_digits(std::string& out, int value, int width) {
    char buffer[8];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<std::size_t>(width));
}

}  // namespace

bool is_valid(const local_date_time& t) noexcept {
    // The calendar check below would also take year 0 and negative years, which four digits can't
    // show.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{t.year},
                                          std::chrono::month{static_cast<unsigned>(t.month)},
                                          std::chrono::day{static_cast<unsigned>(t.day)}};
    // Rejects a day past the end of its month: 2023-02-29 fails, 2024-02-29 passes.
    if (!ymd.ok()) return false;
    return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59 && t.utc_offset_minutes >= -max_offset_minutes &&
           t.utc_offset_minutes <= max_offset_minutes;
}

std::string date_time_text(const local_date_time& t) {
    std::string out;
    write_date_time_text(t, out);
    return out;
}

void write_date_time_text(const local_date_time& t, std::string& out) {
    out.clear();
    out.reserve(25);
    put_digits(out, t.year, 4);
    out.push_back('-');
    put_digits(out, t.month, 2);
    out.push_back('-');
    put_digits(out, t.day, 2);
    out.push_back('T');
    put_digits(out, t.hour, 2);
    out.push_back(':');
    put_digits(out, t.minute, 2);
    out.push_back(':');
    put_digits(out, t.second, 2);
    const int offset = t.utc_offset_minutes;
    out.push_back(offset < 0 ? '-' : '+');
    // Sign and magnitude are written apart, since / and % on a negative offset would hand negative
    // values to put_digits: -90 becomes "-01:30".
    const int magnitude = offset < 0 ? -offset : offset;
    put_digits(out, magnitude / 60, 2);
    out.push_back(':');
    put_digits(out, magnitude % 60, 2);
}

std::optional<local_date_time> parse_date_time(std::string_view s) noexcept {
    // 0123456789012345678901234
    // 2026-12-27T14:05:09+01:00
    if (s.size() != 25) return std::nullopt;
    if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        (s[19] != '+' && s[19] != '-') || s[22] != ':')
        return std::nullopt;
    const int century = two_digits(s, 0), year_in = two_digits(s, 2);
    const int month = two_digits(s, 5), day = two_digits(s, 8);
    const int hour = two_digits(s, 11), minute = two_digits(s, 14), second = two_digits(s, 17);
    const int off_h = two_digits(s, 20), off_m = two_digits(s, 23);
    // Offset minutes need their own test: "+01:75" would add up to 135, which is_valid accepts.
    // The other ranges are left to is_valid.
    if (century < 0 || year_in < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
        off_h < 0 || off_m < 0 || off_m > 59)
        return std::nullopt;
    local_date_time t;
    t.year = century * 100 + year_in;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    const int offset = off_h * 60 + off_m;
    // "-00:00" is accepted and becomes offset 0, so it is written back as "+00:00".
    t.utc_offset_minutes = s[19] == '-' ? -offset : offset;
    if (!is_valid(t)) return std::nullopt;
    return t;
}

local_date_time now_local() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a local conversion the same instant is given in UTC, offset 0.
    if (localtime_r(&now, &local) == nullptr) return local_date_time_at(static_cast<std::int64_t>(now), 0);
    local_date_time t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    // tm_gmtoff is in seconds east of UTC, so 3600 becomes 60.
    t.utc_offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
    return t;
}

std::int64_t unix_seconds(const local_date_time& t) noexcept {
    const std::int64_t days = days_from_civil(t.year, t.month, t.day);
    const std::int64_t local_seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    // Local is UTC plus offset, so the offset comes off: 1970-01-01T01:00:00+01:00 is 0.
    return local_seconds - static_cast<std::int64_t>(t.utc_offset_minutes) * 60;
}

local_date_time local_date_time_at(std::int64_t seconds, int utc_offset_minutes) noexcept {
    const std::int64_t local = seconds + static_cast<std::int64_t>(utc_offset_minutes) * 60;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // Division truncates toward zero, but the time of day must lie in 0..86399. With -1 second at
    // offset 0, rest -1 becomes 86399 and days 0 becomes -1: 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    local_date_time t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.utc_offset_minutes = utc_offset_minutes;
    return t;
}

time_span span_between(const local_date_time& from, const local_date_time& to) noexcept {
    // From 12:00+01:00 to 12:00+00:00 on the same date is 3600 seconds, though the clock readings
    // agree.
    return time_span{unix_seconds(to) - unix_seconds(from)};
}

}  // namespace grim
