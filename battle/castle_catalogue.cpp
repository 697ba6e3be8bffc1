/*
 * Turns a stage and sub-stage into hit points by one of three routes: a plain line for stage 1,
 * whole-number factors up to stage 1000, and float factors above that. Each route past stage 1
 * finds its band in a table, then multiplies as decimals, so the large products never pass through
 * int.
 */
#include "battle/castle_catalogue.h"

#include <iterator>

namespace grim {

namespace {

// Stages up to 1000: HP = (s + k1·S) × S × (s + k2·S).
struct whole_band {
    int last_stage;
    int k1;
    int k2;
};
// Rows must stay in rising order, because the first row whose last_stage is not below the stage
// wins: stage 20 takes {20, 2, 1}, stage 21 takes {35, 3, 2}.
constexpr whole_band whole_bands[] = {
    {10, 1, 1},     {20, 2, 1},     {35, 3, 2},     {50, 4, 2},     {70, 5, 3},     {100, 6, 4},    {150, 7, 5},
    {200, 8, 6},    {250, 10, 7},   {300, 12, 8},   {350, 14, 10},  {400, 16, 12},  {450, 18, 15},  {500, 20, 20},
    {600, 24, 30},  {700, 28, 40},  {800, 32, 50},  {900, 36, 60},  {1000, 40, 70},
};

// Stages above 1000: the 32-bit float factors h and f of each band; the last band has no end.
struct float_band {
    int last_stage;
    float h;
    float f;
};
constexpr float_band float_bands[] = {
    {2000, 0.05f, 0.07f},  {3000, 0.06f, 0.08f},  {4000, 0.07f, 0.09f},  {5000, 0.08f, 0.1f},
    {6000, 0.09f, 0.1f},   {7000, 0.1f, 0.1f},    {8000, 0.12f, 0.1f},   {9000, 0.14f, 0.1f},
    {10000, 0.16f, 0.1f},  {11000, 0.18f, 0.1f},  {12000, 0.2f, 0.1f},   {13000, 0.23f, 0.1f},
    {14000, 0.26f, 0.1f},  {15000, 0.29f, 0.1f},  {16000, 0.32f, 0.1f},  {17000, 0.35f, 0.1f},
    {18000, 0.4f, 0.1f},   {19000, 0.45f, 0.1f},
};
// float_band_of returns this when no row fits, from stage 19001 on; its last_stage of 0 is never
// compared.
constexpr float_band last_float_band{0, 0.5f, 0.1f};

const whole_band& whole_band_of(int stage) {
    for (const whole_band& b : whole_bands)
        if (stage <= b.last_stage) return b;
    return whole_bands[std::size(whole_bands) - 1];
}

const float_band& float_band_of(int stage) {
    for (const float_band& b : float_bands)
        if (stage <= b.last_stage) return b;
    return last_float_band;
}

}  // namespace

decimal_number castle_hp_for(int stage, int sub_stage) {
    const int S = stage;
    const int s = sub_stage;
    if (S == 1) return decimal_number(10 * s + 2);
    if (S <= 1000) {
        const whole_band& b = whole_band_of(S);
        const decimal_number a(s + b.k1 * S);
        const decimal_number c(s + b.k2 * S);
        // Stage 11, sub-stage 3 has k1 = 2 and k2 = 1: (3 + 22) × 11 × (3 + 11) = 3850.
        return (a * decimal_number(S)) * c;
    }
    const float_band& b = float_band_of(S);
    const float fS = static_cast<float>(S);
    // The sum is a 32-bit float, so its rounding is part of the result. In the last band it
    // exceeds 2^27, where floats lie at least 16 apart, and a sub-stage below 8 is rounded away
    // here; it still counts in B, which adds it as a decimal.
    const float a_float = (fS * b.h) * fS + static_cast<float>(s);
    const decimal_number A(a_float);
    const float f_float = fS * b.f;
    const decimal_number B = decimal_number(S) * decimal_number(f_float) + decimal_number(s);
    return (A * decimal_number(S)) * B;
}

decimal_number castle_boss_factor() {
    // 15 × 10^-1: the exact decimal 1.5.
    return *decimal_number::from_parts(15, 0, false, 1);
}

}  // namespace grim
