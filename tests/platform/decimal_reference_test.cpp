// decimal_number against exact rational arithmetic (GMP): every operation on
// random operands over all scales, values at the 96-bit edge and halves that
// must go to the even neighbour.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/decimal_number.h"
#include "platform/log.h"

namespace grim {
namespace {

// Runs decimal_number's operators and conversions on pseudo-random operands and compares each
// outcome with one worked out in exact integers and fractions. An operand becomes a rational
// through value_of, GMP computes the exact result, and the reference functions round that once to
// the expected mantissa and scale, which check then compares with the real result. The fixture
// holds the generator, the overflow log and the log's line count. start_case has to run just
// before the operation under test, because check judges overflow by the lines logged since then.
constexpr int cases_per_operation = 20000;

// Ties mpz_init and mpz_clear to a scope. Copying is deleted because a memberwise copy would share
// the limbs and clear them twice. A fresh value is 0.
struct gmp_int {
    mpz_t v;
    gmp_int() { mpz_init(v); }
    ~gmp_int() { mpz_clear(v); }
    gmp_int(const gmp_int&) = delete;
    gmp_int& operator=(const gmp_int&) = delete;
};

// A fresh value is 0/1. Code that writes only the numerator, as for 2^96 below, relies on that
// denominator of 1.
struct gmp_rat {
    mpq_t v;
    gmp_rat() { mpq_init(v); }
    ~gmp_rat() { mpq_clear(v); }
    gmp_rat(const gmp_rat&) = delete;
    gmp_rat& operator=(const gmp_rat&) = delete;
};

// Computes high32 × 2^64 + low64, so high 1 with low 0 gives 18446744073709551616. Sign and scale
// are ignored, and `out` must already be initialised.
void mantissa_of(const decimal_number& d, mpz_t out) {
    mpz_set_ui(out, d.high32());
    mpz_mul_2exp(out, out, 64);
    gmp_int low;
    mpz_set_ui(low.v, d.low64());
    mpz_add(out, out, low.v);
}

void value_of(const decimal_number& d, mpq_t out) {
    mantissa_of(d, mpq_numref(out));
    mpz_ui_pow_ui(mpq_denref(out), 10, static_cast<unsigned long>(d.scale()));
    // GMP's rational functions need lowest terms: mantissa 150 at scale 2 is set as 150/100 and
    // becomes 3/2. Negating afterwards turns a zero with its sign bit set into plain 0.
    mpq_canonicalize(out);
    if (d.sign_bit_set()) mpq_neg(out, out);
}

std::string text_of(const mpq_t q) {
    char* s = mpq_get_str(nullptr, 10, q);
    std::string out(s);
    void (*free_fn)(void*, size_t);
    // The string comes from GMP's own allocator, so it goes back through GMP's matching free
    // function, which wants the size including the terminator.
    mp_get_memory_functions(nullptr, nullptr, &free_fn);
    free_fn(s, std::strlen(s) + 1);
    return out;
}

// |x| × 10^s rounded half to even.
void round_half_even(const mpq_t x, int s, mpz_t out) {
    gmp_int num, den, r, twice;
    mpz_abs(num.v, mpq_numref(x));
    // A negative s puts the power of ten in the denominator, so everything stays an integer. 1250
    // with s = -2 becomes 1250/100: quotient 12, remainder 50, a tie that stays at the even 12.
    if (s >= 0) {
        gmp_int p;
        mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(s));
        mpz_mul(num.v, num.v, p.v);
        mpz_set(den.v, mpq_denref(x));
    } else {
        mpz_ui_pow_ui(den.v, 10, static_cast<unsigned long>(-s));
        mpz_mul(den.v, den.v, mpq_denref(x));
    }
    mpz_fdiv_qr(out, r.v, num.v, den.v);
    mpz_mul_2exp(twice.v, r.v, 1);
    const int c = mpz_cmp(twice.v, den.v);
    // Twice the remainder against the denominator tells below, at or above a half without a
    // fraction. 1/8 at s = 2 is 100/8: quotient 12, remainder 4, a tie, and 12 stays. 3/8 gives 37
    // with remainder 4 and goes up to 38.
    if (c > 0 || (c == 0 && mpz_odd_p(out))) mpz_add_ui(out, out, 1);
}

// The base-2 size is exact, so 2^96 - 1 with 96 bits passes and 2^96 with 97 bits does not.
bool fits96(const mpz_t m) { return mpz_sizeinbase(m, 2) <= 96 || mpz_sgn(m) == 0; }

// The mantissa is a magnitude; check takes the sign from the exact value. With `overflow` set,
// mantissa and scale are not read.
struct expected {
    bool overflow = false;
    gmp_int mantissa;
    int scale = 0;
};

// The largest scale from `top` down to 0 at which the rounded value fits.
void fit_reference(const mpq_t exact, int top, expected& e) {
    for (int s = top; s >= 0; --s) {
        // Each scale rounds the exact value afresh, since rounding an already rounded mantissa
        // could go the wrong way. The fit is tested after rounding because a carry can cross the
        // edge: 7.92281625142643375935439503355 rounds to 2^96 at scale 28, so scale 27 is taken.
        round_half_even(exact, s, e.mantissa.v);
        if (fits96(e.mantissa.v)) {
            e.scale = s;
            return;
        }
    }
    e.overflow = true;
}

void strip_zeros(expected& e, int keep_at_least = 0) {
    // 1500 at scale 3 becomes 15 at scale 1. A zero mantissa is divisible by 10 at every step and
    // so ends at the lowest scale allowed.
    while (e.scale > keep_at_least && mpz_divisible_ui_p(e.mantissa.v, 10)) {
        mpz_divexact_ui(e.mantissa.v, e.mantissa.v, 10);
        --e.scale;
    }
}

class decimal_reference : public ::testing::Test {
protected:
    void SetUp() override { decimal_number::set_overflow_log(&log_); }
    // The log pointer is static state of decimal_number while log_ dies with the fixture, so it
    // has to be withdrawn here.
    void TearDown() override { decimal_number::set_overflow_log(nullptr); }

