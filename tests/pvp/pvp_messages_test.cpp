// The duel screen's messages in a running game: what its writers send to the opponent, and what
// the opponent's messages, sound or hostile, do to the totals and the opponent's line-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_manager_script.h"
#include "pvp/pvp_script.h"
#include "skills/canvas_skill_script.h"
#include "tests/pvp/duel_world.h"

namespace grim {
namespace {

using gm = game_manager_script;
using testing::bytes_of;

decimal_number dec(const char* text) { return *decimal_number::parse(text); }

// A race whose own attacks are stopped, so that only what a test does goes out and counts.
struct quiet_race : testing::duel_world {
    quiet_race() {
        to_race();
        gm::monster_attack_act_bool = false;
        run(1);
        sent();
        heard.messages.clear();
        pvp_script::pvp_player_1_total_damage = 0;
    }
};

TEST(duel_writers, send_each_kind_to_the_opponent_and_count_own_damage_once) {
    quiet_race w;
    canvas_skill_script::skill_8_damage = 40;
    w.pvp->player_2_act(3);
    w.pvp->player_2_damage(dec("12.5"));
    w.pvp->skill_pvp_act("poison");
    w.pvp->skill_pvp_act("cri");
    w.pvp->skill_pvp_act("wind");   // no duel skill of that name: nothing goes out
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"player_2_act:3", "player_2_damage:12.5", "skill_act_8:40", "skill_act_3"}));
    EXPECT_EQ(pvp_script::pvp_player_1_total_damage, dec("52.5")) << "the hit and Poison's damage, each once";
}

TEST(duel_writers, send_the_line_up_on_every_physics_step_while_the_opponent_panel_is_out) {
    quiet_race w;
    gm::player_lv = 51;
    gm::slots[0].monster_num = 12;
    gm::slots[0].monster_skill_string = "ab";
    pvp_script::slot_name_string[0] = "12. Orc";
    pvp_script::slot_atk_string[0] = "1.5K";
    gm::slots[1].monster_num = 0;   // an empty slot whose texts were never set
    pvp_script::slot_name_string[1] = "";
    w.pvp->player_2_area_ani_bool = true;
    w.g.host->frames(6);   // 1/60 s frames: five physics steps of 0.02 s
    const auto sent = w.sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "player_what:51:12:12. Orc:1.5K:2:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
    EXPECT_EQ(sent[4], sent[0]);
    w.pvp->player_2_area_ani_bool = false;
    w.g.host->frames(6);
    EXPECT_EQ(w.sent().size(), 5u) << "the panel is in: no more line-ups";
}

TEST(duel_reader, adds_only_sound_damage_to_the_opponent_total) {
    quiet_race w;
    for (const char* m : {"player_2_damage:10", "player_2_damage:NaN", "player_2_damage:-5", "player_2_damage:1e39",
                          "player_2_damage:0x1p99", "player_2_damage", "skill_act_1:30", "skill_act_1:-30",
                          "skill_act_2:inf", "skill_act_5:999", "skill_act_9:50", "player_2_act:9"})
        w.from_opponent(m);
    w.g.host->frame();
    EXPECT_EQ(w.pvp->pvp_player_2_total_damage, decimal_number(40)) << "10 from the hit and 30 from the bolt";
    EXPECT_EQ(w.pvp->pvp_player_2_damage_decimal, decimal_number(10));
    EXPECT_EQ(w.pvp->receive_skill_damage, 30);
    EXPECT_EQ(w.log_count("duel message not read"), 9);
    EXPECT_EQ(pvp_script::pvp_player_1_total_damage, decimal_number(0)) << "the own total is untouched";

    // A flood of unreadable messages is logged only up to a point.
    for (int i = 0; i < 100; ++i) w.from_opponent("player_2_damage:NaN");
    w.g.host->frame();
    EXPECT_LE(w.log_count("duel message not read"), 21);
}

TEST(duel_reader, dresses_each_opponent_slot_once_and_keeps_what_a_broken_line_up_already_dressed) {
    quiet_race w;
    // Slot 3 reads; slot 4's monster number is out of range and stops the message there.
    w.from_opponent("player_what:350:0:0:0:0:0:0:0:0:9:9. Bat:1K:3:77:7. X:1:0:5:5. Imp:2:1");
    w.g.host->frame();
    EXPECT_EQ(w.pvp->player_2_lv, 350);
    EXPECT_EQ(w.pvp->player_2_slot_shown, (std::array<bool, 8>{false, false, true, false, false, false, false, false}));
    EXPECT_EQ(w.pvp->player_2_slots[2].name, "9. Bat");
    EXPECT_EQ(w.pvp->player_2_slots[2].letter_count, 3);

    // A later line-up with another monster in slot 3 changes nothing there; slot 4 now reads.
    w.from_opponent("player_what:350:0:0:0:0:0:0:0:0:10:10. Owl:2K:0:4:4. Rat:8:1");
    w.g.host->frame();
    EXPECT_EQ(w.pvp->player_2_slots[2].name, "9. Bat");
    EXPECT_TRUE(w.pvp->player_2_slot_shown[3]);
    EXPECT_EQ(w.pvp->player_2_slots[3].monster_num, 4);
}

TEST(duel_room, the_opponent_hears_of_the_departure_when_the_duel_screen_goes_away) {
    quiet_race w;
    const std::string id = w.game_room.self_id();
    w.g.eng().active_scene()->unload();
    w.opponent.deliver(w.heard.log);
    EXPECT_EQ(w.heard.events().back(), "peers- " + id);
}

}  // namespace
}  // namespace grim
