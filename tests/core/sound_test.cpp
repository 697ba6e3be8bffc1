// The effects player: its switch from the store, and which clip each call plays.
#include <gtest/gtest.h>

#include <set>

#include "core/sound_script.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

// Checks the effects by the host's record of one-shot sounds: the tests start a game, call the
// player and look at what was added. The calls go through sound_singleton, which is in place once
// the game has started, so start_play() comes first. An empty record gives an empty name here, as
// back() must not be called on an empty list.
std::string last_clip(testing::game_fixture& g) {
    const auto& shots = g.host->audio().one_shots;
    return shots.empty() ? std::string() : g.eng().assets().name_of(shots.back().clip);
}

TEST(sound, a_new_game_has_sound_and_stores_the_switch) {
    testing::game_fixture g;
    g.start_play();
    EXPECT_EQ(sound_script::sound_singleton, &g.get<sound_script>("sound_manager"));
    EXPECT_TRUE(g.get<audio_source>("sound_manager").enabled());
    EXPECT_EQ(g.store().kind_of("SOUND_CHK"), stored_kind::integer);
    EXPECT_EQ(g.store().get_int("SOUND_CHK"), 0);
}

TEST(sound, a_stored_off_switch_silences_every_effect) {
    testing::game_fixture g;
    // Neither 0 nor 1: the start takes it as off and writes 1 back.
    g.store().set_int("SOUND_CHK", 3);
    g.start_play();
    EXPECT_FALSE(g.get<audio_source>("sound_manager").enabled());
    EXPECT_EQ(g.store().get_int("SOUND_CHK"), 1) << "stored back as the off switch it stands for";
    sound_script::sound_singleton->coin_drop_play();
    EXPECT_TRUE(g.host->audio().one_shots.empty());
}

TEST(sound, each_call_plays_its_clip) {
    testing::game_fixture g;
    g.start_play();
    sound_script& s = *sound_script::sound_singleton;
    s.bomb_play(1);
    EXPECT_EQ(last_clip(g), "bomb_1_sound");
    for (int n : {0, 2, 7}) {
        s.bomb_play(n);
        EXPECT_EQ(last_clip(g), "bomb_2_sound") << n;
    }
    s.mana_get_sound_play();
    EXPECT_EQ(last_clip(g), "mana_get_sound");
    std::set<std::string> hits;
    // hit_sound_ran goes from 0 to 5, the clip names from 1 to 6. With even draws, the chance that
    // 200 of them miss a clip is about 10^-15.
    for (int i = 0; i < 200; ++i) {
        s.hit_sound_play();
        ASSERT_EQ(last_clip(g), "hit_" + std::to_string(s.hit_sound_ran + 1) + "_sound");
        hits.insert(last_clip(g));
    }
    EXPECT_EQ(hits.size(), 6u);
    EXPECT_FLOAT_EQ(g.host->audio().one_shots.back().volume, 0.7f) << "the source's volume";
}

}  // namespace
}  // namespace grim
