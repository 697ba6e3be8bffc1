#include "battle/damage_num_script.h"

#include <algorithm>
#include <cmath>

#include "battle/castle_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "platform/scene_fields.h"
#include "platform/ui.h"

namespace grim {

namespace {
constexpr float scale_start = 1.05f;
constexpr float scale_grow = 0.2f;
constexpr float scale_shrink = 0.12f;
constexpr float hold_seconds = 1.0f;
constexpr float drift_rate = 5.0f;

void set_scale(game_object& o, float s) { o.local_scale = {s, s, s}; }

// A number's letters, in the set's units: about six tenths of the size wide each, and a line high.
vec2 number_size(const ui_text& t) {
    const float size = static_cast<float>(std::max(t.max_size, 1));
    return {0.6f * size * static_cast<float>(std::max<std::size_t>(t.text.size(), 1)), 1.2f * size};
}
}  // namespace

void damage_num_script::bind_fields(field_binder& b) {
    bind_family(b, "damage_num_set", damage_num_obj);
    bind_family(b, "damage_num_set", damage_num_text);
    auto skill = [&b](std::string_view name, skill_number& n) {
        b.object(std::string(name) + "_obj", n.obj, field_need::optional);
        b.component_ref(std::string(name) + "_text", n.text, field_need::optional);
    };
    skill(GRIM_FIELD(damage_num_skill_1));
    skill(GRIM_FIELD(damage_num_skill_2));
    skill(GRIM_FIELD(damage_num_skill_7));
    skill(GRIM_FIELD(damage_num_skill_8));
    skill(GRIM_FIELD(damage_num_skill_p2_1));
    skill(GRIM_FIELD(damage_num_skill_p2_2));
    skill(GRIM_FIELD(damage_num_skill_p2_7));
    skill(GRIM_FIELD(damage_num_skill_p1_1));
    skill(GRIM_FIELD(damage_num_skill_p1_2));
    skill(GRIM_FIELD(damage_num_skill_p1_7));
    b.component_ref(GRIM_FIELD(castle_set_castle_script), field_need::optional);
}

void damage_num_script::start() {
    for (game_object* o : damage_num_obj) o->set_active(false);
    for (skill_number* n : {&damage_num_skill_1, &damage_num_skill_2, &damage_num_skill_7, &damage_num_skill_8})
        if (n->obj != nullptr) n->obj->set_active(false);
    hit_nor_color = {1, 0.9f, 0, 1};
    hit_cri_color = {1, 0.5f, 0, 1};
    damage_num_start_max_size = 1.8f;
    skill_pvp_start_pos_y = 0;
    skill_pvp_end_pos_y = 80;
}

void damage_num_script::damage_start(const std::string& damage_num) { show_hit(1, damage_num); }

void damage_num_script::damage_start_player_1(const std::string& damage_num) { show_hit(2, damage_num); }

void damage_num_script::damage_start_player_2(const decimal_number& damage_num) {
    if (auto* g = game_manager_script::game_manager_script_singleton) g->number_string_change_gold(damage_num);
    show_hit(3, game_manager_script::number_string);
}

// The steps every hit shares: the hit effect, where the number starts, and the first free slot.
void damage_num_script::show_hit(int side, const std::string& text) {
    if (auto* e = effect_manager::effect_manager_singlton) e->hit_play(side);
    damage_pos_chk = side;
    if (side == 1) {
        random_source& rnd = eng().random();
        if (game_manager_script::game_state == "map") {
            damage_num_ran_y_pos = static_cast<float>(rnd.range(250, 300));
            damage_num_y_pos = 150;
            effect_manager::hit_x_pos = rnd.range(-1.0f, 1.0f);
        } else {
            damage_num_ran_y_pos = static_cast<float>(rnd.range(500, 550));
            damage_num_y_pos = 400;
        }
    }
    for (int n = 1; n <= pool_size; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (damage_num_obj[i]->active_self()) continue;
        damage_num_text[i]->text = text;
        start_routine(damage_ani_start(n), "damage_ani_start");
        return;
    }
    // Every slot is busy: the number is dropped; the hit effect has played.
}

routine damage_num_script::damage_ani_start(int num) {
    if (num < 1 || num > pool_size) co_return;
    const std::size_t i = static_cast<std::size_t>(num - 1);
    const std::uint32_t use = ++slot_use_[i];
    game_object& obj = *damage_num_obj[i];
    ui_text& text = *damage_num_text[i];

    max_size = 30;
    mins_size = 23;
    if (monster_script::cri_chk_bool) {
        text.max_size = max_size;
        text.col = hit_cri_color;
    } else {
        text.max_size = mins_size;
        text.col = hit_nor_color;
    }
    const float x = effect_manager::hit_x_pos * 100;
    if (damage_pos_chk == 1) {
        ran_y_pos[i] = damage_num_ran_y_pos;
        obj.local_position = {x, damage_num_y_pos, 0};
    } else {
        const float y = effect_manager::hit_y_pos * 100;
        ran_y_pos[i] = y + 50;
        obj.local_position = {x, y, 0};
    }
    place_clear_of_others(i, damage_pos_chk == 1);
    obj.set_active(true);
    set_scale(obj, scale_start);

    // A number that has since taken this slot (after damage_num_all_hide) is not ours to touch.
    auto superseded = [this, i, use] { return slot_use_[i] != use; };
    while (obj.local_scale.x <= damage_num_start_max_size) {
        set_scale(obj, obj.local_scale.x + scale_grow);
        co_await next_frame{};
        if (superseded()) co_return;
    }
    while (obj.local_scale.x > 1) {
        set_scale(obj, obj.local_scale.x - scale_shrink);
        co_await next_frame{};
        if (superseded()) co_return;
    }
    co_await wait_seconds(hold_seconds);
    if (superseded()) co_return;
    obj.set_active(false);
}

// Numbers that land together stand side by side or stack, so that each stays readable: a number
// takes the first place where its letters (as large as they pop) meet no other shown number's:
// its own, else a column of the castle, then the same a row lower, towards the castle and away
// from the title above, and never on the stage strip or the waiting treasure box; it keeps its
// own place when the field is full.
void damage_num_script::place_clear_of_others(std::size_t i, bool may_move_aside) {
    constexpr float pop = 1.3f;   // the numbers pop up larger, then shrink back
    game_object& obj = *damage_num_obj[i];
    const vec2 size = number_size(*damage_num_text[i]);
    // The stage strip's plate (play_castle), in the set's units: its right end and its height.
    constexpr float strip_right = -118, strip_bottom = 530, strip_top = 560;
    auto meets_strip = [&](float x, float y) {
        return x - size.x * 0.5f * pop < strip_right && y + size.y * 0.5f > strip_bottom && y - size.y * 0.5f < strip_top;
    };
    // The treasure box beside the castle, its Tap! under it, while it waits for a tap; taken into
    // the set's units from its canvas place.
    const effect_manager* fx = effect_manager::effect_manager_singlton;
    const game_object* box = fx != nullptr ? fx->box_btn_obj : nullptr;
    const game_object* set = obj.parent();
    auto meets_box = [&](float x, float y) {
        if (box == nullptr || set == nullptr || !box->active_self() || set->local_scale.x <= 0) return false;
        constexpr float label_below = 98;   // the Tap! plate's bottom under the box's centre
        const float s = set->local_scale.x;
        const vec3 b = box->local_position, at = set->local_position;
        const float left = (b.x - box->rect_size.x * 0.5f - at.x) / s, right = (b.x + box->rect_size.x * 0.5f - at.x) / s;
        const float bottom = (b.y - label_below - at.y) / s, top = (b.y + box->rect_size.y * 0.5f - at.y) / s;
        return x - size.x * 0.5f * pop < right && x + size.x * 0.5f * pop > left && y - size.y * 0.5f < top &&
               y + size.y * 0.5f > bottom;
    };
    auto clear = [&](float x, float y) {
        if (meets_strip(x, y) || meets_box(x, y)) return false;
        for (std::size_t j = 0; j < damage_num_obj.size(); ++j) {
            if (j == i || !damage_num_obj[j]->active_self()) continue;
            const vec2 other = number_size(*damage_num_text[j]);
            if (std::abs(damage_num_obj[j]->local_position.x - x) < (size.x + other.x) * 0.5f * pop &&
                std::abs(ran_y_pos[j] - y) < (size.y + other.y) * 0.5f)
                return false;
        }
        return true;
    };
    // Over the castle, clear of the stage strip: its own place when it is free, else the three
    // columns of the castle, nearest first (in the set's units).
    constexpr int rows = 6;
    constexpr float column = 110;
    // A number at the height of the stage strip, left of the castle's top, stands right of it.
    if (meets_strip(obj.local_position.x, ran_y_pos[i])) obj.local_position.x = strip_right + size.x * 0.5f * pop;
    const float x0 = obj.local_position.x, y0 = ran_y_pos[i];
    if (clear(x0, y0)) return;
    float places[3] = {0, -column, column};
    std::sort(places, places + 3, [x0](float a, float b) { return std::abs(a - x0) < std::abs(b - x0); });
    if (!may_move_aside) places[0] = x0;
    // The first place clear of everything; when the field is full, the first at least clear of
    // the strip and the box.
    for (const bool of_others : {true, false}) {
        for (int row = 0; row < rows; ++row) {
            const float y = y0 - static_cast<float>(row) * size.y;
            for (int k = 0; k < (may_move_aside ? 3 : 1); ++k) {
                if (of_others ? !clear(places[k], y) : meets_strip(places[k], y) || meets_box(places[k], y)) continue;
                obj.local_position.x = places[k];
                ran_y_pos[i] = y;
                return;
            }
        }
    }
}

void damage_num_script::damage_num_all_hide() {
    for (game_object* o : damage_num_obj) o->set_active(false);
}

void damage_num_script::fixed_update() { drift(eng().time().delta_time()); }

void damage_num_script::drift(float step_time) {
    const float t = std::clamp(step_time * drift_rate, 0.0f, 1.0f);
    for (std::size_t i = 0; i < damage_num_obj.size(); ++i) {
        game_object& o = *damage_num_obj[i];
        if (!o.active_self()) continue;
        vec3& p = o.local_position;
        p = {p.x, p.y + (ran_y_pos[i] - p.y) * t, 0};
    }
    skill_num_drift(t);
}

}  // namespace grim
