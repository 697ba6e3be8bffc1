// Line breaking and best fit, with a font where every character is half an em wide (CJK: one em).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/text_layout.h"
#include "tests/support/case_names.h"

namespace grim::sdl {
namespace {

text_metrics fixed_metrics() {
    text_metrics m;
    m.advance_em = [](char32_t cp) { return is_cjk(cp) ? 1.0f : 0.5f; };
    m.line_height_em = 1.0f;
    return m;
}

std::vector<char32_t> cps(std::string_view s) {
    std::vector<char32_t> out;
    decode_utf8(s, out);
    return out;
}

std::vector<std::string> lines_of(std::string_view text, float size, float width) {
    const auto t = cps(text);
    std::vector<std::string> out;
    for (const auto& l : wrap_text(t, size, width, fixed_metrics()).lines) {
        std::string s;
        for (std::size_t i = l.begin; i < l.end; ++i) append_utf8(t[i], s);
        out.push_back(s);
    }
    return out;
}

TEST(utf8, decodes_every_script_and_survives_broken_bytes) {
    EXPECT_EQ(cps("A몬日Ж"), (std::vector<char32_t>{U'A', U'몬', U'日', U'Ж'}));
    EXPECT_EQ(cps("\xF0\x9F\x98\x80"), (std::vector<char32_t>{0x1F600}));
    EXPECT_EQ(cps("a\xFFz"), (std::vector<char32_t>{U'a', 0xFFFD, U'z'}));
    EXPECT_EQ(cps("ok\xE2\x82"), (std::vector<char32_t>{U'o', U'k', 0xFFFD}));   // cut short at the end
    std::string back;
    for (char32_t c : cps("골드 Gold 金币 Золото")) append_utf8(c, back);
    EXPECT_EQ(back, "골드 Gold 金币 Золото");
}

struct wrap_case {
    const char* what;
    const char* text;
    float width;   // pixels, at 10 pixels an em: 5 pixels a Latin character
    std::vector<std::string> lines;
};
// Test lists and failures show a case by what it shows, not by its bytes.
void PrintTo(const wrap_case& c, std::ostream* os) { *os << c.what; }

class wrap_table : public ::testing::TestWithParam<wrap_case> {};

TEST_P(wrap_table, breaks_lines_where_a_reader_expects) {
    const wrap_case& c = GetParam();
    EXPECT_EQ(lines_of(c.text, 10, c.width), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    texts, wrap_table,
    ::testing::Values(wrap_case{"no box width, one line", "gold mana gems", 0, {"gold mana gems"}},
                      wrap_case{"at the space", "gold mana gems", 50, {"gold mana", "gems"}},
                      wrap_case{"line feeds always break", "gold\nmana", 500, {"gold", "mana"}},
                      wrap_case{"an empty line stays", "a\n\nb", 500, {"a", "", "b"}},
                      wrap_case{"a word wider than the box", "abcdefghij", 25, {"abcde", "fghij"}},
                      wrap_case{"between CJK characters", "몬스터소환", 30, {"몬스터", "소환"}},
                      wrap_case{"Latin then CJK at the space", "Lv 12 몬스터", 35, {"Lv 12", "몬스터"}},
                      wrap_case{"Latin then CJK inside the CJK", "Lv 12 몬스터", 40, {"Lv 12 몬", "스터"}}),
    testing::named_by_what{});

TEST(best_fit, takes_the_largest_size_that_fits_the_box) {
    const auto m = fixed_metrics();
    // 20 characters of half an em: at size s a line is 10 s wide and s high.
    const auto t = cps("aaaa bbbb cccc dddd");
    EXPECT_EQ(best_fit_size(t, 10, 40, 1.0f, 400, 100, m), 40);   // one line of 380 fits at the largest size
    EXPECT_EQ(best_fit_size(t, 10, 40, 1.0f, 200, 60, m), 30);    // two lines of 30 fill the height; 31 does not
    EXPECT_EQ(best_fit_size(t, 10, 40, 0.5f, 200, 60, m), 40);    // half a pixel a unit: 40 is 20 pixels, one line
    EXPECT_EQ(best_fit_size(t, 10, 40, 1.0f, 20, 20, m), 10);     // nothing fits: the smallest
    EXPECT_EQ(best_fit_size(t, 30, 12, 1.0f, 400, 100, m), 30);   // min above max: the min
    // Sizes are tried in the whole pixels they are drawn in: at 33 units, half a pixel each, the
    // 16.5 pixels drawn as 17 would wrap four CJK characters in a box of 67.5; 32 keeps one line.
    EXPECT_EQ(best_fit_size(cps("몬스터소"), 14, 36, 0.5f, 67.5f, 28, m), 32);
}

}  // namespace
}  // namespace grim::sdl
