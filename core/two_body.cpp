// two_body: Kepler's equation and the conversions between osculating
// elements and heliocentric states (see dynamics.h, kat/dynamics.hpp).
#include <cmath>
#include <limits>

#include <erfa.h>

#include "angles.h"
#include "dynamics.h"
#include "elementary.h"
#include "erfa_views.h"
#include "modern.h"
#include "portable_math.h"

namespace kat {

namespace {

using modern_const::GM_SUN_AU3_DAY2;

using erfa_views::rotate;
using erfa_views::rotate_back;

double sign_of(double x) { return x < 0.0 ? -1.0 : 1.0; }

// Newton's method on an increasing function f inside a bracket [lo, hi] of
// its root, from x: an iterate outside the bracket is replaced by the
// bracket's midpoint. f_and_slope(x, f, df) gives f(x) and f'(x).
template <class F>
double safeguarded_newton(F f_and_slope, double lo, double hi, double x) {
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    for (int iteration = 0; iteration < 200; ++iteration) {
        double f = 0, df = 0;
        f_and_slope(x, f, df);
        if (f == 0.0) return x;
        if (f > 0.0) {
            hi = x;
        } else {
            lo = x;
        }
        double next = x - f / df;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - x) <= 4.0 * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(x)) ||
            hi - lo <= 4.0 * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(x))) {
            return next;
        }
        x = next;
    }
    return x;
}

// The real root of Barker's equation D^3/6 + q D = c (c = sqrt(mu) t) by
// Cardano's formula, polished by one Newton step.
double barker(double q, double c) {
    const double p = 6.0 * q, s = -6.0 * c;  // D^3 + p D + s = 0
    const double w = std::sqrt(s * s / 4.0 + p * p * p / 27.0);
    double d = elementary::cbrt(-s / 2.0 + w) + elementary::cbrt(-s / 2.0 - w);
    d -= (d * d * d + p * d + s) / (3.0 * d * d + p);
    return d;
}

// x - sin x and sinh x - x, their series near 0 (where the difference would
// lose its digits): the share of Kepler's equation that survives for an
// orbit near e = 1 close to perihelion.
double x_minus_sin(double x) {
    if (std::fabs(x) >= 0.5) return x - portable_math::sin(x);
    const double x2 = x * x;
    double term = x * x2 / 6.0, sum = 0.0;
    for (int k = 4; term != 0.0 && std::fabs(term) > 1e-18 * std::fabs(sum); k += 2) {
        sum += term;
        term *= -x2 / (k * (k + 1.0));
    }
    return sum;
}
double sinh_minus_x(double x) {
    if (std::fabs(x) >= 0.5) return elementary::sinh(x) - x;
    const double x2 = x * x;
    double term = x * x2 / 6.0, sum = 0.0;
    for (int k = 4; term != 0.0 && std::fabs(term) > 1e-18 * std::fabs(sum); k += 2) {
        sum += term;
        term *= x2 / (k * (k + 1.0));
    }
    return sum;
}

// The elements' perifocal frame on their ecliptic: P toward perihelion, Q
// 90 degrees on in the sense of motion (the Gaussian vectors P and Q).
void perifocal_axes(const Orbit& o, double P[3], double Q[3]) {
    const double w = o.peri_deg * RAD, n = o.node_deg * RAD, i = o.incl_deg * RAD;
    const auto [sw, cw] = portable_math::sin_cos(w);
    const auto [sn, cn] = portable_math::sin_cos(n);
    const auto [si, ci] = portable_math::sin_cos(i);
    P[0] = cw * cn - sw * sn * ci;
    P[1] = cw * sn + sw * cn * ci;
    P[2] = sw * si;
    Q[0] = -sw * cn - cw * sn * ci;
    Q[1] = -sw * sn + cw * cn * ci;
    Q[2] = cw * si;
}

}  // namespace

/* kepler_elliptic: safeguarded Newton on (1 - e) E + e (E - sin E) - M
   (increasing in E), the form that keeps its digits for e near 1 and small
   E (1 - e is exact for e >= 0.5). */
