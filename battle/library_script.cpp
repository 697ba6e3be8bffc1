#include "battle/library_script.h"

#include "core/game_manager_script.h"
#include "core/sound_script.h"

namespace grim {

void library_script::bind_fields(field_binder& b) {
    b.object("canvas_library", canvas_library);
    b.object("sprite_mask", sprite_mask);
}

// The book sets its mode itself, without the mode switch: the battle field stays as it is beneath.
void library_script::canvas_library_open() {
    game_manager_script::game_state = "library";
    canvas_library->set_active(true);
    sprite_mask->set_active(false);
    sound_script::pop_sounds_play();
}

void library_script::canvas_library_close() {
    game_manager_script::game_state = "main";
    sprite_mask->set_active(true);
    canvas_library->set_active(false);
    sound_script::pop_sounds_play();
}

}  // namespace grim
