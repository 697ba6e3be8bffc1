// Start-up and the application's life: loading percents, the 9:16 fit, fades, buttons and events.
#include <gtest/gtest.h>

#include "core/btn_script.h"
#include "core/camera_re.h"
#include "core/game_manager_script.h"
#include "core/loading_script.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using testing::game_fixture;

// Follows the application from the loading scene into play and on through pause, focus loss, quit
// and reset. Tests that need a running game build one, step it frame by frame and read labels,
// statics and the store. Values to be loaded go into the store before start_play(), while statics
// are changed after it. Statics outlive a scene, so the reset has to clear them as well as the
// store. Waiting for a scene means running frames until find() sees, or no longer sees, one of its
// objects.
TEST(loading_percent, rounds_halves_to_even_and_jumps_to_100_from_90) {
    // 12.5 goes down to 12 and 37.5 up to 38; 0.125 and 0.375 are exact in binary, so these are
    // true ties. 0.9f lies slightly below 0.9, so the limit must be compared as a float for this
    // row to give 100.
    const std::pair<float, int> rows[] = {{0, 0},      {0.125f, 12}, {0.375f, 38}, {0.89f, 89},
                                          {0.9f, 100}, {0.95f, 100}, {1, 100}};
    for (auto [progress, shown] : rows) EXPECT_EQ(loading_script::shown_percent(progress), shown) << progress;
}

TEST(camera_fit, letterboxes_to_nine_by_sixteen) {
    struct row {
        int w, h;
        rect expected;
    };
    // In 1080x2400 a 9:16 area is 1920 high, 0.8 of the screen, with 0.1 left above and below. In
    // 1536x2048 it is 2048 × 9 / 16 = 1152 wide, 0.75 of the screen, with 0.125 on each side.
    const row rows[] = {{1080, 1920, {0, 0, 1, 1}},
                        {1080, 2400, {0, 0.1f, 1, 0.8f}},
                        {1536, 2048, {0.125f, 0, 0.75f, 1}},
                        {540, 960, {0, 0, 1, 1}}};
    for (const row& r : rows) {
        const rect v = camera_re::fitted_viewport(r.w, r.h);
        EXPECT_NEAR(v.x, r.expected.x, 1e-6f) << r.w << "x" << r.h;
        EXPECT_NEAR(v.y, r.expected.y, 1e-6f) << r.w << "x" << r.h;
        EXPECT_NEAR(v.w, r.expected.w, 1e-6f) << r.w << "x" << r.h;
        EXPECT_NEAR(v.h, r.expected.h, 1e-6f) << r.w << "x" << r.h;
    }
}

TEST(startup, the_loading_scene_counts_up_and_opens_play_as_a_new_game) {
    game_fixture g;
    ASSERT_FALSE(g.eng().load_scene_now("load"));
    std::vector<std::string> shown;
    // find() is asked again each round because the label goes away with its scene; the last text
    // read before that must be 100%.
    while (g.eng().find("loading_text") != nullptr) {
        shown.push_back(g.get<ui_text>("loading_text").text);
        g.host->frame();
    }
    EXPECT_EQ(shown.back(), "100%");
    g.host->frame();
    EXPECT_EQ(game_manager_script::game_manager_script_singleton, &g.get<game_manager_script>("game_manager"));
    EXPECT_EQ(g.get<ui_text>("gold_total_text").text, "1000");
    EXPECT_EQ(game_manager_script::game_state, "main");
    EXPECT_TRUE(game_manager_script::monster_attack_act_bool);
    EXPECT_TRUE(g.object("middle_line_obj").active_self());
    EXPECT_FALSE(g.object("x_btn_obj").active_self());
    EXPECT_EQ(g.eng().screen().sleep_timeout, sleep_never);
    // The camera was fitted when it was created.
    EXPECT_EQ(g.get<camera_re>("main_camera").ScreenSizeX, g.eng().screen().width);
}

