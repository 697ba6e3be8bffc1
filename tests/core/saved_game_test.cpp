// The saved game: what a load makes of the store, and what a full save writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_manager_script.h"
#include "platform/headless/memory_preference_store.h"
#include "skills/skill_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::game_fixture;

// Remembers the order of the keys written and the batches around them.
class recording_store final : public preference_store {
public:
    // One flat log holds both the written keys and the batch markers, so a single vector
    // comparison checks the order of writes and where the batch starts and ends.
    std::vector<std::string> events;
    // Only the key is logged, not the value; values are read back through the getters. The key is
    // copied into a std::string because a string_view does not own its characters.
    void set_int(std::string_view k, std::int32_t v) override {
        events.push_back(std::string(k));
        inner.set_int(k, v);
    }
    void set_string(std::string_view k, std::string_view v) override {
        events.push_back(std::string(k));
        inner.set_string(k, v);
    }
    // Reads leave no event, so the log holds nothing but writes and batch markers.
    std::int32_t get_int(std::string_view k) const override { return inner.get_int(k); }
    std::string get_string(std::string_view k) const override { return inner.get_string(k); }
    bool has_key(std::string_view k) const override { return inner.has_key(k); }
    stored_kind kind_of(std::string_view k) const override { return inner.kind_of(k); }
    // Deletes reach the inner store but are not logged, so an empty log does not prove that no key
    // was removed.
    void delete_key(std::string_view k) override { inner.delete_key(k); }
    void delete_all() override { inner.delete_all(); }
    // The batch calls are marked but not forwarded: the inner store takes each write at once, and
    // a test can read it whether or not the batch was committed.
    void begin_batch() override { events.push_back("<begin>"); }
    void commit_batch() override { events.push_back("<commit>"); }
    void flush() override {}
    // Public so that tests can seed values directly, which leaves no event in the log.
    memory_preference_store inner;
};

// Nothing is seeded before start_play, so the numbers below are the new-game defaults that the
// bad-value rows further down fall back to.
TEST(load_game, an_empty_store_is_a_new_game) {
    game_fixture g;
    g.start_play();
    EXPECT_EQ(gm::game_stage, 1);
    EXPECT_EQ(gm::game_sub_stage, 1);
    EXPECT_EQ(gm::monster_high_num, 3);
    for (int lv : gm::skill_level) EXPECT_EQ(lv, 1);
    EXPECT_EQ(gm::skill_set_main, "00000");
    EXPECT_EQ(gm::skill_set_map, "00000");
    EXPECT_EQ(gm::skill_set_pvp, "00000");
    EXPECT_EQ(gm::gold_total, decimal_number(1000));
    EXPECT_EQ(gm::mana_total, 0);
    EXPECT_EQ(gm::gem_total, 0);
    EXPECT_EQ(gm::battle_point, 5);
    EXPECT_EQ(gm::game_state, "main");
    // The store is read here, not the game's fields: loading also writes the chosen defaults back.
    EXPECT_EQ(g.store().get_string("MANA_TOTAL"), "0") << "the load stores what it shows";
    EXPECT_EQ(g.store().get_int("MONSTER_HIGH_NUM"), 3);
}

