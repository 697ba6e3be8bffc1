/*
 * Lays out the battle skill bar for one of three modes and turns a tap on an icon into a running
 * skill. The start method fills a table of layers indexed by mode and skill, and clicks, resets
 * and the timed routines all share it. A layout call places the icons from a set string and shows
 * only that mode's layers. A tap is checked against the game state and the layer's ready flag,
 * then handed to a routine chosen by skill number. Resets only write the layer's fields, which the
 * running routines read back when they next wake.
 */
#include "skills/skill_script.h"

#include <algorithm>
#include <utility>

#include "battle/damage_num_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "invasion/invasion_script.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/skill_catalogue.h"

namespace grim {

namespace {
// Indexed by skill_mode, so the order must match the enum.
constexpr std::array<std::string_view, skill_mode_count> mode_layer_names{"main", "map", "pvp"};
constexpr std::array<float, 5> bar_place_x{-72, -36, 0, 36, 72};
constexpr float icon_hidden_x = -1000;

// Looks only at direct children and returns the first match. A null parent gives null, so an icon
// that was not bound leaves its layer's pointers null instead of failing.
game_object* child_named(game_object* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    for (game_object* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

template <class T>
T* child_component(game_object* parent, std::string_view name) {
    game_object* o = child_named(parent, name);
    return o == nullptr ? nullptr : o->get_component<T>();
}

void set_alpha(ui_image* image, float a) {
    if (image != nullptr) image->col.a = a;
}
}  // namespace

void skill_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(skill_9_rotation));
    b.component_ref(GRIM_FIELD(skill_10_rotation));
    // The lookup names count from 1 while the array counts from 0, so "skill_1_obj" lands in
    // element 0.
    for (int n = 1; n <= bar_skill_count; ++n)
        b.object("skill_" + std::to_string(n) + "_obj", skill_obj[static_cast<std::size_t>(n - 1)], field_need::optional);
    b.object(GRIM_FIELD(skill_gold_lock_obj), field_need::optional);
    b.component_ref(GRIM_FIELD(boss_bar_Image), field_need::optional);
    b.component_ref(GRIM_FIELD(boss_time_bar_text), field_need::optional);
    b.component_ref(GRIM_FIELD(invasion_time_text), field_need::optional);
    b.component_ref(GRIM_FIELD(damage_num_damage_num_script), field_need::optional);
    b.component_ref(GRIM_FIELD(canvas_pvp_pop_pvp_script), field_need::optional);
}

void skill_script::start() {
    skill_5_speed_up_speed = 1.25f;
    // Replaces the default cooldowns with the catalogue's; each later cast computes its final
    // cooldown from these values.
    for (int n = 1; n <= active_skill_count; ++n)
        skill_cool_time[static_cast<std::size_t>(n - 1)] = skill_catalogue_entry(n)->cool_time;
    // Each icon holds one layer per mode: the overlay, the countdown and, for the buffs, the
    // active time and the ring.
    for (int m = 0; m < skill_mode_count; ++m) {
        for (int n = 1; n <= active_skill_count; ++n) {
            skill_layer& l = layer(n, static_cast<skill_mode>(m));
            l = skill_layer{};
            // Steal Gold in the duel keeps a blank layer, so its null pointers must be tolerated
            // wherever all layers are walked.
            if (!has_layer(n, static_cast<skill_mode>(m))) continue;
            game_object* o = child_named(skill_obj[static_cast<std::size_t>(n - 1)], mode_layer_names[static_cast<std::size_t>(m)]);
            l.layer = o;
            l.fill = child_component<ui_image>(o, "fill");
            l.text = child_component<ui_text>(o, "text");
            // Skills 3 to 6 are the buffs; the other layers keep act_text and rotation null.
            if (n >= 3 && n <= 6) {
                l.act_text = child_component<ui_text>(o, "act_text");
                l.rotation = child_component<ui_image>(o, "ring");
            }
            set_fill(l, 0);
            if (l.text != nullptr) l.text->text.clear();
            if (l.act_text != nullptr) l.act_text->text.clear();
            set_alpha(l.rotation, 0);
        }
    }
    // The flags are static and outlive this component, so a buff cut off by a scene change would
    // otherwise still read as on.
    for (int n = 3; n <= 6; ++n)
        for (int m = 0; m < skill_mode_count; ++m)
            if (bool* f = act_flag(n, static_cast<skill_mode>(m))) *f = false;
    start_routine(skill_9_10_rotate(), "skill_9_10_rotate");
}

routine skill_script::skill_9_10_rotate() {
    for (;;) {
        // The step is per frame rather than per second, so the turning speed follows the frame
        // rate.
        for (ui_image* ring : {skill_9_rotation, skill_10_rotation})
            if (ring != nullptr) ring->object().local_rotation -= 1.5f;
        co_await next_frame{};
    }
}

// Hands back the address of the static flag so that one routine body can serve every buff and
// mode. Each array is in skill_mode order, and callers must check for null because skill 4 has a
// flag only in the stage.
bool* skill_script::act_flag(int skill, skill_mode m) {
    const std::size_t i = static_cast<std::size_t>(m);
    switch (skill) {
    case 3: return std::array<bool*, 3>{&skill_3_act_bool, &skill_3_act_bool_map, &skill_3_act_bool_pvp}[i];
    case 4: return m == skill_mode::main ? &skill_4_act_bool : nullptr;
    case 5: return std::array<bool*, 3>{&skill_5_act_bool, &skill_5_act_bool_map, &skill_5_act_bool_pvp}[i];
    case 6: return std::array<bool*, 3>{&skill_6_act_bool, &skill_6_act_bool_map, &skill_6_act_bool_pvp}[i];
    default: return nullptr;
    }
}

// Skill 4 has an empty name because skill_click refuses it in the duel; numbers outside 1 to 8
// also give an empty name.
std::string_view skill_script::duel_name(int skill) {
    static constexpr std::array<std::string_view, active_skill_count> names{"bolt", "fire",  "cri", "",
                                                                            "speed", "power", "ice", "poison"};
    return skill >= 1 && skill <= active_skill_count ? names[static_cast<std::size_t>(skill - 1)] : "";
}

// ---- the layout ----

void skill_script::passive_flags_from(const std::string& skill_set) {
    // Searches the whole string, whatever the place, and skill 10 is written 'a' so that each
    // place stays one character.
    skill_9_act_bool = skill_set.find('9') != std::string::npos;
    skill_10_act_bool = skill_set.find('a') != std::string::npos;
}

void skill_script::skill_icon_hide() {
    for (game_object* o : skill_obj)
        if (o != nullptr) o->local_position.x = icon_hidden_x;
}

void skill_script::skill_pos_set(skill_mode m, const std::string& skill_set) {
    if (skill_gold_lock_obj != nullptr) skill_gold_lock_obj->set_active(m != skill_mode::main);
    // Every icon is parked first, so a skill that has left the set does not keep its old place.
    skill_icon_hide();
    // A short set fills only the places it has, and characters past the fifth are ignored.
    const std::size_t places = std::min<std::size_t>(skill_set.size(), bar_place_x.size());
    for (std::size_t p = 0; p < places; ++p) {
        const char c = skill_set[p];
        // For example "1a030" puts skill 1 at -72, skill 10 at -36 and skill 3 at 36; '0' or an
        // unknown character leaves its place empty.
        const int n = c == 'a' ? 10 : (c >= '1' && c <= '9' ? c - '0' : 0);
        if (n == 0) continue;
        if (game_object* o = skill_obj[static_cast<std::size_t>(n - 1)]) o->local_position.x = bar_place_x[p];
    }
    passive_flags_from(skill_set);
    // A passive skill's ring turns around its icon while the set holds it.
    for (const auto& [ring, on] : {std::pair{skill_9_rotation, skill_9_act_bool}, std::pair{skill_10_rotation, skill_10_act_bool}})
        if (ring != nullptr) ring->object().set_active(on);
    // Only visibility changes here; the timers of the other modes' layers are left as they are.
    for (int k = 0; k < skill_mode_count; ++k)
        for (skill_layer& l : layers[static_cast<std::size_t>(k)])
            if (l.layer != nullptr) l.layer->set_active(k == static_cast<int>(m));
}

void skill_script::skill_pos_main_set() {
    std::string set = stored_text(eng(), "SKILL_SET_MAIN");
    // With nothing stored, five empty places are used; the default goes into the static set but is
    // not written back to the store.
    if (set.empty()) set = "00000";
    game_manager_script::skill_set_main = set;
    skill_pos_set(skill_mode::main, set);
}

void skill_script::skill_pos_invasion_set() { skill_pos_set(skill_mode::map, game_manager_script::skill_set_map); }

void skill_script::skill_pos_pvp_set() { skill_pos_set(skill_mode::pvp, game_manager_script::skill_set_pvp); }

// ---- activation ----

void skill_script::skill_click(int num) {
    if (num < 1 || num > active_skill_count) return;
    const std::string& state = game_manager_script::game_state;
    // Assigned on every path that gets past the state checks. Skill 4 is accepted only in the
    // stage, and the other two modes need their battle to have started.
    skill_mode m;
    if (state == "main") {
        m = skill_mode::main;
    } else if (state == "map" && invasion_script::invasion_start_bool && num != 4) {
        m = skill_mode::map;
    } else if (state == "pvp" && pvp_script::pvp_start_bool && num != 4) {
        m = skill_mode::pvp;
    } else {
        return;
    }
    // The flag belongs to one mode's layer, so a cooldown in the stage does not block the same
    // skill in an invasion.
    if (!layer(num, m).ready_bool) return;
    cast(num, m);
    if (m == skill_mode::pvp && canvas_pvp_pop_pvp_script != nullptr)
        canvas_pvp_pop_pvp_script->skill_pvp_act(std::string(duel_name(num)));
}

void skill_script::cast(int skill, skill_mode m) {
    if (skill >= 3 && skill <= 6)
        start_routine(skill_text_act_ani(skill, m), "skill_text_act_ani");
    else
        start_routine(skill_ani(skill, m), "skill_ani");
}

// ---- resets from the invasion and the duel ----

void skill_script::skill_5_speed_reset() {
    skill_layer& l = layer(5, skill_mode::main);
    set_fill(l, 0);
    l.coll_time_ing = 0;
    l.act_coll_time_ing = 0;
}

void skill_script::skill_act_reset() {
    // The stage's layers are left out, so its cooldowns carry on.
    for (skill_mode m : {skill_mode::map, skill_mode::pvp}) {
        for (int n = 1; n <= active_skill_count; ++n) {
            if (!has_layer(n, m)) continue;
            skill_layer& l = layer(n, m);
            set_fill(l, 0);
            l.coll_time_ing = 0;
            if (n >= 3 && n <= 6) l.act_coll_time_ing = 0;
        }
    }
    skill_6_act_bool = false;
}

// The amount is kept in the layer as well as on the image, so skill_drain still ends when no
// overlay image is bound. Clamping makes the last step land exactly on 0.
void skill_script::set_fill(skill_layer& l, float amount) {
    l.fill_amount = std::clamp(amount, 0.0f, 1.0f);
    if (l.fill != nullptr) l.fill->fill_amount = l.fill_amount;
}

}  // namespace grim
