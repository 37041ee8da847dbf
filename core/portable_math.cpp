// The elementary functions of portable_math.h: double-double evaluation
// (about 80 bits and more), a single rounding at the end, behind a fast first
// step with a rounding test for asin, acos, atan and atan2
// (portable_math_kernels.inc). Each function takes the kernels with the fused
// multiply-add where the processor has it (portable_math_fused.cpp) and the
// plain ones otherwise: the same bits either way, the fused ones faster.
#include "portable_math.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "erfa_math.h"
#include "portable_math_tables.h"

namespace kat::portable_math {

namespace dekker {
#include "portable_math_kernels.inc"
}  // namespace dekker



// ---- The functions of portable_math.h ---------------------------------------------------

namespace {

#if defined(KAT_LIBC_MATH)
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
#endif

#ifdef KAT_PORTABLE_MATH_HAS_FUSED
// The processor's fused multiply-add, asked once; until then (a static
// initializer elsewhere that computes a sine) the plain kernels, with the
// same bits.
bool processor_has_fma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}
const bool g_fused = processor_has_fma();

// The fused kernels where the processor has them.
namespace dispatched {
namespace d = dekker::correctly_rounded;
namespace f = fused::correctly_rounded;
inline double sin(double x) { return g_fused ? f::sin(x) : d::sin(x); }
inline double cos(double x) { return g_fused ? f::cos(x) : d::cos(x); }
inline double tan(double x) { return g_fused ? f::tan(x) : d::tan(x); }
inline void sincos(double x, double* s, double* c) { g_fused ? f::sincos(x, s, c) : d::sincos(x, s, c); }
inline double asin(double x) { return g_fused ? f::asin(x) : d::asin(x); }
inline double acos(double x) { return g_fused ? f::acos(x) : d::acos(x); }
inline double atan(double x) { return g_fused ? f::atan(x) : d::atan(x); }
inline double atan2(double y, double x) { return g_fused ? f::atan2(y, x) : d::atan2(y, x); }
inline double hypot(double x, double y) { return g_fused ? f::hypot(x, y) : d::hypot(x, y); }
}  // namespace dispatched
#endif

#if defined(KAT_LIBC_MATH)
namespace impl = libc;
#elif defined(KAT_PORTABLE_MATH_HAS_FUSED)
namespace impl = dispatched;
#else
namespace impl = dekker::correctly_rounded;
#endif

#ifdef KAT_MATH_COUNTS
std::atomic<std::uint64_t> g_calls[static_cast<int>(Function::Count)];
std::atomic<std::uint64_t> g_slow[static_cast<int>(Function::Count)];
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

bool fused_kernels_in_use() {
#if defined(KAT_PORTABLE_MATH_HAS_FUSED) && !defined(KAT_LIBC_MATH)
    return g_fused;
#else
    return false;
#endif
}

void note_slow_path([[maybe_unused]] Function f) {
#ifdef KAT_MATH_COUNTS
    g_slow[static_cast<int>(f)].fetch_add(1, std::memory_order_relaxed);
#endif
}

CallCounts call_counts() {
    CallCounts c{};
#ifdef KAT_MATH_COUNTS
    for (int f = 0; f < static_cast<int>(Function::Count); ++f) {
        c.calls[f] = g_calls[f].load(std::memory_order_relaxed);
        c.slow[f] = g_slow[f].load(std::memory_order_relaxed);
    }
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
