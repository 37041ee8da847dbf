// moid: the Earth's orbit from the solar ephemeris, the local minima of the
// distance between two orbits, and the radiants at them. See moid.h.
#include "moid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "portable_math.h"
#include "sun.h"

namespace kat {

namespace {

using moid_const::GAUSS_K;

using angles::PI;
using angles::TWO_PI;
using angles::wrap_2pi;
using angles::wrap_360;

// ---- Small vector algebra on Vec3 ----------------------------------------------
inline Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 scale(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

/* The ecliptic J2000.0 <-> mean equator J2000.0 rotation about the x axis by
   the obliquity of J2000.0 (frames.h astro::OBLIQUITY_2000_DEG).
   equator_of: ecliptic vector -> equatorial;  ecliptic_of: the inverse. */
struct Obliquity2000 {
    double c, s;
    Obliquity2000()
        : c(portable_math::cos(astro::OBLIQUITY_2000_DEG * RAD)), s(portable_math::sin(astro::OBLIQUITY_2000_DEG * RAD)) {}
    Vec3 equator_of(const Vec3& v) const { return {v.x, c * v.y - s * v.z, s * v.y + c * v.z}; }
    Vec3 ecliptic_of(const Vec3& v) const { return {v.x, c * v.y + s * v.z, -s * v.y + c * v.z}; }
};

/* The geometry of one orbit, prepared once for many evaluations.
   P, Q     unit vectors toward perihelion and 90 degrees further along the
            motion, ecliptic J2000.0
   p        semi-latus rectum q(1 + e), AU
   vmax     for e >= 1 the largest |v| followed (where r reaches the reach of
            the search); pi for e < 1 (the whole circle)
   closed   e < 1: the anomaly wraps around */
struct Conic {
    Vec3 P, Q;
    double e = 0, p = 0, vmax = PI;
    bool closed = true;

    explicit Conic(const Orbit& o, double reach_au = moid_const::OPEN_ORBIT_MAX_R_AU) {
        const double w = o.peri_deg * RAD, n = o.node_deg * RAD, i = o.incl_deg * RAD;
        const double cw = portable_math::cos(w), sw = portable_math::sin(w), cn = portable_math::cos(n), sn = portable_math::sin(n);
        const double ci = portable_math::cos(i), si = portable_math::sin(i);
        P = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
        Q = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
        e = o.e;
        p = o.q_au * (1.0 + o.e);
        closed = o.e < 1.0;
        if (!closed) {
            // r(vmax) = reach: cos vmax = (p/reach - 1)/e, inside the asymptote.
            vmax = portable_math::acos(std::clamp((p / reach_au - 1.0) / e, -1.0, 1.0));
        }
    }

    double radius(double v) const { return p / (1.0 + e * portable_math::cos(v)); }

    Vec3 position(double v) const {
        const double r = radius(v);
        return add(scale(r * portable_math::cos(v), P), scale(r * portable_math::sin(v), Q));
    }

    // W(v) = -P sin v + Q (e + cos v): the direction of motion, unnormalised.
    Vec3 motion(double v) const { return add(scale(-portable_math::sin(v), P), scale(e + portable_math::cos(v), Q)); }

    // Heliocentric velocity, AU/day: k sqrt(1/p) W(v).
    Vec3 velocity(double v) const { return scale(GAUSS_K / std::sqrt(p), motion(v)); }

    // dX/dv = (r^2/p) W and d2X/dv2 = (2 r^3 e sin v / p^2) W - (r^2/p) U,
    // U = P cos v + Q sin v the radial unit vector.
    void derivatives(double v, Vec3& X, Vec3& dX, Vec3& d2X) const {
        const double c = portable_math::cos(v), s = portable_math::sin(v);
        const double r = p / (1.0 + e * c);
        const Vec3 U = add(scale(c, P), scale(s, Q));
        const Vec3 W = add(scale(-s, P), scale(e + c, Q));
        X = scale(r, U);
        dX = scale(r * r / p, W);
        d2X = sub(scale(2.0 * r * r * r * e * s / (p * p), W), scale(r * r / p, U));
    }

    // The anomaly of grid sample j of n.
    double sample(int j, int n) const {
        if (closed) return TWO_PI * j / n;
        return -vmax + 2.0 * vmax * j / (n - 1);
    }

    // An anomaly brought back into the domain: wrapped on a closed orbit,
    // clamped to the followed branch of an open one.
    double into_domain(double v) const { return closed ? wrap_2pi(v) : std::clamp(v, -vmax, vmax); }

    // Angular distance of two anomalies within the domain.
    double separation(double v1, double v2) const {
        double d = std::fabs(v1 - v2);
        if (closed) d = std::min(d, TWO_PI - d);
        return d;
    }
};

OrbitPoint point_of(const Conic& c, double v) {
    OrbitPoint pt;
    pt.true_anomaly_deg = (c.closed ? wrap_2pi(v) : v) / RAD;
    pt.position_au = c.position(v);
    pt.velocity_au_day = c.velocity(v);
    return pt;
}

/* Half the squared distance between the points at anomalies u (orbit a) and
   w (orbit b), with its gradient and Hessian in (u, w).
   f = |d|^2 / 2, d = Xa(u) - Xb(w);
   f_u = d.Xa', f_w = -d.Xb';
   f_uu = Xa'.Xa' + d.Xa'', f_ww = Xb'.Xb' - d.Xb'', f_uw = -Xa'.Xb'. */
struct Local {
    double f, gu, gw, huu, hww, huw;
};

Local local_of(const Conic& a, const Conic& b, double u, double w) {
    Vec3 Xa, dXa, d2Xa, Xb, dXb, d2Xb;
    a.derivatives(u, Xa, dXa, d2Xa);
    b.derivatives(w, Xb, dXb, d2Xb);
    const Vec3 d = sub(Xa, Xb);
    Local L;
    L.f = 0.5 * dot(d, d);
    L.gu = dot(d, dXa);
    L.gw = -dot(d, dXb);
    L.huu = dot(dXa, dXa) + dot(d, d2Xa);
    L.hww = dot(dXb, dXb) - dot(d, d2Xb);
    L.huw = -dot(dXa, dXb);
    return L;
}

double half_sq_distance(const Conic& a, const Conic& b, double u, double w) {
    const Vec3 d = sub(a.position(u), b.position(w));
    return 0.5 * dot(d, d);
}

/* refine: from a grid candidate (u, w) down to the local minimum of the
   distance, by a Newton iteration with a trust radius.
   Given:     a, b        the two conics
              u, w        starting anomalies, radians
              max_step    first trust radius (largest step), radians
   Returned:  u, w        the minimum's anomalies
   Notes:     1. In the eigenvectors of the Hessian H the step is Newton's,
                 -g_k / lambda_k, along each direction of positive curvature,
                 and the whole trust radius downhill along a direction of
                 zero or negative curvature (where the distance falls along
                 a valley, or the start is a saddle). The step is cut to the
                 radius and halved until f decreases.
              2. A full step that the radius cut doubles the radius (up to a
                 quarter turn), so a long flat valley is left in a few steps;
                 a halved step halves it again (not below max_step).
              3. Ends when no halving decreases f (a minimum to rounding) or
                 the step falls below 1e-15 rad; at a minimum with H positive
                 definite the last steps are Newton's, so the convergence is
                 quadratic. */
void refine(const Conic& a, const Conic& b, double& u, double& w, double max_step) {
    constexpr int kIterations = 200;
    constexpr int kHalvings = 60;
    double radius = max_step;
    for (int it = 0; it < kIterations; ++it) {
        const Local L = local_of(a, b, u, w);
        // Eigen-decomposition of [[huu, huw], [huw, hww]].
        const double mean = 0.5 * (L.huu + L.hww);
        const double half_gap = portable_math::hypot(0.5 * (L.huu - L.hww), L.huw);
        const double lam[2] = {mean - half_gap, mean + half_gap};
        const double theta = 0.5 * portable_math::atan2(2.0 * L.huw, L.huu - L.hww);  // angle of the larger one
        const double ev[2][2] = {{-portable_math::sin(theta), portable_math::cos(theta)}, {portable_math::cos(theta), portable_math::sin(theta)}};
        const double scale = std::max({std::fabs(lam[0]), std::fabs(lam[1]), 1e-300});
        double su = 0, sw = 0;
        for (int k = 0; k < 2; ++k) {
            const double gk = L.gu * ev[k][0] + L.gw * ev[k][1];
            double sk;
            if (lam[k] > 1e-12 * scale) sk = -gk / lam[k];
            else sk = gk > 0 ? -radius : radius;
            su += sk * ev[k][0];
            sw += sk * ev[k][1];
        }
        const double len = portable_math::hypot(su, sw);
        if (!(len > 0)) return;
        bool limited = false;
        if (len > radius) {
            su *= radius / len;
            sw *= radius / len;
            limited = true;
        }
        double t = 1.0;
        bool moved = false;
        double nu = u, nw = w;
        for (int k = 0; k < kHalvings; ++k) {
            nu = a.into_domain(u + t * su);
            nw = b.into_domain(w + t * sw);
            if (half_sq_distance(a, b, nu, nw) < L.f) {
                moved = true;
                break;
            }
            t *= 0.5;
        }
        if (!moved) return;
        if (t == 1.0 && limited) radius = std::min(2.0 * radius, 0.5 * PI);
        else if (t < 1.0) radius = std::max(0.5 * radius, max_step);
        const double step = std::max(a.separation(nu, u), b.separation(nw, w));
        u = nu;
        w = nw;
        if (step < 1e-15) return;
    }
}

/* settle: refine, then make sure the end point is a minimum and not a flat
   saddle.
   Given:     a, b, u, w, max_step   as refine; cell = one grid step, radians
   Returned:  u, w at a local minimum
   Notes:     Where the Hessian is not clearly positive definite the distance
              may still fall along a curved path that neither a Newton nor a
              gradient step sees (a degenerate saddle: e.g. a point of an
              orbit at the centre of a circular one, equally far from all of
              it). From there the search restarts one grid cell away on both
              sides along the direction of least curvature and keeps a lower
              end point; a few rounds at most. A true degenerate minimum
              (orbits tangent in a common plane, or coinciding along an arc)
              keeps its place. */
void settle(const Conic& a, const Conic& b, double& u, double& w, double max_step, double cell) {
    refine(a, b, u, w, max_step);
    for (int round = 0; round < 4; ++round) {
        const Local L = local_of(a, b, u, w);
        // Eigenvalues of [[huu, huw], [huw, hww]]: clearly positive definite
        // when the smaller is not below 1e-6 of the larger.
        const double mean = 0.5 * (L.huu + L.hww);
        const double rad = portable_math::hypot(0.5 * (L.huu - L.hww), L.huw);
        const double lmin = mean - rad, lmax = mean + rad;
        if (lmax > 0 && lmin > 1e-6 * lmax) return;
        // Eigenvector of the smaller eigenvalue.
        double nu = L.huw, nw = lmin - L.huu;
        if (portable_math::hypot(nu, nw) < 1e-300) {
            nu = lmin - L.hww;
            nw = L.huw;
        }
        if (portable_math::hypot(nu, nw) < 1e-300) {
            nu = 1.0;
            nw = 0.0;
        }
        const double n = portable_math::hypot(nu, nw);
        nu /= n;
        nw /= n;
        double best_f = L.f, best_u = u, best_w = w;
        for (double side : {-1.0, 1.0}) {
            double tu = a.into_domain(u + side * cell * nu), tw = b.into_domain(w + side * cell * nw);
            refine(a, b, tu, tw, max_step);
            const double f = half_sq_distance(a, b, tu, tw);
            if (f < best_f * (1.0 - 1e-12) - 1e-300) {
                best_f = f;
                best_u = tu;
                best_w = tw;
            }
        }
        if (best_u == u && best_w == w) return;
        u = best_u;
        w = best_w;
    }
}

}  // namespace

OrbitPoint orbit_point(const Orbit& orbit, double true_anomaly_deg) {
    const Conic c(orbit);
    OrbitPoint pt;
    const double v = true_anomaly_deg * RAD;
    pt.true_anomaly_deg = true_anomaly_deg;
    pt.position_au = c.position(v);
    pt.velocity_au_day = c.velocity(v);
    return pt;
}

EarthOrbit earth_orbit_from_ephemeris(double epoch_year) {
    EarthOrbit out;
    out.epoch_year = epoch_year;
    if (!std::isfinite(epoch_year)) {
        out.status = MoidStatus::BadEpoch;
        return out;
    }
    using namespace moid_const;
    constexpr int N = EARTH_FIT_SAMPLES;

    // The instants: the Julian year centred on the epoch, as a day count from
    // January 0.0 of the nearest calendar year (sun_position takes any day number:
    // the day of the date enters linearly).
    const double mjd_mid = J2000_MJD + (epoch_year - J2000_YEAR) * JULIAN_YEAR_DAYS;
    const double year = std::round(epoch_year);
    const double mjd_jan0 = modified_julian_date(year, 1.0, 0.0);
    const Obliquity2000 obl;
    std::vector<Vec3> r(N);
    for (int k = 0; k < N; ++k) {
        const double mjd = mjd_mid + JULIAN_YEAR_DAYS * ((k + 0.5) / N - 0.5);
        UtInstant t;
        t.year = year;
        t.month = 1.0;
        t.day = mjd - mjd_jan0;
        const SunPosition s = sun_position(J2000_YEAR, t);
        r[k] = obl.ecliptic_of(Vec3{-s.XQ, -s.YQ, -s.ZQ});
    }

    // The plane: the mean angular-momentum direction of successive positions.
    Vec3 h{0, 0, 0};
    for (int k = 0; k + 1 < N; ++k) h = add(h, cross(r[k], r[k + 1]));
    h = scale(1.0 / norm(h), h);
    const double incl = portable_math::acos(std::clamp(h.z, -1.0, 1.0));
    // Ascending node direction n = z x h (toward +x when the plane is the ecliptic).
    const double hxy = portable_math::hypot(h.x, h.y);
    const double node = hxy > 0 ? portable_math::atan2(h.x, -h.y) : 0.0;
    const Vec3 nhat{portable_math::cos(node), portable_math::sin(node), 0.0};
    const Vec3 mhat = cross(h, nhat);  // 90 degrees further in the plane

    // The conic 1/r = c0 + c1 cos theta + c2 sin theta by least squares
    // (normal equations, 3 x 3, solved by Cramer's rule).
    std::vector<double> theta(N), rad(N);
    double A[3][3] = {{0}}, B[3] = {0};
    for (int k = 0; k < N; ++k) {
        theta[k] = portable_math::atan2(dot(r[k], mhat), dot(r[k], nhat));
        rad[k] = norm(r[k]);
        const double f[3] = {1.0, portable_math::cos(theta[k]), portable_math::sin(theta[k])};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) A[i][j] += f[i] * f[j];
            B[i] += f[i] / rad[k];
        }
    }
    auto det3 = [](const double M[3][3]) {
        return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
               M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
               M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    };
    const double D = det3(A);
    double c[3];
    for (int col = 0; col < 3; ++col) {
        double M[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) M[i][j] = j == col ? B[i] : A[i][j];
        c[col] = det3(M) / D;
    }
    const double p = 1.0 / c[0];
    const double e = p * portable_math::hypot(c[1], c[2]);
    const double theta_p = portable_math::atan2(c[2], c[1]);

