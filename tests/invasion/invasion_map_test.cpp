// The invasion map as the player meets it: the view rebuilt from the castles taken, the zone
// tabs and towers, the arrow over the next castle, the zone-clear gems paid once, and a tap on
// a castle or tower with its pop-up, reward, hit points and player-level gates.
#include <gtest/gtest.h>

#include <string>

#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_arrow_script.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;
using inv_s = invasion_script;

// A loaded game whose invasion progress is chosen by the test. Both counters are written to the
// store before start_play(), because the load reads them and builds the map, including any zone
// gems still due.
struct map_world : testing::game_fixture {
    // zones_paid counts the zones whose gems were already given. If it is below the zones cleared
    // by taken, the load pays the difference.
    explicit map_world(int taken = 0, int zones_paid = 0) {
        store().set_int("INVASION_CLEAR_INT", taken);
        store().set_int("INVASION_CLEAR_ZONE_INT", zones_paid);
        start_play();
    }
    invasion_script& inv() { return get<invasion_script>("invasion_manager"); }
    invasion_arrow_script& arrow() { return get<invasion_arrow_script>("invasion_manager"); }
    bool shown(const std::string& name) { return object(name).active_self(); }
    const sprite& icon(int castle) { return get<ui_image>("invasion_castle_" + std::to_string(castle)).img; }
    const sprite& entry(const std::string& list, int i) { return get<sprite_script>(list).sprite_img[i]; }
    std::string label(int castle) { return get<ui_text>("invasion_castle_" + std::to_string(castle) + "_text").text; }
    // Rebuilds the map at `taken`, as the return from a battle does.
    void rebuild(int taken) {
        // Only the value in memory changes here, not the stored one; set_invasion() then works out
        // icons, totals, arrow and zone payments from it.
        gm::invasion_clear_int = taken;
        inv().set_invasion();
    }
};

// With nothing stored, castle 1 is already marked as the next one, zone 2 is locked and no tower
// shows.
TEST(invasion_map, a_new_game_shows_zone_one_with_nothing_taken_and_the_arrow_over_castle_one) {
    map_world w;
    EXPECT_EQ(w.inv().chk_invasion_map_num, 1);
    EXPECT_TRUE(w.shown("scroll_1"));
    EXPECT_FALSE(w.shown("scroll_2"));
    EXPECT_EQ(w.get<ui_text>("invastion_gold").text, "0");
    EXPECT_EQ(w.get<ui_text>("invastion_mana").text, "0");
    // Button 1 has entry 4 here and entry 8 once 38 castles are taken; button 2 goes from entry 1
    // to entry 5 at the same point.
    EXPECT_EQ(w.get<ui_image>("zone_btn_1").img, w.entry("zone_Image_sprite_script", 4));
    EXPECT_EQ(w.get<ui_image>("zone_btn_2").img, w.entry("zone_Image_sprite_script", 1));
    for (const char* t : {"tower_a_obj", "tower_b_obj", "tower_e_obj"}) EXPECT_FALSE(w.shown(t)) << t;
    EXPECT_EQ(w.icon(1), w.entry("invasion_castle_sprite_script", 1)) << "castle 1 starts as the next castle";
    EXPECT_EQ(gm::gem_total, 0) << "no zone is paid";
    EXPECT_TRUE(w.shown("invasion_arrow_1"));
    const vec3 anchor = w.object("invasion_castle_1").local_position;
    EXPECT_EQ(w.object("invasion_arrow_1").local_position, (vec3{anchor.x, anchor.y + 60, anchor.z}));
}

// castle is taken + 1 and zone is taken / 38 + 1 in whole numbers: 37 taken gives castle 38 in
// zone 1, 38 taken gives castle 39 in zone 2.
struct arrow_case {
    int taken;
    int zone;     // the arrow shown
    int castle;   // the castle it marks
};