// A store whose file takes no writes, as the SQLite store reports a full disk or a read-only folder.
class troubled_store final : public preference_store {
public:
    explicit troubled_store(store_trouble t) : trouble_(t) {}
    store_trouble trouble() const override { return trouble_; }
    // Writes do reach inner_: the reported trouble blocks nothing here, so the language the test
    // stores can be read back by the game.
    void set_int(std::string_view k, std::int32_t v) override { inner_.set_int(k, v); }
    void set_string(std::string_view k, std::string_view v) override { inner_.set_string(k, v); }
    std::int32_t get_int(std::string_view k) const override { return inner_.get_int(k); }
    std::string get_string(std::string_view k) const override { return inner_.get_string(k); }
    bool has_key(std::string_view k) const override { return inner_.has_key(k); }
    stored_kind kind_of(std::string_view k) const override { return inner_.kind_of(k); }
    void delete_key(std::string_view k) override { inner_.delete_key(k); }
    void delete_all() override { inner_.delete_all(); }
    // Each set goes straight to the memory store, so there is nothing to gather or flush.
    void begin_batch() override {}
    void commit_batch() override {}
    void flush() override {}

private:
    store_trouble trouble_;
    memory_preference_store inner_;
};

TEST(startup, the_loading_screen_says_when_the_saved_game_cannot_be_written) {
    struct row {
        store_trouble trouble;
        const char* language;
        const char* shown;   // from the text table's store_disk_full and store_read_only rows
    };
    const row rows[] = {
        {store_trouble::none, "ENGLISH", nullptr},
        {store_trouble::disk_full, "ENGLISH", "The disk is full. The game plays on and saves again once there is room."},
        {store_trouble::read_only, "RUSIA", "Папка сохранений только для чтения. Игра продолжается и сохранится, когда запись станет возможной."},
        {store_trouble::disk_full, "KOREA", "저장 공간이 가득 찼습니다. 게임은 계속되며, 공간이 생기면 다시 저장합니다."},
    };
    for (const row& r : rows) {
        // Declared before the fixture that receives its address, so that it is destroyed after it.
        // The language has to be stored before the loading scene opens, because the note is shown
        // in that language.
        troubled_store saved(r.trouble);
        saved.set_string("LANGUAGE_STRING", r.language);
        game_fixture g(1, &saved);
        ASSERT_FALSE(g.eng().load_scene_now("load"));
        g.host->frame();
        EXPECT_EQ(g.object("store_note_text").active_self(), r.shown != nullptr) << r.language;
        if (r.shown != nullptr) {
            EXPECT_EQ(g.get<ui_text>("store_note_text").text, r.shown);
        }
        while (g.eng().find("loading_text") != nullptr) g.host->frame();
        EXPECT_EQ(game_manager_script::game_state, "main") << "the game plays on";
    }
}

TEST(startup, fades_take_34_frames_each_way) {
    game_fixture g;
    g.start_play();
    auto& black = g.get<ui_image>("canvas_all_black_bg");
    // 33 steps of 0.03 take off 0.99 and leave a trace of black, so a 34th is needed. It goes past
    // the full range, 1.02 in all, which is why the checks ask for zero or less and not for
    // exactly zero.
    int frames = 1;   // the first frame already took 0.03 off
    while (black.col.a > 0 && frames < 1000) {
        g.host->frame();
        ++frames;
    }
    EXPECT_EQ(frames, 34);
    g.host->frame();   // the fade-in sees the image transparent and ends

    // The black transition, started on the transparent image: 34 steps up, 0.5 s, 34 steps down.
    auto& gm = g.get<game_manager_script>("game_manager");
    // Read before the routine starts, so that a step made inside start_routine() is counted too.
    // For the same reason the loop compares first and runs the frame afterwards.
    float last = black.col.a;
    gm.start_routine(gm.black_bg_all_start());
    int up = 0, held = 0, down = 0;
    for (int f = 0; f < 1000 && game_manager_script::black_bg_all_start_bool; ++f) {
        const float a = black.col.a;
        if (a > last) ++up;
        else if (a < last) ++down;
        else ++held;
        last = a;
        g.host->frame();
    }
    EXPECT_EQ(up, 34);
    EXPECT_EQ(held, 30);   // 0.5 s of 1/60 s frames
    EXPECT_EQ(down, 34);
    EXPECT_LE(black.col.a, 0);
    EXPECT_FALSE(game_manager_script::black_bg_all_start_bool);
}

TEST(startup, speed_button_cycles_one_to_two_and_leaves_other_scales) {
    game_fixture g;
    g.start_play();
    auto& gm = g.get<game_manager_script>("game_manager");
    const float seen[] = {1.5f, 2, 1};
    for (float s : seen) {
        gm.speed_2_click();
        EXPECT_EQ(g.eng().time().time_scale, s);
    }
    // A scale of 0 is the pause and not one of the button's speeds; if a tap changed it, the
    // button would wake a paused game.
    g.eng().set_time_scale(0);
    gm.speed_2_click();
    EXPECT_EQ(g.eng().time().time_scale, 0);
}

