// The elementary functions of core/portable_math: correctly rounded on hard
// arguments, accurate against the long double functions where those are
// exact enough, the C library's rules for zeros, infinities and NaN, the same
// bits on every platform, and in use by ERFA.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "portable_math.h"
#include "test_support.h"

// Two routines of ERFA (linked into the core), declared here as erfa.h does.
extern "C" {
void eraS2c(double theta, double phi, double c[3]);
void eraC2s(double p[3], double* theta, double* phi);
}

namespace {

namespace pm = kat::portable_math;

std::uint64_t bits_of(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The function of a table row by name.
double call(const std::string& f, double a, double b) {
    if (f == "sin") return pm::sin(a);
    if (f == "cos") return pm::cos(a);
    if (f == "tan") return pm::tan(a);
    if (f == "asin") return pm::asin(a);
    if (f == "acos") return pm::acos(a);
    if (f == "atan") return pm::atan(a);
    if (f == "atan2") return pm::atan2(a, b);
    if (f == "hypot") return pm::hypot(a, b);
    ADD_FAILURE() << "no function " << f;
    return 0;
}

// Arguments where rounding is delicate (the largest reductions, a double
// within 2^-61 of a multiple of pi/2, 355 and 103993 near multiples of pi,
// results near 1 and near 0) with their correctly rounded values, computed
// with 500-digit decimal arithmetic by tools/portable_math_tables.py
// --test-values. The C library of Linux misses two of them (cos and tan of
// 0x1.6ac5b262ca1ffp+849, by 8 and 14 units in the last place).
TEST(PortableMath, CorrectlyRoundedOnHardArguments) {
    struct Row {
        const char* f;
        double a, b, expected;
    };
    const Row rows[] = {
        {"sin", 0x1.999999999999ap-4, 0.0, 0x1.98eaecb8bcb2cp-4},
        {"cos", 0x1.999999999999ap-4, 0.0, 0x1.fd712f9a817c1p-1},
        {"tan", 0x1.999999999999ap-4, 0.0, 0x1.9af8877430b80p-4},
        {"sin", 0x1.0000000000000p+0, 0.0, 0x1.aed548f090ceep-1},
        {"cos", 0x1.0000000000000p+0, 0.0, 0x1.14a280fb5068cp-1},
        {"tan", 0x1.0000000000000p+0, 0.0, 0x1.8eb245cbee3a6p+0},
        {"sin", 0x1.921fb54442d18p+0, 0.0, 0x1.0000000000000p+0},
        {"cos", 0x1.921fb54442d18p+0, 0.0, 0x1.1a62633145c07p-54},
        {"tan", 0x1.921fb54442d18p+0, 0.0, 0x1.d02967c31cdb5p+53},
        {"sin", 0x1.921fb54442d18p+1, 0.0, 0x1.1a62633145c07p-53},
        {"cos", 0x1.921fb54442d18p+1, 0.0, -0x1.0000000000000p+0},
        {"tan", 0x1.921fb54442d18p+1, 0.0, -0x1.1a62633145c07p-53},
        {"sin", 0x1.4000000000000p+3, 0.0, -0x1.1689ef5f34f52p-1},
        {"cos", 0x1.4000000000000p+3, 0.0, -0x1.ad9ac890c6b1fp-1},
        {"tan", 0x1.4000000000000p+3, 0.0, 0x1.4bf5f34be3782p-1},
        {"sin", 0x1.6300000000000p+8, 0.0, -0x1.f9bd0307d1de3p-16},
        {"cos", 0x1.6300000000000p+8, 0.0, -0x1.fffffffc18e4cp-1},
        {"tan", 0x1.6300000000000p+8, 0.0, 0x1.f9bd030bacc16p-16},
        {"sin", 0x1.9639000000000p+16, 0.0, -0x1.40efdf1eb8de7p-16},
        {"cos", 0x1.9639000000000p+16, 0.0, 0x1.fffffffe6da77p-1},
        {"tan", 0x1.9639000000000p+16, 0.0, -0x1.40efdf1fb5124p-16},
        {"sin", 0x1.4238000000000p+13, 0.0, 0x1.27ab8ed879f87p-2},
        {"cos", 0x1.4238000000000p+13, 0.0, 0x1.ea314e9e0d8b6p-1},
        {"tan", 0x1.4238000000000p+13, 0.0, 0x1.34d2e0e87b852p-2},
        {"sin", 0x1.0000020000000p+22, 0.0, 0x1.ec8d2fd2832e5p-1},
        {"cos", 0x1.0000020000000p+22, 0.0, -0x1.178cb94e982c8p-2},
        {"tan", 0x1.0000020000000p+22, 0.0, -0x1.c30ee6777e470p+1},
        {"sin", 0x1.0f0cf064dd592p+73, 0.0, -0x1.b453ab76bf397p-1},
        {"cos", 0x1.0f0cf064dd592p+73, 0.0, 0x1.0be2cef01c8f4p-1},
        {"tan", 0x1.0f0cf064dd592p+73, 0.0, -0x1.a0f79c1b6b257p+0},
        {"sin", 0x1.7e43c8800759cp+996, 0.0, -0x1.a2c16b010e385p-1},
        {"cos", 0x1.7e43c8800759cp+996, 0.0, -0x1.2699022adc4c1p-1},
        {"tan", 0x1.7e43c8800759cp+996, 0.0, 0x1.6be411f37ac77p+0},
        {"sin", 0x1.6ac5b262ca1ffp+849, 0.0, 0x1.0000000000000p+0},
        {"cos", 0x1.6ac5b262ca1ffp+849, 0.0, -0x1.14ae72e6ba22fp-61},
        {"tan", 0x1.6ac5b262ca1ffp+849, 0.0, -0x1.d9ba9a7975636p+60},
        {"sin", 0x1.4000000000000p+1000, 0.0, -0x1.f5cf2055b34ffp-1},
        {"cos", 0x1.4000000000000p+1000, 0.0, -0x1.969425d2b51fbp-3},
        {"tan", 0x1.4000000000000p+1000, 0.0, 0x1.3bf6164f8eee0p+2},
        {"sin", -0x1.e000000000000p+2, 0.0, -0x1.e041886fcae30p-1},
        {"cos", -0x1.e000000000000p+2, 0.0, 0x1.62f45e66f5c2fp-2},
        {"tan", -0x1.e000000000000p+2, 0.0, -0x1.5a5ea99227d5bp+1},
        {"sin", 0x1.12e0be826d695p-30, 0.0, 0x1.12e0be826d695p-30},
        {"cos", 0x1.12e0be826d695p-30, 0.0, 0x1.0000000000000p+0},
        {"tan", 0x1.12e0be826d695p-30, 0.0, 0x1.12e0be826d695p-30},
        {"atan", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x1.b7cdfd9d7bdbbp-34},
        {"atan", 0x1.3333333333333p-2, 0.0, 0x1.2a73a661eaf06p-2},
        {"atan", 0x1.0000000000000p-1, 0.0, 0x1.dac670561bb4fp-2},
        {"atan", 0x1.0000000000000p+0, 0.0, 0x1.921fb54442d18p-1},
        {"atan", 0x1.b333333333333p+0, 0.0, 0x1.0a00a3bce369fp+0},
        {"atan", 0x1.2a05f20000000p+33, 0.0, 0x1.921fb543d4de0p+0},
        {"atan", -0x1.4000000000000p+5, 0.0, -0x1.8bb9a63718f45p+0},
        {"asin", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x1.b7cdfd9d7bdbbp-34},
        {"acos", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x1.921fb543d4de0p+0},
        {"asin", 0x1.0000000000000p-1, 0.0, 0x1.0c152382d7366p-1},
        {"acos", 0x1.0000000000000p-1, 0.0, 0x1.0c152382d7366p+0},
        {"asin", 0x1.6a09e667f3bcdp-1, 0.0, 0x1.921fb54442d19p-1},
        {"acos", 0x1.6a09e667f3bcdp-1, 0.0, 0x1.921fb54442d18p-1},
        {"asin", 0x1.ffffffff24190p-1, 0.0, 0x1.921ec8003f9d8p+0},
        {"acos", 0x1.ffffffff24190p-1, 0.0, 0x1.da88066815a95p-17},
        {"asin", -0x1.0000000000000p-2, 0.0, -0x1.02be9ce0b87cdp-2},
        {"acos", -0x1.0000000000000p-2, 0.0, 0x1.d2cf5c7c70f0cp+0},
        {"asin", 0x1.0000000000000p+0, 0.0, 0x1.921fb54442d18p+0},
        {"acos", 0x1.0000000000000p+0, 0.0, 0.0},
        {"atan2", 0x1.0000000000000p+0, -0x1.0000000000000p+0, 0x1.2d97c7f3321d2p+1},
        {"atan2", -0x1.8000000000000p+1, -0x1.0000000000000p+2, -0x1.3fc176b7a8560p+1},
        {"atan2", 0x1.999999999999ap-4, 0x1.c000000000000p+2, 0x1.d4151b1f50976p-7},
        {"atan2", 0x1.4000000000000p+2, 0x1.0624dd2f1a9fcp-10, 0x1.921299d2d0320p+0},
        {"atan2", 0x1.87e92154ef7acp-665, -0x1.0000000000000p+0, 0x1.921fb54442d18p+1},
        {"hypot", 0x1.8000000000000p+1, 0x1.0000000000000p+2, 0x1.4000000000000p+2},
        {"hypot", 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.0e4d50f99b211p+997},
        {"hypot", 0x1.56e1fc2f8f359p-997, 0x1.01297d23ab683p-995, 0x1.0f1297202ba7fp-995},
        {"hypot", 0x1.0000000000000p+0, 0x1.12e0be826d695p-30, 0x1.0000000000000p+0},
        {"hypot", 0x1.999999999999ap-4, 0x1.999999999999ap-3, 0x1.c9f25c5bfeddap-3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(bits_of(call(r.f, r.a, r.b)), bits_of(r.expected))
            << r.f << "(" << std::hexfloat << r.a << ", " << r.b << ") = " << call(r.f, r.a, r.b) << ", not "
            << r.expected;
}

// Zeros keep their sign, the limits of atan2 are those of the C library,
// outside the domain the result is NaN.
TEST(PortableMath, ZerosInfinitiesAndNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 0x1.921fb54442d18p+1, pi2 = 0x1.921fb54442d18p+0;
    struct Row {
        const char* f;
        double a, b, expected;  // NaN: a NaN expected
    };
    const Row rows[] = {
        {"sin", 0.0, 0, 0.0},     {"sin", -0.0, 0, -0.0},  {"tan", -0.0, 0, -0.0},   {"cos", -0.0, 0, 1.0},
        {"sin", inf, 0, nan},     {"cos", -inf, 0, nan},   {"tan", nan, 0, nan},     {"atan", -0.0, 0, -0.0},
        {"atan", inf, 0, pi2},    {"atan", -inf, 0, -pi2}, {"atan", nan, 0, nan},    {"asin", -0.0, 0, -0.0},
        {"asin", 1.0000000000000002, 0, nan},             {"acos", -1.0000000000000002, 0, nan},
        {"acos", -1.0, 0, pi},    {"asin", -1.0, 0, -pi2}, {"acos", 0.0, 0, pi2},
        {"atan2", 0.0, 0.0, 0.0}, {"atan2", -0.0, 0.0, -0.0}, {"atan2", 0.0, -0.0, pi}, {"atan2", -0.0, -0.0, -pi},
        {"atan2", 0.0, -3.0, pi}, {"atan2", -0.0, 2.0, -0.0}, {"atan2", 2.0, 0.0, pi2}, {"atan2", -2.0, -0.0, -pi2},
        {"atan2", 1.0, inf, 0.0}, {"atan2", -1.0, -inf, -pi}, {"atan2", inf, 1.0, pi2}, {"atan2", -inf, -1.0, -pi2},
        {"atan2", inf, inf, 0x1.921fb54442d18p-1},            {"atan2", -inf, -inf, -0x1.2d97c7f3321d2p+1},
        {"atan2", nan, 1.0, nan}, {"atan2", 1.0, nan, nan},
        {"hypot", inf, nan, inf}, {"hypot", nan, -inf, inf}, {"hypot", nan, 1.0, nan}, {"hypot", -0.0, -0.0, 0.0},
        {"hypot", -3.0, 0.0, 3.0}, {"hypot", 1e308, 1e308, 0x1.92c80954c51f5p+1023},
    };
    for (const Row& r : rows) {
        const double v = call(r.f, r.a, r.b);
        if (std::isnan(r.expected))
            EXPECT_TRUE(std::isnan(v)) << r.f << "(" << r.a << ", " << r.b << ") = " << v;
        else
            EXPECT_EQ(bits_of(v), bits_of(r.expected))
                << r.f << "(" << std::hexfloat << r.a << ", " << r.b << ") = " << v << ", not " << r.expected;
    }
    double s = 1, c = 1;
    pm::sincos(-0.0, &s, &c);
    EXPECT_EQ(bits_of(s), bits_of(-0.0));
    EXPECT_EQ(c, 1.0);
}

// Errors in units in the last place of the result against long double
// references (64-bit significands), over arguments where those are exact to
// about 2^-11 of a unit of a double on every platform (the x87 functions of
// Windows reduce sin, cos and tan only with a 66-bit pi, so those are taken
// within pi/4): every result is within half a unit of the exact value, to
// the reference's accuracy; the C libraries' own are up to 0.52 (Linux) and
// 0.9 (Windows).
TEST(PortableMath, AgreesWithLongDoubleToHalfAUnit) {
    kat::testing::Rng rng{15};
    struct Case {
        const char* f;
        double lo, hi;  // a uniform in [lo, hi]; b = 0.37 + a/3 for the two-argument ones
    };
    const Case cases[] = {
        {"sin", -0.785, 0.785}, {"cos", -0.785, 0.785}, {"tan", -0.785, 0.785}, {"atan", -4, 4},
        {"atan", -1e6, 1e6},    {"asin", -1, 1},        {"acos", -1, 1},         {"atan2", -3, 3},
        {"hypot", -5, 5},
    };
    for (const Case& c : cases) {
        double worst = 0, worst_a = 0;
        for (int i = 0; i < 200000; ++i) {
            const double a = c.lo + (c.hi - c.lo) * rng.uniform();
            const double b = 0.37 + a / 3;
            long double ref;
            const std::string f = c.f;
            if (f == "sin") ref = sinl(a);
            else if (f == "cos") ref = cosl(a);
            else if (f == "tan") ref = tanl(a);
            else if (f == "atan") ref = atanl(a);
            // asin and acos from atan2 and square roots, exact in long double
            // to the last bits, also near +-1 where Windows' acosl is not.
            else if (f == "asin") ref = atan2l(a, sqrtl((1.0L - a) * (1.0L + a)));
            else if (f == "acos") ref = 2 * atan2l(sqrtl(1.0L - a), sqrtl(1.0L + a));
            else if (f == "atan2") ref = atan2l(a, b);
            else ref = hypotl(a, b);
            const double v = call(f, a, b);
            const double r = static_cast<double>(ref);
            const double ulp = std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) - std::fabs(r);
            const double err = static_cast<double>(std::fabs(static_cast<long double>(v) - ref) / ulp);
            if (err > worst) worst = err, worst_a = a;
        }
        EXPECT_LE(worst, 0.51) << c.f << " at " << std::hexfloat << worst_a;
    }
}

// FNV-1a of the result bits over pseudo-random arguments in the ranges the
// computations use (angles of a few turns, sidereal and mean-anomaly
// arguments up to 10^4 radians, arguments reduced with the bits of 2/pi),
// recorded on Linux: the same on every platform, so the programs' results
// are the same bits.
TEST(PortableMath, SameBitsOnEveryPlatform) {
    kat::testing::Rng rng{1};
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](double v) {
        for (std::uint64_t b = bits_of(v), k = 0; k < 8; ++k, b >>= 8) {
            h ^= b & 0xFF;
            h *= 0x100000001b3ull;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        const double turns = 14 * rng.uniform() - 7, wide = 2.2e4 * rng.uniform() - 1.1e4;
        const double huge = std::ldexp(1 + rng.uniform(), static_cast<int>(rng.uniform() * 1000));
        const double unit = 2 * rng.uniform() - 1;
        double s, c;
        pm::sincos(turns, &s, &c);
        add(s), add(c), add(pm::sin(wide)), add(pm::cos(wide)), add(pm::tan(turns)), add(pm::sin(huge));
        add(pm::asin(unit)), add(pm::acos(unit)), add(pm::atan(wide)), add(pm::atan2(turns, unit));
        add(pm::hypot(turns, unit));
    }
    EXPECT_EQ(h, 0xc5c35611a965cb08ull) << std::hex << h;
}

// The kernels with the fused multiply-add (taken where the processor has
// it) against the plain ones: the same bits, over arguments of every range
// the reductions and scalings treat apart (within pi/4, a few turns, Cody and
// Waite's range, the bits of 2/pi up to 2^1000, near multiples of pi/2, tiny
// and huge pairs for atan2 and hypot, near +-1 for asin and acos).
TEST(PortableMath, FusedKernelsGiveTheSameBits) {
    if (!pm::fused_kernels_in_use()) GTEST_SKIP() << "the processor has no fused multiply-add";
    namespace d = pm::dekker::correctly_rounded;
    namespace f = pm::fused::correctly_rounded;
    kat::testing::Rng rng{11};
    struct Range {
        double lo, hi;  // a = (lo + (hi - lo) u) 2^e, e uniform in [-emax, emax]
        int emax;
    };
    const Range ranges[] = {{-0.8, 0.8, 0}, {-20, 20, 0}, {-1, 1, 22}, {1, 2, 1000}, {-1, 1, 1000}};
    int differing = 0;
    double first = 0;
    auto check = [&](double a, double b) {
        double ds, dc, fs, fc;
        d::sincos(a, &ds, &dc), f::sincos(a, &fs, &fc);
        const double u = std::ldexp(a, -std::ilogb(a) - 1);  // |u| in [1/2, 1)
        const bool same = bits_of(d::sin(a)) == bits_of(f::sin(a)) && bits_of(d::cos(a)) == bits_of(f::cos(a)) &&
                          bits_of(d::tan(a)) == bits_of(f::tan(a)) && bits_of(ds) == bits_of(fs) &&
                          bits_of(dc) == bits_of(fc) && bits_of(d::atan(a)) == bits_of(f::atan(a)) &&
                          bits_of(d::asin(u)) == bits_of(f::asin(u)) && bits_of(d::acos(u)) == bits_of(f::acos(u)) &&
                          bits_of(d::atan2(a, b)) == bits_of(f::atan2(a, b)) &&
                          bits_of(d::hypot(a, b)) == bits_of(f::hypot(a, b));
        if (!same && differing++ == 0) first = a;
    };
    for (const Range& r : ranges)
        for (int i = 0; i < 40000; ++i) {
            const int e = static_cast<int>(std::lround((2 * rng.uniform() - 1) * r.emax));
            const double a = std::ldexp(r.lo + (r.hi - r.lo) * rng.uniform(), e);
            check(a, std::ldexp(2 * rng.uniform() - 1, static_cast<int>(std::lround(60 * rng.uniform() - 30))));
        }
    // Near multiples of pi/2 and near +-1.
    for (int k = 1; k < 2000; ++k) {
        const double m = k * 0x1.921fb54442d18p+0;
        check(std::nextafter(m, 0.0), 1.0), check(m, -1.0), check(std::nextafter(m, 1e300), 1e-300);
        const double near_one = 1.0 - k * 0x1p-40;
        check(near_one, near_one), check(-near_one, 1e300);
    }
    EXPECT_EQ(differing, 0) << "first at " << std::hexfloat << first;
}

// asin, acos, atan and atan2 answer from a fast first step where its
// rounding is certain and from the double-double second step otherwise:
// wherever the first step answers, it must give the second step's bits (in
// both copies of the kernels), and it must answer nearly always, or the speed
// is lost. Random arguments over [-1, 1] (atan: [-30, 30]), over powers of
// two down to 2^-600 (the first steps stop at 2^-500), next to the points where
// the evaluation changes form (1/2, the tables' intervals, +-1), and for
// atan2 random directions of every quadrant with lengths over 2^-600..2^600.
TEST(PortableMath, FirstStepsGiveTheSecondStepsBits) {
    struct Copy {
        const char* name;
        bool (*asin_first)(double, double*), (*acos_first)(double, double*), (*atan_first)(double, double*);
        double (*asin_second)(double), (*acos_second)(double), (*atan_second)(double);
        bool (*atan2_first)(double, double, double*);
        double (*atan2_second)(double, double);
    };
    namespace d = pm::dekker::correctly_rounded;
    namespace f = pm::fused::correctly_rounded;
    const Copy copies[] = {
        {"plain", d::asin_first_step, d::acos_first_step, d::atan_first_step, d::asin_second_step,
         d::acos_second_step, d::atan_second_step, d::atan2_first_step, d::atan2_second_step},
        {"fused", f::asin_first_step, f::acos_first_step, f::atan_first_step, f::asin_second_step,
         f::acos_second_step, f::atan_second_step, f::atan2_first_step, f::atan2_second_step},
    };
    for (const Copy& c : copies) {
        kat::testing::Rng rng{23};
        long calls = 0, declined = 0, differing = 0;  // calls and declines where the first step serves
        double first_x = 0, first_y = 0;
        auto count = [&](bool served, bool answered, double r, double second, double y, double x) {
            calls += served;
            if (!answered) {
                declined += served;
            } else if (bits_of(r) != bits_of(second) && differing++ == 0) {
                first_y = y, first_x = x;
            }
        };
        auto check = [&](double x) {
            const double ax = std::fabs(x);
            const bool served = ax >= 0x1p-500 && ax < 1;
            double r;
            bool answered = c.asin_first(x, &r);
            count(served, answered, r, c.asin_second(x), x, 0);
            answered = c.acos_first(x, &r);
            count(served, answered, r, c.acos_second(x), x, 0);
            answered = c.atan_first(x, &r);
            count(ax >= 0x1p-500 && ax <= 0x1p500, answered, r, c.atan_second(x), x, 1);
        };
        auto check2 = [&](double y, double x) {
            const double ay = std::fabs(y), ax = std::fabs(x);
            const bool served = std::fmin(ay, ax) >= 0x1p-500 * std::fmax(ay, ax) && std::fmin(ay, ax) >= 0x1p-500 &&
                                std::fmax(ay, ax) <= 0x1p500;
            double r;
            const bool answered = c.atan2_first(y, x, &r);
            count(served, answered, r, c.atan2_second(y, x), y, x);
        };
        for (int i = 0; i < 150000; ++i) {
            check(2 * rng.uniform() - 1);
            const double sign = rng.uniform() < 0.5 ? -1 : 1;
            check(sign * std::ldexp(0.5 + 0.5 * rng.uniform(), -rng.integer(0, 600)));
            check(sign * std::ldexp(0.5 + 0.5 * rng.uniform(), rng.integer(0, 600)));  // atan
            check(60 * rng.uniform() - 30);
            const double turn = 2 * M_PI * rng.uniform(), length = std::ldexp(1.0, rng.integer(-600, 600));
            check2(length * std::sin(turn), length * std::cos(turn));
        }
        for (int j = 1; j <= 256; ++j)
            for (int k = -32; k <= 32; ++k) {
                const double x = j / 256.0 + k * 0x1p-52;
                check(x), check(-x), check2(x, 1.0), check2(-1.0, -x);
            }
        for (int k = 1; k < 4000; ++k) check(1.0 - k * 0x1p-53), check(-1.0 + k * 0x1p-53);
        EXPECT_EQ(differing, 0) << c.name << ": first at " << std::hexfloat << first_y << ", " << first_x;
        // The bound is 2^-62 of the value: about 2^-8 of the arguments lie
        // within it of a rounding boundary; a first step that declines far
        // more often than that has a fault even where it gives the right bits.
        EXPECT_LT(declined, calls / 100) << c.name << ": " << declined << " of " << calls;
        EXPECT_GT(calls, 1000000) << c.name;
    }
}

// The bound the first steps' rounding test rests on: their values hi + lo lie
// within 2^-63 of the exact ones, relatively (kFirstStepBound is twice that),
// measured against the double-double second steps (about 2^-80) where the
// terms of the first steps matter most: at the ends of the tables' intervals
// (|d| = 1/256), near 1/2 and near 1 (through the square root, with its low
// part), for quotients of atan2 with a low part, and at random.
TEST(PortableMath, FirstStepsWithinTheirBound) {
    namespace d = pm::dekker::correctly_rounded;
    namespace f = pm::fused::correctly_rounded;
    kat::testing::Rng rng{29};
    double worst = 0, worst_y = 0, worst_x = 0;
    auto record = [&](const double first[2], const double second[2], double y, double x) {
        const double error = std::fabs((first[0] - second[0]) + (first[1] - second[1])) / std::fabs(second[0]);
        if (error > worst) worst = error, worst_y = y, worst_x = x;
    };
    auto check = [&](double x) {
        if (!(std::fabs(x) >= 0x1p-500 && std::fabs(x) < 1)) return;  // where the first step serves
        for (auto steps : {d::asin_steps, d::acos_steps, f::asin_steps, f::acos_steps}) {
            double first[2], second[2];
            steps(x, first, second);
            record(first, second, x, 0);
        }
    };
    auto check2 = [&](double y, double x) {  // both of the same order, within 2^-500..2^500
        for (auto steps : {d::atan2_steps, f::atan2_steps}) {
            double first[2], second[2];
            steps(y, x, first, second);
            record(first, second, y, x);
        }
    };
    for (int j = 0; j <= 256; ++j)
        for (int k = -8; k <= 8; ++k) {
            const double x = (2 * j + 1) / 512.0 + k * 0x1p-50;  // the ends of the intervals (j/128 +- 1/256)
            check(x), check(-x);
            if (x <= 1) check2(x, 1.0), check2(-1.0, -x), check2(3 * x, 3.0);
        }
    for (int i = 0; i < 100000; ++i) {
        check(2 * rng.uniform() - 1);
        check(1 - std::ldexp(rng.uniform(), -rng.integer(1, 52)));
        check(std::ldexp(0.5 + 0.5 * rng.uniform(), -rng.integer(1, 499)));
        check2(std::ldexp(0.5 + 0.5 * rng.uniform(), -rng.integer(1, 499)), 1.0);
        check(0.5 + std::ldexp(rng.uniform() - 0.5, -rng.integer(1, 40)));
        const double turn = 2 * M_PI * rng.uniform();
        check2(std::sin(turn), std::cos(turn));
    }
    EXPECT_LT(worst, 0x1p-63) << "at " << std::hexfloat << worst_y << ", " << worst_x << ": " << worst;
    std::printf("first steps of asin, acos, atan2: largest relative error 2^%.1f\n", std::log2(worst));
}

// ERFA's C sources are compiled with their sin, cos and atan2 mapped to these
// functions (core/erfa_math.h): eraS2c and eraC2s, whose results are plain
// products of those functions' values, give the bits of the same products
// computed here, on random directions and on arguments where glibc 2.36 gives
// another last bit (its sin of the first theta, cos of the second phi, atan2
// of the first vector's y and x).
TEST(PortableMath, ErfaComputesWithThem) {
    kat::testing::Rng rng{7};
    std::vector<std::pair<double, double>> angles{{0x1.813f0b894ea18p-1, 0.25}, {0.5, -0x1.3fea3b3cf9ad4p+2}};
    std::vector<std::array<double, 3>> vectors{{0x1.046432ece3a8cp+1, 0x1.089b01314271p-2, 0.75}};
    for (int i = 0; i < 2000; ++i) {
        angles.emplace_back(14 * rng.uniform() - 7, 3.2 * rng.uniform() - 1.6);
        vectors.push_back({2 * rng.uniform() - 1, 2 * rng.uniform() - 1, 2 * rng.uniform() - 1});
    }
    int differing = 0;
    for (const auto& [theta, phi] : angles) {
        double c[3];
        eraS2c(theta, phi, c);
        const double cp = pm::cos(phi);
        differing += bits_of(c[0]) != bits_of(pm::cos(theta) * cp) || bits_of(c[1]) != bits_of(pm::sin(theta) * cp) ||
                     bits_of(c[2]) != bits_of(pm::sin(phi));
    }
    for (std::array<double, 3> v : vectors) {
        double theta, phi;
        eraC2s(v.data(), &theta, &phi);
        const double d2 = v[0] * v[0] + v[1] * v[1];
        differing += bits_of(theta) != bits_of(pm::atan2(v[1], v[0])) ||
                     bits_of(phi) != bits_of(pm::atan2(v[2], std::sqrt(d2)));
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