// Each row seeds a store, starts a game on it and checks the result. The game state is reached
// through static members, so check needs no argument and a captureless lambda fits the plain
// function pointer.
TEST(load_game, stored_values) {
    struct row {
        const char* what;
        // Must run before start_play, because that is when the stored values are loaded.
        void (*arrange)(preference_store&);
        void (*check)();
    };
    const row rows[] = {
        {"a classed-up player with slot 1 empty keeps gold but gets 5 points",
         [](preference_store& s) {
             // PLAYER_LV alone, with slot 1 empty, is enough for the stored gold to be kept, while
             // the stored 2 battle points still become 5.
             s.set_int("PLAYER_LV", 1);
             s.set_string("GOLD_TOTAL", "5000.5");
             s.set_int("BATTLE_POINT", 2);
         },
         [] {
             EXPECT_EQ(gm::gold_total.to_string(), "5000.5");
             EXPECT_EQ(gm::battle_point, 5);
         }},
        {"a monster in slot 1 keeps the stored currencies; without ads the map refills the points",
         [](preference_store& s) {
             // The other way to count as an existing game: a monster in slot 1 and no PLAYER_LV.
             // The currencies are then read from the store.
             s.set_int("SLOT_1_MONSTER_NUM", 7);
             s.set_int("BATTLE_POINT", 2);
             s.set_string("GOLD_TOTAL", "12.30");
             // Above the 32-bit limit of 2147483647, so the row also shows that mana is parsed and
             // held in a wider type.
             s.set_string("MANA_TOTAL", "9000000000");
             s.set_int("GEM_TOTAL", 40);
         },
         [] {
             EXPECT_EQ(gm::battle_point, 5);
             // Compared as text so that the trailing zero counts: 12.30 must not come back as
             // 12.3.
             EXPECT_EQ(gm::gold_total.to_string(), "12.30");
             EXPECT_EQ(gm::mana_total, 9000000000);
             EXPECT_EQ(gm::gem_total, 40);
             EXPECT_EQ(gm::slot(1).monster_num, 7);
         }},
        {"a new game ignores stored currencies",
         [](preference_store& s) {
             // With neither PLAYER_LV nor a monster in slot 1 the game is new, so gold is 1000
             // rather than 5 and the 40 gems are dropped.
             s.set_string("GOLD_TOTAL", "5");
             s.set_int("GEM_TOTAL", 40);
         },
         [] {
             EXPECT_EQ(gm::gold_total, decimal_number(1000));
             EXPECT_EQ(gm::gem_total, 0);
         }},
        {"zeros take their defaults",
         [](preference_store& s) {
             // A stored zero is treated like a missing value here. Key numbers start at 1 and the
             // array at 0, so SKILL_4_LEVEL lands in skill_level[3] and SKILL_5_LEVEL in
             // skill_level[4].
             s.set_int("GAME_SUB_STAGE", 0);
             s.set_int("SKILL_4_LEVEL", 0);
             s.set_int("SKILL_5_LEVEL", 6);
         },
         [] {
             EXPECT_EQ(gm::game_sub_stage, 1);
             EXPECT_EQ(gm::skill_level[3], 1);
             EXPECT_EQ(gm::skill_level[4], 6);
         }},
        {"slots, sets and strings",
         [](preference_store& s) {
             s.set_int("SLOT_3_MONSTER_NUM", 12);
             s.set_int("SLOT_3_MONSTER_LV", 4);
             s.set_string("SLOT_3_MONSTER_SKILL_STRING", "abce");
             // Loading the set also has to switch on the skills in it: the check expects the flags
             // of skills 9 and 10 to be true.
             s.set_string("SKILL_SET_MAIN", "19a00");
             // The tower letters map to indexes from A = 0, so C is tower_best[2].
             s.set_int("TOWER_C_BEST_INT", 9);
             s.set_int("INVASION_CLEAR_INT", 17);
         },
         [] {
             EXPECT_EQ(gm::slot(3).monster_num, 12);
             EXPECT_EQ(gm::slot(3).monster_lv, 4);
             EXPECT_EQ(gm::slot(3).monster_skill_string, "abce");
             EXPECT_EQ(gm::skill_set_main, "19a00");
             EXPECT_TRUE(skill_script::skill_9_act_bool);
             EXPECT_TRUE(skill_script::skill_10_act_bool);
             EXPECT_EQ(gm::tower_best[2], 9);
             EXPECT_EQ(gm::invasion_clear_int, 17);
         }},
    };
    // A new fixture for each row keeps one row's stored keys out of the next.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        game_fixture g;
        r.arrange(g.store());
        g.start_play();
        r.check();
    }
}

