#include "texts/register.h"

#include "texts/option_script.h"
#include "texts/text_script.h"

namespace grim {

void register_texts(component_registry& r) {
    r.add<text_script>("text_script")
        .method("game_language_set", &text_script::game_language_set)
        .method("text_korea_set", &text_script::text_korea_set)
        .method("text_english_set", &text_script::text_english_set)
        .method("text_japan_set", &text_script::text_japan_set)
        .method("text_china_set", &text_script::text_china_set)
        .method("text_taiwan_set", &text_script::text_taiwan_set)
        .method("text_rusia_set", &text_script::text_rusia_set);
    r.add<option_script>("option_script")
        .method("share_btn_click", &option_script::share_btn_click)
        .method("SendEmail", &option_script::SendEmail);
    r.add_state_reset(&text_script::reset_statics);
    r.add_state_reset(&option_script::reset_statics);
}

}  // namespace grim
