/*
 * Plays the battle's visual feedback by reusing objects the scene already holds. Pickups are taken
 * from fixed pools in which an enabled component means busy, and hit particles from small sets in
 * which a playing system means busy; when none is free the request is dropped, not queued. Shakes
 * and the ice overlay are routines stepped by the shared 0.03 s wait. Fields have to be bound
 * before start, which frees the pools and makes the ice transparent. The mode in
 * game_manager_script decides which castle shakes and where the ice lies.
 */
#include "battle/effect_manager.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "core/sound_script.h"
#include "platform/scene_fields.h"
#include "platform/world.h"

namespace grim {

namespace {

// Camera shake patterns 1 to 3: the camera's x, one value per 0.03 s.
constexpr float shake_1[] = {-0.1f, 0.1f, -0.07f, 0.07f, -0.04f, 0.04f, -0.02f, 0.02f};
constexpr float shake_2[] = {-0.15f, 0.15f, -0.12f, 0.12f, -0.08f, 0.08f, -0.04f, 0.04f};
constexpr float shake_3[] = {-0.03f, 0.03f, -0.01f, 0.01f, -0.005f, 0.005f};

// The spans point at constants that live as long as the program, so a shake may hold one across
// its waits. An unknown number gives an empty span, which the camera shake takes as nothing to do.
std::span<const float> shake_pattern(int num) {
    switch (num) {
        case 1: return shake_1;
        case 2: return shake_2;
        case 3: return shake_3;
        default: return {};
    }
}

// The castle shake: relative steps of local x that sum to zero.
constexpr float castle_shake_steps[] = {-0.02f, 0.035f, -0.035f, 0.02f};

// Where each slot's monster stands, for its placement burst.
constexpr vec3 slot_places[slot_count] = {
    {-1.5f, 3.2f, -6.5f}, {1.5f, 3.2f, -6.5f},   {-2.1f, 4.2f, -4.7f},  {2.1f, 4.2f, -6.4f},
    {-2.55f, 2.8f, -6.55f}, {2.55f, 2.8f, -6.55f}, {-2.9f, 3.7f, -4.8f}, {2.9f, 3.7f, -6.4f},
};

// Launches the first free pickup of a pool; false when every one is in the air.
template <class P, std::size_t N>
bool launch_first_free(effect_manager& m, const std::array<P*, N>& pool, routine (P::*corou)(), const char* name) {
    for (P* p : pool) {
        if (p->enabled()) continue;
        // Enabling the pickup marks it busy before its routine starts, so the next search in the
        // same request passes over it. The routine is started on the manager, not on the pickup.
        p->set_enabled(true);
        m.start_routine((p->*corou)(), name);
        return true;
    }
    return false;
}

// A request runs its loop at least once: 0 or less still asks for one pickup.
template <class Launch>
void request(int& counter, int num, Launch launch_one) {
    // The counter counts attempts, not launches: a request for 60 gold with all fifty pickups
    // free, and none coming back meanwhile, leaves it at 60 with ten lost.
    counter = 0;
    do {
        launch_one();
        ++counter;
    } while (counter < num);
}

template <class P, std::size_t N>
int busy(const std::array<P*, N>& pool) {
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const P* p) { return p->enabled(); }));
}

// The first particle system of a set that is not playing, if any.
template <std::size_t N>
particle_system* first_idle(const std::array<particle_system*, N>& set) {
    for (particle_system* p : set)
        if (!p->is_playing()) return p;
    return nullptr;
}

// Only x and y move; the depth the scene gave the system is kept.
void play_at(particle_system* p, float x, float y) {
    vec3& at = p->object().local_position;
    at = {x, y, at.z};
    p->play();
}

}  // namespace

