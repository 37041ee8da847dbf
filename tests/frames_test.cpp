// frames: calendar rules (modified_julian_date, day_number and the time
// arguments), nutation and aberration, Newcomb's precession of vectors and of
// right ascension and declination, and the change of orbital elements from
// 1950.0 to 2000.0 (elements_1950_to_pq, rotate_b1950_to_j2000,
// pq_to_elements_2000, elements_1950_to_2000), including the degenerate
// orientations.
//
// Reference values are the published check values of these routines, given to
// a fixed number of digits; they are compared with a tolerance of half a unit
// of their last digit, stated in physical units.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "frames.h"

using namespace kat;

namespace {

constexpr double ARCSEC_DEG = 1.0 / 3600.0;  // one second of arc, in degrees
const double ARCSEC_RAD = std::acos(-1.0) / 180.0 / 3600.0;

// Difference of two angles in degrees, brought into (-180, 180].
double angle_diff_deg(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

double angle_between_rad(const Vec3& a, const Vec3& b) {
    const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z,
                 cz = a.x * b.y - a.y * b.x;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a.x * b.x + a.y * b.y + a.z * b.z);
}

double norm(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Gregorian leap year and month length, for walking the calendar.
bool gregorian_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int month_length(int y, int m) {
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && gregorian_leap(y) ? 29 : len[m - 1];
}

// Equatorial unit vectors P, Q of an orbit given by elements (radians) on the
// ecliptic whose obliquity is eps_deg. Written from the geometry (node
// direction N and the in-plane normal M), independently of elements_1950_to_pq.
void orbit_pq(double w, double node, double inc, double eps_deg, Vec3& P, Vec3& Q) {
    const double Nx = std::cos(node), Ny = std::sin(node), Nz = 0.0;
    const double Mx = -std::sin(node) * std::cos(inc), My = std::cos(node) * std::cos(inc),
                 Mz = std::sin(inc);
    const double Pe[3] = {std::cos(w) * Nx + std::sin(w) * Mx, std::cos(w) * Ny + std::sin(w) * My,
                          std::cos(w) * Nz + std::sin(w) * Mz};
    const double Qe[3] = {-std::sin(w) * Nx + std::cos(w) * Mx,
                          -std::sin(w) * Ny + std::cos(w) * My,
                          -std::sin(w) * Nz + std::cos(w) * Mz};
    const double e = eps_deg * std::acos(-1.0) / 180.0;
    const double ce = std::cos(e), se = std::sin(e);
    P = Vec3{Pe[0], Pe[1] * ce - Pe[2] * se, Pe[1] * se + Pe[2] * ce};
    Q = Vec3{Qe[0], Qe[1] * ce - Qe[2] * se, Qe[1] * se + Qe[2] * ce};
}

// ---------------------------------------------------------------------------
// Calendar
// ---------------------------------------------------------------------------

TEST(Calendar, MjdOfKnownDates) {
    struct Case {
        double y, m, d, mjd;
    };
    const Case cases[] = {
        {2000, 1, 1, 51544},  {1968, 5, 24, 40000}, {2000, 2, 29, 51603}, {2000, 3, 1, 51604},
        {1858, 11, 17, 0},    {1983, 1, 3, 45337},  {1900, 2, 28, 15078}, {1900, 3, 1, 15079},
        {1950, 1, 0, 33281},  {1949, 12, 31, 33281}, {2100, 2, 29, 88128}, {2100, 3, 1, 88128},
        // Before the year 1 (year 0 is 1 BC, a leap year): days counted
        // from the proleptic Gregorian day 1-01-01, MJD -678575.
        {1, 1, 1, -678575},   {0, 12, 31, -678576},  {0, 3, 1, -678881},   {0, 2, 29, -678882},
        {0, 1, 1, -678941},   {-1, 12, 31, -678942}, {-1, 3, 1, -679247},  {-1, 2, 28, -679248},
        {-100, 3, 1, -715406}, {-4713, 11, 24, -2400001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modified_julian_date(c.y, c.m, c.d), c.mjd)
            << "modified_julian_date of " << c.y << "-" << c.m << "-" << c.d << " (days)";
    }
}

TEST(Calendar, DayFractionCountsInMjdButNotInDaynum) {
    const double dates[][2] = {{2000, 1}, {2013, 3}, {1900, 2}, {1999, 12}};
    for (const auto& ym : dates) {
        EXPECT_EQ(modified_julian_date(ym[0], ym[1], 1.5) - modified_julian_date(ym[0], ym[1], 1.0), 0.5)
            << "modified_julian_date: day 1.5 is half a day after day 1, " << ym[0] << "-" << ym[1];
        EXPECT_EQ(day_number(ym[0], ym[1], 1.5), day_number(ym[0], ym[1], 1.0))
            << "day_number: the day fraction drops, " << ym[0] << "-" << ym[1];
    }
}

TEST(Calendar, DaynumKnownValues) {
    EXPECT_EQ(day_number(2000, 1, 1) - day_number(1900, 1, 0), 36525.0) << "day_number: days 1900 Jan 0 to 2000 Jan 1";
    EXPECT_EQ(day_number(1950, 1, 0), 712222.0) << "day_number(1950, 1, 0)";
    EXPECT_EQ(astro::DAY_NUMBER_1950_JAN_0, 712222.0) << "day_number constant of 1950 January 0";
    EXPECT_EQ(astro::DAY_NUMBER_1900_JAN_0, day_number(1900, 1, 0)) << "day_number constant of 1900 January 0";
    EXPECT_EQ(day_number(1950, 1, 0), day_number(1949, 12, 31)) << "day_number: day 0 is the last day before";
    // The 1e-7 guard: a value a hair below a whole number still counts as it.
    EXPECT_EQ(day_number(2000 - 1e-9, 3 - 1e-9, 1 - 1e-9), day_number(2000, 3, 1)) << "day_number guard";
}

// Every proleptic Gregorian date from -4800 to 4800 (astronomical numbering:
// year 0 is 1 BC): day_number = MJD at 0h + 678941, and successive days differ
// by one in both counts (the years before 1 once counted toward zero, which
// made 0000-02-29 and 0000-03-01 one day).
TEST(Calendar, DaynumEqualsMjdPlusConstantOverAllYears) {
    double prev_mjd = modified_julian_date(-4801, 12, 31);
    int failures = 0;
    for (int y = -4800; y <= 4800 && failures < 5; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= month_length(y, m); ++d) {
                const double mjd = modified_julian_date(y, m, d);
                const double dn = day_number(y, m, d);
                if (dn != mjd + astro::DAY_NUMBER_MINUS_MJD || mjd != prev_mjd + 1.0) {
                    ADD_FAILURE() << "day_number/modified_julian_date at " << y << "-" << m << "-" << d << ": day_number "
                                  << dn << ", MJD " << mjd << ", previous MJD " << prev_mjd;
                    ++failures;
                }
                prev_mjd = mjd;
            }
        }
    }
}

