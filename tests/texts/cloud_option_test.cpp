// The options screen's cloud side: a full cloud save with its "Data Save" animation, the load with
// its restore and restart, a load that cannot end well, and the 30-minute lock over the load button.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "texts/cloud_snapshot.h"
#include "texts/cloudsave_script.h"
#include "texts/option_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

struct cloud_game : testing::game_fixture {
    memory_cloud_storage cloud;

    void start() {
        start_play();
        eng().set_cloud_storage(&cloud);
    }
    game_manager_script& manager() { return get<game_manager_script>("game_manager"); }
    option_script& options() { return get<option_script>("option_manager"); }
    cloudsave_script& bridge() { return get<cloudsave_script>("cloudsave_manager"); }
    bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }
    std::string text(const std::string& name) { return get<ui_text>(name).text; }
    void open_options() { manager().menu_click("option"); }
};

// A game well under way, as another machine left it in the cloud.
SaveData other_machines_game() {
    cloud_game g;
    g.store().set_int("PLAYER_LV", 88);
    g.store().set_int("GAME_STAGE", 41);
    g.store().set_int("GAME_SUB_STAGE", 6);
    g.store().set_int("GAME_STAGE_BEST", 41);
    g.store().set_int("SLOT_1_MONSTER_NUM", 17);
    g.store().set_int("SLOT_1_MONSTER_LV", 230);
    g.store().set_string("SLOT_1_MONSTER_SKILL_STRING", "abd");
    g.store().set_int("SLOT_2_MONSTER_NUM", 9);
    g.store().set_int("SLOT_2_MONSTER_LV", 40);
    g.store().set_string("GOLD_TOTAL", "98765432.25");
    g.store().set_string("MANA_TOTAL", "4400");
    g.store().set_int("GEM_TOTAL", 1234);
    g.store().set_string("SKILL_BUY_STRING", "12");
    g.store().set_string("SKILL_SET_MAIN", "12000");
    g.store().set_int("SKILL_1_LEVEL", 30);
    g.store().set_string("ARTIFACT_SAVE_STRING", "c41000000000000000000");
    g.store().set_string("LANGUAGE_STRING", "JAPAN");
    g.start();
    return take_snapshot(g.eng());
}

template <class T>
constexpr bool is_number = std::is_same_v<std::remove_cvref_t<T>, std::int32_t>;

void expect_store_holds(const preference_store& store, const SaveData& d, const char* when) {
    for_each_save_field(d, [&](std::string_view, std::string_view key, const auto& value) {
        if constexpr (is_number<decltype(value)>)
            EXPECT_EQ(store.get_int(key), value) << key << " " << when;
        else
            EXPECT_EQ(store.get_string(key), value) << key << " " << when;
    });
}