    // Picks 0 to 4 are special shapes at one in ten each; the other half of the draws get a
    // mantissa of random bit width. Sign and scale are drawn independently of the shape, so zeros
    // with a sign or a large scale occur too.
    decimal_number random_operand() {
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_int_distribution<int> scale_of(0, 28);
        const bool negative = (rng_() & 1) != 0;
        const int scale = scale_of(rng_);
        std::uint64_t low = rng_();
        std::uint32_t high = static_cast<std::uint32_t>(rng_());
        switch (pick(rng_)) {
            case 0:  // small integers
                low %= 1000;
                high = 0;
                break;
            case 1:  // the top of the range
                // Leaves the mantissa within the top thousand values below 2^96, where sums and
                // products readily overflow or lose scale.
                low = ~0ull - (low % 1000);
                high = 0xFFFFFFFFu;
                break;
            case 2:  // below 2^32
                low &= 0xFFFFFFFFull;
                high = 0;
                break;
            case 3:  // below 2^64
                high = 0;
                break;
            case 4: {  // a power of ten, or five of them
                // 28 is the largest exponent that works for both forms: 5 × 10^28 is still below
                // 2^96, about 7.9 × 10^28.
                const int k = std::uniform_int_distribution<int>(0, 28)(rng_);
                gmp_int p;
                mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(k));
                if ((rng_() & 1) != 0) mpz_mul_ui(p.v, p.v, 5);
                if (!fits96(p.v)) mpz_ui_pow_ui(p.v, 10, 20);
                low = mpz_getlimbn(p.v, 0);
                // Limbs are taken as 64-bit words. A value below 2^64 has no second limb, hence
                // the 0.
                high = static_cast<std::uint32_t>(mpz_size(p.v) > 1 ? mpz_getlimbn(p.v, 1) : 0);
                break;
            }
            default: {  // any width
                const int bits = std::uniform_int_distribution<int>(0, 96)(rng_);
                if (bits <= 64) {
                    high = 0;
                    // Shifting a 64-bit value by 64 is undefined, so a width of 64 keeps `low`
                    // whole. Width 0 gives mask 0 and therefore a zero operand.
                    low = bits == 64 ? low : (low & ((1ull << bits) - 1));
                } else {
                    // The shift is done in 64 bits because width 96 shifts by 32, which a 32-bit
                    // type could not do.
                    high &= static_cast<std::uint32_t>((1ull << (bits - 64)) - 1);
                }
                break;
            }
        }
        return *decimal_number::from_parts(low, high, negative, scale);
    }

