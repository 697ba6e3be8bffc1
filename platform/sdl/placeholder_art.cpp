/*
 * Paints pictures from a sprite's name alone. look_of splits the name into words and numbers, lets
 * the words choose a kind and derives a tint, and draw_sprite hands a clear image to that kind's
 * painter. Painters compose polygons, circles, lines and rounded boxes; each of these gives fill a
 * signed distance, and fill passes every pixel's coverage to blend. Later shapes lie over earlier
 * ones, so the order of calls is the order of layers, and an outline is usually a dark shape under
 * a slightly smaller one. Nothing is random or kept between calls: the same name and size give the
 * same pixels.
 */
#include "platform/sdl/placeholder_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace grim::sdl {

namespace {

// ---- colours ----

color hsv(float h, float s, float v, float a = 1) {
    // Any hue is accepted, as callers add large turns to it: 400 becomes 40, and since fmod keeps
    // the sign, -30 is lifted to 330.
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    // The strongest channel gets c, the second x, and m lifts all three to the wanted brightness.
    // For h 30, s 0.5, v 0.8: c is 0.4, x is 0.2 and m is 0.4, which gives 0.8, 0.6, 0.4.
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

// Scales towards black and keeps the alpha; the clamp also allows a k above 1.
color shade(color c, float k) { return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a}; }
// Moves each channel the part k of its way to white: 0.4 with k 0.25 becomes 0.55. With k from 0
// to 1 the result stays in range without a clamp.
color lighten(color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

constexpr color white{1, 1, 1, 1};
constexpr color ink_dark{0.08f, 0.08f, 0.1f, 1};

// ---- drawing on an image ----

art_image blank(int w, int h) {
    art_image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel, rows without padding, all zero and so fully transparent. The index sums
    // in blend, draw_background and mirror depend on this layout.
    img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return img;
}

void blend(art_image& img, int x, int y, color c, float coverage) {
    // Pixels outside the image are dropped here, so painters may let shapes run over the edge.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage <= 0) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    const float da = p[3] / 255.0f;
    // Source-over with colours not multiplied by alpha. White at half coverage on a clear pixel
    // gives an oa of 0.5, and the division by oa in mix brings the colour back to full 255 with an
    // alpha of 128. Without that division soft edges would turn dark.
    const float oa = a + da * (1 - a);
    // Both the pixel and the colour are clear, and mix would divide by zero.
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
    // The box only limits which pixels are asked, so it must enclose the whole shape. It grows by
    // a pixel for the soft edge and is clipped to the image; ix1 and iy1 are exclusive.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // The distance is taken at the pixel's centre. Half a pixel or more inside gives full
            // coverage, exactly on the edge gives a half, and half a pixel outside gives none.
            const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            blend(img, x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void circle(art_image& img, float cx, float cy, float r, color c) {
    fill(img, cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

void round_rect(art_image& img, float x0, float y0, float x1, float y1, float radius, color c) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // hx and hy are the half sizes of the box left after taking off the radius. A box of 100 x 40
    // with radius 10 has 40 and 10; at the middle of its right edge qx is 10 and qy is -10, so the
    // distance is 10 + 0 - 10 = 0.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    fill(img, x0, y0, x1, y1, c, [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        // The first term measures outwards to the inner box, round its corners; the second gives
        // the negative depth when the point is within it.
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

// With no radius, an edge on a whole pixel stays crisp: the centre just inside is at -0.5, full
// coverage, and the one just outside at 0.5, none. The solid kind fills its image up to the border
// this way.
void rect_fill(art_image& img, float x0, float y0, float x1, float y1, color c) { round_rect(img, x0, y0, x1, y1, 0, c); }

float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    // t is where the nearest point lies along the segment, held between its ends. From (0, 0) to
    // (10, 0), the point (13, 4) has t 1.3, cut to 1, and a distance of 5. A segment of no length
    // is treated as a point.
    const float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// As the distance is to the segment and not to an endless line, the ends come out round and reach
// half the width past both points; the box is widened to match.
void line(art_image& img, float ax, float ay, float bx, float by, float width, color c) {
    const float h = width * 0.5f;
    fill(img, std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h, c,
         [=](float x, float y) { return segment_distance(x, y, ax, ay, bx, by) - h; });
}

struct point {
    float x, y;
};

// The outline closes itself from the last point to the first and may be concave, as a star is.
// Fewer than three points draw nothing.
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
            // Each edge crossed by a ray to the right flips inside. The first test skips edges
            // that do not span y, level ones among them, so the division never meets a zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            // The crossings give only the sign; the distance to the nearest edge gives the size
            // that fill needs for a soft edge.
            best = std::min(best, segment_distance(x, y, a.x, a.y, b.x, b.y));
        }
        return inside ? -best : best;
    });
}

std::vector<point> star_points(float cx, float cy, float r, int tips = 5) {
    std::vector<point> pts;
    for (int i = 0; i < tips * 2; ++i) {
        // Starts straight up, as y grows downwards, and alternates tips with notches at 0.45 of
        // the radius. Five tips make ten points, 36 degrees apart.
        const float ang = -1.5707963f + static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
        const float rr = (i % 2 == 0) ? r : r * 0.45f;
        pts.push_back({cx + std::cos(ang) * rr, cy + std::sin(ang) * rr});
    }
    return pts;
}

// ---- names ----

std::vector<std::string> split_words(std::string_view name, std::vector<int>& numbers) {
    // "Castle_2-07" gives the word "castle" and the numbers 2 and 7. Only runs made wholly of
    // digits are numbers, so "star5" stays one word and does not match "star".
    std::vector<std::string> words;
    std::string cur;
    auto flush = [&] {
        // Separators in a row, or at either end, add no empty words.
        if (cur.empty()) return;
        if (std::all_of(cur.begin(), cur.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            // Longer runs of digits are capped before stoi, which would throw on a number too
            // large for an int.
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
    // No separator follows the last run, so it has to be flushed here.
    flush();
    return words;
}

// Painters get only a sprite_look; its base is the words joined by underscores, so splitting it
// again gives them back.
std::vector<std::string> words_of(std::string_view base) {
    std::vector<int> ignored;
    return split_words(base, ignored);
}

// Whole words are compared, not parts of them: "monster" does not match "mon", which is why
// look_of lists both.
bool has_word(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
    for (const auto& w : words)
        for (std::string_view a : any)
            if (w == a) return true;
    return false;
}

// The colours of one to five stars, as the game shows them.
color star_colour(int stars) {
    // Anything outside 1 to 4 takes the colour of five stars.
    switch (stars) {
        case 1: return {1, 1, 1, 1};
        case 2: return {0, 0.85f, 0.2f, 1};
        case 3: return {0, 0.8f, 1, 1};
        case 4: return {1, 0, 1, 1};
        default: return {1, 0.7f, 0, 1};
    }
}

// ---- shapes by kind ----
// Every shape is drawn relative to the image's size, so that it can be made at the size shown.

float width_of(const art_image& img) { return static_cast<float>(img.width); }
float height_of(const art_image& img) { return static_cast<float>(img.height); }

// A round creature: body, ears or horns, eyes and a mouth, each picked by the number, so that
// neighbours in the book differ in outline as well as in colour.
void draw_creature_at(art_image& img, float cx, float cy, float r, int n, color body) {
    const float rim = std::max(1.5f, r * 0.06f);
    // Different divisions of the same number pick each feature, so n must not be negative. For n
    // 13: horns 1, a boxy body (13 / 4 is 3, odd), small eyes (13 / 8 is 1) and a straight mouth
    // (13 / 2 is 6, a multiple of 3).
    const int horns = n % 4;
    if (horns == 1) {
        polygon(img, {{cx - r * 0.8f, cy - r * 0.4f}, {cx - r * 0.9f, cy - r * 1.35f}, {cx - r * 0.2f, cy - r * 0.8f}}, shade(body, 0.6f));
        polygon(img, {{cx + r * 0.8f, cy - r * 0.4f}, {cx + r * 0.9f, cy - r * 1.35f}, {cx + r * 0.2f, cy - r * 0.8f}}, shade(body, 0.6f));
    } else if (horns == 2) {
        circle(img, cx - r * 0.7f, cy - r * 0.75f, r * 0.32f, shade(body, 0.75f));
        circle(img, cx + r * 0.7f, cy - r * 0.75f, r * 0.32f, shade(body, 0.75f));
    } else if (horns == 3) {
        polygon(img, {{cx - r * 0.25f, cy - r * 0.8f}, {cx, cy - r * 1.4f}, {cx + r * 0.25f, cy - r * 0.8f}}, {1, 0.9f, 0.4f, 1});
    }
    // Ears and horns are already painted, so the body covers their lower ends and they seem to
    // grow from behind it.
    if ((n / 4) % 2 == 0) {
        circle(img, cx, cy, r + rim, ink_dark);
        circle(img, cx, cy, r, body);
    } else {
        round_rect(img, cx - r - rim, cy - r * 0.9f - rim, cx + r + rim, cy + r + rim, r * 0.5f, ink_dark);
        round_rect(img, cx - r, cy - r * 0.9f, cx + r, cy + r, r * 0.45f, body);
    }
    circle(img, cx - r * 0.2f, cy - r * 0.25f, r * 0.5f, lighten(body, 0.25f));
    const float eye = (n / 8) % 2 == 0 ? 0.2f : 0.14f;
    for (float side : {-1.0f, 1.0f}) {
        circle(img, cx + side * r * 0.38f, cy - r * 0.15f, r * eye, white);
        // The pupils sit a little nearer to the middle than the whites, so both eyes look slightly
        // inwards.
        circle(img, cx + side * r * 0.34f, cy - r * 0.12f, r * eye * 0.45f, ink_dark);
    }
    const float my = cy + r * 0.45f;
    switch ((n / 2) % 3) {
        case 0: line(img, cx - r * 0.3f, my, cx + r * 0.3f, my, std::max(1.5f, r * 0.08f), ink_dark); break;
        case 1:
            polygon(img, {{cx - r * 0.35f, my - r * 0.05f}, {cx + r * 0.35f, my - r * 0.05f}, {cx, my + r * 0.2f}}, ink_dark);
            break;
        default:
            for (float side : {-1.0f, 1.0f})
                polygon(img, {{cx + side * r * 0.28f, my - r * 0.08f}, {cx + side * r * 0.14f, my - r * 0.08f}, {cx + side * r * 0.21f, my + r * 0.16f}}, white);
            break;
    }
}

void draw_creature(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    const int n = look.numbers.empty() ? 0 : look.numbers.front();
    // The size leaves room for the tallest horn, 1.4 radii above the centre: at 200 x 200 the
    // radius is 72, the centre is at 110 and the horn ends at about 9.
    const float r = std::min(w, h) * 0.36f;
    draw_creature_at(img, w * 0.5f, h * 0.55f, r, n, look.tint);
}

void draw_stars(art_image& img, const sprite_look& look) {
    const int n = look.numbers.empty() ? 1 : look.numbers.front();
    const float h = height_of(img), w = width_of(img);
    const int shown = std::clamp(n, 1, 5);
    const color c = star_colour(shown);
    // The step is a fifth of the width whatever the count, so stars keep their size and fewer of
    // them are centred. Three stars at a width of 160 have a step of 32, a start of 48 and centres
    // at 48, 80 and 112.
    const float step = w / 5.0f;
    const float r = std::min(h * 0.46f, step * 0.55f);
    const float start = w * 0.5f - step * static_cast<float>(shown - 1) * 0.5f;
    for (int i = 0; i < shown; ++i) {
        const float cx = start + step * static_cast<float>(i);
        polygon(img, star_points(cx, h * 0.5f, r), ink_dark);
        polygon(img, star_points(cx, h * 0.5f, r * 0.82f), c);
    }
}

void draw_castle(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    // The first number picks the look. The second is the damage frame when the name has the word
    // "hit", and the castle's place in its stage otherwise.
    const int look_no = look.numbers.empty() ? 1 : look.numbers.front();
    const bool hit = has_word(words_of(look.base), {"hit"});
    const int frame = look.numbers.size() > 1 ? look.numbers[1] : 0;
    const color stone = look.tint;
    const color dark = shade(stone, 0.55f);
    const float rim = std::max(1.0f, w * 0.008f);
    // Even frames push the castle right and odd ones left, so frames played in turn make it shake.
    // The offset goes into every x below.
    const float shake = hit ? ((frame % 2 == 0) ? w * 0.012f : -w * 0.012f) : 0.0f;
    const float base_y = h * 0.92f;
    // Towers (the look picks how many and the colour of the flags), then the wall and the gate.
    const int towers = 2 + look_no % 3;
    const float wall_x0 = w * 0.16f + shake, wall_x1 = w * 0.84f + shake;
    for (int t = 0; t < towers; ++t) {
        const float tx = wall_x0 + (wall_x1 - wall_x0) * static_cast<float>(t) / static_cast<float>(towers - 1);
        const float tw = w * 0.16f, top = h * (0.18f + 0.08f * static_cast<float>(t % 2));
        rect_fill(img, tx - tw / 2 - rim, top - rim, tx + tw / 2 + rim, base_y + rim, ink_dark);
        rect_fill(img, tx - tw / 2, top, tx + tw / 2, base_y, stone);
        for (int k = 0; k < 3; ++k) {
            // Battlements a fifth of the tower wide, starting at 0, 0.4 and 0.8 of it, which
            // leaves equal gaps and ends flush with the right side.
            const float bx = tx - tw / 2 + tw * static_cast<float>(k) / 2.5f;
            rect_fill(img, bx, top - h * 0.05f, bx + tw / 5, top, stone);
        }
        polygon(img, {{tx, top - h * 0.16f}, {tx + tw * 0.5f, top - h * 0.12f}, {tx, top - h * 0.08f}}, hsv(static_cast<float>(look_no) * 47.0f, 0.9f, 1));
        line(img, tx, top - h * 0.16f, tx, top - h * 0.05f, rim * 1.5f, ink_dark);
    }
    // Painted after the towers, so that the wall hides their lower parts and they stand behind it.
    rect_fill(img, wall_x0 - rim, h * 0.42f - rim, wall_x1 + rim, base_y + rim, ink_dark);
    rect_fill(img, wall_x0, h * 0.42f, wall_x1, base_y, lighten(stone, 0.1f));
    // The radius is half the gate's width, which turns its top into a round arch.
    round_rect(img, w * 0.42f + shake, h * 0.66f, w * 0.58f + shake, base_y + h * 0.04f, w * 0.08f, dark);
    // The tenth castle of a stage is the boss's: a skull banner over the gate.
    if (frame == 10) {
        rect_fill(img, w * 0.4f + shake, h * 0.44f, w * 0.6f + shake, h * 0.62f, {0.55f, 0.05f, 0.08f, 1});
        circle(img, w * 0.5f + shake, h * 0.51f, w * 0.05f, white);
        for (float side : {-1.0f, 1.0f}) circle(img, w * (0.5f + side * 0.02f) + shake, h * 0.505f, w * 0.012f, ink_dark);
    }
    // Damage frames: cracks, one more for each frame, and a red flash.
    if (hit) {
        // The positions depend only on k, so a frame shows the cracks of the one before it plus
        // one more. Columns repeat after four and rows after three, so the first twelve cracks
        // fall in different places.
        for (int k = 0; k < frame; ++k) {
            const float x = w * (0.25f + 0.17f * static_cast<float>(k % 4)) + shake;
            const float y = h * (0.47f + 0.1f * static_cast<float>(k % 3));
            line(img, x, y, x + w * 0.05f, y + h * 0.06f, rim * 1.5f, ink_dark);
            line(img, x + w * 0.05f, y + h * 0.06f, x - w * 0.02f, y + h * 0.12f, rim * 1.5f, ink_dark);
        }
        rect_fill(img, wall_x0, h * 0.42f, wall_x1, base_y, {1, 0.1f, 0.1f, 0.18f});
    }
}

void draw_button(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    const float rim = std::max(1.5f, h * 0.05f);
    round_rect(img, 0, 0, w, h, h * 0.3f, ink_dark);
    round_rect(img, rim, rim, w - rim, h - rim, h * 0.27f, look.tint);
    // A paler strip over the upper half makes the face look raised; it goes on last because it
    // lies over the tint.
    round_rect(img, rim * 2, rim * 1.6f, w - rim * 2, h * 0.5f, h * 0.2f, lighten(look.tint, 0.25f));
}

// An emblem on a disc: the number picks the emblem (a polygon of 3 to 8 sides or a star), the
// words the colour.
void draw_icon(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    // The shorter side sets the radius, so the disc stays round in an image that is not square.
    const float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.48f;
    const int n = look.numbers.empty() ? 0 : look.numbers.front();
    circle(img, cx, cy, r, ink_dark);
    circle(img, cx, cy, r * 0.92f, lighten(look.tint, 0.35f));
    circle(img, cx, cy, r * 0.76f, look.tint);
    // The remainder gives 3 to 9, and 9 stands for the star: number 5 draws eight sides, 6 the
    // star and 7 a triangle again.
    const int sides = 3 + n % 7;
    if (sides == 9) {
        polygon(img, star_points(cx, cy, r * 0.55f), white);
        return;
    }
    std::vector<point> pts;
    for (int i = 0; i < sides; ++i) {
        // The first corner points straight up, so a triangle stands on its base.
        const float ang = -1.5707963f + static_cast<float>(i) * 6.2831853f / static_cast<float>(sides);
        pts.push_back({cx + std::cos(ang) * r * 0.45f, cy + std::sin(ang) * r * 0.45f});
    }
    polygon(img, pts, white);
}

// Coins, gems, mana drops, scrolls, tickets and boxes, by the words of the name.
void draw_coin(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    const auto words = words_of(look.base);
    const float s = std::min(w, h), cx = w / 2, cy = h / 2;
    // The first matching group wins, so a name with both "gem" and "box" is drawn as a gem. Names
    // with none of these words, "gold" and "coin" among them, fall to the round coin at the end.
    if (has_word(words, {"gem", "diamond"})) {
        polygon(img, {{cx, cy - s * 0.46f}, {cx + s * 0.46f, cy - s * 0.1f}, {cx, cy + s * 0.46f}, {cx - s * 0.46f, cy - s * 0.1f}}, ink_dark);
        polygon(img, {{cx, cy - s * 0.4f}, {cx + s * 0.38f, cy - s * 0.1f}, {cx, cy + s * 0.38f}, {cx - s * 0.38f, cy - s * 0.1f}}, look.tint);
        polygon(img, {{cx, cy - s * 0.4f}, {cx + s * 0.2f, cy - s * 0.1f}, {cx - s * 0.2f, cy - s * 0.1f}}, lighten(look.tint, 0.5f));
    } else if (has_word(words, {"mana", "soul"})) {
        // A drop is a triangle on a circle. The dark pair is finished before the tinted pair, or
        // the outline would cut through the middle.
        polygon(img, {{cx, cy - s * 0.46f}, {cx + s * 0.3f, cy + s * 0.02f}, {cx - s * 0.3f, cy + s * 0.02f}}, ink_dark);
        circle(img, cx, cy + s * 0.14f, s * 0.32f, ink_dark);
        polygon(img, {{cx, cy - s * 0.38f}, {cx + s * 0.25f, cy + s * 0.04f}, {cx - s * 0.25f, cy + s * 0.04f}}, look.tint);
        circle(img, cx, cy + s * 0.14f, s * 0.27f, look.tint);
        circle(img, cx - s * 0.08f, cy + s * 0.08f, s * 0.08f, lighten(look.tint, 0.6f));
    } else if (has_word(words, {"scroll"})) {
        round_rect(img, cx - s * 0.3f, cy - s * 0.36f, cx + s * 0.3f, cy + s * 0.36f, s * 0.05f, ink_dark);
        round_rect(img, cx - s * 0.26f, cy - s * 0.32f, cx + s * 0.26f, cy + s * 0.32f, s * 0.04f, {0.98f, 0.9f, 0.7f, 1});
        // The rolled ends come after the sheet, to cover its top and bottom edges.
        for (float y : {-0.32f, 0.32f}) round_rect(img, cx - s * 0.4f, cy + s * (y - 0.07f), cx + s * 0.4f, cy + s * (y + 0.07f), s * 0.07f, {0.75f, 0.5f, 0.3f, 1});
        for (float y : {-0.12f, 0.0f, 0.12f}) line(img, cx - s * 0.16f, cy + s * y, cx + s * 0.16f, cy + s * y, std::max(1.0f, s * 0.03f), {0.6f, 0.45f, 0.3f, 1});
    } else if (has_word(words, {"ticket"})) {
        round_rect(img, cx - s * 0.46f, cy - s * 0.26f, cx + s * 0.46f, cy + s * 0.26f, s * 0.06f, ink_dark);
        round_rect(img, cx - s * 0.42f, cy - s * 0.22f, cx + s * 0.42f, cy + s * 0.22f, s * 0.05f, {1, 0.75f, 0.2f, 1});
        // The notches are shadows, not holes: blend can only add to a pixel's alpha, so nothing
        // drawn here can cut the ticket open.
        for (float side : {-1.0f, 1.0f}) circle(img, cx + side * s * 0.42f, cy, s * 0.08f, {0, 0, 0, 0.5f});
    } else if (has_word(words, {"box", "chest"})) {
        round_rect(img, cx - s * 0.42f, cy - s * 0.3f, cx + s * 0.42f, cy + s * 0.36f, s * 0.06f, ink_dark);
        round_rect(img, cx - s * 0.38f, cy - s * 0.26f, cx + s * 0.38f, cy + s * 0.32f, s * 0.05f, {0.7f, 0.42f, 0.2f, 1});
        rect_fill(img, cx - s * 0.38f, cy - s * 0.04f, cx + s * 0.38f, cy + s * 0.02f, ink_dark);
        rect_fill(img, cx - s * 0.06f, cy - s * 0.1f, cx + s * 0.06f, cy + s * 0.08f, {1, 0.8f, 0.2f, 1});
    } else {
        circle(img, cx, cy, s * 0.47f, ink_dark);
        circle(img, cx, cy, s * 0.42f, look.tint);
        circle(img, cx, cy, s * 0.3f, lighten(look.tint, 0.3f));
        circle(img, cx - s * 0.1f, cy - s * 0.1f, s * 0.08f, lighten(look.tint, 0.7f));
    }
}

void draw_bar(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    // Rim and corners follow the height alone, so a bar made longer keeps the same ends.
    const float rim = std::max(1.0f, h * 0.08f);
    round_rect(img, 0, 0, w, h, h * 0.4f, ink_dark);
    round_rect(img, rim, rim, w - rim, h - rim, h * 0.35f, look.tint);
    round_rect(img, rim * 2, rim * 1.5f, w - rim * 2, h * 0.45f, h * 0.2f, lighten(look.tint, 0.35f));
}

// The five fields of the battle and the loading screen's night: sky, hills and ground colours.
struct field_colours {
    color sky_top, sky_low, hills, ground, floor;
};
// A field's number in the sprite's name is its index here, so the order matters; the last entry
// also serves every background that is not a field.
constexpr field_colours fields[] = {
    {{0.98f, 0.8f, 0.5f, 1}, {1, 0.92f, 0.7f, 1}, {0.85f, 0.62f, 0.35f, 1}, {0.8f, 0.66f, 0.42f, 1}, {0.3f, 0.24f, 0.2f, 1}},     // desert
    {{0.55f, 0.72f, 0.92f, 1}, {0.85f, 0.92f, 1, 1}, {0.75f, 0.82f, 0.92f, 1}, {0.9f, 0.94f, 0.98f, 1}, {0.22f, 0.26f, 0.34f, 1}}, // snow
    {{0.4f, 0.7f, 0.95f, 1}, {0.75f, 0.9f, 1, 1}, {0.35f, 0.6f, 0.35f, 1}, {0.45f, 0.7f, 0.3f, 1}, {0.2f, 0.24f, 0.2f, 1}},       // meadow
    {{0.95f, 0.55f, 0.4f, 1}, {1, 0.8f, 0.55f, 1}, {0.55f, 0.35f, 0.4f, 1}, {0.6f, 0.45f, 0.3f, 1}, {0.26f, 0.2f, 0.2f, 1}},      // dusk
    {{0.08f, 0.1f, 0.25f, 1}, {0.25f, 0.25f, 0.45f, 1}, {0.15f, 0.18f, 0.3f, 1}, {0.22f, 0.28f, 0.32f, 1}, {0.12f, 0.12f, 0.16f, 1}}, // night
};

// The alpha is fixed at 1, which the row copying in draw_background needs.
color mix_colour(color a, color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }

// A battle field as the play screen lays it out: sky to 29% of the height, hills, the ground the
// castle stands on down to 46%, and below it the gate's floor. Other backgrounds are a gradient.
void draw_background(art_image& img, const sprite_look& look) {
    const int n = look.numbers.empty() ? 0 : look.numbers.front();
    const float w = width_of(img), h = height_of(img);
    const bool field = has_word(words_of(look.base), {"main"});
    // Field numbers past the table are held at the last entry: 7 shows the same colours as 4.
    const field_colours& f = fields[static_cast<std::size_t>(field ? std::clamp(n, 0, 4) : 4)];
    // For other backgrounds the floor would begin at 1.1, past the last row's t of 1, so the
    // ground's gradient runs to the bottom edge.
    const float ground_top = field ? 0.29f : 0.7f, floor_top = field ? 0.46f : 1.1f;
    for (int y = 0; y < img.height; ++y) {
        // Runs from 0 in the first row to 1 in the last; the max avoids dividing by zero in an
        // image one row high.
        const float t = static_cast<float>(y) / std::max(1.0f, h - 1);
        color c;
        if (t < ground_top) c = mix_colour(f.sky_top, f.sky_low, t / ground_top);
        else if (t < floor_top) c = mix_colour(f.ground, shade(f.ground, 0.8f), (t - ground_top) / (floor_top - ground_top));
        else c = mix_colour(f.floor, shade(f.floor, 0.6f), (t - floor_top) / (1 - floor_top));
        // An opaque row on a clear image is its colour: its first pixel written once and the
        // row filled by doubling copies (the loading screen's background is the start's largest
        // picture).
        const std::size_t row_bytes = static_cast<std::size_t>(img.width) * 4;
        std::uint8_t* row = &img.rgba[static_cast<std::size_t>(y) * row_bytes];
        blend(img, 0, y, c, 1);
        // Each pass copies what is already filled, so source and target never overlap. A row of 40
        // bytes starts with 4 and adds 4, 8, 16 and a last 8, cut short by the min.
        for (std::size_t done = 4; done < row_bytes; done *= 2) std::memcpy(row + done, row, std::min(done, row_bytes - done));
    }
    const float freq = 1.5f + static_cast<float>(n % 3) * 0.5f;
    // The sine is the height of the crest, and everything below it counts as inside. The crest
    // stays between 0.06 and 0.01 of the height above the ground, so the box, which starts at
    // 0.08, never cuts it. The extra pixel at the bottom closes the seam with the ground.
    fill(img, 0, h * (ground_top - 0.08f), w, h * ground_top + 1, f.hills, [=](float x, float y) {
        return (h * (ground_top - 0.035f) + std::sin(x / w * 6.2831853f * freq + static_cast<float>(n)) * h * 0.025f) - y;
    });
    if (field) {
        // The gate's floor: a row of flagstones under the line.
        const float stone = w / 9;
        // Odd rows are shifted left by half a stone, like brickwork, so ten stones are needed to
        // cover a width of nine. What runs over the edges is dropped by blend.
        for (int row = 0; row < 9; ++row)
            for (int k = 0; k <= 9; ++k) {
                const float y0 = h * floor_top + static_cast<float>(row) * stone * 1.2f, x0 = static_cast<float>(k) * stone - static_cast<float>(row % 2) * stone * 0.5f;
                round_rect(img, x0 + 2, y0 + 2, x0 + stone - 2, y0 + stone * 1.2f - 2, stone * 0.1f, {1, 1, 1, 0.035f});
            }
    }
}

void draw_panel(art_image& img, const sprite_look& look) {
    const float w = width_of(img), h = height_of(img);
    // Rim and corners follow the shorter side, so they suit both wide and tall panels.
    const float s = std::min(w, h), rim = std::max(1.5f, s * 0.025f);
    round_rect(img, 0, 0, w, h, s * 0.12f, ink_dark);
    round_rect(img, rim, rim, w - rim, h - rim, s * 0.1f, look.tint);
    round_rect(img, rim * 3, rim * 3, w - rim * 3, h * 0.35f, s * 0.06f, lighten(look.tint, 0.2f));
}


// Relative luminance of a colour (sRGB), for the contrast of white letters on it.
float luminance(color c) {
    // Undoes the sRGB curve, as the weights below hold for linear light. White comes to 1 and
    // black to 0.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// A button's colour. Buttons carry white labels, so a light hue (a yellow) is darkened until the
// label stands out (a contrast of 4.5 to 1); the choices that end or undo something are red and
// the ones that step back a slate grey, so two opposite buttons side by side never share a colour.
color button_tint(const std::vector<std::string>& words, float hue) {
    // Returns before the contrast loop, so this grey is the same whatever its label needs.
    if (has_word(words, {"dim"})) return hsv(hue, 0.12f, 0.42f);   // the side of a switch not chosen
    float h = hue, sat = 0.6f, v = 0.75f;
    // A word that ends something is tested first, so a name with both "quit" and "back" is red.
    if (has_word(words, {"quit", "reset", "give"})) h = 2, sat = 0.68f;
    else if (has_word(words, {"cancel", "close", "back"})) h = 215, sat = 0.22f, v = 0.5f;
    color c = hsv(h, sat, v);
    // Takes brightness down in steps of 0.05 while hue and saturation stay. The limit on v ends
    // the loop even if the contrast is never reached.
    for (; white_contrast(c) < 4.5f && v > 0.2f; v -= 0.05f) c = hsv(h, sat, v);
    return c;
}

}  // namespace

// The hash must not change between runs or platforms, since every hue taken from it would change
// too. Reading the text as unsigned char keeps bytes above 127 from turning negative, and the
// product simply wraps at 64 bits.
std::uint64_t name_hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The contrast ratio of white to the background, from 1 on white to 1.05 / 0.05 = 21 on black.
float white_contrast(color background) { return 1.05f / (luminance(background) + 0.05f); }

sprite_look look_of(std::string_view name) {
    sprite_look look;
    // Numbers are kept out of base, so "monster_3" and "monster_4" share one base, and with it one
    // starting hue.
    const auto words = split_words(name, look.numbers);
    for (const auto& w : words) look.base += (look.base.empty() ? "" : "_") + w;
    const int n = look.numbers.empty() ? 0 : look.numbers.front();

    // The first match decides, so the order is a ranking: "btn_gold" is a button and "icon_gem" a
    // coin, not an icon. A name that matches nothing keeps the kind sprite_look starts with.
    if (has_word(words, {"white", "blank", "solid", "pixel", "square"})) look.kind = art_kind::solid;
    else if (has_word(words, {"btn", "button"})) look.kind = art_kind::button;
    else if (has_word(words, {"star", "stars"})) look.kind = art_kind::stars;
    else if (has_word(words, {"castle"})) look.kind = art_kind::castle;
    else if (has_word(words, {"monster", "thumb", "thum", "mon"})) look.kind = art_kind::creature;
    else if (has_word(words, {"coin", "gold", "gem", "mana", "soul", "diamond", "scroll", "ticket", "box", "chest"})) look.kind = art_kind::coin;
    else if (has_word(words, {"icon"})) look.kind = art_kind::icon;
    else if (has_word(words, {"bar", "gauge", "hp", "line"})) look.kind = art_kind::bar;
    else if (has_word(words, {"bg", "background"})) look.kind = art_kind::background;

    // The hue comes from the words; each number of a list turns it by the golden angle.
    const float base_hue = static_cast<float>(name_hash(look.base) % 360);
    // Neighbouring numbers end up far apart in hue, and hsv wraps the sum: a base of 10 with
    // number 3 gives about 422.5, which is 62.5.
    const float hue = base_hue + 137.508f * static_cast<float>(n);
    switch (look.kind) {
        case art_kind::creature: look.tint = hsv(hue, 0.55f + 0.1f * static_cast<float>(n % 3), 0.85f); break;
        case art_kind::stars: look.tint = star_colour(n >= 1 && n <= 5 ? n : 5); break;
        case art_kind::castle: look.tint = hsv(base_hue + 61.0f * static_cast<float>(n), 0.25f, 0.75f); break;
        // "dim": the side of a switch or a tab that is not chosen, a muted grey.
        case art_kind::button: look.tint = button_tint(words, hue); break;
        case art_kind::icon: look.tint = hsv(hue, 0.65f, 0.8f); break;
        case art_kind::coin: {
            const bool gold = has_word(words, {"gold", "coin"});
            const bool mana = has_word(words, {"mana", "soul"});
            look.tint = gold ? color{1, 0.78f, 0.15f, 1} : mana ? color{0.3f, 0.75f, 1, 1} : hsv(hue, 0.7f, 0.9f);
            break;
        }
        case art_kind::bar: look.tint = hsv(hue, 0.08f, 1); break;   // near white: the image's colour tints it
        case art_kind::background: look.tint = hsv(hue, 0.35f, 0.55f); break;
        case art_kind::solid: look.tint = white; break;
        case art_kind::panel: look.tint = hsv(hue, 0.45f, 0.45f); break;
    }
    return look;
}

art_image draw_sprite(std::string_view name, int width, int height, bool mirrored) {
    const sprite_look look = look_of(name);
    // A size of zero or less becomes one pixel, so painters always have a pixel to write and never
    // divide by a zero width.
    art_image img = blank(std::max(1, width), std::max(1, height));
    switch (look.kind) {
        case art_kind::creature: draw_creature(img, look); break;
        case art_kind::stars: draw_stars(img, look); break;
        case art_kind::castle: draw_castle(img, look); break;
        case art_kind::button: draw_button(img, look); break;
        case art_kind::icon: draw_icon(img, look); break;
        case art_kind::coin: draw_coin(img, look); break;
        case art_kind::bar: draw_bar(img, look); break;
        case art_kind::background: draw_background(img, look); break;
        case art_kind::solid: rect_fill(img, 0, 0, width_of(img), height_of(img), white); break;
        case art_kind::panel: draw_panel(img, look); break;
    }
    if (mirrored) return mirror(img);
    return img;   // moved out, not copied as a conditional expression would
}

art_image draw_sprite(std::string_view name, bool mirrored) {
    // The kind found from the name sets the size, so look_of runs twice here: once for the size
    // and once for the drawing.
    const vec2 size = natural_size(name);
    return draw_sprite(name, static_cast<int>(size.x), static_cast<int>(size.y), mirrored);
}

art_image draw_figure(std::string_view skin, int width, int height, bool mirrored) {
    art_image img = blank(std::max(1, width), std::max(1, height));
    // The name is hashed whole, digits included, and not split into words as in look_of. One hash
    // gives both the creature's features and its hue, so skins that differ only in a number get
    // unrelated looks.
    const std::uint64_t hash = name_hash(skin);
    const float w = width_of(img), h = height_of(img);
    draw_creature_at(img, w * 0.5f, h * 0.55f, std::min(w, h) * 0.36f, static_cast<int>(hash % 997),
                     hsv(static_cast<float>(hash % 360), 0.6f, 0.8f));
    if (mirrored) return mirror(img);
    return img;   // moved out, not copied as a conditional expression would
}

art_image mirror(const art_image& img) {
    // The copy brings the size along and is then overwritten in full. Pixels are read from img and
    // never from out, where the left half would already be replaced when the right half needs it.
    // The four bytes of a pixel keep their order.
    art_image out = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(img.width - 1 - x)) * 4 + static_cast<std::size_t>(c)];
    return out;
}

vec2 natural_size(std::string_view name) {
    // World sprites take their size from these and their scale: a castle at scale 3 is 200 pixels
    // across on the 1080 x 1920 canvas, a background at 9 x 16 covers it, a coin at 0.35 is 56.
    switch (look_of(name).kind) {
        case art_kind::creature: return {200, 200};
        case art_kind::stars: return {160, 48};
        case art_kind::castle: return {56, 56};
        case art_kind::button: return {200, 80};
        case art_kind::icon: return {96, 96};
        case art_kind::coin: return {160, 160};
        case art_kind::bar: return {200, 40};
        case art_kind::background: return {120, 120};
        case art_kind::solid: return {100, 100};
        // Panels use the size below, which also gives the function a result after the switch.
        case art_kind::panel: break;
    }
    return {128, 128};
}

}  // namespace grim::sdl
