// kat/moid.hpp: the radiants of a comet's (or a stream's) meteors predicted at
// the closest approach of its orbit to the Earth's orbit, the minimum orbit
// intersection distance (MOID).
//
// Part of the kat library (kat::core). Pure computation: no state, no I/O,
// thread-safe. Orbits are on the ecliptic and equinox of J2000.0; radiants on
// the equator and equinox of J2000.0.
#pragma once

#include <optional>
#include <vector>

#include "kat/orbit.hpp"
#include "kat/time.hpp"

namespace kat {

/* CloseApproachRadiant: the theoretical radiant at one local minimum of the
   distance between the orbit and the Earth's orbit.

   Fields:    radiant              geocentric radiant, degrees, J2000
              ecliptic_lon_deg,    the same direction in ecliptic longitude
              ecliptic_lat_deg     and latitude, degrees, J2000
              vg_kms               geocentric velocity, km/s, before the
                                   Earth's attraction (at infinity)
              solar_longitude_deg  the Sun's longitude (J2000) when the Earth
                                   is at its point of the minimum, degrees
              moid_au              the distance of the two orbits there, AU
              ascending            true when the comet's point lies on the
                                   half of its orbit of the ascending node
                                   (cos(omega + v) > 0) */
struct CloseApproachRadiant {
    Radiant radiant;
    double ecliptic_lon_deg = 0;
    double ecliptic_lat_deg = 0;
    double vg_kms = 0;
    double solar_longitude_deg = 0;
    double moid_au = 0;
    bool ascending = true;
};

/* CloseApproachStatus: whether radiants_at_close_approach found a MOID.

   Values:    Ok          the MOID was found
              BadEpoch    an epoch that is not a finite number, outside the
                          years kFirstYear..kLastYear (kat/time.hpp; -4000 to
                          8000 for the osculating orbit), or at which the
                          Earth's orbit cannot be formed
              OutOfReach  no point of the orbit comes within the search's
                          reach (an open or a very large orbit whose part
                          within 100 AU of the Sun, or an orbit whose
                          perihelion lies beyond it: q >= 100 AU): no
                          distance was found */
enum class CloseApproachStatus {
    Ok,
    BadEpoch,
    OutOfReach,
};

/* CloseApproachPrediction: what radiants_at_close_approach returns.

   Fields:    defect    why the orbit cannot be used (then nothing else is
                        set); empty when it was computed
              status    Ok, or why there is no MOID (then moid_au is NaN
                        and there are no radiants)
              moid_au   the MOID: the smallest distance between the orbit and
                        the Earth's orbit, AU (computed whatever the
                        threshold)
              radiants  one per local minimum of the distance not farther
                        than the threshold, nearest first; empty when none
                        is (or when the threshold is not a number > 0) */
struct CloseApproachPrediction {
    std::optional<OrbitDefect> defect;
    CloseApproachStatus status = CloseApproachStatus::Ok;
    double moid_au = 0;
    std::vector<CloseApproachRadiant> radiants;
};

// Largest MOID, AU, that gets a radiant unless the caller names another.
inline constexpr double kDefaultMaxMoidAu = 0.2;

/* EarthOrbitModel: which orbit of the Earth a MOID is measured against.

   Values:    Mean        the ellipse fitted to the built-in solar ephemeris
                          over the Julian year centred on the epoch: the
                          Moon's monthly pull and the planets' periodic terms
                          averaged out (the classic model)
              Osculating  the Earth's osculating heliocentric orbit at the
                          epoch (the modern model: the state of eraEpv00 at
                          the epoch taken as TDB, the Sun's GM
                          1.32712440041e20 m^3/s^2, the IAU 2006 ecliptic of
                          J2000.0), the convention of the MOIDs published with
                          the elements of the JPL Small-Body Database: give
                          the epoch of the orbit's elements */
enum class EarthOrbitModel {
    Mean,
    Osculating,
};

/* radiants_at_close_approach: the closest-approach (MOID) method.

   Given:     orbit        e, q (AU), peri, node, incl (degrees), J2000; a is
                           not read
              max_moid_au  largest distance of a minimum that gets a radiant,
                           AU (default 0.2)
              epoch_year   Julian epoch of the Earth's orbit (2000.0 is
                           J2000.0, JD 2451545.0 TDB): the year of the
                           prediction, or the epoch of the elements
              earth        the Earth's orbit: Mean (default) or Osculating
   Returned:  CloseApproachPrediction

   Notes:     1. The Earth's orbit is an ellipse fitted to the built-in solar
                 ephemeris over the Julian year centred on the epoch (rms
                 residual about 2e-5 AU).
              2. All local minima of the distance between the two orbits are
                 found by a search along the orbit (360 samples of its true
                 anomaly, the nearest point of the Earth's nearly circular
                 orbit to each) refined by Newton's method in both anomalies,
                 some 30 microseconds an orbit; where the orbit passes over
                 the centre of the Earth's orbit, by a grid of both true
                 anomalies (half a degree), some 5 milliseconds. An open
                 orbit (e >= 1) is followed out to 100 AU from the Sun. The
                 Earth's orbit of each model and epoch is made once and kept
                 (safe from any number of threads).
              3. V_g = V_comet - V_earth, each the two-body heliocentric
                 velocity at its own point of the minimum (Gaussian constant
                 0.01720209895, 1 AU = 149 597 870.7 km); the radiant is the
                 direction of -V_g; the solar longitude is the Earth's
                 heliocentric longitude there plus 180 degrees. The orbit is
                 neither turned nor stretched to meet the Earth: the radiant
                 is that of meteoroids on the comet's own orbit.
              4. A comet whose orbit comes near the Earth's at both nodes
                 (1P/Halley) gets two radiants.
              5. Defects (orbit_defect): q <= 0 (PerihelionNotPositive), e < 0
                 (NegativeEccentricity), a value that is not a finite number
                 (NotFinite); any finite angle is reduced modulo 360. */
CloseApproachPrediction radiants_at_close_approach(const Orbit& orbit, double max_moid_au = kDefaultMaxMoidAu,
                                                   double epoch_year = 2000.0,
                                                   EarthOrbitModel earth = EarthOrbitModel::Mean);

}  // namespace kat