TEST(cloud_save, a_full_save_takes_four_snapshots_and_sends_one_with_the_data_save_animation) {
    cloud_game g;
    g.store().set_int("SLOT_1_MONSTER_NUM", 4);
    g.store().set_int("SLOT_1_MONSTER_LV", 3);
    g.store().set_int("GAMES_LOGIN", 2);   // signed out: no sign-in at the start
    g.start();
    g.open_options();
    ASSERT_EQ(option_script::games_login, 2);
    g.options().cloud_save_pop_open();
    EXPECT_EQ(option_script::games_login, 1) << "the cloud pop-up signs in";
    EXPECT_TRUE(g.shown("cloud_save_pop_obj"));
    EXPECT_EQ(g.text("cloud_save_text_1"), "Save data to the cloud?");
    EXPECT_EQ(g.bridge().snapshots_taken, 1);
    EXPECT_EQ(g.cloud.puts, 0);

    monster_script::monster_auto_tab_bool = true;
    gm::gold_total = decimal_number(4321);
    g.options().cloud_save_btn_click();
    EXPECT_EQ(g.bridge().snapshots_taken, 2);
    EXPECT_FALSE(gm::monster_attack_act_bool);
    EXPECT_FALSE(monster_script::monster_auto_tab_bool);
    EXPECT_FALSE(g.shown("cloud_save_pop_obj"));
    EXPECT_TRUE(g.shown("cloud_save_ing_pop_obj"));
    EXPECT_FALSE(g.shown("cloud_save_text_3"));
    EXPECT_FALSE(g.shown("cloud_end_btn"));

    // The texts 0.2 s apart, then the end text and button at 1.2 s.
    std::vector<std::pair<int, std::string>> seen{{0, g.text("cloud_save_text")}};
    for (int frame = 1; frame <= 90; ++frame) {
        g.host->frame();
        if (g.text("cloud_save_text") != seen.back().second) seen.emplace_back(frame, g.text("cloud_save_text"));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "Data Save"},
                                                              {12, "Data Save ."},
                                                              {24, "Data Save . ."},
                                                              {36, "Data Save . . ."},
                                                              {48, "Data Save . . . ."},
                                                              {60, "Data Save . . . . ."},
                                                              {72, ""}}));
    EXPECT_TRUE(g.shown("cloud_save_ok_text"));
    EXPECT_EQ(g.text("cloud_save_ok_text"), "Saved to the cloud!");
    EXPECT_FALSE(g.shown("cloud_save_text_3")) << "the failure sentence is for a save not kept";
    EXPECT_TRUE(g.shown("cloud_end_btn"));
    EXPECT_EQ(g.bridge().snapshots_taken, 3);
    EXPECT_TRUE(gm::monster_attack_act_bool);

    g.options().cloud_end_btn_click();
    EXPECT_FALSE(g.shown("cloud_save_ing_pop_obj"));
    EXPECT_EQ(g.bridge().snapshots_taken, 4);
    // One upload, at the confirm, of the game as it stood then.
    EXPECT_EQ(g.cloud.puts, 1);
    const save_data_read kept = SaveData::FromBytes(g.cloud.files.at(cloud_save_file));
    ASSERT_TRUE(kept.data) << kept.problem;
    EXPECT_EQ(kept.data->gold_total_save_string, "4321");
    EXPECT_EQ(kept.data->slot_monster_num[0], 4);
    // The kept save locks loading on this machine for 30 minutes.
    EXPECT_EQ(g.store().get_int("CLOUD_LOCK_CHK"), 1);
    EXPECT_TRUE(g.shown("load_lock_obj"));
    EXPECT_EQ(g.text("load_lock_time_text"), "29:58");
}

// A cloud that refuses the save, or never answers: the end text asks the player to check, and
// the lock set before the upload is taken back (one that held already stays).
TEST(cloud_save, a_save_not_kept_ends_with_the_failure_sentence_and_no_new_lock) {
    struct refusing_cloud final : cloud_storage {
        void put(std::string_view, std::string, put_callback done) override { done(false, "the disk is full"); }
        void get(std::string_view, get_callback done) override { done(std::nullopt, "nothing"); }
    };
    struct row {
        const char* what;
        bool silent, locked_before;
    };
    for (const row& r : {row{"refused", false, false}, row{"silent", true, false}, row{"refused while locked", false, true}}) {
        cloud_game g;
        refusing_cloud refusing;
        g.store().set_int("CLOUD_LOCK_CHK", r.locked_before ? 1 : 0);
        g.start();
        if (!r.silent) g.eng().set_cloud_storage(&refusing);
        g.cloud.hold_replies = r.silent;
        g.open_options();
        g.options().cloud_save_pop_open();
        g.options().cloud_save_btn_click();
        if (r.silent) {
            EXPECT_EQ(g.store().get_int("CLOUD_LOCK_CHK"), 1) << "locked before the snapshot leaves";
        }
        g.host->seconds(r.silent ? 12 : 1.5);
        EXPECT_TRUE(g.shown("cloud_save_text_3")) << r.what;
        EXPECT_FALSE(g.shown("cloud_save_ok_text")) << r.what;
        EXPECT_TRUE(g.shown("cloud_end_btn")) << r.what;
        EXPECT_EQ(g.store().get_int("CLOUD_LOCK_CHK"), r.locked_before ? 1 : 0) << r.what;
        EXPECT_EQ(gm::cloud_lock_chk, r.locked_before ? 1 : 0) << r.what;
    }
}

