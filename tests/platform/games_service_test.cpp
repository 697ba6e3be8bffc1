// The local games service: achievements and leaderboard scores kept beside the saved game, their
// progress only rising, and nothing written once the saved game has been wiped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/headless/memory_preference_store.h"
#include "platform/local_games_service.h"
#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

TEST(local_games_service, keeps_the_highest_progress_and_the_best_score) {
    memory_preference_store store;
    local_games_service games(store);
    EXPECT_TRUE(games.signed_in());
    int answered = 0;
    auto ok = [&](bool taken) { answered += taken ? 1 : 0; };
    games.report_achievement("tier_1", 40, ok);
    games.report_achievement("tier_1", 100, ok);
    games.report_achievement("tier_1", 20, ok);
    games.report_achievement("tier_2", 250, ok);   // held to 100
    EXPECT_EQ(games.achievement_percent("tier_1"), 100);
    EXPECT_EQ(games.achievement_percent("tier_2"), 100);
    EXPECT_EQ(games.achievement_percent("tier_3"), 0);
    games.report_score("best_stage", 61, ok);
    games.report_score("best_stage", 12, ok);
    EXPECT_EQ(games.best_score("best_stage"), 61);
    games.report_score("best_stage", std::numeric_limits<std::int64_t>::max(), ok);
    EXPECT_EQ(games.best_score("best_stage"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(answered, 7);
    EXPECT_EQ(games.reports(), 7);
    EXPECT_EQ(store.get_int("GAMES_SERVICE_ACHIEVEMENT_tier_1"), 100);
    EXPECT_EQ(store.get_int("GAMES_SERVICE_SCORE_best_stage"), std::numeric_limits<std::int32_t>::max());
}

TEST(local_games_service, refuses_a_report_without_a_name_or_a_number) {
    memory_preference_store store;
    local_games_service games(store);
    bool taken = true;
    games.report_achievement("", 100, [&](bool t) { taken = t; });
    EXPECT_FALSE(taken);
    games.report_achievement("tier_1", std::nan(""), [&](bool t) { taken = t; });
    EXPECT_FALSE(taken);
    games.report_score("", 5, [&](bool t) { taken = t; });
    EXPECT_FALSE(taken);
    games.report_achievement("tier_1", 100, nullptr);   // a caller may pass no callback
    EXPECT_EQ(games.achievement_percent("tier_1"), 100);
    games.sign_out();
    EXPECT_FALSE(games.signed_in());
    std::optional<sign_in_result> answer;
    games.sign_in([&](sign_in_result r) { answer = r; });
    EXPECT_EQ(answer, sign_in_result::signed_in);
    EXPECT_TRUE(games.signed_in());
}

// What the game's own screens read back: the local player's one line once a score is kept, and
// each asked achievement's progress in the order asked.
TEST(local_games_service, reads_back_the_players_line_and_the_asked_achievements) {
    memory_preference_store store;
    local_games_service games(store);
    std::optional<std::vector<leaderboard_entry>> board;
    games.load_leaderboard("best_stage", [&](auto lines) { board = std::move(lines); });
    ASSERT_TRUE(board.has_value());
    EXPECT_TRUE(board->empty());
    games.report_score("best_stage", 0, nullptr);   // a first stage still puts the player on the board
    games.report_score("best_stage", 42, nullptr);
    games.load_leaderboard("best_stage", [&](auto lines) { board = std::move(lines); });
    ASSERT_TRUE(board.has_value());
    ASSERT_EQ(board->size(), 1u);
    EXPECT_EQ((*board)[0].rank, 1);
    EXPECT_EQ((*board)[0].score, 42);
    EXPECT_TRUE((*board)[0].is_player);
    EXPECT_EQ((*board)[0].player_name, local_games_service::local_player_name);
    games.load_leaderboard("", [&](auto lines) { board = std::move(lines); });
    EXPECT_FALSE(board.has_value());

    games.report_achievement("tier_2", 100, nullptr);
    std::optional<std::vector<int>> percents;
    games.load_achievements({"tier_1", "tier_2", ""}, [&](auto p) { percents = std::move(p); });
    EXPECT_EQ(percents, (std::vector<int>{0, 100, 0}));
}

// The engine's own service writes through the saved game's guard: a wiped game stays wiped.
TEST(local_games_service, the_engines_service_writes_nothing_after_a_wipe) {
    testing::engine_fixture f;
    f.start();
    f.eng().games().report_achievement("tier_1", 100, nullptr);
    EXPECT_EQ(f.host->store().get_int("GAMES_SERVICE_ACHIEVEMENT_tier_1"), 100);
    f.eng().wipe_store();
    f.eng().games().report_achievement("tier_2", 100, nullptr);
    EXPECT_FALSE(f.host->store().has_key("GAMES_SERVICE_ACHIEVEMENT_tier_2"));
    EXPECT_FALSE(f.host->store().has_key("GAMES_SERVICE_ACHIEVEMENT_tier_1"));
}

}  // namespace
}  // namespace grim
