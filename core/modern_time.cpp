// modern_time: the time scales of an instant and the Earth's motion in the
// modern model (kat/model.hpp), over ERFA.
#include <cmath>

#include <erfa.h>

#include "kat/model.hpp"
#include "modern.h"

namespace kat {

namespace {

using namespace modern_const;

// A whole number that fits an int: the date fields of an instant.
bool whole_int(double x, int& out) {
    if (!std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 1.0e6) return false;
    out = static_cast<int>(x);
    return true;
}

// Horner's rule for a polynomial c[0] + c[1] t + ... of degree n - 1.
template <int N>
double poly(const double (&c)[N], double t) {
    double s = c[N - 1];
    for (int k = N - 2; k >= 0; --k) s = s * t + c[k];
    return s;
}

// The long-term parabola of Espenak & Meeus (Morrison & Stephenson 2004).
double delta_t_parabola(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

}  // namespace

/* delta_t_seconds: the polynomials of Espenak & Meeus (2006), section
   "Polynomial expressions for Delta T", each in its span of years. */
double delta_t_seconds(double y) {
    if (y < -500.0 || y >= 2150.0) return delta_t_parabola(y);
    if (y < 500.0) {
        static const double c[] = {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521};
        return poly(c, y / 100.0);
    }
    if (y < 1600.0) {
        static const double c[] = {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073};
        return poly(c, (y - 1000.0) / 100.0);
    }
    if (y < 1700.0) {
        static const double c[] = {120.0, -0.9808, -0.01532, 1.0 / 7129.0};
        return poly(c, y - 1600.0);
    }
    if (y < 1800.0) {
        static const double c[] = {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0};
        return poly(c, y - 1700.0);
    }
    if (y < 1860.0) {
        static const double c[] = {13.72,       -0.332447,   0.0068612,   0.0041116,
                                   -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875};
        return poly(c, y - 1800.0);
    }
    if (y < 1900.0) {
        static const double c[] = {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0};
        return poly(c, y - 1860.0);
    }
    if (y < 1920.0) {
        static const double c[] = {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197};
        return poly(c, y - 1900.0);
    }
    if (y < 1941.0) {
        static const double c[] = {21.20, 0.84493, -0.076100, 0.0020936};
        return poly(c, y - 1920.0);
    }
    if (y < 1961.0) {
        static const double c[] = {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0};
        return poly(c, y - 1950.0);
    }
    if (y < 1986.0) {
        static const double c[] = {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0};
        return poly(c, y - 1975.0);
    }
    if (y < 2005.0) {
        static const double c[] = {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599};
        return poly(c, y - 2000.0);
    }
    if (y < 2050.0) {
        static const double c[] = {62.92, 0.32217, 0.005589};
        return poly(c, y - 2000.0);
    }
    return delta_t_parabola(y) - 0.5628 * (2150.0 - y);
}

/* The instant as a day and the seconds into it: the time of day in seconds
   (hour, minute, second as given, any values) carried into whole days, so
   that 0 <= seconds < 86400; 23:59:60.x of a day that ends with a leap
   second is thus the first second of the next day (UtInstant does not tell
   the two apart). */
struct DayAndSeconds {
    double mjd = 0;
    double seconds = 0;
};
DayAndSeconds day_and_seconds(double mjd0, const UtInstant& t) {
    double sod = t.hour * 3600.0 + t.minute * 60.0 + t.second;
    const double carry = std::floor(sod / DAY_S);
    sod -= carry * DAY_S;
    if (sod >= DAY_S) sod = 0.0;  // a remainder rounded up to a whole day
    return {mjd0 + carry, sod};
}

TimeScales time_scales_of(const UtInstant& t) {
    TimeScales s;
    int iy = 0, im = 0, id = 0;
    double mjd0 = 0, djm0 = 0;
    const double sod = t.hour * 3600.0 + t.minute * 60.0 + t.second;
    if (instant_defect(t) || !whole_int(t.year, iy) || !whole_int(t.month, im) || !whole_int(t.day, id) || !std::isfinite(sod) ||
        std::fabs(sod) > 1.0e9 || eraCal2jd(iy, im, id, &djm0, &mjd0) != 0) {
        s.status = TimeScaleStatus::BadDate;
        return s;
    }
    const DayAndSeconds ds = day_and_seconds(mjd0, t);
    s.utc = JulianDate{djm0, ds.mjd + ds.seconds / DAY_S};
    s.ut1 = s.utc;
    if (ds.mjd < UTC_FIRST_MJD) {
        // Before UTC: the time is UT1, and TT follows from Delta-T.
        s.status = TimeScaleStatus::BeforeUtc;
        s.tt_minus_ut1_s = delta_t_seconds(t.year + (t.month - 0.5) / 12.0);
    } else {
        // TAI - UTC of that day (with the day's fraction for the drifting
        // offsets of 1960-1972); TT = TAI + 32.184 s.
        int y = 0, m = 0, d = 0;
        double unused = 0, dat = 0;
        if (eraJd2cal(djm0, ds.mjd, &y, &m, &d, &unused) != 0) {
            s.status = TimeScaleStatus::BadDate;
            return s;
        }
        const int j = eraDat(y, m, d, ds.seconds / DAY_S, &dat);
        if (j < 0) {
            s.status = TimeScaleStatus::BadDate;
            return s;
        }
        s.status = j == 1 ? TimeScaleStatus::BeyondLeapSeconds : TimeScaleStatus::Ok;
        s.tt_minus_ut1_s = dat + TT_MINUS_TAI_S;
    }
    s.tt = JulianDate{s.utc.day1, s.utc.day2 + s.tt_minus_ut1_s / DAY_S};
    // TDB - TT at the geocentre (the site's few microseconds are left out).
    const double dtdb = eraDtdb(s.tt.day1, s.tt.day2, ds.seconds / DAY_S, 0.0, 0.0, 0.0);
    s.tdb = JulianDate{s.tt.day1, s.tt.day2 + dtdb / DAY_S};
    return s;
}

EarthState earth_state_at(const UtInstant& t) {
    EarthState e;
    e.time = time_scales_of(t);
    if (e.time.status == TimeScaleStatus::BadDate) return e;
    double pvh[2][3], pvb[2][3];
    e.within_series_span = eraEpv00(e.time.tdb.day1, e.time.tdb.day2, pvh, pvb) == 0;
    for (int k = 0; k < 3; ++k) {
        e.heliocentric_au[k] = pvh[0][k];
        e.heliocentric_au_day[k] = pvh[1][k];
        e.barycentric_au[k] = pvb[0][k];
        e.barycentric_au_day[k] = pvb[1][k];
    }
    e.ok = true;
    return e;
}

}  // namespace kat
