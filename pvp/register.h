#pragma once
#include "platform/component_registry.h"

namespace grim {

// The components of this folder, their button methods and the resets of their shared state.
void register_pvp(component_registry& registry);

}  // namespace grim
