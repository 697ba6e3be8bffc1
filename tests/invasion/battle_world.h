#pragma once
// The invasion map of a real "play" scene, ready for a castle or tower battle.
#include <string>

#include "battle/castle_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim::testing {

// The map of a game with `taken` castles taken (their zone gems paid) and a level 1 slime in slot
// 1, whose hits barely scratch the castles from 21 on.
struct battle_world : game_fixture {
    // `ads`: a backend with ads, where spent points wait for their periods; without ads the map's
    // display refills them at once.
    explicit battle_world(int taken, int points = 5, bool slot_1 = true, ads_service* ads = nullptr)
        : game_fixture(1, nullptr, nullptr, nullptr, ads) {
        store().set_int("INVASION_CLEAR_INT", taken);
        store().set_int("INVASION_CLEAR_ZONE_INT", taken / 38);
        store().set_int("BATTLE_POINT", points);
        if (slot_1) {
            store().set_int("SLOT_1_MONSTER_NUM", 1);
            store().set_int("SLOT_1_MONSTER_LV", 1);
        }
        start_play();
        hub().menu_click("map");
        host->frame();
    }
    game_manager_script& hub() { return get<game_manager_script>("game_manager"); }
    invasion_script& inv() { return get<invasion_script>("invasion_manager"); }
    invasion_battle_screen& battle() { return inv().battle; }
    bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }
    std::string text(const std::string& name) { return get<ui_text>(name).text; }
    // The castle's or tower's button on the zone map it stands on, then the attack button.
    void attack(const std::string& what, int zone) {
        inv().scroll_view(zone);
        inv().castle_click(what);
        inv().invasion_battle_click();
    }
    // The fight begins 2 s after the tap.
    void fight(const std::string& what, int zone) {
        attack(what, zone);
        host->seconds(2.05);
    }
    // One hit of the castle's whole hit points, through the castle as every hit comes.
    void fell() { get<castle_script>("castle").castle_hp_set(invasion_script::castle_invasion_hp_max); }
};

}  // namespace grim::testing
