// Screenshots taken by the headless driver: the demo scene with every kind of element, and the
// game's loading scene when it is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game_registry.h"
#include "platform/sdl/desktop.h"
#include "tests/sdl/png_reader.h"

namespace grim::sdl {
namespace {

// Runs a driver script on a scene folder; returns the exit code, with the error text in `err`.
int run_script(const std::string& scene_dir, const std::string& first_scene, const std::string& script, std::string& err) {
    component_registry registry;
    register_game(registry);
    headless_options o;
    o.scene_dir = scene_dir;
    headless_host host(registry, std::move(o));
    driver_options d;
    d.first_scene = first_scene;
    d.screenshot = desktop_screenshots(GRIM_ASSET_DIR);
    std::istringstream in(script);
    std::ostringstream out, errors;
    const int code = run_driver(host, in, out, errors, d);
    err = errors.str();
    return code;
}

// The picture is an opaque 8-bit RGBA PNG of the size asked and shows something: many colours,
// and not one colour filling it.
void expect_a_picture(const std::string& file, int width = 540, int height = 960) {
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const decoded png = read_png(file_bytes(file));
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    EXPECT_TRUE(png.rgba_8_bit) << file;
    for (std::size_t i = 3; i < png.rgba.size(); i += 4) {
        if (png.rgba[i] != 255) {   // the screen is opaque
            ADD_FAILURE() << file << ": pixel " << i / 4 << " has alpha " << int{png.rgba[i]};
            break;
        }
    }
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < png.rgba.size(); i += 4 * 7)
        colours.insert(static_cast<std::uint32_t>(png.rgba[i]) << 16 | static_cast<std::uint32_t>(png.rgba[i + 1]) << 8 | png.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << file;
}

std::string shot_dir() {
    std::filesystem::create_directories(GRIM_SHOT_DIR);
    return GRIM_SHOT_DIR;
}

TEST(screenshot, the_demo_scene_draws_every_kind_of_element_at_the_window_size_or_the_size_asked) {
    struct shot {
        const char* name;
        const char* size;
        int width, height;
    };
    for (const shot& c : {shot{"sdl_demo.png", "", 540, 960}, shot{"sdl_demo_full.png", " 1080x1920", 1080, 1920}}) {
        const std::string file = shot_dir() + "/" + c.name;
        std::filesystem::remove(file);
        std::string err;
        const int code = run_script(std::string(GRIM_SDL_TEST_DIR) + "/scenes", "sdl_demo",
                                    "frames 20\nscreenshot " + file + c.size + "\n", err);
        if (code != 0 && err.find("software renderer") != std::string::npos) GTEST_SKIP() << err;
        ASSERT_EQ(code, 0) << err;
        expect_a_picture(file, c.width, c.height);
    }
}

TEST(screenshot, the_loading_scene) {
    const std::string scenes = std::string(GRIM_ASSET_DIR) + "/scenes";
    if (!std::filesystem::exists(scenes + "/load.json")) GTEST_SKIP() << "the game has no loading scene yet";
    const std::string first = shot_dir() + "/load_start.png", later = shot_dir() + "/load_later.png";
    std::string err;
    const int code = run_script(scenes, "load", "screenshot " + first + "\nframes 4\nscreenshot " + later + "\n", err);
    if (code != 0 && err.find("software renderer") != std::string::npos) GTEST_SKIP() << err;
    ASSERT_EQ(code, 0) << err;
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(later));
    EXPECT_NE(file_bytes(first), file_bytes(later));   // the percent moved on
}

TEST(screenshot, a_bad_file_name_is_an_error_not_a_crash) {
    std::string err;
    const int code = run_script(std::string(GRIM_SDL_TEST_DIR) + "/scenes", "sdl_demo",
                                "screenshot /nonexistent-folder/x.png\n", err);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("screenshot failed"), std::string::npos) << err;
}

}  // namespace
}  // namespace grim::sdl
