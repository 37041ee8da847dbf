// tailib: the Sun's position (SUNEPH), the instant at which the Sun reaches a
// longitude (SLTIME) and the estimate of Ephemeris Time minus Universal Time
// (DELTAT). Pure functions over the conventions of bunlib.h.
#pragma once

#include "bunlib.h"

namespace kat {

/* DELTAT: Ephemeris Time minus Universal Time.
   Given:     year, month, day   UT date (doubles)
   Returned:  ET - UT in seconds
   Notes:     t = year + (month - 1)/12 + day/360; before the year 1990
              (tested on the year argument, not on t) t + 45.1 - 1975,
              afterwards (t - 1990) * 0.8 + 58.0. */
double DELTAT(double year, double month, double day);

// What SUNEPH returns.
struct SunPosition {
    double ETUT = 0;   // ET - UT, seconds
    double TAIYO = 0;  // the Sun's geometric ecliptic longitude, degrees, [0, 360]
    double TR = 0;     // Earth-Sun distance, AU
    double XQ = 0, YQ = 0, ZQ = 0;  // the Sun's geocentric equatorial position, AU
};

/* SUNEPH: the Sun's longitude, distance and geocentric equatorial position.
   Given:     EQX  equinox selector, tested as n = INT(EQX + 0.5):
                   1950 -> mean equinox (and equator) of 1950.0;
                   0    -> longitude on the mean equinox of date, position on
                           the true equator and equinox of date with annual
                           aberration (apparent direction);
                   other-> mean equinox and equator of the epoch EQX itself
              t    instant, UT, Gregorian calendar
   Returned:  SunPosition (ETUT s, TAIYO deg, TR AU, XQ YQ ZQ AU)
   Notes:     series with epoch JD 2440000.0: mean longitude on the fixed
              equinox of 1950.0, equation of the centre, twenty periodic terms,
              three lunar terms, small latitude terms; then general precession
              in longitude and PRENEW (+ NUTAT and ABERR for the equinox of
              date). Up to 69 calls per SLTIME search. */
SunPosition SUNEPH(double EQX, const DateTime& t);

// The instant found by SLTIME (local time of the zone IZONE).
struct SolarTime {
    double month = 0;   // whole value 1..12
    double day = 0;     // whole value 1..month length
    double hour = 0;    // whole value, local time (may be 24 - IZONE .. )
    double minute = 0;  // whole value, truncated; 60 or more in the year-end gap
    double second = 0;  // with fraction
};

/* SLTIME: the instant within a year at which TAIYO of SUNEPH(EQX, ...) reaches
   the longitude SLONG.
   Given:     EQX    equinox selector, passed to every SUNEPH call
              IZONE  time zone, whole hours, local = UT + IZONE
              IYEAR  the year used for the leap-year test only (divisible by 4)
              SLONG  target longitude, degrees, on the scale of TAIYO
              year   the year searched, passed to SUNEPH
   Returned:  SolarTime, local time
   Notes:     calendar steps (month, day, hour) with a bracket test that allows
              for the passage through 360 degrees, then linear interpolation
              within the hour; no tolerance, at most 69 SUNEPH calls. The odd
              results (hour 24, minute >= 60 in the year-end gap) are kept. */
SolarTime SLTIME(double EQX, int IZONE, int IYEAR, double SLONG, double year);

}  // namespace kat
