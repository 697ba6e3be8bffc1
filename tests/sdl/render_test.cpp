// Frames drawn by the software renderer: the letterbox, the engine's drawing order, fills, and
// the text cache's promise not to render a text again while it does not change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/frame_renderer.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/engine_fixture.h"

namespace grim::sdl {
namespace {

struct rgb {
    int r, g, b;
};

class render_fixture : public ::testing::Test {
protected:
    testing::engine_fixture fx;
    memory_log_sink log;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<frame_renderer> frame;
    int width = 540, height = 960;

    void TearDown() override { close(); }
    void close() {
        frame.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    void open(int w, int h, std::string font = default_font_file()) {
        close();
        width = w;
        height = h;
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);   // as screenshots use
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer == nullptr) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
        frame = std::make_unique<frame_renderer>(renderer, log, nullptr, std::move(font));
    }
    void load(const std::string& objects) {
        fx.scenes.add("s", R"({"objects": [)" + objects + "]}");
        fx.start();
        ASSERT_FALSE(fx.eng().load_scene_now("s").has_value()) << log.lines().size();
        fx.eng().frame(1.0f / 60);
    }
    void draw() {
        frame->draw(fx.eng(), width, height);
        SDL_RenderFlush(renderer);
    }
    rgb pixel(int x, int y) const {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        const Uint32 v = row[x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
};

bool is(rgb p, int r, int g, int b) { return std::abs(p.r - r) < 8 && std::abs(p.g - g) < 8 && std::abs(p.b - b) < 8; }

TEST_F(render_fixture, a_wide_window_shows_the_view_between_black_bars) {
    open(960, 540);
    // The camera keeps a full viewport, as it does before it is fitted; a canvas image covers the canvas.
    load(R"({"name": "cam", "components": [{"type": "camera", "background": [0, 0, 1, 1]}]},
            {"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "stripe", "pos": [0, 900], "size": [1080, 120], "components": [{"type": "ui_image", "color": [1, 0, 0, 1]}]}]})");
    draw();
    // The view is 303.75 pixels wide, from x 328.
    EXPECT_TRUE(is(pixel(100, 270), 0, 0, 0));
    EXPECT_TRUE(is(pixel(860, 270), 0, 0, 0));
    EXPECT_TRUE(is(pixel(480, 270), 0, 0, 255));
    EXPECT_TRUE(is(pixel(480, 5), 255, 0, 0));   // the canvas's top edge is the view's
    EXPECT_TRUE(is(pixel(320, 5), 0, 0, 0));     // and stops at the bar

    // A camera fitted by the game keeps its own viewport.
    fx.eng().main_camera()->viewport = {0, 0, 0.5f, 1};
    draw();
    EXPECT_TRUE(is(pixel(100, 270), 0, 0, 255));
    EXPECT_TRUE(is(pixel(600, 270), 0, 0, 0));
}

TEST_F(render_fixture, world_then_canvases_by_sort_order_children_over_parents) {
    open(540, 960);
    load(R"({"name": "top", "components": [{"type": "ui_canvas", "sort_order": 2}], "children": [
              {"name": "green", "pos": [-300, 0], "size": [200, 200], "components": [{"type": "ui_image", "color": [0, 1, 0, 1]}]}]},
            {"name": "low", "components": [{"type": "ui_canvas", "sort_order": 1}], "children": [
              {"name": "red", "size": [800, 200], "components": [{"type": "ui_image", "color": [1, 0, 0, 1]}], "children": [
                {"name": "blue", "pos": [300, 0], "size": [200, 200], "components": [{"type": "ui_image", "color": [0, 0, 1, 1]}]}]}]},
            {"name": "world", "pos": [0, 0], "scale": [20, 20], "components": [{"type": "sprite_renderer", "sprite": "white"}]})");
    draw();
    EXPECT_TRUE(is(pixel(270, 480), 255, 0, 0));   // the canvas over the world
    EXPECT_TRUE(is(pixel(420, 480), 0, 0, 255));   // the child over its parent
    EXPECT_TRUE(is(pixel(120, 480), 0, 255, 0));   // the higher sort order over the lower, though listed first
    EXPECT_TRUE(is(pixel(270, 700), 255, 255, 255));   // the world sprite where nothing covers it
}

TEST_F(render_fixture, fill_amounts_show_part_of_the_image) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "h", "pos": [0, 400], "size": [800, 100], "components": [{"type": "ui_image", "fill": "horizontal", "fill_amount": 0.25}]},
              {"name": "v", "pos": [0, 0], "size": [100, 400], "components": [{"type": "ui_image", "fill": "vertical", "fill_amount": 0.5}]},
              {"name": "r", "pos": [0, -500], "size": [400, 400], "components": [{"type": "ui_image", "fill": "radial", "fill_amount": 0.25}]},
              {"name": "c", "pos": [0, 750], "size": [300, 300], "components": [{"type": "ui_image", "fill": "radial", "fill_amount": 0.25,
                                                                               "fill_origin": "top", "fill_clockwise": false}]},
              {"name": "odd", "pos": [-300.3, 750.7], "size": [176.9, 176.9], "components": [{"type": "ui_image", "fill": "radial", "fill_amount": 0.97,
                                                                                         "fill_origin": "top", "fill_clockwise": false}]}]})");
    draw();
    // Horizontal from the left: x -400 to -200 of 800 (window 70 to 170).
    EXPECT_TRUE(is(pixel(100, 280), 255, 255, 255));
    EXPECT_TRUE(is(pixel(250, 280), 0, 0, 0));
    // Vertical from the bottom: y -200 to 0 (window 480 to 580).
    EXPECT_TRUE(is(pixel(270, 540), 255, 255, 255));
    EXPECT_TRUE(is(pixel(270, 420), 0, 0, 0));
    // Radial from the bottom, clockwise: a quarter covers the lower left.
    EXPECT_TRUE(is(pixel(230, 760), 255, 255, 255));
    EXPECT_TRUE(is(pixel(310, 760), 0, 0, 0));
    EXPECT_TRUE(is(pixel(230, 700), 0, 0, 0));
    // From the top, anticlockwise (a cooldown's shadow, whose edge sweeps clockwise as it drains):
    // a quarter covers the upper left.
    EXPECT_TRUE(is(pixel(230, 70), 255, 255, 255));
    EXPECT_TRUE(is(pixel(310, 70), 0, 0, 0));
    EXPECT_TRUE(is(pixel(230, 140), 0, 0, 0));
    // Nearly full on an odd size, whose edge falls between pixels: all but a sliver right of the top.
    EXPECT_TRUE(is(pixel(120, 105), 255, 255, 255));
    EXPECT_TRUE(is(pixel(140, 120), 255, 255, 255));
}