// The snapshot lands whole; the game that was running keeps going for two seconds but can write
// nothing over it; then the game starts again from it.
TEST(cloud_load, a_kept_snapshot_lands_whole_and_the_restarted_game_is_that_game) {
    const SaveData other = other_machines_game();
    cloud_game g;
    g.store().set_int("SLOT_1_MONSTER_NUM", 2);
    g.store().set_int("SLOT_1_MONSTER_LV", 5);
    g.store().set_int("GAMES_LOGIN", 2);
    g.start();
    g.cloud.files[cloud_save_file] = SaveData::ToBytes(other);
    g.open_options();
    g.options().cloud_load_pop_open();
    EXPECT_EQ(option_script::games_login, 1) << "the cloud pop-up signs in";
    EXPECT_TRUE(g.shown("cloud_load_pop_obj"));
    EXPECT_EQ(g.text("cloud_save_text_2"), "Load data from the cloud?");
    g.options().cloud_load_btn_click();
    EXPECT_TRUE(g.shown("bg_all_black"));
    EXPECT_EQ(g.get<ui_image>("bg_all_black").col, (color{0, 0, 0, 1}));
    expect_store_holds(g.store(), other, "at once");

    // The old game saves on a pause and on its own; coins still arrive.
    gm::gold_total = decimal_number(1);
    g.manager().save_game();
    g.eng().send_pause(true);
    g.eng().send_pause(false);
    g.eng().store().set_int("GEM_TOTAL", 0);
    g.host->seconds(1.9);
    EXPECT_EQ(g.eng().active_scene()->name(), "play");
    EXPECT_TRUE(g.shown("bg_all_black"));
    expect_store_holds(g.store(), other, "before the restart");
    EXPECT_TRUE(g.log().contains("the saved game is kept as it is for the restart: the old game's writes are dropped"));

    g.host->seconds(4);
    ASSERT_EQ(g.eng().active_scene()->name(), "play");
    EXPECT_FALSE(g.shown("bg_all_black"));
    // The restarted game has fought for a moment: its gold and mana have grown from the restored ones.
    EXPECT_GE(gm::gold_total, decimal_number::parse("98765432.25").value());
    EXPECT_LT(gm::gold_total, decimal_number::parse("99765432.25").value());
    EXPECT_GE(gm::mana_total, 4400);
    EXPECT_EQ(gm::gem_total, 1234);
    EXPECT_EQ(gm::slot(1).monster_num, 17);
    EXPECT_EQ(gm::slot(1).monster_lv, 230);
    EXPECT_EQ(gm::slot(1).monster_skill_string, "abd");
    EXPECT_EQ(gm::slot(2).monster_num, 9);
    EXPECT_EQ(gm::game_stage, 41);
    EXPECT_EQ(gm::skill_level[0], 30);
    EXPECT_EQ(gm::artifact_save_string, "c41000000000000000000");
    EXPECT_EQ(gm::player_lv, 88);
    // The new game saves again.
    gm::gem_total = 1235;
    g.manager().save_game();
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 1235);
}

