// frames: calendar, nutation, aberration, precession and the change of orbital
// elements between the frames of 1950.0 and 2000.0. See frames.h for the
// conventions; the constants live in kat::astro (frames.h).
#include "frames.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "portable_math.h"

namespace kat {

namespace {

using namespace astro;

// c0 + c1*x + c2*x^2 + c3*x^3, evaluated left to right with x^2 = x*x and
// x^3 = x*x*x, as the polynomials are written.
inline double poly3(const Poly3& p, double x) {
    return p.c0 + p.c1 * x + p.c2 * (x * x) + p.c3 * (x * x * x);
}

// x - INT(x/360)*360 with INT truncating in double precision: a negative angle
// stays negative (in (-360, 0]).
inline double reduce360(double x) { return angles::remove_whole_turns(x, 360.0); }

// Nutation series for d days from 1900 January 0.5 (T = d/36525): the sums
// in arcseconds, before the flag and the change of unit.
struct NutSums {
    double dpsi, deps;
};

NutSums nutation_sums(double d, double T) {
    // Fundamental arguments, degrees, reduced by whole turns, then radians.
    const double l = reduce360(poly3(NUT_L, d)) * RAD;
    const double lp = reduce360(poly3(NUT_LP, d)) * RAD;
    const double F = reduce360(poly3(NUT_F, d)) * RAD;
    const double D = reduce360(poly3(NUT_D, d)) * RAD;
    const double OM = reduce360(poly3(NUT_OM, d)) * RAD;

    // Combined arguments, not reduced again.
    const double a2F2D2O = 2.0 * F - 2.0 * D + 2.0 * OM;  // 2F - 2D + 2Om
    const double aLp2F2D2O = lp + 2.0 * F - 2.0 * D + 2.0 * OM;
    const double a2O = 2.0 * OM;
    const double a2F2O = 2.0 * F + 2.0 * OM;

    auto c = [T](const NutCoef& k) { return k.a + k.b * T; };
    NutSums s{};
    // The four arguments of both series from one reduction each.
    const portable_math::SinCos om = portable_math::sin_cos(OM), f2d2o = portable_math::sin_cos(a2F2D2O),
                                o2 = portable_math::sin_cos(a2O), f2o = portable_math::sin_cos(a2F2O);
    s.dpsi = c(NUT_DPSI[0]) * om.sin + c(NUT_DPSI[1]) * f2d2o.sin + c(NUT_DPSI[2]) * o2.sin +
             c(NUT_DPSI[3]) * portable_math::sin(lp) + c(NUT_DPSI[4]) * portable_math::sin(aLp2F2D2O) +
             c(NUT_DPSI[5]) * f2o.sin + c(NUT_DPSI[6]) * portable_math::sin(l);
    s.deps = c(NUT_DEPS[0]) * om.cos + c(NUT_DEPS[1]) * f2d2o.cos + c(NUT_DEPS[2]) * o2.cos +
             c(NUT_DEPS[3]) * f2o.cos;
    return s;
}

}  // namespace

/* ------------------------------------------------------------------------- */
double modified_julian_date(double year, double month, double day) {
    double Y = year;
    double M = month;
    if (M <= 2.5) {
        Y = Y - 1.0;
        M = M + 12.0;
    }
    // Whole parts toward minus infinity, so that the years before 1 (year 0
    // is 1 BC, astronomical numbering) count like the others; for the
    // non-negative sums of the years 1 on this is the truncation it always was.
    return std::floor(365.25 * Y + MJD_INT_GUARD) + std::floor(Y / 400.0 + MJD_INT_GUARD) -
           std::floor(Y / 100.0 + MJD_INT_GUARD) + std::floor(30.59 * (M - 2.0) + MJD_INT_GUARD) +
           day - MJD_OFFSET;
}

/* ------------------------------------------------------------------------- */
double day_number(double year, double month, double day) {
    // Whole parts toward minus infinity (the same as truncation from the year
    // 1 on; year 0 and the years before it need the floor), as 32-bit
    // integers: the dates this library meets lie far inside their range.
    const int IY = static_cast<int>(std::floor(year + DAY_NUMBER_GUARD));
    const int IM = static_cast<int>(std::floor(month + DAY_NUMBER_GUARD));
    const int ID = static_cast<int>(std::floor(day + DAY_NUMBER_GUARD));
    return static_cast<double>(day_number_int(IY, IM, ID));
}

/* ------------------------------------------------------------------------- */
int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

/* ------------------------------------------------------------------------- */
double mean_obliquity_1900_deg(double T1900) { return poly3(OBLIQUITY_1900_DEG, T1900); }

/* ------------------------------------------------------------------------- */
double days_from_1900(const UtInstant& t) {
    return day_number(t.year, t.month, t.day) - DAY_NUMBER_1900_JAN_0 - 0.5 + t.hour / 24.0 +
           t.minute / 24.0 / 60.0 + t.second / 24.0 / 60.0 / 60.0;
}

/* ------------------------------------------------------------------------- */
double years_from_1950(const UtInstant& t) {
    return (t.hour / 24.0 + day_number(t.year, t.month, t.day) - DAY_NUMBER_1950_JAN_0 +
            t.minute / 1440.0 + t.second / 86400.0) /
           TROPICAL_YEAR_DAYS;
}

/* ------------------------------------------------------------------------- */
Nutation nutation_of(const UtInstant& t) {
    const double d = days_from_1900(t);
    const double T = d / DAYS_PER_JULIAN_CENTURY;
    const NutSums s = nutation_sums(d, T);
    return Nutation{s.dpsi, s.deps, mean_obliquity_1900_deg(T)};
}

/* ------------------------------------------------------------------------- */
void nutate_vector(int flag, const UtInstant& t, Vec3& v) {
    const double d = days_from_1900(t);
    const double T = d / DAYS_PER_JULIAN_CENTURY;
    const NutSums s = nutation_sums(d, T);
    const double fl = static_cast<double>(flag);
    const double dpsi = fl * s.dpsi / 3600.0 * RAD;  // radians
    const double deps = fl * s.deps / 3600.0 * RAD;
    const double eps = mean_obliquity_1900_deg(T) * RAD;
    const auto [se, ce] = portable_math::sin_cos(eps);
    const double X = v.x, Y = v.y, Z = v.z;
    v.x = X - Y * dpsi * ce - Z * dpsi * se;
    v.y = X * dpsi * ce + Y - deps * Z;
    v.z = X * dpsi * se + deps * Y + Z;
}

/* ------------------------------------------------------------------------- */
void aberrate_vector(int flag, const UtInstant& t, Vec3& v, double lambda_deg) {
    const double lam = lambda_deg * RAD;
    const double d = days_from_1900(t);
    const double T = d / DAYS_PER_JULIAN_CENTURY;
    const double eps = mean_obliquity_1900_deg(T) * RAD;
    const double k = static_cast<double>(flag) * ABERRATION_KAPPA;
    const auto [sl, cl] = portable_math::sin_cos(lam);
    const auto [se, ce] = portable_math::sin_cos(eps);
    const double X = v.x, Y = v.y, Z = v.z;
    v.x = X + k * (X * Y * cl * ce + (1.0 - X * X) * sl + X * Z * cl * se);
    v.y = Y + k * (-X * Y * sl - (1.0 - Y * Y) * cl * ce + Y * Z * cl * se);
    v.z = Z + k * (Y * Z * cl * ce - X * Z * sl - (1.0 - Z * Z) * cl * se);
}

/* ------------------------------------------------------------------------- */
Vec3 unit_vector_radec(double ra_deg, double dec_deg) {
    const double a = ra_deg * RAD;
    const double d = dec_deg * RAD;
    const auto [sa, ca] = portable_math::sin_cos(a);
    const auto [sd, cd] = portable_math::sin_cos(d);
    return Vec3{ca * cd, sa * cd, sd};
}

/* ------------------------------------------------------------------------- */
void radec_of_vector(const Vec3& v, double& ra_deg, double& dec_deg) {
    // The first-order rotations leave |v| = 1 + O(1e-10): the declination is
    // taken from the direction, not from asin of a component.
    ra_deg = angles::ra_deg_of(v.y, v.x);
    dec_deg = portable_math::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) / RAD;
}

