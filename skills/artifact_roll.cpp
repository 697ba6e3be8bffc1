// The artifact roll: the pop-up, the payment and the draw, and the dice animation that reveals it.
// The new artifact is decided and stored with its payment the moment the get button is pressed,
// so a game stopped during the animation keeps both; the animation only shows what was drawn.
#include <algorithm>

#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "skills/artifact_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

void picture(ui_image* img, const sprite_script* list, int index) {
    if (img == nullptr || list == nullptr) return;
    if (auto s = list->at(index)) img->img = *s;
}

void tint(ui_image* img, color c) {
    if (img != nullptr) img->col = c;
}

sound_script* sounds() { return sound_script::sound_singleton; }

// The strip of three icons slides until its result icon stands where the dice were.
constexpr float strip_first_step = 5.58f;
constexpr float strip_step_shrink = 0.12f;
constexpr float strip_end_y = -165;
constexpr int dice_cycles = 34;

}  // namespace

void artifact_script::artifact_pop_open() {
    if (sounds() != nullptr) sounds()->score_up_sound_play();
    if (slot_count_num >= artifact_slot_count || !free_slot()) {
        show(artifact_no_slot_pop_obj, true);
        return;
    }
    if (gm::gem_total < artifact_get_cost_int) {
        start_routine(gem_not_enough(), "gem_not_enough");
        return;
    }
    if (artifact_roll_name_text != nullptr) artifact_roll_name_text->text.clear();
    if (artifact_roll_info_text != nullptr) artifact_roll_info_text->text.clear();
    tint(dice_pop_black_bg, {0.02f, 0.02f, 0.05f, 0.7f});   // it darkens to opaque as the dice roll
    tint(artifact_roll_Image, {1, 1, 1, 0});
    show(artifact_icon_roll_set_obj, false);
    show(artifact_get_pop, true);
    show(artifact_pop_get_btn, true);
    show(artifact_pop_close_btn, true);
    show(artifact_pop_ok_btn, false);
}

void artifact_script::artifact_get_btn_click() {
    if (artifact_get_start_bool) return;   // one roll at a time
    // The gems and the free slot are looked at again now: they may have changed since the
    // pop-up opened (a sale of gems elsewhere, a slot filled by a roll that was still running).
    if (gm::gem_total < artifact_get_cost_int || !free_slot()) {
        show(artifact_get_pop, false);
        if (!free_slot()) show(artifact_no_slot_pop_obj, true);
        start_routine(gem_not_enough(), "gem_not_enough");
        return;
    }
    show(sell_btn, true);
    show(up_btn, false);

    artifact_dice_get();
    gm::gem_total -= artifact_get_cost_int;
    const auto empty = std::find(artifact_slot_string.begin(), artifact_slot_string.end(), empty_artifact_record);
    *empty = artifact_get_final_string;
    gm::artifact_save_string = joined_slots();
    store_slots_and_gems();
    eng().log().line("artifact_save_string = " + gm::artifact_save_string);

    artifact_get_start_bool = true;
    show(artifact_pop_get_btn, false);
    show(artifact_pop_close_btn, false);
    start_routine(dice_start_corou(), "dice_start_corou");
    start_routine(dice_bg_all_black_corou(), "dice_bg_all_black_corou");
}

void artifact_script::artifact_dice_get() {
    random_source& random = eng().random();
    artifact_dice_get_star_num = random.range(1, 1000);
    artifact_dice_get_string = artifact_letters[static_cast<std::size_t>(random.range(0, artifact_kind_count))];
    artifact_dice_get_star_num_final_icon_2 = random.range(1, 6);
    // The decoy kind is only shown on the strip; the reversed bounds give 12.
    artifact_dice_get_string_icon_2 = std::clamp(random.range(12, 1), 1, artifact_kind_count);
    artifact_dice_get_star_num_final = artifact_stars_of_roll(artifact_dice_get_star_num);
    artifact_get_final_string = artifact_record_text(artifact_dice_get_string, artifact_dice_get_star_num_final, 0);
    artifact_dice_get_icon_int = artifact_kind_number(artifact_dice_get_string);

    // The result's description shows the new artifact's level-1 values as whole numbers.
    const artifact_record r = parse_artifact_record(artifact_get_final_string);
    const artifact_kind* kind = artifact_kind_of(r.letter);
    for (int which = 0; kind != nullptr && which < kind->bonus_count; ++which)
        roll_bonus_text[static_cast<std::size_t>(which)] = std::to_string(static_cast<int>(artifact_bonus_value(r, which)));
    eng().log().line("artifact_get_final_string = " + artifact_get_final_string);
}

