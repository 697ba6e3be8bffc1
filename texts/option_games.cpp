// The options screen's games-service buttons: sign-in and sign-out with their looks and the stored
// state, the best stage sent to the leaderboard, and the game's own leaderboard and achievements
// screens filled from what the service reads back.
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "texts/option_script.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim {

namespace {

// Only achievements_fill uses these colours. The first two go to the state text and the third to
// the icon of a tier not yet reached.
constexpr color unlocked_colour{0.36f, 0.93f, 0.4f, 1};
constexpr color locked_colour{0.55f, 0.55f, 0.6f, 1};
constexpr color locked_icon_tint{0.3f, 0.3f, 0.32f, 1};

// A built text in the current language.
std::string words(std::string_view key) {
    // A missing row and a row without a text for the language both give an empty string, so a
    // caller can show the result without testing it.
    const keyed_row* row = game_text_tables().find(key);
    return std::string(row != nullptr ? row->pick(text_script::language_string).value_or("") : "");
}

void put(ui_text* t, std::string text) {
    if (t != nullptr) t->text = std::move(text);
}

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

// What the game manager's scene names the board and the tier achievements.
const player_state_screen* games_ids() {
    // Null while there is no game manager. The two screens then still open and ask the service
    // with empty ids. The pointer leads into the manager's own data, so it is read at once and not
    // kept.
    const game_manager_script* gm = game_manager_script::game_manager_script_singleton;
    return gm != nullptr ? &gm->level_screen : nullptr;
}

}  // namespace

void option_script::login_btn_click() {
    // The answer may come after this screen has been destroyed, when `this` dangles. The weak
    // pointer expires together with alive_, so it has to be tested before any member is touched.
    // The two load calls below follow the same pattern.
    eng().games().sign_in([this, alive = std::weak_ptr<char>(alive_)](sign_in_result r) {
        if (!alive.expired()) sign_in_ended(r);
    });
}

void option_script::sign_in_ended(sign_in_result result) {
    switch (result) {
        case sign_in_result::signed_in:
            // A stored 1 makes start() sign in again without a press of the button.
            games_login = 1;
            eng().store().set_int("GAMES_LOGIN", 1);
            login_looks(true);
            return;
        // Saying no counts as pressing sign-out: 2 is stored, and start() does not ask again until
        // the player signs in by the button.
        case sign_in_result::cancelled: logout_btn_click(); return;
        case sign_in_result::unreachable:
            // Not the player's choice: the next start tries again, and the buttons say signed out.
            eng().log().line("games service sign-in failed: unreachable");
            // Neither games_login nor the stored key is written here. A stored 0 or 1 therefore
            // leads start() to another attempt, while a stored 2 remains 2.
            login_looks(false);
            return;
    }
}

void option_script::logout_btn_click() {
    games_login = 2;
    eng().store().set_int("GAMES_LOGIN", 2);
    login_looks(false);
}

void option_script::login_looks(bool signed_in) {
    sprite_script* list = controls.login_sprite_script;
    if (list == nullptr) return;
    // The list holds the sign-in button's two looks at 0 and 1 and the sign-out button's at 2 and
    // 3. Signed in takes 0 and 3, signed out takes 1 and 2. A sprite the list lacks leaves its
    // image as it was.
    const auto in = list->at(signed_in ? 0 : 1);
    const auto out = list->at(signed_in ? 3 : 2);
    if (controls.login_btn_Image != nullptr && in) controls.login_btn_Image->img = *in;
    if (controls.logout_btn_Image != nullptr && out) controls.logout_btn_Image->img = *out;
}

