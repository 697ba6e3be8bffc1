// The game's sounds: the sound table's files for every clip, the synthesised stand-ins (audible,
// in range, short, and different for different clips), and the mixer that plays them over each
// other and over the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/sdl/audio.h"
#include "platform/sdl/sound_files.h"
#include "platform/sdl/sound_synth.h"

namespace grim::sdl {
namespace {

// Gives 0 for an empty buffer as well as for silence, so a clip that came back empty fails the
// audibility checks, and a stopped mixer can be compared with exactly 0.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(sound_synth, every_clip_of_the_game_is_short_audible_and_in_range) {
    // Holds whole sample buffers, not names: two clips with identical samples collapse into one
    // element, so the size check after the loop fails unless all the sounds differ.
    std::set<std::vector<float>> seen;
    const char* names[] = {"monster_tab_win_sound", "monster_tab_failed_sound", "hit_1_sound", "hit_6_sound", "bomb_1_sound",
                           "coin_drop_sound", "pop_open_sound", "upgrade_sound", "thunder_sound", "score_up_sound",
                           "ice_sound", "lose_sound", "artifact_roll_sound", "gem_get_sound", "alarm_sound", "", "x"};
    for (const char* name : names) {
        const auto s = synth_clip(name);
        EXPECT_GT(s.size(), 1000u) << name;
        EXPECT_LT(s.size(), static_cast<std::size_t>(synth_rate)) << name;   // under a second
        EXPECT_GT(peak(s), 0.05f) << name;
        EXPECT_LE(peak(s), 1.0f) << name;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), std::size(names));
    EXPECT_NE(synth_music("bgm_main"), synth_music("bgm_battle"));
}

// The test calls mix() itself and compares the samples, so it needs no sound hardware. The driver
// hint has to be set before the audio opens, because SDL reads it when it picks a driver.
TEST(desktop_audio, clips_overlap_each_at_its_volume_and_music_stops) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    memory_log_sink log;
    asset_catalog catalog;
    desktop_audio audio(log, false);
    if (!audio.open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.set_catalog(&catalog);
    // Rendered at 44100 so that sample i here is sample i of the mixer's output; another rate
    // would stretch the clip and no index would line up.
    const auto hit = synth_clip("hit_1_sound", 44100), coin = synth_clip("coin_drop_sound", 44100);

    audio.play_one_shot(catalog.clip_named("hit_1_sound"), 1.0f);
    audio.play_one_shot(catalog.clip_named("coin_drop_sound"), 0.5f);
    std::vector<float> out(512);
    audio.mix(out.data(), 512);
    // Both clips were started before the first mix, so both begin at out[0]. The sum is clamped:
    // 0.9 and 0.4 at half volume make 1.1, which must come out as 1.0.
    for (std::size_t i = 0; i < out.size(); i += 37)
        EXPECT_NEAR(out[i], std::clamp(hit[i] + 0.5f * coin[i], -1.0f, 1.0f), 1e-6f) << i;

    const audio_clip tune = catalog.clip_named("bgm_main");
    audio.set_music(tune, 1.0f, true);
    // 100 buffers of 512 are 51200 samples, about 1.16 seconds at 44100, longer than a clip of
    // under a second. Just the last buffer is looked at afterwards, so what it holds is the music.
    for (int i = 0; i < 100; ++i) audio.mix(out.data(), 512);   // the one-shots end; the tune goes on
    EXPECT_GT(peak(out), 0.0f);
    // The volume stays at 1.0, so the silence checked next comes from the false flag and not from
    // a volume of zero.
    audio.set_music(tune, 1.0f, false);
    audio.mix(out.data(), 512);
    EXPECT_EQ(peak(out), 0.0f);
}

// The window opens the device after its first frame: until then nothing plays, and the music
// the game asked for in the meantime starts as the device opens.
TEST(desktop_audio, opened_later_it_starts_the_music_asked_for_and_drops_the_sounds_before) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    memory_log_sink log;
    asset_catalog catalog;
    // The last argument puts off opening the device: open() stays false until open_device() is
    // called.
    desktop_audio audio(log, false, {}, true);
    EXPECT_FALSE(audio.open());
    audio.set_catalog(&catalog);
    audio.play_one_shot(catalog.clip_named("hit_1_sound"), 1.0f);
    audio.set_music(catalog.clip_named("bgm_battle"), 1.0f, true);
    audio.set_music(catalog.clip_named("bgm_main"), 0.5f, true);   // the last one asked for
    audio.open_device();
    if (!audio.open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    const auto tune = synth_music("bgm_main", 44100);
    std::vector<float> out(512);
    audio.mix(out.data(), 512);
    EXPECT_GT(peak(out), 0.0f);
    // The mixer scales music by 0.6 on top of the volume asked for, so a sample of 1.0 at volume
    // 0.5 is expected as 0.3. A leftover of the early hit, or of the battle tune, would break the
    // match.
    for (std::size_t i = 0; i < out.size(); i += 37) EXPECT_NEAR(out[i], std::clamp(tune[i] * 0.5f * 0.6f, -1.0f, 1.0f), 1e-6f) << i;
}

