// The summoning gate: a paid tap, its odds with the level and pity bonuses, the star roll and the
// skill letters, the monster the gate shows, the gate's locks and its two notices.
#include <algorithm>

#include "battle/effect_manager.h"
#include "battle/gate_feedback.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

// Each lost tap adds one point to the win rate, so 20 losses from zero reach this cap.
constexpr int pity_bonus_max = 20;

// 0 below 50, then one step per 50 up to 3 from 150.
int progress_tier(int value) {
    // The highest limit is tested first, because a value of 150 meets the lower ones too.
    if (value >= 150) return 3;
    if (value >= 100) return 2;
    if (value >= 50) return 1;
    return 0;
}

}  // namespace

using gate::play;
using gate::play_particle;
using gate::shop_flag;

// The base chance in percent to climb from monster n to n + 1. It falls by 2 per monster down to
// 20 at number 40, then by 1: 19 at number 41 and 5 at number 55. An empty gate cannot fail, nor
// can monster 1 while slot 2 is empty. Numbers off the ladder give nothing.
std::optional<int> monster_script::base_win_rate(int n, bool slot_2_empty) {
    if (n == 0) return 100;
    if (n == 1) return slot_2_empty ? 100 : 98;
    if (n >= 2 && n <= 40) return 100 - 2 * n;
    if (n >= 41 && n <= monster_count) return 60 - n;
    return std::nullopt;
}

int monster_script::player_level_rate_bonus(int player_lv) {
    // The levels must stay in falling order, since the first one reached wins: level 260 stops at
    // 250 and gives 4.
    static constexpr std::pair<int, int> steps[] = {{500, 6}, {350, 5}, {250, 4}, {150, 3}, {100, 2}, {50, 1}};
    for (auto [level, bonus] : steps)
        if (player_lv >= level) return bonus;
    return 0;
}

int monster_script::star_roll_range(int game_stage, int player_lv) {
    // The better of the two tiers counts, not their sum: stage 120 (tier 2) with level 160 (tier
    // 3) gives 1000. As the limits in stars_of_roll are fixed, a wider range adds only one-star
    // rolls.
    return 700 + 100 * std::max(progress_tier(game_stage), progress_tier(player_lv));
}

// 2 of the range's rolls give 5 stars, 10 give 4, 50 give 3, 200 give 2.
int monster_script::stars_of_roll(int roll) {
    // Rolls start at 0 and the limits are inclusive, so they have to be tested in rising order: 61
    // still gives 3 stars, 62 gives 2. A range of 700 leaves 438 rolls for one star.
    if (roll <= 1) return 5;
    if (roll <= 11) return 4;
    if (roll <= 61) return 3;
    if (roll <= 261) return 2;
    return 1;
}

decimal_number monster_script::empty_gate_price() {
    const float scaled = artifact_script::artifact_summon_bonus * 30.0f;
    // The cast drops the fraction: a bonus of 10 gives 300 × 0.011 = 3.3, so 3 off and a price of
    // 27. A bonus of 100 would give 33, which the next step turns into a free tap.
    const auto reduction = static_cast<std::int64_t>(static_cast<double>(scaled) * 0.011);
    // A reduction past the whole price makes the tap free, never a payment to the player.
    return decimal_number(reduction >= 30 ? 0 : 30 - reduction);
}

void monster_script::Grimholt_tab() {
    // A tap by hand ends auto tapping, so this tap gets the camera shake and the win sound that
    // auto taps leave out.
    monster_auto_tab_bool = false;
    // The last monster has nothing above it, so it gets its own notice. Otherwise a tap is allowed
    // only below the highest unlocked number: with 3 unlocked, monster 2 may climb, while monster
    // 3 gets the locked notice.
    if (monster_num > monster_count - 1) {
        player_lv_no_pop_open(7);
    } else if (monster_num < game_manager_script::monster_high_num) {
        Grimholt_tab_active();
    } else {
        player_lv_no_pop_open(1);
    }
}

