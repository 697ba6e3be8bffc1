/*
 * Expands one 64-bit seed into four words of state, then draws 32-bit values that both range
 * functions scale to the caller's bounds. Every draw advances that state, so equal results need
 * the same seed and the same order of calls.
 */
#include "platform/random.h"

namespace grim {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void random_source::seed_with(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: small, fast and the same on every platform.
std::uint32_t random_source::next_u32() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return static_cast<std::uint32_t>(result >> 32);
}

int random_source::range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting because the distance can exceed an int: the full int range gives
    // 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t v;
    // The limit is a multiple of span: for span 10 it is 4294967290, so the six draws above it are
    // taken again.
    do { v = next_u32(); } while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(v % span));
}

float random_source::range(float min, float max) {
    // A 24-bit draw over [0, 2^24 - 1] reaches both ends exactly.
    const float u = static_cast<float>(next_u32() >> 8) / 16777215.0f;
    float v = min + (max - min) * u;
    // Rounding can carry v just past an end; with reversed bounds these clamps would pick the
    // wrong one.
    if (max >= min) {
        if (v > max) v = max;
        if (v < min) v = min;
    }
    return v;
}

}  // namespace grim
