/*
 * Fills the caller's one registry in a fixed order, the engine's components first and then the
 * game's areas from core to texts.
 */
#include "app/game_registry.h"

#include "battle/register.h"
#include "core/register.h"
#include "invasion/register.h"
#include "pvp/register.h"
#include "skills/register.h"
#include "texts/register.h"

namespace grim {

void register_game(component_registry& registry) {
    register_engine_components(registry);
    register_core(registry);
    register_battle(registry);
    register_skills(registry);
    register_invasion(registry);
    register_pvp(registry);
    register_texts(registry);
}

}  // namespace grim
