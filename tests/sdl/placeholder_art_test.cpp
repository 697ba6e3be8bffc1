// The generated art tells the entries of each sprite list apart, and writes nothing on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/placeholder_art.h"

namespace grim::sdl {
namespace {

// Checks the art that is generated from nothing but a sprite's name. look_of gives the kind, the
// numbers and the tint read from a name, while draw_sprite and draw_figure give pixels. Some tests
// compare whole pixel buffers, others measure distances between tints, and the last ones try
// unusual sizes and names. No picture is compared with a stored one, so a shape may be redrawn
// freely as long as the entries stay distinct and the colours keep their distances.
struct kind_case {
    const char* name;
    art_kind kind;
    std::vector<int> numbers;
};
// Test lists and failures show a case by its name, not by its bytes.
void PrintTo(const kind_case& c, std::ostream* os) { *os << c.name; }

class sprite_kinds : public ::testing::TestWithParam<kind_case> {};

// Numbers are compared in the order they stand in the name, and whole: "castle_2_10" gives 2 and
// 10, not 2, 1 and 0. A name without digits gives an empty list.
TEST_P(sprite_kinds, read_the_kind_and_the_entry_from_the_name) {
    const kind_case& c = GetParam();
    const sprite_look look = look_of(c.name);
    EXPECT_EQ(look.kind, c.kind) << c.name;
    EXPECT_EQ(look.numbers, c.numbers) << c.name;
}

// The first word does not settle the kind: "icon_skill_3" is an icon but "icon_scroll" a coin. The
// sprite name also becomes the test's name, so each case needs a name of its own made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    names, sprite_kinds,
    ::testing::Values(kind_case{"monster_thumb_12", art_kind::creature, {12}},
                      kind_case{"star_3", art_kind::stars, {3}},
                      kind_case{"castle_2_10", art_kind::castle, {2, 10}},
                      kind_case{"btn_shop", art_kind::button, {}},
                      kind_case{"btn_menu_4", art_kind::button, {4}},
                      kind_case{"icon_skill_3", art_kind::icon, {3}},
                      kind_case{"coin_gold", art_kind::coin, {}},
                      kind_case{"icon_scroll", art_kind::coin, {}},
                      kind_case{"hp_bar", art_kind::bar, {}},
                      kind_case{"bg_main_2", art_kind::background, {2}},
                      kind_case{"white", art_kind::solid, {}},
                      kind_case{"tower_floor_9", art_kind::panel, {9}}),
    [](const ::testing::TestParamInfo<kind_case>& i) { return std::string(i.param.name); });

// Both ends are included and the tail follows the number: "castle_", 1, 6, "_1" draws castle_1_1
// to castle_6_1.
std::vector<std::vector<std::uint8_t>> images(const std::string& base, int from, int to, const std::string& tail = "") {
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = from; i <= to; ++i) out.push_back(draw_sprite(base + std::to_string(i) + tail).rgba);
    return out;
}

// Compares each pair once, 1485 pairs for the 55 monsters. One differing byte is enough, so this
// proves that pictures are not identical, not that a player can tell them apart. A list of one or
// none passes.
bool all_differ(const std::vector<std::vector<std::uint8_t>>& imgs) {
    for (std::size_t i = 0; i < imgs.size(); ++i)
        for (std::size_t j = i + 1; j < imgs.size(); ++j)
            if (imgs[i] == imgs[j]) return false;
    return true;
}

TEST(placeholder_art, every_entry_of_a_list_looks_different) {
    EXPECT_TRUE(all_differ(images("monster_thumb_", 1, 55)));
    EXPECT_TRUE(all_differ(images("star_", 1, 5)));
    EXPECT_TRUE(all_differ(images("castle_", 1, 6, "_1")));
    // One castle at two numbers and in two hit pictures: all four must differ, so neither the
    // second number nor the "hit" may be ignored.
    EXPECT_TRUE(all_differ({draw_sprite("castle_4_1").rgba, draw_sprite("castle_4_10").rgba, draw_sprite("castle_4_hit_1").rgba,
                            draw_sprite("castle_4_hit_2").rgba}));
    EXPECT_TRUE(all_differ(images("icon_skill_", 1, 7)));
    EXPECT_TRUE(all_differ({draw_sprite("icon_gold").rgba, draw_sprite("icon_gem").rgba, draw_sprite("icon_mana").rgba,
                            draw_sprite("icon_scroll").rgba, draw_sprite("icon_ticket").rgba}));
    // All three are drawn at the same size, so only the name can make them differ.
    EXPECT_TRUE(all_differ({draw_figure("werwolf", 100, 100).rgba, draw_figure("balrog", 100, 100).rgba,
                            draw_figure("6_1", 100, 100).rgba}));
}