TEST(Calendar, TimeArguments) {
    // d1900 counts from 1900 January 0.5 (JD 2415020.0), UT, no et_minus_ut_s.
    EXPECT_DOUBLE_EQ(days_from_1900({1900, 1, 0, 12, 0, 0}), 0.0) << "d1900 at its origin";
    EXPECT_DOUBLE_EQ(days_from_1900({2000, 1, 1, 12, 0, 0}), 36525.0) << "d1900 at J2000.0";
    EXPECT_NEAR(days_from_1900({2000, 1, 1, 0, 30, 36}), 36524.5 + 1836.0 / 86400.0, 1e-9)
        << "d1900: minute and second (days)";
    // t1950: tropical years from 1950 January 0.0; 2000 January 1, 12h gives 50.00381.
    EXPECT_NEAR(years_from_1950({2000, 1, 1, 12, 0, 0}), 50.00381, 0.5e-5) << "t1950 (years)";
    EXPECT_EQ(years_from_1950({1950, 1, 0, 0, 0, 0}), 0.0) << "t1950 at its origin";
    EXPECT_EQ(years_from_1950({2000, 1, 1.75, 12, 0, 0}), years_from_1950({2000, 1, 1, 12, 0, 0}))
        << "t1950: a day fraction drops";
}

// ---------------------------------------------------------------------------
// Nutation and aberration
// ---------------------------------------------------------------------------

