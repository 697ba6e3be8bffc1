// The class-up: from stage 50 the player gives up the stage reached and the slots' monsters for
// gold, mana and gems, and the player level rises to the stage reached. The offer in the state
// pop-up, its confirmation, the staged sequence with its four award rows, the awards and the reset.
#include "battle/castle_script.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

void show(game_object* o, bool on) { o->set_active(on); }

// Takes the sound as a member pointer, so the test for a missing singleton stands in one place.
void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

constexpr int class_up_stage = 50;          // the first stage that offers a class-up
constexpr float award_row_low_y = -780;     // where the award rows wait out of sight
constexpr float award_row_step = 40;        // per frame
constexpr float overlay_alpha_step = 0.02f; // per frame

// Each letter of the skill string counts as one star in the awards below.
int letters(const monster_slot& s) { return static_cast<int>(s.monster_skill_string.size()); }

}  // namespace

void game_manager_script::class_up_pop_open() {
    monster_attack_act_bool = false;
    show(level_screen.class_up_pop, true);
}

// The confirmation's cancel, its OK, the back key and the state pop-up's close all come here,
// so the attacks never stay stopped once the confirmation is gone.
void game_manager_script::class_up_pop_close() {
    if (monster_set_monster_script != nullptr) monster_set_monster_script->monster_atk_start_set();
    show(level_screen.class_up_pop, false);
}

void game_manager_script::player_class_up_btn_click() {
    // Closing calls monster_atk_start_set, so it comes before the sequence, which clears
    // monster_attack_act_bool again for its own length.
    class_up_pop_close();
    start_routine(player_class_up_ani_corou(), "player_class_up_ani_corou");
}

// The gems are twice the sum of slots, monsters, letters and stage, less twice the player level,
// but at least the stage. With 40 for slots, monsters and letters, stage 60 and level 50, that is
// 2 * 100 - 100 = 100; at level 200 it would be negative, so 60 is given.
void game_manager_script::gem_award_final_set() {
    slot_monter_plus = slot_count;
    for (const monster_slot& s : slots) slot_monter_plus += s.monster_num + letters(s);
    const int g = 2 * (slot_monter_plus + game_stage) - 2 * player_lv;
    gem_award_final = g > game_stage ? g : game_stage;
}

// Begins from the state without an offer and returns in it below stage 50; the gem award is worked
// out in both cases.
void game_manager_script::class_up_offer_set() {
    player_state_screen& v = level_screen;
    show(v.revive_set_obj, false);
    show(v.revive_set_no_obj, true);
    gem_award_final_set();
    if (game_stage < class_up_stage) return;
    show(v.revive_set_obj, true);
    show(v.revive_set_no_obj, false);
    v.class_up_now_Image->img = v.player_state_pop_icon->img;
    v.class_up_now_lv_text->text = int32_text(player_lv);
    v.class_up_get_gem_text->text = "+" + int32_text(gem_award_final);
    // The larger of the two, because a class-up never lowers the level: player_class_up_set
    // applies the same rule.
    v.class_up_next_lv_text->text = int32_text(game_stage < player_lv ? player_lv : game_stage);
    // A tier outside the sprite table leaves the previous picture in place.
    if (auto next = v.player_icon_sprite_script->at(player_tier_of(game_stage))) v.class_up_next_Image->img = *next;
    if (player_lv < game_stage) {
        // Compares the pictures, not the levels: a rise within the same tier keeps the icon and
        // gets the text for a level-up only.
        const bool new_icon = v.class_up_next_Image->img != v.class_up_now_Image->img;
        v.class_up_main_text->text =
            new_icon ? text_script::class_up_main_text_classup : text_script::class_up_main_text_only_lvup;
    } else {
        v.class_up_next_Image->img = v.class_up_now_Image->img;
        v.class_up_main_text->text = text_script::class_up_main_text_only_gem;
    }
}

// The order is fade to black, one second's pause, awards and reset, four seconds for the rows,
// then the OK button. From alpha 0 the fade takes about 50 frames. class_up_start_bool stays true
// until the OK button is up.
routine game_manager_script::player_class_up_ani_corou() {
    player_state_screen& v = level_screen;
    class_up_start_bool = true;
    show(v.class_up_particle_canvas, true);
    play(&sound_script::artifact_roll_sound_play);
    monster_attack_act_bool = false;
    show(v.class_up_bg_black_obj, true);
    while (v.class_up_bg_black->col.a < 1) {
        v.class_up_bg_black->col = {0, 0, 0, v.class_up_bg_black->col.a + overlay_alpha_step};
        co_await next_frame{};
    }
    co_await wait_seconds(1);
    monster_set_monster_script->gold_get_click();
    play(&sound_script::monster_tab_win_sound_play);
    player_class_up_set();
    co_await wait_seconds(4);
    show(v.class_up_ok_btn, true);
    class_up_start_bool = false;
}

