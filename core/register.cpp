#include "core/register.h"

#include "core/btn_script.h"
#include "core/camera_re.h"
#include "core/game_manager_script.h"
#include "core/loading_script.h"
#include "core/pickups.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "core/speed_label.h"

namespace grim {

void register_core(component_registry& r) {
    r.add<game_manager_script>("game_manager_script")
        .method("game_quit", &game_manager_script::game_quit)
        .method("reset", &game_manager_script::reset)
        .method("speed_2_click", &game_manager_script::speed_2_click)
        .method("menu_click", &game_manager_script::menu_click)
        .method("player_state_pop_close", &game_manager_script::player_state_pop_close)
        .method("player_state_pop_open", &game_manager_script::player_state_pop_open)
        .method("class_up_pop_open", &game_manager_script::class_up_pop_open)
        .method("class_up_pop_close", &game_manager_script::class_up_pop_close)
        .method("player_class_up_btn_click", &game_manager_script::player_class_up_btn_click)
        .method("class_up_end_ok_click", &game_manager_script::class_up_end_ok_click)
        .method("daily_pop_close", &game_manager_script::daily_pop_close)
        .method("ad_canvas_hide", &game_manager_script::ad_canvas_hide)
        .method("dps_btn_click", &game_manager_script::dps_btn_click)
        .method("invasion_bonus_pop_close", &game_manager_script::invasion_bonus_pop_close)
        .method("daily_btn_click", &game_manager_script::daily_btn_click)
        .method("daily_pop_open", &game_manager_script::daily_pop_open);
    r.add<loading_script>("loading_script");
    r.add<camera_re>("camera_re");
    r.add<btn_script>("btn_script").method("mouse_down", &btn_script::mouse_down).method("mouse_up", &btn_script::mouse_up);
    r.add<sprite_script>("sprite_script");
    r.add<language_script>("language_script");
    r.add<sound_script>("sound_script")
        .method("score_up_sound_play", &sound_script::score_up_sound_play)
        .method("pop_open_play", &sound_script::pop_open_play);
    r.add<shop_script>("shop_script")
        .method("x2_btn_click", &shop_script::x2_btn_click)
        .method("shop_bonus_click", &shop_script::shop_bonus_click)
        .method("bonus_pop_close", &shop_script::bonus_pop_close);
    r.add<gold_script>("gold_script");
    r.add<mana_script>("mana_script");
    r.add<gem_script>("gem_script");
    r.add<box_script>("box_script");
    r.add<speed_label_script>("speed_label_script");
    r.add_state_reset(&game_manager_script::reset_statics);
    r.add_state_reset(&sound_script::reset_statics);
    r.add_state_reset(&shop_script::reset_statics);
}

}  // namespace grim
