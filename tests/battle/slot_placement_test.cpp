// Placing the gate monster: the fill order, the placement view, the compare pop-up, the refused
// placements, the slot panels, the letter details and where the slot monsters stand on the field.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/preference_store.h"
#include "pvp/pvp_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Drives a monster from the gate into one of eight slots and checks each place that must agree
// afterwards: the slot record, the store, the panels, the duel's copies and the attack loops. A
// test first fills slots and puts a monster on the gate, then either clicks a free slot directly
// or opens the compare pop-up and confirms the change. Both ways end in the same state, with the
// slot at level 1 and the win rate bonus back at 0. Slots count from 1, while the arrays beside
// them count from 0.
struct slot_placement : ::testing::Test {
    gate_game g;
    void SetUp() override {
        g.start_play();
        game_manager_script::gold_total = dec("1000000000");
    }
    monster_pop_script& pop() { return g.slots(); }
    // The game state is set before the view opens, as it would be on the placement screen; a
    // successful placement takes it back to "main".
    void open_placement() {
        game_manager_script::game_state = "monster_resist";
        pop().monster_pop_open_resist();
    }
    // Attack loops are created by the gate script but started on the pop-up script, so they are
    // counted under that owner.
    std::size_t loops() { return g.eng().routines().count_owned_by(&pop()); }
};

TEST_F(slot_placement, a_new_game_offers_only_slot_1_and_places_the_first_monster_there) {
    g.gate().Grimholt_tab();
    // The rest of the test depends on this tap having produced monster 1, so a failure stops here.
    ASSERT_EQ(monster_script::monster_num, 1);
    // Given a value other than 0 so that the zero checked below can only come from the placement.
    monster_script::monster_win_rate_plus = 4;
    open_placement();
    EXPECT_TRUE(g.active("monster_pop_canvas"));
    EXPECT_TRUE(g.active("slot_1_set_btn"));
    EXPECT_TRUE(g.active("slot_1_hide"));   // the next free slot keeps its cover
    for (int n = 2; n <= 8; ++n) EXPECT_FALSE(g.active("slot_" + std::to_string(n) + "_set_btn")) << n;
    EXPECT_TRUE(g.active("slot_0_obj"));
    // The gate's panel writes the level with a space, "Lv. 1", while a slot's panel writes "Lv.1".
    EXPECT_EQ(g.text("slot_0_monster_lv_text").text, "Lv. 1");
    EXPECT_EQ(g.text("slot_0_monster_name_text").text, "1. Slime");
    EXPECT_EQ(g.text("slot_0_monster_atk_text").text, "5");
    EXPECT_EQ(g.image("slot_0_monster_thum_Image").img, g.named("monster_thumb_1"));

    pop().slot_new_set_click(1);
    const monster_slot& s = game_manager_script::slot(1);
    EXPECT_EQ(s.monster_num, 1);
    EXPECT_EQ(s.monster_lv, 1);
    EXPECT_EQ(s.monster_skill_string, "");
    EXPECT_EQ(g.store().get_int("SLOT_1_MONSTER_NUM"), 1);
    EXPECT_EQ(g.store().get_int("SLOT_1_MONSTER_LV"), 1);
    // The monster has no letters, so the kind is checked as well: the key must be written as text
    // even when there is nothing in it.
    EXPECT_EQ(g.store().kind_of("SLOT_1_MONSTER_SKILL_STRING"), stored_kind::text);
    // Index 0 belongs to slot 1.
    EXPECT_TRUE(g.gate().monster_atk_start_bool[0]);
    EXPECT_EQ(monster_script::monster_win_rate_plus, 0);
    EXPECT_EQ(game_manager_script::game_state, "main");
    // The gate is empty again.
    EXPECT_EQ(monster_script::monster_num, 0);
    EXPECT_EQ(g.text("text_summon_gold_text").text, "30");
    EXPECT_EQ(g.text("text_gate_first_text").text, "Summon monsters by tapping the Grimholt!");
    EXPECT_EQ(g.text("monster_name_main_text").text, "");
    EXPECT_FALSE(g.active("monster_regist_btn_obj"));
    // The panel and the duel's copies show it.
    EXPECT_EQ(g.text("slot_1_monster_name_text").text, "1. Slime");
    EXPECT_EQ(g.text("slot_1_monster_lv_text").text, "Lv.1");
    EXPECT_EQ(g.text("slot_1_monster_atk_text").text, "5");
    // Stars are one more than the number of letters: no letters give star_1, and "ab" would give
    // star_3.
    EXPECT_EQ(g.image("slot_1_monster_star_Image").img, g.named("star_1"));
    EXPECT_EQ(pvp_script::slot_name_string[0], "1. Slime");
    EXPECT_EQ(pvp_script::slot_atk_string[0], "5");
    EXPECT_EQ(g.get<skeleton_animation>("monster_1_SkeletonAnimation").skin, "slime");
    EXPECT_FALSE(g.active("slot_0_obj"));
    EXPECT_FALSE(g.active("slot_1_set_btn"));
}

