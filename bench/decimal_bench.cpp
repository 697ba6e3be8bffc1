// The decimal operations on the game's hot paths: slot powers, prices, gold sums.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/decimal_number.h"

namespace {

using grim::decimal_number;

// Values like the game's: powers with five places, prices with seven, plain counts.
std::array<decimal_number, 8> typical() {
    // Each literal must parse, because the result is dereferenced without a check. The last value
    // needs the 64-bit cast, being too large for 32 bits.
    return {*decimal_number::parse("539.62556"), *decimal_number::parse("1214.1575100"),
            *decimal_number::parse("66.00060"),  *decimal_number::parse("0.60006"),
            decimal_number(1000),                *decimal_number::parse("760.5"),
            *decimal_number::parse("1.5"),       decimal_number(std::int64_t{2800110001000})};
}

// Late-game values: scale 28 results of long chains of multiplies.
std::array<decimal_number, 4> wide() {
    return {*decimal_number::parse("3.1415926535897932384626433832"),
            *decimal_number::parse("27182818284590452353602.874713"),
            *decimal_number::parse("0.5772156649015328606065120901"),
            *decimal_number::parse("161803398874989484820.45868343")};
}

// Times op over a fixed rotation of operand pairs. The second operand sits three places on,
// wrapping round: with eight values the pairs run (0, 3), (1, 4) up to (7, 2), with four (0, 3),
// (1, 0), (2, 1), (3, 2), so no entry meets itself.
template <std::size_t N>
void run(benchmark::State& state, const std::array<decimal_number, N>& v,
         decimal_number (*op)(const decimal_number&, const decimal_number&)) {
    std::size_t i = 0;
    for (auto _ : state) {
        decimal_number r = op(v[i % N], v[(i + 3) % N]);
        // Without this the unused result could let the compiler drop the operation being timed.
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

// Named functions give run a plain function pointer to each operator.
decimal_number add(const decimal_number& a, const decimal_number& b) { return a + b; }
decimal_number multiply(const decimal_number& a, const decimal_number& b) { return a * b; }
decimal_number divide(const decimal_number& a, const decimal_number& b) { return a / b; }

// The operands are built once, before run's loop starts, so parsing them is not timed.
void decimal_add(benchmark::State& s) { run(s, typical(), add); }
void decimal_multiply(benchmark::State& s) { run(s, typical(), multiply); }
void decimal_divide(benchmark::State& s) { run(s, typical(), divide); }
void decimal_add_wide(benchmark::State& s) { run(s, wide(), add); }
void decimal_multiply_wide(benchmark::State& s) { run(s, wide(), multiply); }

void decimal_from_float(benchmark::State& state) {
    float f = 0.010001f;
    for (auto _ : state) {
        decimal_number r(f * 60.0f);
        benchmark::DoNotOptimize(r);
        // Near 0.01 neighbouring floats lie about 9.3e-10 apart, so this step moves the input to
        // the next one and the conversion cannot be reduced to a constant.
        f += 1e-9f;
    }
}

void decimal_text_round_trip(benchmark::State& state) {
    const auto v = typical();
    std::size_t i = 0;
    for (auto _ : state) {
        // One iteration times both directions, to_string and then parse, on one value of the set.
        auto r = decimal_number::parse(v[i++ % v.size()].to_string());
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(decimal_add);
BENCHMARK(decimal_multiply);
BENCHMARK(decimal_divide);
BENCHMARK(decimal_add_wide);
BENCHMARK(decimal_multiply_wide);
BENCHMARK(decimal_from_float);
BENCHMARK(decimal_text_round_trip);

}  // namespace
