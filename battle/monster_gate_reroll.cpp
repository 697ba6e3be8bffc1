// The reroll: a 4- or 5-star monster on the gate draws its letters again for gems or for mana;
// its number, its stars, the next tap's price and the pity bonus stay.
#include "battle/gate_feedback.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace grim {

using gate::play;
using gate::play_particle;

namespace {

// The price blinks red twice, 0.1 s a colour, and ends white.
routine price_blink_corou(ui_text* price) {
    const color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    price->col = red;
    co_await wait_seconds(0.1f);
    price->col = white;
    co_await wait_seconds(0.1f);
    price->col = red;
    co_await wait_seconds(0.1f);
    price->col = white;
}

}  // namespace

// Neither the pop-up nor a stale press of its buttons rerolls an empty gate or a plainer monster.
bool monster_script::reroll_allowed() const { return monster_number_ok(monster_num) && monster_new_star >= 4; }

void monster_script::monster_option_pop_open() {
    if (!reroll_allowed()) return;
    sound_script::pop_sounds_play();
    canvas_monster_option_pop->set_active(true);
    option_change_pop_skill_text->text = option_skill_text->text;
    option_change_gem_cost = reroll_gem_cost(monster_num, monster_new_star);
    option_change_mana_cost = reroll_mana_cost(monster_num, monster_new_star);
    option_change_gem_text->text = std::to_string(option_change_gem_cost);
    option_change_mana_text->text = std::to_string(option_change_mana_cost);
}

void monster_script::monster_option_pop_close() {
    play(&sound_script::score_up_sound_play);
    canvas_monster_option_pop->set_active(false);
}

void monster_script::monster_option_re() {
    if (!reroll_allowed()) return;
    play(&sound_script::score_up_sound_play);
    if (game_manager_script::gem_total < option_change_gem_cost) {
        start_routine(change_gem_not_enough(), "change_gem_not_enough");
        return;
    }
    start_routine(star_4_5_delay(), "star_4_5_delay");
    play(&sound_script::monster_tab_win_sound_play);
    game_manager_script::gem_total -= option_change_gem_cost;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_gem_set();
    reroll_paid();
}

void monster_script::monster_option_re_mana() {
    if (!reroll_allowed()) return;
    play(&sound_script::score_up_sound_play);
    if (game_manager_script::mana_total < option_change_mana_cost) {
        start_routine(change_mana_not_enough(), "change_mana_not_enough");
        return;
    }
    start_routine(star_4_5_delay(), "star_4_5_delay");
    play(&sound_script::monster_tab_win_sound_play);
    game_manager_script::mana_total -= option_change_mana_cost;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_mana_set();
    reroll_paid();
}

// New letters for the same stars; the monster is shown again with its new attack and offer.
void monster_script::reroll_paid() {
    canvas_monster_option_pop->set_active(false);
    monster_atk_bonus = 0;
    play_particle(&effect_manager::particle_option_re_ParticleSystem);
    draw_letters();
    monster_change();
}

routine monster_script::change_gem_not_enough() { return price_blink_corou(option_change_gem_text); }
routine monster_script::change_mana_not_enough() { return price_blink_corou(option_change_mana_text); }

}  // namespace grim