double kepler_elliptic(double M, double e) {
    const double start = M + 0.85 * e * sign_of(M);
    return safeguarded_newton(
        [&](double E, double& f, double& df) {
            f = (1.0 - e) * E + e * x_minus_sin(E) - M;
            df = 1.0 - e * portable_math::cos(E);
        },
        -angles::PI, angles::PI, start);
}

/* kepler_hyperbolic: safeguarded Newton on (e - 1) H + e (sinh H - H) - |M|,
   the sign restored (H is odd in M). */
double kepler_hyperbolic(double M, double e) {
    const double m = std::fabs(M);
    if (m == 0.0) return 0.0;
    const double lo = elementary::asinh(m / e), hi = elementary::asinh(m / (e - 1.0));
    const double start = elementary::log(2.0 * m / e + 1.8);
    const double H = safeguarded_newton(
        [&](double h, double& f, double& df) {
            f = (e - 1.0) * h + e * sinh_minus_x(h) - m;
            df = e * elementary::cosh(h) - 1.0;
        },
        lo, hi, start);
    return sign_of(M) * H;
}

/* state_on_ecliptic: the perifocal state of the conic at `days` from
   perihelion (ellipse: x = a (cos E - e) = q - 2a sin^2(E/2), y = b sin E;
   hyperbola: x = |a| (e - cosh H) = q - 2|a| sinh^2(H/2),
   y = |a| sqrt(e^2 - 1) sinh H; parabola: x = q - D^2/2, y = sqrt(2q) D; the
   half-angle forms keep the digits of a near-parabolic orbit), turned onto
   the ecliptic by P and Q. */
bool state_on_ecliptic(const Orbit& orbit, double days, double mu, double r[3], double v[3]) {
    if (orbit_defect(orbit) || !std::isfinite(days) || !(mu > 0.0)) return false;
    const double q = orbit.q_au, e = orbit.e;
    double x = 0, y = 0, vx = 0, vy = 0;
    if (e < 1.0) {
        const double a = q / (1.0 - e);
        const double n = std::sqrt(mu / (a * a * a));
        // The mean anomaly reduced to [-pi, pi]: whole revolutions dropped.
        double M = std::remainder(n * days, angles::TWO_PI);
        const double E = kepler_elliptic(M, e);
        const auto [sE, cE] = portable_math::sin_cos(E);
        const double b = std::sqrt(a * q * (1.0 + e));  // a sqrt(1 - e^2)
        const double s2 = portable_math::sin(E / 2.0);
        const double rr = q + 2.0 * a * e * s2 * s2;
        x = q - 2.0 * a * s2 * s2;
        y = b * sE;
        const double k = std::sqrt(mu * a) / rr;
        vx = -k * sE;
        vy = k * std::sqrt((1.0 - e) * (1.0 + e)) * cE;
    } else if (e > 1.0) {
        const double A = q / (e - 1.0);  // |a|
        const double n = std::sqrt(mu / (A * A * A));
        const double H = kepler_hyperbolic(n * days, e);
        const double cH = elementary::cosh(H), sH = elementary::sinh(H);
        const double s = std::sqrt((e - 1.0) * (e + 1.0));
        const double s2 = elementary::sinh(H / 2.0);
        const double rr = q + 2.0 * A * e * s2 * s2;
        x = q - 2.0 * A * s2 * s2;
        y = A * s * sH;
        const double k = std::sqrt(mu * A) / rr;
        vx = -k * sH;
        vy = k * s * cH;
    } else {
        const double D = barker(q, std::sqrt(mu) * days);
        const double rr = q + D * D / 2.0;
        x = q - D * D / 2.0;
        y = std::sqrt(2.0 * q) * D;
        vx = -std::sqrt(mu) * D / rr;
        vy = std::sqrt(mu) * std::sqrt(2.0 * q) / rr;
    }
    double P[3], Q[3];
    perifocal_axes(orbit, P, Q);
    for (int k = 0; k < 3; ++k) {
        r[k] = x * P[k] + y * Q[k];
        v[k] = vx * P[k] + vy * Q[k];
    }
    return true;
}