    out.orbit.q_au = p / (1.0 + e);
    out.orbit.e = e;
    out.orbit.incl_deg = incl / RAD;
    out.orbit.node_deg = wrap_360(node / RAD);
    out.orbit.peri_deg = wrap_360(theta_p / RAD);

    // Residuals: distance of each sample from the ellipse's point in its direction.
    const Conic fitted(out.orbit);
    double sum2 = 0, worst = 0;
    for (int k = 0; k < N; ++k) {
        const double dist = norm(sub(r[k], fitted.position(theta[k] - theta_p)));
        sum2 += dist * dist;
        worst = std::max(worst, dist);
    }
    out.rms_residual_au = std::sqrt(sum2 / N);
    out.max_residual_au = worst;
    return out;
}

namespace {

// One grid or scan candidate: a starting pair of anomalies for the refinement.
struct Start {
    double u, w;
};

/* same_minimum: two ends of the refinement are one minimum: both pairs of
   points within 1e-8 AU; or, where the valley of the distance is so flat that
   the refinement stops where the distance no longer changes in its last
   bits (a minimum of some AU: the distance varies as the square of the move
   along the valley, so a move of 1e-6 AU changes it by 1e-12 of itself or
   less), both points within 1e-5 AU and the distances equal to 1e-13 of
   themselves. Two distinct minima so close would need a maximum of the
   distance between them, within 1e-5 AU on both orbits: no conic that the
   methods take (q >= 0.05 AU in practice) bends that sharply. */
bool same_minimum(const MoidMinimum& x, const MoidMinimum& y) {
    const double da = norm(sub(x.a.position_au, y.a.position_au));
    const double db = norm(sub(x.b.position_au, y.b.position_au));
    if (da < 1e-8 && db < 1e-8) return true;
    return da < 1e-5 && db < 1e-5 &&
           std::fabs(x.distance_au - y.distance_au) <= 1e-13 * std::max(x.distance_au, y.distance_au);
}

/* minima_from_starts: each start refined to its local minimum (settle), the
   minima on the cut of an open branch dropped, one kept per distinct pair of
   points, nearest first.
   Given:     a, b      the two conics
              starts    starting anomalies (radians), in the order found
              step_a,   the sampling steps of the search on each orbit,
              step_b    radians (the first trust radius is twice the larger)
   Returned:  the minima, sorted by distance */
std::vector<MoidMinimum> minima_from_starts(const Conic& a, const Conic& b, const std::vector<Start>& starts,
                                            double step_a, double step_b) {
    std::vector<MoidMinimum> found;
    const double max_step = 2.0 * std::max(step_a, step_b);
    for (const Start& st : starts) {
        double u = st.u, w = st.w;
        settle(a, b, u, w, max_step, std::max(step_a, step_b));
        // A minimum on the cut of an open branch is an artefact of the cut.
        if (!a.closed && std::fabs(u) >= a.vmax) continue;
        if (!b.closed && std::fabs(w) >= b.vmax) continue;
        MoidMinimum m;
        m.a = point_of(a, u);
        m.b = point_of(b, w);
        m.distance_au = norm(sub(m.a.position_au, m.b.position_au));
        bool seen = false;
        for (const MoidMinimum& o : found) {
            if (same_minimum(o, m)) {
                seen = true;
                break;
            }
        }
        if (!seen) found.push_back(m);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const MoidMinimum& x, const MoidMinimum& y) { return x.distance_au < y.distance_au; });
    return found;
}

