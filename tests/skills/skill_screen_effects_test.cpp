// The skill screen's feedback: the row flash and hit sprite after a purchase or an upgrade, the
// hint arrow, and the passive rings, at both game speeds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/preference_store.h"
#include "platform/ui.h"
#include "skills/skill_script.h"
#include "tests/skills/skill_screen_world.h"

namespace grim {
namespace {

using testing::skill_world;

// Frames until the row's overlay is clear again, and every alpha it showed on the way.
struct flash_seen {
    // Counts from the call, so watch_flash must come straight after the click that starts the
    // flash. On a clear overlay it returns 0.
    int frames = 0;
    // A value is added only when it differs from the last one, so the list does not depend on how
    // many frames a step lasts.
    std::vector<float> alphas;
    // Holds sprite names only while the hit sprite is visible, again without repeats in a row.
    std::vector<std::string> hit_frames;
};

flash_seen watch_flash(skill_world& w, const std::string& overlay) {
    flash_seen seen;
    auto note = [&] {
        const float a = w.get<ui_image>(overlay).col.a;
        // The empty test comes first because back() on an empty vector is undefined.
        if (seen.alphas.empty() || seen.alphas.back() != a) seen.alphas.push_back(a);
        const std::string hit = w.sprite_name("hit_effect_obj");
        if (w.get<ui_image>("hit_effect_obj").col.a > 0 && (seen.hit_frames.empty() || seen.hit_frames.back() != hit))
            seen.hit_frames.push_back(hit);
    };
    // Notes the state before any frame runs, which catches the first alpha, 0.4, set by the click
    // itself.
    note();
    // The limit of 100 frames ends the loop if the overlay never clears; the frame count then
    // fails the test instead of hanging it.
    while (w.get<ui_image>(overlay).col.a > 0 && seen.frames < 100) {
        w.host->frame();
        ++seen.frames;
        note();
    }
    return seen;
}

TEST(skill_screen_effects, a_purchase_flashes_its_row_and_plays_the_hit_frames_there) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        skill_world w([](preference_store& s) {
            s.set_int("SLOT_1_MONSTER_NUM", 1);
            s.set_string("GOLD_TOTAL", "100000");
        });
        // Set before the purchase so that all waits of the flash run at this speed.
        w.eng().set_time_scale(speed);
        auto& cs = w.open();
        cs.buy_skill(3);
        EXPECT_EQ(w.object("hit_effect_obj").local_position.y, -782) << "Shout of anger's row, sixth from the top";
        const flash_seen seen = watch_flash(w, "skill_3_bg_white_Image");
        EXPECT_EQ(seen.alphas, (std::vector<float>{0.4f, 0.37f, 0.33f, 0.28f, 0.22f, 0.15f, 0.08f, 0}));
        EXPECT_EQ(seen.hit_frames, (std::vector<std::string>{"hit_effect_1", "hit_effect_2", "hit_effect_3", "hit_effect_4"}));
        // Seven waits of 0.02 s: two frames of 1/60 s each at speed 1, one at speed 2.
        EXPECT_EQ(seen.frames, speed == 1.0f ? 14 : 7);
        // The loop above watches only the row's overlay, so the hit sprite gets ten more frames to
        // finish.
        w.host->frames(10);
        EXPECT_EQ(w.get<ui_image>("hit_effect_obj").col.a, 0) << "the hit sprite ends clear";
    }
}

TEST(skill_screen_effects, a_second_flash_takes_over_and_leaves_no_row_half_white) {
    skill_world w([](preference_store& s) {
        s.set_int("SLOT_1_MONSTER_NUM", 1);
        s.set_string("GOLD_TOTAL", "100000");
    });
    auto& cs = w.open();
    cs.buy_skill(1);
    // Three frames into a flash of 14, row 1 is still partly white when the second purchase takes
    // over.
    w.host->frames(3);
    cs.buy_skill(2);
    // Thirty frames outlast a whole flash, so any alpha left on row 1 would be there for good.
    w.host->frames(30);
    EXPECT_EQ(w.get<ui_image>("skill_1_bg_white_Image").col.a, 0);
    EXPECT_EQ(w.get<ui_image>("skill_2_bg_white_Image").col.a, 0);
}

