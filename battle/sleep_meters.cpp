// The sleep screen's slot panels and damage meters. While the sleep screen is up (mode "wait_ad")
// the attack loops add each hit of slot n to slot_atk_average; every 3 s each slot's meter shows
// the damage per second since its count last restarted, and the total line their sum.
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "core/btn_script.h"
#include "platform/ui.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Seconds between ticks, and the count past which a meter's sum is folded back into one
// second's worth: the sum is divided by 60 and the count starts again.
constexpr float tick_seconds = 3;
constexpr int tick_count = 3;
constexpr int fold_after_count = 60;

bool sleep_screen_up() { return gm::game_state == "wait_ad"; }

}  // namespace

void monster_script::bind_sleep_screen(field_binder& b) {
    bind_list(b, GRIM_FIELD(sleep_slot_obj));
    bind_list(b, GRIM_FIELD(wait_monster_name));
    bind_list(b, GRIM_FIELD(wait_monster_atk));
    bind_list(b, GRIM_FIELD(wait_monster_star));
    bind_list(b, GRIM_FIELD(wait_monster_thum_Image));
    bind_list(b, GRIM_FIELD(slot_monster_name_text));
    b.component_ref(GRIM_FIELD(wait_monster_star_sprite_script));
    b.component_ref(GRIM_FIELD(dps_all_atk_text));
}

void monster_script::sleep_slot_all_reset() {
    for (game_object* panel : sleep_slot_obj) panel->set_active(false);
}

void monster_script::sleep_slot_thum_set(int num) {
    if (!gm::slot_number_ok(num)) return;
    const auto i = static_cast<std::size_t>(num - 1);
    const monster_slot& s = gm::slot(num);
    wait_monster_name[i]->text = slot_monster_name_text[i]->text;
    if (auto img = monster_thum_sprite_script->at(s.monster_num)) {
        wait_monster_thum_Image[i]->img = *img;
    } else {
        eng().log().line("sleep panel: no thumbnail for monster " + std::to_string(s.monster_num));
    }
    const int stars = static_cast<int>(s.monster_skill_string.size()) + 1;
    if (auto img = wait_monster_star_sprite_script->at(stars)) {
        wait_monster_star[i]->img = *img;
    } else {
        eng().log().line("sleep panel: no star image for " + std::to_string(stars) + " stars");
    }
    select_skill_length = stars;
    select_monster_name_text = wait_monster_name[i];
    name_color_set();
}

routine monster_script::slot_average_chk(int n) {
    if (!gm::slot_number_ok(n)) co_return;
    const auto i = static_cast<std::size_t>(n - 1);
    sleep_slot_obj[i]->set_active(false);
    for (;;) {
        co_await wait_seconds(tick_seconds);
        if (!sleep_screen_up() || gm::slot(n).monster_num == 0) continue;
        sleep_slot_obj[i]->set_active(true);
        if (slot_num_average[i] > fold_after_count) {
            slot_atk_average[i] = slot_atk_average[i] / decimal_number(fold_after_count);
            slot_num_average[i] = 0;
        }
        slot_num_average[i] += tick_count;
        if (auto* g = gm::game_manager_script_singleton) {
            g->number_string_change_gold(slot_atk_average[i] / decimal_number(slot_num_average[i]));
            wait_monster_atk[i]->text = gm::number_string;
        }
    }
}

// A slot whose meter has not ticked since it got its monster has a count of 0 and is left out.
routine monster_script::slot_all_average_chk() {
    for (;;) {
        co_await wait_seconds(tick_seconds);
        if (!sleep_screen_up()) continue;
        decimal_number total = 0;
        for (int n = 1; n <= slot_count; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            if (gm::slot(n).monster_num == 0 || slot_num_average[i] == 0) continue;
            total = total + slot_atk_average[i] / decimal_number(slot_num_average[i]);
        }
        dps_all_decimal = total;
        if (total == decimal_number(0)) {
            // "Wait..." in the player's language.
            const keyed_row* wait = game_text_tables().find("dps_wait");
            dps_all_atk_text->text = wait != nullptr ? wait->pick(text_script::language_string).value_or("Wait...") : "Wait...";
        } else if (auto* g = gm::game_manager_script_singleton) {
            g->number_string_change_gold(total);
            dps_all_atk_text->text = gm::number_string;
        }
    }
}

}  // namespace grim
