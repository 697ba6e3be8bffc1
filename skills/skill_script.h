#pragma once
// The battle skill bar: the icons of a mode's skill set, the taps that cast a ready skill, the
// strikes, holds and buffs of the eight active skills with their cooldowns, and the flags of the
// running skills that the battle reads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class damage_num_script;
class pvp_script;
class ui_image;
class ui_text;

using skill_cool_time_array = std::array<int, 8>;   // skills 1 to 8, whole seconds

#define SKILL_STATICS(X)                      \
    X(skill_cool_time_array, skill_cool_time, (skill_cool_time_array{7, 20, 60, 70, 90, 60, 40, 30})) \
    X(bool, skill_3_act_bool, false)          \
    X(bool, skill_3_act_bool_map, false)      \
    X(bool, skill_3_act_bool_pvp, false)      \
    X(bool, skill_4_act_bool, false)          \
    X(bool, skill_5_act_bool, false)          \
    X(bool, skill_5_act_bool_map, false)      \
    X(bool, skill_5_act_bool_pvp, false)      \
    X(float, skill_5_speed_up_speed, 1.25f)   \
    X(bool, skill_6_act_bool, false)          \
    X(bool, skill_6_act_bool_map, false)      \
    X(bool, skill_6_act_bool_pvp, false)      \
    X(bool, skill_7_stop_bool, false)         \
    X(bool, skill_7_stop_bool_map, false)     \
    X(bool, skill_9_act_bool, false)          \
    X(bool, skill_10_act_bool, false)

// The three battles that have a skill bar, each with its own layer of every icon.
enum class skill_mode : int { main = 0, map = 1, pvp = 2 };
inline constexpr int skill_mode_count = 3;
inline constexpr int active_skill_count = 8;   // skills 1 to 8 are cast; 9 and 10 are passive
inline constexpr int bar_skill_count = 10;

// One active skill's state in one mode: its layer on the icon and its timers.
struct skill_layer {
    game_object* layer = nullptr;     // shown while the bar is laid out for this mode
    ui_image* fill = nullptr;         // the cooldown overlay
    ui_text* text = nullptr;          // whole seconds of cooldown left
    ui_text* act_text = nullptr;      // a buff's active time left, in tenths
    ui_image* rotation = nullptr;     // a buff's ring
    bool ready_bool = true;
    int coll_time_ing = 0;            // whole seconds of cooldown left
    float act_coll_time_ing = 0;      // seconds of a buff's active phase left
    float fill_amount = 0;            // the overlay, 1 covers the icon
};

class skill_script : public component {
public:
    SKILL_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { SKILL_STATICS(GRIM_RESET_STATIC) }

    // The rings around the icons of the passive skills 9 and 10 on the bar.
    ui_image* skill_9_rotation = nullptr;
    ui_image* skill_10_rotation = nullptr;

    // The ten bar icons, skill_1_obj to skill_10_obj, each holding a "main", "map" and "pvp" layer.
    std::array<game_object*, bar_skill_count> skill_obj{};
    std::array<std::array<skill_layer, active_skill_count>, skill_mode_count> layers{};
    game_object* skill_gold_lock_obj = nullptr;
    ui_image* boss_bar_Image = nullptr;
    ui_text* boss_time_bar_text = nullptr;
    ui_text* invasion_time_text = nullptr;
    damage_num_script* damage_num_damage_num_script = nullptr;
    pvp_script* canvas_pvp_pop_pvp_script = nullptr;

    // Cooldown after the artifact reduction, computed at every cast; one per skill for all modes.
    std::array<float, active_skill_count> skill_coll_time_final{};
    // The eight slot speeds Wind Rush saved, per mode.
    std::array<std::array<float, 8>, skill_mode_count> remem_slot_spd{};

    void bind_fields(field_binder& b) override;
    void start() override;

    // Turns both rings clockwise by 1.5 degrees a frame, for as long as the scene runs.
    routine skill_9_10_rotate();

    // Lay the bar out for a mode's skill set and set the skill 9 and 10 flags from it.
    void skill_pos_main_set();
    void skill_pos_invasion_set();
    void skill_pos_pvp_set();

    // Whether a skill set holds the passive skills 9 ('9') and 10 ('a').
    static void passive_flags_from(const std::string& skill_set);

    // A tap on a bar icon, skill 1 to 8: casts it when its mode allows and it is ready.
    void skill_click(int num);
    // Ends the stage's Wind Rush (an invasion or tower battle begins).
    void skill_5_speed_reset();
    // Ends every skill state of the map and the duel.
    void skill_act_reset();

    skill_layer& layer(int skill, skill_mode m) {
        return layers[static_cast<std::size_t>(m)][static_cast<std::size_t>(skill - 1)];
    }
    // Whether a skill has a layer in a mode (Steal Gold has none in the duel).
    static bool has_layer(int skill, skill_mode m) { return !(skill == 4 && m == skill_mode::pvp); }
    // The flag that a buff is on in a mode, or null where the buff has none.
    static bool* act_flag(int skill, skill_mode m);
    static std::string_view duel_name(int skill);

    // The timed routines, one body for every skill and mode.
    routine skill_ani(int skill, skill_mode m);             // cast of 1, 2, 7 or 8, then the drain
    routine skill_drain(int skill, skill_mode m);           // the overlay empties over the cooldown
    routine skill_text_ani(int skill, skill_mode m);        // the countdown and the ready flag
    routine skill_7_stop_start_corou(skill_mode m);         // Freeze holds the battle timer
    routine skill_text_act_ani(int skill, skill_mode m);    // a buff's active phase
    routine skill_rotation_corou(int skill, skill_mode m);  // a buff's ring

private:
    void skill_pos_set(skill_mode m, const std::string& skill_set);
    void skill_icon_hide();
    void cool_time_final_set(int skill);
    void set_fill(skill_layer& l, float amount);
    void cast(int skill, skill_mode m);
    void wind_rush_raise(skill_mode m);
    void wind_rush_restore(skill_mode m);
};

}  // namespace grim