TEST(Nutation, SeriesOnKnownDates) {
    struct Case {
        UtInstant t;
        double dpsi, deps, eps;  // arcsec, arcsec, degrees as published
    };
    const Case cases[] = {
        {{1987, 4, 10, 0, 0, 0}, -3.829, 9.456, 23.440937},
        {{2000, 1, 1, 12, 0, 0}, -14.005, -5.753, 23.439280},
    };
    for (const Case& c : cases) {
        const Nutation n = nutation_of(c.t);
        const std::string when = std::to_string(int(c.t.year)) + "-" + std::to_string(int(c.t.month)) + "-" +
                                 std::to_string(int(c.t.day));
        EXPECT_NEAR(n.dpsi_arcsec, c.dpsi, 0.0005) << "nutate_vector dpsi (arcsec) " << when;
        EXPECT_NEAR(n.deps_arcsec, c.deps, 0.0005) << "nutate_vector deps (arcsec) " << when;
        EXPECT_NEAR(n.eps_deg, c.eps, 0.5e-6) << "nutate_vector mean obliquity (deg) " << when;
    }
}

// nutate_vector against the classical first-order formulas for the nutation of a
// right ascension and declination:
//   da = (cos e + sin e sin a tan d) dpsi - cos a tan d deps
//   dd = sin e cos a dpsi + sin a deps.
// The second-order terms are below 0.002" for |dec| <= 60 deg.
TEST(Nutation, AgreesWithFirstOrderRaDecFormulas) {
    struct Case {
        UtInstant t;
        double ra, dec;
    };
    const Case cases[] = {
        {{2028, 11, 13, 4, 33, 36}, 41.5472, 49.3485}, {{1987, 4, 10, 0, 0, 0}, 10.0, 20.0},
        {{2000, 1, 1, 12, 0, 0}, 200.0, -45.0},        {{1950, 6, 1, 0, 0, 0}, 300.0, 5.0},
        {{2013, 3, 20, 11, 0, 0}, 359.99, 60.0},
    };
    for (const Case& c : cases) {
        const Nutation n = nutation_of(c.t);
        const double e = n.eps_deg * RAD, a = c.ra * RAD, d = c.dec * RAD;
        const double dpsi = n.dpsi_arcsec, deps = n.deps_arcsec;
        const double da = (std::cos(e) + std::sin(e) * std::sin(a) * std::tan(d)) * dpsi -
                          std::cos(a) * std::tan(d) * deps;
        const double dd = std::sin(e) * std::cos(a) * dpsi + std::sin(a) * deps;
        double ra = c.ra, dec = c.dec;
        nutate_radec(1, c.t, ra, dec);
        EXPECT_NEAR(angle_diff_deg(ra, c.ra) / ARCSEC_DEG * std::cos(d), da * std::cos(d), 0.002)
            << "nutate_vector: change of RA * cos dec (arcsec) at RA " << c.ra << " dec " << c.dec;
        EXPECT_NEAR((dec - c.dec) / ARCSEC_DEG, dd, 0.002)
            << "nutate_vector: change of dec (arcsec) at RA " << c.ra << " dec " << c.dec;
        EXPECT_GE(ra, 0.0) << "nutate_radec: RA not negative";
        EXPECT_LT(ra, 360.0) << "nutate_radec: RA below 360";
    }
}

TEST(Nutation, FlagZeroAndInverse) {
    const UtInstant t{2000, 1, 1, 12, 0, 0};
    const Vec3 v0{0.3, -0.5, 0.81240384046359604};  // unit length
    Vec3 v = v0;
    nutate_vector(0, t, v);
    EXPECT_EQ(v.x, v0.x) << "nutate_vector flag 0: x";
    EXPECT_EQ(v.y, v0.y) << "nutate_vector flag 0: y";
    EXPECT_EQ(v.z, v0.z) << "nutate_vector flag 0: z";
    nutate_vector(1, t, v);
    EXPECT_GT(angle_between_rad(v, v0) / ARCSEC_RAD, 1.0) << "nutate_vector +1 moves the vector (arcsec)";
    nutate_vector(-1, t, v);
    // Back to first order: what remains is of the order of dpsi^2 ~ 5e-9 rad.
    const double rest = angle_between_rad(v, v0) / ARCSEC_RAD;
    EXPECT_LT(rest, 0.01) << "nutate_vector -1 after +1: residual (arcsec)";
}

