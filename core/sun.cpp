// sun: et_minus_ut_seconds, the solar ephemeris sun_position and the solar-longitude search
// solar_date_of_longitude (with its memoising form SolarDateSearch). See sun.h; the constants
// live in kat::astro (frames.h).
#include "sun.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "portable_math.h"

namespace kat {

namespace {

using namespace astro;

inline double lin(const Lin& c, double x) { return c.a + c.b * x; }

/* The series part of sun_position, shared by sun_position and sun_longitude so that the
   longitude is the same number on both roads.
   Given:     t          instant, UT
   Returned:  et_minus_ut_s       ET - UT, s
              Y          Julian years of ET from JD 2440000.0
              lambda     the Sun's longitude on the fixed mean equinox of
                         1950.0, degrees, not reduced into [0, 360]
              and, when kWithPosition: TR (AU) and F, the Moon's argument of
              latitude (radians) for the latitude terms.
   Notes:     When kWithPosition is false the distance series is skipped; the
              longitude does not depend on it. The distance sum skips the DAT
              columns whose distance amplitude is zero: adding 0*cos A to a
              non-zero partial sum leaves it unchanged bit for bit, and the
              first term, 54 cos A, is never zero. */
struct SunSeries {
    double et_minus_ut_s, Y, lambda, TR, F;
};

template <bool kWithPosition>
inline SunSeries sun_series(const UtInstant& t) {
    SunSeries s{};
    s.et_minus_ut_s = et_minus_ut_seconds(t.year, t.month, t.day);
    // Instant in Ephemeris Time as an MJD, then days from JD 2440000.0.
    const double MJD = modified_julian_date(t.year, t.month, t.day) + t.hour / 24.0 + t.minute / 24.0 / 60.0 +
                       (t.second + s.et_minus_ut_s) / 24.0 / 60.0 / 60.0;
    const double d = MJD - SUN_EPOCH_MJD;
    const double Y = d / JULIAN_YEAR_DAYS;
    const double T = Y / 100.0;
    s.Y = Y;

    // Mean longitude on the fixed equinox of 1950.0 (a negative d leaves it negative).
    double L = SUN_MEAN_MOTION_DEG_PER_DAY * d + SUN_MEAN_LONGITUDE_T2 * (T * T);
    L = L - std::trunc(L / 360.0) * 360.0;

    const double C1 = lin(SUN_C1, T);
    const double C2 = lin(SUN_C2, T);

    // The Sun's mean anomaly (DAT column 1, rate per day).
    const double M = (SUN_DAT[0].phase_deg + SUN_DAT[0].rate * d) * RAD;

    // Periodic terms (DAT columns 2..21, rates per Julian year).
    double SL = 0.0, SR = 0.0;
    for (int i = 1; i < 21; ++i) {
        const SunTerm& c = SUN_DAT[i];
        const double A = (c.phase_deg + c.rate * Y) * RAD;
        if constexpr (kWithPosition) {
            if (c.dist != 0.0) {
                const portable_math::SinCos a = portable_math::sin_cos(A);
                SL = SL + c.lon * a.sin;
                SR = SR + c.dist * a.cos;
                continue;
            }
        }
        SL = SL + c.lon * portable_math::sin(A);
    }

    // Lunar arguments, radians.
    const double Dm = lin(SUN_MOON_DM, d) * RAD;
    const double Q = lin(SUN_MOON_Q, d) * RAD;

    // The five arguments of both series: their sines (and, for the distance,
    // cosines) from one reduction each.
    const double args[5] = {M, 2.0 * M, 3.0 * M, Dm, Q};
    portable_math::SinCos sc[5];
    for (int k = 0; k < 5; ++k) {
        if constexpr (kWithPosition) {
            sc[k] = portable_math::sin_cos(args[k]);
        } else {
            sc[k].sin = portable_math::sin(args[k]);
        }
    }
    s.lambda = L + SUN_MEAN_LONGITUDE_AT_EPOCH_DEG + C1 * sc[0].sin + C2 * sc[1].sin +
               SUN_LON_UNIT_DEG * (SUN_LON_3M * sc[2].sin + SUN_LON_DM * sc[3].sin + SUN_LON_Q * sc[4].sin + SL);

    if constexpr (kWithPosition) {
        const double R0 = lin(SUN_R0, T);
        const double E = lin(SUN_E, T);
        const double R2 = lin(SUN_R2, T);
        s.TR = R0 - E * sc[0].cos - R2 * sc[1].cos +
               SUN_DIST_UNIT_AU * (SUN_DIST_DM * sc[3].cos + SUN_DIST_3M * sc[2].cos + SUN_DIST_Q * sc[4].cos + SR);
        s.F = lin(SUN_MOON_F, d) * RAD;
    }
    return s;
}

/* The selector n = INT(EQX + 0.5), kept as a double (a truncated double equals
   the 32-bit INT wherever that exists, and a huge or NaN EQX simply falls
   under "any other epoch"). */
inline double selector(double EQX) { return std::trunc(EQX + 0.5); }

/* The longitude of 1950.0 carried to the selected equinox: longitude_deg.
   For n = 1950 it is reduced into [0, 360]; otherwise the general precession
   in longitude over tprec years is added, then 360 is added once if negative
   and subtracted once if beyond 360. tprec (years from 1950.0) is returned for
   the rotation of the position. */
inline double taiyo_of(double lambda, double n, double EQX, const UtInstant& t, double& tprec) {
    if (n == EQX_1950) {
        tprec = 0.0;
        if (lambda > 360.0) {
            lambda = lambda - std::trunc(lambda / 360.0) * 360.0;
        } else if (lambda < 0.0) {
            const double a = std::fabs(lambda);
            lambda = 360.0 - (a - std::trunc(a / 360.0) * 360.0);
        }
        return lambda;
    }
    tprec = (n == EQX_OF_DATE) ? years_from_1950(t) : EQX - EPOCH_1950;
    const double p = (GENERAL_PRECESSION_1 * tprec + GENERAL_PRECESSION_2 * (tprec * tprec) +
                      GENERAL_PRECESSION_3 * (tprec * tprec * tprec)) /
                     3600.0;
    lambda = lambda + p;
    if (lambda < 0.0) lambda = lambda + 360.0;
    if (lambda > 360.0) lambda = lambda - 360.0;
    return lambda;
}

// Days per month: column 0 common years, column 1 years with IYEAR % 4 == 0.
constexpr int MONTH_DAYS[12][2] = {{31, 31}, {28, 29}, {31, 31}, {30, 30}, {31, 31}, {30, 30},
                                   {31, 31}, {31, 31}, {30, 30}, {31, 31}, {30, 30}, {31, 31}};

// The days the search gives month m (1-12) of IYEAR: February has 29 whenever
// IYEAR is divisible by 4 (no century rule).
constexpr int days_of_search_month(int IYEAR, int m) { return MONTH_DAYS[m - 1][IYEAR % 4 == 0 ? 1 : 0]; }

// The bracket test of solar_date_of_longitude on two successive longitudes (see sun.h).
inline bool bracket(double L0, double L1, double SLONG) {
    if (L0 > L1) L0 = L0 - 360.0;  // passage through 360 between L0 and L1
    return (L0 <= SLONG && SLONG < L1) || (L0 <= SLONG - 360.0 && SLONG - 360.0 < L1);
}

/* One calendar step of solar_date_of_longitude as it scans: the values V(lo), ..., V(hi) in
   order; the first pair (k - 1, k) that brackets the target gives k - 1, and
   `none` is kept when no pair brackets. */
template <class V>
int scan_step(V&& value, int lo, int hi, double SLONG, int none) {
    double L0 = value(lo);
    for (int k = lo + 1; k <= hi; ++k) {
        const double L1 = value(k);
        if (bracket(L0, L1, SLONG)) return k - 1;
        L0 = L1;
    }
    return none;
}

/* The same step in the ordered domain (see SolarDateSearch in sun.h), found
   from a guess instead of a scan.
   Given:     value   V(k), the longitudes of the step (the hours of a day)
              lo, hi  the first and last index of the scan
              SLONG   the target, degrees
              rate    the Sun's mean motion per index step, degrees
              reach   how far beyond V(lo) the step's longitudes can reach
              none    the result when no pair brackets
   Returned:  what scan_step returns
   Notes:     1. The pair at the guessed index (and up to two neighbours) is
                 tested with solar_date_of_longitude's bracket test; by the ordering of the
                 values a bracketing pair is the only one, so it is the first.
              2. When no pair near the guess brackets: if the pair (lo, hi)
                 does not bracket the target, no pair does (for 0 <= SLONG <=
                 360 the pairs' stretches join up exactly to that of (lo,
                 hi)); otherwise all pairs are scanned in order. */
template <class V>
int guess_step(V&& value, int lo, int hi, double SLONG, double rate, double reach, int none) {
    if (!(SLONG >= 0.0 && SLONG <= 360.0)) return scan_step(value, lo, hi, SLONG, none);
    const double L0 = value(lo);
    double u = SLONG - L0;  // how far the target lies beyond the first value
    u = u - 360.0 * std::floor(u / 360.0);
    if (u <= reach) {
        int g = lo + 1 + static_cast<int>(u / rate);
        if (g > hi) g = hi;
        for (int tries = 0; tries < 3 && g > lo && g <= hi; ++tries) {
            const double a = value(g - 1), b = value(g);
            if (bracket(a, b, SLONG)) return g - 1;
            double ua = a - L0;
            if (ua < 0.0) ua = ua + 360.0;
            g = u < ua ? g - 1 : g + 1;
        }
    }
    if (!bracket(L0, value(hi), SLONG)) return none;
    return scan_step(value, lo, hi, SLONG, none);
}

// The Sun's mean motion in longitude, degrees per day and per hour (360
// degrees in a tropical year of 365.2422 days): only a guide for the guesses
// of the day and the hour.
constexpr double SUN_MEAN_MOTION_DEG_PER_DAY = 360.0 / 365.2422;
constexpr double SUN_MEAN_MOTION_DEG_PER_HOUR = SUN_MEAN_MOTION_DEG_PER_DAY / 24.0;

/* The month and day steps of solar_date_of_longitude, with the Sun's longitude at local
   midnight of day d of month m of IYEAR supplied by `midnight(m, d)`. The
   month is scanned; the day is scanned too, except in the ordered domain
   (`ordered`), where the midnights of a month are one increasing run of
   about 30 degrees and the day is found from a guess (guess_step: the same
   result, two or three longitudes instead of up to 31). */
template <class Midnight>
void month_and_day(int IYEAR, double SLONG, Midnight& midnight, int& month, int& day, bool ordered) {
    // Month: first days of the months at local midnight.
    month = scan_step([&](int k) { return midnight(k, 1); }, 1, 12, SLONG, 12);
    // Day.
    const int n = days_of_search_month(IYEAR, month);
    auto day_value = [&](int j) { return midnight(month, j); };
    // A month's midnights reach at most 31 days of the fastest motion
    // (1.02 degrees a day) beyond its first.
    day = ordered ? guess_step(day_value, 1, n, SLONG, SUN_MEAN_MOTION_DEG_PER_DAY, 32.0, n)
                  : scan_step(day_value, 1, n, SLONG, n);
}

/* The hour step and the interpolation of solar_date_of_longitude for the day found, in the
   ordered domain (`ordered`, IZONE 0) with the guessed hour step. */
template <class Lam>
SolarTime hour_and_fraction(int Z, double SLONG, Lam& lam, int month, int day, bool ordered) {
    SolarTime r;
    // Hour (UT).
    auto hour_value = [&](int h) { return lam(month, day, h); };
    const int hour = ordered ? guess_step(hour_value, 0, 23, SLONG, SUN_MEAN_MOTION_DEG_PER_HOUR, 1.5, 23)
                             : scan_step(hour_value, -Z, 23 - Z, SLONG, 23 - Z);

    // Linear interpolation within the hour.
    const double L0 = lam(month, day, hour);
    const double L2 = lam(month, day, hour + 1);
    double dL = L2 - L0;
    if (dL < 0.0) dL = dL + 360.0;
    double dS = SLONG - L0;
    if (dS < 0.0) dS = dS + 360.0;
    const double f = dS / dL;

    r.month = month;
    r.day = day;
    r.hour = hour + Z;  // local time
    // INT(60 f): truncation toward zero, taken in double precision (equal to
    // the 32-bit INT for every f the search can produce).
    r.minute = std::trunc(60.0 * f);
    r.second = (f - r.minute / 60.0) * 3600.0;
    return r;
}

/* The search of solar_date_of_longitude. solar_date_of_longitude and SolarDateSearch::find both run this one
   body, so they differ only in where a longitude comes from and, in the
   ordered domain, in how the bracketing hour is found. */
template <class Lam>
SolarTime search_solar_time(int IZONE, int IYEAR, double SLONG, Lam&& lam, bool ordered) {
    int month = 0, day = 0;
    auto midnight = [&](int m, int d) { return lam(m, d, -IZONE); };
    month_and_day(IYEAR, SLONG, midnight, month, day, ordered);
    return hour_and_fraction(IZONE, SLONG, lam, month, day, ordered);
}

// The hour of a day on which solar_date_of_longitude's instant falls, rounded to the nearest
// whole hour as the inverse prediction writes it: INT(hour + minute/60 +
// second/3600 + 0.5).
double rounded_hour(const SolarTime& t) { return std::trunc(t.hour + t.minute / 60 + t.second / 3600 + 0.5); }

}  // namespace

/* ------------------------------------------------------------------------- */
double et_minus_ut_seconds(double year, double month, double day) {
    const double t = year + (month - 1.0) / 12.0 + day / 360.0;
    if (year < DELTAT_SWITCH_YEAR) return (t + DELTAT_OLD_OFFSET_S) - DELTAT_OLD_EPOCH;
    return (t - DELTAT_SWITCH_YEAR) * DELTAT_NEW_RATE_S_PER_YEAR + DELTAT_NEW_AT_1990_S;
}

/* ------------------------------------------------------------------------- */
namespace {

// sun_position from the series of its instant.
SunPosition position_of_series(const SunSeries& s, double EQX, const UtInstant& t) {
    SunPosition r;
    r.et_minus_ut_s = s.et_minus_ut_s;
    r.TR = s.TR;

    // Position on the mean equator and equinox of 1950.0, with the Sun's small
    // departure from the fixed ecliptic.
    const double lr = s.lambda * RAD;
    const portable_math::SinCos l = portable_math::sin_cos(lr);
    const double sl = l.sin;
    const double S6 = portable_math::sin((s.lambda + SUN_LAT_PHASE_DEG) * RAD);
    const double sF = portable_math::sin(s.F);
    double XQ = s.TR * l.cos;
    double YQ = SUN_COS_OBLIQUITY_1950 * s.TR * sl +
                SUN_LAT_UNIT_AU * (lin(SUN_LAT_Y, s.Y) * S6 - sF);
    double ZQ = SUN_SIN_OBLIQUITY_1950 * s.TR * sl +
                SUN_LAT_UNIT_AU * (SUN_LAT_Z_F * sF - lin(SUN_LAT_Z, s.Y) * S6);

    const double n = selector(EQX);
    double tprec = 0.0;
    r.longitude_deg = taiyo_of(s.lambda, n, EQX, t, tprec);
    if (n != EQX_1950) {
        const double Rp = std::sqrt(XQ * XQ + YQ * YQ + ZQ * ZQ);
        Vec3 u{XQ / Rp, YQ / Rp, ZQ / Rp};
        if (n == EQX_OF_DATE) {
            precess_vector(EPOCH_1950, EPOCH_1950 + tprec, u);
            nutate_vector(1, t, u);
            aberrate_vector(1, t, u, r.longitude_deg);
        } else {
            precess_vector(EPOCH_1950, EQX, u);
        }
        XQ = u.x * Rp;
        YQ = u.y * Rp;
        ZQ = u.z * Rp;
    }
    r.XQ = XQ;
    r.YQ = YQ;
    r.ZQ = ZQ;
    return r;
}

}  // namespace

SunPosition sun_position(double EQX, const UtInstant& t) { return position_of_series(sun_series<true>(t), EQX, t); }

SunPosition sun_position(Equinox eq, const UtInstant& t) { return sun_position(epoch_year(eq), t); }

SunPosition sun_position_and_longitude(Equinox eq, Equinox longitude_eq, const UtInstant& t,
                                       double& longitude_deg) {
    const SunSeries s = sun_series<true>(t);
    const double EQX = epoch_year(longitude_eq);
    double tprec = 0.0;
    longitude_deg = taiyo_of(s.lambda, selector(EQX), EQX, t, tprec);
    return position_of_series(s, epoch_year(eq), t);
}

/* ------------------------------------------------------------------------- */
double sun_longitude(double EQX, const UtInstant& t) {
    const SunSeries s = sun_series<false>(t);
    double tprec = 0.0;
    return taiyo_of(s.lambda, selector(EQX), EQX, t, tprec);
}

double sun_longitude(Equinox eq, const UtInstant& t) { return sun_longitude(epoch_year(eq), t); }

/* ------------------------------------------------------------------------- */
void aberrate_radec(int flag, const UtInstant& t, double& ra_deg, double& dec_deg) {
    const double lambda = sun_longitude(EQX_OF_DATE, t);
    Vec3 u = unit_vector_radec(ra_deg, dec_deg);
    aberrate_vector(flag, t, u, lambda);
    radec_of_vector(u, ra_deg, dec_deg);
}

/* ------------------------------------------------------------------------- */
SolarTime solar_date_of_longitude(Equinox eq, int IZONE, int IYEAR, double SLONG, double year) {
    const double EQX = epoch_year(eq);
    auto lam = [&](int m, int d, int h) {
        return sun_position(EQX, UtInstant{year, double(m), double(d), double(h), 0.0, 0.0}).longitude_deg;
    };
    return search_solar_time(IZONE, IYEAR, SLONG, lam, false);
}

/* ------------------------------------------------------------------------- */
std::size_t SolarDateSearch::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.eqx_bits * 0x9E3779B97F4A7C15ull;
    h ^= (k.year_bits + 0xBF58476D1CE4E5B9ull) * 0x94D049BB133111EBull;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.izone)) * 0xD6E8FEB86659FD93ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