/* ------------------------------------------------------------------------- */
void nutate_radec(int flag, const UtInstant& t, double& ra_deg, double& dec_deg) {
    Vec3 u = unit_vector_radec(ra_deg, dec_deg);
    nutate_vector(flag, t, u);
    radec_of_vector(u, ra_deg, dec_deg);
}

/* ------------------------------------------------------------------------- */
PrecessionAngles newcomb_angles(double ep1, double ep2) {
    const double T0 = (ep1 - NEWCOMB_EPOCH) / 100.0;
    const double t = (ep2 - ep1) / 100.0;
    const double t2 = t * t;
    const double t3 = t * t * t;
    PrecessionAngles a{};
    a.zeta_arcsec = (NEWCOMB_ZETA_0 + NEWCOMB_ZETA_T0 * T0) * t + NEWCOMB_ZETA_T2 * t2 +
                    NEWCOMB_ZETA_T3 * t3;
    a.z_arcsec = a.zeta_arcsec + NEWCOMB_Z_T2 * t2 + NEWCOMB_Z_T3 * t3;
    a.theta_arcsec = (NEWCOMB_THETA_0 + NEWCOMB_THETA_T0 * T0) * t + NEWCOMB_THETA_T2 * t2 +
                     NEWCOMB_THETA_T3 * t3;
    return a;
}

