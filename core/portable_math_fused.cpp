// The kernels of portable_math_kernels.inc with the fused multiply-add for
// the exact products (two_prod): compiled for x86-64 processors that have it
// (-mfma, CMakeLists.txt), and called only on those (portable_math.cpp asks
// the processor). Contraction stays off (-ffp-contract=off): the only fused
// operations are the explicit ones of two_prod, whose result is exact.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "portable_math.h"
#include "portable_math_tables.h"

#ifdef KAT_PORTABLE_MATH_HAS_FUSED
#define KAT_PORTABLE_MATH_FUSED
namespace kat::portable_math::fused {
#include "portable_math_kernels.inc"
}  // namespace kat::portable_math::fused
#else
// Elsewhere the names stand for the plain kernels (fused_kernels_in_use() is
// false, and the tests that compare the two find them equal by definition).
namespace kat::portable_math::fused::correctly_rounded {
namespace d = dekker::correctly_rounded;
bool asin_first_step(double x, double* r) { return d::asin_first_step(x, r); }
bool acos_first_step(double x, double* r) { return d::acos_first_step(x, r); }
double asin_second_step(double x) { return d::asin_second_step(x); }
double acos_second_step(double x) { return d::acos_second_step(x); }
void asin_steps(double x, double first[2], double second[2]) { d::asin_steps(x, first, second); }
void acos_steps(double x, double first[2], double second[2]) { d::acos_steps(x, first, second); }
bool atan_first_step(double x, double* r) { return d::atan_first_step(x, r); }
bool atan2_first_step(double y, double x, double* r) { return d::atan2_first_step(y, x, r); }
double atan_second_step(double x) { return d::atan_second_step(x); }
double atan2_second_step(double y, double x) { return d::atan2_second_step(y, x); }
void atan2_steps(double y, double x, double first[2], double second[2]) { d::atan2_steps(y, x, first, second); }
double sin(double x) { return d::sin(x); }
double cos(double x) { return d::cos(x); }
double tan(double x) { return d::tan(x); }
void sincos(double x, double* s, double* c) { d::sincos(x, s, c); }
double asin(double x) { return d::asin(x); }
double acos(double x) { return d::acos(x); }
double atan(double x) { return d::atan(x); }
double atan2(double y, double x) { return d::atan2(y, x); }
double hypot(double x, double y) { return d::hypot(x, y); }
}  // namespace kat::portable_math::fused::correctly_rounded
#endif
