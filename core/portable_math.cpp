// The elementary functions of portable_math.h: double-double evaluation
// (about 100 bits), a single rounding at the end.
//
// Notation: a double-double number is an unevaluated sum hi + lo of two
// doubles with |lo| <= half a unit in the last place of hi. The error-free
// transformations below give the exact rounding error of a sum or a product
// with plain double operations (Knuth's two-sum, Dekker's product with
// Veltkamp's splitting), which is why the build must not contract a * b + c
// into a fused multiply-add (-ffp-contract=off) and why x86-64 (SSE2, no
// extended precision) gives the same bits everywhere.
#include "portable_math.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "erfa_math.h"
#include "portable_math_tables.h"

namespace kat::portable_math {

namespace {

namespace t = tables;

struct DD {
    double hi, lo;
};

// a + b exactly, as s + e.
inline DD two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly when |a| >= |b| (or a = 0).
inline DD fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo, each of at most 26 significant bits (|a| < 2^996).
inline DD split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly, as p + e (no overflow or underflow on the way).
inline DD two_prod(double a, double b) {
    const double p = a * b;
    const DD as = split(a), bs = split(b);
    return {p, ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo};
}

// Sum and product of double-double numbers, to about 2^-104 relative.
inline DD dd_add(DD a, DD b) {
    const DD s = two_sum(a.hi, b.hi);
    return fast_two_sum(s.hi, s.lo + a.lo + b.lo);
}

inline DD dd_mul(DD a, DD b) {
    const DD p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + a.hi * b.lo + a.lo * b.hi);
}

// a / b for double-double numbers (b != 0), to about 2^-104 relative.
inline DD dd_div(DD a, DD b) {
    const double q = a.hi / b.hi;
    const DD qb = two_prod(q, b.hi);
    const double r = ((a.hi - qb.hi) - qb.lo + a.lo - q * b.lo) / b.hi;
    return fast_two_sum(q, r);
}

// The double nearest hi + lo.
inline double rounded(DD a) { return a.hi + a.lo; }

// x rounded to the nearest whole number (|x| < 2^51), without a library call.
inline double nearest_integer(double x) {
    constexpr double kShift = 0x1.8p52;
    return x >= 0 ? (x + kShift) - kShift : (x - kShift) + kShift;
}

// ---- Argument reduction for sin, cos, tan ---------------------------------------

// x = quadrant * pi/2 + r, |r| <= pi/4 (a little more for the largest x of the
// first method); quadrant counted modulo 4.
struct Reduced {
    unsigned quadrant;
    DD r;
};

constexpr double kCodyWaiteLimit = 0x1p22;  // |x| below: k < 2^23, k * part exact

/* reduce_moderate: x - k pi/2 with pi/2 in parts (Cody and Waite): the
   products k * part[0..3] are exact, the first difference is exact
   (Sterbenz), the others are kept with their rounding errors. Three parts
   leave about 2^-90 absolute, which is 2^-70 of any r above 2^-20; a
   smaller r (x within 2^-20 of a multiple of pi/2) takes all five, for
   about 2^-150.
   Given:     x   |x| < 2^22
   Returned:  k mod 4 and r. */
inline Reduced reduce_moderate(double x) {
    const double k = nearest_integer(x * t::kTwoOverPi);
    const auto quadrant = static_cast<unsigned>(static_cast<std::int64_t>(k) & 3);
    const double t1 = x - k * t::kPio2Part[0];
    const DD a = two_sum(t1, -k * t::kPio2Part[1]);
    const DD r3 = fast_two_sum(a.hi, a.lo - k * t::kPio2Rest2);
    if (std::fabs(r3.hi) > 0x1p-20) return {quadrant, r3};
    const DD b = two_sum(a.hi, -k * t::kPio2Part[2]);
    const DD c = two_sum(b.hi, -k * t::kPio2Part[3]);
    const double tail = ((a.lo + b.lo) + c.lo) - k * t::kPio2Part[4];
    return {quadrant, two_sum(c.hi, tail)};
}

/* reduce_large: x * 2/pi modulo 4 from the bits of 2/pi that matter (Payne
   and Hanek): x = m 2^e with a 53-bit integer m; the bits of 2/pi worth more
   than 2^(1-e) give multiples of 4 and are left out, the next 192 bits are
   multiplied by m in integer arithmetic.
   Given:     x   finite, |x| >= 2^22
   Returned:  the quadrant and r = (fraction) * pi/2, to about 2^-135
              absolute and 2^-100 relative. */
Reduced reduce_large(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = biased - 1075;  // x = m * 2^e
    // The window of 192 bits starts at bit e - 1 after the binary point
    // (bit b_i of 2/pi is bit i + 63 of the table, which begins with 64
    // zero bits: b_i = 0 for i <= 0).
    const int start = e + 62;
    const int word = start / 64, shift = start % 64;
    std::uint64_t w[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint64_t a = t::kTwoOverPiBits[word + k];
        const std::uint64_t b = t::kTwoOverPiBits[word + k + 1];
        w[k] = shift == 0 ? a : (a << shift) | (b >> (64 - shift));
    }
    // m * (w0:w1:w2) modulo 2^192, as p0:p1:p2 (p0 most significant); its
    // value is x * 2/pi modulo 4 times 2^-190.
    using u128 = unsigned __int128;
    const u128 l2 = static_cast<u128>(m) * w[2];
    const u128 l1 = static_cast<u128>(m) * w[1] + static_cast<std::uint64_t>(l2 >> 64);
    const std::uint64_t p2 = static_cast<std::uint64_t>(l2);
    const std::uint64_t p1 = static_cast<std::uint64_t>(l1);
    const std::uint64_t p0 = m * w[0] + static_cast<std::uint64_t>(l1 >> 64);
    unsigned quadrant = static_cast<unsigned>(p0 >> 62);
    // The fraction f in [0, 1): the 190 bits below the quadrant, in three
    // words; from 1/2 on it counts as f - 1 of the next quadrant.
    std::uint64_t f[3] = {(p0 << 2) | (p1 >> 62), (p1 << 2) | (p2 >> 62), p2 << 2};
    bool negative = false;
    if (f[0] >> 63) {
        ++quadrant;
        negative = true;
        for (std::uint64_t& w : f) w = ~w;  // 1 - f, to within 2^-190
    }
    // Normalized, so that a small f (x near a multiple of pi/2) keeps 106
    // significant bits: no double is nearer a multiple of pi/2 than about
    // 2^-62, so a shift of at most one word and a part of the next suffices.
    int exponent = 0;
    if (f[0] == 0) {
        f[0] = f[1], f[1] = f[2], f[2] = 0;
        exponent -= 64;
    }
    if (f[0] == 0) return {quadrant & 3, {0.0, 0.0}};
    const int lz = __builtin_clzll(f[0]);
    if (lz > 0) {
        f[0] = (f[0] << lz) | (f[1] >> (64 - lz));
        f[1] = (f[1] << lz) | (f[2] >> (64 - lz));
        exponent -= lz;
    }
    // f as a double-double: its top 53 bits and the next 53.
    const double top = std::ldexp(static_cast<double>(f[0] >> 11), exponent - 53);
    const double mid = std::ldexp(static_cast<double>(((f[0] & 0x7FF) << 42) | (f[1] >> 22)), exponent - 106);
    DD r = dd_mul(fast_two_sum(top, mid), DD{t::kPio2Hi, t::kPio2Lo});
    if (negative) r = {-r.hi, -r.lo};
    return {quadrant & 3, r};
}

// x reduced; for x < 0 through -x (sin and tan odd, cos even).
inline Reduced reduce(double x) {
    const double ax = std::fabs(x);
    Reduced red = ax <= 0x1.921fb54442d18p-1 ? Reduced{0, {ax, 0.0}}
                  : ax < kCodyWaiteLimit     ? reduce_moderate(ax)
                                             : reduce_large(ax);
    if (x < 0) {
        red.r = {-red.r.hi, -red.r.lo};
        red.quadrant = (4 - red.quadrant) & 3;
    }
    return red;
}

// ---- sin and cos near zero -------------------------------------------------------

// a * b exactly, as p + e, for b given with its split (bh + bl = b, Veltkamp)
// and as = split(a) computed once by the caller.
inline DD two_prod_split(double a, DD as, double b, double bh, double bl) {
    const double p = a * b;
    return {p, ((as.hi * bh - p) + as.hi * bl + as.lo * bh) + as.lo * bl};
}

/* Near: r = a + d for the kernels, a = j/128 from the table, |d| <= 1/256 +
   tiny (d exact: Sterbenz, or j = 0), with the series of sin d and cos d:
     sin(d + dl) = d + dl (1 - d^2/2) + d^3 (-1/6 + d^2/120 - d^4/5040)
     cos(d + dl) - 1 = -d^2/2 - d dl + d^4 (1/24 - d^2/720)
   (the next terms are below 2^-85 and 2^-79). Only the product of the
   table's sine or cosine with d must be exact; the other terms are at most
   2^-17 of the result, so their rounding costs less than 2^-16 of a unit in
   the last place. */
struct Near {
    const double* T;  // {sin a hi, lo, cos a hi, lo, sin a hi split, cos a hi split}
    double d;         // r - a
    DD ds;            // d split
    double sin_rest;  // sin d - d
    double cos_m1;    // cos d - 1
    bool negative;    // r < 0 (the kernels take |r|)
};

inline Near near_of(DD r) {
    Near n;
    n.negative = r.hi < 0;
    const double y = n.negative ? -r.hi : r.hi;
    const double yl = n.negative ? -r.lo : r.lo;
    const int j = static_cast<int>(y * 128.0 + 0.5);
    n.T = t::kSinCos[j];
    const double d = y - j * 0x1p-7;
    const double z = d * d;
    n.d = d;
    n.ds = split(d);
    n.sin_rest = yl * (1.0 - 0.5 * z) + d * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040)));
    n.cos_m1 = -0.5 * z - d * yl + z * z * (1.0 / 24 + z * (-1.0 / 720));
    return n;
}

