// The duel's side of the battle skills: the particles, sounds and numbers of the strikes on
// either side.
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "core/sound_script.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"

namespace grim {

namespace {

// An effect the scene does not provide is passed over silently.
void play(particle_system* p) {
    if (p != nullptr) p->play();
}

}  // namespace

// An own damage skill bursts over the opponent's side, an own buff over the player's.
void pvp_script::skill_effect_own(duel_skill skill) {
    // Buffs are dealt with before the effect manager is looked up, because their particle is a
    // field of this component and plays even when there is no manager.
    if (!duel_skill_deals_damage(skill)) {
        play(pvp_left_skill_buff);
        return;
    }
    effect_manager* fx = effect_manager::effect_manager_singlton;
    if (fx == nullptr) return;
    switch (skill) {
    case duel_skill::bolt: play(fx->pvp_right_skill_bolt); break;
    case duel_skill::fire: play(fx->pvp_right_skill_fire); break;
    case duel_skill::ice: play(fx->pvp_right_skill_ice); break;
    case duel_skill::poison: play(fx->pvp_right_skill_poison); break;
    default: break;
    }
}

// The opponent's skill: its sound, and a damage skill's burst over the player's side.
void pvp_script::skill_effect_received(duel_skill skill) {
    // Sound and particle are looked up and tested apart, so a missing effect manager does not mute
    // the skill and a missing sound script does not hide its burst.
    effect_manager* fx = effect_manager::effect_manager_singlton;
    sound_script* s = sound_script::sound_singleton;
    switch (skill) {
    case duel_skill::bolt:
        if (s != nullptr) s->thunder_sound_play();
        if (fx != nullptr) play(fx->pvp_left_skill_bolt);
        break;
    case duel_skill::fire:
        if (s != nullptr) s->bomb_play(2);
        if (fx != nullptr) play(fx->pvp_left_skill_fire);
        break;
    case duel_skill::ice:
        if (s != nullptr) s->ice_sound_play();
        if (fx != nullptr) play(fx->pvp_left_skill_ice);
        break;
    case duel_skill::poison:
        if (s != nullptr) s->bomb_play(1);
        if (fx != nullptr) play(fx->pvp_left_skill_poison);
        break;
    case duel_skill::cri:
    case duel_skill::speed:
    case duel_skill::power:
        if (s != nullptr) s->monster_tab_win_sound_play();
        // Needs no effect manager, unlike the bursts above: the particle belongs to this
        // component.
        play(pvp_right_skill_buff);   // the opponent's buff, over its side
        break;
    }
}

// Starts the floating number for an own damage skill, after the caller has added the damage to the
// own total. The routine belongs to the damage number script but is started on this component.
// Buffs match no case and start nothing.
void pvp_script::skill_number_own(duel_skill skill) {
    damage_num_script* n = damage_num_damage_num_script;
    if (n == nullptr) return;
    switch (skill) {
    case duel_skill::bolt: start_routine(n->skill_thunder_damage_start_pvp_p_1(), "skill_thunder_damage_start_pvp_p_1"); break;
    case duel_skill::fire: start_routine(n->skill_fire_damage_start_pvp_p_1(), "skill_fire_damage_start_pvp_p_1"); break;
    case duel_skill::ice: start_routine(n->skill_ice_damage_start_pvp_p_1(), "skill_ice_damage_start_pvp_p_1"); break;
    case duel_skill::poison: start_routine(n->skill_poison_damage_start_pvp_p_1(), "skill_poison_damage_start_pvp_p_1"); break;
    default: break;
    }
}

void pvp_script::skill_number_received(duel_skill skill) {
    // The routines below take no argument, so the damage is handed over through this static, which
    // has to be set before one of them starts. receive_skill_damage must therefore already hold
    // this skill's damage, as it does when the message handler makes the call.
    damage_num_script::pvp_recieve_damage = receive_skill_damage;
    damage_num_script* n = damage_num_damage_num_script;
    if (n == nullptr) return;
    switch (skill) {
    case duel_skill::bolt: start_routine(n->skill_thunder_damage_start_pvp_p_2(), "skill_thunder_damage_start_pvp_p_2"); break;
    case duel_skill::fire: start_routine(n->skill_fire_damage_start_pvp_p_2(), "skill_fire_damage_start_pvp_p_2"); break;
    // Both skills start one and the same routine, so the figure shown differs only by the damage
    // stored above.
    case duel_skill::ice:
    case duel_skill::poison: start_routine(n->skill_ice_damage_start_pvp_p_2(), "skill_ice_damage_start_pvp_p_2"); break;
    default: break;
    }
}

}  // namespace grim