TEST(invasion_map, the_arrow_marks_the_next_castle_in_its_zone_and_leaves_when_all_are_taken) {
    const arrow_case cases[] = {{0, 1, 1}, {37, 1, 38}, {38, 2, 39}, {113, 3, 114}, {227, 6, 228}};
    map_world w;
    for (const arrow_case& c : cases) {
        // The count is passed in directly, so the arrow moves without a map rebuild and one world
        // serves all rows.
        w.arrow().invasion_arrow_pos_set(c.taken);
        for (int z = 1; z <= 6; ++z)
            EXPECT_EQ(w.shown("invasion_arrow_" + std::to_string(z)), z == c.zone) << c.taken << " taken, arrow " << z;
        const vec3 anchor = w.object("invasion_castle_" + std::to_string(c.castle)).local_position;
        EXPECT_EQ(w.object("invasion_arrow_" + std::to_string(c.zone)).local_position,
                  (vec3{anchor.x, anchor.y + 60, anchor.z}))
            << c.taken << " taken";
    }
    // There is no castle 229 to mark. Arrow 6 stays active, but all six are parked far off the map
    // at 10000, with the usual 60 added to the height.
    w.arrow().invasion_arrow_pos_set(228);
    EXPECT_TRUE(w.shown("invasion_arrow_6"));
    for (int z = 1; z <= 6; ++z)
        EXPECT_EQ(w.object("invasion_arrow_" + std::to_string(z)).local_position, (vec3{10000, 10060, 0}));
}

// The frame counter follows game_state: it holds in main, turns on the map and holds again on
// leaving. The counts are copied so that each phase is compared with the one before.
TEST(invasion_map, the_arrow_turns_its_frames_only_on_the_map_and_goes_on_from_where_it_held) {
    map_world w;
    invasion_arrow_script& a = w.arrow();
    const int before = a.ani_count;
    w.host->seconds(0.5f);
    EXPECT_EQ(a.ani_count, before) << "the mode is main: the frame holds";
    gm::game_state = "map";
    w.host->seconds(0.2f);
    const int turned = a.ani_count;
    EXPECT_GT(turned, before);
    gm::game_state = "main";
    w.host->seconds(0.5f);
    EXPECT_EQ(a.ani_count, turned);
}

TEST(invasion_map, taken_castles_show_their_income_and_unlock_their_monsters) {
    map_world w(38);
    // The label is the castle number, a middle dot and the income per minute; a monster castle has
    // "Get" in place of an income.
    EXPECT_EQ(w.label(1), "1\u00b715") << "the number stays with the income";
    EXPECT_EQ(w.get<ui_text>("invasion_castle_1_text").col, w.inv().color_yellow);
    // The icon tells kind and state: entries 2, 4 and 6 are a taken gold, monster and mana castle,
    // while 1 and 3 are the next castle, gold or monster.
    EXPECT_EQ(w.icon(1), w.entry("invasion_castle_sprite_script", 2));
    EXPECT_EQ(w.label(15), "15\u00b71");
    EXPECT_EQ(w.get<ui_text>("invasion_castle_15_text").col, gm::color_blue);
    EXPECT_EQ(w.icon(15), w.entry("invasion_castle_sprite_script", 6));
    EXPECT_EQ(w.label(38), "38\u00b7Get");
    EXPECT_EQ(w.icon(38), w.entry("invasion_castle_sprite_script", 4));
    EXPECT_EQ(w.icon(39), w.entry("invasion_castle_sprite_script", 1)) << "the next castle, a gold one";
    // The 38 castles of zone 1 are 21 gold, 5 mana and 12 monster ones. The k-th monster castle
    // unlocks monster k + 3, so the twelfth gives 15.
    EXPECT_EQ(gm::monster_high_num, 15);
    EXPECT_EQ(w.inv().chk_invasion_map_num, 2) << "the first view opens the newest zone";
    EXPECT_TRUE(w.shown("tower_a_obj"));
    EXPECT_FALSE(w.shown("tower_b_obj"));
    EXPECT_EQ(w.get<ui_image>("zone_btn_1").img, w.entry("zone_Image_sprite_script", 8));
    EXPECT_EQ(w.get<ui_image>("zone_btn_2").img, w.entry("zone_Image_sprite_script", 5));
    // The totals are checked against the reward table instead of fixed figures. Whatever is not a
    // mana castle is added to gold, monster castles included.
    std::int64_t gold = 0, mana = 0;
    for (int n = 1; n <= 38; ++n)
        (invasion_castle_kind(n) == castle_kind::mana ? mana : gold) += w.inv().castle_reward[n];
    EXPECT_EQ(inv_s::invation_total_gold, gold);
    EXPECT_EQ(inv_s::invation_total_mana, mana);

    w.rebuild(71);
    EXPECT_EQ(w.icon(72), w.entry("invasion_castle_sprite_script", 3)) << "the next castle, a monster one";
}

