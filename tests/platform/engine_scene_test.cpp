// Scenes: creation before start, the stated start order, field binding and its errors,
// families, asynchronous loading, buttons and application events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/preference_store.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

// Drives the engine through scenes written as JSON text and checks what it creates, binds, calls
// and reports. A test adds its scenes to the fixture by name, starts the host, loads a scene and
// then runs frames, because starts and asynchronous loads advance with frames and not at the call.
// The probe components pass their callbacks to note(), which appends to the running test's list
// through g_events, so an expected order is compared as a list of strings. Refused scenes are
// matched by a part of their error text. The last two groups call the number and rich-text parsers
// directly, with no engine.
std::vector<std::string>* g_events = nullptr;
// Counts runs of the reset callback that SetUp registers. It is a global and outlives the fixture,
// so SetUp sets it back to 0 for each test.
int g_resets = 0;

// Drops the event when no test is listening: TearDown clears g_events, so a callback that runs
// later cannot write into a list that is about to be destroyed.
void note(const std::string& e) {
    if (g_events != nullptr) g_events->push_back(e);
}

// Records its callbacks as "<object>.<callback>".
class probe : public component {
public:
    ui_text* label = nullptr;
    // The plain fields keep these values when a scene leaves them out, since bind_fields marks
    // them optional.
    float timerset = 0;
    int count = 0;
    std::string address;
    std::vector<sprite> sprite_img;
    int clicks = 0;
    int last_int = 0;
    std::string last_text;

    // The JSON key is the member's own name, so renaming a member also changes what the scenes
    // below must write. With all five fields optional, a scene can place a bare probe, and a key
    // outside this list, such as "colour", is refused at load.
    void bind_fields(field_binder& b) override {
        b.component_ref(GRIM_FIELD(label), field_need::optional);
        b.number(GRIM_FIELD(timerset), field_need::optional);
        b.number(GRIM_FIELD(count), field_need::optional);
        b.text(GRIM_FIELD(address), field_need::optional);
        b.sprites(GRIM_FIELD(sprite_img), field_need::optional);
    }
    void awake() override { note(object().name() + ".awake"); }
    void on_enable() override { note(object().name() + ".enable"); }
    void start() override { note(object().name() + ".start"); }
    void on_application_pause(bool p) override { note(object().name() + (p ? ".pause" : ".resume")); }
    void on_application_focus(bool f) override { note(object().name() + (f ? ".focus" : ".unfocus")); }
    void on_application_quit() override { note(object().name() + ".quit"); }

    // These three take no argument, a whole number and a text, which covers the argument kinds the
    // button tests use. They keep what they received instead of calling note(), so clicks do not
    // disturb the event list.
    void tap() { ++clicks; }
    void pick(int n) { last_int = n; }
    void menu_click(const std::string& s) { last_text = s; }
};
// Adds nothing to probe but a type of its own. The start order is stated by component type, so the
// order test needs types that behave alike and differ in name.
class first_starter : public probe {};
class second_starter : public probe {};
// Frame and physics-step work of its own; the late one has it from its base only.
class ticker : public probe {
public:
    void update() override { note(object().name() + ".update"); }
    void fixed_update() override { note(object().name() + ".step"); }
};
class late_ticker : public ticker {};

class list_probe : public component {
public:
    std::vector<ui_button*> buttons;
    // No field_need is given here, which makes the field required: a scene must supply "buttons"
    // as a list of object names or as a family with a pattern and a range.
    void bind_fields(field_binder& b) override { b.component_refs(GRIM_FIELD(buttons)); }
};

class needs_label : public component {
public:
    ui_text* loading_text = nullptr;
    // Required as well, unlike the label of probe. The error rows and the broken-scene test rely
    // on this: a needs_label without "loading_text" is the shortest scene that parses as JSON and
    // still fails to load.
    void bind_fields(field_binder& b) override { b.component_ref(GRIM_FIELD(loading_text)); }
};

// The list of events is declared after the engine fixture and so is destroyed before it. TearDown
// clears g_events ahead of both, which keeps the pointer from outliving the list.
struct scene_test : ::testing::Test {
    testing::engine_fixture f;
    std::vector<std::string> events;

    void SetUp() override {
        g_events = &events;
        g_resets = 0;
        // A button finds its method by the text given here, not by the C++ name. A method left out
        // of this chain cannot be bound from a scene, and the load fails as it does for 'fly' in
        // the error rows.
        f.registry.add<probe>("probe").method("tap", &probe::tap).method("pick", &probe::pick).method(
            "menu_click", &probe::menu_click);
        f.registry.add<first_starter>("first_starter");
        f.registry.add<second_starter>("second_starter");
        f.registry.add<ticker>("ticker");
        f.registry.add<late_ticker>("late_ticker");
        f.registry.add<needs_label>("needs_label");
        f.registry.add<list_probe>("list_probe");
        // Runs when a scene with "resets_game_state": true is loaded, which is how the first test
        // can tell that the reset took place.
        f.registry.add_state_reset([] { ++g_resets; });
    }
    void TearDown() override { g_events = nullptr; }