// The gold's two products are taken in 64 bits: in 32 they overflow from stage 135,565 with
// eight full slots of five-star monsters.
void game_manager_script::class_up_awards_compute() {
    // Slot 1 counts twice, here and once more in the loop, as it does in gold_drop_plus_set, which
    // fills the same field.
    monster_num_total_plus = slot(1).monster_num;
    slot_star_total = 0;
    for (const monster_slot& s : slots) {
        monster_num_total_plus += s.monster_num;
        slot_star_total += letters(s);
    }
    const std::int64_t a = monster_num_total_plus;
    const std::int64_t b = slot_star_total;
    const std::int64_t stage = game_stage;
    atk_award_final = std::max(game_stage - player_lv, 0);
    // With stage 50, a = 10 and b = 5 this is 50 * 51 = 2550 times 1 + 500, so 1,277,550 gold.
    // Without monsters both products vanish and the gold equals the stage. The two factors are
    // multiplied as decimal_number, not as integers.
    gold_award_final = decimal_number(stage * (a * b + 1)) * (decimal_number(1) + decimal_number(a * stage));
    // Builds on gem_award_final, which gem_award_final_set must have filled before; with a * b =
    // 50 and 100 gems the mana is 150.
    mana_award_final = static_cast<std::int64_t>(gem_award_final) + a * b;
}

// Pays first and resets afterwards, because the awards are worked out from the stage, level and
// slots that the reset wipes.
void game_manager_script::player_class_up_set() {
    // The payments below rely on this routine running up to its first wait inside start_routine;
    // otherwise they would add the amounts of an earlier class-up.
    start_routine(class_up_award_set_corou(), "class_up_award_set_corou");   // computes the awards first
    gold_total = gold_total + gold_award_final;
    game_gold_set();
    mana_total += mana_award_final;
    game_mana_set();
    gem_total += gem_award_final;
    game_gem_set();
    // A stage below the level leaves the level alone; an equal one changes nothing but still plays
    // the level animation.
    if (game_stage >= player_lv) {
        player_lv = game_stage;
        start_routine(player_lv_ani_start(), "player_lv_ani_start");
        eng().store().set_int("PLAYER_LV", player_lv);
    }
    game_stage = 1;
    game_sub_stage = 1;
    for (monster_slot& s : slots) s.monster_num = 0;
    monster_set_monster_script->sleep_slot_all_reset();
    for (monster_slot& s : slots) {
        s.monster_lv = 1;
        s.monster_skill_string.clear();
    }
    skill_level.fill(1);

    // These calls come after the whole reset, so what they work out and what save_game stores
    // belong to stage 1 with empty slots.
    player_lv_set();
    monster_set_monster_script->monster_atk_start_set();
    screens.monster_pop->slot_all_chk();
    screens.skill_screen->skill_damage_set();
    screens.castle->castle_first_set();
    player_state_pop_open();
    save_game();
    screens.monster_pop_contents_RectTransform->local_position = {0, 0, 0};
}

routine game_manager_script::class_up_award_set_corou() {
    player_state_screen& v = level_screen;
    class_up_awards_compute();
    v.class_up_award_text[0]->text = player_lv == 0 ? "+50%" : "+" + int32_text(atk_award_final) + "%";
    // number_string is a shared buffer that the next conversion overwrites, so its text is copied
    // out straight away.
    number_string_change_gold(gold_award_final);
    v.class_up_award_text[1]->text = "+" + number_string;
    v.class_up_award_text[2]->text = "+" + int64_text(mana_award_final);
    v.class_up_award_text[3]->text = "+" + int32_text(gem_award_final);
    co_await wait_seconds(1);
    // Parks all rows before the first one rises; class_up_set_up_ani moves a row only while it is
    // below zero, so one left up from before would not move.
    for (game_object* row : v.class_up_award_set) row->local_position = {0, award_row_low_y, row->local_position.z};
    for (int row = 0; row < award_row_count; ++row) {
        // The rows start half a second apart without waiting for each other, the fourth 1.5
        // seconds after the first.
        if (row > 0) co_await wait_seconds(0.5f);
        start_routine(class_up_set_up_ani(row), "class_up_set_up_ani");
    }
}

// From -780 in steps of 40 a row takes 20 frames and comes to rest at 20, the first height that is
// not below zero; the sound marks its arrival.
routine game_manager_script::class_up_set_up_ani(int row) {
    game_object* set = level_screen.class_up_award_set[static_cast<std::size_t>(row)];
    while (set->local_position.y < 0) {
        set->local_position.y += award_row_step;
        co_await next_frame{};
    }
    play(&sound_script::alarm_sound_play);
}

void game_manager_script::class_up_end_ok_click() { start_routine(class_up_end_corou(), "class_up_end_corou"); }

routine game_manager_script::class_up_end_corou() {
    player_state_screen& v = level_screen;
    // Hidden first, so a second click cannot start another closing sequence over this one.
    show(v.class_up_ok_btn, false);
    // The rows sink during the one-second wait, ahead of the fade of the black overlay.
    start_routine(class_up_award_set_hide_corou(), "class_up_award_set_hide_corou");
    co_await wait_seconds(1);
    while (v.class_up_bg_black->col.a > 0) {
        v.class_up_bg_black->col = {0, 0, 0, v.class_up_bg_black->col.a - overlay_alpha_step};
        co_await next_frame{};
    }
    show(v.class_up_particle_canvas, false);
    show(v.class_up_bg_black_obj, false);
}

routine game_manager_script::class_up_award_set_hide_corou() {
    player_state_screen& v = level_screen;
    // The first row decides for all of them, which works because they rest at the same height:
    // from 20 down to -780 in 20 frames.
    while (v.class_up_award_set[0]->local_position.y > award_row_low_y) {
        for (game_object* row : v.class_up_award_set) row->local_position.y -= award_row_step;
        co_await next_frame{};
    }
}

}  // namespace grim
