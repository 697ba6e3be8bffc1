#pragma once
// The game's placeholder art, made from sprite names alone. Each name is read as words and
// numbers ("monster_thumb_12", "star_3", "castle_2_hit_1", "btn_shop"): the words pick a shape
// and, hashed, a colour; the numbers pick the entry of the list, shown as a label and as a shift
// of the colour, so that the entries of one list are told apart at a glance.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace grim::sdl {

// Straight-alpha RGBA, 4 bytes a pixel, rows from the top.
struct art_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class art_kind { creature, stars, castle, button, icon, coin, bar, background, solid, panel };

struct sprite_look {
    art_kind kind = art_kind::panel;
    std::string base;            // the words of the name, joined by '_'
    std::vector<int> numbers;    // the numbers of the name, in order
    std::string label;           // what is written on it
    color tint;                  // the main colour
};

sprite_look look_of(std::string_view sprite_name);
// `mirrored` turns the picture left to right but keeps its writing readable.
art_image draw_sprite(std::string_view sprite_name, bool mirrored = false);
// A standing figure for a skeleton's skin, with the skin's name on it; it faces right.
art_image draw_figure(std::string_view skin, bool mirrored = false);
// The size a sprite is shown at in the world, in pixels at 100 pixels a world unit.
vec2 natural_size(std::string_view sprite_name);
inline constexpr vec2 figure_natural_size{160, 200};
inline constexpr float pixels_per_world_unit = 100;

// The image at half its size (each pixel the mean of four, weighted by alpha), and mirrored
// left to right. The renderer keeps smaller copies so that art shrinks without losing its labels.
art_image halve(const art_image& img);
art_image mirror(const art_image& img);

// A 64-bit FNV-1a hash, used to colour names.
std::uint64_t name_hash(std::string_view text);

// Writes a label in the built-in block letters (digits, A to Z and a few signs), centred.
void draw_label(art_image& img, std::string_view text, float centre_x, float centre_y, int pixel_size, color ink,
                color outline);

}  // namespace grim::sdl
