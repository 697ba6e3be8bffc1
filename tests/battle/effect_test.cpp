// The effect service: pool requests, camera and castle shakes, hit bursts and flashes, the
// placement burst and the ice overlay.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/castle_script.h"
#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "core/sound_script.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Play is started first because the effect service is reached through its static singleton, and
// the objects it shakes through its own fields.
struct effects_world : testing::game_fixture {
    effects_world() { start_play(); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }
    game_object& camera_obj() { return *fx().camera_obj; }
    game_object& castle_obj() { return *fx().castle_obj; }
    int plays_of(sound_script::clip_id id) {
        const audio_clip c = sound_script::sound_singleton->clips[id];
        const auto& shots = host->audio().one_shots;
        return static_cast<int>(std::count_if(shots.begin(), shots.end(), [c](const auto& s) { return s.clip == c; }));
    }
    // Adds up all six hit sounds, so a test can tell that one was played without knowing which.
    // The loop relies on the ids from hit_1_sound to hit_6_sound standing in an unbroken row in
    // the enum.
    int hit_sounds() {
        int n = 0;
        for (int id = sound_script::hit_1_sound; id <= sound_script::hit_6_sound; ++id)
            n += plays_of(static_cast<sound_script::clip_id>(id));
        return n;
    }
};

// ---- pools ----

struct pool_case {
    // Member pointers let one test body run over the three pools, which differ only in their
    // methods and size.
    const char* name;
    void (effect_manager::*drop)(int);
    int (effect_manager::*busy)() const;
    int size;
};
// The size is also the expected ceiling in the test below, so it has to change together with the
// pool's own.
const pool_case pools[] = {
    {"gold", &effect_manager::gold_drop, &effect_manager::gold_busy_count, 50},
    {"mana", &effect_manager::mana_drop, &effect_manager::mana_busy_count, 10},
    {"gem", &effect_manager::gem_drop, &effect_manager::gem_busy_count, 5},
};

TEST(pools, launch_at_least_one_and_never_more_than_they_hold) {
    for (const pool_case& p : pools) {
        effects_world w;
        // Requests of 0 and −4 each launch one, so two are busy when the large request comes. For
        // gold that asks for 55 with 48 free: 48 launch and 7 are lost.
        effect_manager& fx = w.fx();
        (fx.*p.drop)(0);
        EXPECT_EQ((fx.*p.busy)(), 1) << p.name << ": a request for 0 still launches one";
        (fx.*p.drop)(-4);
        EXPECT_EQ((fx.*p.busy)(), 2) << p.name;
        (fx.*p.drop)(p.size + 5);
        EXPECT_EQ((fx.*p.busy)(), p.size) << p.name << ": the surplus is lost";
        // Landing is what frees a place, so the whole pool must be idle again after this wait.
        w.host->seconds(2.0);
        EXPECT_EQ((fx.*p.busy)(), 0) << p.name << ": all landed and free again";
    }
}

TEST(pools, a_request_while_busy_launches_what_is_free_and_counts_the_rest_as_lost) {
    effects_world w;
    effect_manager& fx = w.fx();
    // Leaves a single coin free, so the request for 3 that follows can launch only one.
    fx.gold_drop(49);
    // Coins are credited when they land, not when they launch. None of the 49 has landed yet, so
    // the difference at the end covers them too: 49 + 1 = 50 coins, with the two surplus ones and
    // the later single one missing.
    const decimal_number gold_before = gm::gold_total;
    fx.gold_drop(3);
    EXPECT_EQ(fx.gold_busy_count(), 50);
    EXPECT_EQ(fx.num_chk, 3) << "the loop still counts the lost ones";
    // The minimum of one per request does not hold for a full pool.
    fx.gold_drop(1);   // a 51st coin while 50 fly
    w.host->seconds(2.5);
    const decimal_number per_coin = gm::game_manager_script_singleton->get_gold_final;
    EXPECT_EQ(gm::gold_total - gold_before, per_coin * decimal_number(50)) << "the lost coins are never credited";
}