    // Loads the text as scene "bad" and returns its error, or an empty string if it loaded, so a
    // scene accepted by mistake fails the caller's search for the expected words. The fixed name
    // is why the expected messages begin with "bad.json".
    std::string load_error(const std::string& text) {
        f.scenes.add("bad", text);
        // Callers use this in a loop, so the host is started for the first row and kept for the
        // rest. Adding the text again under the same name replaces the scene that the next load
        // reads.
        if (!f.host) f.start();
        auto err = f.eng().load_scene_now("bad");
        return err ? *err : std::string();
    }
};

TEST_F(scene_test, every_object_is_created_before_any_start_and_starts_follow_the_stated_order) {
    // The file lists s2 before s1 while start_order puts first_starter ahead of second_starter, so
    // creation order and start order cannot be confused. Plain probe is not in start_order, and
    // its object comes first in the file but starts last.
    f.scenes.add("play", R"({"start_order": ["first_starter", "second_starter"], "resets_game_state": true,
        "objects": [
          {"name": "a", "components": [{"type": "probe"}]},
          {"name": "s2", "components": [{"type": "second_starter"}]},
          {"name": "s1", "components": [{"type": "first_starter"}]}]})");
    f.start();
    // A load returns an empty optional on success and the error text on failure, so ASSERT_FALSE
    // here and in the other tests means that the scene loaded.
    ASSERT_FALSE(f.eng().load_scene_now("play"));
    EXPECT_EQ(g_resets, 1) << "the scene resets the game's shared state before creating anything";
    // Awake and enable run as a pair for one object before the next object's pair, in file order.
    // The exact comparison also proves that no start ran during the load.
    EXPECT_EQ(events, (std::vector<std::string>{"a.awake", "a.enable", "s2.awake", "s2.enable", "s1.awake",
                                                "s1.enable"}));
    // With the load's events gone, the list below holds just what the first frame produced.
    events.clear();
    f.host->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"s1.start", "s2.start", "a.start"}));
}

TEST_F(scene_test, fields_bind_by_name_and_families_repeat) {
    // The scene mixes the forms a value can take: a plain value, arithmetic in a text with {i}
    // filled in, an object's name for a component reference, and a list name with a count for
    // sprites. The repeats run over a number range, over texts and over objects.
    f.scenes.add("s", R"({"objects": [
        {"name": "label", "components": [{"type": "ui_text", "text": "0%"}]},
        {"repeat": {"var": "i", "from": 1, "to": 3},
         "object": {"name": "slot_{i}", "pos": ["-270 + 90 * {i}", "{i} * 2"],
                    "components": [{"type": "probe", "label": "label", "timerset": "{i} / 2",
                                    "count": "{i}", "address": "slot-{i}",
                                    "sprite_img": {"list": "star", "count": 6}}]}},
        {"name": "stars", "components": [{"type": "probe", "sprite_img": [null, "star_1"]}]},
        {"repeat": {"var": "n", "values": ["gold", "mana"]},
         "object": {"name": "{n}_text", "components": [{"type": "ui_text", "text": "{n}"}]}},
        {"repeat": {"var": "row", "values": [{"n": 8, "row": 2}, {"n": 7, "row": 3}]},
         "object": {"name": "row_{n}", "pos": [0, "-163 * {row}"]}}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("s"));
    // A null entry of a list is the blank sprite, which draws nothing ("no star").
    const auto& stars = f.eng().find("stars")->get_component<probe>()->sprite_img;
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(f.eng().assets().name_of(stars[0]), blank_sprite_name);
    // For i = 3 the position is -270 + 90 * 3 = 0 and 3 * 2 = 6, and timerset is 3 / 2 = 1.5, so
    // the division is not cut to a whole number. The last copy is checked because "to" is
    // inclusive.
    auto* s3 = f.eng().find("slot_3")->get_component<probe>();
    EXPECT_EQ(s3->label, f.eng().find("label")->get_component<ui_text>());
    EXPECT_FLOAT_EQ(s3->timerset, 1.5f);
    EXPECT_EQ(s3->count, 3);
    EXPECT_EQ(s3->address, "slot-3");
    EXPECT_EQ(f.eng().find("slot_3")->local_position, (vec3{0, 6, 0}));
    // A count of 6 without a "from" gives star_0 to star_5, so the sprite at index 5 is star_5 and
    // not star_6.
    ASSERT_EQ(s3->sprite_img.size(), 6u);
    EXPECT_EQ(f.eng().assets().name_of(s3->sprite_img[5]), "star_5");
    EXPECT_EQ(f.eng().find("mana_text")->get_component<ui_text>()->text, "mana");
    // A value written as an object names several variables of one copy.
    EXPECT_EQ(f.eng().find("row_7")->local_position, (vec3{0, -489, 0}));
    // The copy with n = 8 carries row = 2, hence -163 * 2 = -326. The one with n = 7 carries row =
    // 3, hence -489. Name and position draw on different variables of the same entry.
    EXPECT_EQ(f.eng().find("row_8")->local_position, (vec3{0, -326, 0}));
}