// sin r = sin a + cos a d + [sin a (cos d - 1) + cos a (sin d - d) + the low parts].
inline DD sin_near(const Near& n) {
    const double* T = n.T;
    const DD p = two_prod_split(n.d, n.ds, T[2], T[6], T[7]);
    const DD s = two_sum(T[0], p.hi);
    const double small = s.lo + p.lo + T[0] * n.cos_m1 + T[2] * n.sin_rest + T[1] + T[3] * n.d;
    const DD v = fast_two_sum(s.hi, small);
    return n.negative ? DD{-v.hi, -v.lo} : v;
}

// cos r = cos a - sin a d + [cos a (cos d - 1) - sin a (sin d - d) + the low parts].
inline DD cos_near(const Near& n) {
    const double* T = n.T;
    const DD p = two_prod_split(n.d, n.ds, T[0], T[4], T[5]);
    const DD c = two_sum(T[2], -p.hi);
    const double small = c.lo - p.lo + T[2] * n.cos_m1 - T[0] * n.sin_rest + T[3] - T[1] * n.d;
    return fast_two_sum(c.hi, small);
}

inline DD negated(DD a) { return {-a.hi, -a.lo}; }

// sin x (which = 0) or cos x (which = 1) as a double-double number: by the
// quadrant, one of the kernels, with its sign.
inline DD sin_or_cos_dd(double x, unsigned which) {
    const Reduced red = reduce(x);
    const Near n = near_of(red.r);
    const unsigned q = (red.quadrant + which) & 3;
    switch (q) {
        case 0: return sin_near(n);
        case 1: return cos_near(n);
        case 2: return negated(sin_near(n));
        default: return negated(cos_near(n));
    }
}

