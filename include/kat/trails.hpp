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
                                 |t_D - t_E| above 1e-5 day */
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
                 for any number of jobs. */
TrailEncounters trail_encounters(const PerihelionPassage& ejection, const TrailSettings& settings);

}  // namespace kat