routine artifact_script::dice_start_corou() {
    up_btn_true();
    show(canvas_artfact_dice_particle, true);
    roll_count = 0;
    gm::monster_attack_act_bool = false;
    tint(artifact_roll_Image, {1, 1, 1, 1});
    start_routine(roll_sound_delay(), "roll_sound_delay");
    for (; roll_count < dice_cycles; ++roll_count) {
        for (int frame = 0; frame < 4; ++frame) {
            picture(artifact_roll_Image, artifact_roll_sprite_script, frame);
            co_await wait_0025;
        }
    }

    tint(artifact_roll_Image, {1, 1, 1, 0});
    if (game_object* strip = artifact_icon_roll_set_obj) {
        strip->local_position = {0, 0, 0};
        strip->set_active(true);
    }
    picture(artifact_icon_roll_1_Image, artifact_icon_sprite_script, artifact_dice_get_icon_int);
    picture(artifact_icon_star_1_Image, artifact_star_sprite_script, artifact_dice_get_star_num_final);
    picture(artifact_icon_roll_2_Image, artifact_icon_sprite_script, artifact_dice_get_string_icon_2);
    picture(artifact_icon_star_2_Image, artifact_star_sprite_script, artifact_dice_get_star_num_final_icon_2);
    picture(artifact_icon_roll_3_Image, artifact_icon_sprite_script, artifact_dice_get_star_num_final_icon_2);
    float step = strip_first_step;
    while (artifact_icon_roll_set_obj != nullptr && artifact_icon_roll_set_obj->local_position.y >= strip_end_y) {
        artifact_icon_roll_set_obj->local_position.y -= step;
        co_await next_frame{};
        step = std::max(step, 1.0f) - strip_step_shrink;
    }

    name_colour_target = artifact_roll_name_text;
    artifact_name_color_set(static_cast<char>('0' + artifact_dice_get_star_num_final));
    bonus_text_1 = roll_bonus_text[0];
    bonus_text_2 = roll_bonus_text[1];
    if (text_script* texts = text_script::text_script_singlton) texts->artifact_slot_text_set(artifact_dice_get_string);
    if (artifact_roll_name_text != nullptr) artifact_roll_name_text->text = artifact_name;
    if (artifact_roll_info_text != nullptr) artifact_roll_info_text->text = artifact_slot_text;
    // The new artifact was stored when the roll was paid; now the rows and the totals show it.
    artifact_all_set();

    if (sounds() != nullptr) sounds()->monster_tab_win_sound_play();
    co_await wait_seconds(1);
    if (gm* g = gm::game_manager_script_singleton) g->achieve_chk_artifact(1);
    show(canvas_artfact_dice_particle, false);
    show(artifact_pop_ok_btn, true);
    artifact_get_start_bool = false;
}

routine artifact_script::dice_bg_all_black_corou() {
    while (dice_pop_black_bg != nullptr && dice_pop_black_bg->col.a < 1) {
        dice_pop_black_bg->col.a += 0.005f;
        co_await next_frame{};
    }
}

routine artifact_script::roll_sound_delay() {
    if (sound_script* s = sounds()) {
        s->score_up_sound_play();
        s->artifact_roll_sound_play();
        s->roll_sound_play();
    }
    co_await wait_seconds(1.5f);
    if (sound_script* s = sounds()) s->artifact_roll_sound_play();
}

void artifact_script::artifact_pop_close() {
    if (sounds() != nullptr) sounds()->score_up_sound_play();
    if (!gm::monster_attack_act_bool)
        if (gm* g = gm::game_manager_script_singleton) g->monster_atk_start_set_singlton();
    show(artifact_get_pop, false);
}

void artifact_script::artifact_no_slot_close() { show(artifact_no_slot_pop_obj, false); }

// The roll price, the gem counter and the level-up price blink red twice.
routine artifact_script::gem_not_enough() {
    const color red{1, 0, 0, 1}, price_colour{1, 0.88f, 0.25f, 1}, white{1, 1, 1, 1};
    for (int i = 0; i < 2; ++i) {
        for (ui_text* t : {artifact_get_cost_text, middle_line_gem_text, up_pop_gem_text})
            if (t != nullptr) t->col = red;
        co_await wait_seconds(0.1f);
        if (artifact_get_cost_text != nullptr) artifact_get_cost_text->col = price_colour;
        for (ui_text* t : {middle_line_gem_text, up_pop_gem_text})
            if (t != nullptr) t->col = white;
        if (i == 0) co_await wait_seconds(0.1f);
    }
}

}  // namespace grim
