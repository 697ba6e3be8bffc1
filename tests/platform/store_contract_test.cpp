// What every saved-game store promises, checked on the in-memory store and on
// the SQLite file store alike.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/headless/memory_preference_store.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/store_test_support.h"

namespace grim {
namespace {

// Runs each test once per kind of store, picked by the parameter. Tests work through the
// preference_store interface alone, so a promise checked here holds for both kinds, and the next
// run of the game is imitated by reopened().
class store_contract : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { store_ = open(); }

    // The file name is the same on each call, so a second store opened in one test finds what the
    // first one left in the folder.
    std::unique_ptr<preference_store> open() {
        if (std::string(GetParam()) == "memory") return std::make_unique<memory_preference_store>();
        return std::make_unique<sqlite_preference_store>(folder_.file("grimholt.db"), log_);
    }

    // The store as the next run of the game sees it (the memory store has no next run).
    preference_store& reopened() {
        if (std::string(GetParam()) == "memory") return *store_;
        // The old store is closed before the file is opened again; assigning directly would build
        // the new one while the old was still open. References taken to the old store are dead
        // from here on.
        store_.reset();
        store_ = open();
        return *store_;
    }

    // The folder and the log are declared before the store, so the store is destroyed first, while
    // both still exist.
    scratch_folder folder_;
    memory_log_sink log_;
    std::unique_ptr<preference_store> store_;
};

TEST_P(store_contract, absent_keys_and_keys_of_the_other_kind_read_as_defaults) {
    preference_store& s = *store_;
    EXPECT_EQ(s.get_int("GOLD_TOTAL"), 0);
    EXPECT_EQ(s.get_string("GOLD_TOTAL"), "");
    EXPECT_FALSE(s.has_key("GOLD_TOTAL"));
    // Asking for the kind tells a missing key from one that holds 0 or an empty text, which the
    // getters cannot.
    EXPECT_EQ(s.kind_of("GOLD_TOTAL"), stored_kind::absent);

    s.set_string("GOLD_TOTAL", "5000.5");
    s.set_int("PLAYER_LV", 7);
    s.set_string("SKILL_SET_MAIN", "");
    // A read of the wrong kind gives the default and does not convert: the stored "5000.5" is not
    // read as 5000.
    EXPECT_EQ(s.get_int("GOLD_TOTAL"), 0);
    EXPECT_EQ(s.get_string("PLAYER_LV"), "");
    EXPECT_EQ(s.kind_of("GOLD_TOTAL"), stored_kind::text);
    EXPECT_EQ(s.kind_of("PLAYER_LV"), stored_kind::integer);
    // An empty string is still a stored key.
    EXPECT_TRUE(s.has_key("SKILL_SET_MAIN"));
    EXPECT_EQ(s.kind_of("SKILL_SET_MAIN"), stored_kind::text);
}

TEST_P(store_contract, values_come_back_exactly_and_a_key_can_change_kind) {
    const std::string long_text(20000, 'x');
    const std::string with_zero("a\0b", 3);
    // Keys are data: one that looks like SQL, one outside ASCII and an empty one must all work as
    // plain names.
    const std::string odd_keys[] = {"xtimer", "'); DROP TABLE preference; --", "key with spaces", "\xed\x95\x9c\xea\xb8\x80",
                                    ""};
    preference_store& s = *store_;
    s.set_int("MIN", std::numeric_limits<std::int32_t>::min());
    s.set_int("MAX", std::numeric_limits<std::int32_t>::max());
    s.set_string("LONG", long_text);
    s.set_string("ZERO", with_zero);
    s.set_string("UTF8", "\xeb\xb3\xb4\xec\x8a\xa4 \xc3\xa9");
    for (const auto& k : odd_keys) s.set_int(k, 42);
    // The later write replaces the value and its kind together, so after reopening the text is
    // there and the integer reads as 0.
    s.set_int("SWITCH", 3);
    s.set_string("SWITCH", "now text");
    s.flush();

    preference_store& r = reopened();
    EXPECT_EQ(r.get_int("MIN"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.get_int("MAX"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(r.get_string("LONG"), long_text);
    EXPECT_EQ(r.get_string("ZERO"), with_zero);
    EXPECT_EQ(r.get_string("UTF8"), "\xeb\xb3\xb4\xec\x8a\xa4 \xc3\xa9");
    for (const auto& k : odd_keys) EXPECT_EQ(r.get_int(k), 42) << k;
    EXPECT_EQ(r.get_string("SWITCH"), "now text");
    EXPECT_EQ(r.get_int("SWITCH"), 0);
    EXPECT_TRUE(r.has_key("MIN"));
}

TEST_P(store_contract, deleting_removes_keys) {
    preference_store& s = *store_;
    write_generation(s, 4);
    s.set_int("SOUND_CHK", 1);
    s.delete_key("SOUND_CHK");
    // Deleting a key that was never stored must do nothing and leave the others alone.
    s.delete_key("NEVER_STORED");
    EXPECT_FALSE(s.has_key("SOUND_CHK"));
    EXPECT_EQ(stored_generation(s), 4);
    s.flush();
    EXPECT_EQ(stored_generation(reopened()), 4);

    // Goes through store_ and not s, because reopened() has destroyed the file store that s
    // referred to.
    store_->delete_all();
    store_->flush();
    preference_store& r = reopened();
    EXPECT_EQ(stored_generation(r), 0);
    EXPECT_FALSE(r.has_key("SAVE_INT_0"));
}

TEST_P(store_contract, batches_nest_and_land_whole) {
    preference_store& s = *store_;
    // It must not upset the nesting either: the batch opened next still has to count as the
    // outermost one.
    s.commit_batch();  // a stray close is harmless
    s.begin_batch();
    s.set_int("PLAYER_LV", 1);
    s.begin_batch();  // an inner save joins the outer one
    write_generation(s, 9);
    s.commit_batch();
    // The inner commit closed one of two levels, so a batch is still open and this flush must not
    // write half of it.
    s.flush();  // mid-save: nothing partial lands
    s.set_int("PLAYER_LV", 2);
    s.commit_batch();
    EXPECT_EQ(s.get_int("PLAYER_LV"), 2);
    // No flush follows the outer commit, so the values must survive with just that commit and the
    // closing of the store.
    preference_store& r = reopened();
    EXPECT_EQ(stored_generation(r), 9);
    EXPECT_EQ(r.get_int("PLAYER_LV"), 2);
    // Shows that the file store had nothing to complain about; the memory store is not given this
    // log.
    EXPECT_TRUE(log_.lines().empty());
}

// The same strings choose the store in open() and name the tests, so they must stay letters and
// digits. Anything other than "memory" opens the SQLite store.
INSTANTIATE_TEST_SUITE_P(stores, store_contract, ::testing::Values("memory", "sqlite"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace grim