// The grid step of a conic sampled n times, radians.
double grid_step(const Conic& c, int n) { return c.closed ? TWO_PI / n : 2.0 * c.vmax / (n - 1); }

/* grid_starts: the candidates of the global grid search: every grid point of
   the table of squared distances (na x nb true anomalies) not above any of
   its eight neighbours. */
std::vector<Start> grid_starts(const Conic& a, const Conic& b, int na, int nb) {
    // Positions at the grid anomalies, then the table of squared distances.
    std::vector<Vec3> pa(na), pb(nb);
    for (int i = 0; i < na; ++i) pa[i] = a.position(a.sample(i, na));
    for (int j = 0; j < nb; ++j) pb[j] = b.position(b.sample(j, nb));
    std::vector<double> d2(static_cast<std::size_t>(na) * nb);
    for (int i = 0; i < na; ++i) {
        double* row = &d2[static_cast<std::size_t>(i) * nb];
        const Vec3 x = pa[i];
        for (int j = 0; j < nb; ++j) {
            const double dx = x.x - pb[j].x, dy = x.y - pb[j].y, dz = x.z - pb[j].z;
            row[j] = dx * dx + dy * dy + dz * dz;
        }
    }
    auto at = [&](int i, int j) { return d2[static_cast<std::size_t>(i) * nb + j]; };
    std::vector<Start> cand;
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            const double v = at(i, j);
            bool lowest = true;
            for (int di = -1; di <= 1 && lowest; ++di) {
                int ii = i + di;
                if (a.closed) ii = (ii + na) % na;
                else if (ii < 0 || ii >= na) continue;
                for (int dj = -1; dj <= 1; ++dj) {
                    if (di == 0 && dj == 0) continue;
                    int jj = j + dj;
                    if (b.closed) jj = (jj + nb) % nb;
                    else if (jj < 0 || jj >= nb) continue;
                    if (at(ii, jj) < v) {
                        lowest = false;
                        break;
                    }
                }
            }
            if (lowest) cand.push_back({a.sample(i, na), b.sample(j, nb)});
        }
    }
    return cand;
}

