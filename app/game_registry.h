#pragma once
#include "platform/component_registry.h"

namespace grim {

// Registers the engine's components and every component of the game, with their
// button methods and the resets of the game's shared state.
void register_game(component_registry& registry);

}  // namespace grim
