#pragma once
// The monster book: the panel of every monster number, opened from its button over the battle
// field (mode "library") and closed by its close button, the back key and the sleep screen.
#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class library_script : public component {
public:
    game_object* canvas_library = nullptr;   // the book's panel
    game_object* sprite_mask = nullptr;      // the mask over the battle field

    void bind_fields(field_binder& b) override;

    void canvas_library_open();
    void canvas_library_close();
};

}  // namespace grim
