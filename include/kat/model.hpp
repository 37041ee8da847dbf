// kat/model.hpp: the two astrometric models of the library, and what the
// modern one computes on its own: the time scales of an instant and the
// Earth's heliocentric and barycentric motion.
//
// Part of the kat library (kat::core). Pure computation: no state, no I/O,
// thread-safe, no allocation.
#pragma once

#include "kat/time.hpp"

namespace kat {

/* Model: which astronomy a computation rests on.

   Values:    Classic  the built-in formulas of the established reductions
                       (a short solar series, Newcomb's precession, a
                       Keplerian Earth with speed 29.766 sqrt(2/r - 1) km/s,
                       the Bessel ellipsoid, UT with ET - UT): the results of
                       the published tables to the last printed digit. The
                       default everywhere.
              Modern   the IAU 2006/2000A model through ERFA (the IAU SOFA
                       routines): UTC with its leap seconds, TT and TDB, the
                       Earth's rotation angle and the site on WGS84, the
                       Earth's heliocentric motion from the VSOP87-based
                       series of eraEpv00 (the Moon's pull on the Earth
                       included), the IAU 2006 ecliptic of J2000.0 and the
                       Sun's gravitational parameter GM = 1.32712440041e20
                       m^3/s^2. For comparison with today's pipelines
                       (ephemerides of the DE4xx family, IAU frames). */
enum class Model {
    Classic,
    Modern,
};

/* JulianDate: an instant as a two-part Julian date, ERFA's convention: the
   instant is day1 + day2 (days), the split keeping the precision (day1 =
   2400000.5 and day2 the MJD throughout this library). */
struct JulianDate {
    double day1 = 0;
    double day2 = 0;
};

// How the modern model took the time of an instant.
enum class TimeScaleStatus {
    Ok,                 // UTC with the leap seconds of the table (1960 on)
    BeforeUtc,          // before 1960: the time is UT (UT1); TT = UT1 + Delta-T of the polynomials
    BeyondLeapSeconds,  // past the table's last sure year: TAI - UTC held at its last value
    BadDate,            // not a calendar date (month or day out of range, not whole, year < -4799)
};

/* TimeScales: the time scales of an instant (modern model).

   Fields:    status           how the instant was taken (see above); for
                               BadDate nothing else is set
              utc              the instant given, UTC (UT before 1960)
              ut1              UT1: UTC itself (|UT1 - UTC| < 0.9 s is not
                               modelled); the instant given before 1960
              tt               Terrestrial Time
              tdb              Barycentric Dynamical Time (TT plus eraDtdb at
                               the geocentre)
              tt_minus_ut1_s   Delta-T, seconds */
struct TimeScales {
    TimeScaleStatus status = TimeScaleStatus::Ok;
    JulianDate utc, ut1, tt, tdb;
    double tt_minus_ut1_s = 0;
};

/* time_scales_of: the time scales of an instant of civil time.

   Given:     t  year, month, day (whole values of a Gregorian date), hour,
                 minute, second (any values: 25 h is 1 h of the next day);
                 UTC from 1960 January 1, UT before
   Returned:  TimeScales; status BadDate for an instant that fails
              instant_defect (kat/time.hpp) or lies before ERFA's calendar
              (-4799)
   Notes:     1. From 1960 on: TAI - UTC from the leap-second table of
                 eraDat (with the rates of 1960-1972); TT = TAI + 32.184 s.
                 Past the table's last sure year (five years after the
                 release of the ERFA built in) no further leap second is
                 assumed: BeyondLeapSeconds, TAI - UTC its last value.
              2. Before 1960 there is no UTC: the time is taken as UT1 and
                 TT = UT1 + Delta-T from the polynomials of Espenak & Meeus,
                 Five Millennium Canon of Solar Eclipses (NASA TP-2006-214141,
                 2006), with the year y = year + (month - 0.5)/12 (the
                 lunar-acceleration correction of the canon is not applied).
              3. TDB - TT from eraDtdb at the Earth's centre (at most 1.7
                 ms).
              4. The time of day is carried into whole days first (25 h is
                 1 h of the next day), so a time inside a leap second,
                 23:59:60.x, is taken as the first second of the next day. */
TimeScales time_scales_of(const UtInstant& t);

/* delta_t_seconds: Delta-T = TT - UT1, seconds, of the polynomials of
   Espenak & Meeus (2006) at a decimal year (all years; outside -500 to 2150
   their parabola -20 + 32 ((y - 1820)/100)^2). The modern model uses it before
   1960 only. */
double delta_t_seconds(double decimal_year);

/* EarthState: the Earth's position and velocity (modern model).

   Fields:    ok                    false when the instant is not a date
                                    (time_scales_of gave BadDate; then
                                    nothing else is set)
              time                  the time scales of the instant
              heliocentric_au,      the Earth's centre relative to the Sun's
              heliocentric_au_day   centre: AU and AU/day, axes of the ICRS
                                    (BCRS), argument TDB
              barycentric_au,       the same relative to the solar-system
              barycentric_au_day    barycentre
              within_series_span    false outside 1900-2100, the span to
                                    which eraEpv00's series were fitted (the
                                    error then grows slowly)
   Notes:     eraEpv00 (VSOP2000 fitted to DE405; 4.6 km rms in position and
              1.4 mm/s in velocity 1900-2100): the Earth itself, not the
              Earth-Moon barycentre. */
struct EarthState {
    bool ok = false;
    TimeScales time;
    double heliocentric_au[3] = {0, 0, 0};
    double heliocentric_au_day[3] = {0, 0, 0};
    double barycentric_au[3] = {0, 0, 0};
    double barycentric_au_day[3] = {0, 0, 0};
    bool within_series_span = true;
};

/* earth_state_at: the Earth's heliocentric and barycentric motion at an
   instant (modern model).
   Given:     t  the instant, as for time_scales_of
   Returned:  EarthState (eraEpv00 at the instant's TDB) */
EarthState earth_state_at(const UtInstant& t);

}  // namespace kat
