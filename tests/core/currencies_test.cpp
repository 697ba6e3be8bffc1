// Currencies: clamps, what is stored, the not-enough blinks, the coin value and the income banner.
#include <gtest/gtest.h>

#include "battle/effect_manager.h"
#include "battle/monster_pop_script.h"
#include "core/game_manager_script.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Drives the hub's currency methods on a started game and checks what they leave in the static
// counters, the on-screen texts and the preference store. A test first writes the counters, then
// calls the display, save or payout method that reads them. The blinks and the income banner are
// routines, so those tests start them and step the host by frames or seconds to look at colours
// and positions between steps.
struct currencies_test : ::testing::Test {
    testing::game_fixture g;
    game_manager_script* hub = nullptr;
    void SetUp() override {
        g.start_play();
        hub = &g.get<game_manager_script>("game_manager");
    }
    std::string text(const char* name) { return g.get<ui_text>(name).text; }
};

TEST_F(currencies_test, displays_clamp_negatives_and_store_all_but_gold) {
    // Emptying the store first makes the has_key check below meaningful: a GOLD_TOTAL written
    // earlier, during the start, would otherwise look like one written by game_gold_set.
    g.store().delete_all();
    gm::gold_total = -5;
    hub->game_gold_set();
    EXPECT_EQ(gm::gold_total, decimal_number(0));
    EXPECT_EQ(text("gold_total_text"), "0");
    EXPECT_FALSE(g.store().has_key("GOLD_TOTAL")) << "gold is stored only by the full save";

    gm::mana_total = -5;
    hub->game_mana_set();
    EXPECT_EQ(gm::mana_total, 0);
    EXPECT_EQ(g.store().get_string("MANA_TOTAL"), "0");

    gm::gem_total = 123456;
    hub->game_gem_set();
    // The short form cuts digits off instead of rounding: 123456 is 123.456K and shows as 123.4K,
    // where rounding would give 123.5K. The store keeps the exact count.
    EXPECT_EQ(text("gem_total_text"), "123.4K");
    EXPECT_EQ(g.store().get_int("GEM_TOTAL"), 123456);

    // One call handles both scroll kinds, so a negative and a valid count go in together: -1
    // becomes 0 while 3 stays, and each kind reaches its own three texts.
    gm::monster_revive_scroll = 3;
    gm::monster_revive_scroll_high = -1;
    hub->monster_revive_scroll_set();
    EXPECT_EQ(gm::monster_revive_scroll_high, 0);
    for (const char* t : {"monster_revive_scroll_high_total_text", "revive_scroll_high_total_num_btn_text",
                          "shop_revive_scroll_high_now_text"})
        EXPECT_EQ(text(t), "0") << t;
    for (const char* t : {"monster_revive_scroll_total_text", "revive_scroll_total_num_btn_text",
                          "shop_revive_scroll_now_text"})
        EXPECT_EQ(text(t), "3") << t;
    EXPECT_EQ(g.store().get_int("MONSTER_REVIVE_SCROLL_HIGH"), 0);
    EXPECT_EQ(g.store().get_int("MONSTER_REVIVE_SCROLL"), 3);

    gm::ticket_ran = 2;
    gm::ticket_star = -1;
    hub->ticket_save();
    EXPECT_EQ(g.store().get_int("TICKET_RAN"), 2);
    EXPECT_EQ(g.store().get_int("TICKET_STAR"), -1) << "tickets are not clamped";

    // Gold can carry a fraction, and the stored string must keep it digit for digit, including the
    // trailing zero.
    gm::gold_total = *decimal_number::parse("66.00060");
    hub->game_gold_save();
    EXPECT_EQ(g.store().get_string("GOLD_TOTAL"), "66.00060");
}

TEST_F(currencies_test, coin_value) {
    struct row {
        int slot1, slot2, stage, sub_stage, team_gold, box;
        const char* per_coin;
    };
    // The first row pays 120 and the third 60 because sub-stage 10 doubles the coin. An open box
    // multiplies by the stage plus twice the weighted monster sum, in which slot 1 counts double:
    // 10 + 2 × (2 × 5 + 4) = 38, and 120 × 38 = 4560.
    const row rows[] = {
        {5, 4, 10, 10, 0, 0, "120"},
        {5, 4, 10, 10, 0, 1, "4560"},
        {5, 4, 10, 3, 0, 0, "60"},
        {5, 4, 10, 3, 10, 0, "66.00060"},
        {0, 0, 1, 1, 0, 0, "1"},
        // Far stages pass 32 bits: 2 × 100000000 × (0 + 1 + 30000002), the float product
        // 100000000 × 0.3 being 30000002, worked out in 64 bits.
        {0, 0, 100000000, 10, 0, 0, "6000000600000000"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.per_coin);
        gm::slot(1).monster_num = r.slot1;
        gm::slot(2).monster_num = r.slot2;
        gm::game_stage = r.stage;
        gm::game_sub_stage = r.sub_stage;
        monster_pop_script::chk_monster_gold_bonus_all = r.team_gold;
        effect_manager::box_open_gold_bool = r.box != 0;
        // The per-coin value is worked out here from the inputs set above, so this call must
        // follow them. Gold is then zeroed, which leaves exactly one coin's worth in the total
        // after gold_drop_plus.
        hub->gold_drop_plus_set();
        gm::gold_total = 0;
        hub->gold_drop_plus();
        EXPECT_EQ(gm::gold_total.to_string(), r.per_coin);
    }
    // These hold the state left by the last row: empty slots add nothing, and sub-stage 10 gives
    // the factor 2.
    EXPECT_EQ(hub->monster_num_total_plus, 0);
    EXPECT_EQ(hub->boss_gold_int, 2);
}