/* ------------------------------------------------------------------------- */
namespace {

// The rotation of precess_vector between two epochs: its nine elements, each
// the product of sines and cosines that the rotation of a vector multiplies
// by (so that rotating with them gives the bits of rotating from the angles).
struct PrecessionRotation {
    double m[3][3];
};

PrecessionRotation newcomb_rotation(double ep1, double ep2) {
    const PrecessionAngles a = newcomb_angles(ep1, ep2);
    const double zeta = a.zeta_arcsec / 3600.0 * RAD;
    const double z = a.z_arcsec / 3600.0 * RAD;
    const double theta = a.theta_arcsec / 3600.0 * RAD;
    const auto [sze, cze] = portable_math::sin_cos(zeta);
    const auto [sz, cz] = portable_math::sin_cos(z);
    const auto [sth, cth] = portable_math::sin_cos(theta);
    return PrecessionRotation{{{cze * cz * cth - sze * sz, -sze * cz * cth - cze * sz, -cz * sth},
                               {cze * cth * sz + sze * cz, cze * cz - sze * cth * sz, -sz * sth},
                               {cze * sth, -sze * sth, cth}}};
}

/* The rotations of the last few pairs of epochs, per thread: a reduction
   precesses between the same epochs more than once (the date's epoch to
   1950.0 for the radiant and for the velocity, 1950.0 to 2000.0 on every
   line), and the rotation costs three sines and cosines. The pairs are told
   apart by their bits, so a kept rotation is the one that would be computed. */
const PrecessionRotation& kept_rotation(double ep1, double ep2) {
    constexpr int kKept = 4;
    struct Kept {
        std::uint64_t ep1, ep2;
        PrecessionRotation rotation;
    };
    thread_local Kept kept[kKept];
    thread_local int count = 0, next = 0;
    std::uint64_t b1, b2;
    std::memcpy(&b1, &ep1, sizeof b1);
    std::memcpy(&b2, &ep2, sizeof b2);
    for (int i = 0; i < count; ++i)
        if (kept[i].ep1 == b1 && kept[i].ep2 == b2) return kept[i].rotation;
    Kept& slot = kept[next];
    slot = Kept{b1, b2, newcomb_rotation(ep1, ep2)};
    next = (next + 1) % kKept;
    if (count < kKept) ++count;
    return slot.rotation;
}

}  // namespace

void precess_vector(double ep1, double ep2, Vec3& v) {
    const auto& m = kept_rotation(ep1, ep2).m;
    const double X = v.x, Y = v.y, Z = v.z;
    v.x = m[0][0] * X + m[0][1] * Y + m[0][2] * Z;
    v.y = m[1][0] * X + m[1][1] * Y + m[1][2] * Z;
    v.z = m[2][0] * X + m[2][1] * Y + m[2][2] * Z;
}

/* ------------------------------------------------------------------------- */
void precess_radec(double ep1, double ep2, double& ra_deg, double& dec_deg) {
    Vec3 u = unit_vector_radec(ra_deg, dec_deg);
    precess_vector(ep1, ep2, u);
    ra_deg = angles::ra_deg_of(u.y, u.x);
    // A rotated unit vector can exceed 1 by an ulp next to a pole; asin would
    // then give NaN. Clamping changes nothing elsewhere.
    const double z = u.z > 1.0 ? 1.0 : (u.z < -1.0 ? -1.0 : u.z);
    dec_deg = portable_math::asin(z) / RAD;
}

