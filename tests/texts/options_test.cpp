// The options screen: the two switches and what they store, the language buttons applying their
// tables, the sign-in states, and the game's own leaderboard and achievements screens.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/local_games_service.h"
#include "platform/preference_store.h"
#include "platform/world.h"
#include "tests/texts/text_test_support.h"
#include "battle/monster_script.h"
#include "texts/option_script.h"

namespace grim {
namespace {

using testing::text_game;

// A games service whose sign-in ends as the test says and whose boards read what it holds.
struct scripted_games_service final : games_service {
    // Set it before the game starts, since the start itself asks for a sign-in.
    sign_in_result answer = sign_in_result::signed_in;
    // Counts the requests of every screen, the duel screen's included, so expectations have to add
    // duel_sign_ins for each start.
    int sign_ins = 0;
    // Three states matter: entries, a board that was read but is empty, and no value for a board
    // that could not be read. The initialiser makes the default the empty board; a plain optional
    // would start as unreadable.
    std::optional<std::vector<leaderboard_entry>> board = std::vector<leaderboard_entry>{};
    // Every reported score in order, whatever board it was meant for.
    std::vector<std::int64_t> scores;

    // Follows the answer alone, so it is already true before the first sign_in call when the
    // answer is signed_in.
    bool signed_in() const override { return answer == sign_in_result::signed_in; }
    // The callback runs inside the call, so the sign-in is settled when this returns and the tests
    // need no extra frame before checking.
    void sign_in(sign_in_callback done) override {
        ++sign_ins;
        done(answer);
    }
    void sign_out() override {}
    // The callback is dropped here and in report_score, so nothing that waits for a report to
    // finish would go on with this service.
    void report_achievement(std::string_view, double, done_callback) override {}
    void report_score(std::string_view, std::int64_t score, done_callback) override { scores.push_back(score); }
    // Answers at once with whatever the board holds now, so a test can change the board between
    // two openings of the screen.
    void load_leaderboard(std::string_view, leaderboard_callback done) override { done(board); }
    void load_achievements(const std::vector<std::string>&, achievements_callback done) override { done(std::nullopt); }
};

// Looked up at each call. Tests that start the game a second time call this again instead of using
// a reference taken before the restart.
option_script& options(text_game& g) { return g.get<option_script>("option_manager"); }

// The sprite of a list entry, to compare a button's look with.
sprite entry(const sprite_script* list, int i) { return *list->at(i); }

// The duel screen asks for a sign-in at its own start too, and needs no answer.
constexpr int duel_sign_ins = 1;

// Goes through the menu, as the player does, and then runs one frame so that work left for the
// next frame is done before the checks.
void open_options(text_game& g) {
    game_manager_script::game_manager_script_singleton->menu_click("option");
    g.host->frame();
}

TEST(option_switches, a_first_start_plays_music_and_effects_and_stores_both_on) {
    text_game g;
    g.start_play();
    option_script& o = options(g);
    EXPECT_FLOAT_EQ(o.controls.bgm_AudioSource->volume, 1.0f);
    EXPECT_TRUE(o.controls.bgm_AudioSource->is_playing());
    EXPECT_FLOAT_EQ(g.host->audio().music_volume, 1.0f);   // the playing music heard the volume
    EXPECT_FLOAT_EQ(o.controls.sound_AudioSource->volume, 0.7f);
    // The stored flag is the reverse of what its name suggests: 0 means on and 1 means off.
    EXPECT_EQ(g.store().get_int("BGM_SAVE"), 0);
    EXPECT_EQ(g.store().get_int("SOUND_SAVE"), 0);
    // A 0 read back could also be the default of a missing key, so the key itself is checked to
    // show that the start stored it.
    EXPECT_TRUE(g.store().has_key("BGM_SAVE"));
}

TEST(option_switches, each_press_moves_the_volume_the_looks_and_the_stored_flag) {
    struct step {
        const char* what;
        float bgm_volume;   // after the press on the music switch
        float sound_volume; // after the same press on the effects switch
        int saved;
    };
    // The steps build on each other. "sideways" comes once after "off" and once after "on", to
    // show that an unknown word keeps either state rather than falling to one of them.
    const step steps[] = {
        {"off", 0, 0, 1},
        {"off", 0, 0, 1},        // pressed twice: still off, stored again
        {"sideways", 0, 0, 1},   // not a switch word: nothing moves, the flag is stored as it stands
        {"on", 1, 0.7f, 0},
        {"sideways", 1, 0.7f, 0},
    };
    text_game g;
    g.start_play();
    option_script& o = options(g);
    const option_controls& c = o.controls;
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        // 9 is a value the switches do not store. Planting it before each press proves that the
        // press writes the flag, even when the switch does not move.
        g.store().set_int("BGM_SAVE", 9);
        g.store().set_int("SOUND_SAVE", 9);
        o.bgm_on_off(s.what);
        o.sound_on_off(s.what);
        EXPECT_FLOAT_EQ(c.bgm_AudioSource->volume, s.bgm_volume);
        // The source's volume and the volume the host plays at are checked apart, since a change
        // to the first is only heard once it reaches the second.
        EXPECT_FLOAT_EQ(g.host->audio().music_volume, s.bgm_volume);
        EXPECT_FLOAT_EQ(c.sound_AudioSource->volume, s.sound_volume);
        EXPECT_EQ(g.store().get_int("BGM_SAVE"), s.saved);
        EXPECT_EQ(g.store().get_int("SOUND_SAVE"), s.saved);
        // The list holds the on button's two looks at 0 and 1 and the off button's at 2 and 3, so
        // the flag is the offset in both pairs. With music on, saved is 0 and the entries are 0
        // and 2; with music off they are 1 and 3.
        EXPECT_EQ(c.bgm_on_Image->img, entry(c.on_off_sprite_script, s.saved));
        EXPECT_EQ(c.bgm_off_Image->img, entry(c.on_off_sprite_script, s.saved + 2));
        EXPECT_EQ(c.sound_on_Image->img, entry(c.on_off_sprite_script, s.saved));
        EXPECT_EQ(c.sound_off_Image->img, entry(c.on_off_sprite_script, s.saved + 2));
    }
    // The effects that play next come at the switch's volume.
    g.host->audio().one_shots.clear();
    // The last step left the effects on at 0.7, so a one-shot at volume 0 can only come from this
    // press. The list was emptied first so that the single entry is the upgrade sound.
    o.sound_on_off("off");
    sound_script::sound_singleton->upgrade_sound_play();
    ASSERT_EQ(g.host->audio().one_shots.size(), 1u);
    EXPECT_FLOAT_EQ(g.host->audio().one_shots[0].volume, 0.0f);
}

TEST(option_switches, a_stored_value_other_than_zero_starts_the_switch_off) {
    // Only zero counts as on. 5 and -3 stand for values the switches do not write themselves; the
    // start reads them as off and stores 1 in their place.
    for (const int stored : {1, 5, -3}) {
        SCOPED_TRACE(stored);
        text_game g;
        g.store().set_int("SOUND_SAVE", stored);
        g.store().set_int("BGM_SAVE", stored);
        g.start_play();
        EXPECT_FLOAT_EQ(options(g).controls.sound_AudioSource->volume, 0.0f);
        EXPECT_FLOAT_EQ(options(g).controls.bgm_AudioSource->volume, 0.0f);
        EXPECT_EQ(g.store().get_int("SOUND_SAVE"), 1);
        EXPECT_EQ(g.store().get_int("BGM_SAVE"), 1);
        // And after a restart on what it stored.
        g.start_play();
        // This start reads the 1 that the first one stored, not the value planted by the test.
        EXPECT_FLOAT_EQ(options(g).controls.sound_AudioSource->volume, 0.0f);
    }
}

TEST(option_languages, a_button_lights_applies_its_table_stores_its_code_and_renames_the_slots) {
    const struct {
        const char* code;
        // The buttons have an order of their own, different from the columns of the text tables:
        // Russian is button 3 but column 5, and Korean is button 1 but column 0. One index must
        // not be used for the other.
        std::size_t button;   // from 0
        const char* music_label;
        const char* slot_name;
    } cases[] = {
        {"KOREA", 1, "음악", "1. 슬라임"},
        {"JAPAN", 2, "音楽", nullptr},
        {"RUSIA", 3, "Музыка", nullptr},
        {"CHINA", 4, "音乐", nullptr},
        {"TAIWAN", 5, "音樂", nullptr},
        {"ENGLISH", 0, "Music", "1. Slime"},
    };
    text_game g;
    g.store().set_int("PLAYER_LV", 1);
    // Puts monster 1 in the first slot, so there is a name on the field for the button to rewrite.
    g.store().set_int("SLOT_1_MONSTER_NUM", 1);
    g.store().set_int("SLOT_1_MONSTER_LV", 1);
    g.start_play();
    option_script& o = options(g);
    const option_controls& c = o.controls;
    // English comes last because the game starts in English: by then its button has to light again
    // and the name has to change back from another language.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        o.btn_l_click(k.code);
        EXPECT_EQ(text_script::language_string, k.code);
        EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), k.code);
        EXPECT_EQ(g.text("option_bgm_label").text, k.music_label);
        // Entry 0 is the lit look and entry 1 the unlit one. Going through all the buttons also
        // catches the previous language staying lit.
        for (std::size_t i = 0; i < c.language_btn_Image.size(); ++i)
            EXPECT_EQ(c.language_btn_Image[i]->img, entry(c.language_sprite_script, i == k.button ? 0 : 1)) << i;
        // A null name means the row makes no claim about the slot, not that the slot is empty.
        if (k.slot_name != nullptr) {
            EXPECT_EQ(g.text("slot_1_monster_name_text").text, k.slot_name);
        }
    }
}

