// The monster book: its entries up to the highest unlocked monster, the collection rate, the
// pop-up's attack figure, the auto summon's target and the "new" marks.
#include <gtest/gtest.h>

#include "battle/library_script.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "tests/battle/monster_test_support.h"

namespace grim {
namespace {

using testing::dec;
using testing::gate_game;

// Opens and closes the monster book and its pop-up in a started game and checks the pictures,
// texts, marks and game state that result. monster_high_num decides which entries are unlocked and
// what the collection rate is. Opening an entry computes its attack and marks that monster as the
// candidate for the auto summon; the auto button makes it the target, while closing the pop-up
// drops it again. The book sets the game state to library while open and back to main when it
// closes.
struct book : ::testing::Test {
    gate_game g{11};
    void SetUp() override {
        g.start_play();
        gate_game::put(1, 1, 1, "");
    }
    library_script& lib() { return g.get<library_script>("library_manager"); }
    ui_image& entry(int n) { return g.image("monster_thum_" + std::to_string(n)); }
};

TEST_F(book, a_new_game_shows_three_monsters_and_the_next_to_unlock) {
    // The picture and colour are read before the book opens, because opening changes the entries
    // and the checks below compare against the scene's own look.
    const sprite locked = entry(4).img;
    const color dark = entry(5).col;
    // Switched on by hand so that the opening has something to clear.
    g.object("library_new_icon").set_active(true);
    lib().canvas_library_open();
    EXPECT_EQ(game_manager_script::game_state, "library");
    EXPECT_TRUE(g.active("canvas_library"));
    EXPECT_FALSE(g.object("sprite_mask").active_self());
    EXPECT_FALSE(g.object("library_new_icon").active_self());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(entry(n).img, g.sprite_of("monster_thum_sprite_script", n)) << n;
        EXPECT_EQ(entry(n).col, game_manager_script::color_a_1) << n;
    }
    // The next to unlock comes out of the dark with the scene's picture; the rest stay dark.
    EXPECT_EQ(entry(4).img, locked);
    EXPECT_EQ(entry(4).col, game_manager_script::color_a_1);
    EXPECT_EQ(entry(5).col, dark);
    // If the dark colour equalled the lit one, the colour checks above would prove nothing.
    EXPECT_NE(dark, game_manager_script::color_a_1);
    EXPECT_EQ(g.text("collect_text").text, "Collect : 5.5%");   // 3 / 55 × 100 = 5.4545…