TEST_F(render_fixture, a_blank_list_entry_draws_nothing_and_an_image_without_a_sprite_is_a_plain_colour) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "blank", "pos": [-270, 0], "size": [200, 200], "components": [{"type": "ui_image", "sprite": "none", "color": [1, 0, 0, 1]}]},
              {"name": "plain", "pos": [270, 0], "size": [200, 200], "components": [{"type": "ui_image", "color": [1, 0, 0, 1]}]}]})");
    draw();
    EXPECT_TRUE(is(pixel(135, 480), 0, 0, 0));
    EXPECT_TRUE(is(pixel(405, 480), 255, 0, 0));
}

TEST_F(render_fixture, an_outline_frames_the_letters_in_its_colour) {
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "back", "size": [1080, 400], "components": [{"type": "ui_image", "color": [1, 1, 1, 1]}]},
              {"name": "t", "size": [1000, 200], "components": [{"type": "ui_text", "text": "88", "font_size": 120}]}]})");
    auto dark = [&] {
        int n = 0;
        for (int x = 0; x < 540; ++x)
            for (int y = 430; y < 530; ++y) n += pixel(x, y).r < 60 ? 1 : 0;
        return n;
    };
    draw();
    EXPECT_EQ(dark(), 0);   // white on white
    fx.eng().find("t")->get_component<ui_text>()->outline = {0, 0, 0, 1};
    draw();
    EXPECT_GT(dark(), 300);
}

