/*
 * Turns UTF-8 text into code points and breaks them into lines for a box, using advances the
 * caller supplies. decode_utf8 fills the vector that wrap_text and best_fit_size index, so line
 * ranges count code points, not bytes. wrap_text walks the text once, remembering the last place a
 * line may end. best_fit_size runs wrap_text at trial sizes and judges each by its broke_a_word
 * flag and height. Nothing is kept between calls.
 */
#include "platform/sdl/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace grim::sdl {

void decode_utf8(std::string_view s, std::vector<char32_t>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) {   // cut short at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Surrogates and values past U+10FFFF count as broken too. Only one byte is skipped, so a
        // good character right after a bad lead byte survives: C3 41 gives U+FFFD, then 'A'.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

void append_utf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// wrap_text allows a break on either side of these characters, since such text may have no spaces.
bool is_cjk(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

wrapped_text wrap_text(const std::vector<char32_t>& t, float size_px, float max_width, const text_metrics& m) {
    wrapped_text out;
    const bool wrap = max_width > 0;
    auto adv = [&](std::size_t i) { return m.advance_em(t[i]) * size_px; };
    // Trailing spaces are trimmed before measuring, so they don't count towards the line's width
    // or shift its alignment. An empty range still adds a line, which keeps blank lines and gives
    // an empty text one line.
    auto finish = [&](std::size_t begin, std::size_t end) {
        while (end > begin && t[end - 1] == U' ') --end;
        float w = 0;
        for (std::size_t i = begin; i < end; ++i) w += adv(i);
        out.lines.push_back({begin, end, w});
        out.width = std::max(out.width, w);
    };

    std::size_t line_begin = 0;
    std::size_t i = 0;
    float x = 0;
    std::size_t last_break = std::string::npos;   // a line may end before this index
    while (i < t.size()) {
        const char32_t c = t[i];
        if (c == U'\n') {
            finish(line_begin, i);
            line_begin = ++i;
            x = 0;
            last_break = std::string::npos;
            continue;
        }
        const float a = adv(i);
        // Spaces may hang past the edge. The first character of a line stays even when it is wider
        // than the box; otherwise the retry below would loop forever.
        if (wrap && c != U' ' && x + a > max_width && i > line_begin) {
            if (last_break != std::string::npos && last_break > line_begin) {
                finish(line_begin, last_break);
                line_begin = last_break;
            } else {
                out.broke_a_word = true;
                finish(line_begin, i);
                line_begin = i;
            }
            while (line_begin < t.size() && t[line_begin] == U' ') ++line_begin;
            x = 0;
            // Characters between the break and i move to the new line, so their width is counted
            // again. With 10 px advances and a 40 px box, "ab cd" overflows at 'd': "ab" ends, 'c'
            // carries over and x restarts at 10.
            for (std::size_t k = line_begin; k < i; ++k) x += adv(k);
            last_break = std::string::npos;
            continue;   // the same character again, on the new line
        }
        x += a;
        ++i;
        // The break falls after the space, leaving the space on the ended line for finish to trim.
        if (c == U' ') last_break = i;
        else if (is_cjk(c) || (i < t.size() && is_cjk(t[i]))) last_break = i;
    }
    finish(line_begin, t.size());
    out.height = static_cast<float>(out.lines.size()) * m.line_height_em * size_px;
    return out;
}

int best_fit_size(const std::vector<char32_t>& text, int min_size, int max_size, float scale, float box_w, float box_h,
                  const text_metrics& m) {
    // A maximum below the minimum would leave the search an empty range.
    if (max_size < min_size) max_size = min_size;
    auto fits = [&](int size) {
        // In whole pixels, as the text is then drawn: a half pixel rounded up could wrap it again.
        const float px = std::max(1.0f, std::round(static_cast<float>(size) * scale));
        const wrapped_text w = wrap_text(text, px, box_w, m);
        // A box height of 0 or less sets no limit; the 0.01 absorbs float rounding in the height.
        return !w.broke_a_word && (box_h <= 0 || w.height <= box_h + 0.01f);
    };
    // Fitting only gets easier as the size shrinks: find the largest size that fits.
    int lo = min_size, hi = max_size;
    // From here on lo is a size known to fit, which is why it can be returned without another
    // test.
    if (!fits(lo)) return min_size;
    while (lo < hi) {
        // The midpoint rounds up: with lo 10 and hi 11 it tries 11. Rounding down would try 10
        // again and never finish.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

}  // namespace grim::sdl
