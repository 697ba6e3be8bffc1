// The slot monsters' attacks: starting the battle, one attack loop per slot, critical hits, the
// critical damage of every slot and the attack of the monster on the gate.
#include "battle/monster_catalogue.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

namespace {

// A percent source as a factor: p × 0.010001 in 32-bit float, then 7 significant digits.
decimal_number percent_factor(float p) { return decimal_number(p * 0.010001f); }

}  // namespace

void monster_script::monster_atk_start_set() { game_manager_script::monster_attack_act_bool = true; }

routine monster_script::monster_atk_start(int n) {
    monster_atk_start_bool[static_cast<std::size_t>(n - 1)] = true;
    co_await wait_05;
    monster_atk_start_bool[static_cast<std::size_t>(n - 1)] = false;
}

void monster_script::monster_cri_power_set() {
    skill_10_float_plus = skill_script::skill_10_act_bool ? static_cast<float>(canvas_skill_script::skill_10_damage) : 0.0f;
    const decimal_number half = *decimal_number::from_parts(5, 0, false, 1);
    const decimal_number percent = *decimal_number::from_parts(10001, 0, false, 6);   // 0.010001 exactly
    for (int n = 1; n <= slot_count; ++n) {
        monster_slot& s = game_manager_script::slot(n);
        const decimal_number& p = s.monster_power;
        decimal_number c = p * half;
        c = c + p * (decimal_number(s.monster_cri_power) * percent);
        c = c + p * percent_factor(skill_10_float_plus);
        c = c + p * percent_factor(artifact_script::artifact_criatk_bonus);
        slot_cri_power[static_cast<std::size_t>(n - 1)] = c;
        if (auto* gm = game_manager_script::game_manager_script_singleton) {
            gm->number_string_change_gold(c);
            s.cri_damage_string = game_manager_script::number_string;
        }
    }
}

void monster_script::monster_atk_set() {
    monster_atk_basic_set();
    const decimal_number b = monster_atk_basic;
    skill_9_float_plus = skill_script::skill_9_act_bool ? static_cast<float>(canvas_skill_script::skill_9_damage) : 0.0f;
    decimal_number atk = b;
    atk = atk + b * percent_factor(monster_atk_bonus);
    atk = atk + b * percent_factor(static_cast<float>(monster_pop_script::chk_monster_power_total_all));
    atk = atk + b * percent_factor(static_cast<float>(game_manager_script::player_lv));
    atk = atk + b * percent_factor(artifact_script::artifact_atk_bonus);
    atk = atk + b * percent_factor(skill_9_float_plus);
    atk = atk * decimal_number(shop_script::x2_int);
    engine_log& log = eng().log();
    log.line("monster_atk_basic = " + b.to_string());
    log.line("monster_atk_bonus = " + std::to_string(monster_atk_bonus));
    log.line("monster_pop_script.chk_monster_power_total_all = " + std::to_string(monster_pop_script::chk_monster_power_total_all));
    log.line("game_manager_script.player_lv = " + std::to_string(game_manager_script::player_lv));
    log.line("artifact_script.artifact_atk_bonus = " + std::to_string(artifact_script::artifact_atk_bonus));
    log.line("skill_9_float_plus = " + std::to_string(skill_9_float_plus));
    if (auto f = star_factor(monster_new_star)) {
        star_plus = *f;
    } else if (monster_num != 0) {
        log.line("monster_atk_set: " + std::to_string(monster_new_star) + " stars is not 1 to 5; star factor kept");
    }
    monster_atk = atk * star_plus;
    log.line("monster_atk = " + monster_atk.to_string());
}

}  // namespace grim