// The table test looks up each of these 24 names and then compares the counts, so a clip added
// here needs an entry in the table, and the other way round.
constexpr const char* game_clips[] = {
    "monster_tab_win_sound", "monster_tab_failed_sound", "hit_1_sound", "hit_2_sound", "hit_3_sound", "hit_4_sound",
    "hit_5_sound", "hit_6_sound", "bomb_1_sound", "bomb_2_sound", "coin_drop_sound", "pop_open_sound", "upgrade_sound",
    "thunder_sound", "score_up_sound", "ice_sound", "lose_sound", "win_sound", "artifact_roll_sound", "roll_sound",
    "soul_get_sound", "mana_get_sound", "gem_get_sound", "alarm_sound"};

const std::string table_file = std::string(GRIM_ASSET_DIR) + "/audio/sounds.json";

// Looks for the two folders, not for the files in them: with a folder present but a file gone, the
// table test fails at decoding instead of being skipped.
bool sound_sets_installed() {
    return std::filesystem::exists("/usr/share/games/heroes/sfx") && std::filesystem::exists("/usr/share/games/colobot/music");
}

TEST(sound_table, names_a_readable_even_sound_for_every_clip_and_six_different_hits) {
    memory_log_sink log;
    // The table is read and checked before the skip, so its syntax and entries are tested even
    // where the sound sets are not installed.
    const auto table = read_sound_table(table_file, log);
    ASSERT_TRUE(table) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    if (!sound_sets_installed()) GTEST_SKIP() << "the sound sets are not installed (scripts/deps.sh installs them)";
    std::set<std::string> hits;
    for (const char* name : game_clips) {
        const auto entry = table->clips.find(name);
        ASSERT_NE(entry, table->clips.end()) << name;
        std::string error;
        // The entry's gain is applied while decoding, so the limits below judge the clip at the
        // level the table gives it. An empty result means failure, with the reason in error.
        const auto s = decode_sound_file(entry->second.path, 44100, entry->second.gain, error);
        ASSERT_FALSE(s.empty()) << name << ": " << error;
        EXPECT_LT(s.size(), 5u * 44100) << name << " is a one-shot of a few seconds at most";
        EXPECT_GT(peak(s), 0.2f) << name << " is heard";
        double loudest = 0;   // the loudest tenth of a second, as an ear hears a short effect
        // Windows of 4410 samples start 1000 apart and overlap. A clip of 5000 samples gets one
        // window; one shorter than 4410 gets none, loudest stays 0, its logarithm is minus
        // infinity and the lower limit fails.
        for (std::size_t at = 0; at + 4410 <= s.size(); at += 1000) {
            double energy = 0;
            for (std::size_t i = at; i < at + 4410; ++i) energy += static_cast<double>(s[i]) * s[i];
            loudest = std::max(loudest, energy / 4410);
        }
        // The factor is 10, not 20, because loudest is a mean square: a steady 0.2 gives 0.04, or
        // about -14 dB, inside the limits.
        const double loudest_db = 10 * std::log10(loudest);
        EXPECT_GT(loudest_db, -17) << name << " is not much quieter than the others";
        EXPECT_LT(loudest_db, -9) << name << " is not much louder than the others";
        // rfind from position 0 is a prefix test. Paths are collected rather than names, so two
        // hits sharing a file leave fewer than six.
        if (std::string(name).rfind("hit_", 0) == 0) hits.insert(entry->second.path);
    }
    EXPECT_EQ(hits.size(), 6u);
    EXPECT_EQ(table->clips.size(), std::size(game_clips));
    const auto music = table->music.find("bgm_main");
    ASSERT_NE(music, table->music.end());
    std::string error;
    EXPECT_GT(decode_sound_file(music->second.path, 44100, 1, error).size(), 60u * 44100) << "a tune of a minute or more " << error;
}

