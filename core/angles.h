// angles: the angle constants and the small rules of angle arithmetic that the
// core's computations share (the frames of frames.h, the inverse methods, the
// perihelion direction).
//
// Each rule is written once here and evaluated exactly as the formulas of the
// computations state it (operations in the same order, no fused multiply-add:
// the library is built with -ffp-contract=off), so that moving a computation
// onto these helpers changes no bit of its results.
//
// RAD is in namespace kat, where every computation has used it; the other
// names are in kat::angles.
#pragma once

#include <cmath>

#include "kat/angles.hpp"
#include "portable_math.h"

namespace kat {

// Degrees to radians: pi/180 (kat/angles.hpp, the API's own constant). Angles
// are degrees at every interface of the core and radians inside a computation.
inline constexpr double RAD = kRadiansPerDegree;

namespace angles {

// Half a turn, radians: the double nearest to pi, arccos(-1).
inline constexpr double PI = kPi;
// A full turn, radians: 2 pi (the doubling is exact).
inline constexpr double TWO_PI = 2.0 * PI;

/* atan_of_quotient: atan(y/x), radians, in [-pi/2, pi/2].
   Given:     y, x   any doubles
   Returned:  atan(y/x); 0 for x = y = 0 exactly (a direction that does not
              exist, taken as 0 so that no NaN arises); x = 0 alone gives the
              infinite quotient and so +-pi/2, as the formulas intend. */
inline double atan_of_quotient(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    return portable_math::atan(y / x);
}

/* sqrt_or_zero: the guarded square root.
   Given:     x
   Returned:  sqrt(x) when x > 0, otherwise 0 (a NaN included)
   Notes:     for the root of a difference of squares (1 - e^2, 1 - cos^2 v,
              ...) that can only fall below zero by rounding: such a
              difference gives 0, not a NaN. */
inline double sqrt_or_zero(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

/* place_in_full_turn: the quadrant rule for an angle t = atan(y/x).
   Given:     t          atan(y/x), in the unit of half_turn
              y, x       the components whose quotient gave t
              half_turn  half a turn in that unit (pi, or 180 for degrees)
   Returned:  t plus a full turn when x > 0 and y <= 0, plus half a turn when
              x <= 0, unchanged otherwise: the direction of (x, y) in
              [0, full turn], exactly a full turn for x > 0, y = 0.
   Notes:     1. The full turn is 2 * half_turn, exact in binary. Unlike atan2
                 the result is never negative, and (x > 0, y = 0) gives a full
                 turn, not 0: the results of the computations keep that.
              2. x = +0 exactly counts as x <= 0 while y/x is +-infinity, so
                 (+0, y) gives the direction opposite to (0, y). The callers'
                 x is a cosine (or a sum of products of cosines), which is
                 never exactly zero for an angle in doubles. */
inline double place_in_full_turn(double t, double y, double x, double half_turn) {
    if (x > 0) {
        if (y <= 0) t = t + 2.0 * half_turn;
    } else {
        t = t + half_turn;
    }
    return t;
}

/* full_turn: the direction of (x, y), radians in [0, 2 pi]: the quadrant rule
   applied to atan_of_quotient(y, x). */
inline double full_turn(double y, double x) {
    return place_in_full_turn(atan_of_quotient(y, x), y, x, PI);
}

/* full_turn_deg: the direction of (x, y), degrees in [0, 360]: the quadrant
   rule applied in degrees to atan_of_quotient(y, x)/RAD (so not bit for bit
   full_turn(y, x)/RAD: the turn is added after the conversion). */
inline double full_turn_deg(double y, double x) {
    return place_in_full_turn(atan_of_quotient(y, x) / RAD, y, x, 180.0);
}

/* remove_whole_turns: x - INT(x/turn) turn, INT truncating toward zero.
   Given:     x      an angle
              turn   a full turn in the unit of x (TWO_PI or 360)
   Returned:  x reduced into (-turn, turn), keeping its sign: a negative angle
              stays negative. */
inline double remove_whole_turns(double x, double turn) { return x - std::trunc(x / turn) * turn; }

/* reduce_turn: an angle in radians with its whole turns removed
   (remove_whole_turns with 2 pi); a negative angle stays negative. */
inline double reduce_turn(double x) { return remove_whole_turns(x, TWO_PI); }

/* wrap_turn: an angle in radians brought into [0, 2 pi) the way the
   computations do it: one turn added when it is negative, then its whole turns
   removed. Exact for an angle above -2 pi (every angle that the callers
   build); a smaller one stays negative. */
inline double wrap_turn(double x) {
    if (x < 0) x = x + TWO_PI;
    return reduce_turn(x);
}

/* ra_deg_of: the right ascension of the direction (x, y), degrees in
   [0, 360]: atan2(y, x)/RAD, with 360 added once when it is negative. */
inline double ra_deg_of(double y, double x) {
    double ra = portable_math::atan2(y, x) / RAD;
    if (ra < 0.0) ra = ra + 360.0;
    return ra;
}

/* wrap_360: an angle in degrees reduced to [0, 360) by the remainder of a
   division (fmod, exact): any finite angle, of either sign. */
inline double wrap_360(double x) {
    double r = std::fmod(x, 360.0);
    if (r < 0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

/* wrap_2pi: an angle in radians reduced to [0, 2 pi) by the remainder of a
   division (fmod, exact): any finite angle, of either sign. */
inline double wrap_2pi(double x) {
    double r = std::fmod(x, TWO_PI);
    if (r < 0) r += TWO_PI;
    return r >= TWO_PI ? 0.0 : r;
}

}  // namespace angles
}  // namespace kat