// The names and prompts the setters wrote before the button change with it, not at their next use.
TEST(option_languages, a_button_renames_what_is_already_on_the_field_at_once) {
    text_game g;
    g.store().set_int("PLAYER_LV", 1);
    g.store().set_int("SLOT_1_MONSTER_NUM", 2);
    g.store().set_int("SLOT_1_MONSTER_LV", 1);
    // The highest monster is 7 and the slot's is 2, so the two name texts cannot pass by showing
    // each other's name.
    g.store().set_int("MONSTER_HIGH_NUM", 7);
    g.start_play();
    const auto& names = game_text_tables().monster_names;
    // Monster numbers start at 1 and the table at 0. name(7, 2) gives "7. " followed by
    // names[6].cells[2], the Japanese column; column 5 is Russian and column 0 Korean.
    auto name = [&](int num, std::size_t language) { return std::to_string(num) + ". " + names[num - 1].cells[language]; };
    option_script& o = options(g);
    o.btn_l_click("ENGLISH");
    EXPECT_EQ(g.text("text_gate_first_text").text, "Summon monsters by tapping the Grimholt!");
    o.btn_l_click("JAPAN");
    EXPECT_EQ(g.text("text_gate_first_text").text, "Grimholtをタップしてモンスターを召喚しよう!");
    EXPECT_EQ(g.text("monster_high_name_text").text, name(7, 2));
    EXPECT_EQ(g.text("slot_1_monster_name_text").text, name(2, 2));
    // A monster on the gate: its name and letter lines follow the button; the empty prompt stays empty.
    monster_script::monster_num = 3;
    // Set together with the monster's number, because the two setters below write the gate's texts
    // in Japanese, the current language, and the next button press has to renew them from this
    // state.
    monster_script::monster_skill = "a";
    g.texts().monster_name_main_set(3);
    g.texts().monster_skill_text_set();
    // Kept as a copy, since the button overwrites the text it is compared with.
    const std::string japanese_letters = g.text("monster_skill_0_text").text;
    o.btn_l_click("RUSIA");
    EXPECT_EQ(g.text("monster_name_main_text").text, name(3, 5));
    EXPECT_NE(g.text("monster_skill_0_text").text, japanese_letters);
    // Being different from the Japanese line is not enough, as any other language would be too.
    // The line holds more than the letter's words, so the Russian cell is searched for within it.
    EXPECT_NE(g.text("monster_skill_0_text").text.find(game_text_tables().find("letter_a")->cells[5]), std::string::npos);
    // Russian has a prompt of its own, so an empty text here shows that the button did not put the
    // prompt back over a monster on the gate.
    EXPECT_EQ(g.text("text_gate_first_text").text, "");
    EXPECT_EQ(g.text("monster_high_name_text").text, name(7, 5));
    // A failed summon's line too.
    monster_script::monster_num = 0;
    // With no monster on the gate, this writes the failed line in Russian; the Korean button then
    // has to replace it. The table setters alone leave this line as it was.
    g.texts().monster_summon_failed();
    o.btn_l_click("KOREA");
    EXPECT_EQ(g.text("text_monster_failed_text").text, game_text_tables().find("summon_failed")->cells[0]);
}

