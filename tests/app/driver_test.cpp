// The headless driver against a small scene: a button that counts and a text that follows.
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

// Shows a counter that starts from the stored one; "add" raises it at once, "add_later" after half a
// second of game time.
class counter_demo : public component {
public:
    // Filled from the scene's "counter_text" entry. show() uses it without a test, so a scene with
    // this component must name a text.
    ui_text* counter_text = nullptr;
    int value = 0;
    void bind_fields(field_binder& b) override { b.component_ref(GRIM_FIELD(counter_text)); }
    // The store is read once, here, and the label is not refreshed: it keeps the scene's "0" until
    // the first add. The set-key test relies on this single read.
    void awake() override { value = eng().store().get_int("COUNTER"); }
    // Changes the number in memory and the label only; the store keeps its old value until save
    // runs.
    void add(int n) {
        value += n;
        show();
    }
    void add_later() { start_routine(add_later_corou()); }
    void save() { eng().store().set_int("COUNTER", value); }
    void stop_game() { eng().quit(); }

private:
    // The routine gives up control at the wait and adds 10 once half a second of game time has
    // passed, so a press of add_later shows nothing by itself.
    routine add_later_corou() {
        co_await wait_seconds(0.5f);
        add(10);
    }
    void show() { counter_text->text = std::to_string(value); }
};

// The streams last for a whole test and collect the output of every run in it, so a test that runs
// several scripts must clear what it does not want to find again.
struct driver_test : ::testing::Test {
    testing::engine_fixture f;
    std::ostringstream out, err;

    void SetUp() override {
        // The names given here are the ones that the scene's on_click entries and the script's
        // press and call commands use. They are registered before the fixture starts.
        f.registry.add<counter_demo>("counter_demo")
            .method("add", &counter_demo::add)
            .method("add_later", &counter_demo::add_later)
            .method("save", &counter_demo::save)
            .method("stop_game", &counter_demo::stop_game);
        // The buttons stand on a canvas: a dim covers plus_two, a mark that only decorates lies
        // over plus_one, and plus_three stands off the canvas.
        f.scenes.add("load", R"({"objects": [
            {"name": "counter_text", "components": [{"type": "ui_text", "text": "0"}]},
            {"name": "hub", "components": [{"type": "counter_demo", "counter_text": "counter_text"}]},
            {"name": "screen", "components": [{"type": "ui_canvas"}], "children": [
             {"name": "plus_one", "pos": [-300, 600], "size": [200, 100],
              "components": [{"type": "ui_image"}, {"type": "ui_button", "on_click": {"target": "hub", "method": "add", "arg": 1}}],
              "children": [{"name": "plus_one_icon", "size": [80, 80], "components": [{"type": "ui_image"}]}]},
             {"name": "plus_five", "active": false, "pos": [300, 600], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "add", "arg": 5}}]},
             {"name": "later", "pos": [-300, 300], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "add_later"}}]},
             {"name": "save", "pos": [-300, 0], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "save"}}]},
             {"name": "stop", "pos": [-300, -300], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "stop_game"}}]},
             {"name": "plus_two", "pos": [300, -600], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "add", "arg": 2}}]},
             {"name": "plus_three", "pos": [-1000, 0], "size": [200, 100],
              "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "add", "arg": 3}}]},
             {"name": "mark", "pos": [-300, 600], "size": [300, 40], "components": [{"type": "ui_image", "takes_taps": false}]},
             {"name": "dim", "pos": [300, -600], "size": [400, 400], "components": [{"type": "ui_image", "color": [0, 0, 0, 0.5]}]}]}]})");
        f.start();
    }

    // Feeds the text to the driver as if it were a script file and returns its exit code: 0 when
    // all went well, 1 when an expectation failed, 2 when a line could not be carried out.
    int run(const std::string& script) {
        std::istringstream in(script);
        return run_driver(*f.host, in, out, err, {});
    }
};