void effect_manager::bind_fields(field_binder& b) {
    bind_family(b, "gold_set", gold_gold_script);
    bind_family(b, "mana_set", mana_mana_script);
    bind_family(b, "gem_set", gem_gem_script);
    b.component_ref(GRIM_FIELD(box_box_script));
    bind_box_fields(b);
    b.object(GRIM_FIELD(gold_col_obj));
    b.object(GRIM_FIELD(mana_col_obj));
    b.object(GRIM_FIELD(gem_col_obj));
    b.object(GRIM_FIELD(camera_obj));
    b.object(GRIM_FIELD(castle_obj));
    // The two invasion objects may be absent, and castle_shake_corou checks them for null. The
    // objects and components that start uses are not checked there, so they must be bound.
    b.object(GRIM_FIELD(castle_invasion_obj), field_need::optional);
    b.object(GRIM_FIELD(tower_invasion_obj), field_need::optional);
    bind_family(b, "particle_hit_set", particle_hit_ParticleSystem);
    bind_family(b, "hit_act_set", hit_act_ParticleSystem);
    b.component_ref(GRIM_FIELD(particle_monster_set_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_aura_ParticleSystem));
    b.object(GRIM_FIELD(ice_1_obj));
    b.object(GRIM_FIELD(ice_2_obj));
    b.component_ref(GRIM_FIELD(ice_1_SpriteRenderer));
    b.component_ref(GRIM_FIELD(ice_2_SpriteRenderer));
    b.component_ref(GRIM_FIELD(ice_sprite_script));
    b.component_ref(GRIM_FIELD(ice_fx));
    b.component_ref(GRIM_FIELD(particle_castle_bomb_small_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_castle_bomb_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_castle_bomb_invasion_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_win_1_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_win_2_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_lose_ParticleSystem));
    b.component_ref(GRIM_FIELD(particle_option_re_ParticleSystem));
    b.component_ref(GRIM_FIELD(skill_thunder_ParticleSystem));
    b.component_ref(GRIM_FIELD(skill_fire_ParticleSystem));
    b.component_ref(GRIM_FIELD(skill_buff_ParticleSystem));
    b.component_ref(GRIM_FIELD(poison_fx));
    b.component_ref(GRIM_FIELD(pvp_left_skill_bolt));
    b.component_ref(GRIM_FIELD(pvp_left_skill_fire));
    b.component_ref(GRIM_FIELD(pvp_left_skill_ice));
    b.component_ref(GRIM_FIELD(pvp_left_skill_poison));
    b.component_ref(GRIM_FIELD(pvp_right_skill_bolt));
    b.component_ref(GRIM_FIELD(pvp_right_skill_fire));
    b.component_ref(GRIM_FIELD(pvp_right_skill_ice));
    b.component_ref(GRIM_FIELD(pvp_right_skill_poison));
}

void effect_manager::start() {
    // Disabled is the free state of the pools, so without this a pickup enabled in the scene would
    // count as busy from the beginning.
    for (auto* p : gold_gold_script) p->set_enabled(false);
    for (auto* p : mana_mana_script) p->set_enabled(false);
    for (auto* p : gem_gem_script) p->set_enabled(false);
    box_box_script->set_enabled(false);
    wait_003 = wait_seconds(0.03f);
    // These are copies of the positions at start; moving the objects later does not change them.
    gold_col_obj_Vector3 = gold_col_obj->local_position;
    mana_col_obj_Vector3 = mana_col_obj->local_position;
    gem_col_obj_Vector3 = gem_col_obj->local_position;
    // The overlay is hidden by zero alpha, not by deactivating its objects; ice_effect_corou ends
    // in the same state.
    ice_1_SpriteRenderer->col = {1, 1, 1, 0};
    ice_2_SpriteRenderer->col = {1, 1, 1, 0};
}

// ---- pools ----

void effect_manager::gold_drop(int num) {
    request(num_chk, num, [this] { gold_get_start(); });
}

void effect_manager::mana_drop(int num) {
    // The sound plays once a request, whatever the amount and even if no pickup is free. Gold
    // drops play none here.
    if (sound_script::sound_singleton != nullptr) sound_script::sound_singleton->mana_get_sound_play();
    request(num_chk_mana, num, [this] { mana_get_start(); });
}

void effect_manager::gem_drop(int num) {
    if (sound_script::sound_singleton != nullptr) sound_script::sound_singleton->gem_get_sound_play();
    request(num_chk_gem, num, [this] { gem_get_start(); });
}

void effect_manager::gold_get_start() { launch_first_free(*this, gold_gold_script, &gold_script::gold_corou, "gold_corou"); }
void effect_manager::mana_get_start() { launch_first_free(*this, mana_mana_script, &mana_script::mana_corou, "mana_corou"); }
// The gem's routine is the member mana_corou, but it is started under the name "gem_corou".
void effect_manager::gem_get_start() { launch_first_free(*this, gem_gem_script, &gem_script::mana_corou, "gem_corou"); }

int effect_manager::gold_busy_count() const { return busy(gold_gold_script); }
int effect_manager::mana_busy_count() const { return busy(mana_mana_script); }
int effect_manager::gem_busy_count() const { return busy(gem_gem_script); }

// ---- shakes ----

// A shake asked for while one runs is dropped, not queued.
routine effect_manager::camera_shake_corou(int num) {
    const std::span<const float> pattern = shake_pattern(num);
    if (camera_shake_ing_bool || pattern.empty()) co_return;
    camera_shake_ing_bool = true;
    for (float x : pattern) {
        // The pattern holds absolute positions, so the camera is expected to rest at x = 0.
        // Pattern 1 has eight values and lasts about 8 x 0.03 = 0.24 s.
        camera_obj->local_position.x = x;
        co_await wait_003;
    }
    // The last pattern value is not zero (0.02 in pattern 1), so the camera has to be put back
    // explicitly.
    camera_obj->local_position.x = 0;
    camera_shake_ing_bool = false;
}

