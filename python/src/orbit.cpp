// orbit: the predictions from an orbit (kat/inverse.hpp) and the perihelion
// direction (kat/perihelion.hpp) over arrays of orbits.
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "arrays.h"
#include "checks.h"
#include "kat/inverse.hpp"
#include "kat/perihelion.hpp"
#include "kat/sun.hpp"
#include "module.h"

namespace katpy {

namespace {

// Binds the two radiant predictions and the perihelion direction to numpy arrays. Each function
// registers its arguments, broadcasts them and creates its columns with the interpreter's lock
// held, then releases it for two passes on one thread: the first checks each element, the second
// computes. The second pass starts only if nothing was rejected, which is why it dereferences
// orbits without testing them. Errors are raised after the lock is back. OrbitArgs reads the
// inputs and PredictionColumns writes the outputs for both prediction functions.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The orbit arguments of a call: e, q, peri, node, incl.
struct OrbitArgs {
    // Holds positions in the Broadcast, not data, so at() must be given the same Broadcast that
    // the constructor received.
    std::array<std::size_t, 5> k{};
    // Has to run before args.broadcast(). Callers add further arguments such as year or sl after
    // it, and those then share the same shape.
    OrbitArgs(Broadcast& args, py::object e, py::object q, py::object peri, py::object node, py::object incl) {
        k = {args.add_real("e", e), args.add_real("q", q), args.add_real("peri", peri),
             args.add_real("node", node), args.add_real("incl", incl)};
    }
    // Element i, or nothing with `bad` set for a value that is not a finite
    // number (an orbit the methods cannot take, q <= 0 and the like, is
    // left to the methods, which flag it).
    std::optional<kat::Orbit> at(const Broadcast& args, py::ssize_t i, BadValue& bad) const {
        // Indexed by the same j as k and v, so the texts must stay in the order e, q, peri, node,
        // incl.
        static constexpr std::array<const char*, 5> what = {
            "a finite eccentricity", "a finite perihelion distance (AU)",
            "a finite angle (argument of perihelion, degrees), not NaN",
            "a finite angle (longitude of the node, degrees), not NaN",
            "a finite angle (inclination, degrees), not NaN"};
        std::array<double, 5> v{};
        for (std::size_t j = 0; j < 5; ++j) {
            v[j] = args.real(k[j])[i];
            if (!finite(v[j])) {
                // Stops at the first bad value of the element. The caller's loop sees bad.index
                // set and ends, and the exception follows once the lock is held again.
                bad.set(i, k[j], v[j], what[j]);
                return std::nullopt;
            }
        }
        // The values are positional: after the leading 0 they go in as e, q, peri, node, incl.
        return kat::Orbit{0, v[0], v[1], v[2], v[3], v[4]};
    }
};

// OrbitDefect as the int8 code of the results (0: none).
std::int8_t defect_code(const std::optional<kat::OrbitDefect>& d) {
    // The shift keeps an enumerator of value 0 apart from "no defect". ORBIT_DEFECT in module.cpp
    // applies the same shift, so the two must change together.
    return d ? static_cast<std::int8_t>(static_cast<int>(*d) + 1) : std::int8_t{0};
}

// The result columns of one RadiantPrediction, named PREFIX + field.
struct PredictionColumns {
    // Pointers into columns owned by the Results given to the constructor; they are of no use once
    // that object is gone.
    double *ra, *dec, *vg, *sd, *sl, *a, *e, *q, *peri, *node, *incl;
    // Members are initialised in the order of their declaration above, so that order, not the one
    // in this list, decides the order in which the columns are added. The prefix "after_" gives
    // after_ra, after_dec and so on; an empty prefix gives the bare names.
    PredictionColumns(Results& r, const std::string& p)
        : ra(r.add_real(p + "ra")), dec(r.add_real(p + "dec")), vg(r.add_real(p + "vg")),
          sd(r.add_real(p + "sd")), sl(r.add_real(p + "sl")), a(r.add_real(p + "a")), e(r.add_real(p + "e")),
          q(r.add_real(p + "q")), peri(r.add_real(p + "peri")), node(r.add_real(p + "node")),
          incl(r.add_real(p + "incl")) {}
    // Writes row i of the eleven columns. The last six come from the orbit in the prediction, the
    // adjusted one, so they can differ from the elements the caller passed in.
    void set(py::ssize_t i, const kat::RadiantPrediction& s) {
        ra[i] = s.radiant.ra_deg;
        dec[i] = s.radiant.dec_deg;
        vg[i] = s.vg_kms;
        sd[i] = s.earth_distance_au;
        sl[i] = s.solar_longitude_deg;
        a[i] = s.orbit.a_au;
        e[i] = s.orbit.e;
        q[i] = s.orbit.q_au;
        peri[i] = s.orbit.peri_deg;
        node[i] = s.orbit.node_deg;
        incl[i] = s.orbit.incl_deg;
    }
    // The counterpart of set() for a row without a prediction. Each computed row gets one of the
    // two calls, so no element is left unwritten; a new column must be added to this list as well.
    void set_nan(py::ssize_t i) {
        for (double* c : {ra, dec, vg, sd, sl, a, e, q, peri, node, incl}) c[i] = kNaN;
    }
};

/* ------------------------------------------------------------------------- */
py::dict radiants_at_node_crossing(py::object e, py::object q, py::object peri, py::object node, py::object incl,
                                   py::object year) {
    Broadcast args;
    const OrbitArgs oa(args, e, q, peri, node, incl);
    // Dates are optional, and so is their cost: without a year no search is made and no time
    // column appears. The 0 given to a_year below does not mark absence, so a_year may be read
    // only where dated is true.
    const bool dated = !year.is_none();
    const std::size_t a_year = dated ? args.add_real("year", year) : 0;
    args.broadcast();

    Results res(args.shape());
    std::int8_t* defect = res.add_int8("defect");
    std::int8_t* crossing = res.add_int8("crossing");
    bool* e_adjusted = res.add_bool("e_adjusted");
    // The third set is created even if every orbit crosses the Earth's distance, so the keys of
    // the result do not depend on the data.
    PredictionColumns after(res, "after_"), before(res, "before_"), third(res, "third_");
    bool* conv_after = res.add_bool("after_converged");
    bool* conv_before = res.add_bool("before_converged");
    // Null pointers unless a year is given. The dates are kept apart from res because they are
    // computed as int64 microseconds and become datetime64 only at the end.
    std::array<std::int64_t*, 3> times{};
    std::array<py::array_t<std::int64_t>, 3> time_arrays;
    if (dated)
        for (std::size_t s = 0; s < 3; ++s) {
            // Allocated here because creating a numpy array needs the interpreter's lock; the loop
            // below writes through the raw pointer alone.
            time_arrays[s] = py::array_t<std::int64_t>(args.shape());
            times[s] = time_arrays[s].mutable_data();
        }

    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) {
            // The returned orbit is ignored: this pass is for the check, and a failure shows in
            // bad.
            oa.at(args, i, bad);
            if (dated) {
                const double y = args.real(a_year)[i];
                // A year such as 2024.5 is refused, not rounded. The range also guarantees that
                // the later cast to int is exact.
                if (!whole(y) || y < kFirstYear || y > kLastYear)
                    bad.set(i, a_year, y, "a whole year from -9999 to 9999");
            }
        }
        if (bad.index < 0) {
            // One search object serves the whole call. The loop runs on a single thread, so it is
            // not shared.
            kat::SolarLongitudeSearch search;
            for (py::ssize_t i = 0; i < args.size(); ++i) {
                // The dereference relies on the first pass, which accepted each element; bad is
                // passed again only because at() requires it.
                const kat::NodeCrossingPrediction p = kat::radiants_at_node_crossing(*oa.at(args, i, bad));
                // The codes and flags are written before the defect test, so they are filled for
                // unusable orbits too.
                defect[i] = defect_code(p.defect);
                crossing[i] = static_cast<std::int8_t>(p.crossing);
                e_adjusted[i] = p.eccentricity_adjusted;
                // Index 0 belongs to the solution after perihelion and index 1 to the one before
                // it. The third solution has no such flag.
                conv_after[i] = p.converged[0];
                conv_before[i] = p.converged[1];
                // An unusable orbit keeps its row, so the result still lines up with the input: 33
                // numeric columns become NaN and its dates NaT.
                if (p.defect) {
                    after.set_nan(i);
                    before.set_nan(i);
                    third.set_nan(i);
                    for (std::int64_t* t : times)
                        if (t) t[i] = kNaT;
                    continue;
                }
                after.set(i, p.after);
                before.set(i, p.before);
                // A third prediction exists only for an orbit that does not reach the Earth's
                // distance. For such an orbit after and before are filled as well, so a reader has
                // to consult crossing to know which set counts.
                if (p.crossing == kat::EarthOrbitCrossing::Crosses) third.set_nan(i);
                else third.set(i, p.third);
                if (dated) {
                    const int y = static_cast<int>(args.real(a_year)[i]);
                    // The search finds when, in year y, the Sun reaches the solution's longitude.
                    // A search without an answer comes back from microseconds_of as NaT, so it
                    // does not end the call.
                    times[0][i] = microseconds_of(search.find(y, p.after.solar_longitude_deg));
                    times[1][i] = microseconds_of(search.find(y, p.before.solar_longitude_deg));
                    // For a crossing orbit third holds no prediction, so its longitude must not be
                    // searched for; the date is NaT to match the NaN in the other third_ columns.
                    times[2][i] = p.crossing == kat::EarthOrbitCrossing::Crosses
                                      ? kNaT
                                      : microseconds_of(search.find(y, p.third.solar_longitude_deg));
                }
            }
        }
    }
    raise_bad_value(args, bad);
    py::dict d = res.dict();
    if (dated) {
        // Same order as the indices of times: 0 after, 1 before, 2 third.
        const std::array<const char*, 3> names = {"after_time", "before_time", "third_time"};
        for (std::size_t s = 0; s < 3; ++s) {
            // Views the integers as datetime64[us] without changing their values.
            py::array t = datetime_array(time_arrays[s]);
            // An empty shape means that no argument had a dimension; result_column is told so in
            // order to treat these columns, which did not pass through res, accordingly.
            d[names[s]] = result_column(t, args.shape().empty());
        }
    }
    return d;
}

