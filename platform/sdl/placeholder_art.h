#pragma once
// The game's generated art, made from sprite names alone, for what the icon set has nothing
// for (or when it is not installed). Each name is read as words and numbers ("monster_thumb_12",
// "star_3", "castle_2_10", "btn_shop"): the words pick a shape and, hashed, a colour; the numbers
// pick the entry of the list, as a change of outline and colour, so that the entries of one list
// are told apart at a glance. Nothing is written on the art: every text comes from the scenes.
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
    color tint;                  // the main colour
};

sprite_look look_of(std::string_view sprite_name);
// How far white letters stand out on a colour: 1 (none) to 21 (on black).
float white_contrast(color background);
// The sprite drawn at `width` x `height` pixels; `mirrored` turns it left to right.
art_image draw_sprite(std::string_view sprite_name, int width, int height, bool mirrored = false);
// The same at its natural size.
art_image draw_sprite(std::string_view sprite_name, bool mirrored = false);
// A creature for a skeleton skin that the look table does not name, coloured by the skin.
art_image draw_figure(std::string_view skin, int width, int height, bool mirrored = false);
// The size a sprite is shown at in the world, in pixels at 100 pixels a world unit.
vec2 natural_size(std::string_view sprite_name);
inline constexpr vec2 figure_natural_size{200, 200};
inline constexpr float pixels_per_world_unit = 100;

art_image mirror(const art_image& img);

// A 64-bit FNV-1a hash, used to colour names.
std::uint64_t name_hash(std::string_view text);

}  // namespace grim::sdl
