// sun: the Sun's position (sun_position), the instant at which the Sun reaches a
// longitude (solar_date_of_longitude) and the estimate of Ephemeris Time minus Universal Time
// (et_minus_ut_seconds). Pure functions over the conventions of frames.h; the one object
// with memory, SolarDateSearch, is a cache that gives exactly solar_date_of_longitude's results.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frames.h"
#include "kat/time.hpp"

namespace kat {

/* et_minus_ut_seconds: Ephemeris Time minus Universal Time.
   Historical name: DELTAT.
   Given:     year, month, day   UT date (doubles)
   Returned:  ET - UT in seconds
   Notes:     1. t = year + (month - 1)/12 + day/360; before the year 1990
                 (tested on the year argument, not on t) (t + 45.1) - 1975,
                 afterwards (t - 1990) * 0.8 + 58.0.
              2. A rough linear estimate: it jumps by about -2.1 s at 1990.0,
                 and day 31 lies beyond the month's twelfth of the year. */
double et_minus_ut_seconds(double year, double month, double day);

// What sun_position returns.
struct SunPosition {
    double et_minus_ut_s = 0;   // ET - UT, seconds
    double longitude_deg = 0;  // the Sun's geometric ecliptic longitude, degrees, [0, 360]
    double TR = 0;     // Earth-Sun distance, AU
    double XQ = 0, YQ = 0, ZQ = 0;  // the Sun's geocentric equatorial position, AU
};

/* sun_position: the Sun's longitude, distance and geocentric equatorial position.
   Historical name: SUNEPH.
   Given:     EQX  equinox selector, tested as n = INT(EQX + 0.5):
                   1950 -> mean equinox (and equator) of 1950.0;
                   0    -> longitude on the mean equinox of date, position on
                           the true equator and equinox of date with annual
                           aberration (apparent direction);
                   other-> mean equinox and equator of the epoch EQX itself
              t    instant, UT, Gregorian calendar
   Returned:  SunPosition (et_minus_ut_s s, longitude_deg deg, TR AU, XQ YQ ZQ AU)
   Notes:     1. Series with epoch JD 2440000.0 in Ephemeris Time (et_minus_ut_s from
                 et_minus_ut_seconds): mean longitude on the fixed equinox of 1950.0,
                 equation of the centre, twenty periodic terms (planetary
                 perturbations), three lunar terms, and small terms that put
                 the Sun off the fixed ecliptic of 1950.0.
              2. longitude_deg is geometric (no aberration, no nutation). For n = 1950
                 it is reduced into [0, 360]; otherwise the general precession
                 in longitude from 1950.0 is added (interval EQX - 1950 years,
                 or for the equinox of date the tropical years from 1950
                 January 0.0 by day_number, so a day fraction drops there), with
                 one correction by 360 each way. 0 and 360 both occur.
              3. The position is rotated by precess_vector (1950.0 -> EQX, or -> date
                 followed by nutate_vector and aberrate_vector for n = 0); its length is the
                 1950.0 length, and after nutation and aberration the
                 direction is not renormalised.
              4. Up to 69 calls per solar_date_of_longitude search: see sun_longitude. */
SunPosition sun_position(double EQX, const UtInstant& t);

/* sun_position for one of the three frames the system uses: Equinox::OfDate is the
   selector 0, B1950 1950, J2000 2000 (bit for bit the same numbers). */
SunPosition sun_position(Equinox eq, const UtInstant& t);

/* sun_position_and_longitude: sun_position(eq, t) and, bit for bit, the
   longitude_deg of sun_position(longitude_eq, t), from one evaluation of the
   series (the forward reduction takes the position on the equator of 1950.0
   and the longitude of the equinox of date).
   Given:     eq, longitude_eq  the frames of the position and of the longitude
              t                 instant, UT
   Returned:  the position; longitude_deg the longitude, degrees */
SunPosition sun_position_and_longitude(Equinox eq, Equinox longitude_eq, const UtInstant& t,
                                       double& longitude_deg);

/* sun_longitude: longitude_deg of sun_position(EQX, t) alone, bit for bit, without the
   distance, the position and its rotations (what a solar-longitude search
   needs). sun_position computes its longitude through the same code. */
double sun_longitude(double EQX, const UtInstant& t);
double sun_longitude(Equinox eq, const UtInstant& t);

/* aberrate_radec: the right ascension and declination companion of aberrate_vector.
   Historical name: ABERRD.
   Given:     flag   +1 geometric to apparent, -1 back
              t      instant, UT; the Sun's longitude is longitude_deg of sun_position for
                     the equinox of date
   Given and returned:
              ra_deg, dec_deg   degrees, equator and equinox of date; ra comes
                                back in [0, 360] */
void aberrate_radec(int flag, const UtInstant& t, double& ra_deg, double& dec_deg);


// The instant found by solar_date_of_longitude (local time of the zone IZONE).
struct SolarTime {
    double month = 0;   // whole value 1..12
    double day = 0;     // whole value 1..month length
    double hour = 0;    // whole value 0..23, local time (UT hour + IZONE)
    double minute = 0;  // whole value, truncated; 60 or more in the year-end gap
    double second = 0;  // with fraction
};

/* solar_date_of_longitude: the instant within a year at which longitude_deg of sun_position(EQX, ...) reaches
   Historical name: SLTIME.
   the longitude SLONG.
   Given:     EQX    the equinox of the longitudes, passed to every sun_position call
              IZONE  time zone, whole hours, local = UT + IZONE
              IYEAR  the year used for the leap-year test only (divisible by 4,
                     no century rule)
              SLONG  target longitude, degrees, on the scale of longitude_deg
              year   the year searched, passed to sun_position
   Returned:  SolarTime, local time
   Notes:     1. With lambda(m, d, h) = longitude_deg of sun_position(EQX, year, m, d, h, 0, 0)
                 (h in UT hours, local midnight h = -IZONE), calendar steps find
                 the month (first days), the day and the hour whose bracket
                 B(L0, L1) holds: L0 - 360 replaces L0 when L0 > L1 (passage
                 through 360), and B is L0 <= SLONG < L1 or
                 L0 <= SLONG - 360 < L1. When no step brackets, the last
                 month / day / hour is kept.
              2. Then linear interpolation within the hour: f = (SLONG - L0) /
                 (L2 - L0), each difference plus 360 if negative; minute =
                 INT(60 f), second = (f - minute/60) * 3600.
              3. No tolerance, at most 69 sun_position calls. The odd results are
                 kept: a target in the year-end gap of a common year (the Sun
                 at December 31, 24h local has not yet come back to its
                 longitude of January 1, 0h) fails every bracket and gives
                 December 31, 23h with f > 1, so minute is 60 or more (and
                 hour + minute/60 rounds to 24 or beyond); February has 29
                 days whenever IYEAR is divisible by 4 (2100 too, whose
                 February 29 is March 1 by the calendar rule). */
SolarTime solar_date_of_longitude(Equinox EQX, int IZONE, int IYEAR, double SLONG, double year);

/* SolarDateSearch: solar_date_of_longitude with the longitudes it has computed remembered, for
   the many searches of one pass.
   find() gives solar_date_of_longitude's five outputs bit for bit. The month and day steps make
   exactly solar_date_of_longitude's comparisons on exactly the same longitudes, taken from a
   table when that exact (EQX, IZONE, year, m, d, h) has been evaluated before.
   The hour step either scans the same way or, in the ordered domain below,
   goes straight to the hour that brackets the target:
   Notes:     1. Ordered domain: EQX = J2000, IZONE = 0 and a whole year from
                 1900 to 2100 (what the inverse prediction asks). There the 24
                 longitudes lambda(m, d, 0..23) of every day (m = 1..12,
                 d = 1..31) increase strictly, passing 360 at most once, over
                 far less than 180 degrees (tests/sun_test.cpp checks every
                 one of them). Then at most one hour pair satisfies the bracket
                 test, because the pairs cover disjoint stretches of one
                 monotonic run of longitudes shorter than 180 degrees, and the
                 target and the target - 360 cannot both fall in it. So the
                 first bracketing pair of solar_date_of_longitude's scan is the only one, and
                 any bracketing pair found is it. find() guesses the hour from
                 the day's first longitude and the Sun's mean hourly motion,
                 evaluates the pair there (one or two neighbours if the guess
                 was off) and checks it with solar_date_of_longitude's own bracket test; when no
                 pair near the guess brackets, it scans all hours as solar_date_of_longitude
                 does. A search then costs about two evaluations instead of
                 up to 25 in the hour step.
              2. The interpolation uses the longitudes of the bracketing pair,
                 the same two values solar_date_of_longitude evaluates there.
              3. Tables: one per (EQX, IZONE, year), 12 months x 32 days x 26
                 hour slots (81 KB with the midnights), filled lazily; the last kTables
                 combinations are kept, the least recently used replaced, so
                 memory stays below kTables x 81 KB (21 MB) whatever the number
                 of searches, and every year of the range 1900-2100 keeps its
                 table through a pass.
              4. Not thread-safe: one object per thread. Searches on several
                 threads can share the tables of the ordered domain through
                 one SharedSunTables; the other tables stay each object's. */
class SharedSunTables;

// The key of a table of longitudes: the exact arguments, compared bit for bit.
struct SunTableKey {
    std::uint64_t eqx_bits = 0, year_bits = 0;
    int izone = 0;
    bool operator==(const SunTableKey&) const = default;
};

// The Sun's longitudes of one (EQX, IZONE, year), filled as they are needed
// (NaN: not computed yet). Its slots are read and written as atomic doubles,
// so that the threads sharing a table may fill it at the same time: two that
// compute the same slot store the same bits.
struct SunLongitudeTable {
    static constexpr int kMonths = 12, kDays = 32, kHours = 26;
    SunTableKey key;
    bool used = false;
    std::uint64_t last_use = 0;
    // Local midnight of the first day of each month (the month step), and
    // of each other day (the day step), kMonths * kDays: kept apart from
    // the hours so that those steps read neighbouring values.
    std::array<double, kMonths> month_start{};
    std::vector<double> midnight;
    std::vector<double> day_end;  // local 24h of each day, kMonths * kDays
    std::vector<double> lambda;  // kMonths * kDays * kHours
    // Every slot not computed, for `k`.
    void reset(const SunTableKey& k);
};

class SolarDateSearch {
public:
    static constexpr int kTables = 256;
    static constexpr int kMonths = SunLongitudeTable::kMonths, kDays = SunLongitudeTable::kDays,
                         kHours = SunLongitudeTable::kHours;

