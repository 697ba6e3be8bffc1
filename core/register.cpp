/*
 * Fills a component registry with the core component types, each under a text name, and with those
 * of their member functions that can be picked by text. A type is added first and its methods are
 * chained onto the result, so a chain belongs to the type that opens it. Reset functions for the
 * classes with shared state are handed over last. Nothing here creates a component or calls a
 * registered method: the function only records names and pointers in the registry it is given.
 */
#include "core/register.h"

#include "core/ads_manager.h"
#include "core/btn_script.h"
#include "core/camera_re.h"
#include "core/game_manager_script.h"
#include "core/loading_script.h"
#include "core/pickups.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "core/speed_label.h"

namespace grim {

// The registry is taken by reference, so the entries stay with the caller and nothing is returned.
// Types such as castle_script, skill_script and invasion_script, which load_game looks up in the
// scene, are not added here, so this is not the full set of the game's components.
void register_core(component_registry& r) {
    // The compiler checks the member pointer but not the text beside it, so a misspelled text
    // still builds and registers the method under the wrong name. load_game and save_game have no
    // entry, so this chain does not make them reachable by name.
    r.add<game_manager_script>("game_manager_script")
        .method("game_quit", &game_manager_script::game_quit)
        .method("reset", &game_manager_script::reset)
        .method("reset_pop_open", &game_manager_script::reset_pop_open)
        .method("reset_pop_close", &game_manager_script::reset_pop_close)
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
        .method("daily_pop_open", &game_manager_script::daily_pop_open)
        .method("ad_btn_click", &game_manager_script::ad_btn_click);
    r.add<loading_script>("loading_script");
    r.add<camera_re>("camera_re");
    r.add<btn_script>("btn_script").method("mouse_down", &btn_script::mouse_down).method("mouse_up", &btn_script::mouse_up);
    // No header included above is named after this type or language_script; both declarations
    // arrive through the others, so removing an include that looks unrelated can break these two
    // rows.
    r.add<sprite_script>("sprite_script");
    r.add<language_script>("language_script");
    r.add<sound_script>("sound_script")
        .method("score_up_sound_play", &sound_script::score_up_sound_play)
        .method("pop_open_play", &sound_script::pop_open_play);
    // The texts repeat the members' spelling exactly, as in shop_tickete_pop_open and
    // ticket_nomal_gem_click; changing only the text changes the name the method is registered
    // under. save_wait_time is left out: save_game finds the component and calls it directly.
    r.add<shop_script>("shop_script")
        .method("x2_btn_click", &shop_script::x2_btn_click)
        .method("shop_bonus_click", &shop_script::shop_bonus_click)
        .method("bonus_pop_close", &shop_script::bonus_pop_close)
        .method("shop_set_pop_open", &shop_script::shop_set_pop_open)
        .method("shop_set_pop_close", &shop_script::shop_set_pop_close)
        .method("shop_buy_gem_btn_click", &shop_script::shop_buy_gem_btn_click)
        .method("shop_buy_pop_close", &shop_script::shop_buy_pop_close)
        .method("shop_buy_gem_ok", &shop_script::shop_buy_gem_ok)
        .method("shop_buy_pop_pack", &shop_script::shop_buy_pop_pack)
        .method("shop_gem_pop_open", &shop_script::shop_gem_pop_open)
        .method("shop_gem_pop_close", &shop_script::shop_gem_pop_close)
        .method("grant_pack", &shop_script::grant_pack)
        .method("pack_buy_click", &shop_script::pack_buy_click)
        .method("shop_revive_pop_open", &shop_script::shop_revive_pop_open)
        .method("shop_revive_pop_close", &shop_script::shop_revive_pop_close)
        .method("x_set_view_click", &shop_script::x_set_view_click)
        .method("revive_buy_normal_gem_click", &shop_script::revive_buy_normal_gem_click)
        .method("revive_buy_normal_mana_click", &shop_script::revive_buy_normal_mana_click)
        .method("revive_buy_normal_gold_click", &shop_script::revive_buy_normal_gold_click)
        .method("revive_buy_high_gem_click", &shop_script::revive_buy_high_gem_click)
        .method("revive_buy_high_mana_click", &shop_script::revive_buy_high_mana_click)
        .method("revive_buy_high_gold_click", &shop_script::revive_buy_high_gold_click)
        .method("shop_tickete_pop_open", &shop_script::shop_tickete_pop_open)
        .method("shop_ticket_pop_close", &shop_script::shop_ticket_pop_close)
        .method("ticket_nomal_gem_click", &shop_script::ticket_nomal_gem_click)
        .method("ticket_nomal_mana_click", &shop_script::ticket_nomal_mana_click)
        .method("ticket_nomal_mana_click_10", &shop_script::ticket_nomal_mana_click_10)
        .method("ticket_45_gem_click", &shop_script::ticket_45_gem_click)
        .method("ticket_45_mana_click", &shop_script::ticket_45_mana_click)
        .method("ticket_45_mana_click_10", &shop_script::ticket_45_mana_click_10);
    r.add<ads_manager>("ads_manager")
        .method("consent_agree", &ads_manager::consent_agree)
        .method("consent_decline", &ads_manager::consent_decline)
        .method("OpenPrivacyOptions", &ads_manager::OpenPrivacyOptions)
        .method("ShowAds", &ads_manager::ShowAds)
        .method("LoadAd", &ads_manager::LoadAd)
        .method("ShowBanner", &ads_manager::ShowBanner)
        .method("HideBanner", &ads_manager::HideBanner)
        .method("RewardShow", &ads_manager::RewardShow);
    // From here to speed_label_script, only the type itself gets a name, with no methods to pick
    // by text.
    r.add<gold_script>("gold_script");
    r.add<mana_script>("mana_script");
    r.add<gem_script>("gem_script");
    r.add<box_script>("box_script");
    r.add<speed_label_script>("speed_label_script");
    // Static members outlive the component, so a new instance does not by itself clear them. The
    // game manager's gold_total and game_stage are such values: the hook that load_game sets
    // before each store commit reads them without an instance. A static added to one of these four
    // classes is covered only once its reset_statics handles it.
    r.add_state_reset(&game_manager_script::reset_statics);
    r.add_state_reset(&sound_script::reset_statics);
    r.add_state_reset(&shop_script::reset_statics);
    r.add_state_reset(&ads_manager::reset_statics);
}

}  // namespace grim