void monster_script::Grimholt_tab_active() {
    // Gold exactly equal to the price is enough.
    if (game_manager_script::gold_total >= monster_summon_gold) {
        effect_manager* fx = effect_manager::effect_manager_singlton;
        if (!monster_auto_tab_bool && fx != nullptr) start_routine(fx->camera_shake_corou(3), "camera_shake_corou");
        monster_high_best_icon->set_active(false);
        game_manager_script::sleep_chk_count = 0;
        // The rate depends on the monster now on the gate, so it is computed before the outcome
        // changes monster_num.
        monster_win_ran_chk();
        // Paid whether the tap wins or loses, and before monster_change on a win replaces
        // monster_summon_gold with the next tap's price.
        game_manager_script::gold_total -= monster_summon_gold;
        if (auto* gm = game_manager_script::game_manager_script_singleton) gm->game_gold_set();
        monster_ran = eng().random().range(1, 100);
        // A roll equal to the rate still wins, so a rate of 100 cannot lose.
        if (monster_win_ran < monster_ran) {
            // The rate of this tap is already fixed, so the extra point counts from the next tap
            // on.
            monster_win_rate_plus = std::min(monster_win_rate_plus + 1, pity_bonus_max);
            ticket_chk();
            play(&sound_script::monster_tab_failed_sound_play);
            monster_re_btn_obj->set_active(true);
            monster_regist_btn_obj->set_active(false);
            // The number is saved before the gate is emptied, as the next line wipes it.
            remember_monster_failed_num = monster_num;
            monster_num = 0;
            play_particle(&effect_manager::particle_lose_ParticleSystem);
            set_gate_skin_default();
            sell_offer_clear();
            monster_option_re_btn->set_active(false);
            start_routine(failed_delay_corou(), "failed_delay_corou");
            if (text_script* texts = text_script::text_script_singlton) texts->monster_summon_failed();
            if (auto_end_chk_bool) {
                auto_end_chk_bool = false;
                auto_end_rescroll_chk_bool = true;
                auto_thum_set(true);
            }
        } else {
            ticket_set_obj->set_active(false);
            monster_atk_icon->set_active(true);
            monster_regist_btn_obj->set_active(true);
            // The revive price now is the new monster's: a revive could no longer bring back the lost one.
            monster_re_btn_obj->set_active(false);
            if (!monster_auto_tab_bool) play(&sound_script::monster_tab_win_sound_play);
            // Must be cleared before monster_change, which reads it to choose between the gold and
            // the mana sale.
            ticket_use_bool = false;
            chk_regist_btn_arrow();
            set_color = 0;
            // Stars and letters are rolled before monster_change, because the attack computed
            // there uses monster_new_star and monster_atk_bonus.
            monster_new_state_set();
            monster_num += 1;
            monster_revive_text_set();
            monster_change();
            if (monster_num == game_manager_script::monster_high_num) library_new_icon_hide();
            if (!monster_auto_tab_bool && !auto_end_chk_bool) auto_thum_set(false);
        }
    } else {
        // Without enough gold auto tapping stops, so it does not go on raising the same notice.
        monster_auto_tab_bool = false;
        if (auto* gm = game_manager_script::game_manager_script_singleton)
            start_routine(gm->gold_not_enough(), "gold_not_enough");
        if (text_script* texts = text_script::text_script_singlton)
            start_routine(texts->gold_not_enough(), "gold_not_enough_text");
    }

    // A new player's first monster can only be placed, not sold.
    const int slot_1 = game_manager_script::slot(1).monster_num;
    // These tutorial checks run after a win, a loss and a refused tap alike.
    if (slot_1 == 0 && game_manager_script::player_lv == 0) {
        tutorial_set_open(2);
        monster_gold_btn_obj->set_active(false);
    }
    // In this state slot 2 is still empty, so the next tap from monster 1 has a base rate of 100.
    if (monster_num == 1 && slot_1 == 1 && game_manager_script::slot(2).monster_num == 0 &&
        game_manager_script::monster_high_num == 3)
        tutorial_set_open(15);
}

void monster_script::monster_win_ran_chk() {
    const auto base = base_win_rate(monster_num, game_manager_script::slot(2).monster_num == 0);
    // Off the ladder the previous monster_win_ran stays in force for the roll that follows.
    if (!base) {
        eng().log().line("monster_win_ran_chk: gate monster " + std::to_string(monster_num) + " is off the ladder; rate kept");
        return;
    }
    int rate = *base;
    if (shop_flag('d')) rate += 10;
    rate += player_level_rate_bonus(game_manager_script::player_lv);
    rate += monster_win_rate_plus;
    // Bonuses simply add up before the cap: monster 10 has a base of 80, and with flag 'd', level
    // 120 and 5 lost taps it reaches 80 + 10 + 2 + 5 = 97.
    monster_win_ran = std::min(rate, 100);
}

