// The treasure box: its 7 s countdown and fade, the opening's first load and eight waves through
// the pools, the window of the coin multiplier, the modes a tap works in, and one opening per drop.
#include <gtest/gtest.h>

#include <string>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "platform/world.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

struct box_world : testing::game_fixture {
    box_world() { start_play(); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }
    bool button() { return fx().box_btn_obj->active_self(); }
    bool box() { return fx().box_obj->active_self(); }
    float alpha() { return fx().box_SpriteRenderer->col.a; }
    // What a castle fall does.
    void drop() {
        fx().box_drop();
        fx().box_count_start();
    }
};

TEST(treasure_box, an_untouched_box_loses_its_button_after_8_s_then_fades_over_50_frames) {
    box_world t;
    t.drop();
    EXPECT_TRUE(t.button());
    EXPECT_TRUE(t.box());
    EXPECT_EQ(effect_manager::box_hide_count, 7);
    t.host->seconds(7.95);
    EXPECT_EQ(effect_manager::box_hide_count, 0) << "7, 6, ..., 0";
    EXPECT_TRUE(t.button());
    t.host->seconds(0.1);
    EXPECT_FALSE(t.button());
    EXPECT_EQ(effect_manager::box_hide_count, -1);
    t.host->seconds(0.9);
    EXPECT_FLOAT_EQ(t.alpha(), 1) << "the fade waits 1 s";
    t.host->seconds(0.2);
    EXPECT_LT(t.alpha(), 1);
    EXPECT_TRUE(t.box());
    t.host->seconds(0.75);   // 50 frames of -0.02 from 9 s on
    EXPECT_FALSE(t.box());
    EXPECT_FLOAT_EQ(t.alpha(), 1);
    EXPECT_EQ(effect_manager::box_hide_count, 0);
    EXPECT_FLOAT_EQ(t.fx().box_obj->local_position.y, box_script::rest_y);
    EXPECT_FALSE(t.fx().box_box_script->enabled());
}

TEST(treasure_box, a_tap_opens_at_once_into_30_coins_2_gems_7_mana_then_the_waves_fill_the_pools) {
    box_world t;
    ASSERT_EQ(gm::shop_ad_item, 1) << "every load gives the shop's rewards without ads";
    t.drop();
    t.fx().box_click();
    EXPECT_FALSE(t.button()) << "an opened box hides its button at once";
    EXPECT_EQ(effect_manager::box_hide_count, 0);
    EXPECT_EQ(t.fx().gold_busy_count(), 30);
    EXPECT_EQ(t.fx().gem_busy_count(), 2);
    EXPECT_EQ(t.fx().mana_busy_count(), 7);
    EXPECT_FALSE(effect_manager::box_open_gold_bool);

    // Waves 1 to 4 (0.3 s to 1.2 s) launch all their 20 coins and 3 gems; of their mana only
    // wave 1's 2 and one of wave 2's find a free pickup. Nothing lands before 1.5 s.
    t.host->seconds(1.25);
    EXPECT_EQ(t.fx().gold_busy_count(), 50);
    EXPECT_EQ(t.fx().gem_busy_count(), 5);
    EXPECT_EQ(t.fx().mana_busy_count(), 10);
    EXPECT_TRUE(effect_manager::box_open_gold_bool) << "set before wave 4's coins";
    EXPECT_LT(effect_manager::box_hide_count, 0) << "the count was 0, so the next tick started the hide";
    t.host->seconds(2.1);   // 3.35 s
    EXPECT_TRUE(effect_manager::box_open_gold_bool);
    t.host->seconds(0.1);   // 3.45 s
    EXPECT_FALSE(effect_manager::box_open_gold_bool) << "cleared 1 s after wave 8";
    EXPECT_FALSE(t.box()) << "faded while the waves were still paying";
}

TEST(treasure_box, a_coin_counts_stage_plus_twice_the_slot_monsters_only_inside_the_window) {
    box_world t;
    game_manager_script& hub = *gm::game_manager_script_singleton;
    gm::game_stage = 7;
    hub.monster_num_total_plus = 4;
    hub.get_gold_final = 10;
    auto one_coin = [&] {
        const decimal_number before = gm::gold_total;
        hub.gold_drop_plus();
        return gm::gold_total - before;
    };
    EXPECT_EQ(one_coin(), decimal_number(10));
    t.drop();
    t.fx().box_open();
    t.host->seconds(2);
    EXPECT_EQ(one_coin(), decimal_number(150)) << "10 x (7 + 2 x 4), 2 s after the opening";
    t.host->seconds(2);
    EXPECT_EQ(one_coin(), decimal_number(10)) << "4 s after the opening";
}

struct mode_case {
    const char* what;
    const char* mode;
    bool opens;
};
class box_tap_modes : public ::testing::TestWithParam<mode_case> {};

TEST_P(box_tap_modes, a_tap_opens_only_on_the_battle_screens) {
    box_world t;
    t.drop();
    gm::game_state = GetParam().mode;
    t.fx().box_click();
    EXPECT_EQ(t.fx().gold_busy_count() == 30, GetParam().opens);
    EXPECT_EQ(t.button(), !GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(treasure_box, box_tap_modes,
                         ::testing::Values(mode_case{"main", "main", true}, mode_case{"monster", "monster", true},
                                           mode_case{"monster_resist", "monster_resist", true},
                                           mode_case{"skill", "skill", false}, mode_case{"shop", "shop", false},
                                           mode_case{"map", "map", false}),
                         testing::named_by_what{});

TEST(treasure_box, opens_once_per_drop_and_never_without_one) {
    box_world t;
    t.fx().box_open();
    t.fx().box_click();
    EXPECT_EQ(t.fx().gold_busy_count(), 0) << "no box was dropped";

    t.drop();
    t.fx().box_click();
    ASSERT_EQ(t.fx().gold_busy_count(), 30);
    t.fx().box_click();   // a second tap in the same frame
    t.fx().box_open();    // a rewarded ad's reward arriving late
    EXPECT_EQ(t.fx().gold_busy_count(), 30) << "the opened box pays once";

    // Dropped again while the count is 0 (between the opening and the next tick), as a castle
    // may: this drop is its own and opens once more.
    t.drop();
    EXPECT_TRUE(t.button());
    t.fx().box_click();
    EXPECT_EQ(t.fx().gold_busy_count(), 50);
}

TEST(treasure_box, hidden_at_an_invasion_start_its_count_still_returns_to_0_and_boxes_drop_again) {
    box_world t;
    t.drop();
    t.host->seconds(2);
    t.fx().box_obj_hide();
    EXPECT_FALSE(t.button());
    EXPECT_FALSE(t.box());
    t.fx().box_open();
    EXPECT_EQ(t.fx().gold_busy_count(), 0) << "a hidden box is not opened by a late reward";
    EXPECT_EQ(effect_manager::box_hide_count, 5) << "the countdown goes on";
    t.host->seconds(8);
    EXPECT_EQ(effect_manager::box_hide_count, 0);
    t.drop();
    EXPECT_TRUE(t.button());
    EXPECT_TRUE(t.box());
}

}  // namespace
}  // namespace grim
