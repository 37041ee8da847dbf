// sun: kat.solar_longitude and kat.instant_of_solar_longitude (kat/sun.hpp)
// over arrays.
#include <cmath>
#include <string>

#include "arrays.h"
#include "checks.h"
#include "kat/sun.hpp"
#include "module.h"

namespace katpy {

/* ------------------------------------------------------------------------- */
std::int64_t microseconds_of(const kat::UtInstant& t) {
    // A search the library refused gives NaN fields: no instant.
    if (!std::isfinite(t.year + t.month + t.day + t.hour + t.minute + t.second)) return kNaT;
    // Days from 1970-01-01 of a proleptic Gregorian date (the inverse of
    // civil_time's conversion), then the time of day, which may run past 24 h
    // (a search in the gap at a year's end gives minutes of 60 and more).
    const std::int64_t y0 = static_cast<std::int64_t>(t.year) - (t.month <= 2 ? 1 : 0);
    // Months are counted from March here, so a leap day comes last in the counted year, and
    // January and February belong to the year before (y0).
    const std::int64_t m = static_cast<std::int64_t>(t.month);
    // Integer division truncates toward zero, so a negative year is shifted by 399 first to round
    // down: y0 = -1 gives era -1 and yoe 399, not era 0 and a negative yoe.
    const std::int64_t era = (y0 >= 0 ? y0 : y0 - 399) / 400;
    const std::int64_t yoe = y0 - era * 400;
    // Day of the March-based year, 0 for March 1. For January 1, m + 9 = 10 and (153 * 10 + 2) / 5
    // = 306 days come before it.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<std::int64_t>(t.day) - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 gives 0: y0 = 1969, era 4, yoe 369, doe = 134685 + 92 - 3 + 306 = 135080, and 4 *
    // 146097 + 135080 = 719468.
    const std::int64_t days = era * 146097 + doe - 719468;
    // Fields beyond their usual range need no carry: 23 h 75 min is 87300 s, which lands 900 s
    // into the next day.
    const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second;
    // The days are multiplied as integers and only the time of day is rounded from a double, so
    // distant years keep their microseconds.
    return days * 86400LL * 1000000LL + std::llround(seconds * 1e6);
}

/* ------------------------------------------------------------------------- */
py::array datetime_array(py::array int64_microseconds) {
    // The view reinterprets the same 8-byte elements and converts nothing, so they must already
    // count microseconds from 1970-01-01.
    return int64_microseconds.attr("view")("datetime64[us]");
}

namespace {

// The equinox of a solar longitude: 2000, 1950 or 'date'.
kat::Equinox longitude_equinox(py::object value) {
    // Strings are settled here, before equinox_of, which gets the other kinds of value.
    if (py::isinstance<py::str>(value)) {
        const std::string s = value.cast<std::string>();
        if (s == "date" || s == "of date") return kat::Equinox::OfDate;
        throw py::value_error("equinox must be 2000, 1950 or 'date', not '" + s + "'");
    }
    // Whatever equinox_of returns other than 1950 is taken as J2000; this line refuses no number
    // itself.
    return equinox_of(value) == 1950 ? kat::Equinox::B1950 : kat::Equinox::J2000;
}

py::object solar_longitude(py::object time, py::object equinox, py::object year, py::object month,
                           py::object day, py::object hour, py::object minute, py::object second) {
    const kat::Equinox eq = longitude_equinox(equinox);
    Broadcast args;
    // The arguments are registered before broadcast(), and the output takes its shape from args
    // after it.
    const TimeArgs ta = add_time_args(args, time, year, month, day, hour, minute, second);
    args.broadcast();
    py::array_t<double> out(args.shape());
    double* o = out.mutable_data();
    for_each_instant(args, ta, [&](py::ssize_t i, const kat::UtInstant& t) { o[i] = kat::sun_longitude_deg(t, eq); });
    // An empty shape means that all arguments were scalars; indexing the 0-d array with an empty
    // tuple turns it into a numpy scalar.
    if (args.shape().empty()) return out[py::tuple()];
    return out;
}

py::object instant_of_solar_longitude(py::object year, py::object longitude) {
    Broadcast args;
    const std::size_t a_year = args.add_real("year", year), a_sl = args.add_real("longitude", longitude);
    args.broadcast();
    py::array_t<std::int64_t> out(args.shape());
    std::int64_t* o = out.mutable_data();
    const Column<double> c_year = args.real(a_year), c_sl = args.real(a_sl);
    // The first bad element is only noted here, because a Python exception cannot be raised while
    // the interpreter's lock is released. A negative index means none was found.
    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) {
            // Written as a negated range test further down, the longitude check also catches NaN,
            // which fails both comparisons.
            if (!whole(c_year[i]) || c_year[i] < kFirstYear || c_year[i] > kLastYear)
                bad.set(i, a_year, c_year[i], "a whole year from -9999 to 9999");
            else if (!(c_sl[i] >= 0 && c_sl[i] <= 360))
                bad.set(i, a_sl, c_sl[i], "a solar longitude from 0 to 360 degrees");
        }
        // Searching waits until every pair has passed, so the cast of the year to int below is
        // exact.
        if (bad.index < 0) {
            // One search object for the call: the Sun's longitudes of a year
            // are computed once for all the searches in it.
            kat::SolarLongitudeSearch search;
            for (py::ssize_t i = 0; i < args.size(); ++i)
                o[i] = microseconds_of(search.find(static_cast<int>(c_year[i]), c_sl[i]));
        }
    }
    // Outside the unlocked block, since raising needs the lock; with no bad value noted, execution
    // goes on to the result.
    raise_bad_value(args, bad);
    py::array t = datetime_array(out);
    if (args.shape().empty()) return t[py::tuple()];
    return t;
}

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_sun(py::module_& m) {
    using namespace pybind11::literals;
    m.def("solar_longitude", &solar_longitude, "time"_a = py::none(), py::kw_only(), "equinox"_a = 2000,
          "year"_a = py::none(), "month"_a = py::none(), "day"_a = py::none(), "hour"_a = py::none(),
          "minute"_a = py::none(), "second"_a = py::none(),
          R"doc(The Sun's geometric ecliptic longitude (the solar longitude) at instants.

Parameters
----------
time : datetime64 array-like, UT
    The instants (or give year, month, day, hour, minute, second: numbers, UT,
    Gregorian calendar).
equinox : {2000, 1950, 'date'}
    Mean equinox of the longitude: J2000.0 (the convention of meteor-shower
    work), B1950.0, or the mean equinox of date.

Returns
-------
float array of the broadcast shape (a numpy scalar for scalar arguments):
degrees in [0, 360]. Geometric: neither aberration nor nutation applied; ET - UT
is estimated inside.

Raises
------
ValueError for NaT or a date or time out of its range.)doc");

    m.def("instant_of_solar_longitude", &instant_of_solar_longitude, "year"_a, "longitude"_a,
          R"doc(The instant within a year at which the Sun reaches a solar longitude.

Parameters
----------
year : int array-like
    The calendar year searched (Gregorian).
longitude : float array-like, degrees
    Solar longitude, 0-360, mean equinox J2000.0 (as solar_longitude gives it).

Returns
-------
numpy datetime64[us] array of the broadcast shape (a numpy datetime64 for
scalar arguments), UT. The search brackets the longitude month by month, day by
day and hour by hour and interpolates within the hour (the date searches of the
inverse file pass, the same numbers). A longitude in the gap at the year's end
(about 0.26 degree that the Sun has not yet come back to at December 31, 24h)
gives an instant just after the end of the year.

Raises
------
ValueError for a year that is not whole or a longitude outside 0-360 or NaN.)doc");
}

}  // namespace katpy
