/*
 * Decimal arithmetic on a sign, a 96-bit integer mantissa and a scale of 0 to 28, the value being
 * mantissa / 10^scale. Addition and multiplication first try 128-bit integers and fall back to 256
 * bits, where fit() rounds the exact result half to even; division develops its quotient digit
 * group by digit group and rounds by the remainder. Arithmetic results too large for the mantissa
 * become the largest value with their sign, and a warning goes to one process-wide log sink. Text
 * that doesn't fit is refused instead.
 */
#include "platform/decimal_number.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"

namespace grim {

namespace {

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef unsigned __int128 u128;

constexpr u128 mantissa_limit = (static_cast<u128>(1) << 96) - 1;  // 2^96 - 1
constexpr u128 u128_max = ~static_cast<u128>(0);

// 10^38 is the largest power of ten below 2^128, hence 39 entries.
constexpr std::array<u128, 39> make_pow10() {
    std::array<u128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<u128, 39> pow10 = make_pow10();

// The largest x with x × 10^k still inside 128 bits.
constexpr std::array<u128, 39> make_scale_up_limit() {
    // Rounded down, so x <= limit is exactly the condition for x × 10^k not to wrap.
    std::array<u128, 39> l{};
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = u128_max / pow10[i];
    return l;
}
constexpr std::array<u128, 39> scale_up_limit = make_scale_up_limit();

// 10^9 is the largest power of ten in 32 bits, so longer shifts by powers of ten go in steps of at
// most nine digits.
constexpr std::array<std::uint32_t, 10> pow10_32 = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// The powers of ten as doubles, as the model writes them (nearest double of each).
constexpr std::array<double, 29> pow10_double = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

// x × 10^k in 128 bits, or false when it would not fit.
inline bool scale_up(u128& x, int k) {
    // k must not be negative. On false x is left as it was.
    if (k > 38 || x > scale_up_limit[static_cast<std::size_t>(k)]) return false;
    x *= pow10[static_cast<std::size_t>(k)];
    return true;
}

// An unsigned integer of up to 256 bits, little-endian 32-bit words: room for
// a 96 × 96-bit product and for a 96-bit mantissa raised by 10^28.
struct wide {
    static constexpr int words = 8;
    std::array<std::uint32_t, words> w{};

    wide() = default;
    explicit wide(u128 v) {
        for (int i = 0; i < 4; ++i) w[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v >> (32 * i));
    }

    int top() const {  // index of the highest non-zero word, -1 for zero
        for (int i = words - 1; i >= 0; --i)
            if (w[static_cast<std::size_t>(i)] != 0) return i;
        return -1;
    }
    // Words 0 to 2 hold the 96 bits of a mantissa, so everything from word 3 up must be zero.
    bool fits96() const { return w[3] == 0 && w[4] == 0 && w[5] == 0 && w[6] == 0 && w[7] == 0; }
    u128 low128() const {
        u128 v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 32) | w[static_cast<std::size_t>(i)];
        return v;
    }
    int bit_length() const {
        const int t = top();
        if (t < 0) return 0;
        // For 2^96 the top word is 3 and holds 1, with 31 leading zeros: 96 + 32 - 31 = 97 bits.
        return 32 * t + 32 - std::countl_zero(w[static_cast<std::size_t>(t)]);
    }
    bool odd() const { return (w[0] & 1u) != 0; }

    // Word times word plus carry stays within 64 bits. A carry out of the last word is dropped, so
    // the caller must know that the product fits 256 bits.
    void mul_small(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (auto& x : w) {
            const std::uint64_t t = static_cast<std::uint64_t>(x) * m + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void mul_pow10(int k) {
        while (k > 0) {
            const int c = std::min(k, 9);
            mul_small(pow10_32[static_cast<std::size_t>(c)]);
            k -= c;
        }
    }
    // Divides in place; returns the remainder.
    std::uint32_t div_small(std::uint32_t d) {
        std::uint64_t rem = 0;
        // From the highest word down, each remainder leading into the next word. As rem < d, every
        // partial quotient fits 32 bits.
        for (int i = top(); i >= 0; --i) {
            auto& x = w[static_cast<std::size_t>(i)];
            const std::uint64_t cur = (rem << 32) | x;
            x = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint32_t>(rem);
    }
    void add(const wide& o) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(w[i]) + o.w[i] + carry;
            w[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void sub(const wide& o) {  // requires *this >= o
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < words; ++i) {
            // Signed 64-bit arithmetic lets a word go below zero; 2^32 is then added back and the
            // next word pays for it.
            std::int64_t t = static_cast<std::int64_t>(w[i]) - o.w[i] - borrow;
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += static_cast<std::int64_t>(1) << 32;
            w[i] = static_cast<std::uint32_t>(t);
        }
    }
    int compare(const wide& o) const {
        for (int i = words - 1; i >= 0; --i) {
            const auto a = w[static_cast<std::size_t>(i)], b = o.w[static_cast<std::size_t>(i)];
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    }
};

wide multiply96(u128 a, u128 b) {
    std::array<std::uint32_t, 3> x{}, y{};
    for (std::size_t i = 0; i < 3; ++i) {
        x[i] = static_cast<std::uint32_t>(a >> (32 * i));
        y[i] = static_cast<std::uint32_t>(b >> (32 * i));
    }
    wide r;
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // The largest case, (2^32 - 1)^2 + 2 × (2^32 - 1), is exactly 2^64 - 1, so the sum
            // can't wrap.
            const std::uint64_t t = static_cast<std::uint64_t>(x[i]) * y[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Plain assignment is enough: no earlier row has reached word i + 3.
        r.w[i + 3] = static_cast<std::uint32_t>(carry);
    }
    return r;
}

// Brings the exact value n / 10^scale (with a non-zero tail below its last
// digit when `inexact`) to a 96-bit mantissa and a scale of at most 28: the
// largest scale at which the value rounded half to even still fits. False
// when not even scale 0 fits.
bool fit(wide& n, int& scale, bool inexact, u128& out) {
    // digit and sticky together describe the whole dropped tail. That lets the rounding be decided
    // once, from the exact value, rather than from an already rounded one.
    unsigned digit = 0;  // the highest digit dropped so far
    bool sticky = inexact;  // anything non-zero below it
    // Drops k digits, k at least 1. From 12345 with k = 3, dividing by 100 leaves 123 and sets
    // sticky for the 45, then dividing by 10 leaves 12 and digit 3.
    const auto drop = [&](int k) {
        // The digit dropped last time now lies below the new one, so it has to move into sticky
        // before it is overwritten.
        sticky = sticky || digit != 0;
        for (int rest = k - 1; rest > 0;) {
            const int c = std::min(rest, 9);
            if (n.div_small(pow10_32[static_cast<std::size_t>(c)]) != 0) sticky = true;
            rest -= c;
        }
        digit = n.div_small(10);
        scale -= k;
    };

    // Digits beyond scale 28 must go in any case, however small the number is.
    int first = scale > decimal_number::max_scale ? scale - decimal_number::max_scale : 0;
    const int bits = n.bit_length();
    // Dropping too many digits here would lose precision for good, so the estimate may only fall
    // short; the loop below takes the rest one at a time. For 192 bits it gives 95 × 77 / 256,
    // that is 28.
    if (bits > 97) first = std::max(first, ((bits - 97) * 77) >> 8);  // a lower bound (77/256 < log10 2)
    // The digits to drop would reach into the integer part, so the value is too large even at
    // scale 0.
    if (first > scale) return false;
    if (first > 0) drop(first);
    for (;;) {
        while (!n.fits96()) {
            if (scale == 0) return false;
            drop(1);
        }
        const u128 m = n.low128();
        // A tail above one half rounds up, one below it doesn't, and an exact half goes to the
        // even neighbour.
        const bool up = digit > 5 || (digit == 5 && (sticky || n.odd()));
        if (!up) {
            out = m;
            return true;
        }
        if (m < mantissa_limit) {
            out = m + 1;
            return true;
        }
        // Rounding up carried into a 97th bit: one digit fewer, from the unrounded value.
        if (scale == 0) return false;
        // With the mantissa at its limit and digit 6, this leaves 7922816251426433759354395033
        // with digit 5 and sticky set, which then rounds up to end in 034.
        drop(1);
    }
}

// Shared by all threads; null means the stderr sink. The pointer isn't owned, so the sink must
// live as long as it is set here.
std::atomic<log_sink*> overflow_log{nullptr};

void write_overflow_line(std::string_view line) {
    if (log_sink* sink = overflow_log.load(std::memory_order_acquire)) {
        sink->warning(line);
    } else {
        stderr_log_sink{}.warning(line);
    }
}

}  // namespace

// Gives the free functions and operators here their way to the private fields, and is the one
// place that packs a value: low 64 bits, high 32 bits, and flags with the scale from bit 16 and
// the sign bit.
struct decimal_access {
    static u128 mantissa(const decimal_number& d) {
        return (static_cast<u128>(d.high_) << 64) | d.low_;
    }
    static bool sign(const decimal_number& d) { return (d.flags_ & decimal_number::sign_bit) != 0; }
    // Checks nothing: m must be at most 2^96 - 1 and scale 0 to 28. Bits of m above 96 would be
    // cut off silently.
    static decimal_number make(u128 m, int scale, bool negative) {
        decimal_number d;
        d.low_ = static_cast<std::uint64_t>(m);
        d.high_ = static_cast<std::uint32_t>(m >> 64);
        d.flags_ = (static_cast<std::uint32_t>(scale) << 16) | (negative ? decimal_number::sign_bit : 0u);
        return d;
    }
    // The digits in the message are mantissa_limit written out, the value returned at scale 0.
    static decimal_number saturate(bool negative, std::string_view what) {
        std::string line = "decimal_number: ";
        line += what;
        line += negative ? " overflowed, saturated to -" : " overflowed, saturated to ";
        line += "79228162514264337593543950335";
        write_overflow_line(line);
        return make(mantissa_limit, 0, negative);
    }

    static decimal_number add(const decimal_number& a, const decimal_number& b, bool negate_b);
    static decimal_number from_binary(double value, bool is_float);
};

using A = decimal_access;

// ---- conversions from binary floating point ------------------------------------------------

// The model's conversion: scale to a 7-digit (float) or 15-digit (double) integer
// in double arithmetic, round half to even, then drop trailing fraction zeros
// (at most 6 for a float, 14 for a double).
decimal_number decimal_access::from_binary(double value, bool is_float) {
    int biased = 0;
    if (is_float) {
        const float f = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        biased = static_cast<int>((bits >> 23) & 0xFFu);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        biased = static_cast<int>((bits >> 52) & 0x7FFu);
    }
    // Puts the magnitude of a normal number in [2^(exp-1), 2^exp). Zero and subnormals have a
    // biased exponent of 0 and leave through the small-value test below.
    const int exp = biased - (is_float ? 126 : 1022);
    // Must come before the range test: NaN has the highest exponent and would otherwise saturate.
    // Infinity does take that way and becomes the largest value of its sign.
    if (std::isnan(value)) {
        write_overflow_line("decimal_number: NaN converted to 0");
        return {};
    }
    if (exp < -94) return {};  // below 2^-95: rounds to 0 even at scale 28
    const bool negative = std::signbit(value);
    if (exp > 96) return saturate(negative, is_float ? "float conversion" : "double conversion");

    const int digits = is_float ? 7 : 15;
    const double top = is_float ? 1e7 : 1e15;
    const double low = is_float ? 1e6 : 1e14;
    double dbl = std::fabs(value);
    // Chosen so that value × 10^power has about `digits` integer digits. For 0.1f, exp is -3 and
    // the shift gives -1, so power is 7 and the product is just over 1000000; stripping six zeros
    // leaves 1 at scale 1.
    int power = (digits - 1) - ((exp * 19728) >> 16);  // 19728 / 2^16 ≈ log10 2
    if (power >= 0) {
        if (power > decimal_number::max_scale) power = decimal_number::max_scale;
        dbl *= pow10_double[static_cast<std::size_t>(power)];
    } else if (power != -1 || dbl >= top) {
        dbl /= pow10_double[static_cast<std::size_t>(-power)];
    } else {
        // The estimate asked for one digit fewer, but the value is already below the digit limit.
        // 9000000f stays whole here, while 12345678f takes the division and ends as 12345680.
        power = 0;
    }
    // The logarithm estimate can be one too high, which leaves a digit short; one more step of ten
    // restores it.
    if (dbl < low && power < decimal_number::max_scale) {
        dbl *= 10;
        ++power;
    }
    // Round half to even; the fraction dbl - mant is exact below 2^53.
    std::uint64_t mant = static_cast<std::uint64_t>(dbl);
    const double fraction = dbl - static_cast<double>(mant);
    if (fraction > 0.5 || (fraction == 0.5 && (mant & 1) != 0)) ++mant;
    // Tiny values can still round to nothing at the capped scale: 3e-29 × 1e28 is 0.3. The result
    // is a plain zero without sign.
    if (mant == 0) return {};

    u128 m = mant;
    // A negative power is a multiple of ten the type can't hold as a scale, so it goes into the
    // mantissa. Inputs are below 2^96, and even the largest, cut to 7 or 15 digits, stays under
    // the limit.
    if (power < 0) {
        m *= pow10[static_cast<std::size_t>(-power)];
        power = 0;
    } else {
        int strip = std::min(power, is_float ? 6 : 14);
        while (strip > 0 && mant % 10 == 0) {
            mant /= 10;
            --power;
            --strip;
        }
        m = mant;
    }
    return make(m, power, negative);
}

decimal_number::decimal_number(float value) noexcept {
    *this = A::from_binary(static_cast<double>(value), true);
}

decimal_number::decimal_number(double value) noexcept {
    *this = A::from_binary(value, false);
}

std::optional<decimal_number> decimal_number::from_parts(std::uint64_t low64, std::uint32_t high,
                                                         bool negative, int scale) noexcept {
    if (scale < 0 || scale > max_scale) return std::nullopt;
    return A::make((static_cast<u128>(high) << 64) | low64, scale, negative);
}

decimal_number decimal_number::max_value() noexcept { return A::make(mantissa_limit, 0, false); }
decimal_number decimal_number::min_value() noexcept { return A::make(mantissa_limit, 0, true); }

// ---- arithmetic -----------------------------------------------------------------------------

decimal_number decimal_access::add(const decimal_number& a, const decimal_number& b, bool negate_b) {
    const bool neg_a = sign(a);
    // Subtraction is addition with b's sign flipped, so everything below serves both operators.
    const bool neg_b = sign(b) != negate_b;
    const int sa = a.scale(), sb = b.scale();
    const u128 ma = mantissa(a), mb = mantissa(b);

    // A zero with the smaller scale leaves the other operand as it is, scale and all.
    if (sa < sb && ma == 0) return make(mb, sb, neg_b);
    if (sb < sa && mb == 0) return make(ma, sa, neg_a);

    const int scale = std::max(sa, sb);
    // When the two cancel exactly, the zero carries the sign of the operand that
    // was aligned (the one with the smaller scale; the left one when equal).
    const bool zero_sign = sb < sa ? neg_b : neg_a;

    u128 xa = ma, xb = mb;
    // Only the operand with the smaller scale is multiplied: for 1.5 + 2.25 the 15 becomes 150,
    // and 150 + 225 is 375 at scale 2.
    const bool aligned = sa < sb ? scale_up(xa, sb - sa) : (sb < sa ? scale_up(xb, sa - sb) : true);
    if (aligned) {
        if (neg_a == neg_b) {
            const u128 sum = xa + xb;
            // sum < xa means the addition wrapped past 2^128. That and a sum over 96 bits both go
            // on to the wide path.
            if (sum >= xa && sum <= mantissa_limit) return make(sum, scale, neg_a);
        } else if (xa >= xb) {
            const u128 d = xa - xb;
            if (d <= mantissa_limit) return make(d, scale, d == 0 ? zero_sign : neg_a);
        } else {
            const u128 d = xb - xa;
            if (d <= mantissa_limit) return make(d, scale, neg_b);
        }
    }

    // Too wide for the quick path: exact in 256 bits, then fitted.
    wide wa(ma), wb(mb);
    if (sa < sb) wa.mul_pow10(sb - sa);
    if (sb < sa) wb.mul_pow10(sa - sb);
    bool negative;
    if (neg_a == neg_b) {
        wa.add(wb);
        negative = neg_a;
    } else {
        // Subtracts the smaller magnitude from the larger, as sub() requires, and takes the sign
        // of the larger.
        const int c = wa.compare(wb);
        if (c >= 0) {
            wa.sub(wb);
            negative = c == 0 ? zero_sign : neg_a;
        } else {
            wb.sub(wa);
            wa = wb;
            negative = neg_b;
        }
    }
    int s = scale;
    u128 m = 0;
    if (!fit(wa, s, false, m)) return saturate(negative, negate_b ? "subtract" : "add");
    return make(m, s, negative);
}

decimal_number operator+(const decimal_number& a, const decimal_number& b) noexcept {
    return A::add(a, b, false);
}

decimal_number operator-(const decimal_number& a, const decimal_number& b) noexcept {
    return A::add(a, b, true);
}

decimal_number operator*(const decimal_number& a, const decimal_number& b) noexcept {
    const bool negative = A::sign(a) != A::sign(b);
    // Scales add, up to 56; fit() brings them back to 28 at most.
    const int scale = a.scale() + b.scale();
    wide product;
    if (a.high_ == 0 && b.high_ == 0) {
        // Two 32-bit mantissas whose scales pass 47 give a plain 0 (their product
        // is below 2^64, under half a unit at scale 28).
        if (scale > decimal_number::max_scale + 19 && a.low_ <= 0xFFFFFFFFu && b.low_ <= 0xFFFFFFFFu)
            return {};
        // Both mantissas are below 2^64 here, so the product can't pass 128 bits.
        const u128 p = static_cast<u128>(a.low_) * b.low_;
        if (scale <= decimal_number::max_scale && p <= mantissa_limit) return A::make(p, scale, negative);
        product = wide(p);
    } else {
        product = multiply96(A::mantissa(a), A::mantissa(b));
    }
    int s = scale;
    u128 m = 0;
    if (!fit(product, s, false, m)) return A::saturate(negative, "multiply");
    return A::make(m, s, negative);
}

decimal_number operator/(const decimal_number& a, const decimal_number& b) noexcept {
    // Must precede the 128-bit division below, which is undefined for a zero divisor.
    if (b.is_zero()) {
        write_overflow_line("decimal_number: division by zero, result 0");
        return {};
    }
    const bool negative = A::sign(a) != A::sign(b);
    int scale = a.scale() - b.scale();
    const u128 den = A::mantissa(b);
    const u128 num = A::mantissa(a);
    u128 q = num / den;
    u128 r = num % den;

    if (r == 0) {
        // Exact on the mantissas: the natural scale, or scale 0 when that is negative.
        if (scale >= 0) return A::make(q, scale, negative);
        // A negative scale means missing zeros: 6 / 0.2 is 6 / 2 = 3 at scale -1, so 3 becomes 30
        // at scale 0.
        if (!scale_up(q, -scale) || q > mantissa_limit) return A::saturate(negative, "divide");
        return A::make(q, 0, negative);
    }

    // More quotient digits while they fit, up to scale 28 or an exact end, and
    // at least up to scale 0.
    while (scale < 0 || (scale < decimal_number::max_scale && r != 0)) {
        // Up to nine digits a round, never past scale 28. With no remainder left, only the zeros
        // up to scale 0 are added.
        int k = r != 0 ? std::min(9, decimal_number::max_scale - scale) : std::min(9, -scale);
        bool shortened = false;
        // Tries fewer digits until the longer quotient fits the mantissa. q and r change only
        // together with scale, so q and the remainder keep describing the exact quotient.
        for (; k > 0; --k, shortened = true) {
            const u128 p = pow10[static_cast<std::size_t>(k)];
            const u128 rp = r * p;  // r < 2^96, p < 2^30
            const u128 digits = rp / den;
            const u128 qn = q * p + digits;
            if (qn <= mantissa_limit) {
                q = qn;
                r = rp - digits * den;
                scale += k;
                break;
            }
        }
        if (k == 0 || shortened) break;  // the next digit would not fit
    }
    if (scale < 0) return A::saturate(negative, "divide");

    if (r != 0) {
        // Comparing 2r with the divisor places the tail against one half without losing anything.
        // 2 / 3 ends with r = 2, and 4 > 3 rounds the last 6 up to 7.
        const u128 twice = r << 1;
        if (twice > den || (twice == den && (q & 1) != 0)) {
            if (q < mantissa_limit) {
                ++q;
            } else {
                // Rounding up needs a 97th bit: one digit fewer (the tail is non-zero).
                if (scale == 0) return A::saturate(negative, "divide");
                const unsigned digit = static_cast<unsigned>(q % 10);
                q /= 10;
                --scale;
                // q was at the limit, which ends in 5, and something non-zero followed it, so the
                // shortened value lies above the half: it becomes 7922816251426433759354395034.
                if (digit >= 5) ++q;
            }
        }
    }
    // Digits come in groups, so an exact end can leave zeros: 1 / 8 gives 125000000 at scale 9 and
    // is cut to 125 at scale 3. The odd test spares most 128-bit divisions.
    while (scale > 0 && (q & 1) == 0 && q % 10 == 0) {
        q /= 10;
        --scale;
    }
    return A::make(q, scale, negative);
}

// ---- comparison -----------------------------------------------------------------------------

namespace {

// Compares magnitudes a / 10^sa and b / 10^sb.
int compare_magnitude(u128 ma, int sa, u128 mb, int sb) {
    if (sa < sb) {
        if (!scale_up(ma, sb - sa)) return 1;  // beyond 128 bits: larger than any mantissa
    } else if (sb < sa) {
        if (!scale_up(mb, sa - sb)) return -1;
    }
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

int compare(const decimal_number& a, const decimal_number& b) {
    const bool na = a.is_negative(), nb = b.is_negative();
    // With equal signs the magnitudes decide, and for two negatives the order is reversed.
    if (na != nb) return na ? -1 : 1;
    const int c = compare_magnitude((static_cast<u128>(a.high32()) << 64) | a.low64(), a.scale(),
                                    (static_cast<u128>(b.high32()) << 64) | b.low64(), b.scale());
    return na ? -c : c;
}

}  // namespace

bool operator==(const decimal_number& a, const decimal_number& b) noexcept { return compare(a, b) == 0; }

// Weak, because equivalent values can still differ: 1.5 and 1.50 compare equal but have different
// scales.
std::weak_ordering operator<=>(const decimal_number& a, const decimal_number& b) noexcept {
    const int c = compare(a, b);
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

bool decimal_number::identical(const decimal_number& other) const noexcept {
    return *this == other && scale() == other.scale();
}

// ---- rounding and conversions out -----------------------------------------------------------

decimal_number decimal_number::round() const noexcept {
    const int s = scale();
    if (s == 0) return *this;
    const u128 p = pow10[static_cast<std::size_t>(s)];
    const u128 m = A::mantissa(*this);
    u128 q = m / p;
    const u128 r = m - q * p;
    const u128 half = p >> 1;
    // Half to even: 2.5 gives q = 2 with r = half and stays 2, while 3.5 goes to 4. Since at least
    // one digit was removed, ++q can't pass the mantissa limit.
    if (r > half || (r == half && (q & 1) != 0)) ++q;
    return A::make(q, 0, A::sign(*this));
}

decimal_number decimal_number::truncate() const noexcept {
    const int s = scale();
    if (s == 0) return *this;
    return A::make(A::mantissa(*this) / pow10[static_cast<std::size_t>(s)], 0, A::sign(*this));
}

double decimal_number::to_double() const noexcept {
    constexpr double two_to_64 = 1.8446744073709552e+019;
    // Rebuilds the mantissa as high × 2^64 + low in double arithmetic before dividing by the power
    // of ten.
    double d = (static_cast<double>(low_) + static_cast<double>(high_) * two_to_64) /
               pow10_double[static_cast<std::size_t>(scale())];
    return sign_bit_set() ? -d : d;
}

float decimal_number::to_float() const noexcept { return static_cast<float>(to_double()); }

std::int64_t decimal_number::to_int64() const noexcept {
    // The fraction goes first, so the range test sees only the integer part: 9223372036854775807.9
    // is still in range.
    const u128 m = A::mantissa(truncate());
    const bool negative = sign_bit_set();
    constexpr u128 max_pos = static_cast<u128>(std::numeric_limits<std::int64_t>::max());
    if (!negative && m > max_pos) {
        write_overflow_line("decimal_number: " + to_string() + " beyond int64, saturated");
        return std::numeric_limits<std::int64_t>::max();
    }
    // The negative side reaches one further, to 2^63.
    if (negative && m > max_pos + 1) {
        write_overflow_line("decimal_number: " + to_string() + " beyond int64, saturated");
        return std::numeric_limits<std::int64_t>::min();
    }
    const auto mag = static_cast<std::uint64_t>(m);
    // Negates in unsigned arithmetic, as -2^63 has no positive counterpart in int64: for a
    // magnitude of 2^63, ~mag + 1 is 2^63 again and converts to the minimum.
    return negative ? static_cast<std::int64_t>(~mag + 1) : static_cast<std::int64_t>(mag);
}

std::int32_t decimal_number::to_int32() const noexcept {
    const u128 m = A::mantissa(truncate());
    const bool negative = sign_bit_set();
    constexpr u128 max_pos = static_cast<u128>(std::numeric_limits<std::int32_t>::max());
    if (!negative && m > max_pos) {
        write_overflow_line("decimal_number: " + to_string() + " beyond int32, saturated");
        return std::numeric_limits<std::int32_t>::max();
    }
    if (negative && m > max_pos + 1) {
        write_overflow_line("decimal_number: " + to_string() + " beyond int32, saturated");
        return std::numeric_limits<std::int32_t>::min();
    }
    // Held in 64 bits so that 2^31 can be negated before narrowing.
    const auto mag = static_cast<std::int64_t>(m);
    return static_cast<std::int32_t>(negative ? -mag : mag);
}

// ---- text -----------------------------------------------------------------------------------

std::string decimal_number::to_string() const {
    std::string out;
    write_text(out);
    return out;
}

void decimal_number::write_text(std::string& out) const {
    // The mantissa's digits (at most 29), as two 64-bit halves of 10^19.
    constexpr std::uint64_t e19 = 10000000000000000000ull;
    const u128 m = A::mantissa(*this);
    const auto hi = static_cast<std::uint64_t>(m / e19);
    const auto lo = static_cast<std::uint64_t>(m % e19);
    char digits[40];
    char* end = digits;
    if (hi != 0) {
        end = std::to_chars(end, digits + sizeof digits, hi).ptr;
        char low_digits[20];
        char* le = std::to_chars(low_digits, low_digits + sizeof low_digits, lo).ptr;
        const auto n = static_cast<std::size_t>(le - low_digits);
        // The lower half must show all its 19 digits when an upper half stands before it. For
        // 10^19 + 5 the halves are 1 and 5, and 18 zeros go between them.
        std::memset(end, '0', 19 - n);
        end += 19 - n;
        std::memcpy(end, low_digits, n);
        end += n;
    } else {
        end = std::to_chars(end, digits + sizeof digits, lo).ptr;
    }
    const auto count = static_cast<std::size_t>(end - digits);
    const auto s = static_cast<std::size_t>(scale());

    out.clear();
    out.reserve(count + s + 3);
    // A zero is written without its sign, though the value may carry one.
    if (sign_bit_set() && m != 0) out.push_back('-');
    if (s == 0) {
        out.append(digits, count);
        return;
    }
    // No digits remain for the integer part: mantissa 5 at scale 3 gives "0.", two zeros and "5",
    // so 0.005.
    if (count <= s) {
        out.append("0.");
        out.append(s - count, '0');
        out.append(digits, count);
    } else {
        out.append(digits, count - s);
        out.push_back('.');
        out.append(digits + (count - s), s);
    }
}

// Takes an optional minus, at least one digit, and optionally a point with 1 to 28 digits; no plus
// sign, spaces or exponent. Trailing zeros count: "1.50" is 150 at scale 2, as write_text would
// print it.
std::optional<decimal_number> decimal_number::parse(std::string_view text) noexcept {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    u128 m = 0;
    const auto take_digits = [&](std::size_t& count) {
        count = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            m = m * 10 + static_cast<unsigned>(text[i] - '0');
            // Tested after each digit, so m can't come near wrapping 128 bits. Too many digits are
            // refused, not rounded.
            if (m > mantissa_limit) return false;
            ++i;
            ++count;
        }
        return true;
    };
    std::size_t int_digits = 0, frac_digits = 0;
    if (!take_digits(int_digits) || int_digits == 0) return std::nullopt;
    if (i < n && text[i] == '.') {
        ++i;
        if (!take_digits(frac_digits) || frac_digits == 0 || frac_digits > max_scale) return std::nullopt;
    }
    // Anything left over, such as a second point, makes the whole text invalid.
    if (i != n) return std::nullopt;
    return A::make(m, static_cast<int>(frac_digits), negative);
}

void decimal_number::set_overflow_log(log_sink* sink) noexcept {
    // Release here pairs with the acquire in write_overflow_line, so a thread that sees the new
    // sink also sees it fully built.
    overflow_log.store(sink, std::memory_order_release);
}

}  // namespace grim