TEST(option_languages, a_name_outside_the_six_lights_nothing_applies_nothing_and_is_not_stored) {
    text_game g;
    g.start_play();
    option_script& o = options(g);
    // Korean is chosen first so that keeping the language can be told from falling back to
    // English. An unknown stored setting becomes English at the start, but an unknown button name
    // must leave the current language in place.
    o.btn_l_click("KOREA");
    o.btn_l_click("KLINGON");
    EXPECT_EQ(text_script::language_string, "KOREA");
    EXPECT_EQ(g.text("option_bgm_label").text, "음악");
    EXPECT_EQ(g.store().get_string("LANGUAGE_STRING"), "KOREA");
    EXPECT_TRUE(g.log().contains("KLINGON"));
    const auto& buttons = o.controls.language_btn_Image;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->img, entry(o.controls.language_sprite_script, i == 1 ? 0 : 1)) << i;   // Korean stays lit
}

TEST(option_languages, opening_the_options_applies_the_current_language_again) {
    text_game g;
    g.store().set_string("LANGUAGE_STRING", "JAPAN");
    g.start_play();
    // The start has already written these labels in Japanese. Spoiling them is what shows that
    // opening the screen writes them again.
    g.text("option_bgm_label").text = "stale";
    g.text("option_pop_title").text = "stale";
    open_options(g);
    EXPECT_TRUE(g.object("canvas_option_pop").active_self());
    EXPECT_EQ(g.text("option_bgm_label").text, "音楽");
    EXPECT_EQ(g.text("option_pop_title").text, "オプション");
    EXPECT_EQ(options(g).controls.language_btn_Image[2]->img, entry(options(g).controls.language_sprite_script, 0));
}