// Values that would index a table are checked; a bad one takes its default and is logged.
TEST(load_game, out_of_range_and_unreadable_values_take_their_defaults) {
    // is_int selects which of text and number is stored under the key; the other field is filler.
    struct row {
        const char* key;
        bool is_int;
        const char* text;
        int number;
        void (*check)();
    };
    // Several rows sit just beside a valid value: "abce" loads in the test above, while "abcf" and
    // "abcde" are refused. A set needs its full five characters, so "12" fails. Amounts are strict
    // too: a decimal comma, an exponent and an empty text each fall back to the default.
    const row rows[] = {
        {"SLOT_2_MONSTER_NUM", true, "", 99, [] { EXPECT_EQ(gm::slot(2).monster_num, 0); }},
        {"SLOT_2_MONSTER_NUM", true, "", -1, [] { EXPECT_EQ(gm::slot(2).monster_num, 0); }},
        {"SLOT_2_MONSTER_LV", true, "", -3, [] { EXPECT_EQ(gm::slot(2).monster_lv, 0); }},
        {"SLOT_2_MONSTER_LV", true, "", 2147483647, [] { EXPECT_EQ(gm::slot(2).monster_lv, 0); }},
        {"SLOT_2_MONSTER_SKILL_STRING", false, "abz", 0, [] { EXPECT_EQ(gm::slot(2).monster_skill_string, ""); }},
        {"SLOT_2_MONSTER_SKILL_STRING", false, "abcf", 0, [] { EXPECT_EQ(gm::slot(2).monster_skill_string, ""); }},
        {"SLOT_2_MONSTER_SKILL_STRING", false, "abcde", 0, [] { EXPECT_EQ(gm::slot(2).monster_skill_string, ""); }},
        {"SKILL_SET_MAP", false, "12", 0, [] { EXPECT_EQ(gm::skill_set_map, "00000"); }},
        {"SKILL_SET_PVP", false, "1234b", 0, [] { EXPECT_EQ(gm::skill_set_pvp, "00000"); }},
        {"GAME_SUB_STAGE", true, "", 11, [] { EXPECT_EQ(gm::game_sub_stage, 1); }},
        {"GAME_STAGE", true, "", -4, [] { EXPECT_EQ(gm::game_stage, 1); }},
        {"MONSTER_HIGH_NUM", true, "", 56, [] { EXPECT_EQ(gm::monster_high_num, 3); }},
        {"ARTIFACT_SAVE_STRING", false, "a1", 0, [] { EXPECT_EQ(gm::artifact_save_string, std::string(21, '0')); }},
        {"GOLD_TOTAL", false, "5000,5", 0, [] { EXPECT_EQ(gm::gold_total, decimal_number(1000)); }},
        {"GOLD_TOTAL", false, "", 0, [] { EXPECT_EQ(gm::gold_total, decimal_number(1000)); }},
        {"MANA_TOTAL", false, "1e5", 0, [] { EXPECT_EQ(gm::mana_total, 0); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + (r.is_int ? std::to_string(r.number) : r.text));
        game_fixture g;
        g.store().set_int("PLAYER_LV", 2);   // not a new game: the currencies are read
        // Valid amounts go in first and the row's own value after them, so a GOLD_TOTAL or
        // MANA_TOTAL row overwrites the 10. An expected 1000 gold then comes from the fallback,
        // not from the seed.
        g.store().set_string("GOLD_TOTAL", "10");
        g.store().set_string("MANA_TOTAL", "10");
        if (r.is_int)
            g.store().set_int(r.key, r.number);
        else
            g.store().set_string(r.key, r.text);
        g.start_play();
        r.check();
        // Searching for the key name in the log ties the message to this row's value.
        EXPECT_TRUE(g.log().contains(r.key)) << "the bad value is logged";
        EXPECT_EQ(gm::game_state, "main") << "the load went on to the end";
    }
}

TEST(save_game, writes_68_keys_in_order_as_one_batch) {
    recording_store rec;
    // Seeded through inner, so these four keys do not appear in the event log. Three of them are
    // read again after the save to show that it left them alone.
    rec.inner.set_int("GAME_STAGE_BEST", 9);
    rec.inner.set_int("SOUND_SAVE", 1);
    rec.inner.set_string("DAILY_STRING_SAVE", "2026-12-26");
    rec.inner.set_int("DAILY_BONUS_INT", 4);
    game_fixture g(1, &rec);
    g.start_play();
    // Loading writes to the store as well, so the log is cleared to leave only what save_game
    // does.
    rec.events.clear();
    g.get<game_manager_script>("game_manager").save_game();

    // An ASSERT, because front(), back() and the iterator range below need at least the two batch
    // markers to exist.
    ASSERT_GE(rec.events.size(), 2u);
    EXPECT_EQ(rec.events.front(), "<begin>");
    EXPECT_EQ(rec.events.back(), "<commit>");
    std::vector<std::string> keys(rec.events.begin() + 1, rec.events.end() - 1);
    // The expected list adds up to 66: 13 keys here, 3 for each of 8 slots (24), 6 for sets and
    // invasion, 5 towers, 10 skill levels and 8 at the end. A key added to the full save must be
    // inserted at its exact place, since the order is compared too.
    std::vector<std::string> expected = {"PLAYER_LV", "MONSTER_HIGH_NUM", "GOLD_TOTAL", "MANA_TOTAL", "GEM_TOTAL",
                                         "GAME_STAGE", "GAME_SUB_STAGE", "SAVE_GAME_CLOSE_TIME", "X2_TIME_PROGRESS",
                                         "BONUS_TIME_PROGRESS", "BATTLE_POINT_TIME_PROGRESS", "PVP_WIN",
                                         "SLOT_LOCK_CHK"};
    for (int n = 1; n <= 8; ++n)
        for (const char* k : {"SKILL_STRING", "NUM", "LV"})
            expected.push_back("SLOT_" + std::to_string(n) + "_MONSTER_" + k);
    for (const char* k : {"SKILL_SET_MAIN", "SKILL_SET_MAP", "SKILL_SET_PVP", "SKILL_BUY_STRING",
                          "INVASION_CLEAR_INT", "INVASION_CLEAR_ZONE_INT"})
        expected.emplace_back(k);
    for (char t : std::string("ABCDE")) expected.push_back(std::string("TOWER_") + t + "_BEST_INT");
    for (int n = 1; n <= 10; ++n) expected.push_back("SKILL_" + std::to_string(n) + "_LEVEL");
    for (const char* k : {"ARTIFACT_SAVE_STRING", "TICKET_STAR", "TICKET_RAN", "MONSTER_REVIVE_SCROLL",
                          "MONSTER_REVIVE_SCROLL_HIGH", "BATTLE_POINT", "CLOUD_LOCK_CHK", "LANGUAGE_STRING"})
        expected.emplace_back(k);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(keys.size(), 66u) << "two more, the daily keys, come once the daily check has read them";

    // Keys owned by others are never written by the full save; the daily keys stay as stored.
    EXPECT_EQ(rec.get_int("GAME_STAGE_BEST"), 9);
    EXPECT_EQ(rec.get_string("DAILY_STRING_SAVE"), "2026-12-26");
    EXPECT_EQ(rec.get_int("DAILY_BONUS_INT"), 4);

    // This flag opens the save to DAILY_STRING_SAVE and DAILY_BONUS_INT. While it was false, the
    // save above kept the stored date instead of overwriting it with a value not yet read.
    gm::daily_keys_read_bool = true;
    gm::daily_string_save = "2026-12-27";
    rec.events.clear();
    g.get<game_manager_script>("game_manager").save_game();
    // 68 keys plus the begin and commit markers make 70 events.
    EXPECT_EQ(rec.events.size(), 68u + 2u);
    EXPECT_EQ(rec.get_string("DAILY_STRING_SAVE"), "2026-12-27");
}

TEST(save_game, the_countdown_left_becomes_the_progress_stored) {
    game_fixture g;
    g.start_play();
    auto& hub = g.get<game_manager_script>("game_manager");
    // The fields hold the time left and the store holds the time passed in a 300-second period:
    // 3:20 left is 200 seconds, so 300 - 200 = 100 is stored. With 0:00 left the whole 300 is
    // stored.
    hub.battle_point_time_m = 3;
    hub.battle_point_time_s = 20;
    hub.save_game();
    EXPECT_EQ(g.store().get_int("BATTLE_POINT_TIME_PROGRESS"), 100);
    hub.battle_point_time_m = 0;
    hub.battle_point_time_s = 0;
    hub.save_game();
    EXPECT_EQ(g.store().get_int("BATTLE_POINT_TIME_PROGRESS"), 300);
}

TEST(save_game, what_is_saved_loads_back) {
    // Declared outside the block so that it outlives the first game and can be handed to the
    // second.
    memory_preference_store shared;
    {
        game_fixture g(1, &shared);
        g.start_play();
        // A monster in slot 1 also makes the second start an existing game; without it the
        // currencies would be reset instead of read.
        gm::slot(1).monster_num = 9;
        gm::slot(1).monster_lv = 3;
        gm::slot(1).monster_skill_string = "abc";
        gm::gold_total = *decimal_number::parse("123456789.1250");
        // Too large for a signed 32-bit integer, so a narrowing anywhere in save or load would
        // show.
        gm::mana_total = 4000000000;
        gm::gem_total = 12;
        gm::game_stage = 14;
        gm::game_sub_stage = 10;
        gm::skill_level[9] = 8;
        g.get<game_manager_script>("game_manager").save_game();
    }
    game_fixture g(1, &shared);
    g.start_play();
    EXPECT_EQ(gm::slot(1).monster_num, 9);
    EXPECT_EQ(gm::slot(1).monster_skill_string, "abc");
    EXPECT_TRUE(gm::gold_total.identical(*decimal_number::parse("123456789.1250")));
    EXPECT_EQ(gm::mana_total, 4000000000);
    EXPECT_EQ(gm::gem_total, 12);
    EXPECT_EQ(gm::game_stage, 14);
    EXPECT_EQ(gm::game_sub_stage, 10);
    EXPECT_EQ(gm::skill_level[9], 8);
    EXPECT_FALSE(shared.get_string("SAVE_GAME_CLOSE_TIME").empty());
}

}  // namespace
}  // namespace grim

