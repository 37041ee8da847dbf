// frames: calendar day numbers, nutation, aberration, precession and the change
// of orbital elements from the ecliptic and equinox of 1950.0 to 2000.0.
//
// Conventions of the whole library:
//   - angles are degrees at every interface and radians inside a computation,
//     with RAD = arccos(-1)/180 (angles.h, with the shared angle rules);
//   - a date and time is a UtInstant (kat/time.hpp): six doubles, Universal
//     Time, Gregorian calendar (proleptic before 1582; January and February
//     count as months 13 and 14 of the year before, with the leap rule of 4,
//     100 and 400 years); the fields are used as they stand, hour, minute and
//     second added as fractions of a day; Ephemeris Time, where a series needs
//     it, is formed by adding et_minus_ut_seconds (sun.h);
//   - vectors are rectangular equatorial (x toward the equinox, z toward the
//     north celestial pole) and are rotated in place;
//   - INT(x) is truncation toward zero.
// Every routine here is a pure function: no state, no I/O, no failure.
//
// The numbers must agree with the established reductions to the last printed
// digit, so every formula is evaluated literally, left to right, in the
// order written in its comment (build with -ffp-contract=off).
#pragma once

#include <cmath>

#include "angles.h"
#include "kat/time.hpp"

namespace kat {

// A rectangular vector of three doubles.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

/* ---------------------------------------------------------------------------
   Constants of the time and reference-frame library (frames and sun).
   Every number that the routines use is named here, with where it comes from.
   Polynomials are stored as {c0, c1, c2, c3} and evaluated as
   c0 + c1*x + c2*(x*x) + c3*(x*x*x), left to right; a negative coefficient
   stored with its sign gives bit for bit the same result as the subtraction.
   --------------------------------------------------------------------------- */
namespace astro {

// Cubic polynomial coefficients {c0, c1, c2, c3}.
struct Poly3 {
    double c0, c1, c2, c3;
};

// ---- Calendar ---------------------------------------------------------------
// Guard added before each truncation of the MJD rule, so that a product such
// as 365.25*Y that should be whole but rounds just below it still truncates up.
inline constexpr double MJD_INT_GUARD = 0.000001;
// Days between the day count of the MJD rule and MJD 0 (1858 November 17, 0h).
inline constexpr double MJD_OFFSET = 678912.0;
// Guard added to year, month and day before day_number truncates them.
inline constexpr double DAY_NUMBER_GUARD = 0.0000001;
// Guard added before the truncations of the century correction in day_number.
inline constexpr double DAY_NUMBER_INT_GUARD = 0.000001;
// day_number - MJD at 0h of the same Gregorian date (every date: tests/frames_test.cpp).
inline constexpr double DAY_NUMBER_MINUS_MJD = 678941.0;
// Julian days in a Julian century.
inline constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;
// Days in a tropical year: the unit of the precession interval of the Sun's
// longitude counted from 1950 January 0.0.
inline constexpr double TROPICAL_YEAR_DAYS = 365.242194;

// ---- Ephemeris Time minus Universal Time (a linear estimate) --------------------
// Before 1990: et_minus_ut_s = (t + 45.1) - 1975 seconds, i.e. 45.1 s at 1975.0 growing by
// one second per year; from 1990 on: (t - 1990)*0.8 + 58.0 seconds.
inline constexpr double DELTAT_SWITCH_YEAR = 1990.0;
inline constexpr double DELTAT_OLD_OFFSET_S = 45.1;
inline constexpr double DELTAT_OLD_EPOCH = 1975.0;
inline constexpr double DELTAT_NEW_RATE_S_PER_YEAR = 0.8;
inline constexpr double DELTAT_NEW_AT_1990_S = 58.0;

// ---- Obliquities ---------------------------------------------------------------
// Mean obliquity of the ecliptic of date, degrees, T in Julian centuries from
// 1900 January 0.5 (Newcomb's polynomial; used by nutate_vector and
// aberrate_vector).
inline constexpr Poly3 OBLIQUITY_1900_DEG = {23.452294, -0.0130125, -0.00000164, 0.000000503};
// Newcomb's mean obliquity of the ecliptic at B1950.0, 23 deg 26' 44.84", in
// degrees to six decimals (elements_1950_to_pq: ecliptic of 1950.0 to
// equator). The forward reduction's reduction_const::OBLIQUITY_1950_DEG,
// 23.4458, is the same angle rounded to four decimals (0.04" larger): the
// reduction's orbits are computed with that rounding and the element change
// with this value, and each is kept, so that both agree with their established
// results to the last printed digit.
inline constexpr double OBLIQUITY_B1950_NEWCOMB_DEG = 23.445788;
// Mean obliquity of J2000.0 (IAU 1976, 23 deg 26' 21.448"), degrees
// (pq_to_elements_2000: equator to ecliptic of 2000.0). Not the forward reduction's
// reduction_const::OBLIQUITY_J2000_DEG, 23.43928, the constant term of its own
// polynomial of date.
inline constexpr double OBLIQUITY_2000_DEG = 23.43929111;
// cos and sin of the obliquity of 1950.0 rounded to seven digits, as sun_position's
// series uses them to put the Sun on the equator of 1950.0. They differ from
// cos/sin(OBLIQUITY_B1950_NEWCOMB_DEG) in the seventh digit; the series was
// fitted with these rounded values, so they are kept apart from the elements_1950_to_pq
// obliquity.
inline constexpr double SUN_COS_OBLIQUITY_1950 = 0.917437;
inline constexpr double SUN_SIN_OBLIQUITY_1950 = 0.3978812;

// ---- Nutation (series with epoch 1900, arguments in degrees, d in days from
//      1900 January 0.5, T = d/36525) -------------------------------------------
// Fundamental arguments, degrees, as polynomials in d (not T).
inline constexpr Poly3 NUT_L = {296.104608, 13.0649924465, 6.89e-12, 2.95e-19};   // Moon's mean anomaly l
inline constexpr Poly3 NUT_LP = {358.475833, 0.9856002669, -1.12e-13, -6.8e-20};  // Sun's mean anomaly l'
inline constexpr Poly3 NUT_F = {11.250889, 13.229350449, -2.407e-12, -7e-21};     // Moon's argument of latitude F
inline constexpr Poly3 NUT_D = {350.737486, 12.1907491914, -1.076e-12, 3.9e-20};  // Moon's mean elongation D
inline constexpr Poly3 NUT_OM = {259.183275, -0.0529539222, 1.557e-12, 4.6e-20};  // Moon's mean node Omega

// One coefficient a + b*T of the nutation series, arcseconds.
struct NutCoef {
    double a, b;
};
// Nutation in longitude, in the order summed:
// sin Om, sin(2F-2D+2Om), sin 2Om, sin l', sin(l'+2F-2D+2Om), sin(2F+2Om), sin l.
inline constexpr NutCoef NUT_DPSI[7] = {
    {-17.2327, -0.01737}, {-1.2729, -0.00013}, {0.2088, 0.00002}, {0.1261, -0.00031},
    {-0.0497, -0.00012},  {-0.2037, -0.00002}, {0.0675, -0.00001}};
// Nutation in obliquity, in the order summed:
// cos Om, cos(2F-2D+2Om), cos 2Om, cos(2F+2Om).
inline constexpr NutCoef NUT_DEPS[4] = {
    {9.21, 0.00091}, {0.5522, -0.00029}, {-0.0904, 0.00004}, {0.0884, -0.00005}};

// ---- Aberration -------------------------------------------------------------------
// Constant of annual aberration, radians (20.4955 arcseconds).
inline constexpr double ABERRATION_KAPPA = 9.936508e-05;

// ---- Precession ---------------------------------------------------------------------
// Newcomb's precession angles in arcseconds, T0 centuries from 1900 to the first
// epoch and t the interval in centuries:
//   zeta  = (2304.25 + 1.396 T0) t + 0.302 t^2 + 0.018 t^3
//   z     = zeta + 0.791 t^2 + 0.001 t^3
//   theta = (2004.682 - 0.853 T0) t - 0.426 t^2 - 0.042 t^3
inline constexpr double NEWCOMB_ZETA_0 = 2304.25, NEWCOMB_ZETA_T0 = 1.396,
                        NEWCOMB_ZETA_T2 = 0.302, NEWCOMB_ZETA_T3 = 0.018;
inline constexpr double NEWCOMB_Z_T2 = 0.791, NEWCOMB_Z_T3 = 0.001;
inline constexpr double NEWCOMB_THETA_0 = 2004.682, NEWCOMB_THETA_T0 = -0.853,
                        NEWCOMB_THETA_T2 = -0.426, NEWCOMB_THETA_T3 = -0.042;
// Epoch from which T0 counts, years.
inline constexpr double NEWCOMB_EPOCH = 1900.0;
// General precession in longitude, arcseconds, t in years from 1950.0:
// p = 50.26754 t + 0.000111 t^2 + 0.000000202 t^3 (sun_position).
inline constexpr double GENERAL_PRECESSION_1 = 50.26754, GENERAL_PRECESSION_2 = 0.000111,
                        GENERAL_PRECESSION_3 = 0.000000202;

// ---- Solar ephemeris (sun_position) ---------------------------------------------------
// A series for the Sun with its epoch at JD 2440000.0 (1968 May 23, 12h ET),
// referred to the fixed mean ecliptic and equinox of 1950.0. d is days of
// Ephemeris Time from the epoch, Y = d/365.25 Julian years, T = Y/100.
//
// Linear coefficients a + b*x.
struct Lin {
    double a, b;
};
// MJD of the epoch JD 2440000.0.
inline constexpr double SUN_EPOCH_MJD = 39999.5;
// Days per Julian year (Y = d/365.25).
inline constexpr double JULIAN_YEAR_DAYS = 365.25;
// Mean longitude, fixed equinox 1950.0: L = 0.985609104 d - 0.0003025 T^2 degrees
// (reduced by whole turns), plus the constant 60.91042 degrees added with the
// equation of the centre.
inline constexpr double SUN_MEAN_MOTION_DEG_PER_DAY = 0.985609104;
inline constexpr double SUN_MEAN_LONGITUDE_T2 = -0.0003025;
inline constexpr double SUN_MEAN_LONGITUDE_AT_EPOCH_DEG = 60.91042;
// Equation of the centre, degrees: C1 sin M + C2 sin 2M.
inline constexpr Lin SUN_C1 = {1.91618, -0.00479};  // in T
inline constexpr Lin SUN_C2 = {0.02003, -0.0001};   // in T
// Radius vector, AU: R0 - E cos M - R2 cos 2M.
inline constexpr Lin SUN_R0 = {1.0001398, -0.0000007};  // mean distance term, in T
inline constexpr Lin SUN_E = {0.0167207, -0.00004179};  // eccentricity of the Earth's orbit, in T
inline constexpr Lin SUN_R2 = {0.0001398, -0.0000007};  // second harmonic, in T
// One column of DAT: phase (degrees), rate, a sine amplitude in longitude
// (units of 0.00001 degree) and a cosine amplitude in distance (units of
// 0.0000001 AU). Column 1 is the Sun's mean anomaly M with its rate in degrees
// per day; columns 2..21 are the planetary perturbations (and two long-period
// terms) with rates in degrees per Julian year.
struct SunTerm {
    double phase_deg, rate, lon, dist;
};
inline constexpr SunTerm SUN_DAT[21] = {
    {138.77, 0.9856003, 0, 0},   {16.22, -225.1844, 134, 54},  {32.34, -450.3688, 154, 157},
    {3.48, -90.3783, 69, 20},    {199.5, -315.5628, 43, 34},   {5.37, 44.4277, 28, 0},
    {228.27, -675.5533, 19, 24}, {7.97, -337.1815, 57, 47},    {290.23, 22.809, 49, 0},
    {102.68, -145.7817, 12, 0},  {287.31, -314.3724, 14, 11},  {197.2, 45.6181, 16, 0},
    {272.37, -329.6447, 200, 163}, {327.46, 30.3458, 72, 0},   {6.67, -659.2893, 76, 93},
    {123.09, -299.2989, 45, 34}, {151.84, -628.9435, 15, 18},  {141.83, -347.7726, 12, 10},
    {111.72, 12.2179, 9, 0},     {245, 0.202, 178, 0},         {160.01, 1.5027, 52, 0}};
// Units of the DAT amplitudes and of the small terms: 0.00001 degree in
// longitude, 0.0000001 AU in distance, 0.000001 AU in the latitude terms.
inline constexpr double SUN_LON_UNIT_DEG = 0.00001;
inline constexpr double SUN_DIST_UNIT_AU = 0.0000001;
inline constexpr double SUN_LAT_UNIT_AU = 0.000001;
// Lunar arguments, degrees, in d: the Moon's mean elongation Dm, the elongation
// less the Moon's mean anomaly Q, and the Moon's argument of latitude F.
inline constexpr Lin SUN_MOON_DM = {315.65, 12.1907491};
inline constexpr Lin SUN_MOON_Q = {176.03, -0.8742433};
inline constexpr Lin SUN_MOON_F = {0.43, 13.2293506};
// Small terms of the longitude (0.00001 degree): 29 sin 3M + 179 sin Dm - 12 sin Q.
inline constexpr double SUN_LON_3M = 29, SUN_LON_DM = 179, SUN_LON_Q = -12;
// Small terms of the distance (0.0000001 AU): 307 cos Dm - 18 cos 3M - 31 cos Q.
inline constexpr double SUN_DIST_DM = 307, SUN_DIST_3M = -18, SUN_DIST_Q = -31;
// The Sun's small departure from the fixed ecliptic of 1950.0 (0.000001 AU):
// y += (17 + 0.9 Y) sin(l + 6 deg) - sin F, z += 3 sin F - (39 + 2.1 Y) sin(l + 6 deg).
inline constexpr Lin SUN_LAT_Y = {17, 0.9};
inline constexpr Lin SUN_LAT_Z = {39, 2.1};
inline constexpr double SUN_LAT_Z_F = 3;
inline constexpr double SUN_LAT_PHASE_DEG = 6;
// Equinox selectors of sun_position, after rounding INT(EQX + 0.5).
inline constexpr double EQX_1950 = 1950.0;  // mean equinox and equator of 1950.0
inline constexpr double EQX_OF_DATE = 0.0;  // equinox of date (apparent position)
// The fixed epoch of the series' frame, years.
inline constexpr double EPOCH_1950 = 1950.0;

// ---- Change of elements 1950.0 -> 2000.0 -------------------------------------------
// Below this inclination (degrees) elements_1950_to_2000 only moves the node.
inline constexpr double ELEMENTS_SMALL_INCLINATION_DEG = 0.001;
// Shift of the node of a (nearly) ecliptic orbit from 1950.0 to 2000.0, degrees:
// 50 years of general precession in longitude.
inline constexpr double ELEMENTS_NODE_SHIFT_DEG = 0.69824;
// Rotation from the mean equator and equinox of B1950.0 to those of J2000.0: the
// IAU 1976 precession followed by the 0.525" equinox correction between the two
// star catalogue systems. Row i gives the i-th new component.
inline constexpr double B1950_TO_J2000_MATRIX[3][3] = {
    {0.9999256794956877, -0.0111814832204662, -0.0048590038153592},
    {0.0111814832391717, 0.9999374848933135, -0.0000271625947142},
    {0.0048590037723143, -0.0000271702937440, 0.9999881946023742}};
// pq_to_elements_2000: below this |sin| of omega or of the node, or of the
// inclination, the quotients that give sin i and cos i lose their precision and the inclination
// is taken from the orbit normal P x Q instead (see pq_to_elements_2000).
inline constexpr double PQ_ELEMENTS_SIN_GUARD = 1e-6;

}  // namespace astro

/* modified_julian_date (MJD0): Modified Julian Date of a calendar date.
   Given:     year, month, day   Gregorian date; day may carry a fraction,
                                 which counts in full
   Returned:  MJD in days (MJD 0 = 1858 November 17, 0h)
   Notes:     January and February count as months 13 and 14 of the year before;
              each INT is the whole part toward minus infinity (floor), taken
              in double precision with a 0.000001 guard, so that the proleptic
              Gregorian calendar holds for the year 0 (1 BC) and before:
              MJD = INT(365.25 Y + 1e-6) + INT(Y/400 + 1e-6) - INT(Y/100 + 1e-6)
                    + INT(30.59 (M - 2) + 1e-6) + day - 678912.
              The one rule shared by the solar ephemeris and the forward
              reduction. The caller's values are not changed. */
double modified_julian_date(double year, double month, double day);

/* day_number (DAYNUM): serial day number of a calendar date, for day
   differences only.
   Given:     year, month, day   doubles; each is taken to its whole part
                                 toward minus infinity (with a 1e-7 guard)
                                 as a 32-bit integer, so a day fraction drops
   Returned:  day number as a double with a whole value
   Notes:     1. N = 365 IY + ID + 31 (IM - 1), then for January and February
                 N + (IY-1)/4 - INT(0.75 ((IY-1)/100 + 1) + 1e-6), otherwise
                 N - INT(0.4 IM + 2.3 + 1e-6) + IY/4 - INT(0.75 (IY/100 + 1) + 1e-6),
                 integer divisions and INT toward minus infinity (the
                 proleptic Gregorian calendar, astronomical year numbering:
                 year 0 is 1 BC, a leap year).
              2. Equals modified_julian_date + 678941 for every Gregorian
                 date (tests/frames_test.cpp checks the years -4800..4800). */
double day_number(double year, double month, double day);

// days_in_month: kat/time.hpp.

/* day_number_int: the integer core of day_number, for year, month, day already
   truncated to 32-bit integers. constexpr, so that the fixed day numbers of
   1900 January 0 and 1950 January 0 are compile-time constants. */
constexpr int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
constexpr int floor_int(double x) {
    const int t = static_cast<int>(x);
    return x < static_cast<double>(t) ? t - 1 : t;
}
constexpr int day_number_int(int IY, int IM, int ID) {
    // Divisions and whole parts toward minus infinity: the leap days of the
    // proleptic Gregorian calendar counted the same way before the year 1
    // (year 0 is a leap year); from the year 1 on the same as truncation.
    int N = 365 * IY + ID + 31 * (IM - 1);
    if (IM <= 2) {
        N = N + floor_div(IY - 1, 4) -
            floor_int(0.75 * (floor_div(IY - 1, 100) + 1) + astro::DAY_NUMBER_INT_GUARD);
    } else {
        N = N - floor_int(0.4 * IM + 2.3 + astro::DAY_NUMBER_INT_GUARD) + floor_div(IY, 4) -
            floor_int(0.75 * (floor_div(IY, 100) + 1) + astro::DAY_NUMBER_INT_GUARD);
    }
    return N;
}

namespace astro {
// day_number(1900, 1, 0): origin of the day count of nutation and aberration.
inline constexpr double DAY_NUMBER_1900_JAN_0 = day_number_int(1900, 1, 0);
// day_number(1950, 1, 0): origin of the precession interval of the Sun's longitude.
inline constexpr double DAY_NUMBER_1950_JAN_0 = day_number_int(1950, 1, 0);
}  // namespace astro

/* Mean obliquity of the ecliptic of date (epoch 1900 polynomial), degrees.
   Given:     T1900  Julian centuries from 1900 January 0.5, UT
   Returned:  23.452294 - 0.0130125 T - 0.00000164 T^2 + 0.000000503 T^3 */
double mean_obliquity_1900_deg(double T1900);

/* Days from 1900 January 0.5 (JD 2415020.0) of a UT instant, from day_number and
   the time of day (no ET-UT): the d1900 of the nutation and aberration.
   d1900 = day_number(date) - day_number(1900,1,0) - 0.5 + hour/24 + minute/24/60
           + second/24/60/60; a fraction of the day number drops. */
double days_from_1900(const UtInstant& t);

/* Tropical years of 365.242194 days from 1950 January 0.0 of a UT instant:
   (hour/24 + day_number(date) - day_number(1950,1,0) + minute/1440 + second/86400)
   / 365.242194. The precession interval of the Sun's longitude for the
   equinox of date; a fraction of the day number drops, no ET-UT. */
double years_from_1950(const UtInstant& t);

// Nutation in longitude and obliquity, for tests and traces.
struct Nutation {
    double dpsi_arcsec;  // nutation in longitude, arcseconds
    double deps_arcsec;  // nutation in obliquity, arcseconds
    double eps_deg;      // mean obliquity of date, degrees
};

/* nutation_of: the nutation series of nutate_vector evaluated for a UT instant.
   Returned:  the two nutations (arcsec) and the mean obliquity (degrees),
              exactly the values nutate_vector uses before its flag and unit change. */
Nutation nutation_of(const UtInstant& t);

/* nutate_vector (NUTAT): mean equator and equinox of date <-> true equator
   and equinox of date.
   Given:     flag   +1 mean to true, -1 true to mean (multiplies the angles)
              t      instant, UT
   Given and returned:
              v      equatorial vector of any length, rotated to first order
   Notes:     seven terms in longitude and four in obliquity (an abridged 1900
              series); the first-order rotation
                x' = x - y dpsi cos e - z dpsi sin e
                y' = x dpsi cos e + y - deps z
                z' = x dpsi sin e + deps y + z
              is not normalised, so -1 after +1 restores v to first order only. */
void nutate_vector(int flag, const UtInstant& t, Vec3& v);

/* aberrate_vector (ABERR): annual aberration of a unit direction (circular
   Earth orbit).
   Given:     flag       +1 geometric to apparent, -1 back
              t          instant, UT (gives the mean obliquity of date)
              lambda_deg the Sun's ecliptic longitude, degrees, mean equinox of date
   Given and returned:
              v          equatorial unit vector, not normalised afterwards
   Notes:     u' = u + k (w - u (u.w)) with k = flag * 20.4955" and
              w = (sin l, -cos l cos e, -cos l sin e) the direction of the
              Earth's velocity when the Sun stands at longitude l; written out
              with 1 - x^2 etc., so it is exact only for a unit vector. */
void aberrate_vector(int flag, const UtInstant& t, Vec3& v, double lambda_deg);

/* unit_vector_radec: equatorial unit vector of a right ascension and
   declination given in degrees: (cos a cos d, sin a cos d, sin d). */
Vec3 unit_vector_radec(double ra_deg, double dec_deg);

/* radec_of_vector: right ascension and declination, degrees, of a vector of
   any length; ra = atan2(y, x) moved into [0, 360] by adding 360 once when
   negative, dec = atan2(z, sqrt(x^2 + y^2)). */
void radec_of_vector(const Vec3& v, double& ra_deg, double& dec_deg);

/* nutate_radec (NUTRD) / aberrate_radec: the thin right ascension and declination
   companions of nutate_vector and aberrate_vector (no caller in the
   reductions; kept for completeness).
   Given:     flag, t          as nutate_vector / aberrate_vector
   Given and returned:
              ra_deg, dec_deg  degrees; ra comes back in [0, 360] (360 added
                               once when negative)
   Notes:     aberrate_radec takes lambda from sun_position for the equinox of date, so it
              lives in sun.h (see sun.h). */
void nutate_radec(int flag, const UtInstant& t, double& ra_deg, double& dec_deg);

// Newcomb's three precession angles between two epochs, arcseconds.
struct PrecessionAngles {
    double zeta_arcsec, z_arcsec, theta_arcsec;
};

/* newcomb_angles: the angles zeta, z, theta that precess_vector rotates by.
   Given:     ep1, ep2   epochs, decimal years
   Returned:  arcseconds, with T0 = (ep1 - 1900)/100, t = (ep2 - ep1)/100:
              zeta  = (2304.25 + 1.396 T0) t + 0.302 t^2 + 0.018 t^3
              z     = zeta + 0.791 t^2 + 0.001 t^3
              theta = (2004.682 - 0.853 T0) t - 0.426 t^2 - 0.042 t^3 */
PrecessionAngles newcomb_angles(double ep1, double ep2);

/* precess_vector (PRENEW): Newcomb's general precession of an equatorial
   vector.
   Given:     ep1, ep2   epochs as decimal years (1950.0, 2000.0, fractional)
   Given and returned:
              v          vector referred to the mean equator and equinox of ep1,
                         replaced by the same vector referred to those of ep2
   Notes:     angles zeta, z, theta in arcseconds with T0 = (ep1 - 1900)/100 and
              t = (ep2 - ep1)/100; the rotation is orthogonal, so lengths are
              kept; ep1 = ep2 gives the identity. Backward rotation computes
              its own angles from its own T0, so it is not the exact inverse. */
void precess_vector(double ep1, double ep2, Vec3& v);

/* precess_radec (PRECRD): precession of a right ascension and declination.
   Given:     ep1, ep2   epochs, decimal years
   Given and returned:
              ra_deg, dec_deg   degrees; ra comes back in [0, 360) */
void precess_radec(double ep1, double ep2, double& ra_deg, double& dec_deg);

/* elements_1950_to_2000 (PREELM): argument of perihelion, node and
   inclination from the ecliptic and equinox of 1950.0 to those of 2000.0,
   through the equator.
   Given and returned:
              omega_deg, node_deg, incl_deg   degrees
   Notes:     1. elements_1950_to_pq (obliquity of 1950.0),
                 rotate_b1950_to_j2000 on P and Q, pq_to_elements_2000
                 (obliquity of 2000.0); omega and node come back in [0, 360),
                 incl in [0, 180].
              2. |i| < 0.001 deg: only the node moves, by 0.69824 deg, and is
                 not brought back below 360. */
void elements_1950_to_2000(double& omega_deg, double& node_deg, double& incl_deg);

/* elements_1950_to_pq (ELMPQ): elements (radians, ecliptic 1950.0) to the
   equatorial unit vectors P (toward perihelion) and Q (90 degrees further
   along the motion), with the obliquity of 1950.0, 23.445788 degrees. */
void elements_1950_to_pq(double omega, double node, double incl, Vec3& P, Vec3& Q);

/* rotate_b1950_to_j2000 (PREMAT): the fixed B1950.0 -> J2000.0 rotation
   (IAU 1976 precession and the 0.525" equinox correction) applied to a
   vector: returns C . r0. */
Vec3 rotate_b1950_to_j2000(const Vec3& r0);

/* pq_to_elements_2000 (PQELM): the equatorial vectors P and Q (equator of
   2000.0) to the elements omega, node, incl in radians on the ecliptic of
   2000.0 (obliquity 23.43929111 degrees). omega and node in [0, 2 pi), incl in [0, pi].
   Notes:     1. SP, SQ = ecliptic-pole components of P and Q (sin w sin i,
                 cos w sin i); w = atan2(SP, SQ); the node from the node
                 direction P cos w - Q sin w; i from sin i = SP / sin w and
                 cos i = -(Px sin w + Qx cos w) / sin node.
              2. Those two quotients lose all precision where w or the node is
                 within rounding of 0 or 180 degrees or i of 0 or 180 degrees
                 (0/0 gives NaN, and a tiny sin node gives a cos i far off).
                 There, i is taken from the orbit normal W = P x Q instead:
                 cos i is its component along the ecliptic pole and sin i the
                 length of its part in the ecliptic plane, well conditioned
                 everywhere. The switch is made when |sin w|, |sin node| or
                 that sin i falls below 1e-6, where both formulas agree to
                 about 1e-10 rad; everywhere else the quotients are used. */
void pq_to_elements_2000(const Vec3& P, const Vec3& Q, double& omega, double& node, double& incl);

}  // namespace kat