SolarDateSearch::SolarDateSearch(std::shared_ptr<SharedSunTables> shared)
    : tables_(kTables), shared_(std::move(shared)) {
    index_.reserve(2 * kTables);
    ordered_index_.fill(-1);
}

void SunLongitudeTable::reset(const SunTableKey& k) {
    used = true;
    key = k;
    const double none = std::numeric_limits<double>::quiet_NaN();
    month_start.fill(none);
    midnight.assign(static_cast<std::size_t>(kMonths) * kDays, none);
    day_end.assign(static_cast<std::size_t>(kMonths) * kDays, none);
    lambda.assign(static_cast<std::size_t>(kMonths) * kDays * kHours, none);
}

SharedSunTables::~SharedSunTables() {
    for (auto& t : years_) delete t.load(std::memory_order_acquire);
}

SunLongitudeTable& SharedSunTables::table(int slot, const SunTableKey& key) {
    std::atomic<SunLongitudeTable*>& p = years_[static_cast<std::size_t>(slot)];
    if (SunLongitudeTable* t = p.load(std::memory_order_acquire)) return *t;
    auto fresh = std::make_unique<SunLongitudeTable>();
    fresh->reset(key);
    SunLongitudeTable* expected = nullptr;
    // The first thread's table is published whole; a later one takes it.
    if (p.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected;
}

namespace {

// The slot of ordered_index_ for a key, -1 outside EQX 2000.0, IZONE 0 and the
// whole years 1900-2100.
int ordered_slot(double EQX, int IZONE, double year) {
    if (EQX != 2000.0 || IZONE != 0 || !(year >= 1900.0 && year <= 2100.0) || year != std::trunc(year)) return -1;
    return static_cast<int>(year) - 1900;
}

}  // namespace

SolarDateSearch::Table& SolarDateSearch::table_for(double EQX, int IZONE, double year) {
    // Keys compare bit patterns: the exact arguments, nothing rounded.
    const Key key{std::bit_cast<std::uint64_t>(EQX), std::bit_cast<std::uint64_t>(year), IZONE};
    ++clock_;
    if (last_ != nullptr && last_->key == key) {
        if (!last_shared_) last_->last_use = clock_;  // a shared table is never replaced
        return *last_;
    }
    const int oslot = ordered_slot(EQX, IZONE, year);
    last_shared_ = oslot >= 0 && shared_;
    if (last_shared_) {
        last_ = &shared_->table(oslot, key);
        return *last_;
    }
    if (oslot >= 0 && ordered_index_[static_cast<std::size_t>(oslot)] >= 0) {
        last_ = &tables_[static_cast<std::size_t>(ordered_index_[static_cast<std::size_t>(oslot)])];
        last_->last_use = clock_;
        return *last_;
    }
    if (oslot < 0) {
        if (auto it = index_.find(key); it != index_.end()) {
            last_ = &tables_[static_cast<std::size_t>(it->second)];
            last_->last_use = clock_;
            return *last_;
        }
    }
    // A new combination: a free table, or the least recently used one.
    int victim = 0;
    for (int k = 0; k < kTables; ++k) {
        const Table& t = tables_[static_cast<std::size_t>(k)];
        if (!t.used) {
            victim = k;
            break;
        }
        if (t.last_use < tables_[static_cast<std::size_t>(victim)].last_use) victim = k;
    }
    Table& tab = tables_[static_cast<std::size_t>(victim)];
    if (tab.used) {
        const int old_slot = ordered_slot(std::bit_cast<double>(tab.key.eqx_bits), tab.key.izone,
                                          std::bit_cast<double>(tab.key.year_bits));
        if (old_slot >= 0) ordered_index_[static_cast<std::size_t>(old_slot)] = -1;
        else index_.erase(tab.key);
    }
    tab.reset(key);
    tab.last_use = clock_;
    if (oslot >= 0) ordered_index_[static_cast<std::size_t>(oslot)] = victim;
    else index_.emplace(key, victim);
    last_ = &tab;
    return tab;
}

namespace {

// A slot of a table, read and written as an atomic double: tables shared by
// threads are filled by all of them (relaxed order: each slot stands alone,
// and the table itself was published with its NaNs).
double load_slot(double& slot) { return std::atomic_ref<double>(slot).load(std::memory_order_relaxed); }
void store_slot(double& slot, double v) { std::atomic_ref<double>(slot).store(v, std::memory_order_relaxed); }

}  // namespace

double SolarDateSearch::lambda(Table& tab, double EQX, int IZONE, double year, int m, int d, int h) {
    const long long hs = static_cast<long long>(h) + IZONE;  // 0 at local midnight
    const bool in_table = m >= 1 && m <= kMonths && d >= 0 && d < kDays && hs >= 0 && hs < kHours;
    double* slot = nullptr;
    if (in_table) {
        const std::size_t day = static_cast<std::size_t>(m - 1) * kDays + static_cast<std::size_t>(d);
        slot = hs == 24 ? &tab.day_end[day]
               : hs != 0 ? &tab.lambda[day * kHours + static_cast<std::size_t>(hs)]
               : d == 1  ? &tab.month_start[static_cast<std::size_t>(m - 1)]
                         : &tab.midnight[day];
        const double known = load_slot(*slot);
        if (!std::isnan(known)) {
            ++hits_;
            return known;
        }
    }
    ++misses_;
    const double v = sun_longitude(EQX, UtInstant{year, double(m), double(d), double(h), 0.0, 0.0});
    if (slot) store_slot(*slot, v);
    return v;
}

// lambda(m, d, -IZONE) for 1 <= m <= 12, 1 <= d <= 31 (the month and day
// steps): the same slots as lambda(), reached without its general checks.
inline double SolarDateSearch::midnight(Table& tab, double EQX, int IZONE, double year, int m, int d) {
    double& slot = d == 1 ? tab.month_start[static_cast<std::size_t>(m - 1)]
                          : tab.midnight[static_cast<std::size_t>(m - 1) * kDays + static_cast<std::size_t>(d)];
    const double known = load_slot(slot);
    if (!std::isnan(known)) {
        ++hits_;
        return known;
    }
    ++misses_;
    const double v = sun_longitude(EQX, UtInstant{year, double(m), double(d), double(-IZONE), 0.0, 0.0});
    store_slot(slot, v);
    return v;
}

UtInstant SolarDateSearch::find_date(Equinox eq, int IZONE, int IYEAR, double SLONG, double year) {
    const double EQX = epoch_year(eq);
    Table& tab = table_for(EQX, IZONE, year);
    auto lam = [&](int m, int d, int h) { return lambda(tab, EQX, IZONE, year, m, d, h); };
    const bool ordered = EQX == 2000.0 && IZONE == 0 && year >= 1900.0 && year <= 2100.0 &&
                         year == std::trunc(year);
    if (ordered) prefetch_hours(tab, SLONG);
    int month = 0, day = 0;
    auto midnight = [&](int m, int d) { return this->midnight(tab, EQX, IZONE, year, m, d); };
    month_and_day(IYEAR, SLONG, midnight, month, day, ordered);
    if (ordered && SLONG >= 0.0 && SLONG <= 360.0) {
        // The day's longitudes as a straight line from 0h to 24h: within
        // kHourLineDeviation of the true ones at every whole hour. The end is
        // the next day's midnight, which the day step has mostly computed
        // already (it differs from 24h of the day by about 1e-8 degrees, the
        // day's term of ET - UT, far inside the bound); the last day of the
        // month ends at its own 24h.
        const double A = lam(month, day, 0);
        const int days = days_of_search_month(IYEAR, month);
        double span = (day < days ? lam(month, day + 1, 0) : lam(month, day, 24)) - A;
        if (span < 0.0) span = span + 360.0;
        double u = SLONG - A;  // the target beyond 0h, unwrapped
        u = u - 360.0 * std::floor(u / 360.0);
        const double hour_len = span / 24.0;
        const double x = u / hour_len;
        if (x >= 0.0 && x < 23.0) {
            const int k = static_cast<int>(x);
            const double a = u - k * hour_len;  // beyond the line's hour k
            // Clear of both hours' longitudes: the bracketing pair is (k, k+1).
            if (a > kHourLineDeviation && a < hour_len - kHourLineDeviation) {
                // The fraction of the hour, within kFractionMargin of solar_date_of_longitude's
                // (each of the pair's longitudes is off the line by at most
                // the deviation): clear of one half, the rounding is decided.
                const double f = a / hour_len;
                if (f < 0.5 - kFractionMargin) return {year, double(month), double(day), double(k), 0, 0};
                if (f > 0.5 + kFractionMargin) return {year, double(month), double(day), double(k + 1), 0, 0};
            }
        }
    }
    const SolarTime t = hour_and_fraction(IZONE, SLONG, lam, month, day, ordered);
    return {year, t.month, t.day, rounded_hour(t), 0, 0};
}

SolarTime SolarDateSearch::find(Equinox eq, int IZONE, int IYEAR, double SLONG, double year) {
    const double EQX = epoch_year(eq);
    Table& tab = table_for(EQX, IZONE, year);
    auto lam = [&](int m, int d, int h) {
        return h == -IZONE ? midnight(tab, EQX, IZONE, year, m, d) : lambda(tab, EQX, IZONE, year, m, d, h);
    };
    // The ordered domain of the hour step (sun.h): the inverse prediction's
    // equinox and zone, and the whole years of its range.
    const bool ordered = EQX == 2000.0 && IZONE == 0 && year >= 1900.0 && year <= 2100.0 &&
                         year == std::trunc(year);
    if (ordered) prefetch_hours(tab, SLONG);
    return search_solar_time(IZONE, IYEAR, SLONG, lam, ordered);
}

/* A hint to the processor only: the hours of the day on which the target
   probably falls (from the longitude of January 1 and the Sun's mean motion)
   are requested from memory while the month and day steps run, so that the
   hour step finds them in the cache. It changes no value. */
void SolarDateSearch::prefetch_hours(Table& tab, double SLONG) {
    const double jan1 = load_slot(tab.month_start[0]);
    if (std::isnan(jan1) || !(SLONG >= 0.0 && SLONG <= 360.0)) return;
    double u = SLONG - jan1;
    u = u - 360.0 * std::floor(u / 360.0);
    const double days = u / SUN_MEAN_MOTION_DEG_PER_HOUR / 24.0;  // days after January 1, 0h
    int doy = static_cast<int>(days);
    if (doy > 364) doy = 364;
    int m = 0;
    while (m < 11 && doy >= MONTH_DAYS[m][0]) doy -= MONTH_DAYS[m++][0];
    const int hour = static_cast<int>((days - std::floor(days)) * 24.0);
    const std::size_t slot = (static_cast<std::size_t>(m) * kDays + static_cast<std::size_t>(doy + 1)) * kHours +
                             static_cast<std::size_t>(hour);
    const double* p = tab.lambda.data() + slot;
    __builtin_prefetch(p);
    __builtin_prefetch(p + 2);
}

}  // namespace kat