void monster_script::monster_win_ran_text_set() {
    const auto base = base_win_rate(monster_num, game_manager_script::slot(2).monster_num == 0);
    if (!base) {
        eng().log().line("monster_win_ran_text_set: gate monster " + std::to_string(monster_num) +
                         " is off the ladder; shown rate kept");
        return;
    }
    // The shown rate is kept apart from the rolled one: it starts 8 lower, but at no less than 1,
    // and leaves out the bonus for lost taps. A base of 80 is shown as 72, a base of 5 as 1,
    // before the other bonuses.
    int rate = std::max(*base - 8, 1);
    if (shop_flag('d')) rate += 10;
    rate += player_level_rate_bonus(game_manager_script::player_lv);
    monster_win_ran_next = std::min(rate, 100);
}

void monster_script::monster_new_state_set() {
    // The letter draws add to this value, so the last monster's bonus has to go first.
    monster_atk_bonus = 0;
    const int range = star_roll_range(game_manager_script::game_stage, game_manager_script::player_lv);
    monster_new_star_ran = eng().random().range(0, range);
    monster_new_star = stars_of_roll(monster_new_star_ran);
    if (monster_new_star >= 4) {
        start_routine(star_4_5_delay(), "star_4_5_delay");
        play_particle(&effect_manager::particle_win_2_ParticleSystem);
    } else {
        play_particle(&effect_manager::particle_win_1_ParticleSystem);
        start_routine(star_1_3_delay(), "star_1_3_delay");
    }
    // The star count is settled in order: the roll, then this lift from 1 to 2, then the rule for
    // early players, which overrides both. The star sprite, letters and name colour follow because
    // they need the final count.
    if (monster_new_star == 1 && shop_flag('c')) monster_new_star = 2;
    monster_option_re_btn->set_active(false);
    // Until the first monster is placed, an early player gets plain monsters.
    if (game_manager_script::slot(1).monster_num == 0 && game_manager_script::player_lv <= 9) monster_new_star = 1;
    show_star_sprite(monster_new_star);
    draw_letters();
    if (auto c = star_color(monster_new_star)) monster_name_main_text->col = *c;
    if (monster_new_star >= 4) monster_option_re_btn->set_active(true);
}

// One letter per star above the first: up to three from the first pool, a fifth star's from the second.
void monster_script::draw_letters() {
    // Letters are appended one by one, so the old monster's have to be cleared first.
    monster_skill.clear();
    // One star draws nothing and 3 stars draw two letters; 5 stars stop at three here and get
    // their fourth from the other pool.
    const int first_draws = std::min(monster_new_star - 1, 3);
    for (int i = 0; i < first_draws; ++i) monster_state_detail_set_dice();
    if (monster_new_star == star_max) monster_state_detail_set_dice_2();
}

void monster_script::monster_state_detail_set_dice() {
    monster_skill_string_all = std::string(letter_pool_first);
    // The full pool is restored for each draw, so the same letter can come up more than once.
    monster_skill_string_select_num = eng().random().range(0, static_cast<int>(letter_pool_first.size()));
    monster_skill_string_select = monster_skill_string_all.substr(static_cast<std::size_t>(monster_skill_string_select_num), 1);
    monster_skill += monster_skill_string_select;
    const auto stars = static_cast<float>(monster_new_star);
    // Each letter is worth its step times the stars above the first: with 3 stars an "a" adds 60,
    // and two of them 120. Only "a" and "e" raise the attack here; the others are just recorded in
    // monster_skill.
    if (monster_skill_string_select == "a") monster_atk_bonus += stars * 30 - 30;
    if (monster_skill_string_select == "e") monster_atk_bonus += stars * 5 - 5;
}

void monster_script::monster_state_detail_set_dice_2() {
    monster_skill_string_all = std::string(letter_pool_fourth);
    monster_skill_string_select_num = eng().random().range(0, static_cast<int>(letter_pool_fourth.size()));
    monster_skill_string_select = monster_skill_string_all.substr(static_cast<std::size_t>(monster_skill_string_select_num), 1);
    monster_skill += monster_skill_string_select;
    // The fourth letter gives a flat 30, not scaled by stars.
    if (monster_skill_string_select == "a") monster_atk_bonus += 30;
}

