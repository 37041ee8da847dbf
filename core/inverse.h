// inverse: the inverse prediction. From a comet's (or meteoroid stream's)
// orbit it predicts the geocentric radiant and velocity of its meteors, the
// solar longitude at which they appear, and the distance between the Earth
// and the orbit.
//
// Two methods make the orbit meet the Earth's orbit:
//   - node_crossing_solutions, the node-crossing method (argument-of-perihelion adjustment), when
//     no date is given: it finds the points of the orbit at the Earth's
//     distance from the Sun and turns the orbit about the Sun so that each
//     becomes a node;
//   - solution_at_solar_longitude, the perihelion-distance method, when a solar longitude is given:
//     it changes q so that the orbit passes through the Earth's place.
// Pure computation: the result lines are made in formats/inverse_records.
//
// The elements refer to the ecliptic and equinox of 2000.0. Angles are degrees
// at every interface and radians inside; distances in AU, velocities in km/s
// at the interfaces and AU/day inside.
#pragma once

#include <array>
#include <optional>

#include "kat/inverse.hpp"
#include "kat/orbit.hpp"

namespace kat {

/* ---------------------------------------------------------------------------
   Constants of the inverse prediction.

   Both methods describe the Earth by the same fixed Keplerian ellipse and use
   the same velocity formulas, but their published forms rounded three of the
   derived numbers differently, and each method's printed results were computed
   with its own set:
     - sin e of the ecliptic-to-equator rotation: sin 23.4393 deg = 0.3977772,
       rounded to 0.39778 in node_crossing_solutions and cut to 0.39777 in solution_at_solar_longitude;
     - the constant y and z terms of the Earth's heliocentric velocity,
       k e cos(perihelion) turned to the equator = -0.0000589 and -0.0000255
       AU/day, rounded to -0.00006 and -0.00003 in node_crossing_solutions and cut to -0.00005
       and -0.00002 in solution_at_solar_longitude.
   So the two sets are kept apart (MethodConstants below) and neither is
   "corrected" to the other: the difference moves radiants by up to about
   0.01 degree, which shows in the last printed digit.
   --------------------------------------------------------------------------- */
namespace inverse_const {

// Eccentricities at or above this are replaced by it in the geometry (a
// parabola or hyperbola is treated as a very long ellipse); the results keep
// the input e.
inline constexpr double ECC_CAP = 0.9999;
// Eccentricities below this (a circular orbit, e = 0) are replaced by it in
// the geometry: both methods divide by e (cos E = (1 - r/a)/e and the cosine
// of the crossing anomaly), so e = 0 would give 0/0. 1e-6 changes a radiant by
// far less than its printed 0.1 degree. Not part of the published methods.
inline constexpr double ECC_FLOOR = 1e-6;

// node_crossing_solutions's iteration for the crossing distance R1 (AU).
inline constexpr double CROSSING_START_AU = 1.0;   // first guess of R1
inline constexpr double CROSSING_TOL_AU = 0.0001;  // |R1 - R2| below this ends the iteration
inline constexpr int CROSSING_PASSES = 10;         // passes per solution

// The Earth's orbit: r = p / (1 + e cos(L - perihelion)).
inline constexpr double EARTH_P_AU = 0.99972;       // semi-latus rectum a(1 - e^2), AU
inline constexpr double EARTH_ORBIT_E = 0.01672;    // eccentricity of the Earth's orbit
inline constexpr double EARTH_PERI_RAD = 1.7962;    // heliocentric longitude of perihelion,
                                                    // radians (as used; 102.914 deg)
inline constexpr double EARTH_PERI_SL_DEG = 282.9;  // the same as a solar longitude, degrees

// node_crossing_solutions's test of the side of the node: 1.5708 < u < 4.71239 rad is the
// descending side (u = 90 deg exactly, 1.570796 rad, counts as ascending).
inline constexpr double DESCENDING_FROM_RAD = 1.5708;
inline constexpr double DESCENDING_TO_RAD = 4.71239;

// Gaussian gravitational constant k, AU^(3/2)/day: the Sun's GM in the
// velocity formulas.
inline constexpr double GAUSS_K = 0.0172;
// Amplitudes of the Earth's velocity components on the equator, AU/day:
// k, k cos e and k sin e (x = -k sin L, y = k cos e cos L, z = k sin e cos L,
// L the Earth's heliocentric longitude).
inline constexpr double EARTH_VX_AMP = 0.0172;
inline constexpr double EARTH_VY_AMP = 0.01578;
inline constexpr double EARTH_VZ_AMP = 0.00684;
// Constant x term of the Earth's velocity, AU/day: -k e sin(perihelion), the
// part of the velocity that the ellipse adds to the circular motion.
inline constexpr double EARTH_VX_OFFSET = 0.00028;  // subtracted
// cos e of the ecliptic-to-equator rotation (both methods).
inline constexpr double COS_EPS = 0.91748;
// km/s in one AU/day (149597870 km / 86400 s = 1731.46).
inline constexpr double KMS_PER_AU_DAY = 1731.5;

// The three numbers in which the methods differ (see above).
struct MethodConstants {
    double sin_eps;          // sin e of the ecliptic-to-equator rotation
    double earth_vy_offset;  // constant y term of the Earth's velocity, AU/day, subtracted
    double earth_vz_offset;  // constant z term, AU/day, subtracted
};
inline constexpr MethodConstants WADJ_CONST = {0.39778, 0.00006, 0.00003};  // rounded
inline constexpr MethodConstants QADJ_CONST = {0.39777, 0.00005, 0.00002};  // cut

}  // namespace inverse_const

/* distance_to_earth_orbit: distance between the Earth and an orbit, at a solar longitude.
   Historical name: EARTHR.
   Given:     E, Q       eccentricity, perihelion distance (AU)
              W, AN, AI  argument of perihelion, ascending node, inclination,
                         degrees, ecliptic and equinox 2000.0
              SL         the Sun's longitude, degrees
   Returned:  DIST, AU
   Notes:     1. The Earth at SL is at distance 0.99972/(1 + 0.01672 cos(SL -
                 282.9)) and heliocentric longitude SL + 180. Its direction is
                 projected on the orbit plane (argument of latitude u), and the
                 orbit's point at u, r = q(1 + e)/(1 + e cos(u - w)), at
                 ecliptic latitude b = asin(sin i sin u), is compared with the
                 Earth in the radial and latitude directions only; the
                 difference in longitude is ignored.
              2. E is used as given (no cap). For e >= 1 a direction beyond the
                 asymptote gives a negative or infinite r; the caller writes
                 such a distance as asterisks. */
double distance_to_earth_orbit(double E, double Q, double W, double AN, double AI, double SL);

/* node_crossing_solutions: the node-crossing method (adjustment of the argument of perihelion).
   Historical name: WADJ.
   Given:     E          eccentricity
              Q          perihelion distance, AU
              W, AN, AI  argument of perihelion, node, inclination, degrees,
                         ecliptic and equinox 2000.0
   Returned:  NodeCrossingPrediction (kat/inverse.hpp; no defect): both
              solutions, what their iterations met, whether the orbit crosses
              the Earth's distance, and the third solution when it does not
   Notes:     1. e_c = E capped at 0.9999 (and floored at 1e-6, see ECC_FLOOR);
                 semi-latus rectum SP = (1 - e_c^2) q/(1 - e_c).
              2. For each solution the distance R1 (start 1 AU) is iterated:
                 the true anomaly v at which the comet is at R1 (+v, then -v),
                 its argument of latitude u, heliocentric longitude L, and the
                 Earth's distance R2 at L; ten passes at most, tolerance 1e-4 AU.
                 A tenth pass without convergence adds the line
                 "loop=10 over  R1,R2=...". When cos v leaves [-1, 1] the orbit
                 does not reach the Earth's distance: two message lines, and
                 the solution is computed from v = 0; the third solution is
                 solution_at_solar_longitude at the perihelion longitude + 180
                 (perihelion outside) or at the perihelion longitude
                 (aphelion inside).
              3. The orbit is turned so that the point becomes a node (w', node
                 L or L + 180, i' = asin|sin i cos(L - node)|, mirrored for a
                 retrograde orbit); the radiant is the Earth's velocity minus the
                 comet's on the equator (sin e 0.39778).
              4. earth_distance_au is distance_to_earth_orbit of the input
                 orbit (input e) at the solution's solar longitude; a = q/(1 -
                 e) with the input e, e and q as given.
              5. Preconditions (predict_inverse_line checks them): q > 0, e >= 0, finite
                 angles. */
NodeCrossingPrediction node_crossing_solutions(double E, double Q, double W, double AN, double AI);

/* solution_at_solar_longitude: the perihelion-distance method (adjustment of q).
   Historical name: QADJ.
   Given:     E, Q, W, AN, AI  the orbit as for node_crossing_solutions
              SL               the Sun's longitude, degrees, equinox 2000.0
   Returned:  RadiantPrediction (kat/inverse.hpp) with solar_longitude_deg = SL
   Notes:     1. e_c as in node_crossing_solutions. The Earth at SL (distance R_E, heliocentric
                 longitude SL + 180) is projected on the orbit plane: argument
                 of latitude u, true anomaly v = u - w.
              2. q' = R_E (1 + e_c cos v)/(1 + e_c) puts the orbit through the
                 Earth's distance at v; the orbit is turned so that the point is
                 a node at the Earth (w' = -v, node SL + 180 on the ascending
                 side; w' = 180 - v, node SL on the descending side);
                 i' = asin|cos x sin i|, mirrored when i > 90.
              3. Radiant as in node_crossing_solutions with the comet at distance R_E and solution_at_solar_longitude's
                 own constants (sin e 0.39777).
              4. earth_distance_au is the distance_to_earth_orbit formula with
                 e_c, computed in place. a = q'/(1 - e) with the input e (0
                 for e = 1 exactly). */
RadiantPrediction solution_at_solar_longitude(double E, double Q, double W, double AN, double AI, double SL);

}  // namespace kat
