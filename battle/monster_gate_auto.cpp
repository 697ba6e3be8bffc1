// The auto summon: the gate taps itself every 0.3 s until the target monster from the book, or a
// monster with a chosen star count, stands on it.
#include "battle/gate_feedback.h"
#include "battle/monster_script.h"
#include "platform/world.h"

namespace grim {

using gate::play;

bool monster_script::auto_summon_stops(int monster, int stars, int target, bool stop_5, bool stop_4) {
    return monster == target || (stop_5 && stars == 5) || (stop_4 && stars == 4);
}

void monster_script::monster_auto_tab_start() {
    // At or past the target the run starts over from the empty gate, emptied as any other way
    // empties it: its price and its buttons go with the monster.
    if (monster_num >= monster_auto_select_num) monster_change_reset();
    monster_auto_tab_bool = true;
    play(&sound_script::monster_tab_win_sound_play);
    start_routine(monster_auto_tab_start_corou(), "monster_auto_tab_start_corou");
}

// The taps go straight to the paid tap: the gate's lock and the unlock check do not hold them back.
// The star stops read the stars last rolled, so losing a 5-star monster also meets the 5-star stop.
routine monster_script::monster_auto_tab_start_corou() {
    for (;;) {
        Grimholt_tab_active();
        co_await wait_seconds(0.3f);
        if (!monster_auto_tab_bool) {
            play(&sound_script::monster_tab_win_sound_play);
            co_return;
        }
        if (auto_summon_stops(monster_num, monster_new_star, monster_auto_select_num, monster_5_star_stop_bool,
                              monster_4_star_stop_bool))
            break;
    }
    auto_thum_set(false);
    play(&sound_script::monster_tab_win_sound_play);
    monster_auto_tab_bool = false;
    auto_end_chk_bool = true;
}

void monster_script::auto_5_star_stop_click() {
    monster_5_stat_chk_obj->set_active(!monster_5_stat_chk_obj->active_self());
    monster_5_star_stop_bool = monster_5_stat_chk_obj->active_self();
}

void monster_script::auto_4_star_stop_click() {
    monster_4_stat_chk_obj->set_active(!monster_4_stat_chk_obj->active_self());
    monster_4_star_stop_bool = monster_4_stat_chk_obj->active_self();
}

}  // namespace grim