    // Checks a result against the reference; counts and reports the first few misses.
    void check(const decimal_number& got, const expected& e, const mpq_t exact, const std::string& what) {
        gmp_int m;
        mantissa_of(got, m.v);
        bool ok;
        std::string want;
        if (e.overflow) {
            gmp_int top;
            mpz_ui_pow_ui(top.v, 2, 96);
            mpz_sub_ui(top.v, top.v, 1);
            // Overflow must give 2^96 - 1 at scale 0 with the sign of the exact value, and log
            // exactly one line.
            ok = mpz_cmp(m.v, top.v) == 0 && got.scale() == 0 && got.is_negative() == (mpq_sgn(exact) < 0) &&
                 log_.lines().size() == lines_before_ + 1;
            want = "saturated, one log line";
        } else {
            // Scales are compared as well as mantissas, so 1.50 does not pass for 1.5. The sign of
            // a zero result is left open, and a result that fits must log nothing.
            ok = mpz_cmp(m.v, e.mantissa.v) == 0 && got.scale() == e.scale &&
                 (mpz_sgn(m.v) == 0 || got.is_negative() == (mpq_sgn(exact) < 0)) &&
                 log_.lines().size() == lines_before_;
            char* digits = mpz_get_str(nullptr, 10, e.mantissa.v);
            want = std::string(mpq_sgn(exact) < 0 ? "-" : "") + digits + " scale " + std::to_string(e.scale);
            void (*free_fn)(void*, size_t);
            mp_get_memory_functions(nullptr, nullptr, &free_fn);
            free_fn(digits, std::strlen(digits) + 1);
        }
        if (!ok && ++misses_ <= 10)
            ADD_FAILURE() << what << " = " << got.to_string() << " (scale " << got.scale() << "), want " << want
                          << "; exact " << text_of(exact);
    }

    // Called after the operands are built and before the operation, so that only lines from the
    // operation itself are counted.
    void start_case() { lines_before_ = log_.lines().size(); }

    // The fixed seed makes a failure repeatable. Each test gets a new fixture and so starts from
    // the same state, whatever ran before it.
    std::mt19937_64 rng_{0x6772696d686f6c74ull};
    memory_log_sink log_;
    std::size_t lines_before_ = 0;
    int misses_ = 0;
};

TEST_F(decimal_reference, add_and_subtract_round_to_the_largest_scale_that_fits) {
    for (int i = 0; i < cases_per_operation; ++i) {
        decimal_number a = random_operand();
        decimal_number b = random_operand();
        if (i % 8 == 0) {
            // A wide value plus five at one scale finer: an exact half at the scale that fits.
            const int s = std::uniform_int_distribution<int>(0, 27)(rng_);
            // The top bit makes the mantissa at least 2^95, so ten times it cannot fit and scale s
            // + 1 is ruled out. The added 5 is then half a unit at scale s: an odd mantissa moves
            // to its even neighbour. s stops at 27 so that s + 1 stays within 28.
            a = *decimal_number::from_parts(rng_(), static_cast<std::uint32_t>(rng_()) | 0x80000000u, false, s);
            b = *decimal_number::from_parts(5, 0, (rng_() & 1) != 0, s + 1);
        }
        for (const bool subtract : {false, true}) {
            gmp_rat x, y, exact;
            value_of(a, x.v);
            value_of(b, y.v);
            if (subtract) {
                mpq_sub(exact.v, x.v, y.v);
            } else {
                mpq_add(exact.v, x.v, y.v);
            }
            expected e;
            // At the larger of the two scales the sum is exact, so rounding begins only when it
            // does not fit there. Zeros are kept: 1.5 + 2.50 is expected as 400 at scale 2.
            fit_reference(exact.v, std::max(a.scale(), b.scale()), e);
            start_case();
            const decimal_number got = subtract ? a - b : a + b;
            check(got, e, exact.v, a.to_string() + (subtract ? " - " : " + ") + b.to_string());
        }
    }
}

