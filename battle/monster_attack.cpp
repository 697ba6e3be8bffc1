// The slot monsters' attacks: starting the battle, one attack loop per slot, critical hits, the
// critical damage of every slot and the attack of the monster on the gate.
#include <string>

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Where the hit flash shows at the attacking monster of slot n, on the field and on the map.
struct flash_place {
    // Both pairs are kept per slot because the loop picks one at each hit: slot 1 flashes at
    // (-1.8, 2.6) in the "map" state and at (-1, 3.7) in the other states that show a flash.
    float field_x, field_y, map_x, map_y;
};
constexpr flash_place flash_places[slot_count] = {
    {-1.0f, 3.7f, -1.8f, 2.6f}, {1.0f, 3.7f, 1.8f, 2.6f}, {-1.5f, 4.5f, -2.3f, 3.7f}, {1.5f, 4.5f, 2.3f, 3.7f},
    {-2.1f, 3.2f, -1.1f, 1.7f}, {2.1f, 3.2f, 1.1f, 1.7f}, {-2.3f, 4.3f, -2.3f, 4.8f}, {2.3f, 4.3f, 2.3f, 4.8f},
};

// Clears a slot's running flag however its loop ends, also when the loop is stopped from outside.
struct loop_running_flag {
    // Refers straight into monster_atk_start_bool, so that array must outlive the running loop.
    bool& running;
    explicit loop_running_flag(bool& flag) : running(flag) { running = true; }
    ~loop_running_flag() { running = false; }
    // A copy would clear the flag when it died, while the loop it stands for still ran.
    loop_running_flag(const loop_running_flag&) = delete;
    loop_running_flag& operator=(const loop_running_flag&) = delete;
};

}  // namespace

// ---- Starting the battle ----

void monster_script::monster_atk_start_set() {
    if (auto* g = gm::game_manager_script_singleton) g->slot_all_set();
    // The delays are drawn before any loop starts, since each loop reads its own from
    // monster_first_attack_time.
    monster_first_atk_time_start();
    // Every slot is made invisible first, so a slot emptied since the last battle shows nothing;
    // the occupied ones get their alpha back below.
    for (skeleton_animation* sk : monster_SkeletonAnimation) sk->tint.a = 0;
    for (int n = 1; n <= slot_count; ++n) {
        if (gm::slot(n).monster_num == 0) continue;
        skeleton_animation* sk = monster_SkeletonAnimation[static_cast<std::size_t>(n - 1)];
        sk->tint.a = 1;
        sk->set_animation(0, "idle", true);
    }
    // The switch must be on before the loops reach their while, or they would end without one
    // attack.
    gm::monster_attack_act_bool = true;
    for (int n = 1; n <= slot_count; ++n) {
        // A slot whose loop still runs is skipped: a second loop would double its hits. A loop
        // that has not yet noticed a stop simply goes on once the switch is on again.
        if (gm::slot(n).monster_num == 0 || monster_atk_start_bool[static_cast<std::size_t>(n - 1)]) continue;
        start_routine(monster_atk_start(n), "monster_atk_start");
    }
}

// The occupied slots draw distinct first delays out of 0.25, 0.5 ... 2 s.
void monster_script::monster_first_atk_time_start() {
    std::string digits = "12345678";
    for (int n = 1; n <= slot_count; ++n) {
        if (gm::slot(n).monster_num == 0) continue;
        // The index must stay below digits.size(). There are as many digits as slots, so one is
        // left even for the last slot. Drawing '3' gives 0.75 s, and erasing it keeps other slots
        // from getting the same delay.
        const auto i = static_cast<std::size_t>(eng().random().range(0, static_cast<int>(digits.size())));
        monster_first_attack_time[static_cast<std::size_t>(n - 1)] = static_cast<float>(digits[i] - '0') * 0.25f;
        digits.erase(i, 1);
    }
}

// ---- The attack loop of one slot ----