TEST(invasion_map, shop_item_a_doubles_both_totals) {
    map_world w;
    // Set before the rebuild, because the totals are doubled when the map is summed. Castle 15 is
    // the one mana castle among the first 15 and pays 1, so the total becomes 2.
    gm::shop_buy_save_string = "a";
    w.rebuild(15);
    EXPECT_EQ(inv_s::invation_total_mana, 2);
    EXPECT_EQ(w.get<ui_text>("invastion_mana").text, "2<color='#FFAA00'> (X2)</color>");
    // The doubling mark is 30 characters long, so only the end of the text is compared and the
    // gold figure is left open. A text shorter than that would make substr throw.
    EXPECT_EQ(w.get<ui_text>("invastion_gold").text.substr(w.get<ui_text>("invastion_gold").text.size() - 30),
              "<color='#FFAA00'> (X2)</color>");
}

// Castle 38 completes zone 1, so 37 pays nothing and 38 pays 500. The raised zone counter is what
// keeps the second rebuild from paying again, which is why it is stored along with the gems.
TEST(invasion_map, a_zone_clear_pays_once_and_stores_the_zone_with_the_gems) {
    map_world w(37);
    EXPECT_EQ(gm::gem_total, 0);
    w.rebuild(38);
    EXPECT_EQ(gm::gem_total, 500);
    EXPECT_EQ(gm::invasion_clear_zone_int, 1);
    EXPECT_EQ(w.store().get_int("INVASION_CLEAR_ZONE_INT"), 1);
    EXPECT_EQ(w.store().get_int("GEM_TOTAL"), 500);
    EXPECT_TRUE(w.shown("invasion_zone_clear_pop"));
    w.rebuild(38);
    EXPECT_EQ(gm::gem_total, 500) << "a second rebuild pays nothing";
}

TEST(invasion_map, a_save_that_lags_behind_is_paid_zone_after_zone_at_load) {
    // 80 castles clear two zones (76) and reach into a third. The load pays 500 + 1000 = 1500, and
    // the pop-up is left with the amount of the last zone paid.
    map_world w(80, 0);
    EXPECT_EQ(gm::gem_total, 1500);
    EXPECT_EQ(w.store().get_int("INVASION_CLEAR_ZONE_INT"), 2);
    EXPECT_EQ(w.get<ui_text>("invasion_zone_clear_pop_gem_text").text, "1000");
}

TEST(invasion_map, every_castle_taken_pays_the_last_zone_and_unlocks_monster_55) {
    // Five zones are marked as paid, so the 5000 gems are those of zone 6 alone. Monster 55 comes
    // from the 52nd monster castle, 52 + 3.
    map_world w(228, 5);
    EXPECT_EQ(gm::gem_total, 5000);
    EXPECT_EQ(gm::monster_high_num, 55);
    EXPECT_EQ(w.label(228), "228\u00b7Get");
    EXPECT_EQ(w.get<ui_image>("zone_btn_6").img, w.entry("zone_Image_sprite_script", 16));
    for (const char* t : {"tower_a_obj", "tower_b_obj", "tower_c_obj", "tower_d_obj", "tower_e_obj"})
        EXPECT_TRUE(w.shown(t)) << t;
}

