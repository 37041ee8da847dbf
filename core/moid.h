// moid: the closest approach of two orbits and the theoretical meteor radiant
// there.
//
// The minimum orbit intersection distance (MOID) of a comet's orbit and the
// Earth's orbit is the smallest distance between any point of the one and any
// point of the other, whatever the positions of the bodies on them. Meteoroids
// that left the comet along its orbit meet the Earth where the two orbits come
// closest, so the geocentric radiant and velocity of its shower are predicted
// from the comet's heliocentric velocity at its closest point minus the
// Earth's velocity at its own closest point, without turning or stretching the
// comet's orbit (the approach taken by most of today's studies of shower
// parents).
//
// Everything here is pure computation on values: no state, no I/O, no text;
// failures come back as status codes.
//
// Frames and units: orbital elements, positions and velocities are
// heliocentric, referred to the ecliptic and equinox J2000.0 (x toward the
// equinox, z toward the ecliptic north pole). Angles are degrees at every
// interface and radians inside; distances in AU; velocities in AU/day inside
// and in km/s where the name says so.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "frames.h"
#include "kat/moid.hpp"
#include "kat/orbit.hpp"

namespace kat {

/* ---------------------------------------------------------------------------
   Constants of the closest-approach computations.

   The inverse methods (inverse.h) carry their own rounded forms of two of
   these (inverse_const::GAUSS_K = 0.0172, inverse_const::KMS_PER_AU_DAY = 1731.5), and
   the forward reduction (reduction.h) its own astronomical unit
   (reduction_const::AU_KM =
   149600000 km): those reproduce their methods' printed results and are kept
   with them. The closest-approach method has no printed results to match, so
   it uses the defining values below; the difference is about 1e-4 of a
   velocity (0.005 km/s at 40 km/s).
   --------------------------------------------------------------------------- */
namespace moid_const {

// The Gaussian gravitational constant k, AU^(3/2) per day (Gauss 1809; IAU
// 1976 defining constant): the Sun's GM is k^2 AU^3/day^2. The mass of the
// Earth and Moon (1/328900.56 of the Sun's) is left out of the Earth's
// motion: it changes its speed by 1.5e-6 of itself (0.00005 km/s).
inline constexpr double GAUSS_K = 0.01720209895;
// The astronomical unit in km (IAU 2012 Resolution B2).
inline constexpr double AU_KM = 149597870.7;
// Seconds in a day.
inline constexpr double DAY_S = 86400.0;
// km/s in one AU/day.
inline constexpr double KMS_PER_AU_DAY = AU_KM / DAY_S;

// Julian epoch of J2000.0 and days in a Julian year (epoch_year arguments are
// Julian epochs: 2000.0 + (JD(TT) - 2451545.0)/365.25).
inline constexpr double J2000_YEAR = 2000.0;
inline constexpr double JULIAN_YEAR_DAYS = 365.25;
// MJD of J2000.0, 2000 January 1, 12h.
inline constexpr double J2000_MJD = 51544.5;

// Samples of the solar ephemeris taken over one Julian year, centred on the
// epoch, to fit the Earth's orbit (one a day).
inline constexpr int EARTH_FIT_SAMPLES = 366;

// Default grid of the global search: samples of true anomaly on each orbit.
// Half a degree apart: at 1 AU that is 0.009 AU along either orbit, far less
// than the size of the valley of any isolated minimum of the distance.
inline constexpr int MOID_GRID = 720;
// Samples of true anomaly on the orbit swept by the one-dimensional search
// against a nearly circular orbit (orbit_distance_minima): the Hermite cubic of
// each step's ends, with their exact derivatives, brackets minima that the
// grid's samples alone, twice as dense, would need to see.
inline constexpr int MOID_SCAN_SAMPLES = 360;
// An open orbit (e >= 1) is followed out to this heliocentric distance, AU.
inline constexpr double OPEN_ORBIT_MAX_R_AU = 100.0;
// Default largest MOID, AU, for which a radiant is predicted: beyond about
// 0.2 AU no shower of a parent is expected (the choice; showers of
// known parents lie well inside it, see the validation in tests/moid_test.cpp).
inline constexpr double RADIANT_MAX_MOID_AU = 0.2;

}  // namespace moid_const

// The orbits of the closest-approach routines are the public kat::Orbit
// (kat/orbit.hpp): ecliptic and equinox J2000.0; a is not read (the geometry
// takes q and e), and an orbit is checked by the public orbit_defect (any
// finite angle is reduced modulo 360 inside; an inclination outside 0..180 is
// taken for what its sine and cosine say).

// A point of an orbit: where a body on it is, and how fast it moves there.
struct OrbitPoint {
    double true_anomaly_deg = 0;  // v, degrees, from perihelion in the sense of motion
    Vec3 position_au;             // heliocentric, ecliptic J2000.0, AU
    Vec3 velocity_au_day;         // heliocentric, ecliptic J2000.0, AU/day
};

/* orbit_point: position and velocity on an orbit at a true anomaly.
   Given:     orbit               elements (orbit_defect empty)
              true_anomaly_deg    v, degrees; for e >= 1 it must lie inside the
                                  asymptotes, |v| < arccos(-1/e)
   Returned:  OrbitPoint; r = q(1 + e)/(1 + e cos v) along P cos v + Q sin v,
              velocity k sqrt(1/p) (-P sin v + Q (e + cos v)), p = q(1 + e)
   Notes:     P and Q are the unit vectors toward perihelion and 90 degrees
              further along the motion (e.g. Danby, Fundamentals of Celestial
              Mechanics, 2nd ed., section 6.3). */
OrbitPoint orbit_point(const Orbit& orbit, double true_anomaly_deg);

// The Earth's heliocentric orbit fitted to the solar ephemeris.

/* MoidStatus: how a routine of the closest-approach method ended (the one
   status of this module; the public API turns it into OrbitDefect). */
enum class MoidStatus : int {
    Ok = 0,
    BadOrbitA,   // the first orbit (the comet's) fails orbit_defect
    BadOrbitB,   // the second orbit (the Earth's) fails orbit_defect
    BadOptions,  // a grid below 16 samples, a reach not above both perihelia, or a threshold not > 0
    BadEpoch,    // an epoch that is not a finite number
};

struct EarthOrbit {
    MoidStatus status = MoidStatus::Ok;  // Ok or BadEpoch
    Orbit orbit;                 // osculating-like mean ellipse, ecliptic J2000.0
    double epoch_year = 2000.0;  // Julian epoch at the middle of the fitted year
    double rms_residual_au = 0;  // rms distance of the ephemeris' Earth from the ellipse
    double max_residual_au = 0;  // largest such distance
};

/* earth_orbit_from_ephemeris: the Earth's orbit as an ellipse fitted to the
   built-in solar ephemeris over one year.
   Given:     epoch_year  Julian epoch (2000.0 = J2000.0, 2000 January 1, 12h);
                          the year of the prediction
   Returned:  EarthOrbit: the ellipse (q, e, i, omega, node on the ecliptic and
              equinox J2000.0), the epoch and the residuals of the fit;
              status BadEpoch (and a zero orbit) when the epoch is not finite
   Notes:     1. sun_position (sun.h, equinox selector 2000) gives the Sun's
                 geocentric position on the mean equator J2000.0 at
                 EARTH_FIT_SAMPLES instants spread evenly over the Julian year
                 centred on the epoch; the Earth is opposite the Sun, and
                 turning by the obliquity of J2000.0 (frames.h,
                 astro::OBLIQUITY_2000_DEG) gives its heliocentric ecliptic
                 position.
              2. The plane is the mean of the planes of successive positions
                 (the sum of r_k x r_(k+1)); in it the conic
                 1/r = (1 + e cos(theta - theta_p))/p, linear in 1/p,
                 (e/p) cos theta_p and (e/p) sin theta_p, is fitted to the
                 positions by least squares. No time enters: only the shape
                 and place of the orbit matter for the closest approach, and
                 the speed follows from them with k.
              3. Why a fit and not the series' own mean elements (frames.h,
                 SUN_E, SUN_MEAN_LONGITUDE_*, SUN_DAT[0]): those refer to the
                 fixed ecliptic and equinox of 1950.0 and would need the
                 series' own frame change re-derived by hand; the fit goes
                 through sun_position itself, so the orbit is the one the rest of
                 the system uses for the Sun, in the frame of the comets'
                 elements, with the periodic terms (Moon, planets) averaged
                 out over the year. The residuals (rms about 2e-5 AU, at most
                 about 6e-5 AU) are those terms. At J2000.0 the fit gives
                 a = 1.000005 AU, e = 0.016714 and a longitude of perihelion
                 of 102.98 degrees (tests/moid_test.cpp compares them with
                 published mean elements).
              4. The series is meant for the twentieth and twenty-first
                 centuries; farther from them the fitted orbit follows the
                 series' secular terms wherever they lead. */
EarthOrbit earth_orbit_from_ephemeris(double epoch_year = moid_const::J2000_YEAR);

// One local minimum of the distance between two orbits.
struct MoidMinimum {
    double distance_au = 0;  // |position_a - position_b|, AU
    OrbitPoint a;            // the point on the first orbit
    OrbitPoint b;            // the point on the second orbit
};

// Settings of the global search.
struct MoidOptions {
    int grid_a = moid_const::MOID_GRID;  // true-anomaly samples on the first orbit (>= 16)
    int grid_b = moid_const::MOID_GRID;  // and on the second
    double open_orbit_max_r_au = moid_const::OPEN_ORBIT_MAX_R_AU;  // reach of an open orbit
    int scan = moid_const::MOID_SCAN_SAMPLES;  // samples of the orbit swept by the one-dimensional search (>= 16)
};


struct MoidResult {
    MoidStatus status = MoidStatus::Ok;
    std::vector<MoidMinimum> minima;  // every local minimum found, nearest first
};

/* orbit_distance_minima_by_grid: all local minima of the distance between
   two orbits by a search over a grid of both anomalies; the first is the
   MOID. The reference of orbit_distance_minima, and its fallback.
   Given:     a, b     the two orbits (for a prediction: the comet, then the
                       Earth)
              options  grid sizes and the reach of open orbits
   Returned:  MoidResult: status, and the minima sorted by distance, each with
              both points and both velocities
   Notes:     1. Global search: the squared distance is tabulated on a grid of
                 true anomalies (grid_a x grid_b; the whole circle for e < 1,
                 for e >= 1 the finite branch out to open_orbit_max_r_au), and
                 every grid point not above its eight neighbours is a
                 candidate. True anomaly spaces the samples by angle seen from
                 the Sun, so an orbit with e close to 1 is sampled as finely
                 near the Earth's distance as a circle.
              2. Refinement: Newton's method on the gradient of the squared
                 distance in the two anomalies, with the analytic first and
                 second derivatives of the positions, inside a trust radius
                 (two grid cells at first, doubled after each full step it
                 cut), each step halved until the distance decreases; along
                 a direction of zero or negative curvature the step goes the
                 whole radius downhill. Where it ends on a flat saddle (the
                 Hessian not clearly positive definite) it restarts one cell
                 away on both sides along the flat direction and keeps a
                 lower end. It ends where the connecting segment is
                 perpendicular to both orbits, the condition of a critical
                 point of the distance (Gronchi 2005, Celest. Mech. Dyn.
                 Astron. 93, 295).
              3. Candidates that converge to the same pair of points are one
                 minimum; a minimum that ends on the cut of an open orbit is
                 not a minimum of the orbit and is dropped.
              4. Where two orbits coincide along an arc (identical orbits,
                 coplanar concentric circles) the minima are not isolated and
                 one is returned per grid candidate.
              5. Cost: grid_a x grid_b distances and the refinement of each
                 candidate, about 5 milliseconds at the default 720 x 720. The search is symmetric: swapping a and b swaps
                 the points of each minimum. */
MoidResult orbit_distance_minima_by_grid(const Orbit& a, const Orbit& b, const MoidOptions& options = {});

/* orbit_distance_minima: all local minima of the distance between two orbits;
   the first is the MOID.
   Given, Returned: as orbit_distance_minima_by_grid
   Notes:     1. When one orbit is closed with e <= 0.2 (the Earth's), the
                 search is one-dimensional: the other orbit is sampled at
                 grid_a (or grid_b) true anomalies, and for each sample the
                 nearest point of the nearly circular orbit is found by
                 Newton's method on the normal condition in its eccentric
                 anomaly (a point outside the evolute of an ellipse has one
                 nearest point); the local minima of that nearest distance
                 along the sampled orbit, bracketed by the Hermite cubic of
                 neighbouring samples, are refined in both anomalies as the
                 grid's candidates are (see moid.cpp).
              2. Otherwise, or where the sampled orbit passes near the
                 evolute of the other (where a point has up to four normals to
                 it: within about a e^2 of its centre, in projection), the
                 grid search of orbit_distance_minima_by_grid.
              3. The same minima as the grid search (count, and distances to
                 well under 1e-8 AU: bench/moid_study.cpp compares them on
                 random orbits) in some 1/300 of its time. */
MoidResult orbit_distance_minima(const Orbit& a, const Orbit& b, const MoidOptions& options = {});


// The radiants of the closest-approach method are the public
// CloseApproachRadiant (kat/moid.hpp): one per local minimum of the distance.
struct MoidRadiants {
    MoidStatus status = MoidStatus::Ok;
    std::vector<CloseApproachRadiant> radiants;  // nearest approach first; empty when none is close enough
    double moid_au = std::numeric_limits<double>::quiet_NaN();  // the smallest distance found, AU, whatever the threshold (NaN: no minimum, or status not Ok)
};

/* radiants_at_moid: the theoretical radiants of an orbit's meteors at each
   close approach of the orbit to the Earth's.
   Given:     comet        the parent's (or a stream's) orbit, ecliptic and
                           equinox J2000.0 (elements of 1950.0 are carried
                           over first, frames.h elements_1950_to_2000)
              earth        the Earth's orbit (earth_orbit_from_ephemeris, or
                           the caller's own)
              max_moid_au  largest distance of a minimum that gets a radiant,
                           AU (> 0; default 0.2)
              options      as orbit_distance_minima
   Returned:  MoidRadiants: one radiant for every local minimum of the distance
              not farther than max_moid_au, nearest first
   Notes:     1. V_g = V_comet - V_earth, each the heliocentric velocity at its
                 own point of the minimum; the radiant is the direction of
                 -V_g (where the meteors come from), in ecliptic longitude and
                 latitude and, turned by the obliquity of J2000.0, in right
                 ascension and declination J2000.0 (frames.h radec_of_vector).
                 The solar longitude is the Earth's heliocentric ecliptic
                 longitude at its point plus 180 degrees.
              2. The simplification of the method: the meteoroid is given the
                 comet's velocity at the comet's point, although it meets the
                 Earth up to the MOID away from it; and the Earth's gravity is
                 not applied. So V_g is the geocentric velocity "at infinity"
                 and the radiant geocentric, as observed radiants are
                 published after correction for zenith attraction; no diurnal
                 aberration or Earth rotation enters.
              3. A comet whose orbit comes near the Earth's at both nodes
                 (1P/Halley) gets two radiants, one per minimum. */
MoidRadiants radiants_at_moid(const Orbit& comet, const Orbit& earth,
                              double max_moid_au = moid_const::RADIANT_MAX_MOID_AU,
                              const MoidOptions& options = {});

}  // namespace kat
