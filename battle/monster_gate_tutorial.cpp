// The gate tutorial: the hint panels a new player sees until the first monster is placed, their
// sliding arrows, and the arrow over the place button while slots wait for monsters.
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/preference_store.h"
#include "platform/world.h"

namespace grim {

void monster_script::tutorial_set_open(int num) {
    sell_btn_set->set_active(true);
    for (game_object* panel : {tutorial_set_1, tutorial_set_2, tutorial_set_2_1, tutorial_set_3, tutorial_set_4, tutorial_set_5})
        panel->set_active(false);
    sound_script::pop_sounds_play();
    switch (num) {
        case 1:
            tutorial_set_1->set_active(true);
            arrow_start(arrow_1_obj);
            game_manager_script::battle_point = 5;
            eng().store().set_int("BATTLE_POINT", 5);
            break;
        case 2:
            // The first monster can only be placed, not sold.
            sell_btn_set->set_active(false);
            tutorial_set_2->set_active(true);
            arrow_start(arrow_2_obj);
            break;
        case 3: tutorial_set_3->set_active(true); break;
        case 4: tutorial_set_4->set_active(true); break;
        case 5: tutorial_set_5->set_active(true); break;
        case 10:
            // The daily bonus's time fetch, which a new game skipped at its start.
            if (auto* gm = game_manager_script::game_manager_script_singleton)
                gm->start_routine(gm->GetInternetTime(), "GetInternetTime");
            break;
        case 15: tutorial_set_more_tab->set_active(true); break;
        case 20: tutorial_set_more_tab->set_active(false); break;
        case 21:
            tutorial_set_2_1->set_active(true);
            arrow_start(arrow_3_obj);
            break;
        default: break;
    }
}

// Each start slides the arrow 50 further down from where it stands, even one already at rest.
void monster_script::arrow_start(game_object* arrow) {
    select_arrow_obj = arrow;
    target_y_pos = arrow->local_position.y - 50;
    start_routine(arrow_ani_corou(), "arrow_ani_corou");
}

routine monster_script::arrow_ani_corou() {
    while (select_arrow_obj->local_position.y > target_y_pos) {
        select_arrow_obj->local_position.y -= 2;
        co_await wait_seconds(0.025f);
    }
}

void monster_script::chk_regist_btn_arrow() {
    regist_btn_arrow->set_active(false);
    if (game_manager_script::player_lv >= 50) return;
    auto empty = [](int n) { return game_manager_script::slot(n).monster_num == 0; };
    const int stage = game_manager_script::game_stage;
    if (empty(1) || empty(2) || empty(3) || empty(4) || (stage > 9 && empty(5)) || (stage > 24 && empty(6)))
        regist_btn_arrow->set_active(true);
}

}  // namespace grim
