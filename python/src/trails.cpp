// trails: the lower-level builtins behind kat.trail_encounters (kat_trails.py):
// a comet's perihelion returns over a span of years (kat::perihelion_passages)
// and the Earth's encounters with the dust trail of one return in the target
// years (kat::trail_encounters), with the interpreter's lock released during
// each integration. kat_trails.py checks the arguments, splits the work into
// one chunk per return (run here or on a Dask cluster) and joins the chunks.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arrays.h"
#include "kat/dynamics.hpp"
#include "kat/trails.hpp"
#include "module.h"

namespace katpy {

namespace {

// 1970-01-01T00:00 as a Julian date: the origin of the datetime64 columns.
constexpr double kUnixEpochJd = 2440587.5;

// How far beyond the target years the node crossings are sought, days.
constexpr double kSearchMarginDays = 183.0;

// Midnight starting January 1 of a whole year; NaN and fractions are refused with `name` in the
// message. Callers pass to_year + 1 for the exclusive end of a span, so the last to_year that gets
// through is 8999.
kat::JulianDate jan1(double year, const char* name) {
    if (!(std::isfinite(year) && year == std::trunc(year) && year >= -4000 && year <= 9000))
        throw py::value_error(std::string(name) + " must be whole years between -4000 and 9000");
    return *kat::julian_date(int(year), 1, 1.0);
}

// Microseconds since 1970-01-01T00:00 of a two-part Julian date (the same
// time scale as the date).
std::int64_t microseconds_of_jd(const kat::JulianDate& d) {
    // The epoch is taken from day1 before day2 is added. Adding the two parts first would round to
    // about 40 microseconds, the spacing of doubles near 2.45 million days. For day1 = 2451545.0
    // and day2 = 0 the difference is 10957.5 days, or 946728000 s, which is 2000-01-01 12:00.
    return std::llround(((d.day1 - kUnixEpochJd) + d.day2) * 86400e6);
}

// Copies the vector into a new numpy array that owns its data, so the vector may go out of scope
// afterwards. An empty vector gives an array of length 0 that still has the element type T.
template <class T>
py::array_t<T> array_of(const std::vector<T>& v) {
    py::array_t<T> a(static_cast<py::ssize_t>(v.size()));
    T* p = a.mutable_data();
    for (std::size_t i = 0; i < v.size(); ++i) p[i] = v[i];
    return a;
}

// Booleans as a numpy bool array (std::vector<bool> has no data()).
py::array bool_array_of(const std::vector<std::uint8_t>& v) { return array_of(v).attr("astype")("bool"); }

// Builds the comet from plain numbers, checks that it gives a state, integrates it with the lock
// released and turns the list of passages into columns. The x to vz and time columns are what
// trail_chunk takes back, one return at a time.
py::dict trail_returns(double e, double q, double peri, double node, double incl, double t1, double t2,
                       double epoch1, double epoch2, double a1, double a2, double a3, double from_year,
                       double to_year, bool relativity) {
    const kat::JulianDate from = jan1(from_year, "ejection_years"), to = jan1(to_year + 1, "ejection_years");
    // jan1 has already refused NaN and fractional years, so this only has to catch a reversed
    // span. from_year equal to to_year is valid and covers one year.
    if (!(to_year >= from_year)) throw py::value_error("ejection_years must be (from, to) with from <= to");
    kat::CometOrbit comet;
    comet.orbit = kat::Orbit{0, e, q, peri, node, incl};
    comet.perihelion = kat::JulianDate{t1, t2};
    comet.epoch = kat::JulianDate{epoch1, epoch2};
    comet.nongrav = kat::NonGravitational{a1, a2, a3};
    // The state itself is discarded; the call is a trial, so that unusable elements raise a
    // ValueError here and not a failure from the integration.
    if (!kat::state_from_elements(comet.orbit, comet.perihelion, comet.epoch))
        throw py::value_error("the orbit (e, q, peri, node, incl, perihelion_time) gives no state");
    // Declared outside the unlocked block so that the result outlives it; the status is examined
    // once the lock is held again, as throwing to Python requires.
    kat::PerihelionPassages r;
    {
        py::gil_scoped_release unlocked;
        r = kat::perihelion_passages(comet, from, to, kat::Gravity{kat::Perturbers::Planets, relativity});
    }
    // An integration that stopped early raises an error and no partial list is returned, unlike
    // trail_chunk, which hands back what it has with a flag.
    if (r.status != kat::PropagationStatus::Ok)
        throw std::runtime_error("the comet's integration stopped before the end of ejection_years");
    std::vector<double> c[10];
    for (const kat::PerihelionPassage& p : r.passages) {
        // The order of these ten values must match `names` below: column k is filled from v[k] and
        // stored under names[k]. A new column needs an entry in both and the count 10 changed
        // throughout.
        const double v[10] = {p.time.day1,        p.time.day2,        p.state.r_au[0],     p.state.r_au[1],
                              p.state.r_au[2],    p.state.v_au_day[0], p.state.v_au_day[1], p.state.v_au_day[2],
                              p.q_au,             p.e};
        for (int k = 0; k < 10; ++k) c[k].push_back(v[k]);
    }
    const char* names[10] = {"tdb_jd1", "tdb_jd2", "x", "y", "z", "vx", "vy", "vz", "q", "e"};
    py::dict out;
    for (int k = 0; k < 10; ++k) out[names[k]] = array_of(c[k]);
    return out;
}

// Fills a TrailSettings from the arguments, runs kat::trail_encounters for one ejection passage,
// and keeps the encounters inside the target years as parallel columns. Bad settings raise
// ValueError, while an integration that did not complete is reported through the second element of
// the returned tuple.
py::tuple trail_chunk(double t1, double t2, double x, double y, double z, double vx, double vy, double vz,
                      double from_year, double to_year, double da_lo, double da_hi, int particles,
                      double max_distance, double beta, bool relativity, int jobs, double a1, double a2,
                      double a3, const py::sequence& ejection_days, double ejection_r_max,
                      int ejection_points, const py::sequence& directions, double max_ejection_speed) {
    kat::PerihelionPassage ejection;
    ejection.time = kat::JulianDate{t1, t2};
    ejection.state = kat::StateVector{{x, y, z}, {vx, vy, vz}};
    kat::TrailSettings s;
    s.delta_a0_min_au = da_lo;
    s.delta_a0_max_au = da_hi;
    s.particles = particles;
    // The node crossings are sought half a year beyond the target years on
    // either side: an encounter is bracketed by two neighbouring meteoroids,
    // whose crossings of an old, stretched trail lie weeks to months apart,
    // so one near the end of December needs its neighbour's crossing of the
    // next year. Only the encounters within the years are kept.
    const kat::JulianDate first = jan1(from_year, "years"), end = jan1(to_year + 1, "years");
    // The margin goes into day2 and leaves day1 as it was, so the two-part date stays exact. For
    // the single target year 2001 the window runs from 2 July 2000 to 3 July 2002.
    s.window_from = kat::JulianDate{first.day1, first.day2 - kSearchMarginDays};
    s.window_to = kat::JulianDate{end.day1, end.day2 + kSearchMarginDays};
    s.max_distance_au = max_distance;
    s.gravity = kat::Gravity{kat::Perturbers::Planets, relativity};
    s.beta = beta;
    s.jobs = jobs;
    s.comet_nongrav = kat::NonGravitational{a1, a2, a3};
    // The ejection points: the active arc within ejection_r_max when given
    // (> 0), else the offsets themselves.
    s.ejection_offsets_days.clear();
    // These offsets stand only when ejection_r_max is 0 or less; otherwise the block below
    // replaces the whole list. A value that is not a number makes the cast throw.
    for (const py::handle& d : ejection_days) s.ejection_offsets_days.push_back(d.cast<double>());
    if (ejection_r_max > 0.0) {
        s.ejection_offsets_days = kat::ejection_offsets_within(ejection, ejection_r_max, ejection_points);
        // An empty list means that no arc was found for this distance; it is refused here, so the
        // integration is not started without ejection points.
        if (s.ejection_offsets_days.empty())
            throw py::value_error("ejection_r_max must lie between the perihelion and aphelion distances of "
                                  "every return");
    }
    // Emptied first so that the list holds the caller's directions alone, whatever a new
    // TrailSettings starts with.
    s.ejection_directions.clear();
    for (const py::handle& d : directions) {
        const py::sequence v = d.cast<py::sequence>();
        // The length is checked before the three elements are read. The vector is passed on as
        // given, without being scaled to unit length here.
        if (py::len(v) != 3) throw py::value_error("each direction must be three numbers (out, along, normal)");
        s.ejection_directions.push_back({v[0].cast<double>(), v[1].cast<double>(), v[2].cast<double>()});
    }
    s.max_ejection_speed_ms = max_ejection_speed;
    kat::TrailEncounters r;
    {
        // By now the Python sequences have been copied into `s`, so the computation works on C++
        // data alone and the lock can be released.
        py::gil_scoped_release unlocked;
        r = kat::trail_encounters(ejection, s);
    }
    // Only BadInput raises. Any other status but Ok passes through and becomes False in the
    // returned tuple.
    if (r.status == kat::TrailStatus::BadInput)
        throw py::value_error("the trail settings are out of range (years after the ejection, delta_a0 giving "
                              "bound orbits, particles >= 2, max_distance > 0, beta < 1)");
    // PyErr_WarnEx needs the interpreter's lock, so the warning comes after the unlocked block. It
    // returns nonzero when the user's filters turn warnings into errors; the Python exception is
    // then already set, and error_already_set carries it out.
    if (r.fewer_threads &&
        PyErr_WarnEx(PyExc_RuntimeWarning,
                     ("the system would not create " + std::to_string(jobs) +
                      " threads: the trail was computed on fewer (same results)")
                         .c_str(),
                     1) != 0)
        throw py::error_already_set();

    // The calendar year is read from the ejection instant in TDB, without conversion to UT. It is
    // the same for the whole chunk, so it is worked out once and repeated in each row.
    const int ejection_year = int(civil_time(microseconds_of_jd(ejection.time)).year);
    // These vectors are parallel: row i of each belongs to the same encounter. Every one gets
    // exactly one push per encounter kept in the loop below, so a new column needs its push there
    // and its entry in `out`.
    std::vector<std::int64_t> trail_year, revolutions, time, ejection_time, direction, weighted_time, group_size;
    std::vector<double> tdb, sl, node_lon, re_rd, r_e, r_d, da, fm, dtd, ra, dec, vg, ej_days, ej_r, ej_speed,
        weight, weighted_tdb;
    std::vector<std::uint8_t> ascending, converged;
    // Days from a to b. Like parts are subtracted before the results are added, which keeps the
    // small day2 parts from being rounded away against the large day1.
    const auto days_from = [](const kat::JulianDate& a, const kat::JulianDate& b) {
        return (b.day1 - a.day1) + (b.day2 - a.day2);
    };
    for (const kat::TrailEncounter& e : r.encounters) {
        // Drops the encounters found only because of the search margin. The span is half-open: an
        // instant exactly at `first` is kept, one exactly at `end` belongs to the next year.
        // Skipping comes before the first push, so the columns stay equal in length.
        if (days_from(first, e.tdb) < 0.0 || days_from(e.tdb, end) <= 0.0) continue;
        trail_year.push_back(ejection_year);
        revolutions.push_back(e.revolutions);
        // Goes through the UT calendar fields, so this column is in UT, while ejection_time on the
        // next line comes straight from the Julian date and stays in TDB. Fields that are not
        // finite give NaT.
        time.push_back(microseconds_of(e.ut_calendar));
        ejection_time.push_back(microseconds_of_jd(e.ejection));
        // Joining the two parts in one double limits this column to steps of about 40
        // microseconds.
        tdb.push_back(e.tdb.day1 + e.tdb.day2);
        sl.push_back(e.solar_longitude_deg);
        node_lon.push_back(e.node_longitude_deg);
        re_rd.push_back(e.miss_au);
        r_e.push_back(e.r_earth_au);
        r_d.push_back(e.r_node_au);
        da.push_back(e.delta_a0_au);
        fm.push_back(e.fm);
        dtd.push_back(e.dtd_dda_days_au);
        ra.push_back(e.radiant_ra_deg);
        dec.push_back(e.radiant_dec_deg);
        vg.push_back(e.vg_kms);
        ascending.push_back(e.ascending);
        converged.push_back(e.converged);
        ej_days.push_back(e.ejection_offset_days);
        direction.push_back(e.direction);
        ej_r.push_back(e.ejection_r_au);
        ej_speed.push_back(e.ejection_speed_ms);
        weight.push_back(e.weight);
        // Like `time`, this is UT from calendar fields, and weighted_tdb is its counterpart as a
        // TDB Julian date.
        weighted_time.push_back(microseconds_of(e.weighted_ut_calendar));
        weighted_tdb.push_back(e.weighted_tdb.day1 + e.weighted_tdb.day2);
        group_size.push_back(e.group_size);
    }
    // The keys are the column names the Python side receives, and several differ from the vectors'
    // names, such as node_longitude for node_lon. The three datetime columns are int64
    // microseconds until datetime_array views them as datetime64.
    py::dict out;
    out["trail_year"] = array_of(trail_year);
    out["revolutions"] = array_of(revolutions);
    out["time"] = datetime_array(array_of(time));
    out["time_tdb_jd"] = array_of(tdb);
    out["sl"] = array_of(sl);
    out["re_rd"] = array_of(re_rd);
    out["delta_a0"] = array_of(da);
    out["fm"] = array_of(fm);
    out["ra"] = array_of(ra);
    out["dec"] = array_of(dec);
    out["vg"] = array_of(vg);
    out["r_e"] = array_of(r_e);
    out["r_d"] = array_of(r_d);
    out["node_longitude"] = array_of(node_lon);
    out["dtd_dda"] = array_of(dtd);
    out["ascending"] = bool_array_of(ascending);
    out["converged"] = bool_array_of(converged);
    out["ejection_time_tdb"] = datetime_array(array_of(ejection_time));
    out["ejection_days"] = array_of(ej_days);
    out["direction"] = array_of(direction);
    out["ejection_r"] = array_of(ej_r);
    out["ejection_speed"] = array_of(ej_speed);
    out["weight"] = array_of(weight);
    out["weighted_time"] = datetime_array(array_of(weighted_time));
    out["weighted_time_tdb_jd"] = array_of(weighted_tdb);
    out["group_size"] = array_of(group_size);
    // BadInput has thrown above, so False here means that the columns are usable but some
    // encounters may be missing.
    return py::make_tuple(out, r.status == kat::TrailStatus::Ok);
}

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_trails(py::module_& m) {
    using namespace pybind11::literals;
    // The names are matched to trail_returns' parameters by position, not by spelling:
    // perihelion_jd1 is t1 and epoch_jd1 is epoch1. Reordering one list without the other would
    // swap values silently, since nearly all are doubles.
    m.def("_trail_returns", &trail_returns, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a, "perihelion_jd1"_a,
          "perihelion_jd2"_a, "epoch_jd1"_a, "epoch_jd2"_a, "a1"_a, "a2"_a, "a3"_a, "from_year"_a, "to_year"_a,
          "relativity"_a,
          R"doc(Lower-level builtin of kat.trail_encounters: a comet's perihelion returns.

The orbit (ecliptic J2000 degrees, AU) osculating at the epoch (two-part
Julian date, TDB), its perihelion time (TDB) and A1-A3 (AU/day^2) are
integrated under the planets (and the Sun's relativistic term when
`relativity`) over January 1 of from_year to January 1 of to_year + 1, TDB.

Returns a dict of float arrays, one element per return in chronological
order: tdb_jd1, tdb_jd2 (the instant of perihelion, TDB), x, y, z (AU), vx,
vy, vz (AU/day; heliocentric, ICRS axes), q (AU), e. The arguments are not
checked beyond what the integration needs: call kat.trail_encounters.)doc");

    // Names again follow trail_chunk's parameter order. The defaults describe the simplest trail:
    // one ejection at perihelion (offset 0.0) in the single direction (0, 1, 0), with no A1-A3, no
    // distance arc and no speed limit.
    m.def("_trail_chunk", &trail_chunk, "tdb_jd1"_a, "tdb_jd2"_a, "x"_a, "y"_a, "z"_a, "vx"_a, "vy"_a, "vz"_a,
          "from_year"_a, "to_year"_a, "delta_a0_lo"_a, "delta_a0_hi"_a, "particles"_a, "max_distance"_a,
          "beta"_a, "relativity"_a, "jobs"_a, "a1"_a = 0.0, "a2"_a = 0.0, "a3"_a = 0.0,
          "ejection_days"_a = py::make_tuple(0.0), "ejection_r_max"_a = 0.0, "ejection_points"_a = 1,
          "directions"_a = py::make_tuple(py::make_tuple(0.0, 1.0, 0.0)), "max_ejection_speed"_a = 0.0,
          R"doc(Lower-level builtin of kat.trail_encounters: the trail of one return.

The meteoroids ejected at the perihelion passage given by its instant (TDB)
and heliocentric state (as kat._trail_returns gives them), followed to half
a year past the end of to_year, and their encounters with the Earth from
January 1 of from_year to the end of to_year (TDB). Returns (columns, complete): the dict of kat.trail_encounters'
columns for this trail in order of time, and False when a meteoroid's
integration stopped (its encounters are missing). The meteoroids leave at
the offsets ejection_days from the perihelion (days), or at ejection_points
instants spread evenly in time over the arc within ejection_r_max AU when
that is > 0, in each of the directions (out, along, normal) of the comet's
frame, with the comet carried there by its A1-A3; none faster than
max_ejection_speed m/s (0: no limit). Raises ValueError for settings out of
range.)doc");
}

}  // namespace katpy
