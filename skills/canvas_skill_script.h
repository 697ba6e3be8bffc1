#pragma once
// The skill screen: the per-level values of the ten skills, buying and upgrading them, the set
// editor and the screen's small effects.
//
// skill_values.cpp holds the values and their price labels; skill_purchase.cpp buying and the
// upgrades by 1, 10 and 100 levels; skill_set_editor.cpp the three sets and their editor;
// skill_screen_effects.cpp the row flash, the hit sprite and the hint arrow.
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"
#include "skills/skill_catalogue.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;

inline constexpr int skill_set_places = 5;

// The values at level 1 until the first recompute.
#define CANVAS_SKILL_STATICS(X)                  \
    X(std::int64_t, skill_1_damage, 50)          \
    X(std::int64_t, skill_2_damage, 400)         \
    X(float, skill_3_act_time, 8)                \
    X(float, skill_4_act_time, 10)               \
    X(float, skill_5_act_time, 7)                \
    X(float, skill_6_act_up, 50)                 \
    X(float, skill_6_act_up_time, 8)             \
    X(std::int64_t, skill_7_damage, 160)         \
    X(float, skill_7_stop_time, 3)               \
    X(std::int64_t, skill_8_damage, 130)         \
    X(std::int64_t, skill_9_damage, 20)          \
    X(std::int64_t, skill_10_damage, 20)         \
    X(std::string, now_set_skill_string, "main")

class canvas_skill_script : public component {
public:
    CANVAS_SKILL_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { CANVAS_SKILL_STATICS(GRIM_RESET_STATIC) }

    template <class T>
    using per_skill = std::array<T, skill_count>;
    template <class T>
    using per_place = std::array<T, skill_set_places>;

    // ---- Prices, caps and next-level prices; skill n at index n - 1 ----
    per_skill<std::int64_t> skill_cost{};
    per_skill<std::int64_t> skill_up_cost{};
    per_skill<int> skill_max_level{};
    per_skill<std::int64_t> skill_up_cost_final{};
    per_skill<std::int64_t> skill_up_cost_final_10{};
    per_skill<std::int64_t> skill_up_cost_final_100{};
    per_skill<int> skill_up_10_btn_chk_int{};    // single upgrades since the screen opened
    per_skill<int> skill_up_100_btn_chk_int{};   // x10 upgrades since the screen opened
    std::int64_t upgrade_cost = 0;

    // ---- The skill rows ----
    per_skill<ui_text*> skill_upgrade_cost_text{};
    per_skill<ui_text*> skill_upgrade_cost_text_10{};
    per_skill<ui_text*> skill_upgrade_cost_text_100{};
    per_skill<ui_text*> skill_buy_cost{};
    per_skill<game_object*> skill_slot_upgrade_btn{};
    per_skill<game_object*> skill_buy_btn{};
    per_skill<game_object*> skill_upgrade_10_btn_obj{};
    per_skill<game_object*> skill_upgrade_100_btn_obj{};
    per_skill<ui_image*> skill_bg_white_Image{};

    // ---- The row flash, the hit sprite and the hint arrow ----
    ui_image* select_skill_bg_white_Image = nullptr;
    game_object* hit_effect_obj = nullptr;
    ui_image* hit_effect_Image = nullptr;
    sprite_script* hit_effect_sprite_script = nullptr;
    float hit_effect_y_pos = 0;
    game_object* skill_arrow = nullptr;
    game_object* black_bg_arrow = nullptr;
    wait_seconds wait_025{0.025f};
    wait_seconds wait_002{0.02f};
    wait_seconds wait_003{0.03f};

    // ---- The set editor ----
    int select_skill_type = 1;   // 1 stage, 2 invasion, 3 duel
    sprite_script* skill_type_btn_sprite_script = nullptr;
    ui_image* skill_type_stage_btn = nullptr;
    ui_image* skill_type_invasion_btn = nullptr;
    ui_image* skill_type_pvp_btn = nullptr;
    per_skill<game_object*> skill_icon{};
    per_place<ui_image*> skill_plus_icon_Image{};
    game_object* gold_no_btn = nullptr;
    int select_plus_icon_num_chk = 0;   // the selected place, 1 to 5; 0 for none
    game_object* skill_set_info_obj = nullptr;
    char select_icon_obj_string = '0';
    game_object* select_icon_obj_what = nullptr;
    sprite_script* number_left_icon_sprite_script = nullptr;
    per_skill<ui_image*> skill_number_left_icon{};
    sprite_script* skill_fake_icon_sprite_script = nullptr;
    per_place<ui_image*> skill_fake_icon{};

    void bind_fields(field_binder& b) override;
    void start() override;

    // ---- Values (skill_values.cpp) ----
    // Recomputes every per-level value, the caps, the next-level prices and their labels.
    void skill_damage_set();
    // Colours each next-level price orange when the gold reaches it, else gray.
    void skill_up_cost_hide_chk();

    // ---- Purchase and upgrades (skill_purchase.cpp); n is the skill, 1 to 10 ----
    void skill_pop_first_set();
    void skill_buy_btn_set();
    void buy_skill(int n);
    void skill_upgrade_click(int n);
    void skill_upgrade_10_click(int n);
    void skill_upgrade_100_click(int n);
    void skill_10_btn_show(int n);
    void skill_100_btn_show(int n);

    // ---- The set editor (skill_set_editor.cpp) ----
    void skill_set_type(int num);
    void skill_plus_click(int num);
    void skill_plus_btn_click(int num);
    void skill_plus_btn_reset();
    void skill_slot_plus_click(int n);
    void skill_icon_minus_click(int n);
    void skill_stage_set();
    void skill_map_set();
    void skill_pvp_set();
    void select_skill_icon_pos_set(int p);
    void skill_icon_hide();
    void skill_number_reset();
    void skill_pvp_fake_set();
    void skill_set_info_obj_close();

    // ---- Effects (skill_screen_effects.cpp) ----
    routine bg_white_on(int n);
    routine hit_effet_start(int n);
    routine skill_arrow_start();
    void skill_arrow_hide();

private:
    // The upgrade step shared by the single and bulk upgrades: new level, flash, values, texts, store, gold.
    void raise_level(int n, int levels, std::int64_t price);
    void show_set(const std::string& set);
    void store_all_sets(const std::string& set);
};

}  // namespace grim
