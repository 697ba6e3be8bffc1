/*
 * Makes sounds by arithmetic from a name: keywords in it choose a recipe, and its hash varies the
 * pitch, the noise and the melody. synth_clip() and synth_music() each set up a synth, layer tones
 * and noise bursts at chosen start times, and end with take(). The layers are added into one
 * buffer that grows as needed and is clamped only at the end, so they may overlap freely.
 */
#include "platform/sdl/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sdl/placeholder_art.h"

namespace grim::sdl {

namespace {

constexpr float two_pi = 6.28318531f;

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// The first number in a name ("hit_3_sound" gives 3), or 0.
int number_in(std::string_view name) {
    // Stops once past 1000, so that a long run of digits cannot overflow: "99999" gives 9999. In
    // "hit_12_3" the underscore ends the number at 12.
    int n = 0;
    bool seen = false;
    for (char c : name) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            seen = true;
            if (n > 1000) break;
        } else if (seen) {
            break;
        }
    }
    return n;
}

// One synth serves one sound. Starts and lengths are in seconds, and take() moves the buffer out,
// so it comes last.
class synth {
public:
    // The generator in next_noise() would stay at zero for ever if it started there; setting the
    // lowest bit rules that out.
    synth(int rate, std::uint64_t seed) : rate_(rate), noise_(seed | 1) {}
    // Every tone a little higher or lower, so that clips of one family still differ.
    void set_pitch(float k) { pitch_ = k; }

    // A tone gliding from f0 to f1 Hz, with a quick attack and an exponential fall.
    void tone(float start, float length, float f0, float f1, float gain, float decay, bool square = false) {
        const std::size_t s0 = index(start), n = index(length);
        grow(s0 + n);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate_);
            const float f = pitch_ * (f0 + (f1 - f0) * static_cast<float>(i) / static_cast<float>(n));
            // The phase is summed sample by sample, which keeps the wave continuous while f
            // changes. Computing it as f times t would make the glide overshoot.
            phase += static_cast<double>(two_pi * f / static_cast<float>(rate_));
            const float wave = square ? (std::sin(phase) >= 0 ? 0.6f : -0.6f) : static_cast<float>(std::sin(phase));
            out_[s0 + i] += wave * gain * envelope(t, length, decay);
        }
    }
    // A noise burst, lowpassed by `smooth` (0: white, near 1: a rumble).
    void noise(float start, float length, float gain, float decay, float smooth) {
        const std::size_t s0 = index(start), n = index(length);
        grow(s0 + n);
        float low = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate_);
            // A one-pole lowpass: each value keeps `smooth` of the one before. At 0.93 only 7% of
            // the new noise enters, which lowers the level, so smooth bursts are tripled below.
            low = low * smooth + next_noise() * (1 - smooth);
            out_[s0 + i] += low * gain * envelope(t, length, decay) * (smooth > 0.5f ? 3.0f : 1.0f);
        }
    }
    std::vector<float> take() {
        for (float& v : out_) v = std::clamp(v, -1.0f, 1.0f);
        return std::move(out_);
    }

private:
    // 0.5 s at 44100 gives 22050. Negative times count as 0, since a negative float has no defined
    // value as an unsigned index.
    std::size_t index(float seconds) const { return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate_)); }
    void grow(std::size_t n) {
        if (out_.size() < n) out_.resize(n, 0.0f);
    }
    // Rises over the first 4 ms and falls over the last 10 ms, so that a sound does not click at
    // its ends. Between them the decay rules: 30 leaves exp(-1.2), about 0.3, after 0.04 s.
    static float envelope(float t, float length, float decay) {
        const float attack = std::min(1.0f, t / 0.004f);
        const float release = std::min(1.0f, (length - t) / 0.01f);
        return attack * std::max(0.0f, release) * std::exp(-t * decay);
    }
    float next_noise() {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 7;
        noise_ ^= noise_ << 17;
        // The top 24 bits, 0 to 2^24 - 1, become -1 to just under 1; a float holds 24 bits
        // exactly.
        return static_cast<float>(noise_ >> 40) / static_cast<float>(1ull << 23) - 1.0f;
    }

    int rate_;
    float pitch_ = 1;
    std::uint64_t noise_;
    std::vector<float> out_;
};

}  // namespace

