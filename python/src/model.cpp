// model: kat.time_scales and kat.earth_state, the time scales of instants and
// the Earth's heliocentric and barycentric motion in the modern model
// (kat/model.hpp) over arrays.
#include <cstdint>
#include <limits>
#include <string>

#include "arrays.h"
#include "checks.h"
#include "kat/model.hpp"
#include "module.h"

namespace katpy {

namespace {

// Computes time scales, or the Earth's position and velocity, for each instant of a broadcast set
// of times and returns them as a dict of columns. Both functions take the same course: register
// the time arguments, broadcast them, create the output columns, then let for_each_instant call a
// lambda that fills row i. Two small structs hold the column pointers, so that one set() writes a
// whole date or vector, or NaN throughout when the instant has no result. The status is written
// for every row handled and explains a row of NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The columns of a JulianDate: NAME_jd1 and NAME_jd2.
struct DateColumns {
    // The two parts are kept apart for precision. Near JD 2460000 a double moves in steps of about
    // 40 microseconds, while an MJD near 60000 held by itself moves in steps of under one
    // microsecond; adding the parts into one column would lose that.
    double *day1, *day2;
    // DateColumns(res, "utc") adds "utc_jd1" and then "utc_jd2", since members are initialised in
    // the order of their declaration. Only pointers are kept, so the object is useful no longer
    // than its Results.
    DateColumns(Results& r, const std::string& name)
        : day1(r.add_real(name + "_jd1")), day2(r.add_real(name + "_jd2")) {}
    // Both parts go to NaN together, so a caller never sees half a date.
    void set(py::ssize_t i, const kat::JulianDate& d, bool ok) {
        day1[i] = ok ? d.day1 : kNaN;
        day2[i] = ok ? d.day2 : kNaN;
    }
};

// The columns of three components, NAME_x ... as the names given.
struct VectorColumns {
    double *c[3];
    // A braced list is evaluated from left to right, so the columns are added in the order x, y, z
    // and c[0] belongs to x.
    VectorColumns(Results& r, const char* x, const char* y, const char* z)
        : c{r.add_real(x), r.add_real(y), r.add_real(z)} {}
    // Taking the array by reference fixes its length at three: a pointer or an array of another
    // size does not compile, so the loop cannot run past its end.
    void set(py::ssize_t i, const double (&v)[3], bool ok) {
        for (int k = 0; k < 3; ++k) c[k][i] = ok ? v[k] : kNaN;
    }
};

py::dict time_scales(py::object time, py::object year, py::object month, py::object day, py::object hour,
                     py::object minute, py::object second) {
    Broadcast args;
    const TimeArgs ta = add_time_args(args, time, year, month, day, hour, minute, second);
    args.broadcast();
    Results res(args.shape());
    DateColumns utc(res, "utc"), ut1(res, "ut1"), tt(res, "tt"), tdb(res, "tdb");
    double* delta_t = res.add_real("delta_t");
    std::int8_t* status = res.add_int8("status");
    // The lambda captures by reference, which works because it is used only during this call,
    // while the columns are alive. It writes nothing but row i, so no row depends on another.
    for_each_instant(args, ta, [&](py::ssize_t i, const kat::UtInstant& t) {
        const kat::TimeScales s = kat::time_scales_of(t);
        // Only a date that cannot be converted blanks the row. Statuses 1 (before 1960) and 2
        // (past the leap-second table) are remarks on numbers that are still returned; status 3
        // gives NaN.
        const bool ok = s.status != kat::TimeScaleStatus::BadDate;
        utc.set(i, s.utc, ok);
        ut1.set(i, s.ut1, ok);
        tt.set(i, s.tt, ok);
        tdb.set(i, s.tdb, ok);
        delta_t[i] = ok ? s.tt_minus_ut1_s : kNaN;
        status[i] = static_cast<std::int8_t>(s.status);
    });
    return res.dict();
}

py::dict earth_state(py::object time, py::object year, py::object month, py::object day, py::object hour,
                     py::object minute, py::object second) {
    Broadcast args;
    const TimeArgs ta = add_time_args(args, time, year, month, day, hour, minute, second);
    args.broadcast();
    Results res(args.shape());
    // The prefix b marks the barycentric columns, so heliocentric x and barycentric bx can stand
    // in one dict.
    VectorColumns r(res, "x", "y", "z"), v(res, "vx", "vy", "vz");
    VectorColumns br(res, "bx", "by", "bz"), bv(res, "bvx", "bvy", "bvz");
    DateColumns tt(res, "tt"), tdb(res, "tdb");
    double* delta_t = res.add_real("delta_t");
    std::int8_t* status = res.add_int8("status");
    bool* in_span = res.add_bool("within_series_span");
    for_each_instant(args, ta, [&](py::ssize_t i, const kat::UtInstant& t) {
        // The state carries the time scales it was computed with, so the dates returned below are
        // those that belong to this position and need no second conversion.
        const kat::EarthState e = kat::earth_state_at(t);
        r.set(i, e.heliocentric_au, e.ok);
        v.set(i, e.heliocentric_au_day, e.ok);
        br.set(i, e.barycentric_au, e.ok);
        bv.set(i, e.barycentric_au_day, e.ok);
        tt.set(i, e.time.tt, e.ok);
        tdb.set(i, e.time.tdb, e.ok);
        delta_t[i] = e.ok ? e.time.tt_minus_ut1_s : kNaN;
        // Written even when e.ok is false, as it is then the one column that says why the rest is
        // NaN.
        status[i] = static_cast<std::int8_t>(e.time.status);
        // A bool column cannot hold NaN, so a failed row is forced to False here; status tells it
        // apart from a good row outside the span.
        in_span[i] = e.ok && e.within_series_span;
    });
    return res.dict();
}

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_model(py::module_& m) {
    using namespace pybind11::literals;
    m.def("time_scales", &time_scales, "time"_a = py::none(), py::kw_only(), "year"_a = py::none(),
          "month"_a = py::none(), "day"_a = py::none(), "hour"_a = py::none(), "minute"_a = py::none(),
          "second"_a = py::none(),
          R"doc(The time scales of instants in the modern model (model='modern').

Parameters
----------
time : datetime64 array-like
    The instants, UTC from 1960 January 1 on, UT before (or give year, month,
    day, hour, minute, second: numbers, Gregorian calendar).

Returns
-------
dict of arrays of the broadcast shape (of one element for scalar arguments),
each instant as a two-part Julian date (JD = NAME_jd1 + NAME_jd2, jd1 =
2400000.5 and jd2 the MJD):
    utc_jd1, utc_jd2   the instant given
    ut1_jd1, ut1_jd2   UT1 (UTC itself: |UT1 - UTC| < 0.9 s is not modelled;
                       before 1960 the instant given)
    tt_jd1, tt_jd2     Terrestrial Time: TAI + 32.184 s with TAI - UTC from
                       ERFA's leap-second table; before 1960 UT1 + Delta-T
    tdb_jd1, tdb_jd2   Barycentric Dynamical Time (TT + eraDtdb at the
                       geocentre)
    delta_t            TT - UT1, seconds (before 1960 from the polynomials of
                       Espenak & Meeus 2006)
    status             int8 as kat.TIME_SCALE_STATUS: 0 ok, 1 before 1960
                       (UT), 2 past the leap-second table's last sure year
                       (TAI - UTC held), 3 a date ERFA's calendar cannot take
                       (a year before -4799; the other columns NaN)

Raises
------
ValueError for NaT or a date or time out of its range.)doc");

    // Takes the same arguments as time_scales, so the same instants can be passed to both and
    // their rows compared index by index.
    m.def("earth_state", &earth_state, "time"_a = py::none(), py::kw_only(), "year"_a = py::none(),
          "month"_a = py::none(), "day"_a = py::none(), "hour"_a = py::none(), "minute"_a = py::none(),
          "second"_a = py::none(),
          R"doc(The Earth's heliocentric and barycentric position and velocity (modern model).

eraEpv00 (VSOP2000 fitted to DE405; about 4.6 km in position and 1.4 mm/s in
velocity over 1900-2100) at the TDB of each instant: the Earth's centre, the
Moon's pull included; axes of the ICRS.

Parameters
----------
time : datetime64 array-like
    The instants, as for time_scales (UTC from 1960, UT before).

Returns
-------
dict of arrays of the broadcast shape (of one element for scalar arguments):
    x, y, z            heliocentric position, AU
    vx, vy, vz         heliocentric velocity, AU/day
    bx, by, bz         barycentric position, AU
    bvx, bvy, bvz      barycentric velocity, AU/day
    tt_jd1, tt_jd2, tdb_jd1, tdb_jd2, delta_t, status  as time_scales gives
                       them (status 3: every column NaN)
    within_series_span False outside 1900-2100, the span eraEpv00's series
                       were fitted to (the error grows slowly beyond)

Raises
------
ValueError for NaT or a date or time out of its range.)doc");
}

}  // namespace katpy