// 120 castles reach into zone 4 (115 to 152), so the first view opens there and zone 5 stays shut.
// Once the player has picked a zone, a rebuild must not jump back to the newest.
TEST(zone_tabs, open_only_open_zones_and_later_rebuilds_keep_the_choice) {
    map_world w(120);
    EXPECT_EQ(w.inv().chk_invasion_map_num, 4);
    w.inv().scroll_view(5);
    EXPECT_EQ(w.inv().chk_invasion_map_num, 4) << "zone 5 is locked";
    w.inv().scroll_1_view();
    EXPECT_TRUE(w.shown("scroll_1"));
    EXPECT_FALSE(w.shown("scroll_4"));
    EXPECT_EQ(w.object("zone_tab_marker").local_position.x, -32);
    w.rebuild(120);
    EXPECT_EQ(w.inv().chk_invasion_map_num, 1);
    w.inv().scroll_3_view();
    EXPECT_EQ(w.object("zone_tab_marker").local_position.x, 10);
}

// ---- a tap on a castle or tower ----

struct tap_case {
    const char* name;
    int taken;
    int zone;         // the zone map shown
    int player_lv;
    const char* what;
    bool attack_pop;  // the attack pop-up opens
    bool level_notice;
};

// A castle opens the pop-up if it is taken + 1, its own zone map is shown and its gate is met:
// level 150 in zone 3, 350 in zone 4, none in zones 5 and 6. Tower a needs 38 castles and tower e
// 190. The level notice appears only for the next castle.
TEST(castle_selection, opens_the_attack_pop_up_only_for_the_next_castle_behind_the_level_gates) {
    const tap_case cases[] = {
        {"castle 1 of a new game", 0, 1, 1, "1", true, false},
        {"castle 5 beyond the next", 3, 1, 1, "5", false, false},
        {"castle 2, already taken", 3, 1, 1, "2", false, false},
        {"zone 3 at level 149", 76, 3, 149, "77", false, true},
        {"zone 3 at level 150", 76, 3, 150, "77", true, false},
        {"castle 77 taken, any level", 77, 3, 1000, "77", false, false},
        {"zone 4 at level 349", 114, 4, 349, "115", false, true},
        {"zone 4 at level 350", 114, 4, 350, "115", true, false},
        {"zone 5 has no gate", 152, 5, 1, "153", true, false},
        {"zone 6 has no gate", 190, 6, 1, "191", true, false},
        {"tower a at 37", 37, 1, 1, "a", false, false},
        {"tower a at 38", 38, 1, 1, "a", true, false},
        {"tower e at 190", 190, 1, 1, "e", true, false},
        {"castle 39 on zone map 1", 38, 1, 1, "39", false, false},
    };
    for (const tap_case& c : cases) {
        // All six zones are marked as paid, so loading with a cleared zone gives no gems and opens
        // no zone-clear pop-up.
        map_world w(c.taken, 6);
        gm::player_lv = c.player_lv;
        // Set directly instead of through scroll_view(), so the row decides which map counts as
        // shown.
        w.inv().chk_invasion_map_num = c.zone;
        w.inv().castle_click(c.what);
        EXPECT_EQ(w.shown("invasion_pop"), c.attack_pop) << c.name;
        EXPECT_EQ(w.shown("player_lv_no_pop_obj"), c.level_notice) << c.name;
        if (c.level_notice) {
            // The two gated zones share one notice but show different parts of it. The std::string
            // makes this a comparison of text, not of pointers.
            EXPECT_EQ(w.shown("player_lv_no_gold_obj"), c.what == std::string("77")) << c.name;
            EXPECT_EQ(w.shown("player_lv_no_dia_obj"), c.what == std::string("115")) << c.name;
        }
    }
}

TEST(castle_selection, castle_one_fills_the_target_reward_and_hit_points) {
    map_world w;
    w.inv().castle_click("1");
    // The number gives the kind of castle: 2 for gold, 1 for mana and 0 for a monster castle.
    EXPECT_EQ(inv_s::castle_select_num, 2);
    EXPECT_EQ(w.inv().select_pop_gold, 15);
    EXPECT_EQ(w.get<ui_text>("invasion_pop_gold_text").text, "15");
    EXPECT_EQ(inv_s::castle_invasion_hp_max.to_string(), "308.80");
    // The pop-up cuts the fraction: 308.80 is shown as 308, where rounding would give 309.
    EXPECT_EQ(w.get<ui_text>("invasion_pop_hp_text").text, "308");
    EXPECT_EQ(w.get<ui_image>("invasion_top_title_Image").img, w.entry("invasion_top_title_sprite_script", 0));
    EXPECT_FALSE(w.shown("pop_monster_obj"));
    EXPECT_FALSE(w.inv().chk_tower_battle);
    EXPECT_TRUE(w.log().contains("castle_invasion_hp_max = 308.80"));
}