std::vector<float> synth_clip(std::string_view name, int rate) {
    const std::uint64_t h = name_hash(name);
    const int n = number_in(name);
    synth s(rate, h);
    // A factor from 0.94 to 1.06, which tone() applies and noise() does not.
    s.set_pitch(1.0f + 0.01f * (static_cast<float>((h >> 8) % 13) - 6.0f));
    // Used by the hits alone: "hit_3_sound" gives 1.24, so its tone falls from 272.8 to 136.4 Hz
    // before set_pitch()'s factor. Number 11 gives the same as 3.
    const float pitch = 1.0f + 0.08f * static_cast<float>(n % 8);
    // The words are found anywhere in the name and the first match wins, so the order of the tests
    // matters: "dice_roll" also holds "ice" and is a roll only because that test comes earlier.
    if (has(name, "bomb") || has(name, "thunder") || has(name, "explo")) {
        s.noise(0, 0.5f, 0.9f, 6, 0.93f);
        s.tone(0, 0.35f, 120, 40, 0.5f, 8);
    } else if (has(name, "hit")) {
        s.noise(0, 0.09f, 0.6f, 35, 0.3f);
        s.tone(0, 0.08f, 220 * pitch, 110 * pitch, 0.4f, 30);
    } else if (has(name, "coin") || has(name, "gold") || has(name, "gem") || has(name, "mana") || has(name, "soul")) {
        // The second note is half as high again, 1980 Hz for a gem, and starts 10 ms before the
        // first one ends.
        const float base = has(name, "gem") ? 1320.0f : has(name, "mana") || has(name, "soul") ? 880.0f : 1046.5f;
        s.tone(0, 0.07f, base, base, 0.35f, 10);
        s.tone(0.06f, 0.18f, base * 1.5f, base * 1.5f, 0.35f, 12);
    } else if (has(name, "win") || has(name, "score") || has(name, "upgrade") || has(name, "up")) {
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        for (int i = 0; i < 4; ++i) s.tone(0.08f * static_cast<float>(i), 0.16f, notes[i], notes[i], 0.3f, 8);
    } else if (has(name, "lose") || has(name, "fail")) {
        const float notes[] = {392.0f, 329.6f, 261.6f};
        for (int i = 0; i < 3; ++i) s.tone(0.12f * static_cast<float>(i), 0.2f, notes[i], notes[i] * 0.97f, 0.3f, 5, true);
    } else if (has(name, "alarm")) {
        for (int i = 0; i < 3; ++i) s.tone(0.12f * static_cast<float>(i), 0.08f, 1760, 1760, 0.25f, 2, true);
    } else if (has(name, "roll")) {
        for (int i = 0; i < 8; ++i) s.noise(0.04f * static_cast<float>(i), 0.02f, 0.5f, 60, 0.2f);
    } else if (has(name, "ice")) {
        s.tone(0, 0.3f, 2200, 2600, 0.2f, 8);
        s.tone(0.02f, 0.3f, 3300, 3000, 0.12f, 9);
    } else if (has(name, "pop") || has(name, "open") || has(name, "click") || has(name, "btn")) {
        s.tone(0, 0.05f, 700, 1200, 0.4f, 40);
    } else {
        // A name with no known word still gets a pitch of its own, from 300 to 899 Hz.
        const float f = 300.0f + static_cast<float>(h % 600);
        s.tone(0, 0.15f, f, f * 1.2f, 0.35f, 14);
    }
    return s.take();
}

std::vector<float> synth_music(std::string_view name, int rate) {
    // Eight bars of a pentatonic line over a bass, picked by the name; it loops.
    const std::uint64_t h = name_hash(name);
    synth s(rate, h);
    const float scale[] = {261.6f, 293.7f, 329.6f, 392.0f, 440.0f, 523.3f};
    const float beat = 0.3f;
    std::uint64_t r = h;
    for (int i = 0; i < 32; ++i) {
        // A linear congruential step. The note is taken from the high bits because the low bits of
        // such a generator repeat after a few steps.
        r = r * 6364136223846793005ull + 1442695040888963407ull;
        const float f = scale[(r >> 33) % 6];
        s.tone(static_cast<float>(i) * beat, beat * 0.9f, f, f, 0.12f, 4);
        // Every fourth beat adds a bass note an octave below the melody, lasting 1.14 s of the
        // bar's 1.2 s.
        if (i % 4 == 0) s.tone(static_cast<float>(i) * beat, beat * 3.8f, f / 2, f / 2, 0.1f, 1, true);
    }
    std::vector<float> out = s.take();
    // 32 beats of 0.3 s make 9.6 s, while the last note ends at 9.57 s. The silence added here
    // keeps the beat even where the tune loops.
    out.resize(static_cast<std::size_t>(32 * beat * static_cast<float>(rate)), 0.0f);
    return out;
}

}  // namespace grim::sdl