// Overlapping castle shakes add up; each one's steps sum to zero. The objects it moves are chosen
// when it starts, so a switch to or from the map in the middle leaves nothing displaced.
routine effect_manager::castle_shake_corou() {
    std::array<game_object*, 2> moved{};
    if (game_manager_script::game_state == "map") {
        moved = {castle_invasion_obj, tower_invasion_obj};
    } else {
        moved = {castle_obj, nullptr};
    }
    for (std::size_t i = 0; i < std::size(castle_shake_steps); ++i) {
        // The first step is immediate and no wait follows the last. A single shake moves the
        // castle to offsets -0.02, 0.015, -0.02 and 0 from where it stood, over three waits.
        if (i > 0) co_await wait_003;
        for (game_object* o : moved)
            if (o != nullptr) o->local_position.x += castle_shake_steps[i];
    }
}

// ---- hits ----

void effect_manager::hit_play(int num) {
    start_routine(castle_shake_corou(), "castle_shake_corou");
    if (sound_script::sound_singleton != nullptr) sound_script::sound_singleton->hit_sound_play();
    random_source& rnd = eng().random();
    if (num == 1) {
        hit_x_pos = rnd.range(-0.8f, 0.8f);
        hit_y_pos = rnd.range(4.0f, 5.0f);
    } else if (num == 2 || num == 3) {
        hit_x_pos = num == 2 ? rnd.range(1.2f, 2.2f) : rnd.range(-2.2f, -1.2f);
        hit_y_pos = rnd.range(0.0f, 1.0f);
        // The first draw only chooses between two height bands with even odds: 0.3 leads to a new
        // draw from -0.6 to 0.6, and 0.7 to one from -2.6 to -1.4. The strip between the bands
        // stays free of bursts.
        hit_y_pos = hit_y_pos < 0.5f ? rnd.range(-0.6f, 0.6f) : rnd.range(-2.6f, -1.4f);
    }
    if (particle_system* burst = first_idle(particle_hit_ParticleSystem)) play_at(burst, hit_x_pos, hit_y_pos);
}

void effect_manager::hit_act_play(float x, float y) {
    if (particle_system* flash = first_idle(hit_act_ParticleSystem)) play_at(flash, x, y);
}

void effect_manager::monster_set_effect_start(int num) {
    // Slots count from 1 and the table from 0: slot 3 reads entry 2. A number that is refused
    // leaves the burst at its former place, and both systems still play. The aura is not moved
    // here.
    if (game_manager_script::slot_number_ok(num))
        particle_monster_set_ParticleSystem->object().local_position = slot_places[num - 1];
    particle_monster_set_ParticleSystem->play();
    particle_aura_ParticleSystem->play();
}

// Stops the hit bursts and two of the castle's explosions; the flashes, the invasion explosion and
// the skill effects are left running.
void effect_manager::all_effect_stop() {
    for (particle_system* p : particle_hit_ParticleSystem) p->stop();
    particle_castle_bomb_ParticleSystem->stop();
    particle_castle_bomb_small_ParticleSystem->stop();
}

// ---- ice overlay ----

void effect_manager::ice_effect_start() {
    start_routine(ice_effect_corou(), "ice_effect_corou");
    // The overlay lies lower on the map, by 0.57 for the first picture and 0.66 for the second.
    // The place is chosen once at the start, so a switch of mode during the effect does not move
    // it.
    const bool map = game_manager_script::game_state == "map";
    ice_1_obj->local_position = {0, map ? 4.05f : 4.62f, -5};
    ice_2_obj->local_position = {0, map ? 2.01f : 2.67f, -5};
}

void effect_manager::show_ice_frame(int frame) {
    // A frame missing from the set leaves the former picture on both renderers.
    if (auto s = ice_sprite_script->at(frame)) {
        ice_1_SpriteRenderer->img = *s;
        ice_2_SpriteRenderer->img = *s;
    }
}

routine effect_manager::ice_effect_corou() {
    ice_1_SpriteRenderer->col = {1, 1, 1, 1};
    ice_2_SpriteRenderer->col = {1, 1, 1, 0.2f};
    // Frames 0 to 3 and back, with the number of 0.03 s waits each holds; frame 3 holds 1 s.
    show_ice_frame(0);
    for (int i = 0; i < 3; ++i) co_await wait_003;
    ice_fx->play();
    show_ice_frame(1);
    for (int i = 0; i < 3; ++i) co_await wait_003;
    show_ice_frame(2);
    for (int i = 0; i < 3; ++i) co_await wait_003;
    show_ice_frame(3);
    // The waits add up to 9 x 0.03 + 1 + 6 x 0.03 = 1.45 s for the whole effect. The way back
    // begins at frame 2 because frame 3 has had its hold.
    co_await wait_seconds(1);
    for (int frame = 2; frame >= 0; --frame) {
        show_ice_frame(frame);
        for (int i = 0; i < 2; ++i) co_await wait_003;
    }
    // Frame 0 would stay on screen if the alpha were not cleared again.
    ice_1_SpriteRenderer->col = {1, 1, 1, 0};
    ice_2_SpriteRenderer->col = {1, 1, 1, 0};
}

}  // namespace grim