TEST(startup, pressed_buttons_shrink_and_come_back) {
    game_fixture g;
    g.start_play();
    auto& button = g.object("speed_btn");
    auto& btn = g.get<btn_script>("speed_btn");
    struct row {
        bool box;
        float pressed;
    };
    // The scale and the flag are both set before start() is called again, so each row begins
    // afresh. A press takes 2 to 1.9 or 1.8 in x and y and leaves z alone. The release is compared
    // exactly, so it must give back the very same scale, with no float error left over.
    for (row r : {row{true, 1.9f}, row{false, 1.8f}}) {
        button.local_scale = {2, 2, 1};
        btn.chk_box_scale = r.box;
        btn.start();
        btn.mouse_down();
        EXPECT_FLOAT_EQ(button.local_scale.x, r.pressed);
        EXPECT_FLOAT_EQ(button.local_scale.y, r.pressed);
        EXPECT_FLOAT_EQ(button.local_scale.z, 1);
        btn.mouse_up();
        EXPECT_EQ(button.local_scale, (vec3{2, 2, 1}));
    }
}

TEST(application_events, background_saves_and_abandons_a_duel) {
    game_fixture g;
    g.start_play();
    game_manager_script::gem_total = 7;
    pvp_script::pvp_start_bool = true;
    game_manager_script::game_state = "pvp";
    g.eng().send_pause(true);
    EXPECT_EQ(g.store().get_string("GOLD_TOTAL"), "1000");
    EXPECT_FALSE(g.store().get_string("SAVE_GAME_CLOSE_TIME").empty());
    EXPECT_EQ(game_manager_script::game_state, "main");

    // The store is emptied before each further event, so a value found afterwards can only come
    // from that event's own save.
    g.store().delete_all();
    g.eng().send_focus(false);
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 7) << "focus loss saves too";
    g.store().delete_all();
    g.eng().send_quit();
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 7) << "quitting saves";
}

TEST(buttons, quit_saves_logs_and_quits) {
    game_fixture g;
    g.start_play();
    // No frame runs after this call, so the save has to be complete by the time game_quit()
    // returns.
    g.get<game_manager_script>("game_manager").game_quit();
    EXPECT_TRUE(g.log().contains("GAME_QUIT!!!!!"));
    EXPECT_TRUE(g.eng().quit_requested());
    EXPECT_EQ(g.store().get_string("GOLD_TOTAL"), "1000");
}

TEST(buttons, reset_wipes_the_store_and_starts_a_true_new_game) {
    game_fixture g;
    g.store().set_int("PLAYER_LV", 3);
    g.store().set_string("GOLD_TOTAL", "777");
    g.start_play();
    EXPECT_EQ(game_manager_script::gold_total, decimal_number(777));
    // Statics live on when the scene changes; without a reset of their own, the new game would
    // begin with these flags still set.
    game_manager_script::sleep_chk_bool = true;
    game_manager_script::black_bg_all_start_bool = true;
    g.get<game_manager_script>("game_manager").reset();
    EXPECT_FALSE(g.store().has_key("PLAYER_LV"));
    // The store is wiped at once, but the scenes take some frames: first the loading scene has to
    // appear, then play. The caps keep a start that never comes from hanging the test.
    for (int i = 0; i < 30 && g.eng().find("loading_text") == nullptr; ++i) g.host->frame();
    ASSERT_NE(g.eng().find("loading_text"), nullptr) << "the game starts again from the loading scene";
    for (int i = 0; i < 30 && g.eng().find("game_manager") == nullptr; ++i) g.host->frame();
    g.host->frame();
    EXPECT_EQ(game_manager_script::player_lv, 0);
    EXPECT_EQ(game_manager_script::gold_total, decimal_number(1000));
    EXPECT_FALSE(game_manager_script::black_bg_all_start_bool) << "no flag of the earlier game survives";
}

