// The PNG encoder's output reads back to the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/png_writer.h"
#include "tests/sdl/png_reader.h"

namespace grim::sdl {
namespace {

TEST(png_writer, pixels_survive_the_round_trip) {
    const int w = 37, h = 11;   // odd sizes catch row mistakes
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    // The low byte of this mix starts 0, 239, 222 and the shifted term keeps it from repeating
    // every 256 bytes, so a swapped channel or displaced row shows. Alpha varies too, so colours
    // must survive under partial transparency.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 7919u) ^ (i >> 3));
    const decoded d = read_png(encode_png(w, h, px.data()));
    EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.rgba, px);
}

TEST(png_writer, refuses_bad_sizes_and_unwritable_files) {
    // One whole RGBA pixel, enough for the 1 x 1 write below, so that call has only its path to
    // fail on.
    const std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(encode_png(0, 5, one).empty());
    EXPECT_TRUE(encode_png(1, 1, nullptr).empty());
    std::string error;
    EXPECT_FALSE(write_png("/nonexistent-folder/shot.png", 1, 1, one, error));
    // The message must name the path that failed.
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace grim::sdl