TEST(pools, mana_and_gem_requests_play_their_sound_once) {
    effects_world w;
    // More than one of each is asked for, so that a sound per piece would show up as 7 or 3 plays.
    w.fx().mana_drop(7);
    w.fx().gem_drop(3);
    w.fx().gold_drop(5);
    EXPECT_EQ(w.plays_of(sound_script::mana_get_sound), 1);
    EXPECT_EQ(w.plays_of(sound_script::gem_get_sound), 1);
    EXPECT_EQ(w.plays_of(sound_script::coin_drop_sound), 0) << "the coins' callers play their sound";
}

// ---- shakes ----

TEST(camera_shake, ignores_a_request_during_a_shake_and_ends_at_rest) {
    effects_world w;
    effect_manager& fx = w.fx();
    // A routine runs up to its first wait as soon as it is started, so the first offset can be
    // checked without running a frame.
    fx.start_routine(fx.camera_shake_corou(2));
    EXPECT_FLOAT_EQ(w.camera_obj().local_position.x, -0.15f);
    fx.start_routine(fx.camera_shake_corou(1));
    EXPECT_FLOAT_EQ(w.camera_obj().local_position.x, -0.15f) << "pattern 1 is dropped";
    w.host->seconds(0.04);
    EXPECT_FLOAT_EQ(w.camera_obj().local_position.x, 0.15f);
    w.host->seconds(0.3);
    EXPECT_FLOAT_EQ(w.camera_obj().local_position.x, 0.0f);
    EXPECT_FALSE(fx.camera_shake_ing_bool);

    fx.start_routine(fx.camera_shake_corou(4));   // no such pattern
    // An unknown pattern must not leave the flag raised, or each later request would be dropped as
    // coming during a shake.
    EXPECT_FALSE(fx.camera_shake_ing_bool);
    EXPECT_FLOAT_EQ(w.camera_obj().local_position.x, 0.0f);
}

TEST(castle_shake, overlapping_shakes_add_up_and_each_returns_to_rest) {
    effects_world w;
    effect_manager& fx = w.fx();
    // The castle's shake is measured from its own rest position, since it moves by steps that are
    // added to where it stands.
    const float rest = w.castle_obj().local_position.x;
    fx.start_routine(fx.castle_shake_corou());
    EXPECT_NEAR(w.castle_obj().local_position.x, rest - 0.02f, 1e-6);
    // Just long enough for one more step, +0.035, so the two shakes are out of phase when the
    // second begins.
    w.host->seconds(0.04);   // the first takes its second step
    fx.start_routine(fx.castle_shake_corou());
    // −0.02 + 0.035 from the first shake and −0.02 from the second leave the castle 0.005 left of
    // rest. A shake that set an absolute position would wipe out the other's share.
    EXPECT_NEAR(w.castle_obj().local_position.x, rest - 0.02f + 0.035f - 0.02f, 1e-6);
    w.host->seconds(0.3);
    // Each shake's steps add up to zero, so the castle is back at rest whatever the overlap.
    EXPECT_NEAR(w.castle_obj().local_position.x, rest, 1e-6);
}

TEST(castle_shake, moves_the_map_castle_and_tower_on_the_map_and_keeps_its_choice_to_the_end) {
    effects_world w;
    effect_manager& fx = w.fx();
    // The test makes its own map castle and tower and hands them to the service, so their shaking
    // can be watched without opening the map.
    game_object& inv = w.eng().active_scene()->create_object("castle_invasion_obj");
    game_object& tower = w.eng().active_scene()->create_object("tower_invasion_obj");
    fx.castle_invasion_obj = &inv;
    fx.tower_invasion_obj = &tower;

    gm::game_state = "map";
    fx.start_routine(fx.castle_shake_corou());
    EXPECT_NEAR(inv.local_position.x, -0.02f, 1e-6);
    EXPECT_NEAR(tower.local_position.x, -0.02f, 1e-6);
    EXPECT_FLOAT_EQ(w.castle_obj().local_position.x, 0.0f);

    // Two shakes now run together: one begun on the map, one begun in the battle just before the
    // mode goes back to the map. If a shake looked at the mode again at each step, its later steps
    // would move another object than its first, and both would end off their rest positions.
    gm::game_state = "main";   // the player leaves the map in the middle of it
    fx.start_routine(fx.castle_shake_corou());
    gm::game_state = "map";
    w.host->seconds(0.3);
    EXPECT_NEAR(inv.local_position.x, 0.0f, 1e-6);
    EXPECT_NEAR(tower.local_position.x, 0.0f, 1e-6);
    EXPECT_NEAR(w.castle_obj().local_position.x, 0.0f, 1e-6) << "nothing is left displaced";
}

