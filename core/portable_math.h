// portable_math: the elementary functions the computations use (sine, cosine,
// tangent, their inverses, the hypotenuse), one implementation compiled on
// every platform, so that the program gives the same bits, and the same
// printed digits, on Linux and on Windows, whose C libraries compute these
// functions differently in the last bit (and on Windows differently from one
// version of the system's DLL to the next).
//
// The results are correctly rounded except where the exact value lies within
// about 2^-20 of a unit in the last place of a rounding boundary: each
// function is evaluated in double-double arithmetic (a sum of two doubles,
// about 80 bits and more) and rounded once at the end. The arguments of sin,
// cos and tan are reduced exactly, with 2/pi to 1280 bits for the largest
// ones. asin, acos, atan and atan2 first try a faster evaluation with a proven
// error bound (2^-63 of the value) and Ziv's rounding test: where it shows
// that the rounding is certain, its result is the correctly rounded value and
// so the double-double one's bits; elsewhere (about 3 calls in 1000) the
// double-double evaluation answers.
// Only the operations of IEEE 754 double precision are used (no fused
// multiply-add, no extended precision), so the bits do not depend on the
// processor or the compiler's choices either.
//
// The core calls these functions by name (portable_math::sin, never std::sin
// for these eight), and ERFA's C sources are compiled to call them too
// (erfa_math.h), so every program built here and every program that links the
// installed library computes the same bits.
#pragma once

#include <cstdint>

namespace kat::portable_math {

// Radians in, radians out; NaN for an infinite or NaN argument.
double sin(double x);
double cos(double x);
double tan(double x);
// Both at once, as the compiler asks for them when a program takes both of
// one angle; the same bits as sin(x) and cos(x).
void sincos(double x, double* s, double* c);

// sincos as a value: {sin x, cos x}, the bits of sin(x) and cos(x), for the
// computations that take both of one angle (one reduction of the argument
// instead of two).
struct SinCos {
    double sin, cos;
};
inline SinCos sin_cos(double x) {
    SinCos r;
    sincos(x, &r.sin, &r.cos);
    return r;
}

// Radians out: asin and atan in [-pi/2, pi/2], acos in [0, pi], atan2(y, x)
// the direction of (x, y) in [-pi, pi] with the C library's rules for zeros
// and infinities; NaN outside the domain (|x| > 1 for asin and acos).
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);

// sqrt(x^2 + y^2) without overflow or underflow on the way; +inf when either
// is infinite (even with a NaN).
double hypot(double x, double y);

// The two implementations of the functions above (portable_math_kernels.inc),
// for the tests that compare them: plain double operations everywhere, and on
// x86-64 the same with the fused multiply-add for the exact products
// (fused::, only where the processor has it); the functions above take the
// fused ones when fused_kernels_in_use().
namespace dekker::correctly_rounded {
#include "portable_math_kernel_names.inc"
}  // namespace dekker::correctly_rounded
namespace fused::correctly_rounded {
#include "portable_math_kernel_names.inc"
}  // namespace fused::correctly_rounded
bool fused_kernels_in_use();

// The functions counted in a build with KAT_MATH_COUNTS (CMakeLists.txt), for
// the measurements of the calls per data line; in the other builds no count is
// kept and call_counts() gives zeros.
enum class Function { Sin, Cos, Tan, Sincos, Asin, Acos, Atan, Atan2, Hypot, Count };
inline constexpr const char* kFunctionNames[] = {"sin", "cos", "tan", "sincos", "asin", "acos", "atan", "atan2",
                                                 "hypot"};
struct CallCounts {
    std::uint64_t calls[static_cast<int>(Function::Count)];  // every call since the start of the program
    std::uint64_t slow[static_cast<int>(Function::Count)];   // of them, those the fast first step declined
};
CallCounts call_counts();
// Counts a declined first step (in the counting builds; nothing otherwise).
void note_slow_path(Function f);

}  // namespace kat::portable_math
