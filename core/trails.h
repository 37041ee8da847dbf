// trails: the meteoroids of a comet's dust trail followed to the years of an
// encounter, their crossings of the ecliptic, the Earth's passage of the
// same heliocentric longitude, and the search of the meteoroid that reaches
// the node as the Earth does (the public side: kat/trails.hpp).
//
// Frames and units: heliocentric states on the ICRS axes, AU and AU/day;
// longitudes on the mean ecliptic and equinox of J2000.0 (IAU 2006),
// degrees; instants TDB (two-part Julian dates), time differences in days.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "dynamics.h"
#include "kat/trails.hpp"

namespace kat {

/* ejection_state: the state of a meteoroid leaving the nucleus at
   perihelion along the comet's velocity.
   Given:     comet        the comet's state at the ejection (AU, AU/day,
                           ICRS)
              delta_a0_au  the meteoroid's semi-major axis minus the comet's,
                           AU
              beta         its radiation pressure (the Sun's GM seen by it
                           is GM (1 - beta))
   Returned:  the meteoroid's state: the comet's position, the velocity
              scaled to v' = sqrt(GM (1 - beta) (2/r - 1/(a + delta_a0))),
              a from 1/a = 2/r - v^2/GM (vis viva); nothing when a + delta_a0
              gives no bound speed (v'^2 <= 0) or the state is unusable */
std::optional<StateVector> ejection_state(const StateVector& comet, double delta_a0_au, double beta);

/* EarthPassage: the Earth at the instant it reaches a heliocentric
   longitude.
   Fields:    ok            false when Newton's method did not converge
              tdb           the instant, TDB
              r_au          its heliocentric distance, AU
              position_au,  its heliocentric state then (eraEpv00, ICRS)
              velocity_au_day */
struct EarthPassage {
    bool ok = false;
    JulianDate tdb;
    double r_au = 0;
    double position_au[3] = {0, 0, 0};
    double velocity_au_day[3] = {0, 0, 0};
};

/* earth_passage_of_longitude: the Earth's passage of a heliocentric
   longitude (ecliptic and equinox J2000.0) nearest an instant.
   Given:     longitude_deg  the longitude, degrees
              near           the starting instant, TDB
   Returned:  EarthPassage
   Notes:     Newton's method on the Earth's longitude lambda(t) =
              atan2(y, x) of eraEpv00's heliocentric position turned onto the
              ecliptic (icrs_to_ecliptic), with lambda' = (x y' - y x') /
              (x^2 + y^2), until the correction is below 1e-9 day; the Earth
              moves about 1 degree a day, so the root reached from `near` is
              the passage within half a year of it. */
EarthPassage earth_passage_of_longitude(double longitude_deg, JulianDate near);

/* earth_heliocentric_longitude: the Earth's geometric heliocentric longitude
   at a TDB instant, degrees 0-360, ecliptic and equinox J2000.0 (eraEpv00;
   the Sun's geometric longitude is this + 180). */
double earth_heliocentric_longitude(JulianDate tdb);

/* UtOfTdb: an instant of TDB in UT. */
struct UtOfTdb {
    JulianDate ut;
    UtInstant calendar;
    TimeScaleStatus status = TimeScaleStatus::Ok;
};

/* ut_of_tdb: the UT (UTC from 1960, UT1 before) of a TDB instant: the
   inverse of time_scales_of, by fixed-point iteration on its TDB (the
   difference TDB - UT changes by far less than a second over a minute: it
   converges to 1e-10 day in a few steps). The calendar splits the UT into
   a Gregorian date (eraJd2cal) and hour, minute, second. */
UtOfTdb ut_of_tdb(JulianDate tdb);

/* NodeCrossing: one meteoroid's crossing of the ecliptic of J2000 in the
   window, with the Earth's passage of the same longitude.
   Fields:    ascending        northwards (z from - to +)
              revolutions      as TrailEncounter::revolutions
              time             t_D, TDB
              longitude_deg    the heliocentric longitude of the crossing
              r_au             the heliocentric distance there
              state            the meteoroid's state there (ICRS)
              earth            the Earth's passage of longitude_deg nearest
                               t_D
              g_days           t_D - t_E, days */
struct NodeCrossing {
    bool ascending = false;
    int revolutions = 0;
    JulianDate time;
    double longitude_deg = 0;
    double r_au = 0;
    StateVector state;
    EarthPassage earth;
    double g_days = 0;
};

/* TrailParticle: one meteoroid followed through the window. ok is false
   when its ejection state or its integration failed (the crossings before
   the failure are kept). */
struct TrailParticle {
    bool ok = false;
    double delta_a0_au = 0;
    std::vector<NodeCrossing> crossings;
};

/* DirectedEjection: a meteoroid's state just after it leaves the nucleus
   in a given direction (directed_ejection). */
struct DirectedEjection {
    std::optional<StateVector> state;  // nothing: no speed in that direction gives the delta-a0
    double speed_au_day = 0;           // s, the speed added along the direction (signed), AU/day
};

/* directed_ejection: the state of a meteoroid leaving the nucleus along a
   direction of the comet's frame with the speed that gives it a chosen
   semi-major axis.
   Given:     comet        the comet's state at the ejection (AU, AU/day,
                           ICRS)
              direction    (out, along, normal): along the comet's velocity,
                           along r x v, and out = along x normal; need not
                           be a unit vector (not zero)
              delta_a0_au  the meteoroid's semi-major axis (under GM (1 -
                           beta)) minus the comet's (under GM), AU
              beta         its radiation pressure
   Returned:  DirectedEjection: the velocity v + s d with |v + s d|^2 =
              v'^2 = GM (1 - beta) (2/r - 1/(a + delta_a0)) (vis viva),
              s the root of smaller size of s^2 + 2 s (v.d) + v^2 - v'^2 = 0,
              in the form (v'^2 - v^2) / ((v.d) + sign(v.d) sqrt(disc)) that
              keeps its digits for small s; nothing when the discriminant is
              negative (a direction nearly across the velocity cannot bring
              a down) or v'^2 <= 0. The direction (0, 1, 0) is
              ejection_state itself, to the bit. */
DirectedEjection directed_ejection(const StateVector& comet, const std::array<double, 3>& direction,
                                   double delta_a0_au, double beta);

/* follow_state: one meteoroid from a given state at its ejection (origin,
   TDB) to the window's end; delta_a0_au is only recorded (see
   follow_meteoroid). */
TrailParticle follow_state(JulianDate origin, const StateVector& start, double delta_a0_au,
                           const TrailSettings& settings);

/* follow_meteoroid: one meteoroid of the trail, from its ejection to the
   window's end (see trail_encounters, notes 1 and 2). */
TrailParticle follow_meteoroid(const PerihelionPassage& ejection, double delta_a0_au, const TrailSettings& settings);

}  // namespace kat