TEST_F(decimal_reference, multiply_adds_scales_and_rounds_half_to_even) {
    for (int i = 0; i < cases_per_operation; ++i) {
        decimal_number a = random_operand();
        decimal_number b = random_operand();
        if (i % 8 == 0) {
            // An odd mantissa at scale 28 times 0.5: an exact half below the last place.
            a = *decimal_number::from_parts(rng_() | 1, static_cast<std::uint32_t>(rng_()) >> 4, false, 28);
            // The product is half of a's odd mantissa in units of 10^-28. Mantissa 3 gives 1.5
            // units, which goes to 2.
            b = *decimal_number::from_parts(5, 0, (rng_() & 1) != 0, 1);
        }
        gmp_rat x, y, exact;
        value_of(a, x.v);
        value_of(b, y.v);
        mpq_mul(exact.v, x.v, y.v);
        expected e;
        const int natural = a.scale() + b.scale();
        const bool narrow = a.high32() == 0 && a.low64() <= 0xFFFFFFFFu && b.high32() == 0 && b.low64() <= 0xFFFFFFFFu;
        // Two mantissas below 2^32 multiply to less than 1.85 × 10^19, which at scale 48 is under
        // 1.85 × 10^-29, while half a unit is 5 × 10^-29. fit_reference would also find 0, but at
        // scale 28, and check compares scales.
        if (narrow && natural > 47) {
            // The model's short cut: certainly below half a unit at scale 28, a plain 0.
            mpz_set_ui(e.mantissa.v, 0);
            e.scale = 0;
        } else {
            fit_reference(exact.v, std::min(natural, 28), e);
        }
        start_case();
        check(a * b, e, exact.v, a.to_string() + " * " + b.to_string());
    }
}

TEST_F(decimal_reference, divide_gives_the_most_precise_quotient_that_fits) {
    for (int i = 0; i < cases_per_operation; ++i) {
        decimal_number a = random_operand();
        decimal_number b = random_operand();
        if (i % 8 == 0) {
            // Odd at scale 28 halved: the quotient ends in an exact half.
            a = *decimal_number::from_parts(rng_() | 1, static_cast<std::uint32_t>(rng_()) >> 4, false, 28);
            b = decimal_number((rng_() & 1) != 0 ? 2 : -2);
        } else if (i % 8 == 1) {
            // A mantissa of 1 to 100 at any scale gives many exact quotients, and at high scales
            // pushes large dividends past 96 bits.
            b = *decimal_number::from_parts(rng_() % 100 + 1, 0, (rng_() & 1) != 0, static_cast<int>(rng_() % 29));
        }
        // A zero divisor has no exact quotient, and mpq_div would stop with a division error, so
        // the case ends before it. Zero and one log line are expected, also for 0 / 0.
        if (b.is_zero()) {
            start_case();
            const decimal_number got = a / b;
            EXPECT_TRUE(got.is_zero());
            EXPECT_EQ(log_.lines().size(), lines_before_ + 1);
            continue;
        }
        gmp_rat x, y, exact;
        value_of(a, x.v);
        value_of(b, y.v);
        mpq_div(exact.v, x.v, y.v);

        expected e;
        gmp_int ma, mb, q, r;
        mantissa_of(a, ma.v);
        mantissa_of(b, mb.v);
        mpz_fdiv_qr(q.v, r.v, ma.v, mb.v);
        const int natural = a.scale() - b.scale();
        // Exactness is judged on the mantissas alone, not on the values: 1 / 8 leaves a remainder
        // here although 0.125 is finite, and takes the other branch.
        if (mpz_sgn(r.v) == 0) {
            // Exact on the mantissas: kept at the natural scale (or raised to 0).
            if (natural >= 0) {
                // Trailing zeros stay: 600 at scale 3 by 3 at scale 1 is 200 at scale 2.
                mpz_set(e.mantissa.v, q.v);
                e.scale = natural;
            } else {
                gmp_int p;
                mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(-natural));
                // A negative scale cannot be stored, so the zeros go into the mantissa: 6 / 0.03
                // has quotient 2 and natural scale -2, giving 200 at scale 0. This can overflow
                // even though the quotient itself fits.
                mpz_mul(e.mantissa.v, q.v, p.v);
                e.scale = 0;
                e.overflow = !fits96(e.mantissa.v);
            }
        } else {
            fit_reference(exact.v, 28, e);
            // 1 / 8 fits at scale 28 as 125 followed by 25 zeros, and stripping leaves 125 at
            // scale 3.
            if (!e.overflow) strip_zeros(e);
        }
        start_case();
        check(a / b, e, exact.v, a.to_string() + " / " + b.to_string());
    }
}

