// An invasion castle battle as the player meets it: the attack button and what it checks, the
// two-second start, the count up to the castle's hit points with its percentage, the countdown
// that Freeze holds, a won or lost castle with what it stores, the leave pop-up and the return.
#include <gtest/gtest.h>

#include <string>

#include "battle/castle_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/test_ads_service.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "skills/skill_script.h"
#include "tests/invasion/battle_world.h"
#include "tests/support/case_names.h"

namespace grim {
namespace {

using gm = game_manager_script;
using inv_s = invasion_script;
using testing::battle_world;

// Each row fights castle taken + 1. An income castle has monster_high 0 and its stamp at height
// 100; a monster castle gives the monster it unlocks and its stamp at 200.
struct won_case {
    const char* what;
    int taken;
    // Zones hold 38 castles each, so castle 228, the last of 6 × 38, has to be tapped on zone map
    // 6.
    int zone;
    const char* message;  // the result line
    int monster_high;     // MONSTER_HIGH_NUM after the win; 0 where none is stored
    float stamp_y;
};

class won_castle : public ::testing::TestWithParam<won_case> {};

// Times run from fell(): the result is up by 2.05 s, the return begins between 8.95 and 9.1 s, and
// the map is back a second later. The waits add up, so changing one shifts every check after it.
TEST_P(won_castle, stores_the_castle_and_its_monster_and_returns_to_the_map_nine_seconds_later) {
    const won_case& c = GetParam();
    battle_world w(c.taken);
    w.fight(std::to_string(c.taken + 1), c.zone);
    ASSERT_TRUE(inv_s::invasion_start_bool);
    // The world starts with five battle points by default, so 4 means the attack cost exactly one.
    EXPECT_EQ(gm::battle_point, 4);
    w.fell();
    EXPECT_FALSE(inv_s::invasion_start_bool);
    EXPECT_EQ(gm::invasion_clear_int, c.taken) << "nothing stored before the result shows";
    w.host->seconds(2.05);
    EXPECT_TRUE(w.shown("invasion_win_pop"));
    EXPECT_TRUE(w.shown("invasion_celebration"));
    EXPECT_FALSE(w.shown("canvas_invasion_lose"));
    // Entry 0 is the stamp of a win; the lost-castle test expects entry 1 in the same image.
    EXPECT_EQ(w.get<ui_image>("invasion_win_stamp").img, w.get<sprite_script>("invasion_win_stamp").sprite_img[0]);
    EXPECT_EQ(w.object("invasion_win_stamp").local_position.y, c.stamp_y);
    EXPECT_EQ(w.text("win_info_text"), c.message);
    EXPECT_EQ(gm::invasion_clear_int, c.taken + 1);
    EXPECT_EQ(w.store().get_int("INVASION_CLEAR_INT"), c.taken + 1);
    EXPECT_EQ(w.shown("invasion_win_monster_thum"), c.monster_high != 0);
    if (c.monster_high != 0) {
        EXPECT_EQ(gm::monster_high_num, c.monster_high);
        EXPECT_EQ(w.store().get_int("MONSTER_HIGH_NUM"), c.monster_high);
        // The result screen must name the same monster as the attack pop-up did, so the two labels
        // are compared rather than a fixed name.
        EXPECT_EQ(w.text("invasion_win_monster_name_text"), w.text("pop_monster_name_text"));
    }

    w.host->seconds(6.9);
    EXPECT_TRUE(inv_s::invasion_battle_hold_bool) << "8.95 s after the result";
    w.host->seconds(0.15);
    EXPECT_TRUE(w.battle().returning_bool) << "9.1 s after the result the return has begun";
    // returning_bool rises first and the hold flag falls later, so the map is checked only after
    // the return has had its second to finish.
    w.host->seconds(1);
    EXPECT_FALSE(inv_s::invasion_battle_hold_bool);
    EXPECT_EQ(gm::game_state, "map");
    EXPECT_TRUE(w.shown("invasion_first_set"));
    EXPECT_FALSE(w.shown("invasion_battle_set"));
    EXPECT_FALSE(w.shown("invasion_win_pop"));
}

INSTANTIATE_TEST_SUITE_P(
    castles, won_castle,
    ::testing::Values(
        // Castle 1 pays 15 gold a minute, castle 15 one soul (the castle catalogue).
        won_case{"gold_castle_1", 0, 1, "Earn<color='#FFCC00'> 15 gold</color> every 60 seconds!", 0, 100},
        won_case{"mana_castle_15", 14, 1, "Earn<color='#FFCC00'> 1 soul</color> every 60 seconds!", 0, 100},
        // The k-th monster castle unlocks monster k + 3: castle 2 the 4th, castle 228 the 55th.
        won_case{"monster_castle_2", 1, 1, "New monster is registered!", 4, 200},
        won_case{"monster_castle_228", 227, 6, "New monster is registered!", 55, 200}),
    testing::named_by_what{});

// castle_invasion_hp_now counts damage up from 0. Here hits land but stay below the castle's
// maximum, so time decides. The checks at 29.8 s and 30.2 s close in on the 30-second limit from
// both sides.
TEST(invasion_battle, a_castle_still_standing_at_the_end_of_its_30_seconds_is_lost_and_stores_nothing) {
    battle_world w(20);
    w.fight("21", 1);
    w.host->seconds(29.8);
    EXPECT_TRUE(inv_s::invasion_start_bool) << "the slime has dealt "
                                            << w.battle().castle_invasion_hp_now.to_string();
    EXPECT_GT(w.battle().castle_invasion_hp_now, decimal_number(0));
    w.host->seconds(0.4);
    EXPECT_FALSE(inv_s::invasion_start_bool);
    EXPECT_TRUE(inv_s::invasion_end_chk);
    w.host->seconds(2.05);
    EXPECT_TRUE(w.shown("invasion_win_pop"));
    // invasion_win_pop opens for both outcomes; the lose canvas, the missing celebration and stamp
    // entry 1 are what mark this one as a loss.
    EXPECT_TRUE(w.shown("canvas_invasion_lose"));
    EXPECT_FALSE(w.shown("invasion_celebration"));
    EXPECT_EQ(w.text("win_info_text"), "Failed!!");
    EXPECT_EQ(w.get<ui_image>("invasion_win_stamp").img, w.get<sprite_script>("invasion_win_stamp").sprite_img[1]);
    EXPECT_EQ(gm::invasion_clear_int, 20);
    EXPECT_EQ(w.store().get_int("INVASION_CLEAR_INT"), 20);
    EXPECT_EQ(gm::battle_point, 4) << "the point stays spent";
}

// Without a monster nothing is ever dealt: the battle still ends at 0 s, as a loss.
TEST(invasion_battle, a_battle_where_no_damage_lands_ends_as_a_loss_when_its_time_is_up) {
    // The false leaves slot 1 without a monster; the 5 only repeats the default battle points to
    // reach that argument.
    battle_world w(20, 5, false);
    w.fight("21", 1);
    w.host->seconds(30.1);
    EXPECT_EQ(w.battle().castle_invasion_hp_now, decimal_number(0));
    EXPECT_FALSE(inv_s::invasion_start_bool);
    w.host->seconds(2.05);
    EXPECT_EQ(w.text("win_info_text"), "Failed!!");
    // 30.1 + 2.05 + 8 = 40.15 s, about ten seconds after the battle ended, which covers the nine
    // seconds of the result and the second of the return.
    w.host->seconds(8);
    EXPECT_FALSE(inv_s::invasion_battle_hold_bool) << "the player is not held on the battle screen";
    EXPECT_EQ(gm::invasion_clear_int, 20);
}

struct percent_case {
    const char* dealt;
    const char* max;
    const char* shown;
};

// The share left is what is shown: 125 of 1000 dealt leaves 87.5, which goes to the even 88.
// Damage above the maximum stays at 0%. With a maximum of 0, no damage gives 100% and any damage
// gives 0%.
TEST(invasion_battle, the_percentage_shows_what_is_left_rounded_half_to_even_and_never_divides_by_nothing) {
    const percent_case cases[] = {
        {"0", "1000", "100%"}, {"500", "1000", "50%"},  {"125", "1000", "88%"},
        {"1000", "1000", "0%"}, {"5000", "1000", "0%"}, {"0", "0", "100%"}, {"7", "0", "0%"},
    };
    battle_world w(0);
    for (const percent_case& c : cases) {
        // The view works from these two values alone, so no fight is needed. The damage belongs to
        // the battle script and the maximum is a static of invasion_script; each row overwrites
        // both, which lets one world serve all rows.
        w.battle().castle_invasion_hp_now = *decimal_number::parse(c.dealt);
        inv_s::castle_invasion_hp_max = *decimal_number::parse(c.max);
        w.inv().invasion_castle_hp_view();
        EXPECT_EQ(w.text("invasion_hp_text"), c.shown) << c.dealt << " of " << c.max;
        EXPECT_GE(w.battle().castle_hp_per, 0);
        EXPECT_LE(w.battle().castle_hp_per, 100);
    }
}

// Freeze is switched on through its flag, without using the skill. Text and bar are copied first,
// so the later checks compare with the moment of freezing and not with live values.
TEST(invasion_battle, freeze_holds_the_countdown_and_the_time_bar_while_the_hit_point_bar_still_eases) {
    battle_world w(20);
    w.fight("21", 1);
    w.host->seconds(3);
    const std::string before = w.text("invasion_time_text");
    const float bar = w.object("invasion_time_bar").local_scale.x;
    skill_script::skill_7_stop_bool_map = true;
    // Half the castle's hit points are set as dealt in one go, so the hit-point bar has a long way
    // to move while time stands still.
    w.battle().castle_invasion_hp_now = inv_s::castle_invasion_hp_max * *decimal_number::parse("0.5");
    w.inv().invasion_castle_hp_view();
    w.host->seconds(4);
    EXPECT_EQ(w.text("invasion_time_text"), before);
    EXPECT_EQ(w.object("invasion_time_bar").local_scale.x, bar);
    EXPECT_LT(w.object("invasion_hp_bar").local_scale.x, 55) << "the bar eases towards half";
    // Clearing the flag must let the countdown go on: both the time text and the bar have to move
    // within two seconds.
    skill_script::skill_7_stop_bool_map = false;
    w.host->seconds(2);
    EXPECT_NE(w.text("invasion_time_text"), before);
    EXPECT_LT(w.object("invasion_time_bar").local_scale.x, bar);
}

// A tap on another castle while the pop-up is open changes the target behind it; the attack
// button looks at the target again and fights only what the pop-up could open for now.
TEST(invasion_battle, the_attack_button_fights_only_the_next_castle_past_its_level_gate) {
    // The first tap must open the pop-up on a valid target; the second changes the target to one
    // that the attack has to refuse.
    struct refused {
        const char* name;
        int taken;
        int zone;
        const char* opened;    // the tap that opened the pop-up
        const char* retarget;  // the tap behind it
    };
    const refused cases[] = {
        {"a castle already taken", 10, 1, "11", "3"},
        {"a castle beyond the next", 10, 1, "11", "12"},
        {"a gated castle below its player level", 76, 2, "b", "77"},
    };
    for (const refused& c : cases) {
        battle_world w(c.taken);
        w.inv().scroll_view(c.zone);
        w.inv().castle_click(c.opened);
        ASSERT_TRUE(w.shown("invasion_pop")) << c.name;
        // Castle 77 is the first of zone 3, and a tap on a castle of another zone keeps the old
        // target. Without this change of map the attack would still aim at tower b and the row
        // would test nothing.
        if (std::string(c.retarget) == "77") w.inv().scroll_view(3);
        w.inv().castle_click(c.retarget);
        w.inv().invasion_battle_click();
        // Three seconds outlast the two-second start, so a battle begun by mistake would show up
        // in the flags below.
        w.host->seconds(3);
        EXPECT_FALSE(inv_s::invasion_battle_hold_bool) << c.name;
        EXPECT_FALSE(inv_s::invasion_start_bool) << c.name;
        EXPECT_EQ(gm::battle_point, 5) << c.name;
        EXPECT_FALSE(w.shown("invasion_pop")) << c.name << ": the pop-up closes";
        EXPECT_EQ(gm::invasion_clear_int, c.taken) << c.name;
    }
}

// The win moves progress only from the castle before the one fought: never back, never on.
TEST(invasion_battle, a_win_stores_nothing_when_progress_moved_meanwhile_and_never_lowers_the_highest_monster) {
    {
        battle_world w(1);
        // Castle 2 unlocks monster 4, which is below 30. The castle still counts as taken, but the
        // higher monster has to survive both in memory and in the store.
        gm::monster_high_num = 30;   // a higher monster came from elsewhere (a restored save)
        w.fight("2", 1);
        w.fell();
        w.host->seconds(2.05);
        EXPECT_EQ(gm::invasion_clear_int, 2);
        EXPECT_EQ(gm::monster_high_num, 30);
        EXPECT_EQ(w.store().get_int("MONSTER_HIGH_NUM"), 30);
    }
    {
        battle_world w(1);
        w.fight("2", 1);
        // Progress jumps from 1 to 5 in mid-battle. Winning castle 2 would store 2 only from a
        // progress of 1, so 5 stays; the store keeps 1 because this assignment does not write to
        // it.
        gm::invasion_clear_int = 5;
        w.fell();
        w.host->seconds(2.05);
        EXPECT_EQ(gm::invasion_clear_int, 5);
        EXPECT_EQ(w.store().get_int("INVASION_CLEAR_INT"), 1);
    }
}

// The start belongs to the battle: nothing can take the player to another screen while it runs,
// so the countdown always starts on the battle screen.
TEST(invasion_battle, the_back_key_and_the_menu_do_nothing_while_the_battle_starts_or_shows_its_result) {
    battle_world w(20);
    // attack() leaves the battle in its two-second start, whereas after fight() the battle is
    // already running; the first half of this test needs the start itself.
    w.attack("21", 1);
    EXPECT_EQ(gm::battle_point, 4) << "the point is spent at the tap";
    w.host->back();
    w.host->frame();
    w.hub().menu_click("main");
    w.host->seconds(0.5);
    w.hub().menu_click("skill");
    EXPECT_EQ(gm::game_state, "map");
    EXPECT_FALSE(w.shown("invasion_end_pop_obj"));
    // 0.5 + 1.6 s and the frame before them pass the two seconds, so the battle has begun in spite
    // of the key and the menu taps.
    w.host->seconds(1.6);
    ASSERT_TRUE(inv_s::invasion_start_bool);
    EXPECT_TRUE(w.shown("invasion_battle_set"));
    w.hub().menu_click("main");
    EXPECT_EQ(gm::game_state, "map") << "the menu waits for the battle's end";
    w.host->back();
    w.host->frame();
    EXPECT_TRUE(w.shown("invasion_end_pop_obj")) << "in the fight the key offers the leave pop-up";
    w.host->seconds(0.3);
    // A second press of the key closes the leave pop-up again, and the fight goes on.
    w.host->back();
    w.host->frame();
    EXPECT_FALSE(w.shown("invasion_end_pop_obj"));
    w.fell();
    // Three seconds after the fall the result is showing and the return is still about six seconds
    // off, so the key and the menu are tried while the player is held there.
    w.host->seconds(3);
    w.host->back();
    w.host->frame();
    w.hub().menu_click("main");
    EXPECT_EQ(gm::game_state, "map");
    EXPECT_FALSE(w.shown("invasion_end_pop_obj"));
}

TEST(invasion_battle, with_no_battle_point_the_button_only_flashes_the_point_text) {
    // Declared before the world, which is given its address, so it is destroyed after the world.
    test_ads_service ads{test_ads_service::settings{.consent_form = false}};
    battle_world w(0, 0, true, &ads);
    w.inv().castle_click("1");
    w.inv().invasion_battle_click();
    ui_text& t = w.get<ui_text>("battle_point_text");
    // The tap turns the text red at once; each 0.12 s step then brings one change, and the third
    // leaves it white again.
    const color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(t.col, red);
    for (const color& next : {white, red, white}) {
        w.host->seconds(0.12);
        EXPECT_EQ(t.col, next);
    }
    w.host->seconds(3);
    EXPECT_FALSE(inv_s::invasion_battle_hold_bool);
    EXPECT_EQ(gm::battle_point, 0);
}

TEST(invasion_battle, leaving_stores_nothing_and_puts_every_slot_monster_back_where_it_stood) {
    battle_world w(1);
    std::vector<vec3> before;
    // Positions are copied before the formation moves the monsters; slot n is kept at index n - 1.
    for (int n = 1; n <= 8; ++n) before.push_back(w.object("monster_" + std::to_string(n) + "_SkeletonAnimation").local_position);
    w.fight("2", 1);
    EXPECT_EQ(w.object("monster_1_SkeletonAnimation").local_position.x, -3.3f) << "the formation";
    EXPECT_EQ(w.object("monster_7_SkeletonAnimation").local_position.z,
              w.object("monster_3_SkeletonAnimation").local_position.z + 0.01f);
    w.inv().invasion_end_pop_open();
    w.inv().invasion_end();
    // The return takes about a second, so the second call arrives while the first is still under
    // way.
    w.inv().invasion_end();   // a second tap in the same frame returns once
    w.host->seconds(1.1);
    EXPECT_FALSE(inv_s::invasion_battle_hold_bool);
    EXPECT_EQ(gm::invasion_clear_int, 1);
    // Castle 2 would have unlocked monster 4; the 3 shows that leaving did not count as a win.
    EXPECT_EQ(gm::monster_high_num, 3);
    EXPECT_FALSE(w.shown("invasion_monster_obj"));
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(w.object("monster_" + std::to_string(n) + "_SkeletonAnimation").local_position, before[n - 1]) << n;
    EXPECT_FALSE(w.shown("invasion_end_pop_obj"));
    w.fell();
    EXPECT_EQ(gm::invasion_clear_int, 1) << "hits outside a battle are ignored";
}

}  // namespace
}  // namespace grim
