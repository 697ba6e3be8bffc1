// The rules of timed routines: first step at once, scaled waits, stopping, order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

// Starts coroutine routines on a component with no behaviour of its own, advances the engine frame
// by frame and checks when they resume, stop or fail. SetUp loads a scene holding a parent and a
// child, both with this component, and the tests act mostly on the parent. Routines report through
// references to local flags or through lines pushed to the trace behind g_trace, so both must
// outlive them.
class host_component : public component {};

// Lets coroutines that are free functions or captureless lambdas reach the fixture's trace. It is
// reset in TearDown because the vector dies with the fixture.
std::vector<std::string>* g_trace = nullptr;

struct routine_test : ::testing::Test {
    testing::engine_fixture f;
    std::vector<std::string> trace;
    game_object* obj = nullptr;
    host_component* comp = nullptr;

    void SetUp() override {
        g_trace = &trace;
        f.registry.add<host_component>("host_component");
        f.scenes.add("s", R"({"objects": [
            {"name": "holder", "components": [{"type": "host_component"}],
             "children": [{"name": "child", "components": [{"type": "host_component"}]}]}]})");
        f.start();
        // The returned value tests false on success.
        ASSERT_FALSE(f.eng().load_scene_now("s"));
        obj = f.eng().find("holder");
        comp = obj->get_component<host_component>();
    }
    void TearDown() override { g_trace = nullptr; }

    // Frames until `done` turns true, at most `limit`.
    int frames_until(const bool& done, int limit = 1000) {
        int n = 0;
        // The limit keeps a routine that never finishes from hanging the test, which then gets
        // `limit` back. The default of 1000 leaves room for the longest wait below, 900 frames.
        while (!done && n < limit) {
            f.host->frame();
            ++n;
        }
        return n;
    }
};

routine set_after(float seconds, bool& done) {
    co_await wait_seconds(seconds);
    done = true;
}

// `name` is taken by value so the coroutine keeps its own copy across suspensions; a reference to
// the caller's temporary would dangle after the first one.
routine mark(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        g_trace->push_back(name + std::to_string(i));
        co_await next_frame{};
    }
}

TEST_F(routine_test, first_step_runs_at_once) {
    bool before = false, after = false;
    auto r = [](bool& b, bool& a) -> routine {
        b = true;
        co_await next_frame{};
        a = true;
    };
    comp->start_routine(r(before, after));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    f.host->frame();
    EXPECT_TRUE(after);
}

TEST_F(routine_test, waits_count_scaled_game_time) {
    struct row {
        float seconds, scale;
        int frames;
    };
    // Frames of 1/60 s: a wait ends on the first frame whose game time reaches it.
    const row rows[] = {{0.1f, 1, 6},  {0.1f, 1.5f, 4}, {0.1f, 2, 3},   {0.5f, 1, 30}, {0.5f, 1.5f, 20},
                        {0.5f, 2, 15}, {0.03f, 1, 2},   {0.07f, 2, 3},  {1, 1, 60},    {0, 1, 1},
                        {-1, 1, 1},    {0, 2, 1},       {0.001f, 1, 1}, {30, 2, 900}};
    for (const row& r : rows) {
        // Each frame adds scale / 60 s. At scale 1.5 that is 0.025 s, so 0.1 s takes 4 frames; at
        // scale 2, 0.07 s is not reached after 2 frames (0.067 s) and takes 3. Zero and negative
        // waits still cost one frame.
        f.eng().set_time_scale(r.scale);
        bool done = false;
        comp->start_routine(set_after(r.seconds, done));
        EXPECT_EQ(frames_until(done), r.frames) << "wait " << r.seconds << " s at scale " << r.scale;
    }
}

TEST_F(routine_test, time_scale_zero_holds_timed_waits_but_not_frame_waits) {
    f.eng().set_time_scale(0);
    bool timed = false, framed = false;
    comp->start_routine(set_after(0.1f, timed));
    comp->start_routine(set_after(0, framed));
    f.host->frames(100);
    EXPECT_FALSE(timed);
    EXPECT_TRUE(framed);
    f.eng().set_time_scale(1);
    // The full 6 frames are still due, so the 100 frames at scale zero counted nothing towards the
    // wait.
    EXPECT_EQ(frames_until(timed), 6);
}

TEST_F(routine_test, resume_in_start_order_and_end_of_frame_last) {
    comp->start_routine(mark("a", 2));
    auto late = []() -> routine {
        for (int i = 0; i < 2; ++i) {
            co_await end_of_frame{};
            g_trace->push_back("end" + std::to_string(i));
        }
    };
    // Its first step suspends before pushing anything, so it is absent from the first trace.
    // Though started before b, it pushes end0 after b1 because it resumes at the end of the frame.
    comp->start_routine(late());
    comp->start_routine(mark("b", 2));
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0"})) << "first steps run at once";
    f.host->frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0", "a1", "b1", "end0", "end1"}));
}

