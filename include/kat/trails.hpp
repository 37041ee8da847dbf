// kat/trails.hpp: the encounters of the Earth with the dust trails of a
// comet: the meteoroids ejected at one perihelion passage, followed under the
// planets' attraction to the years of interest, and the instants at which the
// Earth passes the point where such a trail crosses the ecliptic, with the
// circumstances of each encounter (the time of the maximum, the solar
// longitude, the miss distance rE - rD, the trail's density factor fM, the
// radiant and the geocentric speed).
//
// Part of the kat library (kat::core). Pure computation: no global state, no
// I/O; trail_encounters starts its own threads (jobs) and returns the same
// bits for any number of them.
//
// Frames and units: as kat/dynamics.hpp: heliocentric states on the ICRS
// axes in AU and AU/day, instants as two-part Julian dates in TDB; the nodes
// and longitudes on the mean ecliptic and equinox of J2000.0 (IAU 2006),
// degrees; the radiant on the ICRS axes (J2000), degrees; speeds near the
// Earth in km/s.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "kat/dynamics.hpp"
#include "kat/model.hpp"
#include "kat/time.hpp"

namespace kat {

/* TrailSettings: how one trail is sampled, followed and searched.

   Fields:    delta_a0_min_au,   the range of delta-a0, AU: the difference
              delta_a0_max_au    between a meteoroid's osculating semi-major
                                 axis just after its ejection and the
                                 comet's (positive: the meteoroid lags the
                                 comet, returning later each revolution)
              particles          meteoroids spread evenly over that range
                                 (>= 2; both ends included)
              window_from,       the span in which node crossings are
              window_to          sought, TDB (e.g. the weeks about the
                                 shower's date in the year of interest)
              node_r_min_au,     a crossing of the ecliptic counts only
              node_r_max_au      between these heliocentric distances, AU
                                 (about the Earth's orbit)
              max_distance_au    encounters with |rE - rD| above this are
                                 not reported, AU (0.01 AU: the trails
                                 that gave storms passed within 0.001 AU)
              gravity            the planets and relativity the meteoroids
                                 move under (as for the comet)
              beta               the meteoroids' radiation pressure (0: the
                                 large grains of a trail's core; see
                                 ForceModel)
              integrator         the step control of every integration
              refinements        the most meteoroids integrated afresh to
                                 close in on one encounter (secant steps on
                                 t_D - t_E; they stop earlier once the
                                 difference is below 1e-5 day)
              jobs               threads over which the meteoroids are
                                 shared (>= 1); the result does not depend
                                 on it
              ejection_offsets_days  the instants of ejection, days after
                                 the comet's perihelion passage (negative:
                                 before it), each one point of the comet's
                                 orbit at which the meteoroids of every
                                 direction leave ({0}: at perihelion only;
                                 ejection_offsets_within gives points of
                                 the active arc r <= r_max)
              comet_nongrav      the comet's A1-A3 (AU/day^2) that carry it
                                 from the perihelion passage to an offset
                                 ejection point (with `gravity`)
              ejection_directions  the directions of the ejection velocity,
                                 each (out, along, normal) in the comet's
                                 frame at the ejection point: along its
                                 velocity, along its orbit's pole r x v, and
                                 out = along x normal (in the orbital plane,
                                 away from the Sun: radial at perihelion);
                                 normalised here ({0, 1, 0}: along the
                                 velocity, the standard idealisation). For
                                 each direction the meteoroids' speeds
                                 relative to the nucleus are those that give
                                 the sampled delta-a0 (the root of smaller
                                 size of |v + s d|^2 = v'^2)
              max_ejection_speed_ms  meteoroids whose ejection speed |s|
                                 would exceed this, m/s, are not ejected (0:
                                 no limit)
              meteoroid_done     none, or called once each meteoroid of
                                 the spread has been followed to the end
                                 of the window (from the thread that
                                 followed it, so from several threads at
                                 once when jobs > 1): a progress count
                                 that does not change the result */
struct TrailSettings {
    double delta_a0_min_au = 0.0;
    double delta_a0_max_au = 0.0;
    int particles = 40;
    JulianDate window_from;
    JulianDate window_to;
    double node_r_min_au = 0.9;
    double node_r_max_au = 1.1;
    double max_distance_au = 0.01;
    Gravity gravity;
    double beta = 0.0;
    IntegratorSettings integrator;
    int refinements = 8;
    int jobs = 1;
    std::vector<double> ejection_offsets_days{0.0};
    NonGravitational comet_nongrav;
    std::vector<std::array<double, 3>> ejection_directions{{0.0, 1.0, 0.0}};
    double max_ejection_speed_ms = 0.0;
    std::function<void()> meteoroid_done;
};

/* TrailEncounter: the Earth's passage through one trail at one node.

   Fields:    ejection           the instant of the ejection (the comet's
                                 perihelion passage), TDB
              revolutions        the meteoroid's revolutions since its
                                 ejection: its perihelion passages up to the
                                 node, one more when it reaches the node on
                                 its way in (r.v < 0): 3 for the 1899
                                 Leonid trail in 1999, as 55P's returns of
                                 1932, 1965 and 1998 count them
              ascending          true at the ascending node (the meteoroid
                                 crossing the ecliptic northwards)
              tdb                the Earth's passage of the node's
                                 heliocentric longitude, TDB: the time of
                                 the maximum of the encounter
              ut                 the same instant in UT (UTC from 1960, UT1
                                 before: time_scales_of's Delta-T and leap
                                 seconds undone), as a two-part Julian date
              ut_calendar        the same as a calendar date and time of
                                 day (hour, minute, second)
              time_status        how that UT was taken (TimeScaleStatus)
              solar_longitude_deg  the Sun's geometric longitude at tdb: the
                                 Earth's geometric heliocentric longitude +
                                 180 degrees, ecliptic and equinox J2000.0,
                                 without the annual aberration (-20.5",
                                 which an apparent solar longitude includes)
              node_longitude_deg the heliocentric longitude of the
                                 meteoroid's node crossing, ecliptic J2000
              node_time          the meteoroid's node crossing t_D, TDB (at
                                 the reported encounter within 1e-5 day of
                                 tdb)
              r_earth_au         the Earth's heliocentric distance at tdb
              r_node_au          the meteoroid's heliocentric distance at
                                 its node
              miss_au            rE - rD = r_earth_au - r_node_au, AU: the
                                 Earth outside the trail when positive
              delta_a0_au        delta-a0 of the meteoroid that meets the
                                 Earth
              fm                 the trail's stretching factor: the rate
                                 dt/d(delta-a0) of an unperturbed
                                 one-revolution trail, 1.5 P / a of the
                                 comet's orbit at the ejection, divided by
                                 dt_D/d(delta-a0) of this trail at the
                                 encounter (smaller: a longer, thinner
                                 trail)
              dtd_dda_days_au    dt_D/d(delta-a0) at the encounter, days per
                                 AU (the secant of the two neighbouring
                                 meteoroids of the even sampling that
                                 bracket the encounter)
              radiant_ra_deg,    the geocentric radiant: the direction
              radiant_dec_deg    opposite to the meteoroid's velocity
                                 relative to the Earth's centre, ICRS (J2000)
              vg_kms             that relative speed, km/s (before the
                                 Earth's attraction: the geocentric speed Vg)
              converged          false when the refinements ended with
                                 |t_D - t_E| above 1e-5 day
              ejection_offset_days  the ejection point of this encounter's
                                 meteoroids, days after the perihelion
                                 passage (an element of
                                 ejection_offsets_days)
              direction          the index of its ejection direction in
                                 ejection_directions
              ejection_r_au      the comet's heliocentric distance there, AU
              ejection_speed_ms  the meteoroid's ejection speed relative to
                                 the nucleus, m/s (signed: negative against
                                 the direction)
              weight             this encounter's share of its maximum: fM
                                 times the water-sublimation g(r) at the
                                 ejection point (dust released with the gas)
                                 times (1 - |rE - rD| / max_distance_au)
              weighted_tdb,      the weighted time of the maximum: the mean
              weighted_ut,       of tdb over the encounters of the same
              weighted_ut_calendar  trail, node and revolutions that follow
                                 one another within 2 days, with these
                                 weights (weigh_maxima), TDB and UT
              group_size         how many encounters that mean took */
struct TrailEncounter {
    JulianDate ejection;
    int revolutions = 0;
    bool ascending = false;
    JulianDate tdb;
    JulianDate ut;
    UtInstant ut_calendar;
    TimeScaleStatus time_status = TimeScaleStatus::Ok;
    double solar_longitude_deg = 0;
    double node_longitude_deg = 0;
    JulianDate node_time;
    double r_earth_au = 0;
    double r_node_au = 0;
    double miss_au = 0;
    double delta_a0_au = 0;
    double fm = 0;
    double dtd_dda_days_au = 0;
    double radiant_ra_deg = 0;
    double radiant_dec_deg = 0;
    double vg_kms = 0;
    bool converged = false;
    double ejection_offset_days = 0;
    int direction = 0;
    double ejection_r_au = 0;
    double ejection_speed_ms = 0;
    double weight = 0;
    JulianDate weighted_tdb;
    JulianDate weighted_ut;
    UtInstant weighted_ut_calendar;
    int group_size = 1;
};

// How a trail's search ended.
enum class TrailStatus {
    Ok,               // every meteoroid was followed to the window's end
    BadInput,         // settings out of range (particles < 2, jobs < 1, an empty window, delta-a0 that gives no orbit)
    IntegrationFailed,  // a meteoroid's integration stopped (collision, step limit): its crossings are missing, the rest reported
};

/* TrailEncounters: what trail_encounters returns.

   Fields:    status      Ok, or what went wrong
              encounters  the encounters found, in order of time */
struct TrailEncounters {
    TrailStatus status = TrailStatus::Ok;
    std::vector<TrailEncounter> encounters;
    // The system created fewer threads than settings.jobs (a limit on
    // processes or threads): the calling thread did their share, so the
    // encounters are the same, only later.
    bool fewer_threads = false;
};

/* trail_encounters: the Earth's encounters with the dust trail of one
   perihelion passage of a comet.

   Given:     ejection  the comet's perihelion passage (PerihelionPassage of
                        perihelion_passages: its instant and state)
              settings  the meteoroids, the window, the forces (TrailSettings)
   Returned:  TrailEncounters
   Notes:     1. The trail model of McNaught & Asher (1999, WGN 27, 85) and
                 Lyytinen & Van Flandern (2000, Earth Moon Planets 82, 149):
                 each meteoroid leaves the nucleus at perihelion along its
                 velocity, with the speed that vis viva gives the chosen
                 semi-major axis a + delta-a0:
                   v' = sqrt(mu (2/r - 1/(a + delta-a0))),
                 mu = GM (1 - beta), a the comet's osculating semi-major axis
                 (1/a = 2/r - v^2/GM); a few m/s for the delta-a0 of the
                 trails that meet the Earth (0.010 AU per m/s for 55P).
              2. Each is integrated (propagate's equations: the planets, no
                 outgassing, beta) to the window's end; in the window each
                 crossing of the ecliptic of J2000 at a heliocentric
                 distance between node_r_min_au and node_r_max_au is
                 refined by Newton's method on the ecliptic z-coordinate to
                 t_D, its longitude lambda_D and distance r_D. The last
                 five days before a crossing are followed under the Sun's
                 attraction alone: the node, rE - rD, the radiant and Vg are
                 those of the trail before the Earth's own pull focuses it
                 (a meteoroid aimed at the Earth's centre would meet the
                 point mass of the Earth-Moon barycentre); the other planets
                 move a meteoroid near 1 AU by some 1e-7 AU in that time. The Earth (eraEpv00: the Earth itself, not the
                 Earth-Moon barycentre) reaches that heliocentric longitude
                 at t_E, the passage nearest t_D (Newton's method on its
                 longitude).
              3. The trail meets the Earth where t_D(delta-a0) = t_E(delta-a0)
                 (Vaubaillon, Colas & Jorda 2005, Astron. Astrophys. 439,
                 751, the meteoroids that reach the node as the Earth does):
                 a change of sign of t_D - t_E between neighbouring
                 meteoroids (at the same node, the difference continuous
                 between them) is interpolated linearly in delta-a0, a
                 meteoroid integrated at the interpolated value, and the
                 secant steps repeated on the closest pair until
                 |t_D - t_E| < 1e-5 day or `refinements` meteoroids.
              4. The meteoroids are shared over `jobs` threads; each is a
                 pure function of its delta-a0, so the result is the same
                 for any number of jobs.
              5. With several ejection_offsets_days or
                 ejection_directions, each pair of a point and a direction
                 is one family of `particles` meteoroids spread over the
                 same delta-a0 (the speed along the direction that gives it:
                 directed_ejection of trails.h), searched as in note 3
                 within the family; the comet is carried from its
                 perihelion passage to each point by propagate with
                 comet_nongrav. Every encounter carries its point, direction,
                 ejection speed and the weighted time of its maximum
                 (weigh_maxima). The family at perihelion along the velocity
                 gives the encounters of the default settings, to the bit. */
TrailEncounters trail_encounters(const PerihelionPassage& ejection, const TrailSettings& settings);

/* ejection_offsets_within: ejection points over a comet's active arc.

   Given:     ejection  the comet's perihelion passage (its state)
              r_max_au  the heliocentric distance within which the comet
                        releases meteoroids, AU (>= the perihelion distance)
              count     the number of points (>= 1)
   Returned:  `count` offsets from the perihelion passage, days, evenly
              spaced in time from the inbound crossing of r_max_au to the
              outbound one (count 1: the perihelion alone, 0); empty when
              the orbit never reaches r_max_au inside or the state is
              unusable
   Notes:     The times from the two-body orbit of the osculating elements
              at perihelion (Kepler's equation; the planets shift them by
              far less than the spacing). Evenly in time, so that each point
              stands for the same interval of the comet's activity and its
              weight g(r) is the dust released then. */
std::vector<double> ejection_offsets_within(const PerihelionPassage& ejection, double r_max_au, int count);

/* weigh_maxima: the weighted times of the maxima of a list of encounters.

   Given:     encounters       the encounters of one trail_encounters call
                               (their ejection, ascending, revolutions, tdb,
                               fm, miss_au and ejection_r_au read)
              max_distance_au  the distance beyond which an encounter weighs
                               nothing, AU
   Returned:  (in encounters) weight, weighted_tdb, weighted_ut,
              weighted_ut_calendar and group_size of each
   Notes:     A group is the encounters of the same ejection, node and
              revolutions whose times, in order, follow one another within
              2 days (the same year's passage of the Earth through one
              trail, sampled by several ejection points and directions).
              Its time is the mean of their tdb weighted by fM g(r_ej)
              (1 - |rE - rD| / max_distance_au): the meteoroids per unit of
              time that reach the node (fM, for meteoroids spread evenly in
              delta-a0), the comet's dust production at the ejection point
              (the water-sublimation law of the non-gravitational force,
              Marsden et al. 1973) and the closeness of the Earth to the
              trail. A group whose weights are all zero takes the plain
              mean. */
void weigh_maxima(std::vector<TrailEncounter>& encounters, double max_distance_au);

}  // namespace kat