namespace grim {
namespace {

// A frame that commits single keys commits the gold, stage and slot levels of that moment too;
// a frame that changes nothing in the store writes nothing.
TEST(save_game, every_commit_of_single_keys_carries_the_gold_of_that_moment) {
    recording_store rec;
    game_fixture g(1, &rec);
    g.start_play();
    // These assignments change only the game's fields and leave the store alone, which is why the
    // first frame below must write nothing.
    gm::gold_total = 1234;
    gm::game_sub_stage = 4;
    gm::slot(2).monster_lv = 7;
    rec.events.clear();
    g.host->frame();
    EXPECT_TRUE(rec.events.empty()) << "nothing changed, nothing is written";
    // This one changed key makes the next frame commit, and that commit must bring the gold,
    // sub-stage and slot level set above with it. Otherwise the store could pair a new ticket
    // count with older gold.
    g.eng().store().set_int("TICKET_STAR", 3);   // a single key, as a ticket grant stores it
    g.host->frame();
    EXPECT_EQ(rec.get_string("GOLD_TOTAL"), "1234");
    EXPECT_EQ(rec.get_int("GAME_SUB_STAGE"), 4);
    EXPECT_EQ(rec.get_int("SLOT_2_MONSTER_LV"), 7);
    EXPECT_EQ(gm::gold_total_save_string, "1234");
}

}  // namespace
}  // namespace grim
