// sun: ET - UT (et_minus_ut_seconds), the solar ephemeris sun_position for each equinox
// selector, and the solar-longitude search solar_date_of_longitude with its memoising form
// SolarDateSearch, which must give bit-identical results.
//
// Reference values are the published check values of these routines, given to
// a fixed number of digits; they are compared with a tolerance of half a unit
// of their last digit, stated in physical units.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frames.h"
#include "sun.h"

using namespace kat;

namespace {

constexpr double ARCSEC_DEG = 1.0 / 3600.0;  // one second of arc, in degrees

std::string str(const UtInstant& t) {
    char b[128];
    std::snprintf(b, sizeof b, "%g-%g-%g %gh %gm %gs", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return b;
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool same_bits(const SunPosition& a, const SunPosition& b) {
    return same_bits(a.et_minus_ut_s, b.et_minus_ut_s) && same_bits(a.longitude_deg, b.longitude_deg) && same_bits(a.TR, b.TR) &&
           same_bits(a.XQ, b.XQ) && same_bits(a.YQ, b.YQ) && same_bits(a.ZQ, b.ZQ);
}

// General precession in longitude from 1950.0 over t years, degrees.
double general_precession_deg(double t) {
    return (50.26754 * t + 0.000111 * t * t + 0.000000202 * t * t * t) / 3600.0;
}

// ---------------------------------------------------------------------------
// et_minus_ut_seconds
// ---------------------------------------------------------------------------

TEST(DeltaT, KnownDates) {
    struct Case {
        double y, m, d, etut;  // seconds, published to 4 decimals
    };
    const Case cases[] = {
        {1989, 12, 31, 60.1028},  // t is already past 1990.0, the year is not
        {1990, 1, 1, 58.0022},    // so the estimate drops by about 2.1 s here
        {1975, 1, 1, 45.1028},
        {2000, 1, 1, 66.0022},
        {2013, 3, 20, 76.5778},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(et_minus_ut_seconds(c.y, c.m, c.d), c.etut, 0.5e-4)
            << "DELTAT (s) of " << c.y << "-" << c.m << "-" << c.d;
    }
    // Day 31 counts as 31/360 of a year: December 31 lies beyond the year's end.
    EXPECT_NEAR(et_minus_ut_seconds(2005, 12, 31) - et_minus_ut_seconds(2006, 1, 0), 0.8 * (31.0 / 360.0 + 11.0 / 12.0 - 1.0), 1e-9)
        << "DELTAT: December 31 is t = year + 1.0028";
}

// ---------------------------------------------------------------------------
// sun_position
// ---------------------------------------------------------------------------

// Published values, to six decimals (et_minus_ut_s to four).
TEST(SolarEphemeris, KnownPositions) {
    const double NA = std::nan("");
    struct Case {
        double eqx;
        UtInstant t;
        double etut, taiyo, tr, xq, yq, zq;
    };
    const Case cases[] = {
        {1950.0, {2000, 1, 1, 12, 0, 0}, 66.0022, 279.679763, 0.983324, 0.165337, -0.889339, -0.385572},
        {0.0, {2000, 1, 1, 12, 0, 0}, 66.0022, 280.378060, 0.983324, NA, NA, NA},
        {2000.0, {2000, 1, 1, 12, 0, 0}, 66.0022, 280.378007, 0.983324, NA, NA, NA},
        {0.0, {1992, 10, 13, 0, 0, 0}, NA, 199.907678, 0.997608, NA, NA, NA},
        // 12h 0m -38.497222s UT is JD 2440000.0 in ET: d = 0.
        {1950.0, {1968, 5, 23, 12, 0, -38.497222}, NA, 62.149876, NA, NA, NA, NA},
    };
    for (const Case& c : cases) {
        const UtInstant before = c.t;
        const SunPosition s = sun_position(c.eqx, c.t);
        const std::string w = "EQX " + std::to_string(c.eqx) + ", " + str(c.t);
        if (!std::isnan(c.etut)) {
            EXPECT_NEAR(s.et_minus_ut_s, c.etut, 0.5e-4) << "SUNEPH ETUT (s), " << w;
        }
        EXPECT_NEAR(s.longitude_deg, c.taiyo, 0.5e-6) << "SUNEPH TAIYO (deg), " << w;
        if (!std::isnan(c.tr)) {
            EXPECT_NEAR(s.TR, c.tr, 0.5e-6) << "SUNEPH TR (AU), " << w;
        }
        if (!std::isnan(c.xq)) {
            EXPECT_NEAR(s.XQ, c.xq, 0.5e-6) << "SUNEPH XQ (AU), " << w;
        }
        if (!std::isnan(c.yq)) {
            EXPECT_NEAR(s.YQ, c.yq, 0.5e-6) << "SUNEPH YQ (AU), " << w;
        }
        if (!std::isnan(c.zq)) {
            EXPECT_NEAR(s.ZQ, c.zq, 0.5e-6) << "SUNEPH ZQ (AU), " << w;
        }
        EXPECT_TRUE(before.year == c.t.year && before.month == c.t.month)
            << "SUNEPH leaves the caller's date alone, " << w;
    }
    EXPECT_NEAR(years_from_1950({2000, 1, 1, 12, 0, 0}), 50.00381, 0.5e-5) << "SUNEPH t1950 (years)";
}

// The selector is INT(EQX + 0.5): 1949.6 acts as 1950, 0.4 as the equinox of
// date; 1999.7 is "any other epoch" and precesses to 1999.7 itself.
TEST(SolarEphemeris, SelectorRounding) {
    const UtInstant dates[] = {{2000, 1, 1, 12, 0, 0}, {1983, 1, 3, 17, 21, 35}, {2013, 2, 14, 3, 0, 0}};
    for (const UtInstant& t : dates) {
        EXPECT_TRUE(same_bits(sun_position(1949.6, t), sun_position(1950.0, t))) << "SUNEPH EQX 1949.6 = 1950, " << str(t);
        EXPECT_TRUE(same_bits(sun_position(1950.49, t), sun_position(1950.0, t))) << "SUNEPH EQX 1950.49 = 1950, " << str(t);
        EXPECT_TRUE(same_bits(sun_position(0.4, t), sun_position(0.0, t))) << "SUNEPH EQX 0.4 = date, " << str(t);
        EXPECT_TRUE(same_bits(sun_position(-0.4, t), sun_position(0.0, t))) << "SUNEPH EQX -0.4 = date, " << str(t);

        const SunPosition s50 = sun_position(1950.0, t);
        const SunPosition s = sun_position(1999.7, t);
        EXPECT_NEAR(s.longitude_deg - s50.longitude_deg, general_precession_deg(49.7), 1e-9)
            << "SUNEPH EQX 1999.7: TAIYO carries 49.7 years of precession (deg), " << str(t);
        Vec3 v{s50.XQ, s50.YQ, s50.ZQ};
        precess_vector(1950.0, 1999.7, v);
        EXPECT_NEAR(s.XQ, v.x, 1e-15) << "SUNEPH EQX 1999.7: XQ on the equator of 1999.7 (AU), " << str(t);
        EXPECT_NEAR(s.YQ, v.y, 1e-15) << "SUNEPH EQX 1999.7: YQ (AU), " << str(t);
        EXPECT_NEAR(s.ZQ, v.z, 1e-15) << "SUNEPH EQX 1999.7: ZQ (AU), " << str(t);
    }
    EXPECT_NEAR(sun_position(1999.7, {2000, 1, 1, 12, 0, 0}).longitude_deg, 279.679763 + general_precession_deg(49.7), 1e-6)
        << "SUNEPH EQX 1999.7 TAIYO (deg)";
}

// The distance and et_minus_ut_s do not depend on the selector; the position keeps the
// length of the 1950.0 vector (rotations only), and its direction agrees with
// longitude_deg to the size of the small terms that were left out of longitude_deg.
TEST(SolarEphemeris, SelectorsShareDistanceAndGeometry) {
    for (int k = 0; k < 60; ++k) {
        const UtInstant t{1950.0 + 2.5 * k, 1.0 + k % 12, 1.0 + (7 * k) % 28, double(k % 24), 13, 7};
        const SunPosition a = sun_position(1950.0, t), b = sun_position(2000.0, t), c = sun_position(0.0, t);
        EXPECT_EQ(a.TR, b.TR) << "SUNEPH TR independent of EQX, " << str(t);
        EXPECT_EQ(a.TR, c.TR) << "SUNEPH TR independent of EQX, " << str(t);
        EXPECT_EQ(a.et_minus_ut_s, c.et_minus_ut_s) << "SUNEPH ETUT independent of EQX, " << str(t);
        const double ra = std::sqrt(a.XQ * a.XQ + a.YQ * a.YQ + a.ZQ * a.ZQ);
        const double rb = std::sqrt(b.XQ * b.XQ + b.YQ * b.YQ + b.ZQ * b.ZQ);
        EXPECT_NEAR(rb, ra, 1e-15) << "SUNEPH EQX 2000: length of the 1950.0 vector (AU), " << str(t);
        EXPECT_NEAR(ra, a.TR, 1e-5) << "SUNEPH: |position| close to TR (AU), " << str(t);
        // Ecliptic longitude of the 1950.0 position, obliquity of 1950.0.
        const double e = astro::OBLIQUITY_B1950_NEWCOMB_DEG * RAD;
        const double lon = std::atan2(a.YQ * std::cos(e) + a.ZQ * std::sin(e), a.XQ) / RAD;
        double d = std::fmod(lon - a.longitude_deg + 540.0, 360.0) - 180.0;
        EXPECT_LT(std::fabs(d) / ARCSEC_DEG, 1.0) << "SUNEPH EQX 1950: direction vs TAIYO (arcsec), " << str(t);
        // Apparent place for the equinox of date: longitude + nutation - aberration.
        const Nutation n = nutation_of(t);
        const double et = (n.eps_deg + n.deps_arcsec / 3600.0) * RAD;
        const double lonc = std::atan2(c.YQ * std::cos(et) + c.ZQ * std::sin(et), c.XQ) / RAD;
        d = std::fmod(lonc - (c.longitude_deg + n.dpsi_arcsec / 3600.0 - 20.4955 / 3600.0) + 540.0, 360.0) - 180.0;
        EXPECT_LT(std::fabs(d) / ARCSEC_DEG, 1.0) << "SUNEPH EQX 0: apparent direction (arcsec), " << str(t);
    }
}

// longitude_deg lies in [0, 360]; sun_longitude gives exactly sun_position's longitude_deg.
TEST(SolarEphemeris, LongitudeRangeAndLongitudeOnlyRoad) {
    const double selectors[] = {0.0, 0.4, 1950.0, 1949.6, 2000.0, 1999.7, 1983.2};
    for (double eqx : selectors) {
        for (int k = 0; k < 1500; ++k) {
            // Hours around the year boundary, where the longitude passes 0/360
            // in spring and the reductions by 360 happen.
            const UtInstant t{1900.0 + (k % 201), 3.0 + (k % 3) * 9.0, 18.0 + k % 5, -30.0 + (k * 7) % 97, 0, 0};
            const SunPosition s = sun_position(eqx, t);
            EXPECT_TRUE(s.longitude_deg >= 0.0 && s.longitude_deg <= 360.0) << "SUNEPH TAIYO range, EQX " << eqx << ", " << str(t);
            EXPECT_TRUE(same_bits(sun_longitude(eqx, t), s.longitude_deg))
                << "sun_longitude = SUNEPH TAIYO bit for bit, EQX " << eqx << ", " << str(t);
        }
    }
}

// For the equinox of date a day fraction moves the series (longitude_deg, TR) but not
// the precession epoch, the nutation or the aberration, whose day counts drop
// it. Day 1.5 at 0h is the same instant as day 1 at 12h for the series; the
// precession then differs by half a day of general precession.
TEST(SolarEphemeris, DayFractionForEquinoxOfDate) {
    const UtInstant frac{2013, 8, 1.5, 0, 0, 0}, noon{2013, 8, 1, 12, 0, 0}, midnight{2013, 8, 1, 0, 0, 0};
    const SunPosition a = sun_position(0.0, frac), b = sun_position(0.0, noon), c = sun_position(0.0, midnight);
    const double half_day_of_precession = general_precession_deg(0.5 / 365.242194 + 63.58) -
                                          general_precession_deg(63.58);
    // et_minus_ut_s differs by 0.5/360 year * 0.8 s/yr; the Sun moves 1.3e-8 deg in that time.
    EXPECT_NEAR(a.longitude_deg - b.longitude_deg, -half_day_of_precession, 1e-7)
        << "SUNEPH EQX 0: day 1.5 vs day 1 12h, TAIYO (deg)";
    EXPECT_NEAR(a.TR, b.TR, 1e-10) << "SUNEPH EQX 0: day 1.5 vs day 1 12h, TR (AU)";
    EXPECT_GT(a.longitude_deg - c.longitude_deg, 0.45) << "SUNEPH EQX 0: the fraction moves TAIYO (deg)";
    EXPECT_EQ(years_from_1950(frac), years_from_1950(midnight)) << "precession epoch ignores the fraction";
    const Nutation na = nutation_of(frac), nc = nutation_of(midnight);
    EXPECT_EQ(na.dpsi_arcsec, nc.dpsi_arcsec) << "nutation ignores the day fraction";
    EXPECT_EQ(na.deps_arcsec, nc.deps_arcsec) << "nutation ignores the day fraction";
}

// ---------------------------------------------------------------------------
// solar_date_of_longitude
// ---------------------------------------------------------------------------

struct Instant {
    double month, day, hour, minute, second;
};

void expect_instant(const SolarTime& r, const Instant& e, double sec_tol, const std::string& what) {
    EXPECT_EQ(r.month, e.month) << "SLTIME month, " << what;
    EXPECT_EQ(r.day, e.day) << "SLTIME day, " << what;
    EXPECT_EQ(r.hour, e.hour) << "SLTIME hour, " << what;
    EXPECT_EQ(r.minute, e.minute) << "SLTIME minute, " << what;
    EXPECT_NEAR(r.second, e.second, sec_tol) << "SLTIME second (s), " << what;
}

TEST(SolarLongitudeSearch, KnownInstants2013) {
    struct Case {
        Equinox eqx;
        int izone;
        double slong;
        Instant at;  // published, seconds to 2 decimals
    };
    const Case cases[] = {
        {Equinox::J2000, 0, 0.0, {3, 20, 15, 26, 50.88}},
        {Equinox::OfDate, 0, 0.0, {3, 20, 10, 59, 10.65}},
        {Equinox::OfDate, 9, 0.0, {3, 20, 19, 59, 10.65}},  // the same instant in zone +9
        {Equinox::J2000, 0, 150.0, {8, 23, 3, 43, 29.21}},
        {Equinox::J2000, 0, 360.0, {3, 20, 15, 26, 50.88}},   // second form of the bracket
        {Equinox::J2000, 0, 280.0, {12, 31, 17, 15, 18.06}},  // just below the start-of-year longitude
        {Equinox::J2000, 0, 281.0, {1, 1, 10, 36, 26.35}},
    };
    for (const Case& c : cases) {
        const SolarTime r = solar_date_of_longitude(c.eqx, c.izone, 2013, c.slong, 2013.0);
        expect_instant(r, c.at, 0.005,
                       "EQX " + std::to_string(epoch_year(c.eqx)) + " zone " + std::to_string(c.izone) + " SLONG " +
                           std::to_string(c.slong));
    }
}

// A target inside the year-end gap (between the longitude at December 31, 24h
// and that of January 1, 0h) fails every bracket: December 31, 23h and an
// interpolation factor above 1, so that the minute reaches 60 or more.
// Published: SLONG 280.418 -> December 31, 23 h 245 min 48.59 s. The formulas
// as written give 245 min 40.38 s (f = 4.0945511; the published seconds need
// f = 4.0968306, which no reading of the interpolation reproduces). The test
// checks the formulas' value.
TEST(SolarLongitudeSearch, YearEndGap) {
    const double jan1 = sun_position(2000.0, {2013, 1, 1, 0, 0, 0}).longitude_deg;
    const double dec31_end = sun_position(2000.0, {2013, 12, 31, 24, 0, 0}).longitude_deg;
    EXPECT_NEAR(jan1 - dec31_end, 0.26, 0.01) << "SLTIME: size of the year-end gap in 2013 (deg)";
    const SolarTime r = solar_date_of_longitude(Equinox::J2000, 0, 2013, 280.418, 2013.0);
    expect_instant(r, {12, 31, 23, 245, 40.384}, 0.0005, "SLONG 280.418 in the year-end gap");
    for (double target = dec31_end + 0.001; target < jan1; target += 0.02) {
        const SolarTime g = solar_date_of_longitude(Equinox::J2000, 0, 2013, target, 2013.0);
        EXPECT_EQ(g.month, 12) << "SLTIME gap month, SLONG " << target;
        EXPECT_EQ(g.day, 31) << "SLTIME gap day, SLONG " << target;
        EXPECT_EQ(g.hour, 23) << "SLTIME gap hour, SLONG " << target;
        EXPECT_GE(g.minute, 60) << "SLTIME gap minute, SLONG " << target;
    }
}

TEST(SolarLongitudeSearch, StartOfYearAndZones) {
    for (int zone : {0, 9, -5}) {
        for (Equinox eqx : {Equinox::J2000, Equinox::OfDate}) {
            const double start = sun_position(eqx, {2013, 1, 1, double(-zone), 0, 0}).longitude_deg;
            const SolarTime r = solar_date_of_longitude(eqx, zone, 2013, start, 2013.0);
            expect_instant(r, {1, 1, 0, 0, 0.0}, 0.0,
                           "target = longitude of local Jan 1 0h, zone " + std::to_string(zone));
        }
    }
    // A zone shifts the clock reading, not the instant. When the local date
    // differs from the UT date, the ephemeris is called with the other day
    // number, and et_minus_ut_seconds (day/360 of a year at 0.8 s/yr) moves by 2.2 ms: the
    // instants agree to that.
    for (double slong : {0.0, 45.5, 139.99, 250.0}) {
        const SolarTime u = solar_date_of_longitude(Equinox::J2000, 0, 2013, slong, 2013.0);
        const SolarTime l = solar_date_of_longitude(Equinox::J2000, 9, 2013, slong, 2013.0);
        const double ut_hours = ((u.day - 1) * 24 + u.hour) * 60 + u.minute + u.second / 60.0;
        const double lt_hours = ((l.day - 1) * 24 + l.hour - 9) * 60 + l.minute + l.second / 60.0;
        EXPECT_EQ(l.month, u.month) << "SLTIME zone 9 month, SLONG " << slong;
        EXPECT_NEAR(lt_hours, ut_hours, 0.003 / 60.0)
            << "SLTIME zone 9 vs 0: same instant (min), SLONG " << slong;
    }
}

// The interpolated instant puts the Sun at the target to within the curvature
// of its motion over one hour (well below 0.01").
TEST(SolarLongitudeSearch, FoundInstantReachesTarget) {
    for (Equinox eqx : {Equinox::J2000, Equinox::OfDate}) {
        for (double slong = 0.5; slong < 360.0; slong += 7.3) {
            const SolarTime r = solar_date_of_longitude(eqx, 0, 1995, slong, 1995.0);
            const double lam = sun_longitude(eqx, {1995, r.month, r.day, r.hour, r.minute, r.second});
            double d = std::fmod(lam - slong + 540.0, 360.0) - 180.0;
            EXPECT_LT(std::fabs(d) / ARCSEC_DEG, 0.01) << "SLTIME: Sun's longitude at the result (arcsec), EQX "
                                                       << epoch_year(eqx) << " SLONG " << slong;
        }
    }
}

// The leap-year column is chosen by IYEAR % 4 alone. In 2100 the day step runs
// over a February of 29 days although February 29 is March 1 by the calendar;
// the extra day adds one ephemeris call at most and cannot change a result. The rule
// shows where IYEAR and the year searched disagree: 2012 searched with IYEAR
// 2011 has no February 29, and a target on that day ends in February 28, 23h
// with minute >= 60.
TEST(SolarLongitudeSearch, LeapYearTestOnIyearAlone) {
    EXPECT_EQ(modified_julian_date(2100, 2, 29), modified_julian_date(2100, 3, 1)) << "2100 February 29 is March 1";
    const double feb28_noon = sun_position(2000.0, {2100, 2, 28, 12, 0, 0}).longitude_deg;
    const double mar1 = sun_position(2000.0, {2100, 3, 1, 0, 0, 0}).longitude_deg;
    for (double slong : {feb28_noon, mar1 - 1e-6, mar1}) {
        SolarDateSearch leap, common;
        const SolarTime a = leap.find(Equinox::J2000, 0, 2100, slong, 2100.0);
        const SolarTime b = common.find(Equinox::J2000, 0, 2099, slong, 2100.0);
        EXPECT_TRUE(same_bits(a.month, b.month) && same_bits(a.day, b.day) && same_bits(a.hour, b.hour) &&
                    same_bits(a.minute, b.minute) && same_bits(a.second, b.second))
            << "SLTIME 2100: IYEAR 2100 and 2099 agree, SLONG " << slong;
        EXPECT_TRUE(a.month == 3 || a.day <= 28) << "SLTIME 2100: never February 29, SLONG " << slong;
        if (a.month == 2) {
            EXPECT_LE(leap.misses(), common.misses() + 1)
                << "SLTIME 2100: February 29 of IYEAR 2100 costs the day step one evaluation at most";
        }
    }
    const SolarTime noon = solar_date_of_longitude(Equinox::J2000, 0, 2100, feb28_noon, 2100.0);
    expect_instant(noon, {2, 28, 12, 0, 0.0}, 1e-6, "2100 February 28, 12h");

    const double feb29_2012 = sun_position(2000.0, {2012, 2, 29, 6, 0, 0}).longitude_deg;
    expect_instant(solar_date_of_longitude(Equinox::J2000, 0, 2012, feb29_2012, 2012.0), {2, 29, 6, 0, 0.0}, 1e-6,
                   "2012 February 29, IYEAR 2012");
    const SolarTime odd = solar_date_of_longitude(Equinox::J2000, 0, 2011, feb29_2012, 2012.0);
    EXPECT_EQ(odd.month, 2) << "SLTIME 2012 with IYEAR 2011: month";
    EXPECT_EQ(odd.day, 28) << "SLTIME 2012 with IYEAR 2011: day";
    EXPECT_EQ(odd.hour, 23) << "SLTIME 2012 with IYEAR 2011: hour";
    EXPECT_GE(odd.minute, 60) << "SLTIME 2012 with IYEAR 2011: minute runs on past the day";
}

// SolarDateSearch must give solar_date_of_longitude's five outputs bit for bit: targets every 0.37
// degrees and the edge targets, over many years, two zones and two selectors.
// One object serves all of them, so its tables are filled, reused, evicted
// and refilled along the way; the first combination is searched again at the
// end, after its table has been replaced.
TEST(SolarLongitudeSearch, MemoisedSearchIsBitIdentical) {
    std::vector<double> targets;
    for (int k = 0; k * 0.37 <= 360.0; ++k) targets.push_back(k * 0.37);
    for (double e : {0.0, 360.0, 280.0, 280.418, 281.0}) targets.push_back(e);

    struct Combo {
        Equinox eqx;
        int zone;
        double year;
    };
    std::vector<Combo> combos;
    for (double year : {1900.0, 1989.0, 2000.0, 2013.0, 2100.0, 1950.0, 2024.0})
        for (int zone : {0, 9})
            for (Equinox eqx : {Equinox::J2000, Equinox::OfDate}) combos.push_back({eqx, zone, year});
    combos.push_back(combos.front());

    SolarDateSearch fast;
    long mismatches = 0;
    std::uint64_t searches = 0;
    for (const Combo& c : combos) {
        const int iyear = static_cast<int>(c.year + 0.5);
        for (double slong : targets) {
            const SolarTime p = solar_date_of_longitude(c.eqx, c.zone, iyear, slong, c.year);
            const SolarTime f = fast.find(c.eqx, c.zone, iyear, slong, c.year);
            ++searches;
            const bool same = same_bits(p.month, f.month) && same_bits(p.day, f.day) &&
                              same_bits(p.hour, f.hour) && same_bits(p.minute, f.minute) &&
                              same_bits(p.second, f.second);
            if (!same && ++mismatches <= 5) {
                ADD_FAILURE() << "SlTimeSearch differs from SLTIME: EQX " << epoch_year(c.eqx) << " zone " << c.zone
                              << " year " << c.year << " SLONG " << slong;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "SlTimeSearch vs SLTIME: searches with any differing output";
    // Every search after the first of a combination finds at least the twelve
    // first-of-month longitudes of the month step and the first day of the
    // day step in its table (the other hours are mostly new at this density
    // of targets, about one search per day of the year).
    EXPECT_GE(fast.hits(), 13 * (searches - combos.size())) << "SlTimeSearch: the tables are reused";
    EXPECT_LE(fast.hits() + fast.misses(), 69 * searches) << "SLTIME: at most 69 longitudes per search";
}

// A second pass over the same year takes every longitude from the table.
TEST(SolarLongitudeSearch, MemoisedSearchReusesTable) {
    SolarDateSearch s;
    for (double slong = 0.0; slong < 360.0; slong += 1.1) s.find(Equinox::J2000, 0, 2013, slong, 2013.0);
    const auto misses = s.misses();
    EXPECT_LE(misses, std::uint64_t(SolarDateSearch::kMonths * SolarDateSearch::kDays * SolarDateSearch::kHours))
        << "SlTimeSearch: at most one evaluation per slot";
    for (double slong = 0.0; slong < 360.0; slong += 1.1) s.find(Equinox::J2000, 0, 2013, slong, 2013.0);
    EXPECT_EQ(s.misses(), misses) << "SlTimeSearch: repeated searches need no new evaluation";
    // Other combinations beyond the table count push the first one out.
    for (int y = 0; y < SolarDateSearch::kTables; ++y) s.find(Equinox::J2000, 0, 2013, 10.0, 2020.0 + y);
    const auto before = s.misses();
    s.find(Equinox::J2000, 0, 2013, 0.0, 2013.0);
    EXPECT_GT(s.misses(), before) << "SlTimeSearch: least recently used table replaced";
}

}  // namespace