// ---- atan near [0, 1] --------------------------------------------------------------

/* octant_angle: atan(y/x) for double-double y and x with 0 <= y <= x, x > 0,
   in [0, pi/4]: with c = j/64 nearest y/x, atan(y/x) = atan c + atan u,
   u = (y - c x) / (x + c y), |u| <= 1/128 + tiny (no quotient y/x needed:
   c has 7 significant bits, so c x and c y are exact from the halves of x
   and y); atan u from its series to u^11 (and u^2 times the low part of u). */
inline DD octant_angle(DD y, DD x) {
    const int j = static_cast<int>(y.hi / x.hi * 64.0 + 0.5);
    const double c = j * 0x1p-6;
    const DD xs = split(x.hi), ys = split(y.hi);
    const DD cx = two_sum(c * xs.hi, c * xs.lo);
    const DD cy = two_sum(c * ys.hi, c * ys.lo);
    const DD n = two_sum(y.hi, -cx.hi);
    const DD num = fast_two_sum(n.hi, n.lo + y.lo - cx.lo - c * x.lo);
    const DD m = two_sum(x.hi, cy.hi);
    const DD den = fast_two_sum(m.hi, m.lo + x.lo + cy.lo + c * y.lo);
    const DD u = dd_div(num, den);
    const double v = u.hi * u.hi;
    const double cubic =
        u.hi * v * (-1.0 / 3 + v * (1.0 / 5 + v * (-1.0 / 7 + v * (1.0 / 9 + v * (-1.0 / 11))))) - v * u.lo;
    const DD a = two_sum(t::kAtan[j][0], u.hi);
    return fast_two_sum(a.hi, a.lo + t::kAtan[j][1] + u.lo + cubic);
}

