#pragma once
// The enemy castle: hit points by stage, the boss timer and stage progress.
#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

class castle_script : public component {
public:
    // Sets up the castle of the loaded stage.
    void castle_first_set() {}
};

}  // namespace grim
