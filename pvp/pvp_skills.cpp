// The duel's side of the battle skills: the numbers of the strikes on either side.
#include "battle/damage_num_script.h"
#include "pvp/pvp_script.h"

namespace grim {

void pvp_script::bind_fields(field_binder& b) {
    b.object("pvp_pop_obj", pvp_pop_obj);
    b.component_ref("damage_num_damage_num_script", damage_num_damage_num_script, field_need::optional);
}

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
    damage_num_script::pvp_recieve_damage = receive_skill_damage;
    damage_num_script* n = damage_num_damage_num_script;
    if (n == nullptr) return;
    switch (skill) {
    case duel_skill::bolt: start_routine(n->skill_thunder_damage_start_pvp_p_2(), "skill_thunder_damage_start_pvp_p_2"); break;
    case duel_skill::fire: start_routine(n->skill_fire_damage_start_pvp_p_2(), "skill_fire_damage_start_pvp_p_2"); break;
    case duel_skill::ice:
    case duel_skill::poison: start_routine(n->skill_ice_damage_start_pvp_p_2(), "skill_ice_damage_start_pvp_p_2"); break;
    default: break;
    }
}

}  // namespace grim