// aberrate_vector on the Sun's own direction: the Sun is displaced by the constant of
// aberration toward the Earth's motion, i.e. 20.4955" back in longitude, and
// stays on the ecliptic.
TEST(Aberration, SunDirectionMovesBackInLongitude) {
    struct Case {
        UtInstant t;
        double lambda;
    };
    const Case cases[] = {
        {{2000, 1, 1, 12, 0, 0}, 280.378}, {{1992, 10, 13, 0, 0, 0}, 199.9077},
        {{2013, 3, 20, 11, 0, 0}, 0.0},    {{1987, 6, 21, 0, 0, 0}, 90.0},
        {{1950, 9, 23, 0, 0, 0}, 180.0},   {{2100, 5, 5, 5, 5, 5}, 45.3},
    };
    for (const Case& c : cases) {
        const double eps = mean_obliquity_1900_deg(days_from_1900(c.t) / 36525.0) * RAD;
        const double l = c.lambda * RAD;
        Vec3 u{std::cos(l), std::sin(l) * std::cos(eps), std::sin(l) * std::sin(eps)};
        aberrate_vector(1, c.t, u, c.lambda);
        const double ye = u.y * std::cos(eps) + u.z * std::sin(eps);
        const double ze = -u.y * std::sin(eps) + u.z * std::cos(eps);
        const double lon = std::atan2(ye, u.x) / RAD;
        const double lat = std::atan2(ze, std::hypot(u.x, ye)) / RAD;
        EXPECT_NEAR(angle_diff_deg(lon, c.lambda) / ARCSEC_DEG, -20.4955, 0.5e-4)
            << "aberrate_vector: change of the Sun's longitude (arcsec) at " << c.lambda;
        EXPECT_NEAR(lat / ARCSEC_DEG, 0.0, 1e-6) << "aberrate_vector: the Sun's latitude (arcsec) at " << c.lambda;
    }
}

TEST(Aberration, PoleOfEclipticFlagZeroAndInverse) {
    const UtInstant t{2013, 8, 12, 0, 0, 0};
    const double eps = mean_obliquity_1900_deg(days_from_1900(t) / 36525.0) * RAD;
    const Vec3 pole{0.0, -std::sin(eps), std::cos(eps)};  // north pole of the ecliptic
    Vec3 u = pole;
    aberrate_vector(0, t, u, 140.0);
    EXPECT_EQ(u.x, pole.x) << "aberrate_vector flag 0: x";
    EXPECT_EQ(u.y, pole.y) << "aberrate_vector flag 0: y";
    EXPECT_EQ(u.z, pole.z) << "aberrate_vector flag 0: z";
    aberrate_vector(1, t, u, 140.0);
    // The ecliptic pole lies at 90 degrees from the Earth's velocity: full displacement.
    EXPECT_NEAR(angle_between_rad(u, pole) / ARCSEC_RAD, 20.4955, 1e-4)
        << "aberrate_vector: displacement of the ecliptic pole (arcsec)";
    aberrate_vector(-1, t, u, 140.0);
    EXPECT_LT(angle_between_rad(u, pole) / ARCSEC_RAD, 0.01)
        << "aberrate_vector -1 after +1: residual (arcsec), second order only";
}

// ---------------------------------------------------------------------------
// Precession
// ---------------------------------------------------------------------------

TEST(Precession, NewcombAngles1950To2000) {
    const PrecessionAngles a = newcomb_angles(1950.0, 2000.0);
    EXPECT_NEAR(a.zeta_arcsec, 1152.55175, 1e-9) << "precess_vector zeta (arcsec)";
    EXPECT_NEAR(a.z_arcsec, 1152.749625, 1e-9) << "precess_vector z (arcsec)";
    EXPECT_NEAR(a.theta_arcsec, 1002.016, 1e-9) << "precess_vector theta (arcsec)";
    const PrecessionAngles zero = newcomb_angles(1983.25, 1983.25);
    EXPECT_EQ(zero.zeta_arcsec, 0.0) << "precess_vector zeta for equal epochs";
    EXPECT_EQ(zero.z_arcsec, 0.0) << "precess_vector z for equal epochs";
    EXPECT_EQ(zero.theta_arcsec, 0.0) << "precess_vector theta for equal epochs";
}