    /* Given:  shared  the tables of the ordered domain, shared with the
                       searches of other threads; none: every table is this
                       object's own. */
    explicit SolarDateSearch(std::shared_ptr<SharedSunTables> shared = nullptr);
    SolarTime find(Equinox EQX, int IZONE, int IYEAR, double SLONG, double year);

    /* find_date: find()'s instant to the nearest whole hour, {year, month,
       day, INT(hour + minute/60 + second/3600 + 0.5), 0, 0}, bit for bit
       (24 possible: the hour is not carried into the next day).
       Notes:  In the ordered domain the hour usually needs no longitude of
               the hour step: the day's longitudes lie within
               kHourLineDeviation of the straight line through those of 0h and
               the next day's 0h (24h for the last day of a month) at every
               whole hour (tests/solar_date_search_test.cpp measures every day of
               1900-2100). When the target lies farther than that
               from the line's value at each whole hour, the bracketing pair is
               the line's; and the fraction of the hour then differs from
               solar_date_of_longitude's by less than kFractionMargin, so a fraction farther than
               that from one half rounds the same way. Otherwise find() is run.
               The longitudes of 0h and 24h are kept with the day's; the
               next day's 0h is mostly one the day step has computed. */
    UtInstant find_date(Equinox EQX, int IZONE, int IYEAR, double SLONG, double year);