// Two presses make 2. The delayed 10 is still out after 0.4 s and has arrived after 0.6 s, giving
// 12. COUNTER is absent when first asked for because save is pressed only afterwards.
TEST_F(driver_test, presses_advances_time_and_checks_texts) {
    EXPECT_EQ(run("# a comment\n"
                  "press add 1\n"
                  "press add 1\n"
                  "expect-text counter_text 2\n"
                  "press add_later\n"
                  "seconds 0.4\n"
                  "expect-text counter_text 2\n"
                  "seconds 0.2\n"
                  "text counter_text\n"
                  "active plus_five\n"
                  "key COUNTER\n"
                  "press save\n"
                  "expect-key COUNTER 12\n"),
              0)
        << err.str();
    // Only the three asking commands print a line; presses, waits and fulfilled expectations stay
    // silent.
    EXPECT_EQ(out.str(), "counter_text = 12\nplus_five = false\nCOUNTER = (absent)\n");
}

TEST_F(driver_test, failures_name_the_line) {
    struct row {
        const char* script;
        int code;
        const char* message;
    };
    const row rows[] = {
        {"frames 1\nexpect-text counter_text 3\n", 1, "line 2: expect-text counter_text: expected '3', got '0'"},
        {"expect-key COUNTER 1\n", 1, "line 1: expect-key COUNTER: expected '1', got '(absent)'"},
        {"jump\n", 2, "line 1: unknown command 'jump'"},
        {"press fly\n", 2, "line 1: no button calls method 'fly'"},
        {"press add 5\n", 2, "line 1: no active button calls add with 5"},
        {"press add 2\n", 2, "line 1: the button that calls add with 2 is covered by dim"},
        {"press add 3\n", 2, "line 1: the button that calls add with 3 lies off the canvas"},
        {"tap 540\n", 2, "line 1: tap needs X Y in pixels of the 1080 x 1920 canvas, got '540'"},
        {"tap 1081 5\n", 2, "line 1: tap needs X Y in pixels of the 1080 x 1920 canvas, got '1081 5'"},
        {"tap 5 -1\n", 2, "line 1: tap needs X Y"},
        {"tap 5 6 7\n", 2, "line 1: tap needs X Y"},
        {"text nobody\n", 2, "line 1: no object named 'nobody'"},
        {"text hub\n", 2, "line 1: object 'hub' has no text"},
        {"frames many\n", 2, "line 1: expected a whole number of frames, got 'many'"},
        {"screenshot a.png\n", 2, "line 1: this build cannot draw screenshots"},
        {"call hub fly\n", 2, "line 1: object 'hub' has no method 'fly'"},
        {"call hub add many\n", 2, "line 1: add needs a whole number"},
        {"call hub save now\n", 2, "line 1: save takes no argument"},
        {"frames 1\nseconds nan\n", 2, "line 2: expected seconds, got 'nan'"},
        {"seconds -0.5\n", 2, "line 1: expected seconds, got '-0.5'"},
        {"seconds inf\n", 2, "line 1: expected seconds, got 'inf'"},
        {"pause now\n", 2, "line 1: pause takes nothing after it, got 'now'"},
        {"frames 1\nquit please\n", 2, "line 2: quit takes nothing after it, got 'please'"},
        {"buttons all\n", 2, "line 1: buttons takes nothing after it"},
        {"back 2\n", 2, "line 1: back takes nothing after it"},
        {"screenshot a.png 12x9000\n", 2, "line 1: expected a picture size WIDTHxHEIGHT of 16 to 4096 pixels, got '12x9000'"},
        {"screenshot a.png large\n", 2, "line 1: expected a picture size WIDTHxHEIGHT of 16 to 4096 pixels, got 'large'"},
    };
    // Old errors are cleared so that a message from an earlier row cannot satisfy this one, and
    // the fixture is started again for each row.
    for (const row& r : rows) {
        err.str("");
        f.start();
        EXPECT_EQ(run(r.script), r.code) << r.script;
        EXPECT_NE(err.str().find(r.message), std::string::npos) << err.str();
    }
}

// Unlike press, call names the object and looks for no button. The add line passes an argument and
// the save line passes none, so both forms are covered.
TEST_F(driver_test, call_runs_a_method_without_a_button) {
    // plus_five is hidden, and no button adds 7: call reaches the method all the same.
    EXPECT_EQ(run("call hub add 7\nexpect-text counter_text 7\ncall hub save\nexpect-key COUNTER 7\n"), 0) << err.str();
}