/* ------------------------------------------------------------------------- */
py::dict radiant_at_solar_longitude(py::object e, py::object q, py::object peri, py::object node, py::object incl,
                                    py::object sl, py::object time, py::object year, py::object month,
                                    py::object day, py::object hour, py::object minute, py::object second) {
    Broadcast args;
    const OrbitArgs oa(args, e, q, peri, node, incl);
    // The presence of sl selects the method's input for the whole call; it cannot vary from
    // element to element.
    const bool by_longitude = !sl.is_none();
    std::size_t a_sl = 0;
    TimeArgs ta;
    if (by_longitude) {
        if (!time.is_none() || !year.is_none() || !month.is_none() || !day.is_none())
            throw py::type_error("give either the solar longitude `sl` or the time, not both");
        // Only the chosen kind of argument is registered, so the other one takes no part in the
        // broadcast shape. a_sl and ta are each meaningful in their own branch alone.
        a_sl = args.add_real("sl", sl);
    } else {
        ta = add_time_args(args, time, year, month, day, hour, minute, second);
    }
    args.broadcast();

    Results res(args.shape());
    std::int8_t* defect = res.add_int8("defect");
    bool* e_adjusted = res.add_bool("e_adjusted");
    // There is one prediction per orbit, so the empty prefix gives plain names: ra, dec, vg.
    PredictionColumns out(res, "");
    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) {
            // Leaves before the longitude or the time of the same element is looked at, so the
            // orbit's fault is the one reported.
            if (!oa.at(args, i, bad)) break;
            if (by_longitude) {
                const double s = args.real(a_sl)[i];
                // The negated form refuses NaN as well, since both comparisons are then false.
                // Both ends are accepted: 0 and 360 pass, -0.1 raises.
                if (!(s >= 0 && s <= 360)) bad.set(i, a_sl, s, "a solar longitude from 0 to 360 degrees");
            } else {
                // Called for its check alone; the converted time is dropped and worked out again
                // in the second pass.
                time_of(args, ta, i, bad);
            }
        }
        if (bad.index < 0)
            for (py::ssize_t i = 0; i < args.size(); ++i) {
                const kat::Orbit o = *oa.at(args, i, bad);
                // Both library calls return this type, so the storing of the results below is
                // common to the two ways of asking.
                kat::PerihelionDistancePrediction p;
                if (by_longitude) {
                    p = kat::radiant_at_solar_longitude(o, args.real(a_sl)[i]);
                } else {
                    // Cannot fail here, because the first pass ran the same conversion on the same
                    // element.
                    const CivilTime t = time_of(args, ta, i, bad).t;
                    p = kat::radiant_at_instant(o, kat::UtInstant{t.year, t.month, t.day, t.hour, t.minute, t.second});
                }
                defect[i] = defect_code(p.defect);
                e_adjusted[i] = p.eccentricity_adjusted;
                // The defect decides whether the prediction is read at all; the row stays in
                // place, with NaN in its eleven columns.
                if (p.defect) out.set_nan(i);
                else out.set(i, p.prediction);
            }
    }
    raise_bad_value(args, bad);
    return res.dict();
}