TEST_F(render_fixture, an_unchanged_text_is_not_rendered_again) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "gold", "size": [600, 100], "components": [{"type": "ui_text", "text": "골드 1000", "font_size": 40}]}]})");
    auto* t = fx.eng().find("gold")->get_component<ui_text>();
    for (int i = 0; i < 5; ++i) draw();
    EXPECT_EQ(frame->texts().renders(), 1u);
    t->text = "골드 1001";
    draw();
    draw();
    EXPECT_EQ(frame->texts().renders(), 2u);
    t->col.a = 0.5f;   // a fade draws the same texture
    draw();
    t->text = "골드 1000";  // still kept
    draw();
    EXPECT_EQ(frame->texts().renders(), 2u);
    t->col = {1, 0, 0, 1};   // a blink to red is another look
    draw();
    EXPECT_EQ(frame->texts().renders(), 3u);
}

TEST_F(render_fixture, the_text_cache_drops_what_is_no_longer_shown) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "counter", "size": [600, 100], "components": [{"type": "ui_text", "text": "0"}]}]})");
    auto* t = fx.eng().find("counter")->get_component<ui_text>();
    for (int i = 0; i < 1000; ++i) {
        t->text = "골드 " + std::to_string(i);
        draw();
    }
    EXPECT_EQ(frame->texts().renders(), 1000u);
    EXPECT_LE(frame->texts().size(), 400u);
}

// A counter draws from the glyph atlas: it looks as the same number rendered whole, and a
// number that changes every frame renders no text and adds nothing to the cache.
TEST_F(render_fixture, a_changing_counter_draws_from_the_glyph_atlas_as_the_whole_text_would) {
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "counter", "size": [600, 100], "components": [{"type": "ui_text", "text": "0", "font_size": 60}]}]})");
    auto* t = fx.eng().find("counter")->get_component<ui_text>();
    struct look {
        int lit = 0, left = 540, right = 0, top = 960, bottom = 0;
    };
    auto seen = [&] {
        draw();
        look l;
        for (int y = 380; y < 580; ++y)
            for (int x = 0; x < 540; ++x)
                if (pixel(x, y).r > 100) {
                    ++l.lit;
                    l.left = std::min(l.left, x), l.right = std::max(l.right, x);
                    l.top = std::min(l.top, y), l.bottom = std::max(l.bottom, y);
                }
        return l;
    };
    for (const char* number : {"1234567890", "12.5K", "x1.5", "99%"}) {
        t->text = std::string("<color=#FFFFFF>") + number + "</color>";   // tags take the whole text's way
        const look whole = seen();
        t->text = number;
        const look counted = seen();
        EXPECT_NEAR(counted.lit, whole.lit, whole.lit / 20 + 2) << number;
        for (auto [a, b] : {std::pair{counted.left, whole.left}, {counted.right, whole.right}, {counted.top, whole.top},
                            {counted.bottom, whole.bottom}})
            EXPECT_NEAR(a, b, 2) << number;
    }
    const std::uint64_t renders = frame->texts().renders();
    const std::size_t kept = frame->texts().size();
    for (int i = 0; i < 200; ++i) {
        t->text = std::to_string(1000 + i * 7);
        draw();
    }
    EXPECT_EQ(frame->texts().renders(), renders);
    EXPECT_LE(frame->texts().size(), kept);
}