/* ------------------------------------------------------------------------- */
void elements_1950_to_pq(double omega, double node, double incl, Vec3& P, Vec3& Q) {
    const double eps = OBLIQUITY_B1950_NEWCOMB_DEG * RAD;
    const auto [se, ce] = portable_math::sin_cos(eps);
    const auto [sw, cw] = portable_math::sin_cos(omega);
    const auto [sn, cn] = portable_math::sin_cos(node);
    const auto [si, ci] = portable_math::sin_cos(incl);
    P.x = cw * cn - sw * sn * ci;
    P.y = ce * (sw * ci * cn + cw * sn) - se * sw * si;
    P.z = se * (sw * ci * cn + cw * sn) + ce * sw * si;
    Q.x = -sw * cn - cw * sn * ci;
    Q.y = ce * (cw * ci * cn - sw * sn) - se * cw * si;
    Q.z = se * (cw * ci * cn - sw * sn) + ce * cw * si;
}

/* ------------------------------------------------------------------------- */
Vec3 rotate_b1950_to_j2000(const Vec3& r0) {
    const double in[3] = {r0.x, r0.y, r0.z};
    double out[3];
    for (int i = 0; i < 3; ++i) {
        const double* row = B1950_TO_J2000_MATRIX[i];
        out[i] = row[0] * in[0] + row[1] * in[1] + row[2] * in[2];
    }
    return Vec3{out[0], out[1], out[2]};
}

/* ------------------------------------------------------------------------- */
void pq_to_elements_2000(const Vec3& P, const Vec3& Q, double& omega, double& node, double& incl) {
    using angles::TWO_PI;
    const double eps = OBLIQUITY_2000_DEG * RAD;
    const auto [se, ce] = portable_math::sin_cos(eps);

    // Components of P and Q along the pole of the ecliptic: sin w sin i and
    // cos w sin i.
    const double SP = ce * P.z - se * P.y;
    const double SQ = ce * Q.z - se * Q.y;

    omega = portable_math::atan2(SP, SQ);
    if (omega < 0.0) omega = omega + TWO_PI;
    const auto [sw, cw] = portable_math::sin_cos(omega);

    // The node direction P cos w - Q sin w, on the ecliptic: (cos N, sin N cos e, ...).
    const double sin_node = (P.y * cw - Q.y * sw) / ce;
    const double cos_node = P.x * cw - Q.x * sw;
    node = portable_math::atan2(sin_node, cos_node);
    if (node < 0.0) node = node + TWO_PI;
    const double sn = portable_math::sin(node);

    // Orbit normal W = P x Q, and its components along the ecliptic pole
    // (cos i) and in the ecliptic plane (length sin i).
    const double Wx = P.y * Q.z - P.z * Q.y;
    const double Wy = P.z * Q.x - P.x * Q.z;
    const double Wz = P.x * Q.y - P.y * Q.x;
    const double cos_i_w = ce * Wz - se * Wy;
    const double Wp = ce * Wy + se * Wz;
    const double sin_i_w = std::sqrt(Wx * Wx + Wp * Wp);

    if (std::fabs(sw) < PQ_ELEMENTS_SIN_GUARD || std::fabs(sn) < PQ_ELEMENTS_SIN_GUARD ||
        sin_i_w < PQ_ELEMENTS_SIN_GUARD) {
        incl = portable_math::atan2(sin_i_w, cos_i_w);  // in [0, pi]
        return;
    }
    const double sin_i = SP / sw;
    const double cos_i = -(P.x * sw + Q.x * cw) / sn;
    incl = portable_math::atan2(sin_i, cos_i);
    if (incl < 0.0) incl = incl + TWO_PI;
}

/* ------------------------------------------------------------------------- */
void elements_1950_to_2000(double& omega_deg, double& node_deg, double& incl_deg) {
    if (std::fabs(incl_deg) < ELEMENTS_SMALL_INCLINATION_DEG) {
        node_deg = node_deg + ELEMENTS_NODE_SHIFT_DEG;
        return;
    }
    Vec3 P, Q;
    elements_1950_to_pq(omega_deg * RAD, node_deg * RAD, incl_deg * RAD, P, Q);
    const Vec3 P1 = rotate_b1950_to_j2000(P);
    const Vec3 Q1 = rotate_b1950_to_j2000(Q);
    pq_to_elements_2000(P1, Q1, omega_deg, node_deg, incl_deg);
    omega_deg = omega_deg / RAD;
    node_deg = node_deg / RAD;
    incl_deg = incl_deg / RAD;
}

}  // namespace kat