TEST(castle_selection, a_monster_castle_shows_its_monster_and_keeps_the_last_reward) {
    map_world w(1);
    // Castle 1 is already taken, so this tap opens no pop-up, yet it fills the reward with 15. The
    // monster castle has no income of its own and leaves that text alone.
    w.inv().castle_click("1");
    w.inv().castle_click("2");
    EXPECT_EQ(inv_s::monster_new_get_number, 4);
    EXPECT_EQ(inv_s::castle_select_num, 0);
    EXPECT_EQ(inv_s::castle_invasion_hp_max.to_string(), "378.40");
    EXPECT_EQ(w.get<ui_text>("invasion_pop_gold_text").text, "15");
    EXPECT_TRUE(w.shown("pop_monster_obj"));
    EXPECT_EQ(w.get<ui_image>("pop_monster_thum_Image").img, w.entry("monster_thum_sprite_script", 4));
    EXPECT_EQ(w.get<ui_image>("invasion_top_title_Image").img, w.entry("invasion_top_title_sprite_script", 1));
}

TEST(castle_selection, a_mana_castle_and_a_castle_beyond_the_next) {
    map_world w(14);
    w.inv().castle_click("15");
    EXPECT_EQ(w.get<ui_text>("invasion_pop_gold_text").text, "1");
    EXPECT_TRUE(w.shown("invasion_pop_mana_icon_obj"));
    EXPECT_EQ(inv_s::castle_select_num, 1);
    // Closed first, so that the hidden pop-up below is the result of the next tap. Castle 5 is
    // among the 14 taken: its number and hit points are filled in, but no attack is offered.
    w.inv().invasion_pop_close();
    w.inv().castle_click("5");
    EXPECT_FALSE(w.shown("invasion_pop"));
    EXPECT_EQ(inv_s::csstle_hp_num_int, decimal_number(5));
    EXPECT_EQ(inv_s::castle_invasion_hp_max.to_string(), "1900.00");
    EXPECT_TRUE(w.log().contains("castle_invasion_hp_max = 1900.00"));
}

TEST(castle_selection, a_tower_or_a_castle_of_another_zone_keeps_the_target) {
    map_world w(37, 6);
    w.inv().castle_click("1");
    // Tower a needs 38 castles and 37 are taken, so the tower's own pop-up opens instead of the
    // attack one. The selection becomes "a", while the hit points still belong to castle 1.
    w.inv().castle_click("a");
    EXPECT_TRUE(w.inv().chk_tower_battle);
    EXPECT_TRUE(w.shown("tower_pop_obj"));
    EXPECT_FALSE(w.shown("invasion_pop"));
    EXPECT_EQ(inv_s::castle_select_string, "a");
    EXPECT_EQ(inv_s::csstle_hp_num_int, decimal_number(1));

    // Castle 39 belongs to zone 2. The tap changes the selected name and clears the tower flag,
    // but number, reward and hit points stay those of castle 1.
    w.inv().castle_click("39");   // zone map 1 is shown
    EXPECT_EQ(inv_s::csstle_hp_num_int, decimal_number(1));
    EXPECT_EQ(w.inv().select_pop_gold, 15);
    EXPECT_EQ(inv_s::castle_select_string, "39");
    EXPECT_EQ(inv_s::castle_invasion_hp_max.to_string(), "308.80");
    EXPECT_FALSE(w.inv().chk_tower_battle);

    w.inv().chk_invasion_map_num = 2;
    // With its own zone shown, castle 42 fills in its reward although it is beyond the next
    // castle. It is the 25th gold castle: 7 × 25² + 10 = 4385.
    w.inv().castle_click("42");
    EXPECT_EQ(w.get<ui_text>("invasion_pop_gold_text").text, "4385");
}

}  // namespace
}  // namespace grim
