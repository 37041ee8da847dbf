/* erfa_math.h: the elementary functions of ERFA's C sources, mapped to the
   core's correctly rounded ones (portable_math.h).

   cmake/erfa.cmake compiles the ERFA release of third_party/erfa on every
   platform with this header forced in front of each source file (-include):
   <math.h> is read first, then every later use of sin, cos, tan, atan and
   atan2 in ERFA names kat_portable_sin and its kin, plain C functions defined
   in portable_math.cpp. So the precession-nutation, the Earth's ephemeris and
   the site's position of the modern model give the same bits on Linux and
   Windows, and in any program that links the installed library, with no
   trick of the linker. (ERFA's other functions of <math.h> are sqrt, fabs,
   fmod, exact or correctly rounded by IEEE 754 everywhere, and exp, log and
   pow in routines the core does not call.)

   portable_math.cpp includes this header from C++ for the declarations. */
#ifndef KAT_ERFA_MATH_H
#define KAT_ERFA_MATH_H

#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

double kat_portable_sin(double x);
double kat_portable_cos(double x);
double kat_portable_tan(double x);
double kat_portable_atan(double x);
double kat_portable_atan2(double y, double x);

#ifdef __cplusplus
}
#else
#define sin kat_portable_sin
#define cos kat_portable_cos
#define tan kat_portable_tan
#define atan kat_portable_atan
#define atan2 kat_portable_atan2
#endif

#endif
