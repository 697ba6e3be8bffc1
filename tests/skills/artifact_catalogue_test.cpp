// The stored artifact slots as the game reads them, the kinds' values and the prices in gems.
#include <gtest/gtest.h>

#include <locale>

#include "skills/artifact_catalogue.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

struct stored_case {
    const char* what;
    std::string stored;
    std::string read;        // what the game makes of it
    int faults;              // log lines it gives
    std::string compacted;   // the same after the screen has opened
};

class stored_artifacts : public ::testing::TestWithParam<stored_case> {};

TEST_P(stored_artifacts, bad_records_empty_their_own_slot_only) {
    const stored_case& c = GetParam();
    std::vector<std::string> faults;
    EXPECT_EQ(artifact_string_ok(c.stored), c.faults == 0);
    EXPECT_EQ(artifact_string_fixed(c.stored, &faults), c.read);
    EXPECT_EQ(static_cast<int>(faults.size()), c.faults);
    EXPECT_EQ(artifact_string_compacted(c.stored), c.compacted);
}

INSTANTIATE_TEST_SUITE_P(
    table, stored_artifacts,
    ::testing::Values(
        stored_case{"seven good records", "a10b21c32d43e54f15l59", "a10b21c32d43e54f15l59", 0, "a10b21c32d43e54f15l59"},
        stored_case{"gaps move to the end", "a10000b20000000000000", "a10000b20000000000000", 0, "a10b20000000000000000"},
        // A level digit 0 before a gap is part of its record, not of the gap.
        stored_case{"zeros across records stay", "a20h50000000000000000", "a20h50000000000000000", 0, "a20h50000000000000000"},
        stored_case{"short: missing records are empty", "a10b2", "a10000000000000000000", 6, "a10000000000000000000"},
        stored_case{"long: past the seventh is dropped", "a10b20c30d40e50f10g10h10", "a10b20c30d40e50f10g10", 1, "a10b20c30d40e50f10g10"},
        stored_case{"bad letter m and capital A", "m10A20c30000000000000", "000000c30000000000000", 2, "c30000000000000000000"},
        stored_case{"bad stars 0 and 6", "a00b60c50000000000000", "000000c50000000000000", 2, "c50000000000000000000"},
        stored_case{"bad level digit", "a1xb20000000000000000", "000b20000000000000000", 1, "b20000000000000000000"},
        stored_case{"not text at all", std::string("a1\0b20000000000000000", 21), "000b20000000000000000", 1, "b20000000000000000000"}),
    testing::named_by_what{});

TEST(artifact_values, follow_stars_and_level_in_float_steps) {
    auto value = [](const char* r, int which) { return artifact_bonus_value(parse_artifact_record(r), which); };
    EXPECT_EQ(value("h59", 0), 140.0f);
    EXPECT_EQ(value("h59", 1), 3.0f + 0.05f * 9);
    EXPECT_EQ(general_number_text(value("h59", 1)), "3.45");
    EXPECT_EQ(general_number_text(value("b30", 0)), "4");
    EXPECT_EQ(general_number_text(value("g34", 0)), "4.8");
    EXPECT_EQ(general_number_text(value("l59", 0)), "7.8");
    EXPECT_EQ(general_number_text(value("b13", 0)), "2.3");
    EXPECT_EQ(value("a10", 1), 0.0f) << "a one-bonus kind has no second value";
    EXPECT_EQ(value("000", 0), 0.0f);
}

// A comma as the decimal point in the program's locale changes no text of the game.
struct comma_point : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(artifact_values, number_texts_are_the_same_in_any_locale) {
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new comma_point));
    EXPECT_EQ(general_number_text(3.45f), "3.45");
    EXPECT_EQ(general_number_text(0.05f), "0.05");
    std::locale::global(before);
}

TEST(artifact_prices, roll_level_up_and_sale) {
    // Roll price by filled slots.
    const int rolls[] = {300, 600, 900, 1200, 1500, 2000, 3000, 4000};
    for (int filled = 0; filled <= 7; ++filled) EXPECT_EQ(artifact_roll_price(filled), rolls[filled]) << filled;
    // Level-up from digit d costs 300 × (d + 1): 2700 from 8 to the top.
    EXPECT_EQ(artifact_up_price(0), 300);
    EXPECT_EQ(artifact_up_price(8), 2700);
    // Sale: (d + 1) × (50 × stars + 50).
    EXPECT_EQ(artifact_sale_value(1, 0), 100);
    EXPECT_EQ(artifact_sale_value(3, 4), 1000);
    EXPECT_EQ(artifact_sale_value(5, 9), 3000);
}

TEST(artifact_prices, stars_of_the_roll_and_their_odds) {
    const std::pair<int, int> edges[] = {{1, 5}, {10, 5}, {11, 4}, {40, 4}, {41, 3}, {190, 3}, {191, 2}, {500, 2}, {501, 1}, {999, 1}};
    for (auto [roll, stars] : edges) EXPECT_EQ(artifact_stars_of_roll(roll), stars) << roll;
    int count[6] = {};
    for (int roll = 1; roll <= 999; ++roll) ++count[artifact_stars_of_roll(roll)];
    EXPECT_EQ(count[5], 10);
    EXPECT_EQ(count[4], 30);
    EXPECT_EQ(count[3], 150);
    EXPECT_EQ(count[2], 310);
    EXPECT_EQ(count[1], 499);
}

}  // namespace
}  // namespace grim
