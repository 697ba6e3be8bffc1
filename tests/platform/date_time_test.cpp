// The close time as stored text, and the span of an absence measured on real instants.
#include <gtest/gtest.h>

#include <random>

#include "platform/date_time.h"

namespace grim {
namespace {

local_date_time at(const char* text) {
    auto t = parse_date_time(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(local_date_time{});
}

TEST(date_time, text_is_iso_local_time_with_offset) {
    const local_date_time t{2026, 12, 27, 14, 5, 9, 60};
    EXPECT_EQ(date_time_text(t), "2026-12-27T14:05:09+01:00");
    EXPECT_EQ(date_time_text({1999, 1, 2, 3, 4, 5, -(5 * 60 + 30)}), "1999-01-02T03:04:05-05:30");
    EXPECT_EQ(date_time_text({2030, 6, 30, 23, 59, 59, 0}), "2030-06-30T23:59:59+00:00");
    EXPECT_EQ(parse_date_time("2026-12-27T14:05:09+01:00"), t);

    // Every instant over four centuries, seen from a spread of offsets, reads back.
    std::mt19937_64 rng(3);
    const std::int64_t first = unix_seconds({1900, 1, 1, 0, 0, 0, 0});
    const std::int64_t last = unix_seconds({2300, 1, 1, 0, 0, 0, 0});
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t s = first + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(last - first));
        const int offset = static_cast<int>(rng() % 1681) - 840;
        const local_date_time t2 = local_date_time_at(s, offset);
        ASSERT_TRUE(is_valid(t2));
        EXPECT_EQ(unix_seconds(t2), s);
        EXPECT_EQ(parse_date_time(date_time_text(t2)), t2) << date_time_text(t2);
    }
}

TEST(date_time, parser_rejects_anything_else) {
    EXPECT_TRUE(parse_date_time("2028-02-29T00:00:00+14:00").has_value());
    EXPECT_TRUE(parse_date_time("2000-02-29T23:59:59-14:00").has_value());
    for (const char* bad : {
             "", "2026-12-27", "2026-12-27T14:05:09", "2026-12-27T14:05:09Z", "2026-12-27 14:05:09+01:00",
             "2026-12-27t14:05:09+01:00", "2026-12-27T14:05:09+0100", "2026-12-27T14:05:09+01:00 ",
             " 2026-12-27T14:05:09+01:00", "2026-13-01T00:00:00+00:00", "2026-00-01T00:00:00+00:00",
             "2026-02-29T00:00:00+00:00", "1900-02-29T00:00:00+00:00", "2026-04-31T00:00:00+00:00",
             "2026-01-00T00:00:00+00:00", "0000-01-01T00:00:00+00:00", "2026-01-01T24:00:00+00:00",
             "2026-01-01T00:60:00+00:00", "2026-01-01T00:00:60+00:00", "2026-01-01T00:00:00+14:01",
             "2026-01-01T00:00:00+01:60", "2026-01-01T00:00:00*01:00", "2026/01/01T00:00:00+00:00",
             "27.12.2026 14:05:09", "12/27/2026 2:05:09 PM", "2026-1-01T00:00:00+00:00x",
             "+026-01-01T00:00:00+00:00", "2026-01-01T00:00:0a+00:00"}) {
        EXPECT_FALSE(parse_date_time(bad).has_value()) << bad;
    }
}

TEST(date_time, spans_count_real_seconds) {
    // Across the spring clock change: 01:30 winter time to 03:30 summer time is one hour.
    EXPECT_EQ(span_between(at("2026-03-29T01:30:00+01:00"), at("2026-03-29T03:30:00+02:00")).total_seconds(), 3600);
    // Across the autumn change the clock shows the same hour twice.
    EXPECT_EQ(span_between(at("2026-10-25T02:30:00+02:00"), at("2026-10-25T02:30:00+01:00")).total_hours(), 1);
    // Flying from Seoul to London.
    EXPECT_EQ(span_between(at("2026-07-01T10:00:00+09:00"), at("2026-07-01T10:00:00+01:00")).total_hours(), 8);
    // Over a leap day and a year end.
    EXPECT_EQ(span_between(at("2027-12-31T23:00:00+00:00"), at("2028-03-01T00:00:00+00:00")).total_days(), 60);

    const time_span s = span_between(at("2026-01-01T00:00:00+00:00"), at("2026-01-01T01:59:59+00:00"));
    EXPECT_EQ(s.total_seconds(), 7199);
    EXPECT_EQ(s.total_minutes(), 119);
    EXPECT_EQ(s.total_hours(), 1);
    // A clock set back: negative, truncated toward zero.
    const time_span back = span_between(at("2026-01-01T00:01:30+00:00"), at("2026-01-01T00:00:00+00:00"));
    EXPECT_EQ(back.total_seconds(), -90);
    EXPECT_EQ(back.total_minutes(), -1);
    EXPECT_EQ(back.total_hours(), 0);

    EXPECT_EQ(unix_seconds(at("1970-01-01T00:00:00+00:00")), 0);
    EXPECT_EQ(unix_seconds(at("2000-03-01T09:00:00+09:00")), 951868800);
}

TEST(date_time, now_is_a_valid_local_time) {
    const local_date_time now = now_local();
    ASSERT_TRUE(is_valid(now)) << date_time_text(now);
    EXPECT_EQ(parse_date_time(date_time_text(now)), now);
    EXPECT_GE(now.year, 2024);
}

}  // namespace
}  // namespace grim