TEST(skill_screen_effects, a_hundred_levels_flash_once_like_one) {
    skill_world w([](preference_store& s) {
        s.set_int("SLOT_1_MONSTER_NUM", 1);
        s.set_string("GOLD_TOTAL", "9000000000000000");
        s.set_string("SKILL_BUY_STRING", "2");
    });
    auto& cs = w.open();
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_click(2);
    for (int i = 0; i < 5; ++i) cs.skill_upgrade_10_click(2);
    // Lets the last flash of the tens run out, so that the watch below measures only the
    // hundred's.
    w.host->frames(30);
    cs.skill_upgrade_100_click(2);
    ASSERT_EQ(w.level(2), 156);
    EXPECT_EQ(w.object("hit_effect_obj").local_position.y, -130);
    // The same 14 frames as one purchase at speed 1; a flash for each level gained would last
    // longer.
    EXPECT_EQ(watch_flash(w, "skill_2_bg_white_Image").frames, 14);
}

TEST(skill_screen_effects, the_hint_arrow_glides_while_skills_are_owned_and_no_set_holds_one) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        skill_world w;
        w.eng().set_time_scale(speed);
        auto& cs = w.open();
        // Costs 500 of the new game's 1000 gold; the later purchases here are refused for want of
        // gold.
        cs.buy_skill(1);
        game_object& arrow = w.object("skill_arrow");
        EXPECT_TRUE(w.shown("black_bg_arrow"));
        EXPECT_TRUE(w.shown("skill_arrow_hint_text")) << "the hint says in words what to tap";
        EXPECT_EQ(w.object("skill_arrow_hint_text").get_component<ui_text>()->text,
                  "Tap place 1 below, then the green + of your skill to put it there.");
        EXPECT_EQ(arrow.local_position.x, -215);
        // The arrow starts at -351, so 49 frames bring it to -400 and the fiftieth to -401.
        w.host->frames(49);
        EXPECT_GT(arrow.local_position.y, -401.0f);
        w.host->frames(1);
        EXPECT_EQ(arrow.local_position, (vec3{-215, -401, 0})) << "one unit a frame whatever the speed";
        w.host->frames(20);
        EXPECT_EQ(arrow.local_position.y, -401) << "and there it rests";

        // A refused purchase starts it again from the top.
        cs.buy_skill(10);
        EXPECT_EQ(arrow.local_position.y, -351);
        // Were the earlier run still alive beside the new one, the arrow would move two units a
        // frame and stand at -357.
        w.host->frames(3);
        EXPECT_EQ(arrow.local_position.y, -354) << "one run at a time";

        // A tap on a place hides it; once a set holds a skill, no purchase shows it again.
        cs.skill_plus_click(1);
        EXPECT_EQ(arrow.local_position, (vec3{-215, -1000, 0}));
        EXPECT_FALSE(w.shown("black_bg_arrow"));
        cs.skill_slot_plus_click(1);
        // Also refused, with 500 gold against 3000. A refusal restarted the arrow above, so it
        // stays away now because the set holds a skill.
        cs.buy_skill(2);
        w.host->frames(5);
        EXPECT_EQ(arrow.local_position.y, -1000);
        EXPECT_FALSE(w.shown("black_bg_arrow"));
    }
}

TEST(skill_screen_effects, the_passive_rings_turn_clockwise_every_frame) {
    skill_world w;
    // One start value serves both rings, so they must also begin at the same angle.
    const float before = w.object("skill_9_rotation").local_rotation;
    w.eng().set_time_scale(2);
    w.host->frames(40);
    // 40 frames × 1.5 = 60 degrees, negative for clockwise; scaled by the speed of 2 it would be
    // 120. Multiples of 1.5 are exact in binary, so no tolerance is needed.
    EXPECT_EQ(w.object("skill_9_rotation").local_rotation - before, -60.0f) << "1.5 degrees a frame, not scaled by the game speed";
    EXPECT_EQ(w.object("skill_10_rotation").local_rotation - before, -60.0f);
    // No passive skill is in use here, yet the hidden rings have turned all the same.
    EXPECT_FALSE(w.shown("skill_9_rotation")) << "turning leaves their showing to the bar";
}

}  // namespace
}  // namespace grim