TEST_F(scene_test, a_scene_takes_in_the_objects_of_its_included_files) {
    // The label stands in the including file and the gate in the included one. The reference still
    // resolves, so names are looked up over the whole assembled scene and not file by file.
    f.scenes.add("play", R"({"include": ["play_gate"], "objects": [{"name": "label", "components": [{"type": "ui_text"}]}]})");
    f.scenes.add("play_gate", R"({"objects": [{"name": "gate", "components": [{"type": "probe", "label": "label"}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("play"));
    EXPECT_NE(f.eng().find("gate")->get_component<probe>()->label, nullptr);
    // Replaces the text of "play", so the second load reads a different scene under the same name.
    // The error path /include/0 is the position of the missing name in the include list.
    f.scenes.add("play", R"({"include": ["nowhere"], "objects": []})");
    const auto err = f.eng().load_scene_now("play");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("play.json /include/0: the included file 'nowhere.json' is not found"), std::string::npos);
}

// One screen's file lays out a place; another file's top object fills it.
TEST_F(scene_test, a_top_object_of_an_included_file_may_go_under_an_earlier_object) {
    // The order of the includes matters: "filler" puts its button under "row", and a parent must
    // be an object that comes earlier in the scene, so "screen" has to be taken in first.
    f.scenes.add("play", R"({"include": ["screen", "filler"], "objects": []})");
    f.scenes.add("screen", R"({"objects": [{"name": "panel", "pos": [10, 20], "children": [{"name": "row", "pos": [0, -5]}]}]})");
    f.scenes.add("filler", R"({"objects": [{"name": "button", "parent": "row", "pos": [1, 1], "children": [{"name": "label"}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("play"));
    EXPECT_EQ(f.eng().find("button")->parent(), f.eng().find("row"));
    EXPECT_EQ(f.eng().find("label")->parent(), f.eng().find("button"));
    // Local positions add up along the parents: x is 10 + 0 + 1 = 11 and y is 20 - 5 + 1 = 16.
    EXPECT_EQ(f.eng().find("button")->world_position(), (vec3{11, 16, 0}));

    const struct {
        const char* filler;
        const char* expected;
    } rows[] = {
        {R"({"objects": [{"name": "b", "parent": "nowhere"}]})", "\"parent\" names 'nowhere', which no earlier object of the scene is"},
        {R"({"objects": [{"name": "b", "parent": 3}]})", "\"parent\" must be an object's name"},
        {R"({"objects": [{"name": "b", "children": [{"name": "c", "parent": "row"}]}]})", "\"parent\" is for an object at the top of its file"},
    };
    // Only the text of "filler" changes between rows. "play" and "screen" stay as added above, so
    // "row" exists in each of these loads and the third row fails for its nested "parent" and not
    // for an unknown name.
    for (const auto& r : rows) {
        f.scenes.add("filler", r.filler);
        const auto err = f.eng().load_scene_now("play");
        ASSERT_TRUE(err) << r.filler;
        EXPECT_NE(err->find(r.expected), std::string::npos) << *err;
    }
}

TEST_F(scene_test, load_errors_name_the_file_path_object_and_field) {
    struct row {
        const char* scene;
        const char* expected;
    };
    // Only the first row spells out file, path, object and component type; the others give the
    // part that is their own. In the JSON row, byte 28 is counted from 1 and is the ] that follows
    // the trailing comma, where another key would have to stand.
    const row rows[] = {
        {R"({"objects": [{"name": "loading", "components": [{"type": "needs_label"}]}]})",
         "bad.json /objects/0/components/0 (object 'loading', needs_label): field 'loading_text' is missing"},
        {R"({"objects": [{"name": "loading", "components": [{"type": "needs_label", "loading_text": 5}]}]})",
         "field 'loading_text' must be an object name, not a number"},
        {R"({"objects": [{"name": "loading", "components": [{"type": "needs_label", "loading_text": "nowhere"}]}]})",
         "names object 'nowhere', which is not in the scene"},
        {R"({"objects": [{"name": "t"}, {"name": "loading", "components": [{"type": "needs_label", "loading_text": "t"}]}]})",
         "names object 't', which has no ui_text component"},
        {R"({"objects": [{"name": "x", "components": [{"type": "probe", "timerset": "abc"}]}]})",
         "field 'timerset' must be a number, not a text"},
        {R"({"objects": [{"name": "x", "components": [{"type": "probe", "count": 1.5}]}]})",
         "field 'count' must be a whole number"},
        {R"({"objects": [{"name": "x", "components": [{"type": "probe", "colour": 1}]}]})",
         "field 'colour' is not a field of this component"},
        {R"({"objects": [{"name": "x", "components": [{"type": "nothing"}]}]})", "'nothing' is not a known component type"},
        {R"({"objects": [{"name": "x", "components": [{"type": "ui_button", "on_click": {"target": "x", "method": "fly"}}]}]})",
         "calls 'fly', which no component of 'x' has"},
        {R"({"objects": [{"name": "x", "components": [{"type": "probe"}, {"type": "ui_button", "on_click": {"target": "x", "method": "pick"}}]}]})",
         "must pass a whole number to 'pick'"},
        {R"({"objects": [{"name": "d"}, {"name": "d"}, {"name": "x", "components": [{"type": "needs_label", "loading_text": "d"}]}]})",
         "names object 'd', which is not unique"},
        {R"({"objects": [{"name": "x", "pos": [1]}]})", "\"pos\" must be [x, y] or [x, y, z]"},
        {R"({"objects": [ {"name": "x",]})", "bad.json: the file is not valid JSON (at byte 28)"},
        {R"({"objects": [{"repeat": {"var": "i"}, "object": {"name": "x"}}]})", "a repeat needs \"from\" and \"to\""},
    };
    for (const row& r : rows) {
        const std::string err = load_error(r.scene);
        EXPECT_NE(err.find(r.expected), std::string::npos) << "got: " << err;
        // The error must reach the log as well as the caller, since whoever runs the game sees
        // only the log.
        EXPECT_TRUE(f.host->log().contains(r.expected));
    }
}

// Broken and hostile scene files: each is refused with one error that names the file, the JSON
// path and what was expected; none crashes the game or takes memory without bound.
TEST_F(scene_test, broken_scene_files_are_refused_naming_file_and_path) {
    // Each child opens an object and a list, so it adds two levels of nesting. Together with the
    // two levels of the file itself, 32 children make 66 levels and already pass the limit of 64,
    // and 20,000 go far beyond it.
    auto nested_children = [](int depth) {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "]}";
    };
    struct row {
        const char* what;
        std::string scene;
        const char* part;   // the text of "part", which a scene may include
        const char* expected;
    };
    // The size limits are met in different ways. One repeat to 100000000 is refused from its count
    // alone. The nested pair stays under 50000 in each repeat but would make 1000 * 1000 =
    // 1,000,000 objects, so the total has to be counted as well.
    const row rows[] = {
        {"a family whose pattern names no object",
         R"({"objects": [{"name": "x", "components": [{"type": "list_probe", "buttons": {"pattern": "no_such_{i}", "from": 1, "to": 3}}]}]})",
         nullptr,
         "bad.json /objects/0/components/0 (object 'x', list_probe): field 'buttons' names object 'no_such_1', which is not in the scene"},
        {"a name of the wrong kind", R"({"objects": [{"name": 5}]})", nullptr,
         "bad.json /objects/0/name: expected a text, not a number"},
        {"children nested 20,000 deep", nested_children(20000), nullptr,
         "bad.json: nests lists and objects deeper than 64 levels"},
        {"a field nested 100 deep", R"({"objects": [{"name": "x", "components": [{"type": "probe", "address": )" +
                                        std::string(100, '[') + std::string(100, ']') + "}]}]}",
         nullptr, "bad.json: nests lists and objects deeper than 64 levels"},
        {"a repeat to a hundred million",
         R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": 100000000}, "object": {"name": "x_{i}"}}]})", nullptr,
         "bad.json /objects/0/repeat: repeats 100000000 times; a scene holds at most 50000 objects"},
        {"repeats within repeats",
         R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": 1000}, "object": {"repeat": {"var": "j", "from": 1, "to": 1000}, "object": {"name": "x_{i}_{j}"}}}]})",
         nullptr, "the scene creates more than 50000 objects"},
        {"an include missing in an included file", R"({"include": ["part"], "objects": []})",
         R"({"include": ["nowhere"], "objects": []})", "part.json /include/0: the included file 'nowhere.json' is not found"},
        {"an included file that is not JSON", R"({"include": ["part"], "objects": []})", R"({"objects": [)",
         "part.json: the file is not valid JSON"},
        {"an error inside an included file", R"({"include": ["part"], "objects": []})",
         R"({"objects": [{"name": "x", "components": [{"type": "probe", "count": "many"}]}]})",
         "part.json /objects/0/components/0 (object 'x', probe): field 'count' must be a number, not a text"},
        {"an include of itself", R"({"include": ["part"], "objects": []})", R"({"include": ["bad"], "objects": []})",
         "part.json /include/0: 'bad' includes itself"},
        {"an included file with scene keys", R"({"include": ["part"], "objects": []})",
         R"({"start_order": ["probe"], "objects": []})", "part.json /start_order: is not a key of an included file"},
        {"a byte-order mark", "\xEF\xBB\xBF" R"({"objects": []})", nullptr, "bad.json: starts with a byte-order mark"},
        {"an unknown start_order entry", R"({"start_order": ["no_such_type"], "objects": []})", nullptr,
         "bad.json /start_order/0: 'no_such_type' is not a known component type"},
        {"a start_order entry of the wrong kind", R"({"start_order": [5], "objects": []})", nullptr,
         "bad.json /start_order/0: expected a component type, not a number"},
        {"a key the file does not know", R"({"includes": ["part"], "objects": []})", nullptr,
         "bad.json /includes: is not a key of a scene file"},
        {"children that are not a list", R"({"objects": [{"name": "x", "children": 5}]})", nullptr,
         "bad.json /objects/0/children: expected a list of objects, not a number"},
        {"a component without a type", R"({"objects": [{"name": "x", "components": [5]}]})", nullptr,
         "bad.json /objects/0/components/0 (object 'x'): a component needs a \"type\", a text"},
        {"a repeat whose variable is a number",
         R"({"objects": [{"repeat": {"var": 3, "from": 1, "to": 2}, "object": {"name": "x"}}]})", nullptr,
         "bad.json /objects/0/repeat: a repeat needs \"var\", a text"},
        {"an error inside a repeat names the index",
         R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": 2}, "object": {"name": "x_{i}", "children": 7}}]})",
         nullptr, "bad.json /objects/0/object ({i} = 1)/children: expected a list of objects, not a number"},
        {"a family of a hundred million",
         R"({"objects": [{"name": "x", "components": [{"type": "list_probe", "buttons": {"pattern": "b_{i}", "from": 1, "to": 100000000}}]}]})",
         nullptr, "field 'buttons' names 100000000 objects; a family has at most 10000"},
        {"a family whose variable is a number",
         R"({"objects": [{"name": "x", "components": [{"type": "list_probe", "buttons": {"pattern": "b_{i}", "from": 1, "to": 2, "var": 7}}]}]})",
         nullptr, "field 'buttons' must be a list of object names or"},
        {"a sprite list of a billion",
         R"({"objects": [{"name": "x", "components": [{"type": "probe", "sprite_img": {"list": "star", "count": 1000000000}}]}]})",
         nullptr, "field 'sprite_img' must count 0 to 10000 sprites"},
        {"a sprite list counted from a text",
         R"({"objects": [{"name": "x", "components": [{"type": "probe", "sprite_img": {"list": "star", "count": 2, "from": "a"}}]}]})",
         nullptr, "field 'sprite_img' must be a list of sprite names or"},
    };
    for (const row& r : rows) {
        // Adds the row's description to a failure, because the scene text alone, such as 20,000
        // nested children, would not tell a reader which case broke.
        SCOPED_TRACE(r.what);
        // A null part leaves the text of an earlier row registered. That has no effect, because
        // the rows with a null part have no "include" key.
        if (r.part != nullptr) f.scenes.add("part", r.part);
        const std::string err = load_error(r.scene);
        EXPECT_NE(err.find(r.expected), std::string::npos) << "got: " << err;
        EXPECT_TRUE(f.host->log().contains(r.expected));
    }
}

TEST_F(scene_test, a_broken_scene_keeps_the_current_one) {
    f.scenes.add("good", R"({"objects": [{"name": "keeper", "components": [{"type": "probe"}]}]})");
    // Valid JSON with a known component, so this scene fails at its missing required field and not
    // at parsing. The failure comes after the stage where a loader might already have dropped the
    // old scene.
    f.scenes.add("broken", R"({"objects": [{"name": "x", "components": [{"type": "needs_label"}]}]})");
    f.start(2);
    ASSERT_FALSE(f.eng().load_scene_now("good"));
    auto op = f.eng().load_scene_async("broken");
    f.host->frames(5);
    // A failed load also counts as done and carries its error in the operation. Code that waits
    // for is_done() therefore does not hang on a broken scene, but has to look at error()
    // afterwards.
    EXPECT_TRUE(op->is_done());
    EXPECT_FALSE(op->error().empty());
    EXPECT_NE(f.eng().find("keeper"), nullptr);
    // A name with no scene behind it gives an error as well, this time from the immediate load,
    // and "keeper" has to survive that too.
    EXPECT_FALSE(f.eng().load_scene_now("missing") == std::nullopt);
    EXPECT_NE(f.eng().find("keeper"), nullptr);
}

TEST_F(scene_test, async_load_reports_progress_then_switches) {
    f.scenes.add("load", R"({"objects": [{"name": "old", "components": [{"type": "probe"}]}]})");
    f.scenes.add("play", R"({"objects": [{"name": "new", "components": [{"type": "probe"}]}]})");
    f.start(4);
    ASSERT_FALSE(f.eng().load_scene_now("load"));
    bool old_routine_done = false;
    // The flag comes in as a parameter and not as a capture: a coroutine keeps its parameters in
    // its own frame, while captures stay in the lambda object. The reference remains valid because
    // old_routine_done lives until the test ends.
    auto r = [](bool& d) -> routine {
        co_await wait_seconds(10);
        d = true;
    };
    // Ten seconds is far longer than the five frames of the load, so the routine is still waiting
    // when the scenes switch. A routine count of 0 at the end can then only mean that it was
    // stopped, not that it finished.
    f.eng().find("old")->get_component<probe>()->start_routine(r(old_routine_done));
    auto op = f.eng().load_scene_async("play");
    // The call itself does no counted work: progress moves with the frames run below.
    EXPECT_FLOAT_EQ(op->progress(), 0);
    std::vector<float> seen;
    while (!op->is_done()) {
        f.host->frame();
        seen.push_back(op->progress());
    }
    // With start(4) the load fills 0.9 in four equal parts of 0.9 / 4 = 0.225, one per frame. The
    // switch to the new scene takes the fifth frame and brings progress to 1, so five values are
    // collected.
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 1.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f);
    EXPECT_EQ(f.eng().find("old"), nullptr);
    EXPECT_NE(f.eng().find("new"), nullptr);
    EXPECT_EQ(f.eng().routines().count(), 0u) << "unloading a scene stops its routines";
}