/* options_fault: BadOrbitA/B or BadOptions for what the searches cannot
   take, Ok otherwise. */
MoidStatus options_fault(const Orbit& oa, const Orbit& ob, const MoidOptions& options) {
    if (orbit_defect(oa)) return MoidStatus::BadOrbitA;
    if (orbit_defect(ob)) return MoidStatus::BadOrbitB;
    const double reach = options.open_orbit_max_r_au;
    if (options.grid_a < 16 || options.grid_b < 16 || options.scan < 16 || !std::isfinite(reach) || !(reach > oa.q_au) ||
        !(reach > ob.q_au))
        return MoidStatus::BadOptions;
    return MoidStatus::Ok;
}

/* The scan along one orbit against a nearly circular one (the Earth's).

   For a point X of the swept orbit, the distance to the ellipse
   x = a (cos E - e), y = b sin E of the other orbit (its own plane, centre
   offset by a e from the focus) is stationary in the eccentric anomaly E
   where
       h(E) = A sin E - B cos E - C sin E cos E = 0,
       A = a (x + a e),  B = b y,  C = a^2 - b^2 = a^2 e^2,
   with (x, y) the projection of X on the plane (the condition that the
   connecting segment is normal to the ellipse). The point has four normals
   to the ellipse only inside the ellipse's evolute, the astroid
   |A|^(2/3) + |B|^(2/3) < C^(2/3) around the centre; everywhere else h has
   two roots, one the nearest point and one the farthest, so the nearest
   point E*(u) is unique and smooth in the anomaly u of X, and every local
   minimum of the distance of the two orbits is a local minimum of the
   function of one variable D(u) = |X(u) - Y(E*(u))| (and conversely).
   E* is found by Newton's method from the direction of (A, B) (exact for a
   circle), on the unit vector (cos E, sin E) with no trigonometric call;
   dD^2/du is the derivative along the swept orbit alone at fixed E* (the
   envelope theorem). The local minima of D^2 between samples are found from
   the Hermite cubic of the two samples' values and derivatives, and each is
   refined in both anomalies as the grid's candidates are.
   (The reduction of the MOID to one dimension over the nearly circular orbit
   follows Wisniowski & Rickman 2013, Acta Astron. 63, 293; the count of
   normals from a point to an ellipse: Baluyev & Kholshevnikov 2005, Celest.
   Mech. Dyn. Astron. 91, 287.) */