TEST(sound_table, an_unreadable_table_or_entry_is_told_and_left_out) {
    // The process id in the folder's name keeps test processes running side by side from
    // overwriting each other's table.
    const auto dir = std::filesystem::temp_directory_path() / ("grimholt-sound-table-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A bad entry costs itself, not the table: without a file it is dropped, while a gain of 90 is
    // logged and replaced by 1. The last row expects no log line although the test creates no
    // /snd/x.wav, so reading a table does not report missing sound files.
    const struct {
        const char* what;
        const char* json;
        bool read;
        std::size_t clips, lines;
        const char* path_of_a;   // "" when "a" is not kept
        float gain_of_a;
    } cases[] = {
        {"not JSON", "{ \"clips\": ", false, 0, 1, "", 0},
        {"an entry without a file", R"({"clips": {"a": {"gain": 1}, "b": {"file": "x.wav"}}})", true, 1, 1, "", 0},
        {"a gain out of range", R"({"clips": {"a": {"file": "x.wav", "gain": 90}}})", true, 1, 1, "x.wav", 1},
        {"a file in a set", R"({"sets": {"s": "/snd"}, "clips": {"a": {"file": "s/x.wav", "gain": 0.5}}})", true, 1, 0, "/snd/x.wav", 0.5f},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the table is read; opening it again for the next case empties the file first.
        std::ofstream(dir / "t.json") << c.json;
        memory_log_sink log;
        const auto t = read_sound_table((dir / "t.json").string(), log);
        EXPECT_EQ(t.has_value(), c.read) << c.what;
        EXPECT_EQ(log.lines().size(), c.lines) << c.what;
        if (!t) continue;
        EXPECT_EQ(t->clips.size(), c.clips) << c.what;
        if (*c.path_of_a == 0) continue;
        EXPECT_EQ(t->clips.at("a").path, c.path_of_a) << c.what;
        EXPECT_EQ(t->clips.at("a").gain, c.gain_of_a) << c.what;
    }
    std::filesystem::remove_all(dir);
}

// A table whose files are `coin` for the coin clip, `tune` for the music and a missing file for the hit.
struct table_fixture {
    // Must stay declared before path, which is built from it: members are initialised in the order
    // of their declaration. The name is the same for the whole process, so two fixtures alive at
    // once would share one folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grimholt-sound-" + std::to_string(getpid()));
    std::string path = (dir / "sounds.json").string();
    // Both names are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
    // With the hit and the ice clip the table names four files, the total in the log lines the
    // tests expect.
    table_fixture(const std::string& coin, const std::string& tune) {
        std::filesystem::create_directories(dir);
        std::ofstream(path) << R"({"clips": {"coin_drop_sound": {"file": ")" << coin
                            << R"(", "gain": 0.5}, "hit_1_sound": {"file": "/nowhere/hit.wav"}, "ice_sound": {"file": "/nowhere/ice.ogg"}},
                                  "music": {"bgm_main": {"file": ")" << tune << R"("}}})";
    }
    ~table_fixture() { std::filesystem::remove_all(dir); }
};

TEST(desktop_audio, plays_a_one_shot_over_the_looping_music_at_the_options_volumes) {
    if (!sound_sets_installed()) GTEST_SKIP() << "the sound sets are not installed (scripts/deps.sh installs them)";
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string coin_file = "/usr/share/games/heroes/sfx/coins.wav", tune_file = "/usr/share/games/heroes/sfx/menu03.wav";
    table_fixture t(coin_file, tune_file);
    memory_log_sink log;
    asset_catalog catalog;
    desktop_audio audio(log, false, t.path);
    if (!audio.open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.set_catalog(&catalog);
    std::string error;
    const auto coin = decode_sound_file(coin_file, 44100, 0.5f, error), tune = decode_sound_file(tune_file, 44100, 1, error);
    // Over twice the tune's length makes the music start again at least twice within the single
    // mix below.
    ASSERT_GT(coin.size(), 2 * tune.size()) << "the test wants a tune shorter than the clip, to see it loop";

    const float music_volume = 1.0f, effects_volume = 0.7f;   // the options screen's "on" volumes
    audio.set_music(catalog.clip_named("bgm_main"), music_volume, true);
    audio.play_one_shot(catalog.clip_named("coin_drop_sound"), effects_volume);
    std::vector<float> out(coin.size());
    audio.mix(out.data(), static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); i += 17) {
        // The coin's gain of 0.5 is already in its decoded samples, so just the effects volume is
        // applied here. A tune sample of 0.5 and a coin sample of 0.4 give 0.3 + 0.28 = 0.58.
        const float expected = tune[i % tune.size()] * music_volume * 0.6f + coin[i] * effects_volume;
        ASSERT_NEAR(out[i], std::clamp(expected, -1.0f, 1.0f), 1e-5f) << "sample " << i;
    }
    EXPECT_TRUE(log.lines().size() == 1 && log.contains("2 of 4 sound files are not readable"))
        << "the two missing files are told in one line, when the first clip plays: " << (log.lines().empty() ? "" : log.lines().front());

    audio.set_music(catalog.clip_named("bgm_main"), 0.0f, true);   // the music switched off
    // The previous mix ran the coin clip to its end, so nothing but the music could still sound.
    // The check copies the first 4096 samples because the rest of out keeps the old mix.
    audio.mix(out.data(), 4096);
    EXPECT_EQ(peak(std::vector<float>(out.begin(), out.begin() + 4096)), 0.0f);
}

TEST(desktop_audio, a_clip_whose_file_is_missing_plays_its_synthesised_sound) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    table_fixture t("/nowhere/coin.wav", "/nowhere/tune.ogg");
    memory_log_sink log;
    asset_catalog catalog;
    desktop_audio audio(log, false, t.path);
    if (!audio.open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.set_catalog(&catalog);
    audio.play_one_shot(catalog.clip_named("hit_1_sound"), 1.0f);
    const auto hit = synth_clip("hit_1_sound", 44100);
    std::vector<float> out(512);
    audio.mix(out.data(), 512);
    // No clamp or gain is needed: the hit plays alone at full volume, its entry sets no gain, and
    // synthesised clips stay within 1.0.
    for (std::size_t i = 0; i < out.size(); i += 31) EXPECT_NEAR(out[i], hit[i], 1e-6f) << i;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("4 of 4 sound files are not readable")) << log.lines().front();
}

}  // namespace
}  // namespace grim::sdl
