// kat/sun.hpp: the Sun's ecliptic longitude, and the instant at which the Sun
// reaches a given longitude (the solar longitude of meteor-shower work).
//
// Part of the kat library (kat::core).
#pragma once

#include <memory>

#include "kat/time.hpp"

namespace kat {

/* sun_longitude_deg: the Sun's geometric ecliptic longitude at an instant.

   Given:     t        the instant, UT (ET - UT is estimated inside)
              equinox  OfDate, B1950 or J2000: the mean equinox of the
                       longitude
   Returned:  longitude, degrees, in [0, 360] (both ends can occur); NaN
              for an instant that fails instant_defect (kat/time.hpp)

   Notes:     1. A series for the Sun's geocentric longitude on the mean
                 equinox of 1950.0 (mean longitude, equation of the centre,
                 twenty planetary and three lunar perturbation terms, in
                 Ephemeris Time), carried to the equinox asked by the general
                 precession in longitude 50.26754" t + 0.000111" t^2 (t in
                 tropical years from 1950.0; for OfDate the whole days from
                 1950 January 0.0, so that a fraction of the day does not
                 enter the precession).
              2. Geometric: neither the aberration (about -20.5") nor the
                 nutation is applied. */
double sun_longitude_deg(const UtInstant& t, Equinox equinox);

/* instant_of_solar_longitude: the instant within a calendar year at which the
   Sun's longitude (J2000, sun_longitude_deg) reaches a value.

   Given:     year           the year searched (Gregorian, kFirstYear to
                             kLastYear)
              longitude_deg  the solar longitude sought, degrees, 0-360, J2000
   Returned:  the instant, UT: {year, month, day, hour, minute, second} with
              whole month, day, hour and minute; every field NaN for a year
              outside kFirstYear..kLastYear or a longitude outside 0-360 (or
              not a number): nothing is searched

   Notes:     1. The search brackets the longitude month by month (first days
                 at 0h), then day by day, then hour by hour, and interpolates
                 linearly within the hour: minute = INT(60 f), second the rest
                 (f the fraction of the hour). At most 69 evaluations.
              2. February is taken with 29 days in every year divisible by 4
                 (2100 included, whose February 29 is March 1).
              3. A longitude in the gap at the year's end (the Sun at
                 December 31, 24h has not yet come back to its longitude of
                 January 1, 0h: about 0.26 degree) gives December 31, 23h with
                 a minute of 60 or more: the instant still lies after the end
                 of the year by that many minutes.
              4. The same numbers as the date searches of the inverse file
                 pass. Each call starts afresh; for many searches hold a
                 SolarLongitudeSearch. */
UtInstant instant_of_solar_longitude(int year, double longitude_deg);

/* SharedSunTables: the Sun's longitudes of the searches of J2000 longitudes
   in the whole years 1900-2100, shared by the SolarLongitudeSearch objects of
   several threads, so that a longitude computed by one is found by all (at
   most 201 x 81 KB, 16 MB, made as needed). Thread-safe; made by
   make_shared_sun_tables. */
class SharedSunTables;
std::shared_ptr<SharedSunTables> make_shared_sun_tables();

/* SolarLongitudeSearch: instant_of_solar_longitude with the longitudes that it
   computes remembered, for many searches (a file of predictions, a grid).

   Notes:     1. find() gives instant_of_solar_longitude's instant bit for bit;
                 from the second search in a year on, a search costs about two
                 evaluations of the Sun's longitude instead of up to 69.
              2. Memory: about 81 KB per year searched, filled as needed; at
                 most 256 years are kept (21 MB), the least recently used
                 replaced.
              3. One object must not be used by two threads at once. Objects
                 made with the same SharedSunTables share the longitudes of
                 the years 1900-2100 (each thread its own object); otherwise
                 each object holds all its state. */
class SolarLongitudeSearch {
public:
    SolarLongitudeSearch();
    explicit SolarLongitudeSearch(std::shared_ptr<SharedSunTables> shared);
    ~SolarLongitudeSearch();
    SolarLongitudeSearch(SolarLongitudeSearch&&) noexcept;
    SolarLongitudeSearch& operator=(SolarLongitudeSearch&&) noexcept;
    SolarLongitudeSearch(const SolarLongitudeSearch&) = delete;
    SolarLongitudeSearch& operator=(const SolarLongitudeSearch&) = delete;

    /* find: instant_of_solar_longitude(year, longitude_deg) (NaN fields for
       a search it refuses, as there). */
    UtInstant find(int year, double longitude_deg);

    /* find_nearest_hour: find()'s instant to the nearest whole hour:
       {year, month, day, INT(hour + minute/60 + second/3600 + 0.5), 0, 0},
       bit for bit, usually without computing the hour's longitudes (in the
       years 1900-2100 the day's longitudes lie within 0.0002 degrees of the
       straight line through its two midnights). The hour is not carried into
       the next day: 24 occurs for an instant after 23:30. NaN fields for a
       search that find refuses. */
    UtInstant find_nearest_hour(int year, double longitude_deg);

private:
    class Tables;
    std::unique_ptr<Tables> tables_;
};

}  // namespace kat