    lib().canvas_library_close();
    EXPECT_EQ(game_manager_script::game_state, "main");
    EXPECT_FALSE(g.active("canvas_library"));
    EXPECT_TRUE(g.object("sprite_mask").active_self());
}

TEST_F(book, the_collection_rate_by_the_highest_monster) {
    // The rate is the highest number over 55, rounded to one decimal: 10 / 55 = 18.18… gives 18.2
    // and 27 / 55 = 49.09… gives 49.1. A full book keeps its decimal as 100.0.
    const std::pair<int, const char*> rows[] = {{3, "Collect : 5.5%"}, {10, "Collect : 18.2%"}, {27, "Collect : 49.1%"},
                                                {55, "Collect : 100.0%"}};
    for (auto [high, shown] : rows) {
        game_manager_script::monster_high_num = high;
        lib().canvas_library_open();
        EXPECT_EQ(g.text("collect_text").text, shown) << high;
        lib().canvas_library_close();
    }
    // The last row unlocked all 55, and the pictures stay in place after the book has closed.
    for (int n = 1; n <= 55; ++n) EXPECT_EQ(entry(n).img, g.sprite_of("monster_thum_sprite_script", n)) << n;
}

TEST_F(book, the_pop_up_shows_the_base_attack_with_the_players_percentages) {
    // team, level and artifact are percentage points, each adding 0.010001 of the base: 50 levels
    // add 0.50005. skill_9 says whether that skill is in the set.
    struct row {
        const char* name;
        int num, team, level;
        float artifact;
        bool skill_9;
        const char* attack;
    };
    const row rows[] = {
        // monster 3's base attack, nothing added
        {"bare", 3, 0, 0, 0, false, "23"},
        // 1097 + 1097 × 0.50005
        {"level 50", 10, 0, 50, 0, false, "1645.55485"},
        // 1097 × (1 + 0.30003 + 0.50005 + 0.1050105 + 0.20002): skill 9's 20 % counts only in the set
        {"every percentage", 10, 30, 50, 10.5f, true, "2309.3062185"},
        {"skill 9 not in the set", 10, 30, 50, 10.5f, false, "2089.8842785"},
    };
    // Locked entries do not open, and monster 10 lies above a new game's highest of 3.
    game_manager_script::monster_high_num = 55;
    for (const row& r : rows) {
        monster_pop_script::chk_monster_power_total_all = r.team;
        game_manager_script::player_lv = r.level;
        artifact_script::artifact_atk_bonus = r.artifact;
        skill_script::skill_9_act_bool = r.skill_9;
        lib().canvas_library_pop_open(r.num);
        EXPECT_TRUE(g.object("canvas_library_pop").active_self()) << r.name;
        // The percentages are added together before they multiply the base: 1097 × 2.1051105 =
        // 2309.3062185. Were they applied one after another, the result would be larger.
        EXPECT_EQ(monster_script::monster_atk_basic.to_string(), r.attack) << r.name;
        EXPECT_EQ(monster_script::monster_select_num, r.num) << r.name;
        lib().canvas_library_pop_close();
    }
    // The last row's bonuses are still set, so the attack is 2089.8842785 again and the text shows
    // it cut to 2089.
    lib().canvas_library_pop_open(10);
    EXPECT_EQ(g.text("monster_pop_atk").text, "2089");
    EXPECT_EQ(g.text("monster_pop_name").text, "10. Ent");
    EXPECT_EQ(g.image("monster_thum_pop").img, g.sprite_of("monster_thum_sprite_script", 10));
}

TEST_F(book, a_locked_entry_opens_nothing) {
    // With 3 as the highest, 4 is the nearest locked entry and 55 the last; 0, -1 and 56 lie off
    // the ladder and must be turned away like a locked one.
    for (int n : {4, 55, 0, -1, 56}) {
        lib().canvas_library_pop_open(n);
        EXPECT_FALSE(g.object("canvas_library_pop").active_self()) << n;
    }
}

TEST_F(book, the_auto_button_sets_the_target_and_starts_the_auto_summon_once) {
    game_manager_script::gold_total = dec("1000000000");
    lib().canvas_library_open();
    lib().canvas_library_pop_open(3);
    // One click does several things: it takes the pop-up's monster as the target, closes both the
    // pop-up and the book, and starts the run.
    lib().monster_auto_btn_click();
    EXPECT_EQ(monster_script::monster_auto_select_num, 3);
    EXPECT_TRUE(monster_script::monster_auto_tab_bool);
    EXPECT_FALSE(g.object("canvas_library").active_self());
    EXPECT_FALSE(g.object("canvas_library_pop").active_self());
    EXPECT_EQ(game_manager_script::game_state, "main");
    EXPECT_TRUE(g.active("auto_thum_btn"));
    EXPECT_EQ(g.image("auto_thum_btn_Image").img, g.sprite_of("monster_thum_sprite_script", 3));

    // While it runs, a new target is taken without a second run.
    lib().canvas_library_open();
    lib().canvas_library_pop_open(2);
    lib().monster_auto_btn_click();
    EXPECT_EQ(monster_script::monster_auto_select_num, 2);
    EXPECT_EQ(g.image("auto_thum_btn_Image").img, g.sprite_of("monster_thum_sprite_script", 2));
    // Waits at most 100 steps of 0.1 seconds and leaves as soon as the run ends itself. If it
    // never ends, the checks that follow fail and the test does not hang.
    for (int i = 0; i < 100 && monster_script::monster_auto_tab_bool; ++i) g.host->seconds(0.1);
    EXPECT_EQ(monster_script::monster_num, 2);
    EXPECT_FALSE(g.active("auto_thum_btn"));   // reached: the thumbnail goes
    EXPECT_TRUE(g.gate().auto_end_chk_bool);
    // Emptying the gate after the stop shows the target again.
    g.gate().gold_get_click();
    EXPECT_TRUE(g.active("auto_thum_btn"));
}

TEST_F(book, closing_the_pop_up_keeps_the_target) {
    // Monster 2 stands for a target confirmed earlier. Opening monster 3 changes only the pop-up's
    // own choice, and closing sets that back to 2 without starting a run.
    monster_script::monster_auto_select_num = 2;
    lib().canvas_library_pop_open(3);
    EXPECT_EQ(lib().monster_auto_thum_select_num, 3);
    lib().canvas_library_pop_close();
    EXPECT_EQ(lib().monster_auto_thum_select_num, 2);
    EXPECT_EQ(monster_script::monster_auto_select_num, 2);
    EXPECT_FALSE(monster_script::monster_auto_tab_bool);
}

TEST_F(book, a_new_monster_marks_the_button_and_its_entry_until_the_book_closes) {
    game_manager_script::monster_high_num = 4;
    // Takes the new monster's number from monster_high_num, so that has to be set before the call.
    g.gate().new_monster_get();
    EXPECT_TRUE(g.object("library_new_icon").active_self());
    EXPECT_TRUE(g.object("library_pop_new_icon_4").active_self());
    EXPECT_EQ(g.store().get_int("MONSTER_HIGH_NUM"), 4);
    EXPECT_EQ(g.text("monster_high_name_text").text, "4. Vampire bat");
    lib().canvas_library_open();
    EXPECT_FALSE(g.object("library_new_icon").active_self());
    EXPECT_TRUE(g.active("library_pop_new_icon_4"));   // opening keeps the entry's mark
    // The entry's mark lasts as long as the book is open, so the player can still find the new
    // monster; the button's mark went at the opening.
    lib().canvas_library_close();
    EXPECT_FALSE(g.object("library_pop_new_icon_4").active_self());

    // There is no entry 56, so the call must not mark any of the 55 instead.
    game_manager_script::monster_high_num = 56;
    g.gate().new_monster_get();
    for (int n = 1; n <= 55; ++n) EXPECT_FALSE(g.object("library_pop_new_icon_" + std::to_string(n)).active_self()) << n;
}

}  // namespace
}  // namespace grim