// The field's Reset button only asks; Cancel and the back key close the question with the saved
// game kept, and only its OK wipes.
TEST(buttons, reset_asks_first_and_wipes_only_on_its_ok) {
    game_fixture g;
    g.store().set_int("PLAYER_LV", 3);
    g.start_play();
    // Outlasts the opening fade, which takes 34 frames.
    g.host->frames(40);
    auto click = [&](const char* name) {
        g.eng().find(name)->get_component<ui_button>()->click();
        g.host->frame();
    };
    auto asking = [&] { return g.eng().find("canvas_reset_pop")->active_self(); };
    click("reset_btn");
    EXPECT_TRUE(asking());
    click("reset_pop_cancel_btn");
    EXPECT_FALSE(asking());
    click("reset_btn");
    g.host->back();
    g.host->frame();
    EXPECT_FALSE(asking()) << "the back key closes the question";
    EXPECT_EQ(game_manager_script::game_state, "main") << "and nothing under it";
    EXPECT_TRUE(g.store().has_key("PLAYER_LV"));
    click("reset_btn");
    click("reset_pop_ok_btn");
    EXPECT_FALSE(g.store().has_key("PLAYER_LV"));
}

TEST(buttons, nothing_of_the_old_game_is_stored_after_a_reset) {
    game_fixture g;
    g.store().set_int("PLAYER_LV", 3);
    g.store().set_string("GOLD_TOTAL", "777");
    g.start_play();
    g.host->frames(20);
    g.get<game_manager_script>("game_manager").reset();
    // Three frames after the reset the old scene is still there, which the check below makes sure
    // of. Otherwise the events that follow would reach the new game and prove nothing about the
    // old one.
    g.host->frames(3);
    // The old "play" still runs: its saves on pause, focus loss and quit and its single keys are dropped.
    ASSERT_NE(g.eng().find("game_manager"), nullptr);
    g.eng().send_pause(true);
    g.eng().send_focus(false);
    g.eng().send_quit();
    // game_gem_set() stores its key without a full save, so this covers a second way into the
    // store.
    game_manager_script::gem_total = 9;
    g.get<game_manager_script>("game_manager").game_gem_set();
    EXPECT_FALSE(g.store().has_key("PLAYER_LV"));
    EXPECT_FALSE(g.store().has_key("GOLD_TOTAL"));
    EXPECT_FALSE(g.store().has_key("GEM_TOTAL"));

    // The new game stores again.
    for (int i = 0; i < 40 && g.eng().find("loading_text") == nullptr; ++i) g.host->frame();
    for (int i = 0; i < 40 && g.eng().find("game_manager") == nullptr; ++i) g.host->frame();
    g.host->frame();
    // Quitting must store again now that the new game runs. The level is 0, so has_key() is needed
    // to tell a stored value from a missing key.
    g.eng().send_quit();
    EXPECT_EQ(g.store().get_string("GOLD_TOTAL"), "1000");
    EXPECT_EQ(g.store().get_int("PLAYER_LV"), 0);
    EXPECT_TRUE(g.store().has_key("PLAYER_LV"));
}

}  // namespace
}  // namespace grim

namespace grim {
namespace {

// A broken file among those "play" includes: the loading screen says what is wrong and where.
TEST(startup, a_broken_scene_file_is_shown_on_the_loading_screen) {
    // The host is built by hand because its scene source has to be replaced. The registry is
    // declared before the host that is given it, so that it outlives the host.
    component_registry registry;
    register_game(registry);
    registry.reset_game_state();
    const scene_source real = scene_folder(std::string(GRIM_ASSET_DIR) + "/scenes");
    headless_options o;
    // Serves "play_slots" with a number as the name of its first object, hence /objects/0/name in
    // the message, and takes every other scene from the real folder. The folder source is captured
    // by value, so the function stays valid after it is moved into the host.
    o.scenes = [real](std::string_view name) -> std::optional<std::string> {
        if (name == "play_slots") return R"({"objects": [{"name": 5}]})";
        return real(name);
    };
    o.scene_load_frames = 3;
    headless_host host(registry, std::move(o));
    ASSERT_FALSE(host.eng().load_scene_now("load"));
    // Opening "load" succeeds, as the broken file is met only when play is loaded from there. That
    // load is set to 3 frames, so 10 leave room for the message to appear.
    host.frames(10);
    const std::string shown = host.eng().find("loading_text")->get_component<ui_text>()->text;
    EXPECT_NE(shown.find("The game cannot start"), std::string::npos) << shown;
    EXPECT_NE(shown.find("play_slots.json /objects/0/name: expected a text, not a number"), std::string::npos) << shown;
    EXPECT_NE(host.eng().find("loading_text"), nullptr) << "the loading scene stays";
}

}  // namespace
}  // namespace grim
