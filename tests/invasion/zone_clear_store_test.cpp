// A zone's clear reward lands in the store whole: the gems and the zone key in one transaction,
// so a game killed between the two writes can never pay the zone again at the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager_script.h"
#include "invasion/invasion_script.h"
#include "platform/headless/memory_preference_store.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

// The saved game in memory, noting which transaction each write falls in (0: none).
class transaction_log_store final : public preference_store {
public:
    memory_preference_store inner;
    struct write {
        std::string key;
        std::int32_t value;
        int transaction;
    };
    std::vector<write> writes;

    void set_int(std::string_view key, std::int32_t value) override {
        writes.push_back({std::string(key), value, depth_ > 0 ? current_ : 0});
        inner.set_int(key, value);
    }
    void set_string(std::string_view key, std::string_view value) override { inner.set_string(key, value); }
    std::int32_t get_int(std::string_view key) const override { return inner.get_int(key); }
    std::string get_string(std::string_view key) const override { return inner.get_string(key); }
    bool has_key(std::string_view key) const override { return inner.has_key(key); }
    stored_kind kind_of(std::string_view key) const override { return inner.kind_of(key); }
    void delete_key(std::string_view key) override { inner.delete_key(key); }
    void delete_all() override { inner.delete_all(); }
    void begin_batch() override {
        if (depth_++ == 0) ++current_;
    }
    void commit_batch() override {
        if (depth_ > 0) --depth_;
    }
    void flush() override {}

    int transaction_of(const std::string& key, std::int32_t value) const {
        for (const write& w : writes)
            if (w.key == key && w.value == value) return w.transaction;
        return -1;
    }

private:
    int depth_ = 0;
    int current_ = 0;
};

TEST(zone_clear_reward, stores_the_gems_and_the_zone_key_in_one_transaction) {
    transaction_log_store store;
    store.inner.set_int("INVASION_CLEAR_INT", 37);
    testing::game_fixture g(1, &store);
    g.start_play();
    game_manager_script::invasion_clear_int = 38;   // castle 38 has just fallen
    g.get<invasion_script>("invasion_manager").set_invasion();
    ASSERT_EQ(game_manager_script::gem_total, 500);
    const int gems = store.transaction_of("GEM_TOTAL", 500);
    const int zone = store.transaction_of("INVASION_CLEAR_ZONE_INT", 1);
    ASSERT_GT(zone, 0) << "the zone key is written inside a transaction";
    EXPECT_EQ(gems, zone) << "the gems land with the zone key, not apart from it";
}

}  // namespace
}  // namespace grim
