// The options screen's music and effects switches and its six language buttons, with what they
// store, and the binding of everything the screen's controls show.
#include <algorithm>

#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "texts/option_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

constexpr float bgm_on_volume = 1.0f;
constexpr float sound_on_volume = 0.7f;

// A missing image, list or sprite leaves the picture unchanged, so callers need no tests of their
// own.
void look(ui_image* image, const sprite_script* list, int index) {
    if (image == nullptr || list == nullptr) return;
    if (auto s = list->at(index)) image->img = *s;
}

// One switch: "on" or "off" moves the source's volume and the saved flag; the two buttons and the
// stored key follow the flag whatever the text was.
void switch_set(option_script& o, const std::string& what, audio_source* source, float on_volume, int& save,
                ui_image* on_image, ui_image* off_image, std::string_view key) {
    // `save` refers to the screen's own flag. A text that is neither word leaves volume and flag
    // alone, and the lines below then draw and store the old state again.
    if (what == "on") {
        if (source != nullptr) source->set_volume(on_volume);
        save = 0;
    } else if (what == "off") {
        if (source != nullptr) source->set_volume(0);
        save = 1;
    }
    // The flag doubles as a sprite index: on (0) draws sprite 0 on the first button and 2 on the
    // second, off (1) draws 1 and 3.
    look(on_image, o.controls.on_off_sprite_script, save);
    look(off_image, o.controls.on_off_sprite_script, save + 2);
    o.eng().store().set_int(key, save);
}

}  // namespace

// bind_fields of the option screen calls this after binding its own fields. Single components,
// scene objects and lists each need their own kind of call.
void option_controls::bind(field_binder& b) {
    b.component_ref(GRIM_FIELD(bgm_AudioSource));
    b.component_ref(GRIM_FIELD(sound_AudioSource));
    b.component_ref(GRIM_FIELD(on_off_sprite_script));
    b.component_ref(GRIM_FIELD(bgm_on_Image));
    b.component_ref(GRIM_FIELD(bgm_off_Image));
    b.component_ref(GRIM_FIELD(sound_on_Image));
    b.component_ref(GRIM_FIELD(sound_off_Image));
    b.component_ref(GRIM_FIELD(language_sprite_script));
    bind_list(b, GRIM_FIELD(language_btn_Image));
    b.component_ref(GRIM_FIELD(login_sprite_script));
    b.component_ref(GRIM_FIELD(login_btn_Image));
    b.component_ref(GRIM_FIELD(logout_btn_Image));
    b.object(GRIM_FIELD(leaderboard_pop_obj));
    bind_list(b, GRIM_FIELD(leaderboard_line_obj));
    bind_list(b, GRIM_FIELD(leaderboard_rank_text));
    bind_list(b, GRIM_FIELD(leaderboard_name_text));
    bind_list(b, GRIM_FIELD(leaderboard_score_text));
    b.component_ref(GRIM_FIELD(leaderboard_info_text));
    b.object(GRIM_FIELD(achievement_pop_obj));
    bind_list(b, GRIM_FIELD(achievement_name_text));
    bind_list(b, GRIM_FIELD(achievement_state_text));
    bind_list(b, GRIM_FIELD(achievement_icon_Image));
    b.component_ref(GRIM_FIELD(achievement_info_text));
}

void option_script::start() {
    // Any stored number but 0 counts as off. The switch writes its flag back, so a stored 5
    // becomes 1.
    bgm_on_off(stored_int(eng(), "BGM_SAVE") != 0 ? "off" : "on");
    sound_on_off(stored_int(eng(), "SOUND_SAVE") != 0 ? "off" : "on");
    games_login = stored_int(eng(), "GAMES_LOGIN");
    // Both 0 and 1 lead to a sign-in attempt; only 2 keeps the player signed out. The else branch
    // asks nothing of the service: it stores 2 again and sets the looks. Any other number leaves
    // the buttons as the scene has them.
    if (games_login == 0 || games_login == 1) {
        login_btn_click();
    } else if (games_login == 2) {
        logout_btn_click();
    }
}

void option_script::bgm_on_off(const std::string& what) {
    switch_set(*this, what, controls.bgm_AudioSource, bgm_on_volume, bgm_save, controls.bgm_on_Image,
               controls.bgm_off_Image, "BGM_SAVE");
}

void option_script::sound_on_off(const std::string& what) {
    switch_set(*this, what, controls.sound_AudioSource, sound_on_volume, sound_save, controls.sound_on_Image,
               controls.sound_off_Image, "SOUND_SAVE");
}

void option_script::first_language_btn_set() {
    load_lock_set();
    games_pop_close();
    // The argument is a reference to the static language_string itself, which the table setter
    // rewrites while btn_l_click is still comparing it. The setter called for a code must
    // therefore write that same code back.
    btn_l_click(text_script::language_string);
}

void option_script::btn_l_click(const std::string& what) {
    // Tested before anything is drawn or stored, so an unknown code leaves the lit button, the
    // texts and the saved language as they were.
    if (std::find(option_languages.begin(), option_languages.end(), what) == option_languages.end()) {
        // Only a language of the game is ever stored: another value would show as English at the next start.
        eng().log().line("language button '" + what.substr(0, 40) + "' names no language of the game; nothing changes");
        return;
    }
    // All buttons get the unlit sprite first; the loop below then lights the chosen one with
    // sprite 0.
    for (ui_image* image : controls.language_btn_Image) look(image, controls.language_sprite_script, 1);
    text_script* texts = text_script::text_script_singlton;
    // In the order of the buttons.
    using table_set = void (*)(text_script&);
    // Entry i must belong to option_languages[i]. This is not the numbering apply_table uses:
    // index 3 here calls text_rusia_set, which applies table 5, while table 3 is China. A button's
    // index can't be passed to apply_table.
    static constexpr table_set tables[] = {
        [](text_script& t) { t.text_english_set(); }, [](text_script& t) { t.text_korea_set(); },
        [](text_script& t) { t.text_japan_set(); },   [](text_script& t) { t.text_rusia_set(); },
        [](text_script& t) { t.text_china_set(); },   [](text_script& t) { t.text_taiwan_set(); }};
    for (std::size_t i = 0; i < option_languages.size(); ++i) {
        if (what != option_languages[i]) continue;
        look(controls.language_btn_Image[i], controls.language_sprite_script, 0);
        if (texts != nullptr) tables[i](*texts);
    }
    // apply_table stores the code too, but it does not run when the scene has no text_script; this
    // line keeps the choice in that case.
    eng().store().set_string("LANGUAGE_STRING", what);
    if (game_manager_script* gm = game_manager_script::game_manager_script_singleton) gm->slot_all_set();
    // Has to follow the table setter, because it rewrites the visible texts from language_string
    // and the strings that setter has just filled.
    if (texts != nullptr) texts->shown_texts_set();
}

}  // namespace grim
