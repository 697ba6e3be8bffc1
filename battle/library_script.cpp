/*
 * Runs the monster book: a grid of thumbnails, a pop-up with one monster's name and attack, and
 * the choice of the auto summon's target. Opening and closing the book also switches the game's
 * mode between "library" and "main". The pop-up keeps its monster as a candidate in
 * monster_auto_thum_select_num; only the auto button copies it to monster_script as the real
 * target, and closing the pop-up puts the candidate back. Names, numbers and the base attack come
 * through static fields that a helper call fills just before they are read.
 */
#include "battle/library_script.h"

#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

void library_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(canvas_library));
    b.object(GRIM_FIELD(canvas_library_pop));
    b.object(GRIM_FIELD(sprite_mask));
    // The list is indexed up to monster_count - 1, so the scene must supply at least that many
    // thumbnails.
    bind_list(b, GRIM_FIELD(monster_thum));
    b.component_ref(GRIM_FIELD(monster_thum_sprite_script));
    b.component_ref(GRIM_FIELD(monster_thum_pop));
    b.component_ref(GRIM_FIELD(monster_pop_name));
    b.component_ref(GRIM_FIELD(monster_pop_atk));
    b.object(GRIM_FIELD(auto_thum_btn));
    b.component_ref(GRIM_FIELD(auto_thum_btn_Image));
    b.component_ref(GRIM_FIELD(collect_text));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
}

// When the picture is missing the image keeps its former one and the log names the monster.
void library_script::set_thumbnail(ui_image* image, int num) {
    if (auto s = monster_thum_sprite_script->at(num)) {
        image->img = *s;
    } else {
        eng().log().line("monster book: no thumbnail for monster " + std::to_string(num));
    }
}

// Entries up to the highest unlocked monster show their picture; the one after it comes out of
// the dark with the picture the scene gave it, the next to unlock.
void library_script::canvas_library_open() {
    monster_set_monster_script->library_new_icon_hide();
    game_manager_script::game_state = "library";
    canvas_library->set_active(true);
    sprite_mask->set_active(false);
    sound_script::pop_sounds_play();
    const int high = std::min(game_manager_script::monster_high_num, monster_count);
    for (int num = 1; num <= high; ++num) {
        monster_thum_select = monster_thum[static_cast<std::size_t>(num - 1)];
        // With 5 unlocked, the last turn lights entries 5 and 6 but sets only the picture of 5. At
        // the last monster there is no next entry: the pointer still holds the one set a turn
        // earlier, which is this same monster, so colouring it again changes nothing.
        if (num < monster_count) monster_thum_select_2 = monster_thum[static_cast<std::size_t>(num)];
        monster_thum_select->col = game_manager_script::color_a_1;
        monster_thum_select_2->col = game_manager_script::color_a_1;
        set_thumbnail(monster_thum_select, num);
    }
    if (text_script* texts = text_script::text_script_singlton) texts->library_collect_set();
    collect_text->text = text_script::collect_text_string;
}

void library_script::canvas_library_close() {
    monster_set_monster_script->canvas_library_new_icon_hide();
    game_manager_script::game_state = "main";
    sprite_mask->set_active(true);
    canvas_library->set_active(false);
    sound_script::pop_sounds_play();
}

// The attack shown is the bare base attack with the player's global percentages: the five-star
// slots' team bonus, the player level, the artifacts and skill 9, each taken on the base.
void library_script::canvas_library_pop_open(int num) {
    sound_script::pop_sounds_play();
    // A locked or invalid number has already played the sound but changes neither the pop-up nor
    // the selection.
    if (num > game_manager_script::monster_high_num || !monster_number_ok(num)) return;
    canvas_library_pop->set_active(true);
    set_thumbnail(monster_thum_pop, num);
    if (text_script* texts = text_script::text_script_singlton) {
        texts->monster_name_set(num);
        monster_pop_name->text = text_script::select_monster_name;
    }
    monster_script::monster_select_num = num;
    monster_auto_thum_select_num = num;
    // Works on the monster selected just above and leaves its attack in monster_atk_basic. It has
    // to run on each opening, because the total is stored back into that field below and would
    // otherwise become the next base.
    monster_set_monster_script->monster_atk_basic_set();
    skill_9_float_plus = skill_script::skill_9_act_bool ? static_cast<float>(canvas_skill_script::skill_9_damage) : 0;
    const decimal_number base = monster_script::monster_atk_basic;
    // The bonuses add up and do not multiply: a base of 1000 with 20, 5, 10 and 0 percent gives
    // 1000 + 200 + 50 + 100 = 1350, not the 1386 of chained factors.
    decimal_number atk = base;
    atk += base * percent_factor(static_cast<float>(monster_pop_script::chk_monster_power_total_all));
    atk += base * percent_factor(static_cast<float>(game_manager_script::player_lv));
    atk += base * percent_factor(artifact_script::artifact_atk_bonus);
    atk += base * percent_factor(skill_9_float_plus);
    monster_script::monster_atk_basic = atk;
    if (auto* gm = game_manager_script::game_manager_script_singleton) {
        gm->number_string_change_gold(atk);
        monster_pop_atk->text = game_manager_script::number_string;
    }
}

void library_script::canvas_library_pop_close() {
    // Looking at a monster without pressing the auto button must not alter the target, so the
    // candidate returns to the current one.
    monster_auto_thum_select_num = monster_script::monster_auto_select_num;
    sound_script::pop_sounds_play();
    canvas_library_pop->set_active(false);
}

// A running auto summon keeps running toward the new target.
void library_script::monster_auto_btn_click() {
    monster_script::monster_auto_select_num = monster_auto_thum_select_num;
    auto_thum_btn->set_active(true);
    set_thumbnail(auto_thum_btn_Image, monster_script::monster_auto_select_num);
    canvas_library_close();
    // The pop-up is hidden directly; going through its close method would play the pop sound a
    // second time.
    canvas_library_pop->set_active(false);
    if (!monster_script::monster_auto_tab_bool) monster_set_monster_script->monster_auto_tab_start();
}

void library_script::monster_auto_thum_view() { auto_thum_btn->set_active(true); }
void library_script::monster_auto_thum_hide() { auto_thum_btn->set_active(false); }

}  // namespace grim