TEST_F(routine_test, deactivation_and_destruction_stop_but_disable_does_not) {
    bool done = false;
    comp->start_routine(set_after(0.05f, done));
    comp->set_enabled(false);
    // 0.05 s is exactly 3 frames at 1/60 s.
    f.host->frames(3);
    EXPECT_TRUE(done) << "a disabled component's routine runs on";

    done = false;
    comp->set_enabled(true);
    comp->start_routine(set_after(0.05f, done));
    obj->set_active(false);
    // No frame runs between the two calls, so the stop has to happen inside set_active(false) and
    // not at the next update.
    obj->set_active(true);
    f.host->frames(10);
    EXPECT_FALSE(done) << "deactivation stopped it for good";

    auto* child = f.eng().find("child")->get_component<host_component>();
    child->start_routine(set_after(0.05f, done));
    obj->set_active(false);  // the parent takes the child out of the hierarchy
    // Checked before another frame, so the parent's deactivation must have removed the child's
    // routine at once.
    EXPECT_EQ(f.eng().routines().count_owned_by(child), 0u);
    obj->set_active(true);

    child->start_routine(set_after(0.05f, done));
    f.eng().active_scene()->destroy(*f.eng().find("child"));
    f.host->frames(10);
    EXPECT_FALSE(done);
}

TEST_F(routine_test, starting_on_an_inactive_object_runs_nothing) {
    obj->set_active(false);
    bool ran = false;
    auto r = [](bool& b) -> routine {
        b = true;
        co_return;
    };
    // The refusal shows in a handle that tests false and in a log line carrying the routine's
    // name.
    EXPECT_FALSE(comp->start_routine(r(ran), "blink_corou"));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(f.host->log().contains("blink_corou"));
}

TEST_F(routine_test, stop_by_handle_by_name_and_all) {
    bool a = false, b = false, c = false;
    auto ha = comp->start_routine(set_after(0.05f, a));
    comp->start_routine(set_after(0.05f, b), "shake_corou");
    comp->start_routine(set_after(0.05f, c));
    comp->stop_routine(ha);
    comp->stop_routine("shake_corou");
    f.host->frames(5);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);

    // Only c was set by the first half; a and b are still false, so a can be used again as it is.
    c = false;
    comp->start_routine(set_after(0.05f, a));
    comp->start_routine(set_after(0.05f, c));
    comp->stop_all_routines();
    f.host->frames(5);
    EXPECT_FALSE(a || c);
    EXPECT_EQ(f.eng().routines().count(), 0u);
}

TEST_F(routine_test, a_routine_may_stop_itself_or_hide_its_own_object) {
    int steps = 0;
    auto hide_self = [](game_object& o, int& n) -> routine {
        ++n;
        co_await next_frame{};
        ++n;
        // Runs inside the routine being stopped, so its coroutine frame must survive until the
        // step suspends. One step counts at the start and two in the next frame, which makes 3;
        // the fourth is never reached.
        o.set_active(false);
        ++n;  // the step finishes; the routine never resumes
        co_await next_frame{};
        ++n;
    };
    comp->start_routine(hide_self(*obj, steps));
    f.host->frames(5);
    EXPECT_EQ(steps, 3);
}

TEST_F(routine_test, awaiting_a_routine_runs_it_nested) {
    auto inner = []() -> routine {
        g_trace->push_back("inner start");
        co_await wait_seconds(0.05f);
        g_trace->push_back("inner end");
    };
    auto outer = [&]() -> routine {
        g_trace->push_back("outer start");
        co_await inner();
        g_trace->push_back("outer end");
    };
    comp->start_routine(outer());
    // The inner routine starts within the outer one's first step, with no frame between them.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
    f.host->frames(3);
    // The wait takes 3 frames, and the outer routine goes on in the same frame in which the inner
    // one ends.
    EXPECT_EQ(trace.back(), "outer end");
    // Stopping an outer routine while it waits inside the nested one ends both.
    trace.clear();
    auto h = comp->start_routine(outer());
    comp->stop_routine(h);
    f.host->frames(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
}

TEST_F(routine_test, an_error_ends_only_that_routine) {
    auto throws = []() -> routine {
        // Suspending first makes the exception arise while the engine resumes the routine, not
        // inside start_routine.
        co_await next_frame{};
        throw std::runtime_error("broken");
    };
    bool done = false;
    comp->start_routine(throws(), "bad_corou");
    comp->start_routine(set_after(0.05f, done));
    f.host->frames(5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(f.host->log().contains("bad_corou"));
}

}  // namespace
}  // namespace grim