TEST(Precession, PrecrdKnownDirections) {
    struct Case {
        double ep1, ep2, ra, dec, ra2, dec2;  // degrees, published to 5 decimals
    };
    const Case cases[] = {
        {1950.0, 2000.0, 229.1, 48.1, 229.50592, 47.91851},
        {1950.0, 2000.0, 0.0, 90.0, 180.32021, 89.72166},    // the pole of 1950.0 ...
        {1950.0, 2000.0, 123.4, 90.0, 180.32021, 89.72166},  // ... whatever its RA
        {1950.0, 2000.0, 359.9, 0.0, 0.54036, 0.27834},      // crosses RA 0: never negative
    };
    for (const Case& c : cases) {
        double ra = c.ra, dec = c.dec;
        precess_radec(c.ep1, c.ep2, ra, dec);
        EXPECT_NEAR(ra, c.ra2, 0.5e-5) << "precess_radec RA (deg) from " << c.ra << " " << c.dec;
        EXPECT_NEAR(dec, c.dec2, 0.5e-5) << "precess_radec dec (deg) from " << c.ra << " " << c.dec;
    }
}

TEST(Precession, EqualEpochsRoundTripAndOrthogonality) {
    std::mt19937_64 rng(19500101);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_real_distribution<double> ep(1800.0, 2200.0);
    for (int k = 0; k < 200; ++k) {
        const Vec3 v0{u(rng) * 3.0, u(rng) * 3.0, u(rng) * 3.0};
        const double e1 = ep(rng), e2 = ep(rng);
        Vec3 v = v0;
        precess_vector(e1, e1, v);
        EXPECT_EQ(v.x, v0.x) << "precess_vector with equal epochs: x";
        EXPECT_EQ(v.y, v0.y) << "precess_vector with equal epochs: y";
        EXPECT_EQ(v.z, v0.z) << "precess_vector with equal epochs: z";
        precess_vector(e1, e2, v);
        EXPECT_NEAR(norm(v), norm(v0), 1e-15 * 8) << "precess_vector keeps the length";
        // There and back: each leg computes its own angles, so the return is
        // not exact, but within 0.001" over fifty years (the error grows
        // with the square of the interval: about 0.002" over a century).
        if (std::fabs(e2 - e1) <= 50.0) {
            precess_vector(e2, e1, v);
            EXPECT_LT(angle_between_rad(v, v0) / ARCSEC_RAD, 0.001)
                << "precess_vector " << e1 << " -> " << e2 << " -> back (arcsec)";
        }
    }
    double ra = 229.1, dec = 48.1;
    precess_radec(1950.0, 2000.0, ra, dec);
    precess_radec(2000.0, 1950.0, ra, dec);
    EXPECT_LT(std::hypot(angle_diff_deg(ra, 229.1) * std::cos(48.1 * RAD), dec - 48.1) / ARCSEC_DEG, 0.001)
        << "precess_radec 1950 -> 2000 -> 1950 (arcsec)";
    ra = 17.0;
    dec = -33.0;
    precess_radec(1983.4, 1983.4, ra, dec);
    EXPECT_NEAR(ra, 17.0, 1e-12) << "precess_radec with equal epochs: RA (deg)";
    EXPECT_NEAR(dec, -33.0, 1e-12) << "precess_radec with equal epochs: dec (deg)";
}

TEST(Precession, RightAscensionNeverNegative) {
    for (double ra0 = 359.0; ra0 < 360.0; ra0 += 0.01) {
        for (double dec0 : {-80.0, -20.0, 0.0, 35.0, 89.9}) {
            double ra = ra0, dec = dec0;
            precess_radec(1950.0, 2000.0, ra, dec);
            EXPECT_GE(ra, 0.0) << "precess_radec RA from " << ra0 << " " << dec0;
            EXPECT_LT(ra, 360.0) << "precess_radec RA from " << ra0 << " " << dec0;
        }
    }
}

// ---------------------------------------------------------------------------
// Change of elements 1950.0 -> 2000.0
// ---------------------------------------------------------------------------

TEST(ElementChange, PrematColumns) {
    const double C[3][3] = {{0.9999256794956877, -0.0111814832204662, -0.0048590038153592},
                            {0.0111814832391717, 0.9999374848933135, -0.0000271625947142},
                            {0.0048590037723143, -0.0000271702937440, 0.9999881946023742}};
    const Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int j = 0; j < 3; ++j) {
        const Vec3 r = rotate_b1950_to_j2000(unit[j]);
        EXPECT_EQ(r.x, C[0][j]) << "rotate_b1950_to_j2000 column " << j + 1 << ", row 1";
        EXPECT_EQ(r.y, C[1][j]) << "rotate_b1950_to_j2000 column " << j + 1 << ", row 2";
        EXPECT_EQ(r.z, C[2][j]) << "rotate_b1950_to_j2000 column " << j + 1 << ", row 3";
        EXPECT_NEAR(norm(r), 1.0, 1e-12) << "rotate_b1950_to_j2000 column " << j + 1 << " is a unit vector";
    }
}

