// The local games service: reports kept in the saved game's database.
#include "platform/local_games_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/preference_store.h"

namespace grim {

namespace {

// Calling an empty std::function throws, so an absent callback is skipped.
void tell(const games_service::done_callback& done, bool ok) {
    if (done) done(ok);
}

}  // namespace

std::string local_games_service::achievement_key(std::string_view id) {
    return "GAMES_SERVICE_ACHIEVEMENT_" + std::string(id);
}

std::string local_games_service::score_key(std::string_view board) {
    return "GAMES_SERVICE_SCORE_" + std::string(board);
}

void local_games_service::sign_in(sign_in_callback done) {
    signed_in_ = true;
    if (done) done(sign_in_result::signed_in);
}

void local_games_service::report_achievement(std::string_view id, double percent, done_callback done) {
    ++reports_;
    // This must come before the cast: clamp passes NaN through, and converting NaN to int is
    // undefined. An infinite percent is refused too, not taken as 100. Refused reports have
    // already been counted in reports_.
    if (id.empty() || !std::isfinite(percent)) return tell(done, false);
    // The cast drops the fraction, so 99.9 is kept as 99 and only a full 100 reads as complete;
    // 130 becomes 100 and -5 becomes 0.
    const int whole = static_cast<int>(std::clamp(percent, 0.0, 100.0));
    const std::string key = achievement_key(id);
    if (!store_.has_key(key) || whole > store_.get_int(key)) store_.set_int(key, whole);
    tell(done, true);
}

void local_games_service::report_score(std::string_view board, std::int64_t score, done_callback done) {
    ++reports_;
    if (board.empty()) return tell(done, false);
    // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping in
    // the narrower type; a negative score becomes 0.
    const auto kept = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(score, 0, std::numeric_limits<std::int32_t>::max()));
    const std::string key = score_key(board);
    // The key check lets a first score of 0 create its row, which load_leaderboard needs to show a
    // line. After that only a higher score writes.
    if (!store_.has_key(key) || kept > store_.get_int(key)) store_.set_int(key, kept);
    tell(done, true);
}

void local_games_service::load_leaderboard(std::string_view board, leaderboard_callback done) {
    if (!done) return;
    // No board name counts as a failed read, while a named board without a score gives an empty
    // list.
    if (board.empty()) return done(std::nullopt);
    std::vector<leaderboard_entry> lines;
    if (store_.has_key(score_key(board))) lines.push_back({1, std::string(local_player_name), best_score(board), true});
    done(std::move(lines));
}

void local_games_service::load_achievements(const std::vector<std::string>& ids, achievements_callback done) {
    if (!done) return;
    std::vector<int> percents;
    percents.reserve(ids.size());
    // An empty id still takes a place, as 0, so each percent keeps the index of its id.
    for (const std::string& id : ids) percents.push_back(id.empty() ? 0 : achievement_percent(id));
    done(std::move(percents));
}

int local_games_service::achievement_percent(std::string_view id) const { return store_.get_int(achievement_key(id)); }

std::int64_t local_games_service::best_score(std::string_view board) const { return store_.get_int(score_key(board)); }

}  // namespace grim