TEST_F(slot_placement, the_fill_order_uncovers_the_occupied_slots_and_offers_the_next_unlocked_one) {
    // Four slots are open from the start and the lock level adds more. With 5 occupied and level
    // 2, slots up to 6 are open, so 6 is offered. With 4 occupied and level 0, slot 5 is next but
    // locked, so none is offered. With all 8 occupied there is no next slot.
    struct row {
        int occupied;
        int unlocked_beyond_4;   // slot_lock_chk
        int offered;             // 0: none
    };
    // Change is offered on the occupied slots alone: nothing waits under a lock or a cover.
    for (row r : {row{3, 0, 4}, row{4, 0, 0}, row{5, 2, 6}, row{7, 4, 8}, row{8, 4, 0}}) {
        game_manager_script::slot_lock_chk = r.unlocked_beyond_4;
        // Occupied slots are filled from 1 without gaps, and the others are written as 0, which
        // clears what the previous row left behind.
        for (int n = 1; n <= 8; ++n) gate_game::put(n, n <= r.occupied ? 5 : 0, 1, "");
        open_placement();
        for (int n = 1; n <= 8; ++n) {
            const std::string slot = "slot_" + std::to_string(n);
            EXPECT_EQ(g.active(slot + "_hide"), n > r.occupied) << r.occupied << " " << n;
            EXPECT_EQ(g.active(slot + "_set_btn"), n == r.offered) << r.occupied << " " << n;
            EXPECT_EQ(g.active(slot + "_change_btn"), n <= r.occupied) << r.occupied << " " << n;
        }
    }
}

// The eight slot monsters stand on the field in two rows of four, none on top of another: a
// monster is about 1.3 units wide and 1.1 high at the field's scale.
TEST_F(slot_placement, the_field_monsters_stand_apart) {
    // Starting b after a visits each pair once and never compares a monster with itself.
    for (int a = 1; a <= 8; ++a) {
        for (int b = a + 1; b <= 8; ++b) {
            const vec3 pa = g.object("monster_" + std::to_string(a) + "_SkeletonAnimation").local_position;
            const vec3 pb = g.object("monster_" + std::to_string(b) + "_SkeletonAnimation").local_position;
            // Distance on one axis is enough: neighbours in a row differ in x, and monsters above
            // one another differ in y.
            EXPECT_TRUE(std::abs(pa.x - pb.x) >= 1.4f || std::abs(pa.y - pb.y) >= 1.1f) << a << " and " << b << " overlap";
        }
    }
}

TEST_F(slot_placement, a_placement_the_gate_or_the_slots_do_not_allow_changes_nothing) {
    // A placement needs a gate number from 1 to 55 and a slot that is either occupied or the next
    // free one and unlocked. Slot n beyond 4 needs lock level n minus 4, so slot 5 opens at 1 and
    // slot 8 at 4. With one slot occupied, slot 2 is accepted but slot 3 would leave a gap.
    struct row {
        const char* what;
        int gate_num, slot, lock_level, occupied;
        bool placed;
    };
    const row rows[] = {
        {"empty gate", 0, 1, 0, 0, false},
        {"gate number off the ladder", 56, 1, 0, 0, false},
        {"slot 0", 3, 0, 0, 0, false},
        {"slot 9", 3, 9, 4, 8, false},
        {"skips the fill order", 3, 3, 0, 1, false},
        {"locked slot 5", 3, 5, 0, 4, false},
        {"slot 5 opened at lock level 1", 3, 5, 1, 4, true},
        {"slot 8 bought", 3, 8, 4, 7, true},
        {"replace an occupied slot", 3, 2, 0, 4, true},
        {"the next free slot", 3, 2, 0, 1, true},
    };
    for (const row& r : rows) {
        // Existing monsters are number 7, so finding a 3 in the slot afterwards can only mean that
        // the gate monster went in.
        for (int n = 1; n <= 8; ++n) gate_game::put(n, n <= r.occupied ? 7 : 0, 4, "ab");
        game_manager_script::slot_lock_chk = r.lock_level;
        monster_script::monster_num = r.gate_num;
        monster_script::monster_skill = "c";
        // 99 is planted in the store to reveal a write: a refusal must leave it there, and a
        // placement must replace it with 3.
        g.store().set_int("SLOT_" + std::to_string(r.slot) + "_MONSTER_NUM", 99);
        g.log().clear();
        pop().slot_new_set_click(r.slot);
        // The range check comes first and short-circuits, because slots 0 and 9 have no record to
        // look up.
        const bool placed = game_manager_script::slot_number_ok(r.slot) && game_manager_script::slot(r.slot).monster_num == 3;
        EXPECT_EQ(placed, r.placed) << r.what;
        EXPECT_EQ(g.store().get_int("SLOT_" + std::to_string(r.slot) + "_MONSTER_NUM"), r.placed ? 3 : 99) << r.what;
        EXPECT_EQ(g.log_count("cannot go into slot"), r.placed ? 0u : 1u) << r.what;
        if (!r.placed) {
            // A refused monster stays on the gate, so the player does not lose it.
            EXPECT_EQ(monster_script::monster_num, r.gate_num) << r.what;
        }
    }
}

