// What the headless host keeps of a long run: the sounds played and the log's lines, each a
// bounded record of the most recent ones with a count of them all, so memory stays flat.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_host.h"
#include "platform/log.h"

namespace grim {
namespace {

TEST(headless_records, keep_the_latest_sounds_and_lines_within_their_room) {
    recording_audio audio;
    const std::size_t room = audio.one_shots.capacity();
    for (int i = 0; i < 10000; ++i) audio.play_one_shot(audio_clip{}, static_cast<float>(i));
    EXPECT_LE(audio.one_shots.size(), recording_audio::kept_one_shots);
    EXPECT_GE(audio.one_shots.size(), recording_audio::kept_one_shots / 2);
    EXPECT_EQ(audio.one_shots.capacity(), room) << "the record grows no further";
    EXPECT_EQ(audio.one_shots_played, 10000u);
    EXPECT_EQ(audio.one_shots.back().volume, 9999.0f) << "the newest kept, in order";
    EXPECT_EQ(audio.one_shots.front().volume, static_cast<float>(10000 - audio.one_shots.size()));

    memory_log_sink log;
    const int lines = static_cast<int>(3 * memory_log_sink::kept_lines);
    for (int i = 0; i < lines; ++i) log.write("line " + std::to_string(i) + ".");
    EXPECT_LE(log.lines().size(), memory_log_sink::kept_lines);
    EXPECT_EQ(log.written(), static_cast<std::uint64_t>(lines));
    EXPECT_TRUE(log.contains("line " + std::to_string(lines - 1) + "."));
    EXPECT_FALSE(log.contains("line 0."));
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(lines - 1) + ".");
}

}  // namespace
}  // namespace grim
