// A castle's fall: its drops, the sub-stage and stage advance, castle 9 farming and the looks.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/castle_script.h"
#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// The seed is handed to the fixture so a test can fix its rolls. Play starts in the constructor
// because the castle and the effect service are looked up only afterwards.
struct castle_world : testing::game_fixture {
    explicit castle_world(std::uint64_t seed = 1) : testing::game_fixture(seed) { start_play(); }
    castle_script& castle() { return get<castle_script>("castle"); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }
    // Puts the game at a chosen castle without playing up to it. Stage and sub-stage are static
    // and must be written before castle_next, which builds the castle from them.
    castle_script& build(int stage, int sub) {
        gm::game_stage = stage;
        gm::game_sub_stage = sub;
        castle().castle_next();
        return castle();
    }
    // Deals exactly the castle's full hit points, which counts as a fall. The next castle is built
    // within the same call, so anything wanted from the fallen one, such as its background, must
    // be read before it.
    void fell() { castle().castle_hp_set(castle().castle_hp_max); }
    // Counts over every one-shot the host has recorded since the world was made. The match is by
    // clip and not by id, so two ids sharing a clip would be counted together.
    int plays_of(sound_script::clip_id id) {
        const audio_clip c = sound_script::sound_singleton->clips[id];
        const auto& shots = host->audio().one_shots;
        return static_cast<int>(std::count_if(shots.begin(), shots.end(), [c](const auto& s) { return s.clip == c; }));
    }
};

struct coins_case {
    int stage;
    int sub;
    int coins;
};

TEST(castle_fall, drops_coins_by_sub_stage_and_the_boss_its_stage_extra) {
    // An ordinary castle gives half its sub-stage, rounded half to even and at least 1, plus 2.
    // Castle 9 has round(4.5) = 4, so 6. A boss has 5 + 2 = 7 before its extra: stage 55 expects
    // 13, an extra of 6, and the extra is the same 11 at stages 101 and 4000.
    const coins_case cases[] = {
        {3, 1, 3},     // round(0.5) = 0 still launches one, plus 2
        {3, 3, 4},     // round(1.5) = 2
        {3, 5, 4},     // round(2.5) = 2: half to even
        {3, 7, 6},     // round(3.5) = 4
        {3, 9, 6},
        {5, 10, 7},    // a boss below stage 6 has no extra coins
        {6, 10, 8},
        {11, 10, 9},
        {55, 10, 13},
        {101, 10, 18},
        {4000, 10, 18},
    };
    for (const coins_case& c : cases) {
        // A new world for each row: coins still flying from the row before would be added to the
        // busy count.
        castle_world w;
        w.build(c.stage, c.sub);
        w.fell();
        EXPECT_EQ(w.fx().gold_busy_count(), c.coins) << "stage " << c.stage << ", castle " << c.sub;
    }
}

TEST(castle_fall, mana_and_gems_follow_their_rolls) {
    // The seed is fixed so that the sixty falls roll the same way on each run, which the two
    // totals at the end depend on.
    castle_world w(7);
    int boss_mana = 0, castle_mana = 0;
    for (int i = 0; i < 60; ++i) {
        // A fall drops up to two mana and one gem. With at most 7 and 3 in flight there is room
        // for them in the pools of ten and five; in a full pool the surplus is lost and the
        // differences below would come out short.
        if (w.fx().mana_busy_count() > 7 || w.fx().gem_busy_count() > 3) w.host->seconds(2);   // let them land
        // Drops of earlier falls may still be flying, so each fall is measured as a difference.
        const int mana_before = w.fx().mana_busy_count(), gems_before = w.fx().gem_busy_count();
        const bool boss = i % 2 == 0;
        // The stage is set anew each round because a boss's fall has moved it on to 21.
        w.build(20, boss ? 10 : 4);
        w.fell();
        castle_script& c = w.castle();
        const int mana = w.fx().mana_busy_count() - mana_before;
        const int gems = w.fx().gem_busy_count() - gems_before;
        if (boss) {
            EXPECT_EQ(mana, c.ran_mana == 0 ? 2 : c.ran_mana == 1 ? 1 : 0) << "boss mana roll " << c.ran_mana;
            EXPECT_EQ(gems, c.ran_gem == 1 ? 1 : 0) << "boss gem roll " << c.ran_gem;
            boss_mana += mana;
        } else {
            EXPECT_EQ(mana, c.ran_mana == 1 || c.ran_mana == 2 ? 1 : 0) << "castle mana roll " << c.ran_mana;
            EXPECT_EQ(gems, 0);
            castle_mana += mana;
        }
    }
    // The checks in the loop would also pass if no roll ever dropped mana; these two make sure
    // that both kinds of castle did.
    EXPECT_GT(boss_mana, 0);
    EXPECT_GT(castle_mana, 0);
}