const DD kPio2{t::kPio2Hi, t::kPio2Lo};
const DD kPi{t::kPiHi, t::kPiLo};

/* first_quadrant_angle: the angle in [0, pi/2] of the direction (x, y),
   both double-double and >= 0, not both 0: atan(y/x) when y <= x, pi/2 -
   atan(x/y) otherwise (x, y below 2^996, where they split). */
inline DD first_quadrant_angle(DD y, DD x) {
    if (y.hi <= x.hi) return octant_angle(y, x);
    return dd_add(kPio2, negated(octant_angle(x, y)));
}

// sqrt(1 - x^2) for |x| <= 1 as a double-double number: 1 - x^2 =
// (1 - |x|)(1 + |x|), each factor exact as a double-double.
inline DD cosine_of_sine(double x) {
    const double ax = std::fabs(x);
    const DD w = dd_mul(two_sum(1.0, -ax), two_sum(1.0, ax));
    if (w.hi <= 0) return {0.0, 0.0};
    const double r = std::sqrt(w.hi);
    const DD rr = two_prod(r, r);
    return fast_two_sum(r, ((w.hi - rr.hi) - rr.lo + w.lo) / (2.0 * r));
}

inline bool is_nan(double x) { return x != x; }

}  // namespace

// ---- The functions -------------------------------------------------------------------

namespace correctly_rounded {

double sin(double x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;  // the sign of a zero kept
    return rounded(sin_or_cos_dd(x, 0));
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    return rounded(sin_or_cos_dd(x, 1));
}

void sincos(double x, double* s, double* c) {
    if (!std::isfinite(x)) {
        *s = *c = x - x;
        return;
    }
    if (x == 0) {
        *s = x;
        *c = 1.0;
        return;
    }
    const Reduced red = reduce(x);
    const Near n = near_of(red.r);
    const DD sn = sin_near(n), cn = cos_near(n);
    switch (red.quadrant) {
        case 0: *s = rounded(sn), *c = rounded(cn); break;
        case 1: *s = rounded(cn), *c = -rounded(sn); break;
        case 2: *s = -rounded(sn), *c = -rounded(cn); break;
        default: *s = -rounded(cn), *c = rounded(sn); break;
    }
}

double tan(double x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;
    const Reduced red = reduce(x);
    const Near n = near_of(red.r);
    const DD sn = sin_near(n), cn = cos_near(n);
    // tan = sin r / cos r in the even quadrants, -cos r / sin r in the odd.
    return rounded(red.quadrant & 1 ? negated(dd_div(cn, sn)) : dd_div(sn, cn));
}

double atan(double x) {
    if (is_nan(x)) return x + x;
    if (x == 0) return x;
    const double ax = std::fabs(x);
    // pi/2 - 1/x rounds to pi/2 from 2^60 on (and x would not split).
    const double r = ax > 0x1p60 ? t::kPio2Hi : rounded(first_quadrant_angle({ax, 0.0}, {1.0, 0.0}));
    return x < 0 ? -r : r;
}

double atan2(double y, double x) {
    if (is_nan(x) || is_nan(y)) return x + y;
    const bool y_negative = std::signbit(y);
    const bool x_negative = std::signbit(x);
    double angle;
    if (y == 0) {
        angle = x_negative ? t::kPiHi : 0.0;  // atan2(+-0, -0 or x < 0) = +-pi
    } else if (std::isinf(x) && std::isinf(y)) {
        angle = x_negative ? rounded(dd_mul(kPi, {0.75, 0.0})) : rounded(dd_mul(kPi, {0.25, 0.0}));
    } else if (std::isinf(x)) {
        angle = x_negative ? t::kPiHi : 0.0;
    } else if (x == 0 || std::isinf(y)) {
        angle = t::kPio2Hi;
    } else {
        double ax = std::fabs(x), ay = std::fabs(y);
        // Far from 1, both scaled by one power of two, so that the exact
        // products of the double-double arithmetic neither overflow nor
        // underflow.
        const double larger = ax > ay ? ax : ay;
        if (larger > 0x1p500 || larger < 0x1p-500) {
            const int e = std::ilogb(larger);
            ax = std::ldexp(ax, -e);
            ay = std::ldexp(ay, -e);
        }
        const double small = ax < ay ? ax : ay;
        DD a;
        if (small < 0x1p-900) {
            // The smaller is negligible beside the larger (or lost in the
            // scaling): the angle is the quotient itself, or pi/2 less it.
            const double q = std::fabs(x) < std::fabs(y) ? std::fabs(x) / std::fabs(y) : std::fabs(y) / std::fabs(x);
            a = ay <= ax ? DD{q, 0.0} : dd_add(kPio2, {-q, 0.0});
        } else {
            a = first_quadrant_angle({ay, 0.0}, {ax, 0.0});
        }
        if (x_negative) a = dd_add(kPi, negated(a));
        angle = rounded(a);
    }
    return y_negative ? -angle : angle;
}

double asin(double x) {
    if (is_nan(x)) return x + x;
    const double ax = std::fabs(x);
    if (ax > 1.0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return x;
    const double r = rounded(first_quadrant_angle({ax, 0.0}, cosine_of_sine(ax)));
    return x < 0 ? -r : r;
}

double acos(double x) {
    if (is_nan(x)) return x + x;
    const double ax = std::fabs(x);
    if (ax > 1.0) return std::numeric_limits<double>::quiet_NaN();
    const DD a = first_quadrant_angle(cosine_of_sine(ax), {ax, 0.0});
    return rounded(x < 0 ? dd_add(kPi, negated(a)) : a);
}

double hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (is_nan(x) || is_nan(y)) return x + y;
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ax < ay) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (ay == 0) return ax;
    // Far from 1, scaled so that the larger is in [1, 2): the squares then
    // neither overflow nor underflow (the smaller may underflow only where it
    // no longer matters).
    int e = 0;
    if (ax > 0x1p500 || ax < 0x1p-500) {
        e = std::ilogb(ax);
        ax = std::ldexp(ax, -e);
        ay = std::ldexp(ay, -e);
    }
    const DD sum = dd_add(two_prod(ax, ax), two_prod(ay, ay));
    const double r = std::sqrt(sum.hi);
    const DD rr = two_prod(r, r);
    const DD root = fast_two_sum(r, ((sum.hi - rr.hi) - rr.lo + sum.lo) / (2.0 * r));
    return e == 0 ? rounded(root) : std::ldexp(rounded(root), e);
}

}  // namespace correctly_rounded

