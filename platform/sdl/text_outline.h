#pragma once
// The edge around a text's letters that lets it read on any background.
#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

// The text (ARGB8888) on a new surface `edge` pixels larger on each side, over its letters' shape
// grown by `edge` in the colour `ink`: under each pixel, `ink` at the largest alpha of the text
// within a disc of radius about `edge` (the offsets dx, dy with dx² + dy² <= edge² + edge) around
// it. Null when the surface cannot be made.
SDL_Surface* with_outline(SDL_Surface* text, int edge, SDL_Color ink);

}  // namespace grim::sdl
