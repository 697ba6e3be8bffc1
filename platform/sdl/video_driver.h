#pragma once
// Which of SDL's video drivers can show the game's window. With DISPLAY set but no server behind
// it, SDL falls back to its offscreen driver (or its dummy one), and the game would run in a window
// nobody can see; the window build takes those two only when SDL_VIDEODRIVER asks for them.
#include <string_view>

namespace grim::sdl {

// `driver` is the one SDL started; `requested` is SDL_VIDEODRIVER (empty when unset), which may
// name several drivers separated by commas.
bool shows_a_window(std::string_view driver, std::string_view requested);

}  // namespace grim::sdl