// Largest eccentricity of the orbit scanned against (the Earth's is 0.0167):
// the astroid grows as e^2, and so would the share of orbits sent to the grid.
constexpr double kScanMaxEccentricity = 0.2;

/* scan_starts: the candidates of the scan of `swept` (sampled n times)
   against the nearly circular closed `round`.
   Returned:  true with the starts (anomaly on swept, anomaly on round) when
              every sample lies safely outside the astroid (the projection
              of the segment between two samples too); false when one comes
              near it: the grid search is then needed. */
// One sample of the scan: half the squared distance to the nearest point of
// the round orbit, its derivative in the swept orbit's anomaly, the nearest
// point's eccentric anomaly (cos E, sin E); the point's A and B (below), its
// position in the round orbit's frame (AU) and the cosine and sine of its
// anomaly.
struct ScanSample {
    double f, g, cE, sE;
    double A, B;
    Vec3 X;
    double c, s;
};

/* ScanGeometry: the swept orbit in the frame of the round one, and the round
   one's ellipse, for the samples of scan_starts. */
struct ScanGeometry {
    Vec3 P, Q;                  // the swept orbit's P and Q in the round one's frame (P, Q, R)
    double e, p, inv_p;         // the swept orbit's e, p and 1/p
    double er, ar, br, C;       // the round orbit's e, a, b (AU) and C = a^2 - b^2
    double step, cstep, sstep;  // the step of anomaly, radians, and its cosine and sine