// The unchosen side of a switch is a grey far less bright and coloured than the chosen one.
TEST(placeholder_art, a_dim_button_is_a_muted_grey) {
    const color lit = look_of("btn").tint, dim = look_of("btn_dim").tint;
    // The gap between the strongest and weakest channel: 0 for a pure grey, and 0.6 for a tint of
    // 0.8, 0.4, 0.2.
    auto spread = [](color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    EXPECT_LT(std::max({dim.r, dim.g, dim.b}), std::max({lit.r, lit.g, lit.b}) - 0.2f);
    EXPECT_LT(spread(dim), 0.1f);
    EXPECT_GT(spread(lit), 0.3f);
}

// Buttons carry white labels: every button of the scenes lets its label stand out (4.5 to 1,
// the Sell buttons were white on a pale yellow), and the quit pop-up's two opposite choices
// differ in colour at a glance.
TEST(placeholder_art, white_labels_stand_out_on_every_button_and_opposite_choices_differ) {
    // A ratio of 4.5 to 1 is the WCAG minimum for text of normal size. A new button with a white
    // label belongs in this list.
    for (const char* name : {"btn", "btn_sell_gold", "btn_sell_mana", "btn_buy", "btn_ok", "btn_place", "btn_upgrade",
                             "btn_daily", "btn_rest", "btn_book", "btn_option", "btn_speed", "btn_next", "btn_reroll_gold",
                             "btn_quit", "btn_cancel", "btn_close", "btn_reset", "btn_give_up", "btn_tab", "btn_menu_shop"})
        EXPECT_GE(white_contrast(look_of(name).tint), 4.5f) << name;
    const color quit = look_of("btn_quit").tint, cancel = look_of("btn_cancel").tint;
    // The sum of the channel differences, from 0 for equal colours to 3 for black against white.
    // Gaps of 0.2, 0.1 and 0.15 add up to 0.45 and would just pass.
    const float apart = std::abs(quit.r - cancel.r) + std::abs(quit.g - cancel.g) + std::abs(quit.b - cancel.b);
    EXPECT_GT(apart, 0.4f) << "Quit and Cancel look alike";
}

TEST(placeholder_art, shapes_are_drawn_at_the_size_asked) {
    // Width and height differ in both sizes, so swapping them would fail. Each pixel takes four
    // bytes.
    for (const char* name : {"monster_thumb_7", "star_4", "castle_2_3", "btn_ok", "bg_main_1"}) {
        const art_image small = draw_sprite(name, 30, 20), large = draw_sprite(name, 300, 200);
        EXPECT_EQ(small.width, 30) << name;
        EXPECT_EQ(large.height, 200) << name;
        EXPECT_EQ(large.rgba.size(), 300u * 200u * 4u) << name;
    }
}

TEST(placeholder_art, monsters_of_a_row_differ_in_colour) {
    // Neighbouring numbers sit side by side in the book and the slots: their colours must differ plainly.
    for (int n = 1; n < 55; ++n) {
        // The loop stops at 54 so that n + 1 ends at the last monster, 55. Only neighbours are
        // held to this distance; monsters further apart may share a tint, and their pixels are
        // compared in the list test above.
        const color a = look_of("monster_thumb_" + std::to_string(n)).tint;
        const color b = look_of("monster_thumb_" + std::to_string(n + 1)).tint;
        const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        EXPECT_GT(d, 0.3f) << n;
    }
}

TEST(placeholder_art, any_name_gives_a_drawable_image) {
    // Among these are an empty name, one with no letters, a number too big for a 32-bit int, a
    // minus sign, letters outside ASCII, and star numbers outside the 1 to 5 drawn above. Each
    // must still give an image with a buffer that matches its size.
    for (const char* name : {"", "_", "__7__", "999999999999", "monster_-3", "ÄÖ", "castle_hit", "star_0", "star_77"}) {
        const art_image img = draw_sprite(name);
        EXPECT_GT(img.width, 0) << name;
        EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4)) << name;
        const vec2 n = natural_size(name);
        EXPECT_GT(n.x, 0) << name;
    }
}

}  // namespace
}  // namespace grim::sdl