TEST(castle_fall, of_the_boss_advances_the_stage_stores_the_best_and_changes_the_field) {
    castle_world w;
    w.build(4, 10);
    // Kept from before the fall, because the change of field overwrites ran_bg_remem with the new
    // background.
    const int background_before = w.castle().ran_bg_remem;
    w.fell();
    castle_script& c = w.castle();
    EXPECT_EQ(gm::game_stage, 5);
    EXPECT_EQ(gm::game_sub_stage, 1);
    EXPECT_EQ(w.store().get_int("GAME_STAGE_BEST"), 5);
    // Castle 1 of stage 5: 6 × 5 × 6 = 180, with no boss factor.
    EXPECT_EQ(c.castle_hp_max, decimal_number((1 + 5) * 5 * (1 + 5)));
    EXPECT_FALSE(c.castle_boss_bar_start_bool);
    EXPECT_FALSE(c.boss_time_set->active_self());
    EXPECT_FALSE(c.give_up_btn_obj->active_self());
    EXPECT_TRUE(w.fx().camera_shake_ing_bool) << "shake pattern 2";
    EXPECT_TRUE(w.fx().particle_castle_bomb_ParticleSystem->is_playing());
    EXPECT_EQ(w.store().get_int("NOW_CASTLE_VIEW"), c.now_castle_view);
    EXPECT_EQ(w.plays_of(sound_script::bomb_2_sound), 1);
    EXPECT_FLOAT_EQ(c.stage_sub_point->local_position.x, -92.0f) << "the marker restarts";
    EXPECT_FLOAT_EQ(c.stage_yellow_line->object().local_scale.x, 0.0f);

    // The field fades out, takes another background than the last, and fades back in.
    w.host->seconds(1.5);
    // The change takes time to run, so these checks wait 1.5 seconds, while those above hold as
    // soon as the hit returns.
    EXPECT_NE(c.ran_bg, background_before);
    EXPECT_EQ(c.ran_bg_remem, c.ran_bg);
    EXPECT_FLOAT_EQ(c.bg_main_SpriteRenderer->col.r, 1.0f);
    EXPECT_EQ(w.eng().assets().name_of(c.bg_main_SpriteRenderer->img), "bg_main_" + std::to_string(c.ran_bg));
    EXPECT_EQ(w.eng().assets().name_of(c.stage_thum_Image->img), "stage_thum_" + std::to_string(c.ran_bg));
}

TEST(castle_fall, of_castle_9_while_the_boss_button_shows_farms_castle_9) {
    castle_world w;
    castle_script& c = w.build(8, 9);
    // Set by hand in place of letting the boss's time run out. This button is what keeps the fall
    // of castle 9 from leading on to the boss.
    c.boss_battle_btn->set_active(true);   // the boss timer ran out before
    auto& manager = *gm::game_manager_script_singleton;
    w.fell();
    EXPECT_EQ(w.fx().gold_busy_count(), 6) << "the drops of a ninth castle";
    EXPECT_EQ(gm::game_sub_stage, 9);
    EXPECT_EQ(manager.boss_gold_int, 2) << "the coin value is worked out at sub-stage 10 first";
    // 17 × 8 × 17 = 2312. Had the boss been built, it would be 18 × 8 × 18 × 1.5 = 3888, so this
    // also shows that the hit points were worked out after the sub-stage went back to 9.
    EXPECT_EQ(c.castle_hp_max, decimal_number((9 + 8) * 8 * (9 + 8)));
    EXPECT_FALSE(c.castle_boss_bar_start_bool);
}

TEST(castle_fall, alerts_the_monster_menu_while_slots_5_and_6_stand_empty) {
    castle_world w;
    w.build(9, 1);
    EXPECT_FALSE(gm::monster_menu_alert_view_bool);
    w.build(10, 1);
    EXPECT_TRUE(gm::monster_menu_alert_view_bool);
    // The flag is static and was raised by the build above; unless it is cleared here, the last
    // check could not tell an old alert from a new one.
    gm::monster_menu_alert_view_bool = false;
    gm::player_lv = 50;
    w.build(30, 1);
    EXPECT_FALSE(gm::monster_menu_alert_view_bool) << "not from player level 50";
}

TEST(castle_coins_per_hit, play_the_coin_sound_and_launch_one_or_two) {
    castle_world w;
    w.castle().gold_1_drop();
    EXPECT_EQ(w.fx().gold_busy_count(), 1);
    w.castle().gold_2_drop();
    // The first coin is still in flight, so the count goes from 1 to 3. The sound is played per
    // call and not per coin: three coins, two plays.
    EXPECT_EQ(w.fx().gold_busy_count(), 3);
    EXPECT_EQ(w.plays_of(sound_script::coin_drop_sound), 2);
}

}  // namespace
}  // namespace grim
