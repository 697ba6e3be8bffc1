#pragma once
// Lays a text out in lines: UTF-8 decoding, line feeds, wrapping at spaces (and between any two
// CJK characters) to the width of the text's rectangle, and the best-fit size. Widths come from
// the caller as advances in ems, so the layout does not depend on a font library.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace grim::sdl {

// Appends the code points of a UTF-8 text; a broken sequence becomes U+FFFD.
void decode_utf8(std::string_view text, std::vector<char32_t>& out);
// Appends the UTF-8 form of a code point.
void append_utf8(char32_t cp, std::string& out);

bool is_cjk(char32_t cp);

struct text_line {
    std::size_t begin = 0, end = 0;   // code points [begin, end), without the line feed or trailing spaces
    float width = 0;                  // pixels
};

struct text_metrics {
    std::function<float(char32_t)> advance_em;   // a code point's advance at size 1
    float line_height_em = 1.2f;
};

struct wrapped_text {
    std::vector<text_line> lines;
    bool broke_a_word = false;   // a word wider than the box had to be cut
    float width = 0;             // the widest line
    float height = 0;            // lines × line height
};

// Wraps to `max_width` pixels (0 or less: no wrapping) at a font of `size_px`.
wrapped_text wrap_text(const std::vector<char32_t>& text, float size_px, float max_width, const text_metrics& m);

// The largest whole size from min_size to max_size (in canvas units, `scale` pixels each) at which
// the text fits the box without cutting a word; min_size when none does.
int best_fit_size(const std::vector<char32_t>& text, int min_size, int max_size, float scale, float box_width,
                  float box_height, const text_metrics& m);

}  // namespace grim::sdl
