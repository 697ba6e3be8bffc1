#include "platform/sdl/placeholder_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace grim::sdl {

namespace {

// ---- colours ----

color hsv(float h, float s, float v, float a = 1) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    const float c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, a};
}

color shade(color c, float k) { return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a}; }
color lighten(color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

constexpr color white{1, 1, 1, 1};
constexpr color ink_dark{0.08f, 0.08f, 0.1f, 1};

// ---- drawing on an image ----

art_image blank(int w, int h) {
    art_image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return img;
}

void blend(art_image& img, int x, int y, color c, float coverage) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage <= 0) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    const float da = p[3] / 255.0f;
    const float oa = a + da * (1 - a);
    if (oa <= 0) return;
    auto mix = [&](std::uint8_t dst, float src) {
        const float d = dst / 255.0f;
        return static_cast<std::uint8_t>(std::lround(std::clamp((src * a + d * da * (1 - a)) / oa, 0.0f, 1.0f) * 255.0f));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

// Fills where a signed distance is negative, with a one-pixel soft edge.
template <class Sdf>
void fill(art_image& img, float x0, float y0, float x1, float y1, color c, Sdf&& sdf) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            blend(img, x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void circle(art_image& img, float cx, float cy, float r, color c) {
    fill(img, cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

void round_rect(art_image& img, float x0, float y0, float x1, float y1, float radius, color c) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    fill(img, x0, y0, x1, y1, c, [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

void rect_fill(art_image& img, float x0, float y0, float x1, float y1, color c) { round_rect(img, x0, y0, x1, y1, 0, c); }

float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    const float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

void line(art_image& img, float ax, float ay, float bx, float by, float width, color c) {
    const float h = width * 0.5f;
    fill(img, std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h, c,
         [=](float x, float y) { return segment_distance(x, y, ax, ay, bx, by) - h; });
}

struct point {
    float x, y;
};

void polygon(art_image& img, const std::vector<point>& pts, color c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    fill(img, x0, y0, x1, y1, c, [&](float x, float y) {
        bool inside = false;
        float best = 1e9f;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const point a = pts[i], b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            best = std::min(best, segment_distance(x, y, a.x, a.y, b.x, b.y));
        }
        return inside ? -best : best;
    });
}

std::vector<point> star_points(float cx, float cy, float r, int tips = 5) {
    std::vector<point> pts;
    for (int i = 0; i < tips * 2; ++i) {
        const float ang = -1.5707963f + static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
        const float rr = (i % 2 == 0) ? r : r * 0.45f;
        pts.push_back({cx + std::cos(ang) * rr, cy + std::sin(ang) * rr});
    }
    return pts;
}

// ---- block letters, 5 x 7 ----

struct glyph {
    char ch;
    std::array<std::uint8_t, 7> rows;
};

constexpr glyph letters[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const glyph* find_glyph(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& g : letters)
        if (g.ch == u) return &g;
    return find_glyph('?');
}

void block_text(art_image& img, std::string_view text, int x0, int y0, int px, color c) {
    int x = x0;
    for (char ch : text) {
        const glyph* g = find_glyph(ch);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if ((g->rows[static_cast<std::size_t>(row)] >> (4 - col)) & 1)
                    for (int dy = 0; dy < px; ++dy)
                        for (int dx = 0; dx < px; ++dx) blend(img, x + col * px + dx, y0 + row * px + dy, c, 1);
        x += 6 * px;
    }
}

// ---- names ----

std::vector<std::string> split_words(std::string_view name, std::vector<int>& numbers) {
    std::vector<std::string> words;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        if (std::all_of(cur.begin(), cur.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            numbers.push_back(cur.size() > 6 ? 999999 : std::stoi(cur));
        } else {
            std::string lower;
            for (char c : cur) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            words.push_back(lower);
        }
        cur.clear();
    };
    for (char c : name) {
        if (c == '_' || c == '-' || c == ' ' || c == '.' || c == '/') flush();
        else cur += c;
    }
    flush();
    return words;
}

std::vector<std::string> words_of(std::string_view base) {
    std::vector<int> ignored;
    return split_words(base, ignored);
}

bool has_word(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
    for (const auto& w : words)
        for (std::string_view a : any)
            if (w == a) return true;
    return false;
}

std::string upper(std::string_view s, std::size_t max_len) {
    std::string out;
    for (char c : s) {
        if (out.size() >= max_len) break;
        out += c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The colours of one to five stars, as the game shows them.
color star_colour(int stars) {
    switch (stars) {
        case 1: return {1, 1, 1, 1};
        case 2: return {0, 0.85f, 0.2f, 1};
        case 3: return {0, 0.8f, 1, 1};
        case 4: return {1, 0, 1, 1};
        default: return {1, 0.7f, 0, 1};
    }
}

// ---- shapes by kind ----

// Labels are written after the shapes, so that a mirrored copy keeps its writing readable.
struct pending_label {
    std::string text;
    float x, y;
    int px;
    color ink, outline;
};
using label_list = std::vector<pending_label>;

void defer(label_list& labels, std::string_view text, float x, float y, int px, color ink, color outline) {
    labels.push_back({std::string(text), x, y, px, ink, outline});
}

void write_labels(art_image& img, const label_list& labels, bool mirrored) {
    for (const auto& l : labels)
        draw_label(img, l.text, mirrored ? static_cast<float>(img.width) - l.x : l.x, l.y, l.px, l.ink, l.outline);
}

void draw_creature(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const int n = look.numbers.empty() ? 0 : look.numbers.front();
    const color body = look.tint;
    // Ears or horns, one of four kinds, so neighbours differ in outline as well as colour.
    const int horns = n % 4;
    const float cx = w * 0.5f, cy = h * 0.52f, r = w * 0.36f;
    if (horns == 1) {
        polygon(img, {{cx - r * 0.8f, cy - r * 0.4f}, {cx - r * 0.9f, cy - r * 1.35f}, {cx - r * 0.2f, cy - r * 0.8f}}, shade(body, 0.6f));
        polygon(img, {{cx + r * 0.8f, cy - r * 0.4f}, {cx + r * 0.9f, cy - r * 1.35f}, {cx + r * 0.2f, cy - r * 0.8f}}, shade(body, 0.6f));
    } else if (horns == 2) {
        circle(img, cx - r * 0.7f, cy - r * 0.75f, r * 0.32f, shade(body, 0.75f));
        circle(img, cx + r * 0.7f, cy - r * 0.75f, r * 0.32f, shade(body, 0.75f));
    } else if (horns == 3) {
        polygon(img, {{cx - r * 0.25f, cy - r * 0.8f}, {cx, cy - r * 1.4f}, {cx + r * 0.25f, cy - r * 0.8f}}, {1, 0.9f, 0.4f, 1});
    }
    circle(img, cx, cy, r + 3, ink_dark);
    circle(img, cx, cy, r, body);
    circle(img, cx - r * 0.2f, cy - r * 0.25f, r * 0.55f, lighten(body, 0.25f));
    // Eyes.
    for (float side : {-1.0f, 1.0f}) {
        circle(img, cx + side * r * 0.38f, cy - r * 0.15f, r * 0.2f, white);
        circle(img, cx + side * r * 0.34f, cy - r * 0.12f, r * 0.09f, ink_dark);
    }
    if (n > 0) {
        const int px = std::max(2, img.width / 40);
        defer(labels, std::to_string(n), cx, cy + r * 0.5f, px, white, ink_dark);
    }
}

void draw_stars(art_image& img, const sprite_look& look, label_list& labels) {
    const int n = look.numbers.empty() ? 1 : look.numbers.front();
    const float h = static_cast<float>(img.height), w = static_cast<float>(img.width);
    const int shown = (n >= 1 && n <= 5) ? n : 1;
    const color c = star_colour(n >= 1 && n <= 5 ? n : 5);
    const float r = h * 0.42f;
    const float step = w / 5.0f;
    const float start = w * 0.5f - step * static_cast<float>(shown - 1) * 0.5f;
    for (int i = 0; i < shown; ++i) {
        const float cx = start + step * static_cast<float>(i);
        polygon(img, star_points(cx, h * 0.5f, r + 2), ink_dark);
        polygon(img, star_points(cx, h * 0.5f, r), c);
    }
    if (shown != n) defer(labels, std::to_string(n), w * 0.5f, h * 0.55f, std::max(2, img.height / 16), white, ink_dark);
}

void draw_castle(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const int look_no = look.numbers.empty() ? 1 : look.numbers.front();
    const bool hit = has_word(words_of(look.base), {"hit"});
    const int frame = hit && look.numbers.size() > 1 ? look.numbers[1] : 0;
    const color stone = look.tint;
    const color dark = shade(stone, 0.55f);
    const float shake = hit ? static_cast<float>((frame % 2 == 0) ? 3 : -3) : 0.0f;
    const float base_y = h * 0.92f;
    // Towers (look number picks how many), then the wall.
    const int towers = 2 + look_no % 3;
    const float wall_x0 = w * 0.16f + shake, wall_x1 = w * 0.84f + shake;
    for (int t = 0; t < towers; ++t) {
        const float tx = wall_x0 + (wall_x1 - wall_x0) * static_cast<float>(t) / static_cast<float>(towers - 1);
        const float tw = w * 0.16f, top = h * (0.18f + 0.08f * static_cast<float>(t % 2));
        rect_fill(img, tx - tw / 2 - 2, top - 2, tx + tw / 2 + 2, base_y + 2, ink_dark);
        rect_fill(img, tx - tw / 2, top, tx + tw / 2, base_y, stone);
        for (int k = 0; k < 3; ++k) {
            const float bx = tx - tw / 2 + tw * static_cast<float>(k) / 2.5f;
            rect_fill(img, bx, top - h * 0.05f, bx + tw / 5, top, stone);
        }
        polygon(img, {{tx, top - h * 0.16f}, {tx + tw * 0.5f, top - h * 0.12f}, {tx, top - h * 0.08f}}, hsv(static_cast<float>(look_no) * 47.0f, 0.9f, 1));
        line(img, tx, top - h * 0.16f, tx, top - h * 0.05f, 2, ink_dark);
    }
    rect_fill(img, wall_x0 - 2, h * 0.42f - 2, wall_x1 + 2, base_y + 2, ink_dark);
    rect_fill(img, wall_x0, h * 0.42f, wall_x1, base_y, lighten(stone, 0.1f));
    round_rect(img, w * 0.42f + shake, h * 0.66f, w * 0.58f + shake, base_y + 10, w * 0.08f, dark);
    defer(labels, std::to_string(look_no), w * 0.5f + shake, h * 0.53f, std::max(2, img.width / 42), white, ink_dark);
    // Damage frames: cracks, one more for each frame, and a red flash.
    for (int k = 0; k < frame; ++k) {
        const float x = w * (0.25f + 0.17f * static_cast<float>(k % 4)) + shake;
        const float y = h * (0.47f + 0.1f * static_cast<float>(k % 3));
        line(img, x, y, x + w * 0.05f, y + h * 0.06f, 3, ink_dark);
        line(img, x + w * 0.05f, y + h * 0.06f, x - w * 0.02f, y + h * 0.12f, 3, ink_dark);
    }
    if (hit) rect_fill(img, wall_x0, h * 0.42f, wall_x1, base_y, {1, 0.1f, 0.1f, 0.18f});
}

void draw_button(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    round_rect(img, 0, 0, w, h, h * 0.3f, ink_dark);
    round_rect(img, 3, 3, w - 3, h - 3, h * 0.27f, look.tint);
    round_rect(img, 6, 5, w - 6, h * 0.5f, h * 0.2f, lighten(look.tint, 0.3f));
    // The name small in the corner, leaving the middle to the game's own text.
    if (!look.label.empty()) {
        const int px = std::clamp(static_cast<int>(w * 0.7f / (6.0f * static_cast<float>(look.label.size()))), 1, 3);
        const float tw = static_cast<float>(look.label.size() * 6 * static_cast<std::size_t>(px) - static_cast<std::size_t>(px));
        defer(labels, look.label, 14 + tw / 2, 8 + 3.5f * static_cast<float>(px), px, white, ink_dark);
    }
}

void draw_icon(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    circle(img, w / 2, h / 2, w * 0.48f, ink_dark);
    circle(img, w / 2, h / 2, w * 0.44f, lighten(look.tint, 0.35f));
    circle(img, w / 2, h / 2, w * 0.36f, look.tint);
    const int px = std::clamp(static_cast<int>(w * 0.6f / (6.0f * static_cast<float>(std::max<std::size_t>(1, look.label.size())))), 1, 6);
    defer(labels, look.label, w / 2, h / 2, px, white, ink_dark);
}

void draw_coin(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const bool gem = has_word(words_of(look.base), {"gem", "diamond"});
    if (gem) {
        polygon(img, {{w * 0.5f, h * 0.04f}, {w * 0.96f, h * 0.4f}, {w * 0.5f, h * 0.96f}, {w * 0.04f, h * 0.4f}}, ink_dark);
        polygon(img, {{w * 0.5f, h * 0.1f}, {w * 0.88f, h * 0.4f}, {w * 0.5f, h * 0.88f}, {w * 0.12f, h * 0.4f}}, look.tint);
        polygon(img, {{w * 0.5f, h * 0.1f}, {w * 0.7f, h * 0.4f}, {w * 0.3f, h * 0.4f}}, lighten(look.tint, 0.5f));
    } else {
        circle(img, w / 2, h / 2, w * 0.47f, ink_dark);
        circle(img, w / 2, h / 2, w * 0.42f, look.tint);
        circle(img, w / 2, h / 2, w * 0.3f, lighten(look.tint, 0.3f));
    }
    defer(labels, look.label, w / 2, h / 2, std::max(1, img.width / 24), white, ink_dark);
}

void draw_bar(art_image& img, const sprite_look& look, label_list&) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    round_rect(img, 0, 0, w, h, h * 0.4f, ink_dark);
    round_rect(img, 2, 2, w - 2, h - 2, h * 0.35f, look.tint);
    round_rect(img, 4, 3, w - 4, h * 0.45f, h * 0.2f, lighten(look.tint, 0.35f));
}

void draw_background(art_image& img, const sprite_look& look, label_list& labels) {
    const color top = look.tint, bottom = shade(lighten(look.tint, 0.15f), 0.45f);
    for (int y = 0; y < img.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, img.height - 1));
        const color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1};
        for (int x = 0; x < img.width; ++x) {
            const bool stripe = ((x + y) / 24) % 2 == 0;
            blend(img, x, y, stripe ? c : shade(c, 0.93f), 1);
        }
    }
    defer(labels, look.label, static_cast<float>(img.width) / 2, static_cast<float>(img.height) * 0.97f, 1,
          {1, 1, 1, 0.35f}, {0, 0, 0, 0.2f});
}

void draw_panel(art_image& img, const sprite_look& look, label_list& labels) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    round_rect(img, 0, 0, w, h, w * 0.12f, ink_dark);
    round_rect(img, 3, 3, w - 3, h - 3, w * 0.1f, look.tint);
    round_rect(img, 8, 8, w - 8, h * 0.35f, w * 0.06f, lighten(look.tint, 0.25f));
    // The name across the top and the number large in the middle.
    const std::size_t split = look.label.find('\n');
    const std::string first = look.label.substr(0, split);
    const int px = std::clamp(static_cast<int>((w - 16) / (6.0f * static_cast<float>(std::max<std::size_t>(1, first.size())))), 1, 3);
    defer(labels, first, w / 2, 12 + 3.5f * static_cast<float>(px), px, white, ink_dark);
    if (split != std::string::npos) defer(labels, look.label.substr(split + 1), w / 2, h * 0.62f, 5, white, ink_dark);
}

art_image sized_for(const sprite_look& look) {
    switch (look.kind) {
        case art_kind::creature: return blank(128, 128);
        case art_kind::stars: return blank(160, 48);
        case art_kind::castle: return blank(256, 256);
        case art_kind::button: return blank(200, 80);
        case art_kind::icon: return blank(96, 96);
        case art_kind::coin: return blank(64, 64);
        case art_kind::bar: return blank(128, 32);
        case art_kind::background: return blank(270, 480);
        case art_kind::solid: return blank(8, 8);
        case art_kind::panel: break;
    }
    return blank(128, 128);
}

}  // namespace

std::uint64_t name_hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void draw_label(art_image& img, std::string_view text, float centre_x, float centre_y, int px, color ink, color outline) {
    if (text.empty() || px <= 0) return;
    const int w = static_cast<int>(text.size()) * 6 * px - px;
    const int x0 = static_cast<int>(std::lround(centre_x)) - w / 2;
    const int y0 = static_cast<int>(std::lround(centre_y)) - 7 * px / 2;
    const int o = std::max(1, px / 2);
    for (int dy = -o; dy <= o; dy += o)
        for (int dx = -o; dx <= o; dx += o)
            if (dx != 0 || dy != 0) block_text(img, text, x0 + dx, y0 + dy, px, outline);
    block_text(img, text, x0, y0, px, ink);
}

sprite_look look_of(std::string_view name) {
    sprite_look look;
    const auto words = split_words(name, look.numbers);
    for (const auto& w : words) look.base += (look.base.empty() ? "" : "_") + w;
    const int n = look.numbers.empty() ? 0 : look.numbers.front();
    // Words other than the kind's own, for the label.
    auto label_words = [&](std::initializer_list<std::string_view> drop, std::size_t max_len) {
        std::string out;
        for (const auto& w : words) {
            if (std::find(drop.begin(), drop.end(), w) != drop.end()) continue;
            out += (out.empty() ? "" : " ") + w;
        }
        return upper(out, max_len);
    };

    if (has_word(words, {"white", "blank", "solid", "pixel", "square"})) look.kind = art_kind::solid;
    else if (has_word(words, {"btn", "button"})) look.kind = art_kind::button;
    else if (has_word(words, {"star", "stars"})) look.kind = art_kind::stars;
    else if (has_word(words, {"castle"})) look.kind = art_kind::castle;
    else if (has_word(words, {"monster", "thumb", "thum", "mon"})) look.kind = art_kind::creature;
    else if (has_word(words, {"icon"})) look.kind = art_kind::icon;
    else if (has_word(words, {"coin", "gold", "gem", "mana", "soul", "diamond"})) look.kind = art_kind::coin;
    else if (has_word(words, {"bar", "gauge", "hp", "line"})) look.kind = art_kind::bar;
    else if (has_word(words, {"bg", "background"})) look.kind = art_kind::background;

    // The hue comes from the words; each number of a list turns it by the golden angle.
    const float base_hue = static_cast<float>(name_hash(look.base) % 360);
    const float hue = base_hue + 137.508f * static_cast<float>(n);
    switch (look.kind) {
        case art_kind::creature:
            look.tint = hsv(hue, 0.55f + 0.1f * static_cast<float>(n % 3), 0.85f);
            look.label = n > 0 ? std::to_string(n) : std::string();
            break;
        case art_kind::stars:
            look.tint = star_colour(n >= 1 && n <= 5 ? n : 5);
            look.label = std::to_string(n);
            break;
        case art_kind::castle:
            look.tint = hsv(base_hue + 61.0f * static_cast<float>(n), 0.25f, 0.75f);
            look.label = std::to_string(n);
            break;
        case art_kind::button:
            look.tint = hsv(hue, 0.6f, 0.8f);
            look.label = label_words({"btn", "button"}, 10);
            if (look.label.empty() && n > 0) look.label = std::to_string(n);
            else if (n > 0) look.label += " " + std::to_string(n);
            break;
        case art_kind::icon: {
            look.tint = hsv(hue, 0.65f, 0.8f);
            std::string l = label_words({"icon"}, 3);
            if (n > 0) l = upper(l, 1) + std::to_string(n);
            look.label = l;
            break;
        }
        case art_kind::coin: {
            const bool gold = has_word(words, {"gold", "coin"});
            look.tint = gold ? color{1, 0.78f, 0.15f, 1} : hsv(hue, 0.7f, 0.9f);
            look.label = n > 0 ? std::to_string(n) : upper(words.empty() ? "" : words.front(), 1);
            break;
        }
        case art_kind::bar:
            look.tint = hsv(hue, 0.65f, 0.85f);
            break;
        case art_kind::background:
            look.tint = hsv(hue, 0.35f, 0.55f);
            look.label = upper(look.base, 16) + (n > 0 ? " " + std::to_string(n) : "");
            break;
        case art_kind::solid:
            look.tint = white;
            break;
        case art_kind::panel:
            look.tint = hsv(hue, 0.45f, 0.7f);
            look.label = upper(look.base, 8) + (n > 0 ? "\n" + std::to_string(n) : "");
            break;
    }
    return look;
}

art_image draw_sprite(std::string_view name, bool mirrored) {
    const sprite_look look = look_of(name);
    art_image img = sized_for(look);
    label_list labels;
    switch (look.kind) {
        case art_kind::creature: draw_creature(img, look, labels); break;
        case art_kind::stars: draw_stars(img, look, labels); break;
        case art_kind::castle: draw_castle(img, look, labels); break;
        case art_kind::button: draw_button(img, look, labels); break;
        case art_kind::icon: draw_icon(img, look, labels); break;
        case art_kind::coin: draw_coin(img, look, labels); break;
        case art_kind::bar: draw_bar(img, look, labels); break;
        case art_kind::background: draw_background(img, look, labels); break;
        case art_kind::solid: rect_fill(img, 0, 0, 8, 8, white); break;
        case art_kind::panel: draw_panel(img, look, labels); break;
    }
    if (mirrored) img = mirror(img);
    write_labels(img, labels, mirrored);
    return img;
}

art_image draw_figure(std::string_view skin, bool mirrored) {
    art_image img = blank(static_cast<int>(figure_natural_size.x), static_cast<int>(figure_natural_size.y));
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const std::uint64_t hash = name_hash(skin);
    const color body = hsv(static_cast<float>(hash % 360), 0.6f, 0.8f);
    const color limb = shade(body, 0.7f);
    // Legs, arms, body, head.
    line(img, w * 0.4f, h * 0.68f, w * 0.34f, h * 0.95f, 16, ink_dark);
    line(img, w * 0.6f, h * 0.68f, w * 0.66f, h * 0.95f, 16, ink_dark);
    line(img, w * 0.4f, h * 0.68f, w * 0.34f, h * 0.95f, 11, limb);
    line(img, w * 0.6f, h * 0.68f, w * 0.66f, h * 0.95f, 11, limb);
    line(img, w * 0.26f, h * 0.4f, w * 0.1f, h * 0.62f, 15, ink_dark);
    line(img, w * 0.74f, h * 0.4f, w * 0.9f, h * 0.62f, 15, ink_dark);
    line(img, w * 0.26f, h * 0.4f, w * 0.1f, h * 0.62f, 10, limb);
    line(img, w * 0.74f, h * 0.4f, w * 0.9f, h * 0.62f, 10, limb);
    round_rect(img, w * 0.2f, h * 0.32f, w * 0.8f, h * 0.74f, w * 0.14f, ink_dark);
    round_rect(img, w * 0.2f + 3, h * 0.32f + 3, w * 0.8f - 3, h * 0.74f - 3, w * 0.12f, body);
    circle(img, w * 0.5f, h * 0.19f, w * 0.17f, ink_dark);
    circle(img, w * 0.5f, h * 0.19f, w * 0.15f, lighten(body, 0.3f));
    // A mark that differs by skin: horns, a crest or a halo.
    switch (hash / 360 % 3) {
        case 0:
            polygon(img, {{w * 0.38f, h * 0.1f}, {w * 0.32f, h * 0.0f}, {w * 0.45f, h * 0.07f}}, ink_dark);
            polygon(img, {{w * 0.62f, h * 0.1f}, {w * 0.68f, h * 0.0f}, {w * 0.55f, h * 0.07f}}, ink_dark);
            break;
        case 1: polygon(img, {{w * 0.42f, h * 0.06f}, {w * 0.5f, h * 0.0f}, {w * 0.58f, h * 0.06f}}, {1, 0.85f, 0.2f, 1}); break;
        default: line(img, w * 0.36f, h * 0.03f, w * 0.64f, h * 0.03f, 4, {1, 0.95f, 0.5f, 1}); break;
    }
    for (float side : {-1.0f, 1.0f}) circle(img, w * 0.5f + side * w * 0.06f, h * 0.18f, w * 0.025f, ink_dark);
    // A weapon in the right hand shows which way the figure faces.
    line(img, w * 0.9f, h * 0.62f, w * 0.97f, h * 0.3f, 6, ink_dark);
    line(img, w * 0.9f, h * 0.62f, w * 0.97f, h * 0.3f, 3, {0.85f, 0.85f, 0.9f, 1});
    if (mirrored) img = mirror(img);
    // The skin's name on a dark band across the body.
    const std::string label = upper(skin, 8);
    const int px = std::clamp(static_cast<int>((w * 0.9f) / (6.0f * static_cast<float>(std::max<std::size_t>(1, label.size())))), 1, 4);
    if (!label.empty()) {
        const float band = static_cast<float>(px * 7 + 8);
        round_rect(img, w * 0.03f, h * 0.53f - band / 2, w * 0.97f, h * 0.53f + band / 2, 4, {0, 0, 0, 0.7f});
        draw_label(img, label, w * 0.5f, h * 0.53f, px, white, ink_dark);
    }
    return img;
}

art_image halve(const art_image& img) {
    art_image out = blank(std::max(1, img.width / 2), std::max(1, img.height / 2));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(img.width - 1, x * 2 + dx), sy = std::min(img.height - 1, y * 2 + dy);
                    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(sx)) * 4];
                    const float a = p[3] / 255.0f;
                    sum[0] += p[0] * a, sum[1] += p[1] * a, sum[2] += p[2] * a, sum[3] += a;
                }
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
            q[3] = static_cast<std::uint8_t>(std::lround(sum[3] / 4 * 255.0f));
        }
    return out;
}

art_image mirror(const art_image& img) {
    art_image out = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(img.width - 1 - x)) * 4 + static_cast<std::size_t>(c)];
    return out;
}

vec2 natural_size(std::string_view name) {
    switch (look_of(name).kind) {
        case art_kind::creature: return {200, 200};
        case art_kind::stars: return {160, 48};
        case art_kind::castle: return {400, 400};
        case art_kind::button: return {200, 80};
        case art_kind::icon: return {96, 96};
        case art_kind::coin: return {64, 64};
        case art_kind::bar: return {200, 40};
        case art_kind::background: return {1080, 1920};
        case art_kind::solid: return {100, 100};
        case art_kind::panel: break;
    }
    return {128, 128};
}

}  // namespace grim::sdl
