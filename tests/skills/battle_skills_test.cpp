// The battle skill bar: layout per mode, taps and their gates, the damage skills with their
// numbers and cooldowns, Freeze's hold, the buffs' phases, and the resets of the map and the duel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/duel_message.h"
#include "pvp/pvp_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "tests/core/mode_game.h"

namespace grim {
namespace {

using gm = game_manager_script;
using cs = canvas_skill_script;
using ss = skill_script;

// The world shared by the tests below: a running game on a strong castle with the monsters at
// rest, so that a change in hit points comes from a skill. Tests that need monster hits turn the
// flag on again themselves.
struct skill_world : testing::mode_game {
    skill_world() {
        // A castle far from falling, so that every strike shows in its hit points.
        gm::game_stage = 200;
        gm::game_sub_stage = 1;
        // Comes after the two stage fields, so that the castle put up is the one for stage 200.
        castle().castle_next();
        gm::monster_attack_act_bool = false;   // only the skills strike
    }
    skill_script& bar() { return get<skill_script>("skill_manager"); }
    castle_script& castle() { return get<castle_script>("castle"); }
    damage_num_script& numbers() { return get<damage_num_script>("canvas_damage_num"); }
    // Skills are numbered from 1, and each mode keeps its own layer for a skill, with its own
    // cooldown and label. Leaving out the mode means the stage's layer, whatever screen is open.
    skill_layer& layer(int n, skill_mode m = skill_mode::main) { return bar().layer(n, m); }
    std::string label(int n, skill_mode m = skill_mode::main) { return layer(n, m).text->text; }
    // Frames of 1/60 s until `seconds` of game time have passed since the call.
    void run(double seconds) { host->seconds(seconds); }
    // Returns a copy, so a test can keep the hit points from before a strike and compare them
    // afterwards.
    decimal_number hp() { return castle().castle_hp_now; }
};

TEST(skill_bar, lays_out_each_modes_set_and_its_passive_flags) {
    skill_world w;
    auto x = [&](int n) { return w.bar().skill_obj[static_cast<std::size_t>(n - 1)]->local_position.x; };

    // Each character of the set fills one of five places at x -72, -36, 0, 36 and 72. '0' leaves a
    // place empty and 'a' stands for skill 10, so "0a090" puts skill 10 at -36 and skill 9 at 36.
    // Skills not in the set are parked at -1000, off the bar. The passive skills 9 and 10 are on
    // exactly while they have a place.
    w.store().set_string("SKILL_SET_MAIN", "0a090");
    w.bar().skill_pos_main_set();
    EXPECT_EQ(x(10), -36);
    EXPECT_EQ(x(9), 36);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(x(n), -1000) << n;
    EXPECT_TRUE(ss::skill_9_act_bool && ss::skill_10_act_bool);
    EXPECT_FALSE(w.active("skill_gold_lock_obj"));
    // The passive rings turn around their own icons, wherever the set puts them.
    auto ring_on_icon = [&](int n) {
        // The ring must be a child of the icon as well as visible, so that it moves along when
        // another set puts the icon elsewhere.
        const ui_image* ring = n == 9 ? w.bar().skill_9_rotation : w.bar().skill_10_rotation;
        return ring->object().active_in_hierarchy() && ring->object().parent() == w.bar().skill_obj[static_cast<std::size_t>(n - 1)];
    };
    EXPECT_TRUE(ring_on_icon(9));
    EXPECT_TRUE(ring_on_icon(10));

    w.store().set_string("SKILL_SET_MAIN", "12345");
    w.bar().skill_pos_main_set();
    const float places[] = {-72, -36, 0, 36, 72};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(x(n), places[n - 1]) << n;
    EXPECT_FALSE(ss::skill_9_act_bool || ss::skill_10_act_bool);
    EXPECT_FALSE(ring_on_icon(9) || ring_on_icon(10));

    // With no stored set the bar falls back to five empty places and does not keep the set it had
    // before.
    w.store().delete_key("SKILL_SET_MAIN");
    w.bar().skill_pos_main_set();
    EXPECT_EQ(gm::skill_set_main, "00000");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(x(n), -1000) << n;

    // The map's bar: its own set as it stands, the lock on Steal Gold, the map layers shown.
    gm::skill_set_map = "9a120";
    w.hub().menu_click("map");
    EXPECT_EQ(x(9), -72);
    EXPECT_EQ(x(10), -36);
    EXPECT_TRUE(ss::skill_9_act_bool && ss::skill_10_act_bool);
    EXPECT_TRUE(ring_on_icon(9) && ring_on_icon(10));
    EXPECT_TRUE(w.active("skill_gold_lock_obj"));
    EXPECT_TRUE(w.layer(1, skill_mode::map).layer->active_self());
    EXPECT_FALSE(w.layer(1, skill_mode::main).layer->active_self());
    EXPECT_FALSE(w.layer(1, skill_mode::pvp).layer->active_self());
}

// A tap passes two gates: the mode must have a battle running, and the skill must be allowed
// there. On the map the first gate is `invasion_start_bool`, in the duel `pvp_start_bool`. A
// refused tap leaves the layer ready, so it costs no cooldown.
TEST(skill_bar, taps_cast_only_where_the_mode_lets_them) {
    skill_world w;
    const decimal_number full = w.hp();

    // The invasion map outside a battle, and a screen without a bar: nothing.
    w.hub().menu_click("map");
    w.bar().skill_click(1);
    EXPECT_TRUE(w.layer(1, skill_mode::map).ready_bool);
    invasion_script::invasion_start_bool = true;
    w.bar().skill_click(4);   // Steal Gold is the stage's alone
    EXPECT_TRUE(w.layer(4, skill_mode::map).ready_bool);
    EXPECT_FALSE(ss::skill_4_act_bool);
    w.bar().skill_click(1);
    EXPECT_FALSE(w.layer(1, skill_mode::map).ready_bool);
    EXPECT_EQ(w.hp(), full);   // the strike went to the invasion castle
    EXPECT_TRUE(w.layer(1, skill_mode::main).ready_bool);   // the stage's bar is its own

    // The duel before its race starts, then in it.
    w.hub().menu_click("pvp");
    w.bar().skill_click(6);
    EXPECT_FALSE(ss::skill_6_act_bool_pvp);
    pvp_script::pvp_start_bool = true;
    w.bar().skill_click(6);
    EXPECT_TRUE(ss::skill_6_act_bool_pvp);
    EXPECT_FALSE(ss::skill_6_act_bool);

    w.hub().menu_click("shop");
    w.bar().skill_click(2);
    EXPECT_TRUE(w.layer(2).ready_bool);
    w.bar().skill_click(0);
    w.bar().skill_click(9);   // passive and out of range: no routine, no crash
}

// One damage skill with the static it takes its damage from. The pointer lets the loop set that
// value after each world has started.
struct strike_case {
    int skill;
    std::int64_t* damage;
    const char* number;
    int cool;   // whole seconds at a 10 % artifact reduction
};

// The reduced cooldown is cut to whole seconds: 7 less 10 % is 6.3 and runs as 6.
TEST(damage_skills, strike_the_castle_once_with_their_number_and_cool_down_with_the_artifact_bonus) {
    const strike_case cases[] = {
        {1, &cs::skill_1_damage, "damage_num_skill_1_obj", 6},    // 7 s less 10 %: 6.3
        {2, &cs::skill_2_damage, "damage_num_skill_2_obj", 18},   // 20 s: 18
        {7, &cs::skill_7_damage, "damage_num_skill_7_obj", 36},   // 40 s: 36
    };
    for (const strike_case& c : cases) {
        skill_world w;
        // Set after the world starts, since loading the artifacts computes this total, and before
        // the tap, which works out the cooldown from it.
        artifact_script::artifact_skill_time_bonus = 10;
        *c.damage = 1234;
        const decimal_number before = w.hp();
        w.bar().skill_click(c.skill);
        EXPECT_EQ(w.hp(), before - decimal_number(1234)) << c.skill;
        EXPECT_TRUE(w.active(c.number));
        EXPECT_EQ(w.get<ui_text>(c.number).text, "1234");
        EXPECT_EQ(w.object(c.number).local_position.y, 450);
        EXPECT_EQ(w.label(c.skill), std::to_string(c.cool));
        EXPECT_FALSE(w.layer(c.skill).ready_bool);
        w.bar().skill_click(c.skill);   // a second tap does nothing
        EXPECT_EQ(w.hp(), before - decimal_number(1234));

        w.run(1.02);
        EXPECT_EQ(w.label(c.skill), std::to_string(c.cool - 1));
        // Brings the time since the tap to half the whole-second cooldown. The tolerance is tight
        // enough to tell 6 s from 6.3 s: after 3 s the longer one would still be filled to about
        // 0.524.
        w.run(c.cool / 2.0 - 1.02);
        EXPECT_NEAR(w.layer(c.skill).fill_amount, 0.5f, 0.02f) << c.skill;
        EXPECT_FALSE(w.active(c.number)) << "the number is gone after its hold";
        // The two runs from here end 0.1 s before and 0.05 s after the cooldown is due, so the
        // skill becomes ready within that window.
        w.run(c.cool / 2.0 - 0.1);
        EXPECT_FALSE(w.layer(c.skill).ready_bool);
        w.run(0.15);
        EXPECT_TRUE(w.layer(c.skill).ready_bool) << c.skill;
        EXPECT_EQ(w.label(c.skill), "");
        EXPECT_EQ(w.layer(c.skill).fill_amount, 0);
    }
}

// At double speed a run of 9.9 takes 19.8 s off the 20 s cooldown, and the next 0.2 takes it past
// the end. The label still starts from the full 20.
TEST(damage_skills, at_double_speed_a_cooldown_passes_in_half_the_time) {
    skill_world w;
    w.eng().set_time_scale(2);
    w.bar().skill_click(2);
    EXPECT_EQ(w.label(2), "20");
    w.run(9.9);
    EXPECT_FALSE(w.layer(2).ready_bool);
    w.run(0.2);
    EXPECT_TRUE(w.layer(2).ready_bool);
}

TEST(damage_skills, a_cooldown_under_a_second_is_over_at_once) {
    skill_world w;
    ss::skill_cool_time[0] = 0;
    w.bar().start();   // keeps the table's values; set them again below
    ss::skill_cool_time[0] = 0;
    w.bar().skill_click(1);
    EXPECT_TRUE(w.layer(1).ready_bool);
    EXPECT_EQ(w.layer(1).fill_amount, 0);
    // Counting the bar's routines shows that the drain started by the tap does not stay behind.
    // One that ran on could write to the fill of a skill that is already ready for the next tap.
    const std::size_t routines = w.eng().routines().count_owned_by(&w.bar());
    w.run(0.1);
    EXPECT_LE(w.eng().routines().count_owned_by(&w.bar()), routines) << "the drain ended";
    EXPECT_EQ(w.layer(1).fill_amount, 0);
}

// The boss timer is started by hand at full length, so any drain shows as a scale below 1. The
// checks fall at 2.9 s and 3.1 s, on either side of the 3 s hold, and the map's flag must stay off
// because the tap was made on the stage.
TEST(damage_skills, freeze_holds_the_boss_bar_and_recolours_it_for_its_hold) {
    skill_world w;
    castle_script& castle = w.castle();
    castle.castle_boss_bar_x_scale = 1;
    castle.castle_boss_bar_start_bool = true;
    cs::skill_7_stop_time = 3;
    w.bar().skill_click(7);
    EXPECT_TRUE(ss::skill_7_stop_bool);
    EXPECT_FALSE(ss::skill_7_stop_bool_map);
    EXPECT_EQ(w.get<ui_image>("boss_time_bar_obj").col.r, 0);
    EXPECT_EQ(w.get<ui_text>("boss_time_label").col.b, 0.7f);
    w.run(2.9);
    EXPECT_EQ(castle.castle_boss_bar_x_scale, 1) << "the boss timer stands";
    w.run(0.2);
    EXPECT_FALSE(ss::skill_7_stop_bool);
    EXPECT_EQ(w.get<ui_image>("boss_time_bar_obj").col.r, 1);
    EXPECT_EQ(w.get<ui_text>("boss_time_label").col.r, 0.7f);
    w.run(0.5);
    EXPECT_LT(castle.castle_boss_bar_x_scale, 1) << "and drains again";
}

// The first tick lands with the tap and four more follow a second apart. The damage is read afresh
// at each tick, while the text is written once at the cast: 100 + 4 × 300 = 1300, and the number
// still says 100.
TEST(poison, ticks_five_times_a_second_apart_with_the_text_of_the_cast) {
    skill_world w;
    cs::skill_8_damage = 100;
    const decimal_number before = w.hp();
    w.bar().skill_click(8);
    EXPECT_EQ(w.hp(), before - decimal_number(100));
    EXPECT_EQ(w.get<ui_text>("damage_num_skill_8_obj").text, "100");
    cs::skill_8_damage = 300;   // raised while the poison runs
    w.run(1.01);
    EXPECT_EQ(w.hp(), before - decimal_number(400));
    w.run(3.0);
    EXPECT_EQ(w.hp(), before - decimal_number(1300));
    EXPECT_EQ(w.get<ui_text>("damage_num_skill_8_obj").text, "100");
    w.run(2.0);
    EXPECT_EQ(w.hp(), before - decimal_number(1300));
    EXPECT_FALSE(w.active("damage_num_skill_8_obj"));
}

// The routine looks at the mode as it goes. A poison cast on the stage goes on for three more
// ticks behind the shop, but stops before its second tick once the map is open. Each case has its
// own world, so no poison is left over from the one before.
TEST(poison, leaves_out_its_fifth_tick_after_a_mode_change_and_never_crosses_to_the_map) {
    {
        skill_world w;
        cs::skill_8_damage = 100;
        const decimal_number before = w.hp();
        w.bar().skill_click(8);
        w.hub().menu_click("shop");
        // Turned off again after the change of screen, so that the monsters cannot add to the
        // damage counted below.
        gm::monster_attack_act_bool = false;
        w.run(6);
        EXPECT_EQ(w.hp(), before - decimal_number(400)) << "ticks 2 to 4 still land, the fifth does not";
    }
    {
        skill_world w;
        cs::skill_8_damage = 100;
        const decimal_number before = w.hp();
        w.bar().skill_click(8);
        w.hub().menu_click("map");
        gm::monster_attack_act_bool = false;
        w.run(6);
        EXPECT_EQ(w.hp(), before - decimal_number(100)) << "a stage poison ends at the map's edge";
    }
}

// In a duel the strikes go to the player's total and leave the stage castle alone. The flags,
// number objects and totals are the duel's own, so a change to a stage skill has to be checked
// here as well.
TEST(damage_skills, in_a_duel_count_once_on_the_duel_and_show_over_the_other_side) {
    skill_world w;
    w.hub().menu_click("pvp");
    pvp_script::pvp_start_bool = true;
    const decimal_number castle_hp = w.hp();
    cs::skill_1_damage = 500;
    cs::skill_8_damage = 70;
    w.bar().skill_click(1);
    EXPECT_EQ(pvp_script::pvp_player_1_total_damage, decimal_number(500));
    EXPECT_TRUE(w.active("damage_num_skill_p2_1_obj"));
    EXPECT_EQ(w.object("damage_num_skill_p2_1_obj").local_position.y, 0);
    EXPECT_FALSE(ss::skill_7_stop_bool || ss::skill_7_stop_bool_map);
    w.bar().skill_click(7);
    EXPECT_FALSE(ss::skill_7_stop_bool || ss::skill_7_stop_bool_map) << "Freeze holds no duel timer";
    w.bar().skill_click(8);
    w.run(6);
    // Of the sum, 500 and 70 are set above, and 160 is what Freeze deals at the start of the game.
    // The poison adds its 70 a single time, although it ticks five times on the stage.
    EXPECT_EQ(pvp_script::pvp_player_1_total_damage, decimal_number(500 + 160 + 70)) << "poison counts once";
    EXPECT_EQ(w.hp(), castle_hp);

    // The opponent's skills as their messages arrive: a poison shows at Freeze's place.
    pvp_script& duel = w.get<pvp_script>("pvp_manager");
    // Stands in for the matching step, so that the messages below count as coming from the
    // opponent in a running race.
    duel.opponent_id = "opponent";   // as matched, in the race
    duel.phase = duel_phase::race;
    const decimal_number theirs = duel.pvp_player_2_total_damage;
    auto receive = [&](duel_skill skill, std::int64_t damage) {
        std::string text;
        write_skill_act(text, skill, damage);
        duel.OnRealTimeMessageReceived(true, "opponent",
                                       {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    receive(duel_skill::poison, 777);
    EXPECT_EQ(damage_num_script::pvp_recieve_damage, 777);
    // The opponent's poison has no number object of its own and uses the one with index 7, so a
    // received poison and a received Freeze share one place.
    EXPECT_TRUE(w.active("damage_num_skill_p1_7_obj"));
    EXPECT_EQ(w.get<ui_text>("damage_num_skill_p1_7_obj").text, "777");
    receive(duel_skill::bolt, 20);
    EXPECT_EQ(w.get<ui_text>("damage_num_skill_p1_1_obj").text, "20");
    EXPECT_EQ(duel.pvp_player_2_total_damage, theirs + decimal_number(797)) << "each received strike counts once";
    w.run(3);
    EXPECT_FALSE(w.active("damage_num_skill_p1_7_obj"));
}

// Every label a buff's active phase shows, in order.
std::vector<std::string> watch_phase(skill_world& w, int skill) {
    std::vector<std::string> seen;
    // A reference to the live text, so each frame's change can be read without fetching the layer
    // again.
    const ui_text& t = *w.layer(skill).act_text;
    if (!t.text.empty()) seen.push_back(t.text);
    // Stops when the label is cleared, which marks the end of the phase, or after 1200 frames, so
    // that a phase that never ends fails the caller's checks and does not hang the test. `seen`
    // cannot be empty inside the loop, because the loop runs only if there was a first label.
    for (int f = 0; f < 60 * 20 && !t.text.empty(); ++f) {
        w.host->frame();
        if (!t.text.empty() && t.text != seen.back()) seen.push_back(t.text);
    }
    return seen;
}

TEST(buffs, count_their_phase_down_in_tenths_with_the_flag_and_ring_on) {
    skill_world w;
    cs::skill_3_act_time = 8;
    cs::skill_4_act_time = 10;
    w.bar().skill_click(3);
    EXPECT_TRUE(ss::skill_3_act_bool);
    EXPECT_FALSE(w.layer(3).ready_bool);
    EXPECT_EQ(w.layer(3).rotation->col.a, 1);
    const std::vector<std::string> shout = watch_phase(w, 3);
    // The timer loses 0.1 at a time, and the rounding adds up differently for each length. From 8
    // a trace above 0 is left after 80 steps, which shows one more label, "0.0". From 10 nothing
    // is left after 100 steps, so the last label is "0.1". Another step or number type would
    // change these counts.
    ASSERT_EQ(shout.size(), 81u);   // the single-precision timer is still above 0 after 80 steps
    EXPECT_EQ(shout.front(), "8.0");
    EXPECT_EQ(shout[1], "7.9");
    EXPECT_EQ(shout.back(), "0.0");
    EXPECT_FALSE(ss::skill_3_act_bool);
    EXPECT_EQ(w.label(3), "60") << "then the cooldown";
    EXPECT_FALSE(w.layer(3).ready_bool);
    // The ring is hidden one frame after the phase ends, not in the same frame as the flag.
    w.host->frame();
    EXPECT_EQ(w.layer(3).rotation->col.a, 0);

    w.bar().skill_click(4);
    const std::vector<std::string> steal = watch_phase(w, 4);
    ASSERT_EQ(steal.size(), 100u);
    EXPECT_EQ(steal.front(), "10.0");
    EXPECT_EQ(steal.back(), "0.1");
}

TEST(buffs, steal_gold_drops_three_coins_a_hit_on_the_stage) {
    skill_world w;
    gm::monster_attack_act_bool = true;
    effect_manager& fx = *effect_manager::effect_manager_singlton;
    monster_script& monsters = w.get<monster_script>("monster_set_obj");
    const int before = fx.gold_busy_count();
    monsters.monster_hit_and_damage(1);
    EXPECT_EQ(fx.gold_busy_count() - before, 1);
    w.bar().skill_click(4);
    // Counted again after the tap, so that only the coins of the second hit are compared. The
    // coins of the first hit may still be in use.
    const int during = fx.gold_busy_count();
    monsters.monster_hit_and_damage(1);
    EXPECT_EQ(fx.gold_busy_count() - during, 3);
}

// The raise is 1.25 and the cap 2.5. Slot 2 goes from 0.4 to 1.65, but slot 1 would reach 2.75 and
// stops at 2.5. Taking 1.25 off again at the end would leave slot 1 at 1.25, so the old speeds
// have to come back as they were.
TEST(buffs, wind_rush_raises_the_slot_speeds_up_to_the_cap_and_gives_them_back_exactly) {
    skill_world w;
    cs::skill_5_act_time = 7;
    gm::slot(1).monster_speed = 1.5f;
    gm::slot(2).monster_speed = 0.4f;
    w.bar().skill_click(5);
    EXPECT_EQ(gm::slot(1).monster_speed, 2.5f);
    EXPECT_EQ(gm::slot(2).monster_speed, 1.65f);
    while (ss::skill_5_act_bool) w.host->frame();
    EXPECT_EQ(gm::slot(1).monster_speed, 1.5f);
    EXPECT_EQ(gm::slot(2).monster_speed, 0.4f);
    // The world begins with this flag off, so finding it on about a second later shows that the
    // end of the buff sets it.
    EXPECT_FALSE(gm::monster_attack_act_bool) << "the attacks stop for a second";
    w.run(1.05);
    EXPECT_TRUE(gm::monster_attack_act_bool);
}

// A recompute builds the speed from the slot formula again, so it has to add the raise itself
// while the buff is on. Otherwise any refresh of the slots during Wind Rush would silently end its
// effect.
TEST(buffs, a_slot_recompute_under_wind_rush_keeps_the_raise_of_the_slot_formula) {
    skill_world w;
    w.hub().slot_all_set();
    const float plain = gm::slot(1).monster_speed;
    w.bar().skill_click(5);
    w.hub().slot_all_set();
    EXPECT_FLOAT_EQ(gm::slot(1).monster_speed, plain + ss::skill_5_speed_up_speed);
}

TEST(buffs, power_raises_the_attack_while_on) {
    skill_world w;
    // Gives the slot its computed power first, so that `plain` is a value the end of the buff can
    // return to exactly.
    w.hub().slot_all_set();
    const decimal_number plain = gm::slot(1).monster_power;
    cs::skill_6_act_up_time = 8;
    w.bar().skill_click(6);
    EXPECT_GT(gm::slot(1).monster_power, plain);
    while (ss::skill_6_act_bool) w.host->frame();
    EXPECT_EQ(gm::slot(1).monster_power, plain);
}

// The reset clears flags and leaves the routines to notice. The map's cooldown and buff are over
// about a second later, long before the 20 s of skill 2 are up. For the stage's power buff only
// the flag goes off, while its label keeps counting.
TEST(skill_resets, end_the_map_and_duel_states_and_the_stage_power_flag) {
    skill_world w;
    w.bar().skill_click(6);   // a stage power buff
    w.hub().menu_click("map");
    invasion_script::invasion_start_bool = true;
    invasion_script::castle_invasion_hp_max = 1000000000;   // an invasion castle far from falling
    w.bar().skill_click(2);
    w.bar().skill_click(3);
    w.run(1);
    w.bar().skill_act_reset();
    EXPECT_FALSE(ss::skill_6_act_bool);
    EXPECT_NE(w.layer(6).act_text->text, "") << "the stage routine runs on";
    w.run(1.05);
    EXPECT_TRUE(w.layer(2, skill_mode::map).ready_bool);
    EXPECT_FALSE(ss::skill_3_act_bool_map);
    EXPECT_EQ(w.label(3, skill_mode::map), "60") << "an ended buff cools down from the full length";

    w.hub().menu_click("main");
    w.bar().skill_click(5);
    ASSERT_TRUE(ss::skill_5_act_bool);
    // Wind Rush has a reset of its own. The running phase ends within 0.15 s of the call, not
    // inside it, so code that needs the flag off must let some frames pass first.
    w.bar().skill_5_speed_reset();
    w.run(0.15);
    EXPECT_FALSE(ss::skill_5_act_bool);
}

}  // namespace
}  // namespace grim
