#pragma once
// The games service as the game sees it: the player's sign-in, achievement progress and the
// score of a leaderboard. Reports run without waiting; each takes a callback that hears whether
// the service took it, and the game may pass one that does nothing.
//
// The backend is the executable's (or a test's) choice; without one the engine keeps a local
// service (platform/local_games_service.h) beside the saved game.
#include <cstdint>
#include <functional>
#include <string_view>

namespace grim {

class games_service {
public:
    using done_callback = std::function<void(bool ok)>;

    virtual ~games_service() = default;

    virtual bool signed_in() const = 0;
    virtual void sign_in(done_callback done) = 0;
    virtual void sign_out() = 0;
    // An achievement's progress in percent, 0 to 100; progress never goes back.
    virtual void report_achievement(std::string_view id, double percent, done_callback done) = 0;
    // A score on a leaderboard; the board keeps the player's best.
    virtual void report_score(std::string_view board, std::int64_t score, done_callback done) = 0;
};

}  // namespace grim