/* ------------------------------------------------------------------------- */
py::dict perihelion_direction(py::object peri, py::object node, py::object incl) {
    // No eccentricity or perihelion distance is asked for, because the direction depends on the
    // three angles alone. That is also why the result has no defect column.
    Broadcast args;
    const std::size_t k_peri = args.add_real("peri", peri), k_node = args.add_real("node", node),
                      k_incl = args.add_real("incl", incl);
    args.broadcast();
    Results res(args.shape());
    double* lambda = res.add_real("lambda");
    double* beta = res.add_real("beta");
    // Taken after broadcast(), so each column can be read at any i below args.size(), even where
    // the argument was a single number.
    const Column<double> w = args.real(k_peri), n = args.real(k_node), inc = args.real(k_incl);
    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) {
            // The chain reports one argument per element, in the order peri, node, incl, and the
            // loop ends there.
            if (!finite(w[i])) bad.set(i, k_peri, w[i], "a finite angle (degrees), not NaN");
            else if (!finite(n[i])) bad.set(i, k_node, n[i], "a finite angle (degrees), not NaN");
            else if (!finite(inc[i])) bad.set(i, k_incl, inc[i], "a finite angle (degrees), not NaN");
        }
        if (bad.index < 0)
            for (py::ssize_t i = 0; i < args.size(); ++i) {
                // The zeros fill the fields before the angles, e and q among them, which the
                // direction does not use. With peri 90, node 10 and incl 20, sin(beta) = sin(20)
                // gives beta 20, and the perihelion lies 90 degrees past the node, so lambda is
                // 100.
                const kat::PerihelionPoint p = kat::perihelion_point(kat::Orbit{0, 0, 0, w[i], n[i], inc[i]});
                lambda[i] = p.lambda_deg;
                beta[i] = p.beta_deg;
            }
    }
    raise_bad_value(args, bad);
    return res.dict();
}

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_orbit(py::module_& m) {
    using namespace pybind11::literals;
    // year can be given by name only, so a sixth positional value raises TypeError instead of
    // being taken for a year.
    m.def("radiants_at_node_crossing", &radiants_at_node_crossing, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a,
          py::kw_only(), "year"_a = py::none(),
          R"doc(Meteor radiants predicted from orbits by the node-crossing method.

The points of each orbit at the Earth's distance from the Sun are found, and the
orbit is turned about the Sun (omega, node and i adjusted, q kept) so that each
point becomes a node where the Earth meets it: two solutions, after and before
perihelion. An orbit that never comes to the Earth's distance is flagged in
`crossing`; its two solutions are then computed at perihelion and a third comes
from the perihelion-distance method at the solar longitude facing the
perihelion (crossing 1) or the aphelion (crossing 2).

Parameters
----------
e : float array-like
    Eccentricity (e > 0.9999 is taken as 0.9999 and e < 1e-6 as 1e-6 in the
    geometry: flagged in e_adjusted).
q : float array-like, AU
    Perihelion distance.
peri, node, incl : float array-like, degrees
    Argument of perihelion, longitude of the ascending node, inclination;
    ecliptic and equinox J2000.0.
year : int array-like, optional
    With a year, the dates at which the Sun reaches each solution's solar
    longitude in that year are returned too (PREFIX_time, datetime64[us], UT).

Returns
-------
dict of arrays of the broadcast shape:
    defect          int8: 0 none, 1 q <= 0, 2 e < 0, 3 a value that is not
                    finite (kat.ORBIT_DEFECT; any finite angle is taken modulo
                    360); the other columns are NaN unless 0
    crossing        int8: 0 the orbit crosses the Earth's distance, 1 its
                    perihelion lies outside it, 2 its aphelion inside it
                    (kat.EARTH_ORBIT_CROSSING); then after and before are
                    computed at perihelion, not radiants of meteors that meet
                    the Earth (their speeds can be any size), and `third` is
                    the prediction
    e_adjusted      bool: the geometry took another eccentricity than the
                    orbit's (above 0.9999 or below 1e-6): orbits that differ
                    only there give the same radiants
    PREFIX_ra, PREFIX_dec  geocentric radiant, degrees, equator J2000.0
    PREFIX_vg       geocentric velocity, km/s
    PREFIX_sd       distance between the Earth and the orbit as given, AU
    PREFIX_sl       solar longitude of the meeting, degrees, J2000.0
    PREFIX_a, PREFIX_e, PREFIX_q, PREFIX_peri, PREFIX_node, PREFIX_incl
                    the adjusted orbit (a = q/(1 - e) with the e given;
                    +inf for e = 1), AU and degrees, ecliptic J2000.0
    PREFIX_time     with `year`: the date of the meeting in that year, UT
    after_converged, before_converged  False when the iteration of the meeting
                    point ended after ten passes without reaching 1e-4 AU, or
                    found no point at the Earth's distance (crossing != 0)
with PREFIX after, before and third (third: NaN/NaT unless crossing != 0).

Raises
------
ValueError for shapes that do not broadcast, or a NaN or infinite element.)doc");

    // sl may be given by position but the parts of the time only by name. All of them default to
    // None, which is how the function tells the two ways of asking apart.
    m.def("radiant_at_solar_longitude", &radiant_at_solar_longitude, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a,
          "sl"_a = py::none(), py::kw_only(), "time"_a = py::none(), "year"_a = py::none(),
          "month"_a = py::none(), "day"_a = py::none(), "hour"_a = py::none(), "minute"_a = py::none(),
          "second"_a = py::none(),
          R"doc(Meteor radiants predicted from orbits by the perihelion-distance method.

At a given solar longitude (or at the solar longitude of a given instant), the
Earth's place is projected on the orbit's plane, q is changed so that the orbit
passes at the Earth's distance there, and the orbit is turned so that the point
becomes a node at the Earth.

Parameters
----------
e, q, peri, node, incl : float array-like
    The orbit: eccentricity, perihelion distance (AU), argument of perihelion,
    node, inclination (degrees, ecliptic and equinox J2000.0).
sl : float array-like, degrees
    Solar longitude, J2000.0, 0-360. Or instead:
time : datetime64 array-like, UT
    The instant (or year, month, day, hour, minute, second); the solar
    longitude is kat.solar_longitude of it, equinox J2000.0.

Returns
-------
dict of arrays: defect and e_adjusted (as in radiants_at_node_crossing), ra,
dec (geocentric radiant, degrees, J2000.0), vg (km/s), sd (distance between the
Earth and the orbit, AU), sl (degrees), a, e, q, peri, node, incl (the adjusted
orbit; a = +inf for e = 1).

Raises
------
ValueError for shapes that do not broadcast, a NaN element, a solar longitude
outside 0-360 or a date out of its range; TypeError for both sl and a time.)doc");

    m.def("perihelion_direction", &perihelion_direction, "peri"_a, "node"_a, "incl"_a,
          R"doc(The direction of the perihelion of orbits, as seen from the Sun.

Parameters
----------
peri, node, incl : float array-like, degrees
    Argument of perihelion, longitude of the ascending node, inclination, on any
    ecliptic and equinox.

Returns
-------
dict of arrays: lambda (ecliptic longitude, 0 <= lambda < 360) and beta
(latitude, -90 to +90), degrees, on the ecliptic and equinox of the elements.
tan(lambda - node) = tan(peri) cos(incl) in the quadrant of cos(peri);
sin(beta) = sin(peri) sin(incl).

Raises
------
ValueError for shapes that do not broadcast or a NaN element.)doc");
}

}  // namespace katpy