// rotate_b1950_to_j2000 (IAU 1976 + 0.525" equinox correction) and Newcomb's precess_vector from
// 1950.0 to 2000.0 describe the same precession to within about a second of
// arc; a transposed or mistyped matrix would be off by thousands.
TEST(ElementChange, PrematAgreesWithNewcombPrecession) {
    std::mt19937_64 rng(2000);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        Vec3 v{u(rng), u(rng), u(rng)};
        const Vec3 m = rotate_b1950_to_j2000(v);
        precess_vector(1950.0, 2000.0, v);
        EXPECT_LT(angle_between_rad(m, v) / ARCSEC_RAD, 1.5) << "rotate_b1950_to_j2000 vs precess_vector 1950->2000 (arcsec)";
    }
}

TEST(ElementChange, PreelmKnownOrbits) {
    struct Case {
        double w, node, inc;     // 1950.0, degrees
        double w2, node2, inc2;  // 2000.0, degrees, published to 5 decimals
    };
    const Case cases[] = {
        {171.30680, 282.31520, 76.57452, 171.30041, 283.01523, 76.57648},
        {45.0, 120.0, 162.5, 45.01771, 120.71544, 162.49624},  // retrograde
        {0.0, 0.0, 90.0, 0.00059, 0.69855, 90.00649},          // perihelion at the node
        {10.0, 359.5, 0.0005, 10.0, 360.19824, 0.0005},        // |i| < 0.001: node only, not wrapped
        {250.0, 40.0, -0.0009, 250.0, 40.69824, -0.0009},      // the guard tests |i|
    };
    for (const Case& c : cases) {
        double w = c.w, node = c.node, inc = c.inc;
        elements_1950_to_2000(w, node, inc);
        EXPECT_NEAR(w, c.w2, 0.5e-5) << "elements_1950_to_2000 omega (deg) of " << c.w << " " << c.node << " " << c.inc;
        EXPECT_NEAR(node, c.node2, 0.5e-5) << "elements_1950_to_2000 node (deg) of " << c.w << " " << c.node << " " << c.inc;
        EXPECT_NEAR(inc, c.inc2, 0.5e-5) << "elements_1950_to_2000 incl (deg) of " << c.w << " " << c.node << " " << c.inc;
    }
}

TEST(ElementChange, PreelmRangesOnRandomOrbits) {
    std::mt19937_64 rng(76);
    std::uniform_real_distribution<double> ang(0.0, 360.0);
    std::uniform_real_distribution<double> inc(0.001, 180.0);
    for (int k = 0; k < 500; ++k) {
        double w = ang(rng), node = ang(rng), i = inc(rng);
        const double i0 = i;
        elements_1950_to_2000(w, node, i);
        EXPECT_TRUE(w >= 0.0 && w < 360.0) << "elements_1950_to_2000 omega range: " << w;
        EXPECT_TRUE(node >= 0.0 && node < 360.0) << "elements_1950_to_2000 node range: " << node;
        EXPECT_TRUE(i >= 0.0 && i <= 180.0) << "elements_1950_to_2000 incl range: " << i;
        // The ecliptic of 2000.0 is inclined to that of 1950.0 by about 23":
        // no inclination can change by more than that.
        EXPECT_LT(std::fabs(i - i0) / ARCSEC_DEG, 24.0) << "elements_1950_to_2000 incl change (arcsec) for i = " << i0;
    }
}