// The atlas takes a counter's glyphs as they are first shown, so the loading screen's "0%" draws
// two, and it grows as it fills: a number shown after every other glyph looks pixel for pixel as
// it does shown first.
TEST_F(render_fixture, the_glyph_atlas_fills_as_counters_show_glyphs_and_draws_them_the_same) {
    const std::string scene = R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "counter", "size": [1080, 300], "components": [{"type": "ui_text", "text": "0%", "font_size": 200}]}]})";
    const auto shot = [&] {
        draw();
        std::vector<Uint32> px;
        for (int y = 330; y < 630; ++y)
            for (int x = 0; x < 540; ++x) px.push_back(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]);
        return px;
    };
    const std::vector<std::string> numbers = {"0%", "12.5K", "x1.5", "907", "~"};
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(scene);
    auto* t = fx.eng().find("counter")->get_component<ui_text>();
    std::vector<std::vector<Uint32>> first;
    for (const std::string& n : numbers) {
        open(540, 960);   // a new renderer, with an empty atlas
        t->text = n;
        first.push_back(shot());
        if (n == "0%") {
            EXPECT_EQ(frame->texts().atlas_glyphs(), 2u);
        }
    }
    open(540, 960);
    std::string all;   // every printable character but the colour tags' '<', in an order unlike the numbers'
    for (char c = '~'; c >= ' '; --c)
        if (c != '<') all += c;
    for (std::size_t i = 0; i < all.size(); i += 6) {
        t->text = all.substr(i, 6);
        draw();
    }
    EXPECT_EQ(frame->texts().atlas_glyphs(), 94u);
    EXPECT_EQ(frame->texts().renders(), 0u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        t->text = numbers[i];
        EXPECT_TRUE(shot() == first[i]) << numbers[i];
    }
}

// The window prepares its first frame while its renderer is still opening: the frame then drawn
// looks pixel for pixel as one drawn at once, and renders no text again.
TEST_F(render_fixture, a_frame_prepared_before_the_renderer_exists_draws_as_one_drawn_at_once) {
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "bg", "size": [1080, 1920], "components": [{"type": "ui_image", "sprite": "bg_loading"}]},
              {"name": "coin", "pos": [0, -300], "size": [300, 300], "components": [{"type": "ui_image", "sprite": "gold_coin"}]},
              {"name": "title", "pos": [0, 300], "size": [900, 180],
               "components": [{"type": "ui_text", "text": "GRIMHOLT", "font_size": 108, "outline": [0.2, 0.08, 0, 1]}]},
              {"name": "note", "pos": [0, 0], "size": [900, 120], "components": [{"type": "ui_text", "text": "로딩 중", "font_size": 50}]},
              {"name": "percent", "pos": [0, -450], "size": [600, 120], "components": [{"type": "ui_text", "text": "0%", "font_size": 72}]}]})");
    const auto whole = [&] {
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(p, p + surface->h * surface->pitch / 4);
    };
    draw();
    const std::vector<Uint32> direct = whole();
    const std::uint64_t texts = frame->texts().renders();

    frame = std::make_unique<frame_renderer>(nullptr, log, nullptr, default_font_file());
    SDL_FillRect(surface, nullptr, 0);
    frame->prepare(fx.eng(), 540, 960);
    EXPECT_EQ(frame->texts().renders(), texts);
    EXPECT_EQ(frame->texts().atlas_glyphs(), 2u);
    EXPECT_TRUE(whole() == std::vector<Uint32>(direct.size(), 0)) << "preparing draws nothing";
    frame->set_renderer(renderer);
    draw();
    EXPECT_EQ(frame->texts().renders(), texts) << "the prepared texts are drawn, not rendered again";
    EXPECT_TRUE(whole() == direct);
}

// A picture rasterised without a renderer becomes the first texture of its size.
TEST_F(render_fixture, pictures_rasterised_before_the_renderer_become_its_first_textures) {
    open(540, 960);
    const auto shown = [&](art_cache& cache, float w, float h) {
        SDL_FillRect(surface, nullptr, 0);
        SDL_Texture* t = cache.texture_for(cache.figure_art("wolf"), w, h, false);
        if (t == nullptr) return std::vector<Uint32>();
        SDL_Rect at{0, 0, static_cast<int>(w), static_cast<int>(h)};
        SDL_RenderCopy(renderer, t, nullptr, &at);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(p, p + surface->h * surface->pitch / 4);
    };
    art_cache direct(renderer, false, nullptr);
    const std::vector<Uint32> want = shown(direct, 200, 240);

    art_cache prepared(nullptr, false, nullptr);
    EXPECT_TRUE(shown(prepared, 200, 240).empty());
    EXPECT_EQ(prepared.rasterised(), 1u);
    prepared.set_renderer(renderer, false);
    EXPECT_TRUE(shown(prepared, 200, 240) == want);
    EXPECT_EQ(prepared.rasterised(), 1u);
    shown(prepared, 90, 90);   // a size not prepared
    EXPECT_EQ(prepared.rasterised(), 2u);
}

