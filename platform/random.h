#pragma once
// Seedable uniform random numbers. The integer range is [min, max) and gives min when
// max <= min; the float range is [min, max] with both ends reachable.
#include <cstdint>

namespace grim {

class random_source {
public:
    explicit random_source(std::uint64_t seed = 0x6772696D686F6C74ull) { seed_with(seed); }
    void seed_with(std::uint64_t seed);

    int range(int min, int max);
    float range(float min, float max);
    std::uint32_t next_u32();

private:
    std::uint64_t s_[4]{};
};

}  // namespace grim