TEST_F(slot_placement, replacing_keeps_the_running_loop_and_restarts_the_slot_at_level_1) {
    gate_game::put(1, 5, 1, "");
    gate_game::put(2, 6, 1, "");
    gate_game::put(3, 8, 12, "ab");
    // put changes only the slot records; this call brings the panels up to date, which is why
    // "Lv.12" can be read next.
    pop().slot_all_chk();
    EXPECT_EQ(g.text("slot_3_monster_lv_text").text, "Lv.12");
    // Slot 3's loop runs, started when its monster was placed.
    pop().start_routine(g.gate().monster_atk_start(3), "monster_atk_start");
    // Counted after slot 3's loop has started, so an equal count later means that the change
    // neither added a loop nor stopped one.
    const std::size_t before = loops();
    monster_script::monster_win_rate_plus = 7;
    g.stand_on_gate(9, 2, "d");
    open_placement();
    // Opening the pop-up also selects the slot: slot_change takes no argument and acts on the slot
    // chosen here.
    pop().monster_change_pop_open(3);
    EXPECT_TRUE(g.active("monster_change_pop"));
    EXPECT_TRUE(g.active("monster_arrow_3_obj"));
    pop().slot_change();
    EXPECT_EQ(loops(), before);
    const monster_slot& s = game_manager_script::slot(3);
    EXPECT_EQ(s.monster_num, 9);
    // The newcomer does not inherit level 12, and its letters replace "ab" instead of being added
    // to them.
    EXPECT_EQ(s.monster_lv, 1);
    EXPECT_EQ(s.monster_skill_string, "d");
    EXPECT_EQ(g.store().get_int("SLOT_3_MONSTER_NUM"), 9);
    EXPECT_EQ(g.store().get_int("SLOT_3_MONSTER_LV"), 1);
    EXPECT_EQ(g.store().get_string("SLOT_3_MONSTER_SKILL_STRING"), "d");
    EXPECT_EQ(monster_script::monster_win_rate_plus, 0);
    EXPECT_EQ(g.text("slot_3_monster_lv_text").text, "Lv.1");
    EXPECT_EQ(g.text("slot_3_monster_name_text").text, "9. Orc Warrior");
    // The single letter "d" makes two stars, which are shown in green.
    EXPECT_EQ(g.text("slot_3_monster_name_text").col, game_manager_script::color_green);
}

TEST_F(slot_placement, an_emptied_slot_whose_loop_still_runs_gets_no_second_loop) {
    gate_game::put(1, 5, 1, "");
    pop().start_routine(g.gate().monster_atk_start(1), "monster_atk_start");
    gate_game::put(1, 0, 1, "");   // emptied while the loop waits
    // The loop outlives the emptying, because clearing the record does not stop it. The placement
    // must notice it, or two attack loops would serve the same slot.
    const std::size_t before = loops();
    g.stand_on_gate(2, 1, "");
    pop().slot_new_set_click(1);
    EXPECT_EQ(game_manager_script::slot(1).monster_num, 2);
    EXPECT_EQ(loops(), before);
}

