// kat/time.hpp: the instant and the equinox of the public kat API.
//
// Part of the kat library (kat::core). Every function of the API takes its
// time as a UtInstant and names the reference frame of its angles with an
// Equinox.
#pragma once

#include <optional>

namespace kat {

/* UtInstant: an instant of Universal Time, Gregorian calendar.

   Fields:    year, month, day   the civil date (whole values: month 1-12, a
                                 day of that month)
              hour, minute, second  the time of day, UT

   Notes:     1. The six fields are doubles and are used as they stand: the
                 computations form the instant as
                 MJD(year, month, day) + hour/24 + minute/1440 + second/86400
                 (plus ET - UT where Ephemeris Time is needed), so an hour that
                 carries a fraction (18.5) is as good as 18h 30m.
              2. The two notations of a data line give the same instant bit
                 for bit when built as the file passes build them:
                 "YYYYMMDD hhmmss" is {Y, M, D, hh, mm, ss} and
                 "YYYYMMDD.ffffff" (a fraction of the day) is
                 from_day_fraction(Y, M, D, f) = {Y, M, D, f * 24, 0, 0}.
              3. The calendar is the proleptic Gregorian one with astronomical
                 year numbering (year 0 is 1 BC, a leap year; -1 is 2 BC), for
                 the years kFirstYear to kLastYear.
              4. Every routine of the API that takes an instant checks it with
                 instant_defect (a date that is not a calendar date, a field
                 that is not a finite number) and says so in its result. The
                 time of day is not bounded: a time beyond 24h simply lies in
                 a later day (and a negative one in an earlier day). */
struct UtInstant {
    double year = 0, month = 0, day = 0;
    double hour = 0, minute = 0, second = 0;

    /* from_day_fraction: the instant of a date with a fraction of the day.
       Given:     year, month, day   the date; fraction  0 <= f < 1 of the day
       Returned:  {year, month, day, fraction * 24, 0, 0} (hours, exactly as
                  the forward and inverse passes turn the notation
                  "YYYYMMDD.ffffff" into hours) */
    static constexpr UtInstant from_day_fraction(double year, double month, double day, double fraction) {
        return UtInstant{year, month, day, fraction * 24.0, 0.0, 0.0};
    }
};

/* kFirstYear, kLastYear: the years the calendar routines take (those of a
   four-column year field, astronomical numbering). */
inline constexpr int kFirstYear = -9999;
inline constexpr int kLastYear = 9999;

/* InstantDefect: why a UtInstant is not an instant (instant_defect). */
enum class InstantDefect {
    NotFinite,        // a field is NaN or infinite
    YearOutOfRange,   // the year is not whole, or outside kFirstYear..kLastYear
    MonthOutOfRange,  // the month is not whole, or outside 1..12
    DayOutOfRange,    // the day is not whole, or not a day of its month
};

/* instant_defect: the one check of an instant that every routine of the API
   taking one makes.
   Given:     t  the instant
   Returned:  the first defect (NotFinite, then the year, the month and the
              day in that order), or nothing for a calendar date with a
              finite time of day (any finite hour, minute and second). */
std::optional<InstantDefect> instant_defect(const UtInstant& t);

/* Equinox: the reference frame of right ascensions, declinations, ecliptic
   longitudes and orbital elements.

   Values:    OfDate  the equinox (and equator, ecliptic) of the instant in
                      question: the frame in which the Sun's longitude gives
                      the season of a meteor shower from year to year
              B1950   the mean equinox and equator of 1950.0 (the FK4 epoch
                      B1950.0 of the older catalogues)
              J2000   the mean equinox and equator of 2000.0 (the epoch of
                      today's catalogues and of the IAU meteor data)

   Notes:     The enumerator's value is its epoch as a year (0 for OfDate), as
              in "(1950)" and "(2000)" of the table headers. Precession from
              one epoch to another uses Newcomb's precession angles; each
              routine names the frames it accepts. */
enum class Equinox : int {
    OfDate = 0,
    B1950 = 1950,
    J2000 = 2000,
};

/* epoch_year: the epoch of a mean equinox as a year (1950.0, 2000.0), 0.0 for
   the equinox of date. */
constexpr double epoch_year(Equinox e) { return static_cast<double>(static_cast<int>(e)); }

/* days_in_month: the number of days of a month of the Gregorian calendar.
   Given:     year   the year (a leap year is divisible by 4, except the
                     century years not divisible by 400: 2000 is one, 1900 and
                     2100 are not)
              month  1 to 12
   Returned:  28 to 31; 0 for a month outside 1 to 12
   Notes:     the calendar of the data lines, against which their dates are
              checked and carried to the next day. (The search of the solar
              longitude keeps its own month table with its own leap rule: see
              instant_of_solar_longitude.) */
int days_in_month(int year, int month);

}  // namespace kat
