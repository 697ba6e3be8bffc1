#pragma once
// What the gate's files share: the shop's flags, and a sound or a particle of the gate that
// plays only when its service is in the scene.
#include <string>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/world.h"

namespace grim::gate {

inline bool shop_flag(char flag) { return game_manager_script::shop_buy_save_string.find(flag) != std::string::npos; }

inline void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

inline void play_particle(particle_system* effect_manager::*which) {
    effect_manager* fx = effect_manager::effect_manager_singlton;
    if (fx != nullptr && fx->*which != nullptr) (fx->*which)->play();
}

}  // namespace grim::gate
