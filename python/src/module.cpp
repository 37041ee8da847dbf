// module: the Python module `kat`, the library's computations over numpy
// arrays (one C++ loop per call, the interpreter's lock released during it).
#include "module.h"

#include "kat/inverse.hpp"
#include "kat/moid.hpp"
#include "kat/model.hpp"
#include "kat/reduction.hpp"

namespace katpy {

// Fills the module object when Python first imports it: documentation and version, then the
// dictionaries that turn numeric status codes into words, then the functions, which the bind_
// calls add to the same object. Nothing is computed here. The dictionaries are keyed by the
// library's enumerators, the same values that the bindings cast into their result columns, so a
// code read from a column can be looked up directly. An exception on the way, such as a failed
// import of kat_trails at the end, makes the import of kat fail as well.
PYBIND11_MODULE(kat, m) {
    m.doc() = R"doc(kat: meteor radiants, orbits and perihelion directions over numpy arrays.

The computations of the kat console program (the same numbers, bit for bit),
vectorised: every numeric argument is a number or an array, broadcast together
by numpy's rules; the loop runs in C++ with the interpreter's lock released.
Functions return a dict of arrays that pandas.DataFrame takes as it is.
orbit_from_radiant(model='modern') and moid(earth='osculating') use the IAU
2006/2000A model through ERFA instead of the built-in formulas.

Conventions: angles in degrees, distances in AU (the beginning point's height
in km), velocities in km/s, instants in UT (numpy datetime64, or year, month,
day, hour, minute, second on the Gregorian calendar). Radiants are right
ascension and declination on the mean equator and equinox named (J2000.0
unless said); orbital elements are on the ecliptic and equinox named.

Functions
---------
orbit_from_radiant           radiant and velocity -> heliocentric orbit
radiants_at_node_crossing    orbit -> the two radiants where it meets the
                             Earth's orbit (and their solar longitudes or dates)
radiant_at_solar_longitude   orbit -> radiant at a solar longitude or an instant
perihelion_direction         orbit -> ecliptic longitude and latitude of perihelion
solar_longitude              instant -> the Sun's longitude
instant_of_solar_longitude   year and solar longitude -> instant
moid, radiants_at_moid       orbit -> MOID with the Earth's orbit, and the
                             radiant at each close approach within 0.2 AU
time_scales, earth_state     instant -> UTC, UT1, TT, TDB; the Earth's
                             heliocentric and barycentric motion (modern model)
d_criteria                   two orbits -> D_SH, D_D, D_H
nearest_showers              orbit -> nearest showers of the IAU MDC list
trail_encounters             a comet's orbit -> the Earth's encounters with the
                             dust trails of its returns (times, rE - rD, fM,
                             radiants), locally or on a Dask cluster
read_forward, write_forward, read_inverse, write_inverse, read_lb, write_lb
                             the fixed-column file layouts (.kat, .tka,
                             .lb; Shift-JIS, CR LF) as dicts of columns

Bad arguments raise ValueError (shapes that do not broadcast, an unknown kind,
a NaN angle, a value out of its range) with the argument and the element.
)doc";
    m.attr("__version__") = KAT_VERSION;

    // Keys are taken from the enumerators instead of being written as numbers, so a renumbering in
    // the library carries over by itself. A new enumerator still needs its own line here, or
    // looking up its code raises KeyError. The cast to int gives plain Python integers, and a
    // numpy int8 element compares and hashes equal to those, so it works as a key unchanged.
    py::dict status;
    status[py::int_(static_cast<int>(kat::ReductionStatus::Ok))] = "ok";
    status[py::int_(static_cast<int>(kat::ReductionStatus::SiteAtEarthCentre))] = "site_at_earth_centre";
    status[py::int_(static_cast<int>(kat::ReductionStatus::GeocentricDistanceNotPositive))] =
        "geocentric_distance_not_positive";
    status[py::int_(static_cast<int>(kat::ReductionStatus::TooSlow))] = "too_slow";
    status[py::int_(static_cast<int>(kat::ReductionStatus::BadInstant))] = "bad_instant";
    status[py::int_(static_cast<int>(kat::ReductionStatus::BadRadiant))] = "bad_radiant";
    status[py::int_(static_cast<int>(kat::ReductionStatus::BadSpeed))] = "bad_speed";
    status[py::int_(static_cast<int>(kat::ReductionStatus::BadSite))] = "bad_site";
    m.attr("REDUCTION_STATUS") = status;

    py::dict defect;
    // Zero is not an enumerator: the library reports a defect as an optional, and the bindings
    // write 0 when it is empty.
    defect[py::int_(0)] = "none";
    // The shift by one must match defect_code in moid.cpp and orbit.cpp. Without it an enumerator
    // of value 0 would collide with "none"; with it, value 0 is published as 1 and value 1 as 2.
    defect[py::int_(static_cast<int>(kat::OrbitDefect::PerihelionNotPositive) + 1)] = "perihelion_not_positive";
    defect[py::int_(static_cast<int>(kat::OrbitDefect::NegativeEccentricity) + 1)] = "negative_eccentricity";
    defect[py::int_(static_cast<int>(kat::OrbitDefect::NotFinite) + 1)] = "not_finite";
    m.attr("ORBIT_DEFECT") = defect;

    // No shift here: a node-crossing prediction carries a crossing value in any case, so there is
    // no empty state to keep apart. radiants_at_node_crossing casts the enumerator straight to
    // int8.
    py::dict crossing;
    crossing[py::int_(static_cast<int>(kat::EarthOrbitCrossing::Crosses))] = "crosses";
    crossing[py::int_(static_cast<int>(kat::EarthOrbitCrossing::PerihelionOutside))] = "perihelion_outside";
    crossing[py::int_(static_cast<int>(kat::EarthOrbitCrossing::AphelionInside))] = "aphelion_inside";
    m.attr("EARTH_ORBIT_CROSSING") = crossing;

    // These are the unshifted values that moid() writes in its status column; its defect column is
    // read with ORBIT_DEFECT instead.
    py::dict approach;
    approach[py::int_(static_cast<int>(kat::CloseApproachStatus::Ok))] = "ok";
    approach[py::int_(static_cast<int>(kat::CloseApproachStatus::BadEpoch))] = "bad_epoch";
    approach[py::int_(static_cast<int>(kat::CloseApproachStatus::OutOfReach))] = "out_of_reach";
    m.attr("CLOSE_APPROACH_STATUS") = approach;

    py::dict scales;
    scales[py::int_(static_cast<int>(kat::TimeScaleStatus::Ok))] = "ok";
    scales[py::int_(static_cast<int>(kat::TimeScaleStatus::BeforeUtc))] = "before_utc";
    scales[py::int_(static_cast<int>(kat::TimeScaleStatus::BeyondLeapSeconds))] = "beyond_leap_seconds";
    scales[py::int_(static_cast<int>(kat::TimeScaleStatus::BadDate))] = "bad_date";
    m.attr("TIME_SCALE_STATUS") = scales;

    // Each call only adds to m, and some add more than functions: bind_moid also sets
    // SHOWER_LIST_PATH.
    bind_forward(m);
    bind_orbit(m);
    bind_sun(m);
    bind_files(m);
    bind_moid(m);
    bind_model(m);
    bind_trails(m);
    // trail_encounters itself is Python (kat_trails.py, installed beside the
    // module): it shares the work out over threads or a Dask cluster, whose
    // workers import the chunk function by name. kat_trails imports kat only
    // inside its functions, so the import here is not circular.
    m.attr("trail_encounters") = py::module_::import("kat_trails").attr("trail_encounters");
}

}  // namespace katpy