    ScanGeometry(const Conic& swept, const Conic& round, int n) {
        const Vec3 R = cross(round.P, round.Q);
        P = {dot(swept.P, round.P), dot(swept.P, round.Q), dot(swept.P, R)};
        Q = {dot(swept.Q, round.P), dot(swept.Q, round.Q), dot(swept.Q, R)};
        e = swept.e;
        p = swept.p;
        inv_p = 1.0 / p;
        er = round.e;
        ar = round.p / (1.0 - er * er);
        br = ar * std::sqrt(1.0 - er * er);
        C = ar * ar - br * br;
        step = grid_step(swept, n);
        cstep = portable_math::cos(step);
        sstep = portable_math::sin(step);
    }

    /* sample: the sample at the anomaly of cosine c and sine s; false where
       Newton's method does not settle on the nearest point's root (a point
       at or near the astroid). */
    bool sample(double c, double s, ScanSample& out) const {
        const double r = p / (1.0 + e * c), k = r * r * inv_p;
        const Vec3 X = add(scale(r * c, P), scale(r * s, Q));
        const Vec3 dX = scale(k, add(scale(-s, P), scale(e + c, Q)));  // dX/du
        const double A = ar * (X.x + ar * er), B = br * X.y;
        // (A and B are of the order of the radii squared: no overflow; a
        // point at the very centre is refused by the first Newton step.)
        const double len = std::sqrt(A * A + B * B);
        if (!(len > 0)) return false;
        double cE = A / len, sE = B / len;
        bool settled = false;
        for (int it = 0; it < 8 && !settled; ++it) {
            const double h = A * sE - B * cE - C * sE * cE;
            const double dh = A * cE + B * sE - C * (cE * cE - sE * sE);
            if (!(dh > 0)) return false;  // not the nearest point's root
            const double d = -h / dh;
            // The unit vector turned by atan(d): 1/sqrt(1 + d^2) by its
            // series for a small d (to d^4: within 1e-12 of the unit for
            // |d| < 1e-2, far below what the candidates need).
            const double d2 = d * d;
            const double w = d2 < 1e-4 ? 1.0 - d2 * (0.5 - 0.375 * d2) : 1.0 / std::sqrt(1.0 + d2);
            const double nc = (cE - sE * d) * w;
            sE = (sE + cE * d) * w;
            cE = nc;
            // The root is then within about C/|(A, B)| d^2 (quadratic
            // convergence), enough for the candidates: the refinement in both
            // anomalies makes the minimum exact.
            settled = std::fabs(d) < 1e-6;
        }
        if (!settled) return false;
        const Vec3 D{X.x - ar * (cE - er), X.y - br * sE, X.z};
        out = {0.5 * dot(D, D), dot(D, dX), cE, sE, A, B, X, c, s};
        return true;
    }

    /* beyond: both samples outside the box of near_astroid (widened by bend,
       AU) on the same side of it, in A or in B. */
    bool beyond(const ScanSample& m0, const ScanSample& m1, double bend) const {
        const double hA = C + ar * bend, hB = C + br * bend;
        return (m0.A > hA && m1.A > hA) || (m0.A < -hA && m1.A < -hA) || (m0.B > hB && m1.B > hB) ||
               (m0.B < -hB && m1.B < -hB);
    }

