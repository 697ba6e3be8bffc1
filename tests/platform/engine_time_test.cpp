// Time, physics steps, bodies, random ranges and the headless clock.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "platform/world.h"
#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

// Checks how game time drives physics steps, body motion and random draws, with expected values
// worked out from a 0.02 s step and frames of 1/60 s. The counter component records its steps and
// frames while the fixture loads a scene with it, a moving body and a static one. Tests change the
// time scale or a body, run frames and compare the result. The clock test builds its own host in
// real time, and the random test needs no engine.
class step_counter : public component {
public:
    int steps = 0;
    int frames = 0;
    float step_delta = 0;
    void fixed_update() override {
        ++steps;
        // Read inside the step because delta_time() gives the step length here and the frame's
        // length between frames.
        step_delta = eng().time().delta_time();
    }
    void update() override { ++frames; }
};

struct time_test : ::testing::Test {
    testing::engine_fixture f;
    void SetUp() override {
        f.registry.add<step_counter>("step_counter");
        // Mass 2 and no gravity make the coin's speed depend on the applied force alone.
        f.scenes.add("s", R"({"objects": [
            {"name": "counter", "components": [{"type": "step_counter"}]},
            {"name": "coin", "components": [{"type": "body2d", "mass": 2, "gravity_scale": 0}]},
            {"name": "box", "components": [{"type": "body2d", "body_type": "static"}]}]})");
        f.start();
        ASSERT_FALSE(f.eng().load_scene_now("s"));
    }
};

TEST_F(time_test, physics_steps_follow_game_time) {
    auto* c = f.eng().find("counter")->get_component<step_counter>();
    struct row {
        float scale;
        int steps_per_second;
    };
    // Steps per second are scale / 0.02, so 1.5 gives 75. Scale 0 comes last, which is why the
    // frame delta checked after the loop is 0 while step_delta still holds 0.02 from the scale 2
    // row.
    for (const row r : {row{1, 50}, row{1.5f, 75}, row{2, 100}, row{0, 0}}) {
        f.eng().set_time_scale(r.scale);
        f.host->frames(6);  // settle the carried fraction
        const int before = c->steps;
        f.host->seconds(10);
        EXPECT_NEAR(c->steps - before, r.steps_per_second * 10, 1) << "scale " << r.scale;
    }
    EXPECT_FLOAT_EQ(c->step_delta, 0.02f) << "a step's own delta is the constant step";
    EXPECT_FLOAT_EQ(f.eng().time().delta_time(), 0.0f);
    f.eng().set_time_scale(2);
    f.host->frame();
    EXPECT_FLOAT_EQ(f.eng().time().delta_time(), 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(f.eng().time().unscaled_delta_time, 1.0f / 60.0f);
}

TEST_F(time_test, a_force_changes_velocity_once_by_force_times_step_over_mass) {
    game_object* coin = f.eng().find("coin");
    auto* body = coin->get_component<body2d>();
    body->add_force({-200, 900});
    // Two frames are 0.0333 s: one step of 0.02 s runs and 0.0133 s is carried over.
    f.host->frames(2);  // 0.033 s of game time: one physics step
    EXPECT_FLOAT_EQ(body->velocity.x, -200 * 0.02f / 2);
    EXPECT_FLOAT_EQ(body->velocity.y, 900 * 0.02f / 2);
    const vec3 p = coin->local_position;
    // The step changes the velocity first and then moves by the new value: 900 * 0.02 / 2 = 9, and
    // 9 * 0.02 = 0.18.
    EXPECT_FLOAT_EQ(p.y, 9 * 0.02f);
    f.host->frames(3);
    EXPECT_FLOAT_EQ(body->velocity.y, 9) << "the force was applied once, without gravity the speed holds";

    body->set_type(body_type::fixed);
    const vec3 held = coin->local_position;
    f.host->frames(10);
    EXPECT_EQ(coin->local_position, held);
    EXPECT_EQ(body->velocity, (vec2{0, 0}));

    auto* box = f.eng().find("box");
    box->get_component<body2d>()->add_force({0, 900});
    f.host->frames(10);
    EXPECT_EQ(box->local_position, (vec3{0, 0, 0}));
}

TEST_F(time_test, gravity_and_drag_act_on_dynamic_bodies) {
    auto* body = f.eng().find("coin")->get_component<body2d>();
    body->gravity_scale = 1;
    body->drag = 1;
    f.host->frames(2);
    // Gravity is added before drag divides: -9.81 * 0.02 = -0.1962, and -0.1962 / 1.02 is about
    // -0.1924.
    EXPECT_NEAR(body->velocity.y, -9.81f * 0.02f / (1 + 0.02f), 1e-6f);
}

// A driver that duels over a real server keeps to the clock: frame k waits until k frame
// lengths have passed since the first, and the game's time stays the frames' fixed time.
TEST(headless_clock, real_time_frames_take_their_length_on_the_clock) {
    testing::engine_fixture f;
    f.registry.add<step_counter>("step_counter");
    f.scenes.add("s", R"({"objects": [{"name": "counter", "components": [{"type": "step_counter"}]}]})");
    headless_options o;
    o.scenes = f.scenes.source();
    o.real_time = true;
    headless_host host(f.registry, std::move(o));
    ASSERT_FALSE(host.eng().load_scene_now("s"));
    // The clock counts from the first frame, so the measurement begins after it.
    host.frame();
    const auto t0 = std::chrono::steady_clock::now();
    const double game_t0 = host.eng().time().time;
    host.seconds(0.5);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Only a lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(took, 0.5 - 0.002) << "30 frames after the first, each 1/60 s after the last";
    EXPECT_NEAR(host.eng().time().time - game_t0, 0.5, 1e-4) << "the game's own time is unchanged";
}

TEST(random_ranges, bounds) {
    random_source r(42);
    // An empty or reversed range gives its lower argument, here 5 both times.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 3), 5);
    std::set<int> seen;
    // 20000 draws over 400 values are about 50 for each, so a missing value points to a wrong
    // range and not to chance.
    for (int i = 0; i < 20000; ++i) {
        const int v = r.range(-200, 200);
        ASSERT_GE(v, -200);
        ASSERT_LT(v, 200);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 400u) << "every value of [min, max) is drawn, max never";
    // Both start at the wrong end on purpose, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.range(0.0f, 0.3f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 0.3f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.299f);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);

    random_source a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(1, 100), b.range(1, 100)) << "a seed repeats";
}

}  // namespace
}  // namespace grim
