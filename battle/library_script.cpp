#include "battle/library_script.h"

#include "core/game_manager_script.h"
#include "core/sound_script.h"

namespace grim {

namespace {
void play_open_sounds() {
    if (sound_script* s = sound_script::sound_singleton) {
        s->score_up_sound_play();
        s->pop_open_play();
    }
}
}  // namespace

void library_script::bind_fields(field_binder& b) {
    b.object("canvas_library", canvas_library);
    b.object("sprite_mask", sprite_mask);
}

// The book sets its mode itself, without the mode switch: the battle field stays as it is beneath.
void library_script::canvas_library_open() {
    game_manager_script::game_state = "library";
    canvas_library->set_active(true);
    sprite_mask->set_active(false);
    play_open_sounds();
}

void library_script::canvas_library_close() {
    game_manager_script::game_state = "main";
    sprite_mask->set_active(true);
    canvas_library->set_active(false);
    play_open_sounds();
}

}  // namespace grim
