#include "app/game_registry.h"

namespace grim {

void register_game(component_registry& registry) { register_engine_components(registry); }

}  // namespace grim