TEST_F(render_fixture, without_the_font_texts_are_boxes_and_the_log_says_why) {
    open(540, 960, "/nonexistent/font.ttc");
    EXPECT_TRUE(log.contains("font file '/nonexistent/font.ttc' cannot be read"));
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "t", "size": [1000, 200], "components": [{"type": "ui_text", "text": "소환 Summon", "font_size": 100}]}]})");
    draw();
    int lit = 0;
    for (int x = 0; x < 540; ++x)
        for (int y = 430; y < 530; ++y) lit += pixel(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 200);
}

TEST_F(render_fixture, absurd_sizes_from_a_broken_scene_draw_without_harm) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "huge_text", "size": [100000000, 100000000], "components": [{"type": "ui_text", "text": "x\ny\nz", "font_size": 1000000}]},
              {"name": "huge_fit", "size": [-5, 0], "components": [{"type": "ui_text", "text": "fit", "best_fit": true, "min_size": 90, "max_size": 3}]},
              {"name": "huge_image", "size": [1e9, 1e9], "components": [{"type": "ui_image", "sprite": "castle_3", "fill": "radial", "fill_amount": 0.6}]},
              {"name": "far_away", "pos": [1e30, -1e30], "components": [{"type": "ui_image", "sprite": "star_2"}]}]})");
    draw();
    draw();
    SUCCEED();
}

TEST_F(render_fixture, korean_and_latin_both_draw_with_the_font) {
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "t", "size": [1000, 200], "components": [{"type": "ui_text", "font_size": 80}]}]})");
    auto* t = fx.eng().find("t")->get_component<ui_text>();
    auto lit_for = [&](const char* text) {
        t->text = text;
        draw();
        int lit = 0;
        for (int x = 0; x < 540; ++x)
            for (int y = 430; y < 530; ++y) lit += pixel(x, y).r > 128 ? 1 : 0;
        return lit;
    };
    for (const char* text : {"Summon", "소환", "召喚", "召唤", "Призыв"}) EXPECT_GT(lit_for(text), 100) << text;
    frame->set_language("JAPAN");
    EXPECT_GT(lit_for("몬스터"), 100);   // a Korean name shows in Japanese too
}

// A peer's text is drawn as written: its tags show as characters and colour nothing.
TEST_F(render_fixture, with_rich_text_off_colour_tags_are_plain_characters) {
    open(540, 960);
    if (!frame->texts().has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "t", "size": [1080, 200], "components": [{"type": "ui_text", "font_size": 60,
               "text": "<color=#FF0000>Rat</color>"}]}]})");
    auto* t = fx.eng().find("t")->get_component<ui_text>();
    auto look = [&](int& red, int& left) {
        draw();
        red = 0;
        left = 540;
        for (int x = 0; x < 540; ++x)
            for (int y = 430; y < 530; ++y) {
                const rgb p = pixel(x, y);
                red += p.r > 128 && p.g < 80 ? 1 : 0;
                if (p.r > 128) left = std::min(left, x);
            }
    };
    int red = 0, left = 0;
    look(red, left);
    EXPECT_GT(red, 50);
    const int tagged_left = left;
    t->rich_text = false;
    look(red, left);
    EXPECT_EQ(red, 0);
    EXPECT_LT(left, tagged_left - 100);   // the tags' characters make the line far wider
}

