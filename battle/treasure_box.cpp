// The treasure box a falling castle sometimes drops. It counts down 7 s with its button shown;
// a tap opens it (at once, or through the rewarded ad "box") into a first load of coins, gems and
// mana and eight more waves over 2.4 s, and for part of that time every coin collected is worth
// (stage + 2 × the weighted slot monsters) coins. An unopened box fades when its count runs out.
#include <array>

#include "battle/effect_manager.h"
#include "core/ads_manager.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "core/sound_script.h"
#include "platform/scene_fields.h"
#include "platform/world.h"

namespace grim {

namespace {

using gm = game_manager_script;

constexpr vec3 box_home{box_script::rest_x, box_script::rest_y, 0};

// The eight waves after the opening, 0.3 s apart: five coins each, and these gems and mana.
struct box_wave {
    int gems;
    int mana;
};
constexpr std::array<box_wave, 8> box_waves{{{2, 2}, {0, 2}, {0, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 1}, {0, 1}}};
constexpr int coins_per_wave = 5;
constexpr int multiplied_from_wave = 4;   // the coin multiplier holds from this wave's coins on

// The pool requests launch at least one pickup; a wave without gems asks for none.
void launch(effect_manager& m, int coins, int gems, int mana) {
    for (int i = 0; i < coins; ++i) m.gold_get_start();
    if (gems > 0) m.gem_drop(gems);
    if (mana > 0) m.mana_drop(mana);
}

}  // namespace

void effect_manager::bind_box_fields(field_binder& b) {
    b.object(GRIM_FIELD(box_btn_obj));
    b.object(GRIM_FIELD(box_obj));
    b.component_ref(GRIM_FIELD(box_SpriteRenderer));
    b.component_ref(GRIM_FIELD(box_sprite_script));
}

void effect_manager::show_box_frame(int frame) {
    if (auto s = box_sprite_script->at(frame)) box_SpriteRenderer->img = *s;
}

void effect_manager::box_drop() {
    box_btn_obj->set_active(true);
    box_closed_bool = true;
    if (sound_script::sound_singleton != nullptr) sound_script::sound_singleton->alarm_sound_play();
    box_box_script->set_enabled(true);
    start_routine(box_box_script->box_corou(), "box_corou");
}

void effect_manager::box_count_start() {
    box_hide_count = 7;
    start_routine(box_hide_count_corou(), "box_hide_count_corou");
}

routine effect_manager::box_hide_count_corou() {
    if (box_hide_count < 0) {
        start_routine(box_hide_corou(), "box_hide_corou");
        co_return;
    }
    for (;;) {
        co_await wait_seconds(1);
        box_hide_count -= 1;
        if (box_hide_count < 0) {
            start_routine(box_hide_corou(), "box_hide_corou");
            co_return;
        }
    }
}

void effect_manager::box_click() {
    if (gm::game_state != "main" && gm::game_state != "monster" && gm::game_state != "monster_resist") return;
    if (!box_closed_bool) return;
    if (gm::shop_ad_item == 1) {
        box_open();
        return;
    }
    ads = eng().active_scene()->find_component<ads_manager>(true);
    if (ads == nullptr) return;
    ads->ad_name = "box";
    ads->RewardShow();
}

// A box opens once per drop; its button goes at once.
void effect_manager::box_open() {
    if (!box_closed_bool) return;
    box_closed_bool = false;
    box_btn_obj->set_active(false);
    show_box_frame(1);
    box_hide_count = 0;
    start_routine(box_open_corou(), "box_open_corou");
    start_routine(box_open_ani_corou(), "box_open_ani_corou");
    launch(*this, 30, 2, 7);
}

routine effect_manager::box_open_corou() {
    co_await wait_seconds(0.3f);
    for (std::size_t w = 0; w < box_waves.size(); ++w) {
        if (w > 0) co_await wait_seconds(0.3f);
        if (static_cast<int>(w) + 1 == multiplied_from_wave) box_open_gold_bool = true;
        launch(*this, coins_per_wave, box_waves[w].gems, box_waves[w].mana);
    }
    co_await wait_seconds(1);
    box_open_gold_bool = false;
}

routine effect_manager::box_open_ani_corou() {
    constexpr float hops[] = {0.06f, 0.04f, 0.02f, -0.02f, -0.04f, -0.06f};
    vec3& p = box_obj->local_position;
    p.x = box_script::rest_x;
    for (std::size_t i = 0; i < std::size(hops); ++i) {
        box_obj->local_position.y += hops[i];
        if (i + 1 < std::size(hops)) co_await wait_003;
    }
}

routine effect_manager::box_hide_corou() {
    box_btn_obj->set_active(false);
    box_closed_bool = false;
    co_await wait_seconds(1);
    for (;;) {
        box_SpriteRenderer->col = {1, 1, 1, box_SpriteRenderer->col.a - 0.02f};
        if (box_SpriteRenderer->col.a <= 0) break;
        co_await next_frame{};
    }
    box_obj->set_active(false);
    box_SpriteRenderer->col = {1, 1, 1, 1};
    show_box_frame(0);
    box_box_script->set_enabled(false);
    box_hide_count = 0;
    box_obj->local_position = {box_home.x, box_home.y, box_obj->local_position.z};
}

void effect_manager::box_obj_hide() {
    box_btn_obj->set_active(false);
    box_obj->set_active(false);
    box_closed_bool = false;
}

}  // namespace grim