// pq_to_elements_2000 on vectors built from known elements on the ecliptic of 2000.0.
TEST(ElementChange, PqelmRecoversRandomElements) {
    std::mt19937_64 rng(43929111);
    std::uniform_real_distribution<double> ang(0.0, 2.0 * std::acos(-1.0));
    std::uniform_real_distribution<double> inc(1.0 * RAD, 179.0 * RAD);
    for (int k = 0; k < 2000; ++k) {
        const double w0 = ang(rng), n0 = ang(rng), i0 = inc(rng);
        Vec3 P, Q;
        orbit_pq(w0, n0, i0, astro::OBLIQUITY_2000_DEG, P, Q);
        double w, n, i;
        pq_to_elements_2000(P, Q, w, n, i);
        EXPECT_NEAR(angle_diff_deg(w / RAD, w0 / RAD), 0.0, 1e-9) << "pq_to_elements_2000 omega (deg), k = " << k;
        EXPECT_NEAR(angle_diff_deg(n / RAD, n0 / RAD), 0.0, 1e-9) << "pq_to_elements_2000 node (deg), k = " << k;
        EXPECT_NEAR(i / RAD, i0 / RAD, 1e-9) << "pq_to_elements_2000 incl (deg), k = " << k;
        EXPECT_TRUE(w >= 0.0 && w < 2.0 * std::acos(-1.0)) << "pq_to_elements_2000 omega range";
        EXPECT_TRUE(n >= 0.0 && n < 2.0 * std::acos(-1.0)) << "pq_to_elements_2000 node range";
    }
}

// Orientations where the quotients sin i = SP/sin w and
// cos i = -(Px sin w + Qx cos w)/sin node lose all precision: w or the node
// at 0 or 180 degrees, or i at 0 or 180 degrees. The inclination must still
// come out right (no NaN, nothing far off), and the three elements must
// describe the same orbit: rebuilding P and Q from them gives the input back.
// Where w and the node are defined (0 < i < 180) they must come back too.
TEST(ElementChange, PqelmDegenerateOrientations) {
    struct Case {
        const char* what;
        double w, node, inc;  // degrees, ecliptic of 2000.0
        bool angles_defined;  // w and node individually meaningful
    };
    const Case cases[] = {
        {"w = 0, node = 0, i = 90", 0.0, 0.0, 90.0, true},
        {"w = 0, node = 47, i = 35", 0.0, 47.0, 35.0, true},
        {"w = 180, node = 47, i = 35", 180.0, 47.0, 35.0, true},
        {"w = 180, node = 180, i = 123", 180.0, 180.0, 123.0, true},
        {"w = 63, node = 0, i = 71", 63.0, 0.0, 71.0, true},
        {"w = 63, node = 180, i = 71", 63.0, 180.0, 71.0, true},
        {"w = 1e-10, node = 1e-10, i = 60", 1e-10, 1e-10, 60.0, true},
        {"w = 0, node = 180, i = 150", 0.0, 180.0, 150.0, true},
        {"i = 180", 30.0, 100.0, 180.0, false},
        {"i = 180, w = 0, node = 0", 0.0, 0.0, 180.0, false},
        {"i = 180 - 1e-9", 200.0, 300.0, 180.0 - 1e-9, false},
        {"i = 0", 30.0, 100.0, 0.0, false},
    };
    for (const Case& c : cases) {
        Vec3 P, Q;
        orbit_pq(c.w * RAD, c.node * RAD, c.inc * RAD, astro::OBLIQUITY_2000_DEG, P, Q);
        double w, n, i;
        pq_to_elements_2000(P, Q, w, n, i);
        ASSERT_FALSE(std::isnan(w) || std::isnan(n) || std::isnan(i)) << "pq_to_elements_2000 NaN for " << c.what;
        EXPECT_NEAR(i / RAD, c.inc, 1e-9) << "pq_to_elements_2000 incl (deg) for " << c.what;
        if (c.angles_defined) {
            EXPECT_NEAR(angle_diff_deg(w / RAD, c.w), 0.0, 1e-9) << "pq_to_elements_2000 omega (deg) for " << c.what;
            EXPECT_NEAR(angle_diff_deg(n / RAD, c.node), 0.0, 1e-9) << "pq_to_elements_2000 node (deg) for " << c.what;
        }
        Vec3 P2, Q2;
        orbit_pq(w, n, i, astro::OBLIQUITY_2000_DEG, P2, Q2);
        EXPECT_LT(angle_between_rad(P, P2), 1e-12) << "pq_to_elements_2000: rebuilt P for " << c.what;
        EXPECT_LT(angle_between_rad(Q, Q2), 1e-12) << "pq_to_elements_2000: rebuilt Q for " << c.what;
    }
}

}  // namespace
