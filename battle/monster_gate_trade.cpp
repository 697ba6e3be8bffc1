// What the player does with the gate besides tapping it: converting its monster into gold or
// mana, reviving the monster a failed tap lost, and putting a monster on the empty gate with a
// star ticket or a random ticket.
#include <algorithm>
#include <array>

#include "battle/gate_feedback.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/number_text.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "texts/text_script.h"

namespace grim {

using gate::play;
using gate::play_particle;
using gate::shop_flag;

namespace {

// The amount of a conversion floats up from local height 30 to above 55, then lingers 0.5 s.
routine plus_text_rise_corou(game_object* obj, ui_text* text, std::string shown) {
    obj->set_active(true);
    obj->local_position.y = 30;
    text->text = std::move(shown);
    while (obj->local_position.y <= 55) {
        obj->local_position.y += 0.5f;
        co_await next_frame{};
    }
    co_await wait_seconds(0.5f);
    obj->set_active(false);
}

void show(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

}  // namespace

std::optional<float> monster_script::mana_star_factor(int stars) {
    static constexpr std::array<float, star_max> factors = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    if (!star_count_ok(stars)) return std::nullopt;
    return factors[static_cast<std::size_t>(stars - 1)];
}

std::optional<monster_script::revive_price> monster_script::revive_price_of(int n) {
    // From monster 40 on the price is in high scrolls, one step per monster number.
    static constexpr std::array<int, 16> high_prices = {1, 2, 4, 7, 10, 15, 22, 34, 50, 70, 95, 130, 170, 210, 250, 300};
    if (n > monster_count) return std::nullopt;
    if (n >= 40) return revive_price{true, high_prices[static_cast<std::size_t>(n - 40)]};
    int price = 0;
    if (n >= 35) price = 9 * n - 90;
    else if (n >= 31) price = 7 * n - 70;
    else if (n == 30) price = 60;
    else price = 2 * (n - 10);
    return revive_price{false, std::max(price, 1)};
}

// 3 of the hundred rolls give 5 stars, 17 give 4, the rest 3.
int monster_script::ticket_stars_of_roll(int roll) {
    if (roll <= 2) return 5;
    if (roll <= 19) return 4;
    return 3;
}

// ---- Converting ----

void monster_script::gold_sell_btn_view() {
    monster_mana_btn_obj->set_active(false);
    monster_gold_btn_obj->set_active(true);
    monster_final_gold = monster_summon_change_gold * decimal_number(monster_new_star);
    const decimal_number bonus(artifact_script::artifact_soul_bonus * 0.01001f);
    monster_final_gold += monster_final_gold * bonus;
    if (shop_flag('b')) monster_final_gold = monster_final_gold * decimal_number(2);
    if (auto* gm = game_manager_script::game_manager_script_singleton) {
        gm->number_string_change_gold(monster_final_gold);
        show(monster_get_gold_text, game_manager_script::number_string);
    }
}

void monster_script::mana_sell_btn_view() {
    monster_mana_btn_obj->set_active(true);
    monster_gold_btn_obj->set_active(false);
    if (auto f = mana_star_factor(monster_new_star)) mana_change_plus_method = *f;
    const auto base = static_cast<std::int64_t>(monster_summon_mana * mana_change_plus_method);
    const auto bonus =
        static_cast<std::int64_t>(artifact_script::artifact_soul_bonus * static_cast<float>(base) * 0.01001f);
    monster_final_mana = base + bonus;
    if (shop_flag('b')) monster_final_mana *= 2;
    show(monster_get_mana_text, int64_text(monster_final_mana));
}

void monster_script::sell_offer_clear() {
    monster_gold_btn_obj->set_active(false);
    monster_mana_btn_obj->set_active(false);
    monster_final_gold = 0;
    monster_final_mana = 0;
}

// A sale needs an unlocked gate with a monster on it: a stale button or the class-up's call on
// an empty gate pays nothing.
bool monster_script::conversion_allowed() const {
    return monster_tab_btn_obj->active_self() && monster_number_ok(monster_num);
}

void monster_script::gold_get_click() {
    if (!conversion_allowed()) return;
    start_routine(gold_plus_ani_start(), "gold_plus_ani_start");
    play(&sound_script::soul_get_sound_play);
    play(&sound_script::mana_get_sound_play);
    game_manager_script::gold_total += monster_final_gold;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_gold_set();
    conversion_finish();
    monster_win_rate_plus = 0;
    player_lv_no_pop_close();
}

void monster_script::mana_get_click() {
    if (!conversion_allowed()) return;
    start_routine(mana_plus_ani_start(), "mana_plus_ani_start");
    play(&sound_script::soul_get_sound_play);
    play(&sound_script::mana_get_sound_play);
    game_manager_script::mana_total += monster_final_mana;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_mana_set();
    // Unlike a gold sale, a mana sale keeps the pity bonus.
    conversion_finish();
    player_lv_no_pop_close();
}

void monster_script::conversion_finish() {
    play_particle(&effect_manager::particle_aura_ParticleSystem);
    play_particle(&effect_manager::particle_win_1_ParticleSystem);
    monster_re_btn_obj->set_active(false);
    monster_regist_btn_obj->set_active(false);
    remember_monster_failed_num = monster_num;
    monster_num = 0;
    set_gate_skin_default();
    monster_change_reset();
}

routine monster_script::gold_plus_ani_start() {
    std::string shown = "+";
    if (auto* gm = game_manager_script::game_manager_script_singleton) {
        gm->number_string_change_gold(monster_final_gold);
        shown += game_manager_script::number_string;
    }
    return plus_text_rise_corou(gold_plus_text_obj, gold_plus_text, std::move(shown));
}

routine monster_script::mana_plus_ani_start() {
    return plus_text_rise_corou(mana_plus_text_obj, mana_plus_text, "+" + int64_text(monster_final_mana));
}

// ---- Reviving ----

void monster_script::monster_revive_text_set() {
    const auto price = revive_price_of(monster_num);
    if (!price) {
        eng().log().line("monster_revive_text_set: monster number " + std::to_string(monster_num) +
                         " has no revive price; kept as it was");
        return;
    }
    if (price->high) {
        monster_revive_scroll_high_int = price->scrolls;
    } else {
        monster_revive_scroll_int = price->scrolls;
    }
    show(monster_revive_scroll_text, std::to_string(price->high ? monster_revive_scroll_high_int : monster_revive_scroll_int));
    revive_btn_normal_obj->set_active(!price->high);
    revive_normal_middle_bar_obj->set_active(!price->high);
    revive_btn_high_obj->set_active(price->high);
    revive_high_middle_bar_obj->set_active(price->high);
}

void monster_script::monster_re_set() {
    const bool high = revive_btn_high_obj->active_self();
    const bool enough = high ? game_manager_script::monster_revive_scroll_high >= monster_revive_scroll_high_int
                             : game_manager_script::monster_revive_scroll >= monster_revive_scroll_int;
    if (!enough) {
        if (auto* gm = game_manager_script::game_manager_script_singleton)
            start_routine(gm->mosnter_revive_scroll_not_enough(), "mosnter_revive_scroll_not_enough");
        return;
    }
    monster_revive();
}

// The lost monster comes back as it was: its stars, letters, attack bonus and ticket origin stand
// untouched by the failure.
void monster_script::monster_revive() {
    ticket_set_obj->set_active(false);
    auto_thum_set(false);
    if (auto_end_rescroll_chk_bool) {
        auto_end_rescroll_chk_bool = false;
        auto_end_chk_bool = true;
    }
    if (revive_btn_high_obj->active_self()) {
        game_manager_script::monster_revive_scroll_high -= monster_revive_scroll_high_int;
    } else {
        game_manager_script::monster_revive_scroll -= monster_revive_scroll_int;
    }
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->monster_revive_scroll_set();
    play_particle(monster_new_star < 4 ? &effect_manager::particle_win_1_ParticleSystem
                                       : &effect_manager::particle_win_2_ParticleSystem);
    play(&sound_script::monster_tab_win_sound_play);
    monster_num = remember_monster_failed_num;
    monster_change();
    if (text_script* texts = text_script::text_script_singlton) texts->monster_name_main_set(monster_num);
    monster_regist_btn_obj->set_active(true);
    monster_re_btn_obj->set_active(false);
    monster_option_re_btn->set_active(false);
}

// ---- Tickets ----

void monster_script::ticket_chk() {
    monster_high_best_icon->set_active(true);
    if (game_manager_script::ticket_star <= 0 && game_manager_script::ticket_ran <= 0) {
        ticket_set_obj->set_active(false);
    } else {
        ticket_set_obj->set_active(true);
        ticket_number_chk();
    }
}

void monster_script::ticket_number_chk() {
    if (monster_num == 0) ticket_set_obj->set_active(true);
    show(ticket_star_text, std::to_string(game_manager_script::ticket_star));
    show(ticket_ran_text, std::to_string(game_manager_script::ticket_ran));
}

// A ticket is spent only when one is left and the highest unlocked monster is on the ladder, so
// that the draw below it gives a real monster. Spending one readies the gate for its monster.
bool monster_script::ticket_use(int& tickets) {
    monster_atk_bonus = 0;
    if (tickets <= 0) return false;
    if (!monster_number_ok(game_manager_script::monster_high_num)) {
        eng().log().line("ticket: the highest unlocked monster " + std::to_string(game_manager_script::monster_high_num) +
                         " is not 1 to 55; no ticket used");
        return false;
    }
    ticket_use_bool = true;
    tickets -= 1;
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->ticket_save();
    ticket_set_obj->set_active(false);
    monster_atk_icon->set_active(true);
    monster_regist_btn_obj->set_active(true);
    // The revive price becomes the ticket monster's: the lost one can no longer come back.
    monster_re_btn_obj->set_active(false);
    play(&sound_script::monster_tab_win_sound_play);
    set_color = 0;
    return true;
}

void monster_script::ticket_star_click() {
    if (!ticket_use(game_manager_script::ticket_star)) return;
    ticket_ran_int = eng().random().range(0, 100);
    monster_new_star = ticket_stars_of_roll(ticket_ran_int);
    if (monster_new_star >= 4) {
        play_particle(&effect_manager::particle_win_2_ParticleSystem);
        start_routine(star_4_5_delay(), "star_4_5_delay");
    } else {
        play_particle(&effect_manager::particle_win_1_ParticleSystem);
        start_routine(star_1_3_delay(), "star_1_3_delay");
    }
    draw_letters();
    if (auto c = star_color(monster_new_star)) monster_name_main_text->col = *c;
    monster_option_re_btn->set_active(monster_new_star >= 4);
    show_star_sprite(monster_new_star);
    ticket_monster_draw();
}

// Like a tap, with the shop's and the early game's corrections.
void monster_script::ticket_ran_click() {
    if (!ticket_use(game_manager_script::ticket_ran)) return;
    monster_new_state_set();
    ticket_monster_draw();
}

// Drawn from 1 to the highest unlocked number; a draw near the top is drawn again, and a second
// time if it is still within 5 of it, so the newest monsters come rarely.
void monster_script::ticket_monster_draw() {
    const int high = game_manager_script::monster_high_num;
    random_source& r = eng().random();
    int n = r.range(1, high + 1);
    if (n >= high - 10) n = r.range(1, high + 1);
    if (n >= high - 5) n = r.range(1, high + 1);
    monster_num = n;
    monster_revive_text_set();
    monster_win_ran_chk();
    monster_change();
}

}  // namespace grim