void option_script::games_ranking_show() {
    eng().log().line("best_stage = " + int32_text(game_manager_script::game_stage_best));
    const player_state_screen* ids = games_ids();
    const std::string board = ids != nullptr ? ids->leaderboard_stage_id : std::string();
    // The score is sent before the board is asked for, but its result is ignored and the load does
    // not wait for it.
    eng().games().report_score(board, game_manager_script::game_stage_best, [](bool) {});
    show(controls.achievement_pop_obj, false);
    show(controls.leaderboard_pop_obj, true);
    // Rows of an earlier opening are hidden until the new answer arrives. If the load fails they
    // stay hidden, and only the info text is seen.
    for (game_object* line : controls.leaderboard_line_obj) show(line, false);
    put(controls.leaderboard_info_text, "");
    eng().games().load_leaderboard(board, [this, alive = std::weak_ptr<char>(alive_)](auto lines) {
        if (!alive.expired()) leaderboard_fill(lines);
    });
}

void option_script::leaderboard_fill(const std::optional<std::vector<leaderboard_entry>>& lines) {
    // No value means the load failed, an empty list means a board without entries, and each has
    // its own message.
    if (!lines) return put(controls.leaderboard_info_text, words("games_load_failed"));
    put(controls.leaderboard_info_text, lines->empty() ? words("leaderboard_empty") : "");
    // Runs over the screen's rows, not the answer's. With three entries, rows 0 to 2 are filled
    // and shown and the others hidden; entries beyond leaderboard_lines are dropped.
    for (std::size_t i = 0; i < leaderboard_lines; ++i) {
        const bool used = i < lines->size();
        show(controls.leaderboard_line_obj[i], used);
        if (!used) continue;
        const leaderboard_entry& e = (*lines)[i];
        put(controls.leaderboard_rank_text[i], int32_text(e.rank));
        put(controls.leaderboard_name_text[i], e.is_player ? words("leaderboard_you") : e.player_name);
        put(controls.leaderboard_score_text[i], int64_text(e.score));
    }
}

void option_script::games_archive_show() {
    show(controls.leaderboard_pop_obj, false);
    show(controls.achievement_pop_obj, true);
    std::vector<std::string> ids;
    if (const player_state_screen* s = games_ids())
        ids.assign(s->achievement_tier_id.begin(), s->achievement_tier_id.end());
    // Pads with empty ids or cuts the list, so that the request has one id per row.
    // achievements_fill refuses an answer of any other length.
    ids.resize(achievement_lines);
    const std::string prefix = words("achievement_tier");
    for (std::size_t i = 0; i < achievement_lines; ++i) {
        // The names need no answer from the service, so they are readable while it loads and after
        // it fails. The states stay blank until achievements_fill.
        put(controls.achievement_name_text[i], prefix + int32_text(player_tier_first_level[i]));
        put(controls.achievement_state_text[i], "");
    }
    put(controls.achievement_info_text, "");
    eng().games().load_achievements(ids, [this, alive = std::weak_ptr<char>(alive_)](auto percents) {
        if (!alive.expired()) achievements_fill(percents);
    });
}

void option_script::achievements_fill(const std::optional<std::vector<int>>& percents) {
    // The length is checked because the loop below indexes the answer by row.
    if (!percents || percents->size() != achievement_lines)
        return put(controls.achievement_info_text, words("games_load_failed"));
    for (std::size_t i = 0; i < achievement_lines; ++i) {
        // Partial progress is not shown: 99 still reads as locked.
        const bool done = (*percents)[i] >= 100;
        if (ui_text* t = controls.achievement_state_text[i]) {
            t->text = words(done ? "achievement_done" : "achievement_locked");
            t->col = done ? unlocked_colour : locked_colour;
        }
        if (ui_image* icon = controls.achievement_icon_Image[i]) icon->col = done ? color{1, 1, 1, 1} : locked_icon_tint;
    }
}

void option_script::games_pop_close() {
    // A request under way is not cancelled. Its answer still fills the rows, but neither fill
    // method opens a pop-up again.
    show(controls.leaderboard_pop_obj, false);
    show(controls.achievement_pop_obj, false);
}

}  // namespace grim