TEST_F(decimal_reference, round_and_truncate_to_integers) {
    for (int i = 0; i < cases_per_operation; ++i) {
        decimal_number a = random_operand();
        if (i % 4 == 0 && a.scale() > 0) {
            // k + one half at the operand's scale.
            const int s = a.scale();
            gmp_int m, p;
            mpz_set_ui(m.v, rng_() % 1000000);
            mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(s));
            mpz_mul(m.v, m.v, p.v);
            // 10^s is even because s is above 0. With s = 1, k = 2 gives 25, and 2.5 rounds to 2;
            // k = 3 gives 35, and 3.5 rounds to 4.
            mpz_divexact_ui(p.v, p.v, 2);
            mpz_add(m.v, m.v, p.v);
            // At high scales most k are too wide, and the random operand is then kept.
            if (fits96(m.v))
                a = *decimal_number::from_parts(mpz_getlimbn(m.v, 0),
                                                static_cast<std::uint32_t>(mpz_size(m.v) > 1 ? mpz_getlimbn(m.v, 1) : 0),
                                                a.sign_bit_set(), s);
        }
        gmp_rat x;
        value_of(a, x.v);
        expected rounded;
        round_half_even(x.v, 0, rounded.mantissa.v);
        start_case();
        check(a.round(), rounded, x.v, "round(" + a.to_string() + ")");

        expected truncated;
        mpz_tdiv_q(truncated.mantissa.v, mpq_numref(x.v), mpq_denref(x.v));
        // The expected mantissa is a magnitude, while the quotient carries the sign. The integer
        // check below needs that sign and divides again.
        mpz_abs(truncated.mantissa.v, truncated.mantissa.v);
        start_case();
        check(a.truncate(), truncated, x.v, "truncate(" + a.to_string() + ")");

        // In the 64-bit range the integer conversion is the truncation.
        gmp_int t;
        mpz_tdiv_q(t.v, mpq_numref(x.v), mpq_denref(x.v));
        if (mpz_fits_slong_p(t.v)) {
            EXPECT_EQ(a.to_int64(), mpz_get_si(t.v)) << a.to_string();
        }
    }
}