TEST(cloud_load, a_load_the_storage_never_answers_ends_after_its_timeout) {
    const SaveData other = other_machines_game();
    cloud_game g;
    g.start();
    g.cloud.hold_replies = true;
    g.cloud.files[cloud_save_file] = SaveData::ToBytes(other);
    g.open_options();
    g.options().cloud_load_pop_open();
    g.options().cloud_load_btn_click();
    g.host->seconds(9.9);
    EXPECT_TRUE(g.shown("bg_all_black"));
    EXPECT_TRUE(g.bridge().load_running());
    g.host->seconds(0.2);
    EXPECT_FALSE(g.shown("bg_all_black"));
    EXPECT_TRUE(g.shown("cloud_data_chk_text"));
    EXPECT_EQ(g.text("cloud_data_chk_text"), "Please check the data storage status!");
    EXPECT_TRUE(g.log().contains("cloud load failed: the cloud storage did not answer in 10 s"));

    // The answer that comes after all is let go: nothing is restored, nothing restarts.
    g.cloud.deliver();
    g.host->seconds(3);
    EXPECT_EQ(g.store().get_int("SLOT_1_MONSTER_NUM"), 0);
    EXPECT_EQ(gm::player_lv, 0);
    EXPECT_FALSE(g.log().contains("cloud load: restored"));

    // With nothing in the cloud the load fails at once; a new load hides the old failure first.
    g.cloud.hold_replies = false;
    g.cloud.files.clear();
    g.options().cloud_load_pop_open();
    EXPECT_FALSE(g.shown("cloud_data_chk_text"));
    g.options().cloud_load_btn_click();
    EXPECT_FALSE(g.shown("bg_all_black"));
    EXPECT_TRUE(g.shown("cloud_data_chk_text"));
    EXPECT_TRUE(g.log().contains("cloud load failed: no cloud save yet"));
}

TEST(cloud_lock, the_countdown_runs_from_the_first_opening_and_frees_the_load_after_30_minutes) {
    cloud_game g;
    g.store().set_int("CLOUD_LOCK_CHK", 1);
    g.start();
    EXPECT_EQ(g.text("load_lock_time_text"), "30:00");
    g.open_options();
    EXPECT_TRUE(g.shown("load_lock_obj"));
    EXPECT_EQ(g.text("load_lock_time_text"), "29:59");
    // Under the lock the load pop-up does not open, whatever presses its button.
    g.options().cloud_load_pop_open();
    EXPECT_FALSE(g.shown("cloud_load_pop_obj"));

    g.host->seconds(10);
    EXPECT_EQ(g.text("load_lock_time_text"), "29:49");
    // Opening again does not start a second countdown.
    g.manager().menu_click("main");
    g.open_options();
    g.host->seconds(10);
    EXPECT_EQ(g.text("load_lock_time_text"), "29:39");
    EXPECT_EQ(g.options().time_progress, 21);

    // The screen closed, the countdown goes on to its end.
    g.manager().menu_click("main");
    g.host->seconds(1779);
    EXPECT_EQ(gm::cloud_lock_chk, 1);
    EXPECT_EQ(g.text("load_lock_time_text"), "0:00");
    g.host->seconds(1.5);
    EXPECT_EQ(gm::cloud_lock_chk, 0);
    EXPECT_EQ(g.store().get_int("CLOUD_LOCK_CHK"), 0);
    EXPECT_EQ(g.text("load_lock_time_text"), "30:00");
    EXPECT_FALSE(g.options().time_active_bool);
    g.open_options();
    EXPECT_FALSE(g.shown("load_lock_obj"));
    g.options().cloud_load_pop_open();
    EXPECT_TRUE(g.shown("cloud_load_pop_obj"));
}

// Each new lock counts its own 30 minutes: one after an ended lock, and one during a countdown.
TEST(cloud_lock, every_new_lock_counts_from_the_start) {
    cloud_game g;
    g.store().set_int("CLOUD_LOCK_CHK", 1);
    g.start();
    g.open_options();
    g.host->seconds(1801);
    ASSERT_EQ(gm::cloud_lock_chk, 0);

    g.options().cloud_lock_start();
    EXPECT_EQ(g.text("load_lock_time_text"), "29:59");
    g.host->seconds(600);
    EXPECT_EQ(g.text("load_lock_time_text"), "19:59");
    g.options().cloud_lock_start();   // another save during the countdown
    g.host->seconds(0.5);
    EXPECT_EQ(g.text("load_lock_time_text"), "29:59");
    g.host->seconds(1799);
    EXPECT_EQ(gm::cloud_lock_chk, 1);
    g.host->seconds(1.5);
    EXPECT_EQ(gm::cloud_lock_chk, 0);
    EXPECT_FALSE(g.shown("load_lock_obj"));
}

}  // namespace
}  // namespace grim
