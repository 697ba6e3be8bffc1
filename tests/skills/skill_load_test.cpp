// The skill keys of the saved game as the game reads them: levels within 1 and each skill's cap,
// sets that are sets, and the values recomputed from what was read.
#include <gtest/gtest.h>

#include <climits>

#include "platform/preference_store.h"
#include "skills/skill_script.h"
#include "tests/skills/skill_screen_world.h"

namespace grim {
namespace {

using testing::skill_world;
using gm = game_manager_script;
using cs = canvas_skill_script;

TEST(skill_load, a_new_game_has_every_skill_at_level_1_and_its_values) {
    skill_world w;
    for (int n = 1; n <= skill_count; ++n) EXPECT_EQ(w.level(n), 1) << "skill " << n;
    EXPECT_EQ(cs::skill_1_damage, 50);
    EXPECT_EQ(cs::skill_2_damage, 400);
    EXPECT_EQ(cs::skill_7_damage, 160);
    EXPECT_EQ(cs::skill_8_damage, 130);
    EXPECT_EQ(cs::skill_3_act_time, 8.0f);
    EXPECT_EQ(cs::skill_4_act_time, 10.0f);
    EXPECT_EQ(cs::skill_5_act_time, 7.0f);
    EXPECT_EQ(cs::skill_6_act_up_time, 8.0f);
    EXPECT_EQ(cs::skill_6_act_up, 50);
    EXPECT_EQ(cs::skill_7_stop_time, 3.0f);
    EXPECT_EQ(cs::skill_9_damage, 20);
    EXPECT_EQ(cs::skill_10_damage, 20);
    EXPECT_EQ(gm::skill_buy_string, "");
    EXPECT_EQ(gm::skill_set_main, "00000");
    EXPECT_EQ(gm::skill_set_map, "00000");
    EXPECT_EQ(gm::skill_set_pvp, "00000");
    const int cool[] = {7, 20, 60, 70, 90, 60, 40, 30};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(skill_script::skill_cool_time[n - 1], cool[n - 1]) << "skill " << n;
}

struct level_case {
    int skill;
    int stored;
    int loaded;
    bool logged;
};

TEST(skill_load, levels_are_kept_within_1_and_the_skills_cap) {
    const level_case cases[] = {
        {1, 10, 10, false},
        {4, 0, 1, false},            // 0 is an unset level
        {2, -5, 1, true},
        {3, 701, 700, true},         // Shout of anger's cap
        {5, 500, 500, false},        // Wind Rush at its cap
        {8, INT_MAX, 9999, true},    // would overflow L × L and every price
    };
    skill_world w([&](preference_store& s) {
        for (const auto& c : cases) s.set_int(skill_level_key(c.skill), c.stored);
    });
    for (const auto& c : cases) {
        EXPECT_EQ(w.level(c.skill), c.loaded) << "skill " << c.skill << " stored " << c.stored;
        EXPECT_EQ(w.log().contains("stored " + skill_level_key(c.skill)), c.logged) << "skill " << c.skill;
    }
    EXPECT_EQ(cs::skill_1_damage, 2043) << "values follow the loaded levels";
    EXPECT_EQ(cs::skill_8_damage, skill_damage_at(8, 9999));
    EXPECT_EQ(w.level(6), 1) << "an absent key is level 1";
}

TEST(skill_load, a_stored_set_that_is_no_set_reads_as_empty_with_a_log_line) {
    skill_world w([](preference_store& s) {
        s.set_string("SKILL_SET_MAIN", "1100a");   // skill 1 twice
        s.set_string("SKILL_SET_MAP", "12");
        s.set_string("SKILL_SET_PVP", "0b000");
    });
    EXPECT_EQ(gm::skill_set_main, "00000");
    EXPECT_EQ(gm::skill_set_map, "00000");
    EXPECT_EQ(gm::skill_set_pvp, "00000");
    for (const char* key : {"SKILL_SET_MAIN", "SKILL_SET_MAP", "SKILL_SET_PVP"})
        EXPECT_TRUE(w.log().contains(std::string("stored ") + key)) << key;

    // The stage bar reads its set again from the store; a bad one is refused there too.
    w.store().set_string("SKILL_SET_MAIN", "99000");
    w.get<skill_script>("skill_manager").skill_pos_main_set();
    EXPECT_EQ(gm::skill_set_main, "00000");
    EXPECT_FALSE(skill_script::skill_9_act_bool);
    w.store().set_string("SKILL_SET_MAIN", "0900a");
    w.get<skill_script>("skill_manager").skill_pos_main_set();
    EXPECT_EQ(gm::skill_set_main, "0900a");
    EXPECT_TRUE(skill_script::skill_9_act_bool);
    EXPECT_TRUE(skill_script::skill_10_act_bool);
}

TEST(skill_load, a_skill_at_or_above_its_cap_shows_max) {
    skill_world w([](preference_store& s) { s.set_int("SKILL_5_LEVEL", 500); });
    auto& screen = w.open();
    EXPECT_EQ(w.text("skill_5_upgrade_cost_text").text, "Max");
    EXPECT_EQ(w.text("skill_1_upgrade_cost_text").text, "200");
    EXPECT_EQ(w.text("skill_2_upgrade_cost_text").text, "1000");
    w.set_level(9, 1600);   // above the cap, as no load would leave it
    screen.skill_damage_set();
    EXPECT_EQ(w.text("skill_9_upgrade_cost_text").text, "Max");
}

}  // namespace
}  // namespace grim