/* days_from_perihelion: t - T from the anomaly of the state: an ellipse's
   E = atan2(r.v / sqrt(mu a), 1 - r/a) and M = (q/a) E + e (E - sin E) over
   n; a hyperbola's e sinh H = r.v / sqrt(mu |a|) and
   M = (q/|a|) H + e (sinh H - H); a parabola's D = r.v / sqrt(mu) in Barker's
   equation. Writing 1 - e as q/a (and e - 1 as q/|a|)
   keeps the result near e = 1, where it tends to Barker's (q D + D^3/6) /
   sqrt(mu) whichever side of 1 the rounding puts e. */
double days_from_perihelion(const double r[3], const double v[3], const Orbit& o, double mu) {
    const double rn = std::sqrt(erfa_views::dot(r, r));
    const double rv = erfa_views::dot(r, v);
    const double e = o.e, q = o.q_au;
    if (std::isinf(o.a_au)) {
        const double D = rv / std::sqrt(mu);
        return (q * D + D * D * D / 6.0) / std::sqrt(mu);
    }
    if (o.a_au > 0.0) {
        const double a = o.a_au;
        const double E = portable_math::atan2(rv / std::sqrt(mu * a), 1.0 - rn / a);
        const double M = (q / a) * E + e * x_minus_sin(E);
        return M / std::sqrt(mu / (a * a * a));
    }
    const double A = -o.a_au;
    const double H = elementary::asinh(rv / std::sqrt(mu * A) / e);
    const double M = (q / A) * H + e * sinh_minus_x(H);
    return M / std::sqrt(mu / (A * A * A));
}

/* state_from_elements: state_on_ecliptic with the Sun's GM at epoch - T,
   turned from the ecliptic of J2000.0 (IAU 2006) to the ICRS. */
std::optional<StateVector> state_from_elements(const Orbit& orbit, JulianDate perihelion, JulianDate epoch) {
    const double days = days_between(perihelion, epoch);
    double r[3], v[3];
    if (!state_on_ecliptic(orbit, days, GM_SUN_AU3_DAY2, r, v)) return std::nullopt;
    const Rotation& ecl = icrs_to_ecliptic(Equinox::J2000);
    StateVector s;
    rotate_back(ecl, r, s.r_au);
    rotate_back(ecl, v, s.v_au_day);
    return s;
}

/* elements_from_state: the state on the ecliptic of J2000.0, its elements
   (elements_of_state, the Sun's GM) and its time from perihelion. */
std::optional<OsculatingElements> elements_from_state(const StateVector& state, JulianDate epoch) {
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(state.r_au[k]) || !std::isfinite(state.v_au_day[k])) return std::nullopt;
    }
    if (!std::isfinite(epoch.day1) || !std::isfinite(epoch.day2)) return std::nullopt;
    const Rotation& ecl = icrs_to_ecliptic(Equinox::J2000);
    double r[3], v[3];
    rotate(ecl, state.r_au, r);
    rotate(ecl, state.v_au_day, v);
    const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    if (erfa_views::dot(r, r) == 0.0 || erfa_views::dot(h, h) == 0.0) return std::nullopt;
    OsculatingElements out;
    out.orbit = elements_of_state(r, v, GM_SUN_AU3_DAY2);
    out.perihelion = days_after(epoch, -days_from_perihelion(r, v, out.orbit, GM_SUN_AU3_DAY2));
    return out;
}

/* julian_date: eraCal2jd for the whole day, the fraction added to the MJD. */
std::optional<JulianDate> julian_date(int year, int month, double day) {
    if (!std::isfinite(day) || day < 1.0) return std::nullopt;
    const double whole = std::floor(day);
    if (whole > 31.0) return std::nullopt;
    double d1 = 0, d2 = 0;
    if (eraCal2jd(year, month, static_cast<int>(whole), &d1, &d2) != 0) return std::nullopt;
    return JulianDate{d1, d2 + (day - whole)};
}

}  // namespace kat
