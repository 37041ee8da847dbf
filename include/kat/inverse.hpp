// kat/inverse.hpp: the inverse prediction, from the orbit of a comet (or of a
// meteoroid stream) to the geocentric radiant and velocity of its meteors and
// the solar longitude at which they appear.
//
// Part of the kat library (kat::core). Pure computation: no state, no I/O,
// thread-safe, no allocation. Orbits are on the ecliptic and equinox of
// J2000.0; radiants on the equator and equinox of J2000.0.
#pragma once

#include <array>
#include <optional>

#include "kat/orbit.hpp"
#include "kat/time.hpp"

namespace kat {

/* RadiantPrediction: one predicted radiant.

   Fields:    radiant              geocentric radiant, degrees, J2000
              vg_kms               geocentric velocity, km/s
              earth_distance_au    distance between the Earth and the orbit
                                   as given (before the adjustment), AU: how
                                   far the orbit has to be moved to meet the
                                   Earth
              solar_longitude_deg  the Sun's longitude (J2000) when the Earth
                                   is at the meeting point, degrees
              orbit                the adjusted orbit that meets the Earth:
                                   e as given, q, and the angles adjusted; a =
                                   q/(1 - e) with the e given (+infinity for
                                   e = 1, as Orbit has it) */
struct RadiantPrediction {
    Radiant radiant;
    double vg_kms = 0;
    double earth_distance_au = 0;
    double solar_longitude_deg = 0;
    Orbit orbit;
};

// Whether an orbit reaches the Earth's distance from the Sun.
enum class EarthOrbitCrossing {
    Crosses,            // perihelion inside and aphelion outside the Earth's orbit
    PerihelionOutside,  // the whole orbit lies outside the Earth's orbit
    AphelionInside,     // the whole orbit lies inside the Earth's orbit
};

/* NodeCrossingIteration: what the iteration of the meeting distance met for
   one solution of the node-crossing method.

   Fields:    passes           the pass at which the iteration ended, 1 to 10,
                               or 11 after ten passes without convergence
              exhausted        ten passes without convergence (1e-4 AU not
                               reached); last_r1_au and last_r2_au are the two
                               distances of the tenth pass, AU
              no_crossing      the cosine of the true anomaly at the trial
                               distance left [-1, 1]: the orbit does not reach
                               the Earth's distance; semi_latus_rectum_au,
                               r1_au (the trial distance, AU) and cos_v are the
                               values that showed it (cos_v > 1: the
                               perihelion lies outside, < -1: the aphelion
                               inside) */
struct NodeCrossingIteration {
    int passes = 0;
    bool exhausted = false;
    double last_r1_au = 0, last_r2_au = 0;
    bool no_crossing = false;
    double semi_latus_rectum_au = 0, r1_au = 0, cos_v = 0;
};

/* NodeCrossingPrediction: what radiants_at_node_crossing returns.

   Fields:    defect           why the orbit cannot be computed (then nothing
                               else is set); empty when it was computed
              after, before    the solutions at the points after and before
                               perihelion where the orbit is at the Earth's
                               distance
              converged        for after and before: false when the iteration
                               of the meeting distance ended after ten passes
                               (1e-4 AU not reached; the solution is that of
                               the tenth pass) or found no point at the
                               Earth's distance (iterations[k].no_crossing:
                               the solution is computed at perihelion)
              crossing         Crosses, or which way the orbit misses the
                               Earth's distance; then after and before are
                               computed at perihelion (true anomaly 0) and
                               `third` holds the perihelion-distance method's
                               radiant at the solar longitude facing the
                               perihelion (PerihelionOutside) or the aphelion
                               (AphelionInside)
              third            see crossing; zero for Crosses
              iterations       for after and before: what the iteration of
                               the meeting distance met
              eccentricity_adjusted  true when the geometry took another
                               eccentricity than the orbit's (e > 0.9999 taken
                               as 0.9999, e < 1e-6 as 1e-6: note 3 below), so
                               that orbits differing only there give the same
                               radiants

   Notes:     For an orbit that misses the Earth's distance (crossing not
              Crosses) after and before are not radiants of meteors that can
              reach the Earth: they are the records of the file pass at
              perihelion (their speeds can be any size) and
              iterations[k].no_crossing says so; `third` is the prediction. */
struct NodeCrossingPrediction {
    std::optional<OrbitDefect> defect;
    bool eccentricity_adjusted = false;
    RadiantPrediction after;
    RadiantPrediction before;
    std::array<bool, 2> converged{true, true};
    EarthOrbitCrossing crossing = EarthOrbitCrossing::Crosses;
    RadiantPrediction third;
    std::array<NodeCrossingIteration, 2> iterations{};
};

/* radiants_at_node_crossing: the node-crossing method (adjustment of the
   argument of perihelion).

   Given:     orbit   e, q (AU), peri, node, incl (degrees), J2000; a is not
                      read
   Returned:  NodeCrossingPrediction

   Notes:     1. The points of the orbit at the Earth's distance from the Sun
                 (the Earth's orbit taken as the ellipse r = 0.99972/(1 +
                 0.01672 cos(L - 102.9 deg))) are found by iteration from
                 1 AU; the orbit is then turned about the Sun (w, node and i
                 adjusted, q kept) so that each point becomes a node, where
                 the Earth meets it.
              2. The radiant is the direction of the Earth's velocity minus
                 the meteoroid's at that point (two-body speeds, Gaussian
                 constant 0.0172), turned to the equator (obliquity 23.44
                 deg); speeds in km/s by 1731.5 km/s per AU/day.
              3. e >= 0.9999 is taken as 0.9999 and e < 1e-6 as 1e-6 in the
                 geometry (a parabola as a very long ellipse; a circle has no
                 perihelion to turn): the orbit returned keeps the e given.
              4. Defects (orbit_defect): q <= 0, e < 0, or a value that is
                 not a finite number; any finite angle is taken modulo 360. */
NodeCrossingPrediction radiants_at_node_crossing(const Orbit& orbit);

/* PerihelionDistancePrediction: what the perihelion-distance method returns.

   Fields:    defect               the orbit's defect (orbit_defect)
              time_defect          radiant_at_instant: the instant's defect
                                   (instant_defect, kat/time.hpp)
              bad_solar_longitude  a solar longitude that is not a finite
                                   number
              eccentricity_adjusted  as in NodeCrossingPrediction
              prediction           the prediction; zero when any of the
                                   three above is set */
struct PerihelionDistancePrediction {
    std::optional<OrbitDefect> defect;
    std::optional<InstantDefect> time_defect;
    bool bad_solar_longitude = false;
    bool eccentricity_adjusted = false;
    RadiantPrediction prediction;
};

/* radiant_at_solar_longitude: the perihelion-distance method (adjustment of
   q; solution_at_solar_longitude) at a solar longitude.

   Given:     orbit                e, q (AU), peri, node, incl (degrees), J2000
              solar_longitude_deg  the Sun's longitude, degrees, J2000
   Returned:  PerihelionDistancePrediction; its solar_longitude_deg is the one
              given (any finite longitude, an angle); bad_solar_longitude for
              one that is not a finite number

   Notes:     1. The Earth's place at that solar longitude is projected on the
                 orbit's plane; q is changed so that the orbit passes at the
                 Earth's distance there, and the orbit is turned so that the
                 point becomes a node at the Earth.
              2. The radiant as for radiants_at_node_crossing (with the
                 method's own rounding of the Earth's velocity terms: the two
                 methods can differ by 0.01 deg).
              3. e capped and floored, and the defects, as for
                 radiants_at_node_crossing. */
PerihelionDistancePrediction radiant_at_solar_longitude(const Orbit& orbit, double solar_longitude_deg);

/* radiant_at_instant: radiant_at_solar_longitude at the Sun's longitude of an
   instant, sun_longitude_deg(t, Equinox::J2000) (kat/sun.hpp).
   Given:     orbit   as above
              t       the instant, UT (a date with a fraction of the day:
                      UtInstant::from_day_fraction)
   Returned:  as radiant_at_solar_longitude; time_defect (and no
              prediction) for an instant that fails instant_defect */
PerihelionDistancePrediction radiant_at_instant(const Orbit& orbit, const UtInstant& t);

/* earth_orbit_distance_au: the distance between the Earth and an orbit at a
   solar longitude (distance_to_earth_orbit).
   Given:     orbit                e, q, peri, node, incl, J2000 (e as given)
              solar_longitude_deg  degrees, J2000
   Returned:  AU: the Earth's place compared with the orbit's point in the
              same direction from the Sun, radially and in latitude (the
              difference in longitude is ignored); NaN for an orbit with a
              defect or a solar longitude that is not a finite number. */
double earth_orbit_distance_au(const Orbit& orbit, double solar_longitude_deg);

}  // namespace kat
