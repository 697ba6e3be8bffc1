// The catalogue's lookups on the gate component: skins, base attack, name colours and the
// highest unlocked monster.
#include "battle/monster_catalogue.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "texts/text_script.h"

namespace grim {

namespace {

// 0 is "no monster" and silently keeps the target; anything past the ladder is bad data.
void log_bad_number(engine& e, const char* what, int num) {
    if (num != 0) e.log().line(std::string(what) + ": monster number " + std::to_string(num) + " is not 1 to 55; kept as it was");
}

}  // namespace

// Works on select_SkeletonAnimation and select_monster_num, which other lookups share, so set both
// right before the call. Number 0 keeps the skin, yet the steps after the lookup still run.
void monster_script::monster_set_skin() {
    if (select_SkeletonAnimation == nullptr) {
        eng().log().line("monster_set_skin: no skeleton chosen");
        return;
    }
    if (const monster_entry* m = monster_catalogue_entry(select_monster_num)) {
        select_SkeletonAnimation->set_skin(m->skin);
    } else {
        log_bad_number(eng(), "monster_set_skin", select_monster_num);
    }
    // A skeleton left even partly faded is made opaque and put back on its looping idle. At an
    // alpha of exactly 1 the animation is not restarted.
    if (select_SkeletonAnimation->tint.a != 1.0f) {
        select_SkeletonAnimation->tint.a = 1;
        select_SkeletonAnimation->set_animation(0, "idle", true);
    }
    select_SkeletonAnimation->set_to_setup_pose();
}

void monster_script::monster_atk_basic_set() {
    // Unlike the skin lookup, 0 gives a result here: an attack of 0, so no monster never inherits
    // the previous one's attack. A number past the ladder keeps the old value.
    if (monster_select_num == 0) {
        monster_atk_basic = 0;
    } else if (const monster_entry* m = monster_catalogue_entry(monster_select_num)) {
        monster_atk_basic = m->base_attack;
    } else {
        log_bad_number(eng(), "monster_atk_basic_set", monster_select_num);
    }
}

// select_skill_length holds stars, not letters: a monster with two letters is looked up as 3.
void monster_script::name_color_set() {
    if (select_monster_name_text == nullptr) return;
    if (auto c = star_color(select_skill_length)) {
        select_monster_name_text->col = *c;
    } else {
        eng().log().line("name_color_set: " + std::to_string(select_skill_length) + " stars is not 1 to 5; colour kept");
    }
}

// Only a number on the ladder is named: any other would show the last name asked for.
void monster_script::monster_high_name_set() {
    const int high = game_manager_script::monster_high_num;
    if (!monster_number_ok(high)) {
        if (high != 0)
            eng().log().line("monster_high_name_set: monster number " + std::to_string(high) + " is not 1 to 55; no name shown");
        monster_high_name_text->text.clear();
    } else if (text_script* texts = text_script::text_script_singlton) {
        // The name comes back through a static, so it is copied before another lookup can replace
        // it.
        texts->monster_name_set(high);
        monster_high_name_text->text = text_script::select_monster_name;
    }
    // Reached on every path, even when no name was shown.
    eng().store().set_int("MONSTER_HIGH_NUM", high);
}

// Slot 3 uses index 2. The selection stays on this slot's skeleton afterwards.
void monster_script::monster_set(int n) {
    if (!game_manager_script::slot_number_ok(n)) return;
    select_SkeletonAnimation = monster_SkeletonAnimation[static_cast<std::size_t>(n - 1)];
    select_monster_num = game_manager_script::slot(n).monster_num;
    monster_set_skin();
}

}  // namespace grim