// The mark lies over plus_one without hiding it from the list, because it takes no taps. An
// argument is printed only where the button has one.
TEST_F(driver_test, buttons_lists_what_a_tap_can_reach_now) {
    EXPECT_EQ(run("buttons\n"), 0) << err.str();
    // plus_five is hidden, plus_two under the dim, plus_three off the canvas; the others in scene
    // order, each as the line that presses it.
    EXPECT_EQ(out.str(), "press add 1\npress add_later\npress save\npress stop_game\n");
}

// A tap at a point of canvas pixels (from the top left) presses the button there through the
// button's own icon and a mark that only decorates, and ends on the dim or on nothing elsewhere.
TEST_F(driver_test, a_tap_reaches_what_lies_on_top_at_its_point) {
    // Scene positions count from the canvas centre with y upwards, taps from the top left with y
    // downwards. plus_one at (-300, 600) is therefore at 540 - 300 = 240 and 960 - 600 = 360. Its
    // 200 pixels span x 140 to 340 and the icon 200 to 280, so x 150 meets the button but not the
    // icon. The first two taps make the counter 2.
    EXPECT_EQ(run("tap 240 360\n"         // plus_one's icon
                  "tap 150 360\n"         // plus_one's edge, through the mark
                  "tap 840 1560\n"        // plus_two under the dim
                  "tap 1000 1560\n"       // the dim beside plus_two
                  "tap 540 1900\n"        // nothing there
                  "expect-text counter_text 2\n"),
              0)
        << err.str();
    // The line names the topmost object that takes the tap, which may be the icon and not the
    // button that gets pressed.
    EXPECT_EQ(out.str(), "tap 240 360 = plus_one_icon\ntap 150 360 = plus_one\ntap 840 1560 = dim\n"
                         "tap 1000 1560 = dim\ntap 540 1900 = nothing\n");
}

TEST_F(driver_test, set_key_lays_out_the_saved_game_before_the_game_reads_it) {
    // The keys set before the first press are in the store when the component awakes, so 40 + 1
    // gives 41. The later -3 reaches the store alone, as the running counter has already been
    // read.
    EXPECT_EQ(run("# a saved counter of 40\n"
                  "set-key COUNTER 40\n"
                  "set-key GOLD_TOTAL \"777\"\n"
                  "set-key SAVE_GAME_CLOSE_TIME 2026-12-27T10:00:00+09:00\n"
                  "press add 1\n"
                  "expect-text counter_text 41\n"
                  "set-key COUNTER -3\n"
                  "expect-key COUNTER -3\n"),
              0)
        << err.str();
    // Quotes make the stored value a text even when it consists of digits, while a bare whole
    // number, negative ones included, is stored as an integer. The unquoted time is readable as a
    // string.
    EXPECT_EQ(f.host->store().kind_of("GOLD_TOTAL"), stored_kind::text);
    EXPECT_EQ(f.host->store().get_string("GOLD_TOTAL"), "777");
    EXPECT_EQ(f.host->store().get_string("SAVE_GAME_CLOSE_TIME"), "2026-12-27T10:00:00+09:00");
    EXPECT_EQ(f.host->store().kind_of("COUNTER"), stored_kind::integer);

    err.str("");
    // A key without a value is refused with code 2.
    EXPECT_EQ(run("set-key COUNTER\n"), 2);
    EXPECT_NE(err.str().find("line 1: set-key needs a key and a value"), std::string::npos) << err.str();
}

// The script ends at the quit with code 0, so the press that follows is never carried out.
TEST_F(driver_test, quit_sends_the_application_quit_and_ends_the_script) {
    EXPECT_EQ(run("press stop_game\npress add 1\n"), 0);
    // Had the second line run, add would have changed the label to "1".
    EXPECT_EQ(f.eng().find("counter_text")->get_component<ui_text>()->text, "0");
}

}  // namespace
}  // namespace grim
