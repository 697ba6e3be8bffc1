#pragma once
// Small value types shared by the engine and the game: points, colours, rectangles.

namespace grim {

struct vec2 {
    float x = 0, y = 0;
    friend bool operator==(const vec2&, const vec2&) = default;
};

struct vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const vec3&, const vec3&) = default;
};

// RGBA, each channel 0 to 1.
struct color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const color&, const color&) = default;
};

// A rectangle in normalised or pixel units: origin at the lower left.
struct rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const rect&, const rect&) = default;
};

}  // namespace grim
