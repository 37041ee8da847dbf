// moid: the Earth's orbit from the solar ephemeris, the local minima of the
// distance between two orbits, and the radiants at them. See moid.h.
#include "moid.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        : c(std::cos(astro::OBLIQUITY_2000_DEG * RAD)), s(std::sin(astro::OBLIQUITY_2000_DEG * RAD)) {}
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
        const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(n), sn = std::sin(n);
        const double ci = std::cos(i), si = std::sin(i);
        P = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
        Q = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
        e = o.e;
        p = o.q_au * (1.0 + o.e);
        closed = o.e < 1.0;
        if (!closed) {
            // r(vmax) = reach: cos vmax = (p/reach - 1)/e, inside the asymptote.
            vmax = std::acos(std::clamp((p / reach_au - 1.0) / e, -1.0, 1.0));
        }
    }

    double radius(double v) const { return p / (1.0 + e * std::cos(v)); }

    Vec3 position(double v) const {
        const double r = radius(v);
        return add(scale(r * std::cos(v), P), scale(r * std::sin(v), Q));
    }

    // W(v) = -P sin v + Q (e + cos v): the direction of motion, unnormalised.
    Vec3 motion(double v) const { return add(scale(-std::sin(v), P), scale(e + std::cos(v), Q)); }

    // Heliocentric velocity, AU/day: k sqrt(1/p) W(v).
    Vec3 velocity(double v) const { return scale(GAUSS_K / std::sqrt(p), motion(v)); }

    // dX/dv = (r^2/p) W and d2X/dv2 = (2 r^3 e sin v / p^2) W - (r^2/p) U,
    // U = P cos v + Q sin v the radial unit vector.
    void derivatives(double v, Vec3& X, Vec3& dX, Vec3& d2X) const {
        const double c = std::cos(v), s = std::sin(v);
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
        const double half_gap = std::hypot(0.5 * (L.huu - L.hww), L.huw);
        const double lam[2] = {mean - half_gap, mean + half_gap};
        const double theta = 0.5 * std::atan2(2.0 * L.huw, L.huu - L.hww);  // angle of the larger one
        const double ev[2][2] = {{-std::sin(theta), std::cos(theta)}, {std::cos(theta), std::sin(theta)}};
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
        const double len = std::hypot(su, sw);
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
        const double rad = std::hypot(0.5 * (L.huu - L.hww), L.huw);
        const double lmin = mean - rad, lmax = mean + rad;
        if (lmax > 0 && lmin > 1e-6 * lmax) return;
        // Eigenvector of the smaller eigenvalue.
        double nu = L.huw, nw = lmin - L.huu;
        if (std::hypot(nu, nw) < 1e-300) {
            nu = lmin - L.hww;
            nw = L.huw;
        }
        if (std::hypot(nu, nw) < 1e-300) {
            nu = 1.0;
            nw = 0.0;
        }
        const double n = std::hypot(nu, nw);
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
    const double incl = std::acos(std::clamp(h.z, -1.0, 1.0));
    // Ascending node direction n = z x h (toward +x when the plane is the ecliptic).
    const double hxy = std::hypot(h.x, h.y);
    const double node = hxy > 0 ? std::atan2(h.x, -h.y) : 0.0;
    const Vec3 nhat{std::cos(node), std::sin(node), 0.0};
    const Vec3 mhat = cross(h, nhat);  // 90 degrees further in the plane

    // The conic 1/r = c0 + c1 cos theta + c2 sin theta by least squares
    // (normal equations, 3 x 3, solved by Cramer's rule).
    std::vector<double> theta(N), rad(N);
    double A[3][3] = {{0}}, B[3] = {0};
    for (int k = 0; k < N; ++k) {
        theta[k] = std::atan2(dot(r[k], mhat), dot(r[k], nhat));
        rad[k] = norm(r[k]);
        const double f[3] = {1.0, std::cos(theta[k]), std::sin(theta[k])};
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
    const double e = p * std::hypot(c[1], c[2]);
    const double theta_p = std::atan2(c[2], c[1]);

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

MoidResult orbit_distance_minima(const Orbit& oa, const Orbit& ob, const MoidOptions& options) {
    MoidResult out;
    if (orbit_defect(oa)) {
        out.status = MoidStatus::BadOrbitA;
        return out;
    }
    if (orbit_defect(ob)) {
        out.status = MoidStatus::BadOrbitB;
        return out;
    }
    const double reach = options.open_orbit_max_r_au;
    if (options.grid_a < 16 || options.grid_b < 16 || !std::isfinite(reach) || !(reach > oa.q_au) ||
        !(reach > ob.q_au)) {
        out.status = MoidStatus::BadOptions;
        return out;
    }
    const Conic a(oa, reach), b(ob, reach);
    const int na = options.grid_a, nb = options.grid_b;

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

    // Candidates: grid points not above any of their neighbours.
    struct Candidate {
        int i, j;
    };
    std::vector<Candidate> cand;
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
            if (lowest) cand.push_back({i, j});
        }
    }

    // Refinement, then one minimum per distinct pair of points.
    const double step_a = a.closed ? TWO_PI / na : 2.0 * a.vmax / (na - 1);
    const double step_b = b.closed ? TWO_PI / nb : 2.0 * b.vmax / (nb - 1);
    const double max_step = 2.0 * std::max(step_a, step_b);
    for (const Candidate& cd : cand) {
        double u = a.sample(cd.i, na), w = b.sample(cd.j, nb);
        settle(a, b, u, w, max_step, std::max(step_a, step_b));
        // A minimum on the cut of an open branch is an artefact of the cut.
        if (!a.closed && std::fabs(u) >= a.vmax) continue;
        if (!b.closed && std::fabs(w) >= b.vmax) continue;
        MoidMinimum m;
        m.a = point_of(a, u);
        m.b = point_of(b, w);
        m.distance_au = norm(sub(m.a.position_au, m.b.position_au));
        bool seen = false;
        for (const MoidMinimum& o : out.minima) {
            if (norm(sub(o.a.position_au, m.a.position_au)) < 1e-8 &&
                norm(sub(o.b.position_au, m.b.position_au)) < 1e-8) {
                seen = true;
                break;
            }
        }
        if (!seen) out.minima.push_back(m);
    }
    std::stable_sort(out.minima.begin(), out.minima.end(),
                     [](const MoidMinimum& x, const MoidMinimum& y) { return x.distance_au < y.distance_au; });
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
        out.status = MoidStatus::BadOptions;
        return out;
    }
    const Obliquity2000 obl;
    for (const MoidMinimum& mm : m.minima) {
        if (mm.distance_au > max_moid_au) break;
        CloseApproachRadiant rad;
        rad.moid_au = mm.distance_au;
        const Vec3 vg = sub(mm.a.velocity_au_day, mm.b.velocity_au_day);
        rad.vg_kms = norm(vg) * moid_const::KMS_PER_AU_DAY;
        const Vec3 from = scale(-1.0, vg);  // the direction the meteors come from
        rad.ecliptic_lon_deg = wrap_360(std::atan2(from.y, from.x) / RAD);
        rad.ecliptic_lat_deg = std::atan2(from.z, std::hypot(from.x, from.y)) / RAD;
        radec_of_vector(obl.equator_of(from), rad.radiant.ra_deg, rad.radiant.dec_deg);
        rad.radiant.ra_deg = wrap_360(rad.radiant.ra_deg);
        const Vec3& pe = mm.b.position_au;
        rad.solar_longitude_deg = wrap_360(std::atan2(pe.y, pe.x) / RAD + 180.0);
        // The half of the comet's orbit of the ascending node: cos u > 0, u = omega + v.
        const double u = (comet.peri_deg + mm.a.true_anomaly_deg) * RAD;
        rad.ascending = std::cos(u) >= 0;
        out.radiants.push_back(rad);
    }
    return out;
}

}  // namespace kat
