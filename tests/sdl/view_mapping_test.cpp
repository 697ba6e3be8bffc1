// Window points to canvas points through the 9:16 viewport, for the window shapes players have.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/sdl/view_mapping.h"
#include "tests/support/case_names.h"

namespace grim::sdl {
namespace {

struct mapping_case {
    const char* what;
    int width, height;
    vec2 window_point;
    std::optional<vec2> canvas_point;   // nothing: on a black bar
};
// Test lists and failures show a case by what it shows, not by its bytes.
void PrintTo(const mapping_case& c, std::ostream* os) { *os << c.what; }

class window_to_canvas_table : public ::testing::TestWithParam<mapping_case> {};

TEST_P(window_to_canvas_table, maps_through_the_letterbox) {
    const mapping_case& c = GetParam();
    const rect vp = letterbox_viewport(c.width, c.height);
    const auto got = window_to_canvas(c.width, c.height, vp, {1080, 1920}, c.window_point);
    ASSERT_EQ(got.has_value(), c.canvas_point.has_value()) << c.what;
    if (got) {
        EXPECT_NEAR(got->x, c.canvas_point->x, 0.01f) << c.what;
        EXPECT_NEAR(got->y, c.canvas_point->y, 0.01f) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    windows, window_to_canvas_table,
    ::testing::Values(
        // 540 x 960: the whole window, half a pixel per canvas unit.
        mapping_case{"540 centre", 540, 960, {270, 480}, vec2{0, 0}},
        mapping_case{"540 top left", 540, 960, {0, 0}, vec2{-540, 960}},
        mapping_case{"540 lower right quarter", 540, 960, {405, 720}, vec2{270, -480}},
        mapping_case{"540 past the right edge", 540, 960, {540, 480}, std::nullopt},
        // 1080 x 1920: one pixel per unit.
        mapping_case{"1080 centre", 1080, 1920, {540, 960}, vec2{0, 0}},
        mapping_case{"1080 skill bar", 1080, 1920, {540, 1890}, vec2{0, -930}},
        // 1920 x 1080: bars left and right; the view is 607.5 pixels wide from x 656.25.
        mapping_case{"wide centre", 1920, 1080, {960, 540}, vec2{0, 0}},
        mapping_case{"wide left bar", 1920, 1080, {100, 540}, std::nullopt},
        mapping_case{"wide right bar", 1920, 1080, {1800, 540}, std::nullopt},
        mapping_case{"wide view's left edge", 1920, 1080, {656.25f, 0}, vec2{-540, 960}},
        mapping_case{"wide view's lower right", 1920, 1080, {1263.0f, 1079.0f}, vec2{538.67f, -958.22f}},
        // 1080 x 2400: bars of 240 pixels above and below.
        mapping_case{"tall centre", 1080, 2400, {540, 1200}, vec2{0, 0}},
        mapping_case{"tall top bar", 1080, 2400, {540, 100}, std::nullopt},
        mapping_case{"tall bottom bar", 1080, 2400, {540, 2300}, std::nullopt},
        mapping_case{"tall view's first row", 1080, 2400, {0.5f, 240.5f}, vec2{-539.5f, 959.5f}},
        mapping_case{"tall view's last row", 1080, 2400, {1079, 2159}, vec2{539, -959}}),
    testing::named_by_what{});

TEST(letterbox, fits_nine_by_sixteen_as_the_camera_does) {
    auto near = [](rect a, rect b) {
        return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.w - b.w) < 1e-5f &&
               std::abs(a.h - b.h) < 1e-5f;
    };
    EXPECT_TRUE(near(letterbox_viewport(1080, 1920), {0, 0, 1, 1}));
    EXPECT_TRUE(near(letterbox_viewport(1080, 2400), {0, 0.1f, 1, 0.8f}));
    EXPECT_TRUE(near(letterbox_viewport(1536, 2048), {0.125f, 0, 0.75f, 1}));
    EXPECT_TRUE(near(letterbox_viewport(0, 0), {0, 0, 1, 1}));   // a window not yet sized
}

TEST(world_mapping, ortho_size_is_half_the_view_height) {
    // 960 pixels high, ortho 8: 60 pixels a unit; the camera at (1, 2).
    const auto m = world_mapping::fit({0, 0, 540, 960}, 8, {1, 2});
    const vec2 centre = m.to_window({1, 2});
    EXPECT_FLOAT_EQ(centre.x, 270);
    EXPECT_FLOAT_EQ(centre.y, 480);
    const vec2 top = m.to_window({1, 10});
    EXPECT_FLOAT_EQ(top.y, 0);
    const vec2 right = m.to_window({2, 2});
    EXPECT_FLOAT_EQ(right.x, 330);
}

}  // namespace
}  // namespace grim::sdl
