// Ten minutes of the idle battle from a new game: the gate's monsters placed through the slot
// screen, castles falling and the stage advancing, every coin paid into the gold, every pickup
// back in its pool, the saved game matching the state, and the same seed playing the same game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/castle_script.h"
#include "battle/damage_num_script.h"
#include "battle/effect_manager.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "core/pickups.h"
#include "platform/headless/memory_preference_store.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

constexpr std::uint64_t seed = 7;
constexpr int frames_per_minute = 3600;   // 1/60 s frames
constexpr int open_slots = 4;             // a new game has slots 1 to 4

// What a run leaves behind, for comparing two runs.
struct scenario_result {
    int stage = 0;
    int sub_stage = 0;
    std::string gold_text;
    std::int64_t mana = 0;
    int gems = 0;
    friend bool operator==(const scenario_result&, const scenario_result&) = default;
};

void PrintTo(const scenario_result& r, std::ostream* os) {
    *os << "stage " << r.stage << "." << r.sub_stage << ", gold " << r.gold_text << ", mana " << r.mana << ", gems "
        << r.gems;
}

// A new game played as an idle player plays it: fill the slots from the gate, then let the
// monsters fight, tapping the boss button when a boss has run out of time.
struct battle_scenario {
    testing::game_fixture g;
    decimal_number spent = 0;   // what the gate's taps cost

    explicit battle_scenario(preference_store& saved) : g(seed, &saved) { g.start_play(); }

    monster_script& gate() { return g.get<monster_script>("monster_set_obj"); }
    monster_pop_script& slots() { return g.get<monster_pop_script>("monster_set_obj"); }
    castle_script& castle() { return g.get<castle_script>("castle"); }
    game_manager_script& hub() { return g.get<game_manager_script>("game_manager"); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }

    void tap() {
        const decimal_number before = gm::gold_total;
        gate().Grimholt_tab();
        spent += before - gm::gold_total;
        g.host->seconds(0.6);   // past the gate's lock
    }

    // Climbs the gate as far as the ladder and the gold allow, then places the monster in slot n.
    void summon_into(int n) {
        while (monster_script::monster_num < gm::monster_high_num && gm::gold_total >= monster_script::monster_summon_gold)
            tap();
        if (monster_script::monster_num == 0) return;
        hub().menu_click("monster_resist");
        slots().monster_pop_open_resist();
        slots().slot_new_set_click(n);
        slots().monster_pop_close();
    }

    void fill_the_slots() {
        for (int n = 1; n <= open_slots; ++n) summon_into(n);
    }

    void fight(int minutes) {
        for (int f = 0; f < minutes * frames_per_minute; ++f) {
            if (castle().boss_battle_btn->active_self() && f % 600 == 0) castle().boss_btn_click();
            g.host->frame();
        }
    }

    // Stops the battle and lets everything in the air come down. A touch first, so that the sleep
    // screen, which has been coming up every two minutes, does not restart the attacks meanwhile.
    void settle() {
        g.host->touch();
        g.host->frame();
        gm::monster_attack_act_bool = false;
        g.host->seconds(4);
    }

    decimal_number gold_paid() {
        decimal_number sum = 0;
        for (gold_script* c : fx().gold_gold_script) sum += c->gold_paid;
        return sum;
    }
    int coins_paid() {
        int n = 0;
        for (gold_script* c : fx().gold_gold_script) n += c->coins_paid;
        return n;
    }

    scenario_result result() {
        return {gm::game_stage, gm::game_sub_stage, g.get<ui_text>("gold_total_text").text, gm::mana_total, gm::gem_total};
    }
};

scenario_result play_ten_minutes(preference_store& saved) {
    battle_scenario s(saved);
    s.fill_the_slots();
    s.fight(10);
    s.settle();
    return s.result();
}