// ---- The functions of portable_math.h ---------------------------------------------------

namespace {

// The C library's functions, for the comparison builds (KAT_LIBC_MATH) only.
namespace libc {
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double tan(double x) { return std::tan(x); }
inline void sincos(double x, double* s, double* c) { *s = std::sin(x), *c = std::cos(x); }
inline double asin(double x) { return std::asin(x); }
inline double acos(double x) { return std::acos(x); }
inline double atan(double x) { return std::atan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double hypot(double x, double y) { return std::hypot(x, y); }
}  // namespace libc

#ifdef KAT_LIBC_MATH
namespace impl = libc;
#else
namespace impl = correctly_rounded;
#endif

#ifdef KAT_MATH_COUNTS
std::atomic<std::uint64_t> g_calls[static_cast<int>(Function::Count)];
inline void counted(Function f) { g_calls[static_cast<int>(f)].fetch_add(1, std::memory_order_relaxed); }
#else
inline void counted(Function) {}
#endif

}  // namespace

double sin(double x) { return counted(Function::Sin), impl::sin(x); }
double cos(double x) { return counted(Function::Cos), impl::cos(x); }
double tan(double x) { return counted(Function::Tan), impl::tan(x); }
void sincos(double x, double* s, double* c) { counted(Function::Sincos), impl::sincos(x, s, c); }
double asin(double x) { return counted(Function::Asin), impl::asin(x); }
double acos(double x) { return counted(Function::Acos), impl::acos(x); }
double atan(double x) { return counted(Function::Atan), impl::atan(x); }
double atan2(double y, double x) { return counted(Function::Atan2), impl::atan2(y, x); }
double hypot(double x, double y) { return counted(Function::Hypot), impl::hypot(x, y); }

CallCounts call_counts() {
    CallCounts c{};
#ifdef KAT_MATH_COUNTS
    for (int f = 0; f < static_cast<int>(Function::Count); ++f) c.calls[f] = g_calls[f].load(std::memory_order_relaxed);
#endif
    return c;
}

}  // namespace kat::portable_math

// The functions under the names ERFA's C sources are compiled to call
// (erfa_math.h, cmake/erfa.cmake).
extern "C" {
double kat_portable_sin(double x) { return kat::portable_math::sin(x); }
double kat_portable_cos(double x) { return kat::portable_math::cos(x); }
double kat_portable_tan(double x) { return kat::portable_math::tan(x); }
double kat_portable_atan(double x) { return kat::portable_math::atan(x); }
double kat_portable_atan2(double y, double x) { return kat::portable_math::atan2(y, x); }
}
