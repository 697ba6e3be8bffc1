#pragma once
// The games service of this build: one local player, always able to sign in, and keeping what the
// game reports in the saved game's own database, one row per achievement and per leaderboard:
//   "GAMES_SERVICE_ACHIEVEMENT_<id>"  the progress in whole percent (the highest reported)
//   "GAMES_SERVICE_SCORE_<board>"      the best score, at most the largest 32-bit integer
// These rows are not part of the saved game's key table; a wipe of the saved game clears them too.
// Reports are kept at once and every callback runs before the call returns. A board holds the
// local player's line only, named `local_player_name`.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/games_service.h"

namespace grim {

class preference_store;

class local_games_service final : public games_service {
public:
    explicit local_games_service(preference_store& store) : store_(store) {}

    bool signed_in() const override { return signed_in_; }
    void sign_in(sign_in_callback done) override;
    void sign_out() override { signed_in_ = false; }
    void report_achievement(std::string_view id, double percent, done_callback done) override;
    void report_score(std::string_view board, std::int64_t score, done_callback done) override;
    // The player's line once a score has been kept; an empty board before that.
    void load_leaderboard(std::string_view board, leaderboard_callback done) override;
    void load_achievements(const std::vector<std::string>& ids, achievements_callback done) override;

    // What has been kept: the progress of an achievement (0 when never reported), the best
    // score of a board (0 when none), and how many reports came in since the service was made.
    int achievement_percent(std::string_view id) const;
    std::int64_t best_score(std::string_view board) const;
    int reports() const { return reports_; }

    static std::string achievement_key(std::string_view id);
    static std::string score_key(std::string_view board);
    static constexpr std::string_view local_player_name = "Player";

private:
    preference_store& store_;
    bool signed_in_ = true;
    int reports_ = 0;
};

}  // namespace grim
