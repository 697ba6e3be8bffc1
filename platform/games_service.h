#pragma once
// The games service as the game sees it: the player's sign-in, achievement progress, the score
// of a leaderboard, and reading both back for the game's own leaderboard and achievements
// screens. Calls run without waiting; each takes a callback that hears how it went, and the game
// may pass one that does nothing. Callbacks run on the engine's thread.
//
// The backend is the executable's (or a test's) choice; without one the engine keeps a local
// service (platform/local_games_service.h) beside the saved game.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

// How a sign-in ended. Only the player's own "no" is a choice to remember; a service that could
// not be reached says nothing about what the player wants.
enum class sign_in_result { signed_in, cancelled, unreachable };

// One line of a leaderboard, best first.
struct leaderboard_entry {
    int rank = 0;                 // from 1
    std::string player_name;
    std::int64_t score = 0;
    bool is_player = false;       // the signed-in player's own line
};

class games_service {
public:
    using done_callback = std::function<void(bool ok)>;
    using sign_in_callback = std::function<void(sign_in_result)>;
    // The board's lines, best first, or nothing when the board could not be read.
    using leaderboard_callback = std::function<void(std::optional<std::vector<leaderboard_entry>>)>;
    // The progress in percent of each asked achievement, in the order asked, or nothing.
    using achievements_callback = std::function<void(std::optional<std::vector<int>>)>;

    virtual ~games_service() = default;

    virtual bool signed_in() const = 0;
    virtual void sign_in(sign_in_callback done) = 0;
    virtual void sign_out() = 0;
    // An achievement's progress in percent, 0 to 100; progress never goes back.
    virtual void report_achievement(std::string_view id, double percent, done_callback done) = 0;
    // A score on a leaderboard; the board keeps the player's best.
    virtual void report_score(std::string_view board, std::int64_t score, done_callback done) = 0;

    virtual void load_leaderboard(std::string_view board, leaderboard_callback done) = 0;
    virtual void load_achievements(const std::vector<std::string>& ids, achievements_callback done) = 0;
};

}  // namespace grim