void monster_script::monster_change() {
    monster_win_ran_text_set();
    select_SkeletonAnimation = monster_main_SkeletonAnimation;
    select_monster_num = monster_num;
    monster_set_skin();
    const monster_entry* entry = monster_catalogue_entry(monster_num);
    if (entry != nullptr) {
        const decimal_number sale = entry->sale_base;
        const decimal_number cost = entry->cost_base;
        // Base plus 1.5 times base: monster 1 with a sale base of 4 is offered for 10.
        monster_summon_change_gold = sale + sale * *decimal_number::from_parts(15, 0, false, 1);
        monster_summon_mana = entry->mana_value;
        const decimal_number price = cost + cost * *decimal_number::from_parts(5, 0, false, 1);
        const decimal_number reduction(artifact_script::artifact_summon_bonus * 0.01001f);
        // Monster 1 has a cost base of 56, so the price is 84; a summon bonus of 10 takes off 84 ×
        // 0.1001, leaving 75.5916.
        monster_summon_gold = price - price * reduction;
    } else {
        // Nothing stands on the gate: the next tap costs the empty gate's price, the offer stays.
        if (monster_num != 0)
            eng().log().line("monster_change: gate monster " + std::to_string(monster_num) + " is not 1 to 55");
        monster_summon_gold = empty_gate_price();
    }
    monster_main_SkeletonAnimation->set_animation(0, "idle", true);
    monster_main_SkeletonAnimation->set_to_setup_pose();
    monster_select_num = monster_num;
    // Needs the new number, stars and letter bonus in place; the texts are set only after it.
    monster_atk_set();
    if (text_script* texts = text_script::text_script_singlton) {
        texts->monster_skill_text_set();
        texts->monster_name_main_set(monster_num);
    }
    // With no monster on the gate there is nothing to sell, so neither sell button is chosen.
    if (entry == nullptr) return;
    // A ticket's monster always sells for gold.
    if (!ticket_use_bool && entry->mana_value > 0) {
        mana_sell_btn_view();
    } else {
        gold_sell_btn_view();
    }
}

routine monster_script::star_4_5_delay() {
    // The tap button is gone while the result shows, so a quick second tap cannot replace a rare
    // monster at once; common ones block it for only 0.05 s.
    monster_tab_btn_obj->set_active(false);
    co_await wait_seconds(0.5f);
    monster_tab_btn_obj->set_active(true);
}

routine monster_script::star_1_3_delay() {
    monster_tab_btn_obj->set_active(false);
    co_await wait_seconds(0.05f);
    monster_tab_btn_obj->set_active(true);
}

routine monster_script::failed_delay_corou() {
    if (text_script* texts = text_script::text_script_singlton) texts->gold_first_failed();
    monster_re_btn_obj->set_active(true);
    // A loss blocks the button for as long as a rare win does, leaving time to notice the revive
    // button.
    monster_tab_btn_obj->set_active(false);
    co_await wait_seconds(0.5f);
    monster_tab_btn_obj->set_active(true);
}

void monster_script::player_lv_no_pop_open(int num) {
    player_monster_no_pop->set_active(false);
    player_lv_no_pop->set_active(true);
    monster_auto_tab_bool = false;
    if (num == 7) {
        // Any number other than 7 keeps the level notice opened above; 7 swaps it for the other
        // one, which starts no countdown here.
        player_lv_no_pop->set_active(false);
        player_monster_no_pop->set_active(true);
    } else if (num == 1) {
        // The picture is that of the first monster still locked: with 3 unlocked it shows number
        // 4. If there is none, the old picture stays and a line is logged.
        const int next = game_manager_script::monster_high_num + 1;
        if (auto s = monster_thum_sprite_script->at(next)) {
            monster_no_pop_thum_Image->img = *s;
        } else {
            eng().log().line("player_lv_no_pop_open: no thumbnail for monster " + std::to_string(next));
        }
        // The elapsed time doubles as the running mark: 0 means no count is active, so repeated
        // taps on a locked gate start only one.
        if (monster_no_pop_close_time == 0) start_routine(monster_no_pop_count_corou(), "monster_no_pop_count_corou");
    }
}

void monster_script::player_lv_no_pop_close() {
    player_lv_no_pop->set_active(false);
    player_monster_no_pop->set_active(false);
}

// The locked notice closes itself after 3 s; the count starts with the first frame it is up.
routine monster_script::monster_no_pop_count_corou() {
    for (;;) {
        monster_no_pop_close_time += eng().time().delta_time();
        if (monster_no_pop_close_time > 3) {
            player_lv_no_pop_close();
            // Must return to 0, or the check in player_lv_no_pop_open would never start a count
            // again.
            monster_no_pop_close_time = 0;
            co_return;
        }
        co_await next_frame{};
    }
}

void monster_script::main_star_hide() {
    monster_re_btn_obj->set_active(false);
    monster_atk_icon->set_active(false);
    show_star_sprite(0);
}

}  // namespace grim