// The sign-in state at start and after each answer of the service. Only the player's own "no"
// is kept as signed out; a service that could not be reached leaves the stored state as it was,
// so that the next start tries again.
TEST(option_sign_in, the_state_each_start_and_answer_leaves) {
    const struct {
        const char* name;
        // GAMES_LOGIN as found at the start: 0 for no decision yet, 1 for signed in, 2 for signed
        // out by the player.
        int stored;
        sign_in_result answer;
        // The options screen's own requests only; the duel screen's is added in the check.
        int sign_ins;
        int stored_after;
        bool looks_signed_in;
    } cases[] = {
        {"first start, signed in", 0, sign_in_result::signed_in, 1, 1, true},
        {"signed in before, signed in again", 1, sign_in_result::signed_in, 1, 1, true},
        {"first start, the player says no", 0, sign_in_result::cancelled, 1, 2, false},
        {"signed in before, the player says no", 1, sign_in_result::cancelled, 1, 2, false},
        {"signed out before: no attempt", 2, sign_in_result::signed_in, 0, 2, false},
        {"first start, the service unreachable", 0, sign_in_result::unreachable, 1, 0, false},
        {"signed in before, the service unreachable", 1, sign_in_result::unreachable, 1, 1, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        scripted_games_service games;
        games.answer = k.answer;
        // The service is declared before the game that uses it, so it is destroyed after it.
        text_game g(1, nullptr, nullptr, nullptr, nullptr, &games);
        // A row with 0 leaves the key out altogether, as on a real first start.
        if (k.stored != 0) g.store().set_int("GAMES_LOGIN", k.stored);
        g.start_play();
        const option_controls& c = options(g).controls;
        EXPECT_EQ(games.sign_ins, k.sign_ins + duel_sign_ins);
        EXPECT_EQ(g.store().get_int("GAMES_LOGIN"), k.stored_after);
        // The static copy has to agree with the store, in the unreachable cases too, where both
        // keep the earlier value.
        EXPECT_EQ(option_script::games_login, k.stored_after);
        // The four looks pair up crosswise: signed in shows entries 0 and 3, signed out shows 1
        // and 2.
        EXPECT_EQ(c.login_btn_Image->img, entry(c.login_sprite_script, k.looks_signed_in ? 0 : 1));
        EXPECT_EQ(c.logout_btn_Image->img, entry(c.login_sprite_script, k.looks_signed_in ? 3 : 2));
    }
}

TEST(option_sign_in, sign_out_asks_nothing_of_the_service_and_the_sign_in_button_undoes_it) {
    scripted_games_service games;
    text_game g(1, nullptr, nullptr, nullptr, nullptr, &games);
    g.start_play();
    option_script& o = options(g);
    // Already 2 here, one request from the options and one from the duel screen. The restart while
    // signed out adds only the duel's, making 3, and the sign-in button makes 4.
    const int asked = games.sign_ins;
    o.logout_btn_click();
    EXPECT_EQ(games.sign_ins, asked);
    EXPECT_EQ(g.store().get_int("GAMES_LOGIN"), 2);
    g.start_play();   // signed out stays signed out
    EXPECT_EQ(games.sign_ins, asked + duel_sign_ins);
    options(g).login_btn_click();
    EXPECT_EQ(games.sign_ins, asked + duel_sign_ins + 1);
    EXPECT_EQ(g.store().get_int("GAMES_LOGIN"), 1);
}

TEST(option_games_screens, the_leaderboard_gets_the_best_stage_and_shows_the_players_line) {
    // Each pair turns its literals into const char*, so both have the same type and can stand in
    // one list despite their different lengths.
    for (const auto& [language, you] : {std::pair{"ENGLISH", "You"}, std::pair{"KOREA", "나"}}) {
        SCOPED_TRACE(language);
        text_game g;
        g.store().set_string("LANGUAGE_STRING", language);
        g.store().set_int("PLAYER_LV", 1);
        g.store().set_int("GAME_STAGE", 37);
        g.store().set_int("GAME_STAGE_BEST", 37);
        g.start_play();
        open_options(g);
        option_script& o = options(g);
        o.games_ranking_show();
        EXPECT_TRUE(g.log().contains("best_stage = 37"));
        const std::string board = game_manager_script::game_manager_script_singleton->level_screen.leaderboard_stage_id;
        // The game was given no service of its own here, so it is expected to run on the local
        // one. The cast to a reference throws if it does not, which fails the test.
        EXPECT_EQ(dynamic_cast<local_games_service&>(g.eng().games()).best_score(board), 37);
        const option_controls& c = o.controls;
        // Takes the parents into account, so the pop-up only counts as shown because the options
        // screen was opened first.
        EXPECT_TRUE(c.leaderboard_pop_obj->active_in_hierarchy());
        EXPECT_TRUE(c.leaderboard_line_obj[0]->active_self());
        EXPECT_EQ(c.leaderboard_rank_text[0]->text, "1");
        EXPECT_EQ(c.leaderboard_name_text[0]->text, you);
        EXPECT_EQ(c.leaderboard_score_text[0]->text, "37");
        // The local board holds the player alone, so every line after the first has to be hidden.
        for (std::size_t i = 1; i < leaderboard_lines; ++i) EXPECT_FALSE(c.leaderboard_line_obj[i]->active_self()) << i;
        EXPECT_EQ(c.leaderboard_info_text->text, "");
        o.games_pop_close();
        EXPECT_FALSE(c.leaderboard_pop_obj->active_self());
    }
}

TEST(option_games_screens, a_board_of_many_shows_its_best_and_an_unreadable_one_says_so) {
    scripted_games_service games;
    text_game g(1, nullptr, nullptr, nullptr, nullptr, &games);
    g.start_play();
    option_script& o = options(g);
    const option_controls& c = o.controls;
    // The flag at the end of an entry marks the player's own. That line has to read "You" in place
    // of the stored name "Player", while the others keep their names.
    games.board = std::vector<leaderboard_entry>{
        {1, "Aria", 900, false}, {2, "Bo", 450, false}, {3, "Player", 12, true},
        {4, "Cy", 11, false},    {5, "Di", 10, false},  {6, "Ed", 9, false},
    };
    o.games_ranking_show();
    // Opening the ranking reports the best stage, which is 0 in a game with nothing stored. It is
    // checked before the later openings, which may add scores of their own.
    EXPECT_EQ(games.scores, std::vector<std::int64_t>{0});
    EXPECT_EQ(c.leaderboard_name_text[0]->text, "Aria");
    EXPECT_EQ(c.leaderboard_score_text[1]->text, "450");
    EXPECT_EQ(c.leaderboard_name_text[2]->text, "You");
    EXPECT_EQ(c.leaderboard_rank_text[4]->text, "5");
    for (game_object* line : c.leaderboard_line_obj) EXPECT_TRUE(line->active_self());

    // Read successfully but with no entries, which has its own message. The lines filled by the
    // previous board must disappear as well.
    games.board = std::vector<leaderboard_entry>{};
    o.games_ranking_show();
    EXPECT_EQ(c.leaderboard_info_text->text, "No score yet");
    for (game_object* line : c.leaderboard_line_obj) EXPECT_FALSE(line->active_self());

    // Removes the value itself, unlike the empty board above, so the screen has to tell a failed
    // load from a board without scores.
    games.board.reset();
    o.games_ranking_show();
    EXPECT_EQ(c.leaderboard_info_text->text, "Could not be loaded. Please try again later");
    for (game_object* line : c.leaderboard_line_obj) EXPECT_FALSE(line->active_self());
    // And the achievements screen of a service that cannot read them.
    o.games_archive_show();
    // Opening the achievements has to close the leaderboard, which was still open from the call
    // before.
    EXPECT_FALSE(c.leaderboard_pop_obj->active_self());
    EXPECT_EQ(c.achievement_info_text->text, "Could not be loaded. Please try again later");
}

TEST(option_games_screens, the_achievements_show_each_tier_reached_by_the_player_level) {
    text_game g;
    // 120 is past the tiers at 50 and 100 but short of the one at 150, so exactly the first two
    // lines read as reached.
    g.store().set_int("PLAYER_LV", 120);   // tiers 1 and 2
    g.store().set_string("LANGUAGE_STRING", "KOREA");
    g.start_play();
    open_options(g);
    option_script& o = options(g);
    o.games_archive_show();
    const option_controls& c = o.controls;
    EXPECT_TRUE(c.achievement_pop_obj->active_in_hierarchy());
    const char* const names[] = {"플레이어 레벨 50",  "플레이어 레벨 100", "플레이어 레벨 150",
                                 "플레이어 레벨 250", "플레이어 레벨 350", "플레이어 레벨 500"};
    for (std::size_t i = 0; i < achievement_lines; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.achievement_name_text[i]->text, names[i]);
        EXPECT_EQ(c.achievement_state_text[i]->text, i < 2 ? "달성" : "미달성");
    }
    // Index 0 is a reached tier and index 2 the first locked one.
    EXPECT_NE(c.achievement_icon_Image[0]->col.r, c.achievement_icon_Image[2]->col.r);   // a locked tier is dimmed
    // Opening the options again starts on the options themselves.
    game_manager_script::game_manager_script_singleton->menu_click("main");
    open_options(g);
    // Checks the pop-up's own flag. A pop-up merely hidden along with its closed parent would
    // still be set and would show up again here.
    EXPECT_FALSE(c.achievement_pop_obj->active_self());
    EXPECT_FALSE(c.leaderboard_pop_obj->active_self());
}

}  // namespace
}  // namespace grim