// ---- hits ----

TEST(hit_bursts, land_at_the_side_hit_and_skip_when_all_four_play) {
    effects_world w;
    effect_manager& fx = w.fx();
    fx.hit_play(1);
    EXPECT_GE(effect_manager::hit_x_pos, -0.8f);
    EXPECT_LE(effect_manager::hit_x_pos, 0.8f);
    EXPECT_GE(effect_manager::hit_y_pos, 4.0f);
    EXPECT_LE(effect_manager::hit_y_pos, 5.0f);
    // The lowest free burst is taken, here the first, and it is placed at the spot kept in
    // hit_x_pos and hit_y_pos, which the hit numbers also use.
    particle_system& first = *fx.particle_hit_ParticleSystem[0];
    EXPECT_TRUE(first.is_playing());
    EXPECT_FLOAT_EQ(first.object().local_position.x, effect_manager::hit_x_pos);
    EXPECT_FLOAT_EQ(first.object().local_position.y, effect_manager::hit_y_pos);

    // Sides 2 and 3 in turn: 2 draws x from 1.2 to 2.2, 3 the mirrored range. Only three bursts
    // are still free, so most rounds find none, yet the spot is drawn afresh each time.
    for (int i = 0; i < 20; ++i) {
        fx.hit_play(2 + i % 2);
        const float x = effect_manager::hit_x_pos, y = effect_manager::hit_y_pos;
        if (i % 2 == 0) {
            EXPECT_TRUE(x >= 1.2f && x <= 2.2f) << x;
        } else {
            EXPECT_TRUE(x >= -2.2f && x <= -1.2f) << x;
        }
        // The height comes from one of two bands, and the gap between them, −1.4 to −0.6, must
        // stay unused.
        EXPECT_TRUE((y >= -0.6f && y <= 0.6f) || (y >= -2.6f && y <= -1.4f)) << y;
    }
    const float kept_x = effect_manager::hit_x_pos;
    fx.hit_play(7);
    EXPECT_FLOAT_EQ(effect_manager::hit_x_pos, kept_x) << "another side keeps the last spot";

    // All four are playing now: no burst moves, yet the castle shakes and the sound plays.
    const vec3 before = fx.particle_hit_ParticleSystem[3]->object().local_position;
    const int sounds = w.hit_sounds();
    // Read here and not taken as rest, because no time has passed since the earlier hits and their
    // shakes are still under way.
    const float castle_x = w.castle_obj().local_position.x;
    fx.hit_play(1);
    EXPECT_EQ(fx.particle_hit_ParticleSystem[3]->object().local_position, before);
    EXPECT_EQ(w.hit_sounds(), sounds + 1);
    EXPECT_NEAR(w.castle_obj().local_position.x, castle_x - 0.02f, 1e-6);

    // Stops the bursts at once, without waiting for them to play out.
    fx.all_effect_stop();
    for (particle_system* p : fx.particle_hit_ParticleSystem) EXPECT_FALSE(p->is_playing());
}