routine monster_script::monster_atk_start(int n) {
    // An invalid slot leaves before the flag object exists, so no array is touched with a bad
    // index.
    if (!gm::slot_number_ok(n)) {
        eng().log().line("monster_atk_start: slot " + std::to_string(n) + " is not 1 to 8");
        co_return;
    }
    const auto i = static_cast<std::size_t>(n - 1);
    const loop_running_flag running(monster_atk_start_bool[i]);
    co_await wait_05;
    co_await wait_seconds(monster_first_attack_time[i]);
    // The slot may have been emptied during the two waits, so it is looked at again before the
    // first attack.
    if (gm::slot(n).monster_num == 0) co_return;
    while (gm::monster_attack_act_bool) {
        skeleton_animation* sk = monster_SkeletonAnimation[i];
        // The attack plays once; idle is queued behind it and loops until the next pass replaces
        // it.
        sk->set_animation(0, "attack", false);
        sk->add_animation(0, "idle", true, 0);
        pvp_script* duel = pvp_pop_pvp_script;
        if (pvp_script::pvp_start_bool && duel != nullptr) duel->player_2_act(n);
        co_await wait_05;

        // The hit lands a quarter of a second after the attack, whatever the run switch says now.
        const monster_slot& s = gm::slot(n);
        // The roll, the damage and the flash position are members shared by all slot loops. There
        // is no co_await from here until the hit is done, so another slot's loop cannot overwrite
        // them in between; keep it that way.
        cri_chk_void();
        const bool critical = is_critical(cri_ran, s.monster_cri_rate);
        // slot_cri_power is a stored result of monster_cri_power_set, which has to run again
        // whenever a power or bonus behind it changes.
        monster_damage = critical ? slot_cri_power[i] : s.monster_power;
        cri_chk_bool = critical;
        if (!pvp_script::pvp_start_bool) {
            if (critical) monster_hit_and_damage_cri(n);
            else monster_hit_and_damage(n);
            // In the duel's mode before or after a race the hit shows its number only: no meter, no flash.
            if (gm::game_state != "pvp") {
                // A running sum of this slot's damage while in "wait_ad"; nothing is divided here.
                if (gm::game_state == "wait_ad") slot_atk_average[i] += monster_damage;
                const flash_place& f = flash_places[i];
                const bool on_map = gm::game_state == "map";
                hit_effect_x_pos = on_map ? f.map_x : f.field_x;
                hit_effect_y_pos = on_map ? f.map_y : f.field_y;
                if (effect_manager* fx = effect_manager::effect_manager_singlton) fx->hit_act_play(hit_effect_x_pos, hit_effect_y_pos);
            }
        } else if (critical) {
            monster_hit_and_damage_pvp_cri(n);
        } else {
            monster_hit_and_damage_pvp(n);
        }

        // The interval, waited in quarters so that a stop is seen soon.
        const float w = (2.5f - s.monster_speed) + artifact_script::artifact_speed_bonus * (-0.025f);
        monster_wait_time[i] = w;
        co_await wait_seconds(w * 0.25f);
        // The first quarter is already over, so three remain, with the switch tested before each
        // and by the while after the last. The length is read from the member again each time, so
        // a value written there meanwhile counts for the rest.
        for (int quarter = 0; quarter < 3; ++quarter) {
            if (!gm::monster_attack_act_bool) co_return;
            co_await wait_seconds(monster_wait_time[i] * 0.25f);
        }
    }
}

// Low rolls are critical, and equality counts. With a slot rate of 10 and no artifact bonus the
// limit is 15, so rolls 0 to 15 hit critically; the fixed 5 applies even when both others are 0.
bool monster_script::is_critical(float roll, int slot_cri_rate) {
    return roll <= artifact_script::artifact_crirate_bonus + static_cast<float>(slot_cri_rate + 5);
}

void monster_script::cri_chk_void() {
    const bool skill_3 = skill_script::skill_3_act_bool || skill_script::skill_3_act_bool_map || skill_script::skill_3_act_bool_pvp;
    // Skill 3 leaves the limit alone and narrows the roll instead: the same 16 critical rolls then
    // lie among 40 values rather than 100, which raises the chance from 16 to 40 percent.
    cri_ran = static_cast<float>(eng().random().range(0, skill_3 ? 40 : 100));
}

// ---- Hits ----

void monster_script::monster_hit_and_damage(int num) { hit_and_damage(num, false); }
void monster_script::monster_hit_and_damage_cri(int num) { hit_and_damage(num, true); }
void monster_script::monster_hit_and_damage_pvp(int num) { hit_and_damage_pvp(num, false); }
void monster_script::monster_hit_and_damage_pvp_cri(int num) { hit_and_damage_pvp(num, true); }

// The amount comes from monster_damage, which the caller must have set; the critical argument only
// picks which prepared text is shown.
void monster_script::hit_and_damage(int num, bool critical) {
    // With the run switch off nothing below happens: no number, no castle damage and no gold.
    if (!gm::monster_attack_act_bool) return;
    if (skill_script::skill_4_act_bool) castle_set_castle_script->gold_2_drop();
    if (gm::slot_number_ok(num)) {
        const monster_slot& s = gm::slot(num);
        damage_num_set_damage_num_script->damage_start(critical ? s.cri_damage_string : s.damage_string);
    }
    castle_set_castle_script->castle_hp_set(monster_damage);
    // Skill 4's gold above does not depend on the mode, while this drop is left out in "pvp" and
    // "map".
    if (gm::game_state != "pvp" && gm::game_state != "map") castle_set_castle_script->gold_1_drop();
}

