// kat/angles.hpp: the angle units of the kat API. Angles are degrees at every
// interface; the few quantities in radians say so in their names (_rad), and
// these constants convert them.
//
// Part of the kat library (kat::core).
#pragma once

namespace kat {

// Half a turn, radians: the double nearest to pi (the value of arccos(-1)
// correctly rounded).
inline constexpr double kPi = 3.14159265358979323846264338327950288;

// Radians per degree, pi/180: radians = degrees * kRadiansPerDegree, degrees =
// radians / kRadiansPerDegree.
inline constexpr double kRadiansPerDegree = kPi / 180.0;

}  // namespace kat
