// The skill screen's scene fields, its start, and the per-level values with their price labels.
#include "battle/monster_pop_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"

namespace grim {

namespace {

// Skill numbers run from 1 while the level array starts at 0, so skill 1 reads element 0. n must
// be at least 1: a 0 would become a huge index after the cast.
int level_of(int n) { return game_manager_script::skill_level[static_cast<std::size_t>(n - 1)]; }

}  // namespace

// Ties the members to the scene. In the price label lists, element i belongs to skill i + 1,
// because the methods below index them that way, and an element may be null: each loop that writes
// a label tests it first.
void canvas_skill_script::bind_fields(field_binder& b) {
    bind_list(b, GRIM_FIELD(skill_upgrade_cost_text));
    bind_list(b, GRIM_FIELD(skill_upgrade_cost_text_10));
    bind_list(b, GRIM_FIELD(skill_upgrade_cost_text_100));
    bind_list(b, GRIM_FIELD(skill_buy_cost));
    bind_list(b, GRIM_FIELD(skill_slot_upgrade_btn));
    bind_list(b, GRIM_FIELD(skill_buy_btn));
    bind_list(b, GRIM_FIELD(skill_upgrade_10_btn_obj));
    bind_list(b, GRIM_FIELD(skill_upgrade_100_btn_obj));
    bind_list(b, GRIM_FIELD(skill_bg_white_Image));
    b.object(GRIM_FIELD(hit_effect_obj));
    b.component_ref(GRIM_FIELD(hit_effect_Image));
    b.component_ref(GRIM_FIELD(hit_effect_sprite_script));
    b.object(GRIM_FIELD(skill_arrow));
    b.object(GRIM_FIELD(black_bg_arrow));
    b.component_ref(GRIM_FIELD(skill_type_btn_sprite_script));
    b.component_ref(GRIM_FIELD(skill_type_stage_btn));
    b.component_ref(GRIM_FIELD(skill_type_invasion_btn));
    b.component_ref(GRIM_FIELD(skill_type_pvp_btn));
    bind_list(b, GRIM_FIELD(skill_icon));
    bind_list(b, GRIM_FIELD(skill_plus_icon_Image));
    b.object(GRIM_FIELD(gold_no_btn));
    b.object(GRIM_FIELD(skill_set_info_obj));
    b.component_ref(GRIM_FIELD(number_left_icon_sprite_script));
    bind_list(b, GRIM_FIELD(skill_number_left_icon));
    b.component_ref(GRIM_FIELD(skill_fake_icon_sprite_script));
    bind_list(b, GRIM_FIELD(skill_fake_icon));
}

// The buy prices are assigned before their labels are written, so the labels never show a price
// the screen has not set.
void canvas_skill_script::start() {
    // The catalogue is asked by skill number and its answer is dereferenced at once, so it must
    // hold an entry for every number from 1 to skill_count.
    for (int n = 1; n <= skill_count; ++n) {
        const skill_entry& e = *skill_catalogue_entry(n);
        skill_cost[static_cast<std::size_t>(n - 1)] = e.buy_cost;
        skill_up_cost[static_cast<std::size_t>(n - 1)] = e.up_cost;
    }
    skill_buy_btn_set();
    wait_025 = wait_seconds(0.025f);
    wait_002 = wait_seconds(0.02f);
    wait_003 = wait_seconds(0.03f);
    for (std::size_t i = 0; i < skill_count; ++i)
        if (skill_buy_cost[i] != nullptr) skill_buy_cost[i]->text = std::to_string(skill_cost[i]);
}

// Turns the current skill levels into stored values. These are copies, so this has to run again
// after a level changes. The maximum levels are filled in first because the last loop compares
// against them.
void canvas_skill_script::skill_damage_set() {
    for (int n = 1; n <= skill_count; ++n)
        skill_max_level[static_cast<std::size_t>(n - 1)] = skill_catalogue_entry(n)->max_level;

    skill_1_damage = skill_damage_at(1, level_of(1));
    skill_2_damage = skill_damage_at(2, level_of(2));
    skill_3_act_time = skill_3_act_time_at(level_of(3));
    skill_4_act_time = skill_4_act_time_at(level_of(4));
    skill_5_act_time = skill_5_act_time_at(level_of(5));
    skill_6_act_up = skill_6_act_up_at(level_of(6));
    skill_6_act_up_time = skill_6_act_up_time_at(level_of(6));
    skill_7_damage = skill_damage_at(7, level_of(7));
    skill_7_stop_time = skill_7_stop_time_at(level_of(7));
    skill_8_damage = skill_damage_at(8, level_of(8));
    skill_9_damage = skill_passive_percent_at(level_of(9));
    skill_10_damage = skill_passive_percent_at(level_of(10));

    // A price is stored even for a skill at its maximum level, and skill_up_cost_hide_chk later
    // compares the gold with this array.
    for (int n = 1; n <= skill_count; ++n)
        skill_up_cost_final[static_cast<std::size_t>(n - 1)] = skill_level_price(n, level_of(n));

    game_manager_script* gm = game_manager_script::game_manager_script_singleton;
    for (std::size_t i = 0; i < skill_count; ++i) {
        ui_text* label = skill_upgrade_cost_text[i];
        if (label == nullptr || gm == nullptr) continue;
        // The formatted price comes back through one shared string, so it is copied into the label
        // before the next turn of the loop overwrites it.
        gm->number_string_change(skill_up_cost_final[i]);
        label->text = game_manager_script::number_string;
    }
    // Runs after the prices are written, since it replaces the text of finished skills. A level
    // above the maximum also reads "Max".
    for (std::size_t i = 0; i < skill_count; ++i)
        if (skill_upgrade_cost_text[i] != nullptr && level_of(static_cast<int>(i) + 1) >= skill_max_level[i])
            skill_upgrade_cost_text[i]->text = "Max";
}

// Recolours the labels without touching their text, using the prices that skill_damage_set stored
// last. Gold equal to the price is enough: at a price of 500, 500 gold gives orange and 499 gives
// gray.
void canvas_skill_script::skill_up_cost_hide_chk() {
    for (std::size_t i = 0; i < skill_count; ++i) {
        ui_text* label = skill_upgrade_cost_text[i];
        if (label == nullptr) continue;
        const bool affordable = game_manager_script::gold_total >= decimal_number(skill_up_cost_final[i]);
        label->col = affordable ? monster_pop_script::color_orange : monster_pop_script::color_gray;
    }
}

}  // namespace grim
