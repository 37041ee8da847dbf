// reduction: the forward reduction of one meteor, from its radiant and
// velocity to its heliocentric orbit (the public orbit_from_radiant of
// kat/reduction.hpp), as a chain of small steps:
//
//   site and time -> the Sun -> the radiant of date -> (apparent values: the
//   Earth's rotation -> the Earth's attraction) -> the geocentric velocity ->
//   the Earth's velocity -> the heliocentric state -> the elements of 1950.0
//   -> the equinox of the input.
//
// Each step is a pure function from the values of earlier steps to a struct of
// its own values (kat/reduction_trace.hpp); the debug trace is those structs,
// the result (ForwardReduction) is separate. Angles are degrees at every
// interface and radians inside, with RAD of angles.h; speeds in km/s,
// distances in km or AU as named.
#pragma once

#include "frames.h"
#include "kat/reduction.hpp"
#include "kat/reduction_trace.hpp"

namespace kat {

/* ---------------------------------------------------------------------------
   Constants of the forward reduction. Every number that the reduction uses is named
   here with what it is and where it comes from.
   --------------------------------------------------------------------------- */
namespace reduction_const {

// ---- The Earth model (Bessel ellipsoid) ----------------------------------------
// Equatorial radius of the Bessel ellipsoid, km.
inline constexpr double EARTH_A_KM = 6377.3972;
// Eccentricity of the Bessel ellipsoid.
inline constexpr double EARTH_E = 0.08169683;
// Rotation speed of the Earth's surface at the equator, km/s.
inline constexpr double EARTH_ROTATION_KMS = 0.465;
// Twice the Earth's gravitational constant 2 GM = 2 x 398603 km^3/s^2: the
// square of the escape speed at distance r is this divided by r.
inline constexpr double TWICE_GM_EARTH = 797206.0;

// ---- Sidereal time ---------------------------------------------------------------
// Greenwich mean sidereal time in hours: UT hours + 6.69736 + 2400.0513 T
// (T Julian centuries from J2000.0), then the equation of the equinoxes as one
// term 0.00029 h sin(1934 T + 235 deg) (the 18.6-year term of the Moon's node).
inline constexpr double GMST_AT_J2000_H = 6.69736;
inline constexpr double GMST_RATE_H_PER_CENTURY = 2400.0513;
inline constexpr double EQEQ_AMPLITUDE_H = 0.00029;

// ---- The Moon's node, in the nutation terms -----------------------------------
// Argument 1934 T + 235 degrees: the mean longitude of the Moon's ascending node
// (retrograde, period 18.6 years; the sign only changes the phase convention).
inline constexpr double NODE_RATE_DEG_PER_CENTURY = 1934.0;
inline constexpr double NODE_PHASE_DEG = 235.0;
// Argument 72002 T + 201 degrees: twice the Moon's mean longitude.
inline constexpr double MOON2L_RATE_DEG_PER_CENTURY = 72002.0;
inline constexpr double MOON2L_PHASE_DEG = 201.0;
// Nutation in obliquity, degrees: 0.00256 cos(node term) + 0.00015 cos(2L term)
// (9.2" and 0.55").
inline constexpr double DEPS_NODE_DEG = 0.00256;
inline constexpr double DEPS_MOON2L_DEG = 0.00015;

// ---- The Earth's orbit (a Keplerian approximation) -------------------------------
// Longitude of the Earth's perihelion, degrees, and its motion per century.
inline constexpr double EARTH_PERIHELION_DEG = 102.921;
inline constexpr double EARTH_PERIHELION_RATE_DEG = 1.7;
// Amplitude of the correction of the Earth's direction of motion, degrees
// (about the orbital eccentricity 0.0167 in degrees).
inline constexpr double EARTH_MOTION_CORRECTION_DEG = 0.959;
// Mean obliquity of date, degrees: 23.43928 - 0.01301 T (T from J2000.0).
inline constexpr double OBLIQUITY_J2000_DEG = 23.43928;
inline constexpr double OBLIQUITY_RATE_DEG = 0.01301;
// Scale of the Earth's orbital speed, km/s: vis viva v = 29.766 sqrt(2/r - 1)
// with r in AU (29.766 km/s is the speed on a circular orbit of 1 AU).
inline constexpr double EARTH_ORBITAL_SPEED_KMS = 29.766;

// ---- The frame of the elements -----------------------------------------------------
// Obliquity of 1950.0, degrees, taking the heliocentric vectors from the
// equator to the ecliptic of 1950.0. Rounded to four decimals; the element
// change of frames.h (elements_1950_to_pq) uses the fuller 23.445788, and the two are kept
// apart because the reduction was fitted with this one.
inline constexpr double OBLIQUITY_1950_DEG = 23.4458;
// The astronomical unit, km.
inline constexpr double AU_KM = 149600000.0;
// km/s to the velocity unit in which the Sun's gravitational parameter is 1
// with lengths in AU: about 1 / 29.78 km/s, the speed on a circular orbit of
// 1 AU.
inline constexpr double KMS_TO_GAUSS_UNIT = 0.0335783;

// ---- Time -----------------------------------------------------------------------------
// MJD of J2000.0 (2000 January 1, 12h), days in a Julian century, hours in a
// Julian century (36525 x 24).
inline constexpr double MJD_J2000 = 51544.5;
inline constexpr double DAYS_PER_CENTURY = 36525.0;
inline constexpr double HOURS_PER_CENTURY = 876600.0;

// ---- Epochs -----------------------------------------------------------------------------
inline constexpr double EPOCH_1950 = 1950.0;
inline constexpr double EPOCH_2000 = 2000.0;

}  // namespace reduction_const

/* ---------------------------------------------------------------------------
   The steps of the chain, in order. Each takes the values of the steps before
   it and returns its own; a step that can fail returns its status beside.
   --------------------------------------------------------------------------- */

/* reduction_input_status: the check of the values given to orbit_from_radiant
   (both models; core/api_checks.cpp): Ok, or BadInstant, BadRadiant, BadSpeed
   or BadSite for the first that cannot be taken (kat/reduction.hpp). */
ReductionStatus reduction_input_status(const UtInstant& t, const Radiant& radiant, double v_kms, const Site& site);

/* sun_at: the Sun at the instant.
   Given:     t   the instant, UT
   Returned:  ET - UT (s); the Sun's geometric longitude on the mean equinox of
              date (sun_position, equinox of date); its distance (AU) and geocentric
              position on the equator and equinox of 1950.0 (sun_position, 1950.0). */
SunStep sun_at(const UtInstant& t);

/* time_arguments: the time arguments of the reduction.
   Given:     t      the instant, UT
              sun    for ET - UT
   Returned:  the hour; the time of day hour + minute/60 + second/3600 (UT);
              the decimal year Y + (M - 1)/12 + D/360 (the epoch "of
              date" of the precessions); the MJD of 0h; the time of day in ET,
              hour + minute/60 + (second + ET - UT)/3600; Julian centuries of
              ET from J2000.0, (MJD - 51544.5)/36525 + ET/876600. */
TimeStep time_arguments(const UtInstant& t, const SunStep& sun);

/* radiant_of_date: the radiant as given, precessed to the mean equinox of
   date (precess_radec, Newcomb), and its direction cosines.
   Given:     radiant  degrees, mean equator and equinox `equinox`
              equinox  B1950 or J2000
              time     for the decimal year of the date */
RadiantOfDateStep radiant_of_date(const Radiant& radiant, Equinox equinox, const TimeStep& time);

/* earth_rotation: apparent values freed of the Earth's rotation.
   Given:     site, time, radiant   the steps before
              v_kms                 the observed speed, km/s
   Returned:  Greenwich mean sidereal time 6.69736 h + 2400.0513 T + UT with
              the equation of the equinoxes 0.00029 h sin(1934 T + 235 deg),
              reduced by whole days and 24 h added (0-48 h); the local
              sidereal angle; the observed velocity vector (away from the
              radiant, equator of date); the site's eastward rotation velocity
              0.465 cos(phi)/sqrt(1 - e^2 sin^2 phi) km/s, which is added to it
              (the height does not enter); the speed and the direction freed of
              the rotation. */
RotationStep earth_rotation(const SiteStep& site, const TimeStep& time, const RadiantOfDateStep& radiant,
                            double v_kms);

/* earth_attraction: the geocentric speed and the zenith attraction.
   Given:     site, time, radiant, rotation   the steps before
   Returned:  status: GeocentricDistanceNotPositive for a site at or below the
              centre, TooSlow when V^2 - 2 GM/r <= 0 (with the escape speed
              sqrt(2 GM/r) as least_speed_kms), Ok otherwise; and for Ok:
              VG = sqrt(V^2 - 2 GM/r) (2 GM = 797206 km^3/s^2), the radiant
              moved away from the zenith along its azimuth by
              2 arctan((V - VG)/(V + VG) tan(z/2)), z the zenith distance of
              the radiant as given, on the equator of date and of 1950.0. */
ReductionStatus earth_attraction(const SiteStep& site, const TimeStep& time, const RadiantOfDateStep& radiant,
                                 const RotationStep& rotation, AttractionStep& out);

/* geocentric_velocity: the velocity vector VG (-x, -y, -z) of a radiant with
   direction cosines (x, y, z), equator of date. */
GeocentricVelocityStep geocentric_velocity(double vg_kms, double x, double y, double z);

/* earth_velocity: the Earth's heliocentric velocity, equator of date, from a
   Keplerian orbit fitted to the Sun's longitude L and distance r.
   Returned:  the Earth's perihelion longitude 102.921 + 1.7 T deg; the
              direction of motion L - 90 + 0.959 sin(L - perihelion) deg; the
              true obliquity of date (23.43928 - 0.01301 T deg plus the
              nutation 0.00256 cos(node) + 0.00015 cos(2 L_moon) deg); the
              direction cosines of the motion on the equator of date; the
              speed by vis viva, 29.766 sqrt(2/r - 1) km/s. */
EarthVelocityStep earth_velocity(const SunStep& sun, const TimeStep& time);

/* heliocentric_state: the meteoroid's heliocentric velocity (the Earth's plus
   the geocentric, precessed from the equator of date to 1950.0 and turned to
   the ecliptic of 1950.0 by 23.4458 deg) and position (the site's offset from
   the Earth's centre, taken with the east longitude itself, plus the Earth's
   position opposite the Sun, AU), and the velocity in the units in which
   GM(Sun) = 1 with AU (km/s x 0.0335783). */
HeliocentricStep heliocentric_state(const SiteStep& site, const SunStep& sun, const TimeStep& time,
                                    const EarthVelocityStep& earth, const GeocentricVelocityStep& geocentric);

/* elements_1950: the osculating elements on the ecliptic and equinox of
   1950.0 from the heliocentric state: h = r x v, a by vis viva
   (1/a = 2/r - v^2), e from h^2 = a (1 - e^2), q = a (1 - e) (h^2/(1 + e) for
   a parabola), i from h_z, the node from (-h_x, h_y) folded onto the
   ascending side, the true anomaly from r = h^2/(1 + e cos f) (after
   perihelion when r.v >= 0), omega = argument of latitude - f. Arguments of
   arccos and square roots that rounding carries past their domain are
   clamped. */
ElementsStep elements_1950(const HeliocentricStep& state);

}  // namespace kat
