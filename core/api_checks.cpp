// The checks of the values given to the public API: the instant
// (kat/time.hpp) and the radiant, speed and site of a reduction
// (reduction_input_status, reduction.h).
#include <cmath>

#include "kat/time.hpp"
#include "reduction.h"

namespace kat {

namespace {

bool whole(double x) { return x == std::trunc(x); }

}  // namespace

/* instant_defect: a calendar date (proleptic Gregorian, astronomical year
   numbering, kFirstYear..kLastYear) with a finite time of day; see
   kat/time.hpp. */
std::optional<InstantDefect> instant_defect(const UtInstant& t) {
    for (double x : {t.year, t.month, t.day, t.hour, t.minute, t.second})
        if (!std::isfinite(x)) return InstantDefect::NotFinite;
    if (!whole(t.year) || t.year < kFirstYear || t.year > kLastYear) return InstantDefect::YearOutOfRange;
    if (!whole(t.month) || t.month < 1 || t.month > 12) return InstantDefect::MonthOutOfRange;
    const int last_day = days_in_month(static_cast<int>(t.year), static_cast<int>(t.month));
    if (!whole(t.day) || t.day < 1 || t.day > last_day) return InstantDefect::DayOutOfRange;
    return std::nullopt;
}

/* reduction_input_status: Ok when the values of a reduction can be taken:
   an instant without defect, a right ascension that is a finite number (any
   angle, taken modulo 360), a declination from -90 to +90 degrees, a speed
   that is a finite number not below 0 km/s, a site with a finite longitude, a
   latitude from -90 to +90 degrees and a finite height; otherwise the status
   naming the first value that cannot (the instant, the radiant, the speed,
   the site). */
ReductionStatus reduction_input_status(const UtInstant& t, const Radiant& radiant, double v_kms, const Site& site) {
    if (instant_defect(t)) return ReductionStatus::BadInstant;
    if (!std::isfinite(radiant.ra_deg) || !(radiant.dec_deg >= -90.0 && radiant.dec_deg <= 90.0))
        return ReductionStatus::BadRadiant;
    if (!std::isfinite(v_kms) || !(v_kms >= 0.0)) return ReductionStatus::BadSpeed;
    if (!std::isfinite(site.east_longitude_deg) || !(site.latitude_deg >= -90.0 && site.latitude_deg <= 90.0) ||
        !std::isfinite(site.height_km))
        return ReductionStatus::BadSite;
    return ReductionStatus::Ok;
}

}  // namespace kat
