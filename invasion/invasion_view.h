#pragma once
// Small helpers the invasion screen's files share: showing an object that may be absent, and the
// sound component when the scene has one.
#include "core/sound_script.h"
#include "platform/engine.h"

namespace grim::invasion_view {

inline void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

inline sound_script* sound() { return sound_script::sound_singleton; }

}  // namespace grim::invasion_view