    /* near_astroid: whether the step from sample m0 to m1 may come near the
       astroid: whether the segment between their (A, B), linear in the
       position, meets the box |A| <= C + a bend, |B| <= C + b bend, by
       clipping the segment to the box. bend: how far the arc may stray from
       its chord of length L, at most kappa L^2 / 8 for a curvature kappa;
       twice that, with the larger curvature of the step's ends (1/p where
       the step passes perihelion). */
    bool near_astroid(const ScanSample& m0, const ScanSample& m1) const {
        const Vec3 chord = sub(m1.X, m0.X);
        const double L2 = dot(chord, chord);
        // First with the largest curvature of a conic, 1/p (at perihelion):
        // both ends beyond the box on the same side of it in A or in B, the
        // whole step is (the usual case, decided without a division).
        if (beyond(m0, m1, 0.25 * inv_p * L2)) return false;
        // The curvature of a conic, (1 + e cos v)^3 / (p (1 + 2 e cos v + e^2)^(3/2)):
        // 1/p at perihelion, falling with |v| on either side.
        auto curvature = [&](double c) {
            const double t = 1.0 + 2.0 * e * c + e * e, u = 1.0 + e * c;
            return u * u * u * inv_p / (t * std::sqrt(t));
        };
        const bool perihelion = (m0.s <= 0) != (m1.s <= 0) && m0.c > 0;
        const double kappa = perihelion ? inv_p : std::max(curvature(m0.c), curvature(m1.c));
        const double bend = 0.25 * kappa * L2;
        const double h[2] = {C + ar * bend, C + br * bend};
        const double from[2] = {m0.A, m0.B}, along[2] = {m1.A - m0.A, m1.B - m0.B};
        double t0 = 0.0, t1 = 1.0;
        for (int k = 0; k < 2; ++k) {
            if (along[k] == 0) {
                if (std::fabs(from[k]) > h[k]) return false;
                continue;
            }
            double ta = (-h[k] - from[k]) / along[k], tb = (h[k] - from[k]) / along[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }

    // The round orbit's true anomaly of a sample's eccentric anomaly, radians.
    double true_anomaly(const ScanSample& m) const {
        const double den = 1.0 - er * m.cE;
        return portable_math::atan2(std::sqrt(1.0 - er * er) * m.sE / den, (m.cE - er) / den);
    }
};

/* hermite_minima: the local minima inside a step of the Hermite cubic p(t),
   t in [0, 1], of the values f0, f1 and the derivatives d0, d1 (per step) at
   its ends. Returns how many (0 to 2) went to t[]. */
int hermite_minima(double f0, double f1, double d0, double d1, double t[2]) {
    // p'(t) = al t^2 + be t + ga.
    const double al = 6.0 * (f0 - f1) + 3.0 * (d0 + d1);
    const double be = -6.0 * (f0 - f1) - 4.0 * d0 - 2.0 * d1;
    const double ga = d0;
    double roots[2];
    int nr = 0;
    if (std::fabs(al) <= 1e-14 * (std::fabs(be) + std::fabs(ga))) {
        if (be != 0) roots[nr++] = -ga / be;
    } else {
        const double disc = be * be - 4.0 * al * ga;
        if (disc >= 0) {
            const double qq = -0.5 * (be + std::copysign(std::sqrt(disc), be));
            roots[nr++] = qq / al;
            roots[nr++] = qq != 0 ? ga / qq : 0.0;
        }
    }
    int n = 0;
    for (int k = 0; k < nr; ++k)
        if (roots[k] >= 0.0 && roots[k] <= 1.0 && 2.0 * al * roots[k] + be > 0) t[n++] = roots[k];
    return n;
}

/* scan_starts: the candidates of the scan of `swept` (sampled n times)
   against the nearly circular closed `round`.
   Returned:  true with the starts (anomaly on swept, anomaly on round) when
              the swept orbit keeps safely outside the astroid; false when a
              step comes near it: the grid search is then needed. */
bool scan_starts(const Conic& swept, const Conic& round, int n, std::vector<Start>& starts) {
    const ScanGeometry g(swept, round, n);
    const double u0 = swept.closed ? 0.0 : -swept.vmax;
    double c = portable_math::cos(u0), s = portable_math::sin(u0);
    ScanSample first, prev, cur;
    if (!g.sample(c, s, first)) return false;
    prev = first;
    double f_min = first.f, f_max = first.f;
    // A closed orbit's last step goes back to the first sample.
    const int steps = swept.closed ? n : n - 1;
    for (int j = 0; j < steps; ++j) {
        if (j + 1 == n) {
            cur = first;
        } else {
            // The next anomaly by the rotation of (cos u, sin u) by one step.
            const double nc = c * g.cstep - s * g.sstep;
            s = s * g.cstep + c * g.sstep;
            c = nc;
            if (!g.sample(c, s, cur)) return false;
        }
        if (g.near_astroid(prev, cur)) return false;
        f_min = std::min(f_min, cur.f);
        f_max = std::max(f_max, cur.f);
        double t[2];
        const int found = hermite_minima(prev.f, cur.f, prev.g * g.step, cur.g * g.step, t);
        for (int k = 0; k < found; ++k)
            starts.push_back({swept.into_domain(u0 + (j + t[k]) * g.step), g.true_anomaly(t[k] < 0.5 ? prev : cur)});
        prev = cur;
    }
    // A distance the same all along the orbit (the orbits coincide, or are
    // concentric coplanar circles; or none bracketed on a closed orbit, where
    // the distance has a minimum somewhere): its minima are not isolated,
    // and the grid gives them.
    const bool flat = f_max - f_min <= 1e-10 * (f_max + g.ar * g.ar);
    return !flat && !(swept.closed && starts.empty());
}

/* fast_starts: the scan's candidates in the order (a, b) of the pair, over
   the orbit that is not nearly circular; false when neither is (or the scan
   meets an astroid): the grid search is needed. */
bool fast_starts(const Conic& a, const Conic& b, int n, std::vector<Start>& starts) {
    auto round = [](const Conic& c) { return c.closed && c.e <= kScanMaxEccentricity; };
    if (round(b)) return scan_starts(a, b, n, starts);
    if (!round(a) || !scan_starts(b, a, n, starts)) return false;
    for (Start& s : starts) std::swap(s.u, s.w);
    return true;
}

}  // namespace

MoidResult orbit_distance_minima_by_grid(const Orbit& oa, const Orbit& ob, const MoidOptions& options) {
    MoidResult out;
    out.status = options_fault(oa, ob, options);
    if (out.status != MoidStatus::Ok) return out;
    const double reach = options.open_orbit_max_r_au;
    const Conic a(oa, reach), b(ob, reach);
    const int na = options.grid_a, nb = options.grid_b;
    out.minima = minima_from_starts(a, b, grid_starts(a, b, na, nb), grid_step(a, na), grid_step(b, nb));
    return out;
}

MoidResult orbit_distance_minima(const Orbit& oa, const Orbit& ob, const MoidOptions& options) {
    MoidResult out;
    out.status = options_fault(oa, ob, options);
    if (out.status != MoidStatus::Ok) return out;
    const double reach = options.open_orbit_max_r_au;
    const Conic a(oa, reach), b(ob, reach);
    const int na = options.grid_a, nb = options.grid_b;
    std::vector<Start> starts;
    if (!fast_starts(a, b, options.scan, starts)) starts = grid_starts(a, b, na, nb);
    out.minima = minima_from_starts(a, b, starts, grid_step(a, na), grid_step(b, nb));
    return out;
}

MoidRadiants radiants_at_moid(const Orbit& comet, const Orbit& earth, double max_moid_au,
                              const MoidOptions& options) {
    MoidRadiants out;
    if (orbit_defect(comet)) {
        out.status = MoidStatus::BadOrbitA;
        return out;
    }
    if (orbit_defect(earth)) {
        out.status = MoidStatus::BadOrbitB;
        return out;
    }
    if (!(max_moid_au > 0)) {
        out.status = MoidStatus::BadOptions;
        return out;
    }
    const MoidResult m = orbit_distance_minima(comet, earth, options);
    if (m.status != MoidStatus::Ok) {
        // A perihelion beyond the search's reach: no distance to give.
        out.status = MoidStatus::BadOptions;
        out.moid_au = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    out.moid_au = m.minima.empty() ? std::numeric_limits<double>::quiet_NaN() : m.minima.front().distance_au;
    const Obliquity2000 obl;
    for (const MoidMinimum& mm : m.minima) {
        if (mm.distance_au > max_moid_au) break;
        CloseApproachRadiant rad;
        rad.moid_au = mm.distance_au;
        const Vec3 vg = sub(mm.a.velocity_au_day, mm.b.velocity_au_day);
        rad.vg_kms = norm(vg) * moid_const::KMS_PER_AU_DAY;
        const Vec3 from = scale(-1.0, vg);  // the direction the meteors come from
        rad.ecliptic_lon_deg = wrap_360(portable_math::atan2(from.y, from.x) / RAD);
        rad.ecliptic_lat_deg = portable_math::atan2(from.z, portable_math::hypot(from.x, from.y)) / RAD;
        radec_of_vector(obl.equator_of(from), rad.radiant.ra_deg, rad.radiant.dec_deg);
        rad.radiant.ra_deg = wrap_360(rad.radiant.ra_deg);
        const Vec3& pe = mm.b.position_au;
        rad.solar_longitude_deg = wrap_360(portable_math::atan2(pe.y, pe.x) / RAD + 180.0);
        // The half of the comet's orbit of the ascending node: cos u > 0, u = omega + v.
        const double u = (comet.peri_deg + mm.a.true_anomaly_deg) * RAD;
        rad.ascending = portable_math::cos(u) >= 0;
        out.radiants.push_back(rad);
    }
    return out;
}

}  // namespace kat
