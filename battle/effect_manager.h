#pragma once
// The battle's effects: the pickup pools, the camera and castle shakes, the hit particles, the
// placement burst and the ice overlay, and the particle systems other screens play directly.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/routine.h"
#include "platform/static_state.h"

namespace grim {

class effect_manager;
class gold_script;
class mana_script;
class gem_script;
class box_script;
class particle_system;
class sprite_renderer;
class sprite_script;
class ads_manager;

#define EFFECT_MANAGER_STATICS(X)                          \
    X(effect_manager*, effect_manager_singlton, nullptr)   \
    X(vec3, gold_col_obj_Vector3, {})                      \
    X(vec3, mana_col_obj_Vector3, {})                      \
    X(vec3, gem_col_obj_Vector3, {})                       \
    X(float, hit_x_pos, 0)                                 \
    X(float, hit_y_pos, 0)                                 \
    X(int, box_hide_count, 0)                              \
    X(bool, box_open_gold_bool, false)

class effect_manager : public component {
public:
    EFFECT_MANAGER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { EFFECT_MANAGER_STATICS(GRIM_RESET_STATIC) }

    static constexpr int gold_pool_size = 50;
    static constexpr int mana_pool_size = 10;
    static constexpr int gem_pool_size = 5;
    static constexpr int hit_burst_count = 4;
    static constexpr int hit_flash_count = 5;

    // The pools, searched in order; a pickup is free while its component is disabled.
    std::array<gold_script*, gold_pool_size> gold_gold_script{};
    std::array<mana_script*, mana_pool_size> mana_mana_script{};
    std::array<gem_script*, gem_pool_size> gem_gem_script{};
    box_script* box_box_script = nullptr;
    game_object* gold_col_obj = nullptr;
    game_object* mana_col_obj = nullptr;
    game_object* gem_col_obj = nullptr;
    int num_chk = 0;
    int num_chk_mana = 0;
    int num_chk_gem = 0;
    wait_seconds wait_003{0.03f};

    // Shakes.
    game_object* camera_obj = nullptr;
    bool camera_shake_ing_bool = false;
    game_object* castle_obj = nullptr;
    game_object* castle_invasion_obj = nullptr;   // the invasion map's castle and tower, when the map has them
    game_object* tower_invasion_obj = nullptr;

    // Hit bursts at the castle or a duel side, and flashes at the attacking monster.
    std::array<particle_system*, hit_burst_count> particle_hit_ParticleSystem{};
    std::array<particle_system*, hit_flash_count> hit_act_ParticleSystem{};
    particle_system* particle_monster_set_ParticleSystem = nullptr;
    particle_system* particle_aura_ParticleSystem = nullptr;

    // The ice overlay.
    game_object* ice_1_obj = nullptr;
    game_object* ice_2_obj = nullptr;
    sprite_renderer* ice_1_SpriteRenderer = nullptr;
    sprite_renderer* ice_2_SpriteRenderer = nullptr;
    sprite_script* ice_sprite_script = nullptr;
    particle_system* ice_fx = nullptr;

    // Held here, played by the castle, the gate, the skills and the duel.
    particle_system* particle_castle_bomb_small_ParticleSystem = nullptr;
    particle_system* particle_castle_bomb_ParticleSystem = nullptr;
    particle_system* particle_castle_bomb_invasion_ParticleSystem = nullptr;
    particle_system* particle_win_1_ParticleSystem = nullptr;
    particle_system* particle_win_2_ParticleSystem = nullptr;
    particle_system* particle_lose_ParticleSystem = nullptr;
    particle_system* particle_option_re_ParticleSystem = nullptr;
    particle_system* skill_thunder_ParticleSystem = nullptr;
    particle_system* skill_fire_ParticleSystem = nullptr;
    particle_system* skill_buff_ParticleSystem = nullptr;
    particle_system* poison_fx = nullptr;
    particle_system* pvp_left_skill_bolt = nullptr;
    particle_system* pvp_left_skill_fire = nullptr;
    particle_system* pvp_left_skill_ice = nullptr;
    particle_system* pvp_left_skill_poison = nullptr;
    particle_system* pvp_right_skill_bolt = nullptr;
    particle_system* pvp_right_skill_fire = nullptr;
    particle_system* pvp_right_skill_ice = nullptr;
    particle_system* pvp_right_skill_poison = nullptr;

    void bind_fields(field_binder& b) override;
    void awake() override { effect_manager_singlton = this; }
    void start() override;

    // Pool requests: each launches at least one pickup; those that find no free one are lost.
    void gold_drop(int num);
    void mana_drop(int num);
    void gem_drop(int num);
    void gold_get_start();
    void mana_get_start();
    void gem_get_start();

    // The treasure box (battle/treasure_box.cpp): dropped by a falling castle, opened by a tap
    // (or the rewarded ad "box"), paid in waves, faded when its countdown ends.
    game_object* box_btn_obj = nullptr;
    game_object* box_obj = nullptr;
    sprite_renderer* box_SpriteRenderer = nullptr;
    sprite_script* box_sprite_script = nullptr;
    ads_manager* ads = nullptr;
    bool box_closed_bool = false;   // a dropped box waits to be opened; it opens once per drop
    void box_drop();
    void box_count_start();
    void box_click();
    void box_open();
    void box_obj_hide();

    // Shakes: the caller starts the routine.
    routine camera_shake_corou(int num);
    routine castle_shake_corou();

    // Hit effects.
    void hit_play(int num);
    // The flash at the attacking monster, at the position the attack loop chose for its slot
    // (monster_script::hit_effect_x_pos and hit_effect_y_pos).
    void hit_act_play(float x, float y);
    void monster_set_effect_start(int num);
    void all_effect_stop();
    void ice_effect_start();

    // How many pickups of each pool are in the air.
    int gold_busy_count() const;
    int mana_busy_count() const;
    int gem_busy_count() const;

private:
    routine ice_effect_corou();
    void bind_box_fields(field_binder& b);
    routine box_hide_count_corou();
    routine box_hide_corou();
    routine box_open_corou();
    routine box_open_ani_corou();
    void show_box_frame(int frame);
    void show_ice_frame(int frame);
};

}  // namespace grim