TEST(battle_scenario, ten_minutes_from_a_new_game) {
    memory_preference_store saved;
    scenario_result played;
    {
        battle_scenario s(saved);
        s.fill_the_slots();
        int filled = 0;
        for (int n = 1; n <= open_slots; ++n) filled += gm::slot(n).monster_num != 0 ? 1 : 0;
        ASSERT_GE(filled, 3) << "the new game's gold fills most of the open slots";

        s.fight(10);
        s.settle();

        EXPECT_GT(gm::game_stage, 2) << "bosses fell";
        EXPECT_EQ(gm::game_stage_best, gm::game_stage);
        EXPECT_GT(s.coins_paid(), 500);
        EXPECT_GT(gm::mana_total, 0);
        // The gold is the new game's 1000, less the taps, plus exactly what the coins paid.
        EXPECT_EQ(gm::gold_total, decimal_number(1000) - s.spent + s.gold_paid())
            << gm::gold_total.to_string() << " after spending " << s.spent.to_string() << " and being paid "
            << s.gold_paid().to_string();
        s.hub().number_string_change_gold(gm::gold_total);
        EXPECT_EQ(s.g.get<ui_text>("gold_total_text").text, gm::number_string);

        // Everything is back where it came from.
        effect_manager& fx = s.fx();
        for (gold_script* c : fx.gold_gold_script) EXPECT_FALSE(c->enabled() || c->object().active_self()) << c->object().name();
        for (mana_script* m : fx.mana_mana_script) EXPECT_FALSE(m->enabled() || m->object().active_self()) << m->object().name();
        for (gem_script* m : fx.gem_gem_script) EXPECT_FALSE(m->enabled() || m->object().active_self()) << m->object().name();
        for (game_object* o : s.g.get<damage_num_script>("canvas_damage_num").damage_num_obj)
            EXPECT_FALSE(o->active_self()) << o->name();
        for (bool running : s.gate().monster_atk_start_bool) EXPECT_FALSE(running);

        // Mana, gems, the best stage and the castle's look were stored as they changed; the full
        // save stores the rest.
        EXPECT_EQ(saved.get_string("MANA_TOTAL"), int64_text(gm::mana_total));
        EXPECT_EQ(saved.get_int("GEM_TOTAL"), gm::gem_total);
        EXPECT_EQ(saved.get_int("GAME_STAGE_BEST"), gm::game_stage_best);
        EXPECT_EQ(saved.get_int("NOW_CASTLE_VIEW"), s.castle().now_castle_view);
        s.hub().save_game();
        EXPECT_EQ(saved.get_string("GOLD_TOTAL"), gm::gold_total.to_string());
        EXPECT_EQ(saved.get_int("GAME_STAGE"), gm::game_stage);
        EXPECT_EQ(saved.get_int("GAME_SUB_STAGE"), gm::game_sub_stage);
        for (int n = 1; n <= 8; ++n) {
            const std::string key = "SLOT_" + std::to_string(n) + "_MONSTER_";
            EXPECT_EQ(saved.get_int(key + "NUM"), gm::slot(n).monster_num) << n;
            EXPECT_EQ(saved.get_int(key + "LV"), gm::slot(n).monster_lv) << n;
            EXPECT_EQ(saved.get_string(key + "SKILL_STRING"), gm::slot(n).monster_skill_string) << n;
        }
        played = s.result();
    }

    // The saved game comes back as it was left.
    testing::game_fixture again(seed, &saved);
    again.start_play();
    EXPECT_EQ(gm::game_stage, played.stage);
    EXPECT_EQ(gm::game_sub_stage, played.sub_stage);
    EXPECT_EQ(again.get<ui_text>("gold_total_text").text, played.gold_text);
    EXPECT_EQ(gm::mana_total, played.mana);
    EXPECT_EQ(gm::gem_total, played.gems);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(gm::slot(n).monster_num, saved.get_int("SLOT_" + std::to_string(n) + "_MONSTER_NUM")) << n;
}

TEST(battle_scenario, the_same_seed_plays_the_same_game) {
    memory_preference_store first_store, second_store;
    const scenario_result first = play_ten_minutes(first_store);
    const scenario_result second = play_ten_minutes(second_store);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace grim
