// The set editor: selecting a place, putting owned skills in and taking them out, the three sets
// and their keys, the tabs, and the duel's read-only bar.
#include <gtest/gtest.h>

#include "invasion/invasion_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/skill_script.h"
#include "tests/skills/skill_screen_world.h"

namespace grim {
namespace {

using testing::skill_world;
using gm = game_manager_script;

// Compares the live strings and the stored keys alike, so an edit that reached only memory or only
// the store fails here.
void expect_all_sets(skill_world& w, const std::string& set) {
    EXPECT_EQ(gm::skill_set_main, set);
    EXPECT_EQ(gm::skill_set_map, set);
    EXPECT_EQ(gm::skill_set_pvp, set);
    for (const char* key : {"SKILL_SET_MAIN", "SKILL_SET_MAP", "SKILL_SET_PVP"})
        EXPECT_EQ(w.store().get_string(key), set) << key;
}

// The place buttons' two tints: orange for the selected place, white for the rest.
const color white{1, 1, 1, 1};
const color orange{1, 0.5f, 0, 1};

// One running scenario: each step starts from the set the step before it left. A set is five
// characters, one for each place from left to right, with '0' for an empty place.
TEST(skill_set_editor, places_moves_displaces_and_removes_skills_in_all_three_sets) {
    // Skills 1, 2 and 10 are owned; ten is written 'a' so that each skill takes one character.
    skill_world w([](preference_store& s) { s.set_string("SKILL_BUY_STRING", "12a"); });
    auto& cs = w.open();
    ASSERT_EQ(gm::skill_set_main, "00000") << "a new game's sets are empty";

    // The first tap selects place 1; a second keeps it while the invasion set is empty.
    cs.skill_plus_click(1);
    EXPECT_EQ(cs.select_plus_icon_num_chk, 1);
    EXPECT_EQ(w.get<ui_image>("skill_1_plus_icon_Image").col, orange);
    EXPECT_EQ(w.get<ui_image>("skill_2_plus_icon_Image").col, white);
    EXPECT_FALSE(w.shown("skill_slot_1_upgrade_btn")) << "upgrade buttons make way for the place buttons";
    cs.skill_plus_click(1);
    EXPECT_EQ(cs.select_plus_icon_num_chk, 1);

    // The argument is a skill, and the place comes from the selection: skill 1 into place 1 turns
    // "00000" into "10000".
    cs.skill_slot_plus_click(1);
    expect_all_sets(w, "10000");
    EXPECT_EQ(cs.select_plus_icon_num_chk, 0) << "an edit clears the selection";
    EXPECT_TRUE(w.shown("skill_slot_1_upgrade_btn"));
    // Icons stand 108 apart with place 3 in the middle, so x is (place - 3) * 108: -216 for place
    // 1, -108 for place 2, 0 for place 3.
    EXPECT_EQ(w.object("skill_icon_1").local_position.x, -216);

    // Now a second tap on the selected place deselects it.
    cs.skill_plus_click(4);
    cs.skill_plus_click(4);
    EXPECT_EQ(cs.select_plus_icon_num_chk, 0);

    // Skill 1 already sits in place 1. Putting it in place 3 must empty place 1, or the set would
    // hold it twice as "10100".
    cs.skill_plus_click(3);
    cs.skill_slot_plus_click(1);
    expect_all_sets(w, "00100");
    EXPECT_EQ(w.object("skill_icon_1").local_position.x, 0);

    // Place 3 is taken by skill 1 this time, so skill 2 overwrites it. The old skill does not move
    // to a free place.
    cs.skill_plus_click(3);
    cs.skill_slot_plus_click(2);
    expect_all_sets(w, "00200");
    EXPECT_EQ(w.object("skill_icon_1").local_position.x, -1000) << "the displaced skill leaves the set";
    EXPECT_EQ(w.object("skill_icon_2").local_position.x, 0);
    EXPECT_EQ(w.sprite_name("skill_number_left_icon_1"), "") << "its badge shows no place";
    EXPECT_EQ(w.sprite_name("skill_number_left_icon_2"), "place_badge_3");

    cs.skill_plus_click(5);
    cs.skill_slot_plus_click(10);
    expect_all_sets(w, "0020a");

    // This click takes a skill number, not a place: skill 2 is found in place 3 and its character
    // goes back to '0'.
    cs.skill_icon_minus_click(2);
    expect_all_sets(w, "0000a");
    // Puts the store out of step with memory. Otherwise the key would already read "0000a", and
    // the check below could not tell whether the click stored anything.
    w.store().set_string("SKILL_SET_MAP", "stale");
    cs.skill_icon_minus_click(1);   // not in the set: unchanged, and still stored
    expect_all_sets(w, "0000a");
}

TEST(skill_set_editor, a_skill_not_owned_or_no_place_selected_changes_no_set) {
    skill_world w([](preference_store& s) { s.set_string("SKILL_BUY_STRING", "1"); });
    auto& cs = w.open();
    cs.skill_slot_plus_click(1);   // nothing selected
    // Checks for an absent key, not an empty value: with no place selected the click must write
    // nothing at all. The refused clicks below differ, as they leave "00000" in the store.
    EXPECT_EQ(w.store().kind_of("SKILL_SET_MAIN"), stored_kind::absent);
    cs.skill_plus_click(2);
    cs.skill_slot_plus_click(3);   // Shout of anger is not owned
    expect_all_sets(w, "00000");
    // Place 2 ends up selected whether or not the refused click cleared it, because a second tap
    // does not deselect while the sets are empty.
    cs.skill_plus_click(2);
    cs.skill_slot_plus_click(11);  // no such skill
    expect_all_sets(w, "00000");
}

TEST(skill_set_editor, sets_stay_apart_until_the_first_edit_then_the_edited_one_wins) {
    skill_world w([](preference_store& s) {
        s.set_string("SKILL_BUY_STRING", "125");
        // Only the stage set is stored, so the other two must come up as "00000" and not as copies
        // of it.
        s.set_string("SKILL_SET_MAIN", "12000");
    });
    auto& cs = w.open();
    EXPECT_EQ(gm::skill_set_main, "12000");
    EXPECT_EQ(gm::skill_set_map, "00000");
    EXPECT_EQ(w.object("skill_icon_2").local_position.x, -108) << "the stage tab shows the stage set";

    // Tab 3 is the duel set and tab 1 the stage set. Switching moves the icons to the places of
    // the set now shown.
    cs.skill_set_type(3);
    EXPECT_EQ(canvas_skill_script::now_set_skill_string, "pvp");
    EXPECT_TRUE(w.shown("gold_no_btn"));
    EXPECT_EQ(w.object("skill_icon_2").local_position.x, -1000) << "the duel set is empty";
    EXPECT_EQ(w.sprite_name("skill_type_pvp_btn"), "tab_duel_on");
    EXPECT_EQ(w.sprite_name("skill_type_stage_btn"), "tab_stage_off");
    cs.skill_plus_click(2);
    cs.skill_slot_plus_click(5);
    // The edit starts from the duel set, "00000" with skill 5 in place 2, and the result replaces
    // the stage set's "12000" too.
    expect_all_sets(w, "05000");

    cs.skill_set_type(1);
    EXPECT_FALSE(w.shown("gold_no_btn"));
    EXPECT_EQ(canvas_skill_script::now_set_skill_string, "main");
}

// A tap on an empty place of the battle bar goes through that place's own button.
TEST(skill_set_editor, the_battle_bar_opens_the_editor_unless_that_modes_battle_runs) {
    skill_world w([](preference_store& s) { s.set_string("SKILL_BUY_STRING", "1"); });
    auto& cs = w.screen();
    // Clicks the bar's real button, so the wiring from each button to its place number is tested
    // along with the handler.
    auto tap_place = [&](int p) { w.object("skill_bar_place_" + std::to_string(p)).get_component<ui_button>()->click(); };
    gm::game_state = "map";
    invasion_script::invasion_start_bool = true;
    tap_place(2);
    EXPECT_EQ(gm::game_state, "map") << "no editor during an invasion battle";
    EXPECT_EQ(cs.select_plus_icon_num_chk, 2) << "only the selection changed";
    // Cleared before the next case, so that the duel tap is held back by the duel's own flag
    // alone.
    invasion_script::invasion_start_bool = false;

    gm::game_state = "pvp";
    pvp_script::pvp_start_bool = true;
    tap_place(5);
    EXPECT_EQ(gm::game_state, "pvp") << "no editor during a duel race";
    pvp_script::pvp_start_bool = false;

    // Neither battle runs now, and the selection still holds 5 from the tap before, so the 4
    // expected below must come from this tap.
    gm::game_state = "main";
    tap_place(4);
    EXPECT_EQ(gm::game_state, "skill");
    EXPECT_TRUE(w.shown("canvas_skill"));
    EXPECT_EQ(cs.select_skill_type, 1);
    EXPECT_EQ(cs.select_plus_icon_num_chk, 4) << "opened with the tapped place selected";
}

TEST(skill_set_editor, the_duel_bar_shows_the_duel_set) {
    // Skill 10 in place 1 and skill 3 in place 3. No owned skills are set up here; the bar is
    // expected to draw what the set names even so.
    skill_world w([](preference_store& s) { s.set_string("SKILL_SET_PVP", "a0300"); });
    auto& cs = w.screen();
    cs.skill_pvp_fake_set();
    EXPECT_EQ(w.sprite_name("skill_fake_icon_1"), "skill_icon_big_10");
    EXPECT_EQ(w.sprite_name("skill_fake_icon_2"), "");
    EXPECT_EQ(w.sprite_name("skill_fake_icon_3"), "skill_icon_big_3");

    skill_world fresh;   // no duel set stored: five empty places
    fresh.screen().skill_pvp_fake_set();
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(fresh.sprite_name("skill_fake_icon_" + std::to_string(p)), "") << "place " << p;
}

}  // namespace
}  // namespace grim