TEST_F(slot_placement, the_compare_pop_up_shows_both_sides_and_places_its_attack_icons) {
    gate_game::put(1, 55, 1, "");
    gate_game::put(2, 4, 1, "a");
    pop().slot_all_chk();
    // The gate monster must stand before the view opens, since the right side of the pop-up is
    // filled from it.
    g.stand_on_gate(5, 3, "ab");
    open_placement();
    ui_text& left_atk = g.text("slot_2_monster_atk_text");
    struct row {
        const char* atk;
        float x;
    };
    game_object& left_icon = g.object("monster_change_pop_atk_icon_left");
    for (row r : {row{"12345", -186}, row{"1", -146}, row{"123456", -146}}) {
        // The panel's text is overwritten directly because the icon is placed by the length of
        // that text. Five characters give -186, while one and six both give -146. No refresh may
        // come between this line and the opening, or the real attack would replace the sample.
        left_atk.text = r.atk;
        pop().monster_change_pop_open(2);
        EXPECT_EQ(left_icon.local_position.x, r.x) << r.atk;
    }
    EXPECT_EQ(g.text("monster_change_pop_name_left").text, "4. Vampire bat");
    EXPECT_EQ(g.text("monster_change_pop_name_left").col, game_manager_script::color_green);
    EXPECT_EQ(g.image("monster_change_thum_left").img, g.named("monster_thumb_4"));
    EXPECT_EQ(g.image("monster_change_pop_star_Image_left").img, g.named("star_2"));
    EXPECT_EQ(g.text("monster_change_pop_name_right").text, "5. Skeleton Soldier");
    EXPECT_EQ(g.image("monster_change_thum_right").img, g.named("monster_thumb_5"));
    EXPECT_EQ(g.image("monster_change_pop_star_Image_right").img, g.named("star_3"));
    EXPECT_EQ(g.object("monster_change_pop_atk_icon_right").local_position.x, 70.0f);   // "146": 3 characters
    // Closing without confirming hides the pop-up and its arrow and leaves monster 4 in the slot.
    pop().monster_change_pop_close();
    EXPECT_FALSE(g.active("monster_change_pop"));
    EXPECT_FALSE(g.active("monster_arrow_2_obj"));
    EXPECT_EQ(game_manager_script::slot(2).monster_num, 4);
}

TEST_F(slot_placement, the_monster_menu_alert_follows_slot_5_from_stage_10) {
    for (int n = 1; n <= 3; ++n) gate_game::put(n, 5, 1, "");
    game_manager_script::game_stage = 12;
    // Lock level 1 opens slot 5; without it the second placement would be refused and the alert
    // would stay.
    game_manager_script::slot_lock_chk = 1;
    auto& gm = g.get<game_manager_script>("game_manager");
    gm.monster_menu_alert_view();
    // Each placement empties the gate, so a monster has to be put there again before the next one.
    g.stand_on_gate(2, 1, "");
    pop().slot_new_set_click(4);
    // Filling slot 4 leaves slot 5 free, so the alert stays on. Filling slot 5 turns it off with
    // no further call to the view method, so the placement itself must update the flag.
    EXPECT_TRUE(game_manager_script::monster_menu_alert_view_bool);
    g.stand_on_gate(2, 1, "");
    pop().slot_new_set_click(5);
    EXPECT_FALSE(game_manager_script::monster_menu_alert_view_bool);
}

TEST_F(slot_placement, letter_details_toggle_with_their_arrows) {
    pop().slot_detail_click(2);
    // Reads the object's own flag, because the placement view is not opened here and a hidden
    // parent would make the hierarchy check false.
    EXPECT_TRUE(g.object("skill_detail_2").active_self());
    EXPECT_TRUE(g.object("monster_arrow_2_obj").active_self());
    pop().slot_detail_click(0);
    EXPECT_TRUE(g.object("skill_detail_0").active_self());
    // Opening panel 0 did not close panel 2, so this second click on 2 hides it. If the panels
    // excluded each other, the click would open it again.
    pop().slot_detail_click(2);
    EXPECT_FALSE(g.object("skill_detail_2").active_self());
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(g.object("monster_arrow_" + std::to_string(n) + "_obj").active_self()) << n;
    pop().slot_detail_click(9);   // outside the panels: only the sound
    pop().monster_pop_close();
    // Panel 0 was still open, so closing the view must also hide the details.
    EXPECT_FALSE(g.object("skill_detail_0").active_self());
}

}  // namespace
}  // namespace grim
