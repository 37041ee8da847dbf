// forward: kat.orbit_from_radiant, the forward reduction (kat/reduction.hpp)
// over arrays of meteors.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "arrays.h"
#include "checks.h"
#include "kat/reduction.hpp"
#include "module.h"

namespace katpy {

namespace {

// Turns one call with numbers or arrays into a reduction for each element and returns the results
// as a dict of columns. The text options are resolved first; then the numeric arguments are
// registered in one Broadcast, brought to a common shape and read by index with the interpreter's
// lock released. A first pass checks the elements and stops at the first bad one, and a second
// pass computes only if none was found. A bad value is carried out of the unlocked block in a
// BadValue and raised once the lock is held again. A table of accessors supplies the optional
// trace columns.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ranges of the speed and the height that the reduction is taken over.
// The file layout's velocity column holds less than 1000 km/s (and a
// meteoroid bound to the Sun meets the Earth at 73 km/s at most); far beyond
// these the squares of the speed and of the site's distance overflow, and an
// element would be NaN with nothing to flag it.
constexpr double kMaxSpeed = 1000.0;     // km/s, exclusive
// Inclusive, unlike kMaxSpeed: a height of exactly 100000 or -100000 passes its check, while a
// speed of exactly 1000 is refused.
constexpr double kMaxHeight = 100000.0;  // km, about a quarter of the Moon's distance

// One value of the trace: its name in the result dict and where it stands.
struct TraceValue {
    // A string literal pasted together by KAT_TRACE, so the pointer stays valid for the life of
    // the process.
    const char* name;
    // A plain function pointer is enough because the macro's lambdas capture nothing. Each
    // converts its field to double, so fields of other arithmetic types can share the one column
    // type.
    double (*get)(const kat::ReductionTrace&);
};

// Every value of kat::ReductionTrace, named "STEP_FIELD" after the step's
// member and the field (units in the field's name, as in the header).
#define KAT_TRACE(step, field) \
    TraceValue{#step "_" #field, [](const kat::ReductionTrace& t) { return static_cast<double>(t.step.field); }}
// KAT_TRACE(sun, distance_au) becomes the name "sun_distance_au" with a function that returns
// t.sun.distance_au. The array's length is deduced, so a row can be added without changing a
// count, but a new field of kat::ReductionTrace appears in the result only once it has a row here.
// The position of a row matters: orbit_from_radiant pairs output column j with row j.
const auto kTrace = std::to_array<TraceValue>({
    KAT_TRACE(site, east_longitude_rad), KAT_TRACE(site, latitude_rad), KAT_TRACE(site, polar_radius_km),
    KAT_TRACE(site, geocentric_distance_km),
    KAT_TRACE(sun, et_minus_ut_s), KAT_TRACE(sun, longitude_of_date_deg), KAT_TRACE(sun, distance_au),
    KAT_TRACE(sun, x_au), KAT_TRACE(sun, y_au), KAT_TRACE(sun, z_au),
    KAT_TRACE(time, hour_ut), KAT_TRACE(time, time_of_day_ut_h), KAT_TRACE(time, decimal_year),
    KAT_TRACE(time, mjd_0h), KAT_TRACE(time, et_hour), KAT_TRACE(time, centuries_since_j2000),
    KAT_TRACE(radiant_of_date, ra_deg), KAT_TRACE(radiant_of_date, dec_deg), KAT_TRACE(radiant_of_date, x),
    KAT_TRACE(radiant_of_date, y), KAT_TRACE(radiant_of_date, z),
    KAT_TRACE(rotation, sidereal_time_h), KAT_TRACE(rotation, local_sidereal_angle_rad),
    KAT_TRACE(rotation, observed_vx_kms), KAT_TRACE(rotation, observed_vy_kms),
    KAT_TRACE(rotation, observed_vz_kms), KAT_TRACE(rotation, site_speed_kms), KAT_TRACE(rotation, site_vx_kms),
    KAT_TRACE(rotation, site_vy_kms), KAT_TRACE(rotation, vx_kms), KAT_TRACE(rotation, vy_kms),
    KAT_TRACE(rotation, vz_kms), KAT_TRACE(rotation, speed_kms), KAT_TRACE(rotation, x),
    KAT_TRACE(rotation, y), KAT_TRACE(rotation, z),
    KAT_TRACE(attraction, least_speed_kms), KAT_TRACE(attraction, vg_kms), KAT_TRACE(attraction, south),
    KAT_TRACE(attraction, east), KAT_TRACE(attraction, up), KAT_TRACE(attraction, azimuth_rad),
    KAT_TRACE(attraction, zenith_distance_rad), KAT_TRACE(attraction, zenith_distance_as_given_rad),
    KAT_TRACE(attraction, zenith_attraction_rad), KAT_TRACE(attraction, corrected_south),
    KAT_TRACE(attraction, corrected_east), KAT_TRACE(attraction, corrected_up), KAT_TRACE(attraction, x),
    KAT_TRACE(attraction, y), KAT_TRACE(attraction, z), KAT_TRACE(attraction, ra_of_date_deg),
    KAT_TRACE(attraction, dec_of_date_deg), KAT_TRACE(attraction, ra_1950_deg),
    KAT_TRACE(attraction, dec_1950_deg),
    KAT_TRACE(geocentric, vx_kms), KAT_TRACE(geocentric, vy_kms), KAT_TRACE(geocentric, vz_kms),
    KAT_TRACE(earth, perihelion_longitude_deg), KAT_TRACE(earth, direction_deg),
    KAT_TRACE(earth, nutation_in_obliquity_deg), KAT_TRACE(earth, mean_obliquity_deg),
    KAT_TRACE(earth, true_obliquity_deg), KAT_TRACE(earth, x), KAT_TRACE(earth, y), KAT_TRACE(earth, z),
    KAT_TRACE(earth, speed_kms),
    KAT_TRACE(heliocentric, vx_of_date_kms), KAT_TRACE(heliocentric, vy_of_date_kms),
    KAT_TRACE(heliocentric, vz_of_date_kms), KAT_TRACE(heliocentric, speed_kms),
    KAT_TRACE(heliocentric, vx_1950_kms), KAT_TRACE(heliocentric, vy_1950_kms),
    KAT_TRACE(heliocentric, vz_1950_kms), KAT_TRACE(heliocentric, vx_ecliptic_kms),
    KAT_TRACE(heliocentric, vy_ecliptic_kms), KAT_TRACE(heliocentric, vz_ecliptic_kms),
    KAT_TRACE(heliocentric, x_equator_au), KAT_TRACE(heliocentric, y_equator_au),
    KAT_TRACE(heliocentric, z_equator_au), KAT_TRACE(heliocentric, x_au), KAT_TRACE(heliocentric, y_au),
    KAT_TRACE(heliocentric, z_au), KAT_TRACE(heliocentric, vx), KAT_TRACE(heliocentric, vy),
    KAT_TRACE(heliocentric, vz),
    KAT_TRACE(elements, hx), KAT_TRACE(elements, hy), KAT_TRACE(elements, hz), KAT_TRACE(elements, r_dot_v),
    KAT_TRACE(elements, h_squared), KAT_TRACE(elements, r_au), KAT_TRACE(elements, speed),
    KAT_TRACE(elements, a_au), KAT_TRACE(elements, e), KAT_TRACE(elements, q_au), KAT_TRACE(elements, incl_deg),
    KAT_TRACE(elements, node_deg), KAT_TRACE(elements, true_anomaly_deg), KAT_TRACE(elements, peri_deg),
});
#undef KAT_TRACE

// The kind argument: "apparent", or "geocentric" ("corrected" is the same).
kat::RadiantKind kind_of(const std::string& kind) {
    // The match is exact and sensitive to case, so "Apparent" or an empty string falls through to
    // the exception.
    if (kind == "apparent") return kat::RadiantKind::Apparent;
    if (kind == "geocentric" || kind == "corrected") return kat::RadiantKind::Geocentric;
    // pybind11 turns this exception into a Python ValueError. The text repeats the name received
    // and spells out which speed goes with which kind, since the two kinds read v differently.
    throw py::value_error("unknown kind '" + kind +
                          "': 'apparent' (radiant as observed, observed velocity) or 'geocentric' (corrected "
                          "radiant, geocentric velocity)");
}

// The model argument: "classic" (the default) or "modern" (kat/model.hpp).
kat::Model model_of(const std::string& model) {
    // Compared as exactly as the kind. The check is made once per call, so one model serves all
    // the elements and cannot vary along an array.
    if (model == "classic") return kat::Model::Classic;
    if (model == "modern") return kat::Model::Modern;
    throw py::value_error("model must be 'classic' (the built-in formulas of the file passes) or 'modern' (IAU "
                          "2006/2000A through ERFA), not '" + model + "'");
}

/* orbit_from_radiant: the module function (see the docstring below). */
py::dict orbit_from_radiant(py::object time, py::object ra, py::object dec, py::object v, const std::string& kind,
                            py::object equinox, py::object lon, py::object lat, py::object height,
                            py::object year, py::object month, py::object day, py::object hour,
                            py::object minute, py::object second, bool trace, const std::string& model) {
    // The options are resolved before any array is looked at, so a misspelt option is reported
    // ahead of a bad shape or a bad value.
    const kat::RadiantKind k = kind_of(kind);
    // Whatever equinox_of returns other than 1950 is taken as J2000 here, so refusing other
    // equinoxes has to happen inside that function.
    const kat::Equinox eq = equinox_of(equinox) == 1950 ? kat::Equinox::B1950 : kat::Equinox::J2000;
    const kat::Model mdl = model_of(model);
    // The trace holds the steps of the classic reduction; the modern one has
    // other steps (ERFA's), not recorded.
    if (trace && mdl == kat::Model::Modern)
        throw py::value_error("trace=True is available with model='classic' only");

    // The order of use is fixed: add every argument, call broadcast(), then ask for shape, size
    // and columns. An argument added after broadcast() would have no part in the common shape.
    Broadcast args;
    const TimeArgs ta = add_time_args(args, time, year, month, day, hour, minute, second);
    // These are handles, not data. Each one fetches its column after the broadcast and also goes
    // into BadValue, so that the error message can name the argument at fault.
    const std::size_t a_ra = args.add_real("ra", ra), a_dec = args.add_real("dec", dec),
                      a_v = args.add_real("v", v), a_lon = args.add_real("lon", lon),
                      a_lat = args.add_real("lat", lat), a_h = args.add_real("height", height);
    // By numpy's rules an ra of shape (3, 1) with a v of shape (4,) gives results of shape (3, 4):
    // n is then 12, and each loop below runs over a flat index from 0 to 11.
    args.broadcast();

    // All output columns are created here, while the interpreter's lock is still held, because
    // making Python objects needs it. The loops then write through the raw pointers alone, so res
    // has to outlive them.
    Results res(args.shape());
    double* ra_g = res.add_real("ra_g");
    double* dec_g = res.add_real("dec_g");
    double* vg = res.add_real("vg");
    double* oa = res.add_real("a");
    double* oe = res.add_real("e");
    double* oq = res.add_real("q");
    double* operi = res.add_real("peri");
    double* onode = res.add_real("node");
    double* oincl = res.add_real("incl");
    std::int8_t* status = res.add_int8("status");
    double* least = res.add_real("least_speed");
    // Stays empty without trace, which turns the copying loop at the end of each element into a
    // no-op.
    std::vector<double*> tr;
    if (trace)
        for (const TraceValue& t : kTrace) tr.push_back(res.add_real(t.name));

    const Column<double> c_ra = args.real(a_ra), c_dec = args.real(a_dec), c_v = args.real(a_v),
                         c_lon = args.real(a_lon), c_lat = args.real(a_lat), c_h = args.real(a_h);
    const py::ssize_t n = args.size();
    // A negative index means that no bad value has been recorded; both the stop condition of the
    // checking loop and the start of the computing pass rely on that.
    BadValue bad;
    {
        // Lets other Python threads run during the loops. Nothing in this block may touch a Python
        // object or raise a Python error; the lock is taken again when the block ends, also if a
        // C++ exception leaves it.
        py::gil_scoped_release unlocked;
        // Stopping at the first failure makes the message predictable: it names the lowest bad
        // index and, within that element, the first failure in the order ra, dec, v, lon, lat,
        // height, time.
        for (py::ssize_t i = 0; i < n && bad.index < 0; ++i) {
            const double r = c_ra[i], d = c_dec[i], s = c_v[i];
            // The ranges are written as a negated "inside" test so that NaN is refused too. For r
            // = NaN both comparisons are false, the negation is true and the value is recorded,
            // whereas r < 0 || r > 360 would let it through. Both ends are allowed, so 0 and 360
            // each pass.
            if (!(r >= 0 && r <= 360)) bad.set(i, a_ra, r, "a right ascension from 0 to 360 degrees");
            else if (!(d >= -90 && d <= 90)) bad.set(i, a_dec, d, "a declination from -90 to +90 degrees");
            else if (!(std::fabs(s) < kMaxSpeed))
                bad.set(i, a_v, s, "a velocity between -1000 and 1000 km/s");
            else if (!(std::fabs(c_lon[i]) <= 360))
                bad.set(i, a_lon, c_lon[i], "an east longitude from -360 to 360 degrees");
            else if (!(c_lat[i] >= -90 && c_lat[i] <= 90))
                bad.set(i, a_lat, c_lat[i], "a latitude from -90 to +90 degrees");
            else if (!(std::fabs(c_h[i]) <= kMaxHeight))
                bad.set(i, a_h, c_h[i], "a height from -100000 to 100000 km");
            else time_of(args, ta, i, bad);
        }
        // Computing only after the whole input has passed means that one bad element costs no
        // reductions: with a million meteors and a bad last one, the call fails after the cheap
        // checks.
        if (bad.index < 0) {
            // One object serves all the elements, so the zeros promised for steps not reached
            // depend on the classic reduction resetting it for each meteor. The modern call never
            // receives it, and trace has been refused for that model above.
            kat::ReductionTrace steps;
            for (py::ssize_t i = 0; i < n; ++i) {
                // The time is converted a second time instead of being stored, which saves an
                // array of n instants. The same element went through time_of in the first pass, so
                // bad is handed over here only because the call takes it.
                const CivilTime t = time_of(args, ta, i, bad).t;
                const kat::UtInstant instant{t.year, t.month, t.day, t.hour, t.minute, t.second};
                const kat::Radiant radiant{c_ra[i], c_dec[i]};
                const kat::Site site{c_lon[i], c_lat[i], c_h[i]};
                // The last argument selects the overload: passing steps runs the classic reduction
                // and records its values, whether or not the caller asked for a trace; passing a
                // Model runs the modern one.
                const kat::ForwardReduction f =
                    mdl == kat::Model::Classic
                        ? kat::orbit_from_radiant(instant, radiant, c_v[i], k, eq, site, steps)
                        : kat::orbit_from_radiant(instant, radiant, c_v[i], k, eq, site, kat::Model::Modern);
                // The enumerator's number is what Python receives, so renumbering
                // kat::ReductionStatus would change the documented codes.
                status[i] = static_cast<std::int8_t>(f.status);
                // The status alone decides whether numbers are shown, not whether they are finite:
                // a parabola has status 0 and keeps its infinite semi-major axis.
                const bool ok = f.status == kat::ReductionStatus::Ok;
                ra_g[i] = ok ? f.geocentric_radiant.ra_deg : kNaN;
                dec_g[i] = ok ? f.geocentric_radiant.dec_deg : kNaN;
                vg[i] = ok ? f.vg_kms : kNaN;
                oa[i] = ok ? f.orbit.a_au : kNaN;
                oe[i] = ok ? f.orbit.e : kNaN;
                oq[i] = ok ? f.orbit.q_au : kNaN;
                operi[i] = ok ? f.orbit.peri_deg : kNaN;
                onode[i] = ok ? f.orbit.node_deg : kNaN;
                oincl[i] = ok ? f.orbit.incl_deg : kNaN;
                // Filled the other way round from the columns above. A meteor that is too slow
                // (status 3) has NaN for its orbit and the escape speed here; one with status 0 or
                // 7 has NaN here.
                least[i] = f.status == kat::ReductionStatus::TooSlow ? f.least_speed_kms : kNaN;
                // Copied whatever the status, so the values of a failed reduction can be followed
                // up to the step where it stopped. tr was filled by walking kTrace in order, which
                // is why one j serves both.
                for (std::size_t j = 0; j < tr.size(); ++j) tr[j][i] = kTrace[j].get(steps);
            }
        }
    }
    // Has to come after the unlocked block, since raising a Python exception needs the lock. It
    // must return normally when nothing was recorded, because good calls pass through it on their
    // way to the result.
    raise_bad_value(args, bad);
    return res.dict();
}

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_forward(py::module_& m) {
    using namespace pybind11::literals;
    // The names are matched to the C++ parameters by position, so both lists must keep the same
    // order. Only time, ra, dec and v may be given by position; a caller who uses year, month and
    // day instead of time has to name ra, dec and v, as the first positional value would be taken
    // for time. The default site (0, 0, 0) fits the default kind "geocentric" but gives status 1
    // with "apparent".
    m.def("orbit_from_radiant", &orbit_from_radiant, "time"_a = py::none(), "ra"_a, "dec"_a, "v"_a,
          py::kw_only(), "kind"_a = "geocentric", "equinox"_a = 2000, "lon"_a = 0.0, "lat"_a = 0.0,
          "height"_a = 0.0, "year"_a = py::none(), "month"_a = py::none(), "day"_a = py::none(),
          "hour"_a = py::none(), "minute"_a = py::none(), "second"_a = py::none(), "trace"_a = false,
          "model"_a = "classic",
          R"doc(Heliocentric orbits of meteors from their radiants and velocities (the forward reduction).

Every numeric argument is a number or an array; they are broadcast together by
numpy's rules and the computation runs in C++ with the interpreter's lock
released. With model='classic' (the default) the numbers are those of the
console program's forward pass, bit for bit.

Parameters
----------
time : datetime64 array-like, UT
    The instant of each meteor (numpy datetime64 of any unit, ISO 8601 text such
    as '2023-08-12T21:30:00', or datetime objects; pandas datetimes work).
    Instead of `time` give year, month, day and optionally hour, minute, second
    (numbers, UT, Gregorian calendar; the hour may carry a fraction). With
    model='modern' the time is UTC from 1960 on (UT before).
ra, dec : float array-like, degrees
    Radiant: right ascension 0-360, declination -90 to +90, on the mean equator
    and equinox `equinox`.
v : float array-like, km/s
    The observed (pre-atmospheric) speed for kind='apparent', the geocentric
    speed for kind='geocentric'; below 1000 in magnitude (a negative speed
    has no orbit: status 7).
kind : {'geocentric', 'apparent'}
    'apparent': radiant and speed as observed from the beginning point; they are
    corrected for the Earth's rotation and the zenith attraction.
    'geocentric' (or 'corrected'): already corrected values.
equinox : {2000, 1950}
    Equinox of the radiants given and of the radiants and elements returned
    (J2000.0 or B1950.0).
lon, lat, height : float array-like
    Beginning point of the meteor: east longitude (-360 to 360) and north
    latitude (-90 to +90) in degrees (geodetic, on the Bessel ellipsoid; on
    WGS84 with model='modern'), height in km (-100000 to 100000; above the
    ellipsoid). (0, 0, 0) is the Earth's centre, usable for geocentric values
    only.
trace : bool
    Also return every intermediate quantity of the reduction (about a hundred
    arrays named STEP_QUANTITY_UNIT, e.g. 'sun_longitude_of_date_deg',
    'attraction_zenith_attraction_rad'); steps a reduction did not reach are 0.
    Classic model only.
model : {'classic', 'modern'}
    'classic': the built-in formulas of the file passes (a short solar series,
    Newcomb's precession, a Keplerian Earth, the Bessel ellipsoid, ET - UT).
    'modern': the IAU 2006/2000A model through ERFA: UTC with its leap seconds,
    TT and TDB, the site on WGS84 rotated by the Earth's rotation angle (UT1
    taken as UTC), the Earth's heliocentric motion of eraEpv00, J2000 radiants
    as ICRS directions, elements on the IAU 2006 ecliptic of J2000.0 (or the
    mean ecliptic of B1950.0), the Sun's GM 1.32712440041e20 m^3/s^2. The same
    steps otherwise: the site's rotation velocity removed, the speed freed of
    the Earth's attraction by energy (GM 398600.4418 km^3/s^2), the zenith
    attraction about the geocentric zenith.

Returns
-------
dict of arrays of the broadcast shape (of one element for scalar arguments):
    ra_g, dec_g   geocentric radiant, degrees, equator and equinox `equinox`
    vg            geocentric velocity, km/s
    a             semi-major axis, AU (inf for a parabola, negative for a hyperbola)
    e             eccentricity
    q             perihelion distance, AU
    peri          argument of perihelion omega, degrees
    node          longitude of the ascending node Omega, degrees
    incl          inclination i, degrees (above 90: retrograde)
    status        int8: 0 ok, 1 site at the Earth's centre with apparent values,
                  2 beginning point at or below the Earth's centre, 3 too slow,
                  5 (model='modern') an instant ERFA's calendar cannot take
                  (a year before -4799), 7 a negative speed (see
                  kat.REDUCTION_STATUS); the other columns are NaN unless 0
    least_speed   for status 3: the escape speed at the site, km/s, that the
                  observed speed must exceed; NaN otherwise
Angles of the orbit refer to the ecliptic and equinox `equinox`.

Raises
------
ValueError
    Shapes that do not broadcast, an unknown kind, equinox or model, trace with
    model='modern', a NaN or an out-of-range value (the message names the argument and the element).
TypeError
    A missing time, or a time given twice.

Example
-------
>>> r = kat.orbit_from_radiant('2023-08-13T02:00', 48.2, 58.1, 59.0)
>>> round(float(r['q']), 3), round(float(r['incl']), 1)
(0.946, 112.9)
)doc");
}

}  // namespace katpy