TEST_F(scene_test, after_a_wipe_nothing_is_stored_until_a_new_game_is_built) {
    // "game" states that it resets the game's state and "load" does not. This one key decides
    // below which of the two opens the store again after the wipe.
    f.scenes.add("game", R"({"resets_game_state": true, "objects": [{"name": "g", "components": [{"type": "probe"}]}]})");
    f.scenes.add("load", R"({"objects": [{"name": "l", "components": [{"type": "probe"}]}]})");
    f.start(2);
    ASSERT_FALSE(f.eng().load_scene_now("game"));
    preference_store& store = f.eng().store();
    store.set_int("PLAYER_LV", 3);
    f.eng().wipe_store();
    // The writes go through the engine's store and the checks read the host's, so the test looks
    // at what was really kept and not at what the engine remembers.
    EXPECT_FALSE(f.host->store().has_key("PLAYER_LV"));

    // The old game still runs until the next scene switches in: none of its writes land.
    store.begin_batch();
    store.set_int("PLAYER_LV", 3);
    store.set_string("GOLD_TOTAL", "777");
    store.commit_batch();
    f.eng().load_scene_async("load");
    // With start(2) the load needs two frames and one more for the switch, so four frames are
    // enough for "l" to exist.
    f.host->frames(4);
    ASSERT_NE(f.eng().find("l"), nullptr);
    store.set_int("PLAYER_LV", 3);   // a scene that starts no new game does not open the store again
    EXPECT_FALSE(f.host->store().has_key("PLAYER_LV"));
    EXPECT_FALSE(f.host->store().has_key("GOLD_TOTAL"));
    EXPECT_TRUE(f.host->log().contains("the saved game was wiped"));

    ASSERT_FALSE(f.eng().load_scene_now("game"));
    store.set_int("PLAYER_LV", 1);
    EXPECT_EQ(f.host->store().get_int("PLAYER_LV"), 1) << "the new game saves again";
}