// The reference for a binary value: `digits` significant digits (fewer below
// 10^-21, where scale 28 is the floor), half to even, then trailing fraction
// zeros dropped (at most `strip_cap`). `alternative` is set when the exact
// value sits so close to a half that the model's double arithmetic may go
// either way.
void binary_reference(double value, int digits, int strip_cap, expected& e, bool& alternative,
                      gmp_int& other) {
    alternative = false;
    gmp_rat v;
    // The conversion is exact, so the reference sees the binary value itself and not its decimal
    // spelling. `value` must be finite.
    mpq_set_d(v.v, std::fabs(value));
    gmp_rat two96;
    mpz_ui_pow_ui(mpq_numref(two96.v), 2, 96);
    // Testing before rounding is enough: 2^96 begins 7.922816251426433, so values just below it
    // round down at both seven and fifteen digits and cannot cross the bound.
    if (mpq_cmp(v.v, two96.v) >= 0) {
        e.overflow = true;
        return;
    }
    // Zero has to leave here, since its logarithm below would be minus infinity, which cannot be
    // converted to int.
    if (mpq_sgn(v.v) == 0) {
        mpz_set_ui(e.mantissa.v, 0);
        e.scale = 0;
        return;
    }
    // p with 10^(digits-1) <= v × 10^p < 10^digits.
    int p = (digits - 1) - static_cast<int>(std::floor(std::log10(std::fabs(value))));
    gmp_rat scaled, low, high;
    mpz_ui_pow_ui(mpq_numref(low.v), 10, static_cast<unsigned long>(digits - 1));
    mpz_ui_pow_ui(mpq_numref(high.v), 10, static_cast<unsigned long>(digits));
    const auto scale_by = [&](int k) {
        gmp_int pw;
        mpz_ui_pow_ui(pw.v, 10, static_cast<unsigned long>(std::abs(k)));
        // Starts from v each time and not from the last scaled value, so the correcting loops can
        // call it repeatedly.
        mpq_set(scaled.v, v.v);
        if (k >= 0) {
            mpz_mul(mpq_numref(scaled.v), mpq_numref(scaled.v), pw.v);
        } else {
            mpz_mul(mpq_denref(scaled.v), mpq_denref(scaled.v), pw.v);
        }
        mpq_canonicalize(scaled.v);
    };
    // log10 works in floating point and can be one off near a power of ten; the exact comparisons
    // that follow correct p. For 123.456 and seven digits p starts at 4, and 1234560 is already in
    // range.
    scale_by(p);
    while (mpq_cmp(scaled.v, low.v) < 0) scale_by(++p);
    while (mpq_cmp(scaled.v, high.v) >= 0) scale_by(--p);
    if (p > 28) {
        p = 28;
        // The half test below reads `scaled`, so it must follow the capped p. 10^-25 at seven
        // digits would want p = 31; at 28 it keeps about 1000 units.
        scale_by(p);
    }
    round_half_even(v.v, p, e.mantissa.v);

    // Near a half? |frac − 1/2| ≤ value × 2^-50.
    gmp_int floor_part;
    mpz_fdiv_q(floor_part.v, mpq_numref(scaled.v), mpq_denref(scaled.v));
    gmp_rat frac, half, tolerance, distance;
    mpq_set_z(frac.v, floor_part.v);
    mpq_sub(frac.v, scaled.v, frac.v);
    mpq_set_ui(half.v, 1, 2);
    mpq_sub(distance.v, frac.v, half.v);
    mpq_abs(distance.v, distance.v);
    mpq_set(tolerance.v, scaled.v);
    // Shifting the denominator by 50 bits divides by 2^50. At seven digits the tolerance stays
    // below 10^7 / 2^50, about 9 × 10^-9.
    mpz_mul_2exp(mpq_denref(tolerance.v), mpq_denref(tolerance.v), 50);
    mpq_canonicalize(tolerance.v);
    if (mpq_cmp(distance.v, tolerance.v) <= 0) {
        alternative = true;
        // The other neighbour of the half.
        if (mpz_cmp(e.mantissa.v, floor_part.v) == 0) {
            // The reference rounded down, so the other candidate is one up: 2.5 gives 2 with 3 as
            // the alternative, while 3.5 gives 4 with 3.
            mpz_add_ui(other.v, floor_part.v, 1);
        } else {
            mpz_set(other.v, floor_part.v);
        }
    }

    const auto finish = [&](mpz_t m, int& scale) {
        scale = p;
        if (mpz_sgn(m) == 0) {
            scale = 0;
            return;
        }
        if (scale < 0) {
            gmp_int pw;
            mpz_ui_pow_ui(pw.v, 10, static_cast<unsigned long>(-scale));
            // 12345678 at seven digits has p = -1, so the mantissa 1234568 becomes 12345680 at
            // scale 0.
            mpz_mul(m, m, pw.v);
            scale = 0;
            return;
        }
        // 0.5 at seven digits is 5000000 at scale 7; six zeros go, leaving 5 at scale 1.
        for (int n = 0; n < strip_cap && scale > 0 && mpz_divisible_ui_p(m, 10); ++n) {
            mpz_divexact_ui(m, m, 10);
            --scale;
        }
    };
    finish(e.mantissa.v, e.scale);
    if (alternative) {
        int unused = 0;
        finish(other.v, unused);
    }
}

class decimal_binary_reference : public decimal_reference {
protected:
    void check_binary(double value, const decimal_number& got, int digits, int strip_cap) {
        expected e;
        bool alternative = false;
        gmp_int other;
        binary_reference(value, digits, strip_cap, e, alternative, other);
        gmp_rat exact;
        if (std::isfinite(value)) mpq_set_d(exact.v, value);
        const std::string what = "decimal(" + std::to_string(value) + ")";
        if (alternative) {
            gmp_int m;
            mantissa_of(got, m.v);
            if (mpz_cmp(m.v, other.v) == 0) return;  // the other side of a half: the double's call
        }
        check(got, e, exact.v, what);
    }
};