// The layout checks over what a frame drew: two texts running into each other unless an opaque
// panel between them hides the lower one, letters too small to read at the window's size, and a
// picture half under a screen (one inside it, or a background as wide as the screen, is fine).
TEST_F(render_fixture, layout_checks_find_overlapping_and_small_texts_and_pictures_under_a_screen) {
    open(540, 960);
    load(R"({"name": "world_thing", "pos": [0, 0], "scale": [2, 2], "components": [{"type": "sprite_renderer", "sprite": "white"}]},
            {"name": "world_inside", "pos": [0, 2.5], "scale": [2, 2], "components": [{"type": "sprite_renderer", "sprite": "white"}]},
            {"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "backdrop", "size": [1080, 1920], "components": [{"type": "ui_image", "color": [0.1, 0.1, 0.1, 1]}]},
              {"name": "under", "pos": [0, 800], "size": [600, 80], "components": [{"type": "ui_text", "text": "under", "font_size": 50}]},
              {"name": "screen", "pos": [0, 500], "size": [1080, 1000], "components": [{"type": "ui_image", "color": [0, 0, 0.3, 1]}]},
              {"name": "over", "pos": [0, 800], "size": [600, 80], "components": [{"type": "ui_text", "text": "over", "font_size": 50}]},
              {"name": "left", "pos": [-100, 0], "size": [400, 80], "components": [{"type": "ui_text", "text": "112085", "font_size": 50}]},
              {"name": "right", "pos": [-40, 10], "size": [400, 80], "components": [{"type": "ui_text", "text": "328", "font_size": 50}]},
              {"name": "apart", "pos": [0, -120], "size": [400, 80], "components": [{"type": "ui_text", "text": "apart", "font_size": 50}]},
              {"name": "tiny", "pos": [0, -400], "size": [400, 80], "components": [{"type": "ui_text", "text": "tiny", "font_size": 20}]},
              {"name": "small_enough", "pos": [0, -500], "size": [400, 80], "components": [{"type": "ui_text", "text": "ok", "font_size": 24}]}]})");
    const auto faults_at = [&](int w, int h) {
        open(w, h);
        draw();
        layout_limits limits;
        limits.view_height = frame->view().h;
        return layout_faults(frame->drawn(), frame->view(), limits);
    };
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;
    // 20 canvas units are 10 px at 540 x 960 and 20 px at 1080 x 1920: too small at both, as the
    // limit grows with the view; 24 units are 12 px.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(w);
        EXPECT_THAT(faults_at(w, h), ElementsAre(HasSubstr("texts overlap: left '112085' / right '328'"),
                                                 HasSubstr("text too small: tiny 'tiny' at 10 px"),
                                                 HasSubstr("sticks out from under screen: world_thing")));
    }
}

// A text lands on whole pixels wherever its object's centre falls, and at its scale of 1 keeps
// its texture's size, so a graphics card's sampling never falls on the seams between pixels.
TEST(text_destination, is_on_whole_pixels_and_keeps_the_texture_size) {
    struct placing {
        const char* name;
        vec2 centre;
        int width, height;
        vec2 scale;
        text_align align;
    };
    for (const placing& c : {placing{"odd width at a whole centre", {270, 480}, 311, 25, {1, 1}, text_align::center},
                             placing{"centre between pixels", {270.5f, 480.25f}, 310, 24, {1, 1}, text_align::center},
                             placing{"left aligned in a box of half pixels", {100.3f, 40.5f}, 57, 19, {1, 1}, text_align::left},
                             placing{"right aligned, mirrored", {400.7f, 90}, 57, 19, {-1, 1}, text_align::right},
                             placing{"a growing number", {200, 300}, 41, 23, {1.37f, 1.37f}, text_align::center}}) {
        const SDL_FRect d = text_destination(c.centre, c.width, c.height, c.scale, 333, c.align);
        for (float v : {d.x, d.y, d.w, d.h}) EXPECT_EQ(v, std::round(v)) << c.name;
        if (std::fabs(c.scale.x) == 1) {
            EXPECT_EQ(d.w, static_cast<float>(c.width)) << c.name;
            EXPECT_EQ(d.h, static_cast<float>(c.height)) << c.name;
        }
        EXPECT_LE(std::fabs(d.y + d.h / 2 - c.centre.y), 1.0f) << c.name;
    }
}