// The duel's counterpart hits the other side instead of the castle, drops no gold and does not
// look at the run switch.
void monster_script::hit_and_damage_pvp(int num, bool critical) {
    pvp_pop_pvp_script->player_2_damage(monster_damage);
    if (gm::slot_number_ok(num)) {
        const monster_slot& s = gm::slot(num);
        damage_num_set_damage_num_script->damage_start_player_1(critical ? s.cri_damage_string : s.damage_string);
    }
}

// ---- Critical damage of every slot ----

void monster_script::monster_cri_power_set() {
    // With the skill off the percent is 0, so its term below adds nothing.
    skill_10_float_plus = skill_script::skill_10_act_bool ? static_cast<float>(canvas_skill_script::skill_10_damage) : 0.0f;
    const decimal_number half = *decimal_number::from_parts(5, 0, false, 1);
    const decimal_number percent = *decimal_number::from_parts(10001, 0, false, 6);   // 0.010001 exactly
    for (int n = 1; n <= slot_count; ++n) {
        monster_slot& s = gm::slot(n);
        const decimal_number& p = s.monster_power;
        // Every term is taken from the plain power p, so the bonuses add up and do not multiply
        // each other. Power 100 with monster_cri_power 100 gives 50 + 100.01 = 150.01 before the
        // skill and artifact terms.
        decimal_number c = p * half;
        c = c + p * (decimal_number(s.monster_cri_power) * percent);
        c = c + p * percent_factor(skill_10_float_plus);
        c = c + p * percent_factor(artifact_script::artifact_criatk_bonus);
        slot_cri_power[static_cast<std::size_t>(n - 1)] = c;
        if (auto* g = gm::game_manager_script_singleton) {
            g->number_string_change_gold(c);
            // number_string is shared, so the text is copied before the next slot's turn replaces
            // it. Without the game manager the slot keeps its old text although its critical
            // damage is new.
            s.cri_damage_string = gm::number_string;
        }
    }
}

// ---- The gate monster's attack ----

void monster_script::monster_atk_set() {
    // Has to come first, because every term below is a share of monster_atk_basic.
    monster_atk_basic_set();
    const decimal_number b = monster_atk_basic;
    skill_9_float_plus = skill_script::skill_9_act_bool ? static_cast<float>(canvas_skill_script::skill_9_damage) : 0.0f;
    decimal_number atk = b;
    // Percentages add up on the basic attack: basic 100 with a bonus of 30 and level 10 gives 100
    // + 30.003 + 10.001 = 140.004, if the rest are 0. Doubling and stars then multiply the sum:
    // 280.008 with x2_int 2, and 560.016 with 3 stars.
    atk = atk + b * percent_factor(monster_atk_bonus);
    atk = atk + b * percent_factor(static_cast<float>(monster_pop_script::chk_monster_power_total_all));
    atk = atk + b * percent_factor(static_cast<float>(gm::player_lv));
    atk = atk + b * percent_factor(artifact_script::artifact_atk_bonus);
    atk = atk + b * percent_factor(skill_9_float_plus);
    // This multiplies the whole sum, so the neutral value is 1; 0 would wipe out the attack.
    atk = atk * decimal_number(shop_script::x2_int);
    engine_log& log = eng().log();
    log.line("monster_atk_basic = " + b.to_string());
    log.line("monster_atk_bonus = " + std::to_string(monster_atk_bonus));
    log.line("monster_pop_script.chk_monster_power_total_all = " + std::to_string(monster_pop_script::chk_monster_power_total_all));
    log.line("game_manager_script.player_lv = " + std::to_string(gm::player_lv));
    log.line("artifact_script.artifact_atk_bonus = " + std::to_string(artifact_script::artifact_atk_bonus));
    log.line("skill_9_float_plus = " + std::to_string(skill_9_float_plus));
    // A star count outside the range keeps the last star_plus, and the attack is still computed
    // with it. On an empty gate that is normal and is not logged.
    if (auto f = star_factor(monster_new_star)) {
        star_plus = *f;
    } else if (monster_num != 0) {
        log.line("monster_atk_set: " + std::to_string(monster_new_star) + " stars is not 1 to 5; star factor kept");
    }
    monster_atk = atk * star_plus;
    log.line("monster_atk = " + monster_atk.to_string());
}

}  // namespace grim
