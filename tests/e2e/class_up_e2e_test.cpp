// The game binary climbing to stage 50 and beyond on its own battle, then a class-up there, and the
// game started again after it; and a slot levelled for gold, with slot 5 opening at stage 10.
#include <gtest/gtest.h>

#include <string>

#include "platform/decimal_number.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/game_run.h"

namespace grim {
namespace {

using testing::e2e_script;
using testing::printed;
using testing::run_game;
using testing::temp_folder;

TEST(class_up_e2e, from_the_battle_to_stage_50_then_a_class_up_and_a_restart) {
    temp_folder dir("class-up");
    auto run = run_game(e2e_script("class_up.txt"), dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const int stage = std::stoi(printed(run.output, "stage_num_text", false));
    ASSERT_GE(stage, 50) << run.output;
    EXPECT_EQ(printed(run.output, "revive_set_obj"), "true");
    EXPECT_EQ(printed(run.output, "class_up_ok_btn"), "true");

    // Two slots of monster 55 with four letters: a = 165 and b = 8; a first class-up.
    const long long a = 165, b = 8;
    const long long gems = std::max<long long>(2 * (2 * (55 + 4) + 8 + stage), stage);
    EXPECT_EQ(printed(run.output, "class_up_get_gem_text"), "+" + std::to_string(gems));
    EXPECT_EQ(printed(run.output, "class_up_award_1_text"), "+50%");
    EXPECT_EQ(printed(run.output, "class_up_award_3_text"), "+" + std::to_string(gems + a * b));
    EXPECT_EQ(printed(run.output, "class_up_award_4_text"), "+" + std::to_string(gems));

    EXPECT_EQ(printed(run.output, "PLAYER_LV"), std::to_string(stage));
    EXPECT_EQ(printed(run.output, "player_lv_text"), std::to_string(stage));
    EXPECT_EQ(printed(run.output, "stage_num_text"), "1");
    EXPECT_EQ(printed(run.output, "GAME_STAGE"), "1");
    EXPECT_EQ(printed(run.output, "GAME_STAGE_BEST"), std::to_string(stage));
    EXPECT_EQ(printed(run.output, "SLOT_1_MONSTER_NUM"), "0");
    EXPECT_EQ(printed(run.output, "SLOT_2_MONSTER_NUM"), "0");
    EXPECT_EQ(printed(run.output, "SLOT_1_MONSTER_LV"), "1");
    // Slots 5 and 6 opened on the way (at the class-up's pass) and stay open.
    EXPECT_EQ(printed(run.output, "SLOT_LOCK_CHK"), "2");
    // The awards on what the game held once the attacks had stopped.
    auto gained = [&](const char* key) {
        return *decimal_number::parse(printed(run.output, key)) - *decimal_number::parse(printed(run.output, key, false));
    };
    // The gold also holds the coins of the hits that the OK button's restart of the attacks lands
    // before the sequence stops them again in the same frame.
    const decimal_number gold_award(stage * (a * b + 1) * (1 + a * stage));
    EXPECT_GE(gained("GOLD_TOTAL"), gold_award);
    EXPECT_LT(gained("GOLD_TOTAL"), gold_award * decimal_number(1.01));
    EXPECT_EQ(gained("MANA_TOTAL"), decimal_number(gems + a * b));
    EXPECT_EQ(gained("GEM_TOTAL"), decimal_number(gems));
    {
        // The tier 1 achievement went to the local games service, in the saved game's database.
        memory_log_sink log;
        sqlite_preference_store store((dir.path / "grimholt.db").string(), log);
        EXPECT_EQ(store.get_int("GAMES_SERVICE_ACHIEVEMENT_achievement_player_tier_1"), 100);
        EXPECT_FALSE(store.has_key("GAMES_SERVICE_ACHIEVEMENT_achievement_player_tier_2"));
    }

    auto again = run_game(e2e_script("class_up_again.txt"), dir.path);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_EQ(printed(again.output, "stage_num_text"), "1");
    EXPECT_EQ(printed(again.output, "player_lv_text"), std::to_string(stage));
    EXPECT_EQ(printed(again.output, "PLAYER_LV"), std::to_string(stage));
    EXPECT_EQ(printed(again.output, "GAME_STAGE"), "1");
    EXPECT_EQ(printed(again.output, "SLOT_1_MONSTER_NUM"), "0");
}

TEST(slot_upgrade_e2e, a_slot_levelled_for_gold_and_slot_5_opened_at_stage_10) {
    temp_folder dir("slot-upgrade");
    auto run = run_game(e2e_script("slot_upgrade.txt"), dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(printed(run.output, "slot_lock_5", false), "true");
    EXPECT_EQ(printed(run.output, "stage_num_text"), "10");
    // Stage 10 by itself opens nothing until the slot screen opens.
    EXPECT_EQ(printed(run.output, "SLOT_LOCK_CHK"), "(absent)");
    EXPECT_EQ(printed(run.output, "slot_lock_5"), "false");
    EXPECT_EQ(printed(run.output, "slot_lock_6"), "true");
    EXPECT_NE(printed(run.output, "slot_1_upgrade_cost_text", false), printed(run.output, "slot_1_upgrade_cost_text"));
    memory_log_sink log;
    sqlite_preference_store store((dir.path / "grimholt.db").string(), log);
    EXPECT_EQ(store.get_int("SLOT_1_MONSTER_LV"), 31);
    EXPECT_EQ(store.get_int("SLOT_LOCK_CHK"), 1);
}

}  // namespace
}  // namespace grim