// A pop-up's dim on a low canvas leaves what later canvases draw bright: the top bar's counter
// over it is out of place, the pop-up's own panel and text are not, nor is a pop-up over a
// backdrop dim of its own canvas.
TEST_F(render_fixture, layout_checks_find_what_is_drawn_over_a_pop_ups_dim) {
    open(540, 960);
    load(R"({"name": "low", "components": [{"type": "ui_canvas", "sort_order": -1}], "children": [
              {"name": "pop_dim", "size": [1080, 1920], "components": [{"type": "ui_image", "color": [0, 0, 0, 0.6]}], "children": [
                {"name": "pop_panel", "size": [600, 400], "components": [{"type": "ui_image", "color": [0.2, 0.2, 0.3, 1]}], "children": [
                  {"name": "pop_text", "size": [500, 80], "components": [{"type": "ui_text", "text": "Sure?", "font_size": 40}]}]}]}]},
            {"name": "top", "components": [{"type": "ui_canvas", "sort_order": 0}], "children": [
              {"name": "counter", "pos": [0, 900], "size": [400, 80], "components": [{"type": "ui_text", "text": "1000", "font_size": 40}]}]},
            {"name": "backdrop_canvas", "components": [{"type": "ui_canvas", "sort_order": 4}], "children": [
              {"name": "backdrop", "size": [1080, 1920], "components": [{"type": "ui_image", "color": [0, 0, 0, 0.7]}]}]},
            {"name": "daily_canvas", "components": [{"type": "ui_canvas", "sort_order": 5}], "children": [
              {"name": "daily_panel", "size": [600, 400], "components": [{"type": "ui_image", "color": [0.2, 0.2, 0.3, 1]}]}]})");
    draw();
    layout_limits limits;
    limits.view_height = frame->view().h;
    EXPECT_THAT(drawn_over_dims(frame->drawn(), frame->view(), limits),
                ::testing::ElementsAre("drawn over the dim of pop_dim: counter '1000'", "drawn over the dim of pop_dim: backdrop",
                                       "drawn over the dim of pop_dim: daily_panel"));
}

// A row of icons laid over a line of text bites into its letters; a panel laid over the whole
// text covers it, and an icon beside the text is clear of it.
TEST_F(render_fixture, layout_checks_find_pictures_over_part_of_a_texts_letters) {
    open(540, 960);
    load(R"({"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
              {"name": "ability_line", "pos": [0, -300], "size": [1000, 60], "components": [{"type": "ui_text", "text": "Critical damage +60%   Critical damage +60%", "font_size": 40}]},
              {"name": "skill_icon", "pos": [0, -300], "size": [90, 90], "components": [{"type": "ui_image", "color": [0.3, 0.6, 0.3, 1]}]},
              {"name": "covered", "pos": [0, 300], "size": [400, 60], "components": [{"type": "ui_text", "text": "covered", "font_size": 40}]},
              {"name": "panel", "pos": [0, 300], "size": [600, 200], "components": [{"type": "ui_image", "color": [0.2, 0.2, 0.3, 1]}]},
              {"name": "amount", "pos": [0, 0], "size": [300, 60], "components": [{"type": "ui_text", "text": "+15", "font_size": 40}]},
              {"name": "gold_icon", "pos": [-120, 0], "size": [50, 50], "components": [{"type": "ui_image", "color": [1, 0.8, 0, 1]}]}]})");
    draw();
    layout_limits limits;
    limits.view_height = frame->view().h;
    EXPECT_THAT(pictures_over_texts(frame->drawn(), limits),
                ::testing::ElementsAre("drawn over the letters of ability_line 'Critical damage +60%   Critical damage +...': skill_icon"));
}

}  // namespace
}  // namespace grim::sdl