TEST_F(scene_test, a_family_of_buttons_and_a_list_of_its_objects_written_once) {
    // The arithmetic in "arg" is worked out for each copy, giving 10, 20 and 30. The pattern in
    // list_holder uses the same {i} form to collect the three buttons in number order.
    f.scenes.add("s", R"({"objects": [
        {"name": "hub", "components": [{"type": "probe"}]},
        {"repeat": {"var": "i", "from": 1, "to": 3},
         "object": {"name": "slot_{i}_btn", "components": [{"type": "ui_button",
                    "on_click": {"target": "hub", "method": "pick", "arg": "{i} * 10"}}]}},
        {"name": "list_holder", "components": [{"type": "list_probe",
                    "buttons": {"pattern": "slot_{i}_btn", "from": 1, "to": 3}}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("s"));
    auto& holder = *f.eng().find("list_holder")->get_component<list_probe>();
    ASSERT_EQ(holder.buttons.size(), 3u);
    // Index 2 is slot_3_btn, whose argument is 3 * 10 = 30. The result therefore checks both the
    // order of the collected list and the argument bound to that copy.
    holder.buttons[2]->click();
    EXPECT_EQ(f.eng().find("hub")->get_component<probe>()->last_int, 30);
}

TEST_F(scene_test, buttons_call_their_bound_method_with_its_argument) {
    // on_click may be one call or a list of calls. b2 has two of them with arguments of different
    // kinds, and a single click runs both.
    f.scenes.add("s", R"({"objects": [
        {"name": "hub", "components": [{"type": "probe"}]},
        {"name": "b1", "components": [{"type": "ui_button", "on_click": {"target": "hub", "method": "tap"}}]},
        {"name": "b2", "components": [{"type": "ui_button", "on_click": [{"target": "hub", "method": "pick", "arg": 7},
                                                                         {"target": "hub", "method": "menu_click", "arg": "shop"}]}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("s"));
    auto* hub = f.eng().find("hub")->get_component<probe>();
    auto* b2 = f.eng().find("b2")->get_component<ui_button>();
    f.eng().find("b1")->get_component<ui_button>()->click();
    b2->click();
    EXPECT_EQ(hub->clicks, 1);
    EXPECT_EQ(hub->last_int, 7);
    EXPECT_EQ(hub->last_text, "shop");
    // calls() compares the argument along with the method name: the same method with 8 is not a
    // match.
    EXPECT_TRUE(b2->calls("pick", method_arg{7}));
    EXPECT_FALSE(b2->calls("pick", method_arg{8}));
    f.eng().find("b2")->set_active(false);
    b2->click();
    EXPECT_EQ(hub->last_int, 7);
}

TEST_F(scene_test, application_events_reach_active_enabled_components) {
    f.scenes.add("s", R"({"objects": [{"name": "on", "components": [{"type": "probe"}]},
                                       {"name": "off", "active": false, "components": [{"type": "probe"}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("s"));
    // Removes the awake and enable events of the load, so that the list below holds application
    // events alone.
    events.clear();
    f.eng().send_pause(true);
    f.eng().send_focus(false);
    f.eng().send_pause(false);
    f.eng().send_focus(true);
    f.eng().send_quit();
    // The full list is compared, so it also shows that "off" received none of the five events.
    EXPECT_EQ(events, (std::vector<std::string>{"on.pause", "on.unfocus", "on.resume", "on.focus", "on.quit"}));
    // An inactive object is created but wakes only when first activated.
    f.eng().find("off")->set_active(true);
    EXPECT_EQ(events.back(), "off.enable");
}

// The scene keeps its waiting components and its frame workers apart from the rest: a component on
// a screen that is not shown starts on the frame after whichever way it comes to be active, and the
// frame and step callbacks reach the started, active components that have work of their own.
TEST_F(scene_test, a_waiting_component_starts_the_frame_after_it_becomes_active_and_only_workers_tick) {
    // Four components are kept from running in different ways: under a hidden parent, disabled
    // themselves, on an inactive object, and under a hidden parent they will later leave. "quiet"
    // is active from the beginning and is the one start expected early on.
    f.scenes.add("s", R"({"objects": [
        {"name": "screen", "active": false, "children": [{"name": "inner", "components": [{"type": "ticker"}]}]},
        {"name": "off", "components": [{"type": "late_ticker", "enabled": false}]},
        {"name": "loose", "active": false, "components": [{"type": "probe"}]},
        {"name": "home", "active": false, "children": [{"name": "kid", "components": [{"type": "probe"}]}]},
        {"name": "quiet", "components": [{"type": "probe"}]}]})");
    f.start();
    ASSERT_FALSE(f.eng().load_scene_now("s"));
    // Takes a position and not an iterator, because the list grows while frames run and growth can
    // invalidate iterators.
    auto count_since = [&](std::size_t from, const std::string& e) {
        return std::count(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), e);
    };
    // Counts the starts of all objects, so a wrong component starting beside the expected one is
    // noticed too.
    auto starts_since = [&](std::size_t from) {
        return std::count_if(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                             [](const std::string& e) { return e.ends_with(".start"); });
    };
    f.host->frames(6);   // nothing changes for a while: only "quiet" has started
    EXPECT_EQ(starts_since(0), 1);
    EXPECT_EQ(count_since(0, "quiet.start"), 1);

    // One way at a time, each on a frame of its own.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"inner", [&] { f.eng().find("screen")->set_active(true); }},   // through its parent
        {"off", [&] { f.eng().find("off")->get_component<late_ticker>()->set_enabled(true); }},
        {"loose", [&] { f.eng().find("loose")->set_active(true); }},    // its own object
        {"kid", [&] { f.eng().find("kid")->set_parent(nullptr); }},     // out of a hidden parent
    };
    std::size_t mark = 0;
    for (const auto& [name, activate] : ways) {
        activate();
        // The mark is set after the change and before the frame. A start that ran at once inside
        // activate() would lie before the mark, and the counts below would be 0 instead of 1.
        mark = events.size();
        f.host->frame();
        EXPECT_EQ(starts_since(mark), 1) << name;
        EXPECT_EQ(count_since(mark, std::string(name) + ".start"), 1) << name;
    }

    mark = events.size();
    // 0.1 s at 60 frames a second is 6 frames, and 0.1 / 0.02 is 5 steps. The two counts differ,
    // so an update taken for a step would show.
    f.host->seconds(0.1);   // six frames, five physics steps
    EXPECT_EQ(count_since(mark, "inner.update"), 6);
    EXPECT_EQ(count_since(mark, "off.update"), 6);   // frame work from its base class
    EXPECT_EQ(count_since(mark, "off.step"), 5);
    EXPECT_EQ(starts_since(mark), 0);

    // Hidden, a worker rests; shown again, it goes on without a second start.
    f.eng().find("screen")->set_active(false);
    mark = events.size();
    // Three frames are 0.05 s, long enough for at least two physics steps, so finding no step
    // shows that the worker rests and not that no step was due.
    f.host->frames(3);
    EXPECT_EQ(count_since(mark, "inner.update"), 0);
    EXPECT_EQ(count_since(mark, "inner.step"), 0);
    f.eng().find("screen")->set_active(true);
    mark = events.size();
    f.host->frames(2);
    EXPECT_EQ(count_since(mark, "inner.update"), 2);
    EXPECT_EQ(starts_since(mark), 0);
}

TEST(scene_arithmetic, numbers_written_as_text) {
    // Multiplication binds before addition: 90 * 3 = 270, and -315 + 270 = -45.
    EXPECT_EQ(evaluate_number("-315 + 90 * 3"), -45.0);
    EXPECT_EQ(evaluate_number("(1 + 2) * -2"), -6.0);
    EXPECT_EQ(evaluate_number("7 / 2"), 3.5);
    // (4 - 1) % 2 is 1, which gives -267 + 534 = 267. An even number in the brackets would leave
    // -267, so a scene can place copies in two columns by their index.
    EXPECT_EQ(evaluate_number("-267 + 534 * ((4 - 1) % 2)"), 267.0);
    // Text that has no value gives an empty optional and not 0, so a caller can tell a bad
    // expression from a real zero. This covers division and remainder by zero, an unfinished sum
    // and a variable that was not filled in.
    EXPECT_FALSE(evaluate_number("5 % 0"));
    EXPECT_FALSE(evaluate_number("1 +"));
    EXPECT_FALSE(evaluate_number("2 / 0"));
    EXPECT_FALSE(evaluate_number("{i}"));
}

TEST(rich_text, colour_tags_split_runs) {
    const color white{1, 1, 1, 1};
    auto runs = parse_rich_text("Gold <color=#FF0000>123</color>\nK", white);
    // The closing tag goes back to the base colour and starts a new run, so the text after it is
    // separate even though it looks like the first run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Gold ");
    EXPECT_EQ(runs[1].text, "123");
    EXPECT_EQ(runs[1].col, (color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].text, "\nK");
    // Eight hex digits are a colour too, the last two being the alpha, so that tag is removed.
    // "bad" is no colour, and its opening and closing tags both stay in the text as written.
    EXPECT_EQ(plain_text("<color=#00FF0080>a</color>b<color=bad>c</color>"), "ab<color=bad>c</color>");
    // The skill panels write the colour in quotes.
    EXPECT_EQ(plain_text("for <color='#5DEC67'>8.27 seconds.</color>"), "for 8.27 seconds.");
    // The green part of #5DEC67 is EC, which is 236 of 255. The colour must be read correctly with
    // the quotes around it, not merely hidden from the plain text.
    EXPECT_EQ(parse_rich_text("<color=\"#5DEC67\">8</color>", white).front().col.g, 0xEC / 255.0f);
    EXPECT_EQ(plain_text("<color='#5DEC67\">x</color>"), "<color='#5DEC67\">x</color>") << "unmatched quotes are no tag";
}

}  // namespace
}  // namespace grim