TEST_F(decimal_binary_reference, float_keeps_seven_significant_digits) {
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < cases_per_operation; ++i) {
        float f;
        switch (i % 4) {
            case 0: {  // any finite float
                std::uint32_t b;
                // Redraws while the exponent bits are all ones, which is how infinities and NaNs
                // are encoded.
                do b = bits(rng_);
                while (((b >> 23) & 0xFF) == 0xFF);
                std::memcpy(&f, &b, sizeof f);
                break;
            }
            case 1:  // the game's range
                f = std::uniform_real_distribution<float>(-100000.0f, 100000.0f)(rng_);
                break;
            case 2:  // n + 0.5 with seven digits before the point: a half at the last digit
                // The upper limit is 2^23 - 1, since a float holds halves exactly only below 2^23.
                f = static_cast<float>(std::uniform_int_distribution<int>(1000000, 8388607)(rng_)) + 0.5f;
                break;
            default:  // eight-digit integers ending in 5: a half after scaling down
                // The largest value is 16777215, or 2^24 - 1, so each integer is exact in a float.
                // 12345675 scales to 1234567.5 and goes to the even 1234568.
                f = static_cast<float>(std::uniform_int_distribution<int>(1000000, 1677721)(rng_) * 10 + 5);
                break;
        }
        start_case();
        check_binary(static_cast<double>(f), decimal_number(f), 7, 6);
    }
}

TEST_F(decimal_binary_reference, double_keeps_fifteen_significant_digits) {
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < cases_per_operation; ++i) {
        double d;
        switch (i % 4) {
            case 0: {
                std::uint64_t b;
                // The exponent field is held to 922 to 1123, magnitudes from 2^-101 to just under
                // 2^101. That covers values that vanish at scale 28 and values that overflow.
                do b = bits(rng_);
                while (((b >> 52) & 0x7FF) == 0x7FF || ((b >> 52) & 0x7FF) < 1022 - 100 ||
                       ((b >> 52) & 0x7FF) > 1023 + 100);
                std::memcpy(&d, &b, sizeof d);
                break;
            }
            case 1:
                d = std::uniform_real_distribution<double>(-1e9, 1e9)(rng_);
                break;
            case 2:
                // Fifteen-digit integers lie below 2^52, so adding a half is exact in a double.
                d = static_cast<double>(std::uniform_int_distribution<std::int64_t>(100000000000000, 999999999999999)(rng_)) + 0.5;
                break;
            default:
                d = static_cast<double>(std::uniform_int_distribution<std::int64_t>(100000000000000, 900719925474099)(rng_) * 10 + 5);
                break;
        }
        start_case();
        check_binary(d, decimal_number(d), 15, 14);
    }
}

TEST_F(decimal_binary_reference, conversion_to_double_is_nearest_where_it_can_be) {
    for (int i = 0; i < cases_per_operation; ++i) {
        const decimal_number a = random_operand();
        gmp_rat exact, got, up, down, d_got, d_up, d_down;
        value_of(a, exact.v);
        const double r = a.to_double();
        mpq_set_d(got.v, r);
        mpq_sub(d_got.v, exact.v, got.v);
        mpq_abs(d_got.v, d_got.v);
        // Mantissas below 2^53 and powers of ten up to 10^22 are exact doubles, so dividing them
        // rounds just once.
        const bool exact_inputs = a.high32() == 0 && a.low64() < (1ull << 53) && a.scale() <= 22;
        if (exact_inputs) {
            // One correctly rounded division: nothing is nearer.
            mpq_set_d(up.v, std::nextafter(r, std::numeric_limits<double>::infinity()));
            mpq_set_d(down.v, std::nextafter(r, -std::numeric_limits<double>::infinity()));
            mpq_sub(d_up.v, exact.v, up.v);
            mpq_abs(d_up.v, d_up.v);
            mpq_sub(d_down.v, exact.v, down.v);
            mpq_abs(d_down.v, d_down.v);
            // Not farther than either neighbouring double means nearest; equality allows a tie.
            EXPECT_TRUE(mpq_cmp(d_got.v, d_up.v) <= 0 && mpq_cmp(d_got.v, d_down.v) <= 0) << a.to_string();
        } else {
            // Three roundings: within 2^-51 of the value.
            gmp_rat bound;
            mpq_abs(bound.v, exact.v);
            // Gives |value| × 2^-51. For a zero operand the bound is 0, so the result must be
            // exactly 0.
            mpz_mul_2exp(mpq_denref(bound.v), mpq_denref(bound.v), 51);
            mpq_canonicalize(bound.v);
            EXPECT_LE(mpq_cmp(d_got.v, bound.v), 0) << a.to_string();
        }
        // The float must equal the double rounded once more, not the decimal rounded directly.
        EXPECT_EQ(a.to_float(), static_cast<float>(r)) << a.to_string();
    }
}

}  // namespace
}  // namespace grim
