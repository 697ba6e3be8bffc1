/*
 * Enters the text components in the component registry, so that they and their methods can be
 * reached by name. Each type is added under a string, and the chained calls pair further strings
 * with member functions. Types that need no calls by name are added alone. The static state of two
 * of the classes is registered separately, as functions that put it back to its starting values.
 */
#include "texts/register.h"

#include "texts/cloudsave_script.h"
#include "texts/option_cloud.h"
#include "texts/option_script.h"
#include "texts/text_script.h"

namespace grim {

void register_texts(component_registry& r) {
    // The compiler does not compare a string with the method beside it, so renaming a method
    // leaves its registered name as it was.
    r.add<text_script>("text_script")
        .method("game_language_set", &text_script::game_language_set)
        .method("text_korea_set", &text_script::text_korea_set)
        .method("text_english_set", &text_script::text_english_set)
        .method("text_japan_set", &text_script::text_japan_set)
        .method("text_china_set", &text_script::text_china_set)
        .method("text_taiwan_set", &text_script::text_taiwan_set)
        .method("text_rusia_set", &text_script::text_rusia_set);
    // bgm_on_off, sound_on_off and btn_l_click take a text argument; the others take none.
    r.add<option_script>("option_script")
        .method("share_btn_click", &option_script::share_btn_click)
        .method("SendEmail", &option_script::SendEmail)
        .method("first_language_btn_set", &option_script::first_language_btn_set)
        .method("bgm_on_off", &option_script::bgm_on_off)
        .method("sound_on_off", &option_script::sound_on_off)
        .method("btn_l_click", &option_script::btn_l_click)
        .method("login_btn_click", &option_script::login_btn_click)
        .method("logout_btn_click", &option_script::logout_btn_click)
        .method("games_ranking_show", &option_script::games_ranking_show)
        .method("games_archive_show", &option_script::games_archive_show)
        .method("games_pop_close", &option_script::games_pop_close)
        .method("cloud_save_pop_open", &option_script::cloud_save_pop_open)
        .method("cloud_load_pop_open", &option_script::cloud_load_pop_open)
        .method("cloud_pop_close", &option_script::cloud_pop_close)
        .method("cloud_save_btn_click", &option_script::cloud_save_btn_click)
        .method("cloud_end_btn_click", &option_script::cloud_end_btn_click)
        .method("cloud_load_btn_click", &option_script::cloud_load_btn_click);
    r.add<cloudsave_script>("cloudsave_script");
    r.add<option_cloud_objects>("option_cloud_objects");
    // Statics outlive the components, so a new screen object alone would not clear games_login or
    // the current language.
    r.add_state_reset(&text_script::reset_statics);
    r.add_state_reset(&option_script::reset_statics);
}

}  // namespace grim