TEST(hit_flashes, play_at_the_attacker_and_skip_when_all_five_play) {
    effects_world w;
    effect_manager& fx = w.fx();
    // Five different heights, so each flash can be told apart and the order in which they are
    // taken is checked as well.
    for (int i = 0; i < 5; ++i) fx.hit_act_play(-1.0f, 3.7f + static_cast<float>(i));
    for (int i = 0; i < 5; ++i) {
        const vec3 p = fx.hit_act_ParticleSystem[static_cast<std::size_t>(i)]->object().local_position;
        EXPECT_FLOAT_EQ(p.x, -1.0f);
        EXPECT_FLOAT_EQ(p.y, 3.7f + static_cast<float>(i));
    }
    // A sixth request at an x that none of the five has: any flash moved by it would show 2.3.
    fx.hit_act_play(2.3f, 4.3f);
    for (particle_system* p : fx.hit_act_ParticleSystem) EXPECT_NE(p->object().local_position.x, 2.3f);
}

TEST(placement_burst, plays_at_the_slot_placed) {
    effects_world w;
    effect_manager& fx = w.fx();
    fx.monster_set_effect_start(3);
    EXPECT_EQ(fx.particle_monster_set_ParticleSystem->object().local_position, (vec3{-2.1f, 4.2f, -4.7f}));
    EXPECT_TRUE(fx.particle_monster_set_ParticleSystem->is_playing());
    EXPECT_TRUE(fx.particle_aura_ParticleSystem->is_playing());
    // The burst's position is left from slot 3, while the play count still rises to 2.
    fx.monster_set_effect_start(9);   // no such slot: plays where it stands
    EXPECT_EQ(fx.particle_monster_set_ParticleSystem->object().local_position, (vec3{-2.1f, 4.2f, -4.7f}));
    EXPECT_EQ(fx.particle_monster_set_ParticleSystem->play_count(), 2);
}

// ---- ice ----

struct ice_case {
    // The mode is given with the heights of the two ice pictures, which differ because the castle
    // stands lower on the map than in the battle.
    const char* mode;
    float y1;
    float y2;
};

TEST(ice_overlay, covers_the_castle_of_the_mode_and_is_gone_after_about_1_45_seconds) {
    const ice_case cases[] = {{"main", 4.62f, 2.67f}, {"map", 4.05f, 2.01f}};
    for (const ice_case& c : cases) {
        effects_world w;
        effect_manager& fx = w.fx();
        gm::game_state = c.mode;
        fx.ice_effect_start();
        EXPECT_EQ(fx.ice_1_obj->local_position, (vec3{0, c.y1, -5})) << c.mode;
        EXPECT_EQ(fx.ice_2_obj->local_position, (vec3{0, c.y2, -5})) << c.mode;
        // The two pictures are not equally strong: the first is opaque, the second only a faint
        // 0.2.
        EXPECT_FLOAT_EQ(fx.ice_1_SpriteRenderer->col.a, 1.0f);
        EXPECT_FLOAT_EQ(fx.ice_2_SpriteRenderer->col.a, 0.2f);
        EXPECT_EQ(w.eng().assets().name_of(fx.ice_1_SpriteRenderer->img), "ice_0");
        // The particles do not start with the ice but within the next 0.3 seconds, and then just
        // once.
        EXPECT_FALSE(fx.ice_fx->is_playing());
        w.host->seconds(0.3);
        EXPECT_EQ(w.eng().assets().name_of(fx.ice_2_SpriteRenderer->img), "ice_3");
        EXPECT_EQ(fx.ice_fx->play_count(), 1);
        // 0.3 + 1.1 = 1.4 seconds in, and 1.6 after the next wait, so the two checks bracket the
        // end at about 1.45.
        w.host->seconds(1.1);
        EXPECT_FLOAT_EQ(fx.ice_1_SpriteRenderer->col.a, 1.0f) << "still up at 1.4 s";
        w.host->seconds(0.2);
        EXPECT_FLOAT_EQ(fx.ice_1_SpriteRenderer->col.a, 0.0f);
        EXPECT_FLOAT_EQ(fx.ice_2_SpriteRenderer->col.a, 0.0f);
        // The picture is put back to the first one as the ice goes, ready for the next start.
        EXPECT_EQ(w.eng().assets().name_of(fx.ice_1_SpriteRenderer->img), "ice_0");
    }
}

}  // namespace
}  // namespace grim