    // Largest distance, degrees, of a day's longitude at a whole hour from the
    // straight line through its 0h and 24h longitudes, or its 0h and the next
    // day's 0h (measured over every day of 1900-2100: 0.00008 degrees; bounded
    // here with room to spare).
    static constexpr double kHourLineDeviation = 2e-4;
    // Bound on the error of the fraction of the hour taken from that line:
    // three deviations over the shortest hour's motion less two deviations,
    // 3 x 2e-4 / (0.0397 - 4e-4) = 0.0153, rounded up.
    static constexpr double kFractionMargin = 0.02;

    // Longitudes taken from the tables and computed, since construction.
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    using Key = SunTableKey;
    using Table = SunLongitudeTable;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    Table& table_for(double EQX, int IZONE, double year);
    double lambda(Table& tab, double EQX, int IZONE, double year, int m, int d, int h);
    static void prefetch_hours(Table& tab, double SLONG);
    double midnight(Table& tab, double EQX, int IZONE, double year, int m, int d);

    std::vector<Table> tables_;                    // kTables; storage allocated on first use
    std::unordered_map<Key, int, KeyHash> index_;  // the table of each key in use
    // The tables of the inverse prediction's keys (EQX 2000.0, IZONE 0, whole
    // years 1900-2100) by year - 1900, -1 for none: no hashing for them.
    std::array<int, 201> ordered_index_{};
    std::shared_ptr<SharedSunTables> shared_;      // the ordered domain's tables, when shared
    Table* last_ = nullptr;                        // the table of the previous search
    bool last_shared_ = false;                     // ... one of shared_'s
    std::uint64_t clock_ = 0;
    std::uint64_t hits_ = 0, misses_ = 0;
};

/* SharedSunTables: the tables of the ordered domain (EQX 2000.0, IZONE 0, the
   whole years 1900-2100), one per year, made on first use and kept (at most
   201 x 81 KB, 16 MB), for the searches of the threads of one pass: a longitude
   computed by one is found by all. Thread-safe. */
class SharedSunTables {
public:
    SharedSunTables() = default;
    ~SharedSunTables();
    SharedSunTables(const SharedSunTables&) = delete;
    SharedSunTables& operator=(const SharedSunTables&) = delete;

    // The table of slot `year - 1900` with key `key`, made when missing.
    SunLongitudeTable& table(int slot, const SunTableKey& key);

private:
    std::array<std::atomic<SunLongitudeTable*>, 201> years_{};
};

}  // namespace kat