TEST_F(currencies_test, the_box_multiplier_does_not_wrap_at_far_stages) {
    gm::slot(1).monster_num = 55;
    gm::game_stage = 2147483600;   // stage + 2 × 110 passes the 32-bit range
    gm::game_sub_stage = 1;
    effect_manager::box_open_gold_bool = true;
    hub->gold_drop_plus_set();
    // Widening to 64 bits before the addition matters: 2147483600 + 220 = 2147483820 lies above
    // the int limit of 2147483647.
    const decimal_number expected = hub->get_gold_final * decimal_number(std::int64_t{2147483600} + 220);
    gm::gold_total = 0;
    hub->gold_drop_plus();
    EXPECT_EQ(gm::gold_total, expected);
    EXPECT_FALSE(gm::gold_total.is_negative());
}

TEST_F(currencies_test, blinks) {
    auto& gold = g.get<ui_text>("gold_total_text");
    const color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // The short blink: red, white, red for two 0.03 s waits each (two frames each at 60 Hz), then white.
    hub->start_routine(hub->gold_no_ani_start());
    std::vector<bool> reds;
    // The colour is sampled before each frame, so the first entry shows the red set as the routine
    // starts. Three colours of four frames each fill the twelve samples, and the white check after
    // the loop sees the end state.
    for (int f = 0; f < 12; ++f) {
        reds.push_back(gold.col == red);
        g.host->frame();
    }
    EXPECT_EQ(reds, (std::vector<bool>{true, true, true, true, false, false, false, false, true, true, true, true}));
    EXPECT_EQ(gold.col, white);

    // The slow blink of the scrolls colours the scroll counter and the revive button together.
    auto& scroll = g.get<ui_text>("monster_revive_scroll_total_text");
    auto& revive = g.get<ui_text>("revive_btn_text");
    auto& high = g.get<ui_text>("monster_revive_scroll_high_total_text");
    hub->start_routine(hub->mosnter_revive_scroll_not_enough());
    EXPECT_EQ(scroll.col, red);
    EXPECT_EQ(revive.col, red);
    g.host->seconds(0.1);
    EXPECT_EQ(scroll.col, white);
    g.host->seconds(0.1);
    EXPECT_EQ(revive.col, red);
    // Checked 0.2 s in, during the second red phase, when a counter that took part in the blink
    // would be red.
    EXPECT_EQ(high.col, white) << "the high-scroll counter does not blink";
    g.host->seconds(0.1);
    EXPECT_EQ(scroll.col, white);
    EXPECT_EQ(revive.col, white);
}

TEST_F(currencies_test, income_banner) {
    auto& banner = g.object("invasion_get_gold_obj");
    gm::invation_get_mana = 0;
    hub->start_routine(hub->invasion_get_gold_start(123456));
    EXPECT_EQ(text("invation_get_gold_text"), "+123.4K");
    EXPECT_FALSE(g.object("invasion_get_mana_row").active_self()) << "no mana, no row for it";
    // Forty frames are enough for the slide in to end at -320. The banner then stays for a while,
    // and after two more seconds another forty frames cover the slide back to -660.
    g.host->frames(40);
    EXPECT_EQ(banner.local_position.x, -320);
    g.host->seconds(2);
    g.host->frames(40);
    EXPECT_EQ(banner.local_position.x, -660) << "out of view";
    gm::invation_get_mana = 30;
    // The texts are read with no frame in between, so the routine must fill them before its first
    // wait.
    hub->start_routine(hub->invasion_get_gold_start(60));
    // Each amount beside its own icon: the mana in a row under the gold.
    EXPECT_EQ(text("invation_get_gold_text"), "+60");
    EXPECT_EQ(text("invation_get_mana_text"), "+30");
    EXPECT_TRUE(g.object("invasion_get_mana_row").active_self());
    // A larger y is higher on the screen, so this puts the gold row above the mana row.
    EXPECT_GT(g.object("invasion_get_gold_row").local_position.y, g.object("invasion_get_mana_row").local_position.y);
}

}  // namespace
}  // namespace grim
