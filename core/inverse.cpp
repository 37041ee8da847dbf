// inverse: the node-crossing and perihelion-distance methods (see inverse.h).
#include "inverse.h"

#include <cmath>
#include <limits>

#include "angles.h"
#include "frames.h"
#include "perihelion.h"
#include "portable_math.h"

namespace kat {

namespace {

using namespace inverse_const;

using namespace angles;

double sq(double x) { return x * x; }

// The eccentricity used in the geometry of both methods: capped at 0.9999
// (parabolas and hyperbolas become long ellipses) and floored at 1e-6 (a
// circular orbit would divide by zero).
double geometric_eccentricity(double E) {
    double ec = E < ECC_CAP ? E : ECC_CAP;
    if (ec < ECC_FLOOR) ec = ECC_FLOOR;
    return ec;
}

// The semi-major axis of an input e: q/(1 - e), +infinity for a parabola
// (e = 1 exactly, as Orbit has it; written "   -" like the forward table's),
// negative for a hyperbola.
double semi_major_axis(double q, double E) {
    return E == 1.0 ? std::numeric_limits<double>::infinity() : q / (1 - E);
}

// Unit vectors toward perihelion (P) and 90 degrees further along the motion
// (Q), on the ecliptic, of the orbit with argument of perihelion w, node n and
// inclination i (radians).
void orbit_vectors(double w, double n, double i, Vec3& P, Vec3& Q) {
    const auto [sw, cw] = portable_math::sin_cos(w);
    const auto [sn, cn] = portable_math::sin_cos(n);
    const auto [si, ci] = portable_math::sin_cos(i);
    P = {cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si};
    Q = {-sw * cn - cw * ci * sn, cw * ci * cn - sw * sn, cw * si};
}

// An ecliptic vector turned to the equator by the obliquity whose cosine is
// COS_EPS and whose sine is the method's own: x stays.
Vec3 to_equator(const Vec3& v, double sin_eps) {
    return {v.x, COS_EPS * v.y - sin_eps * v.z, sin_eps * v.y + COS_EPS * v.z};
}

// arcsin(s) for 0 <= s <= 1, radians, as atan(s / sqrt(1 - s^2)): the
// inclination of an orbit turned so that a given point becomes its node.
double arcsin_by_atan(double s) { return atan_of_quotient(s, sqrt_or_zero(1 - s * s)); }

// Declination (degrees) and speed (km/s) of a radiant vector R (AU/day,
// equatorial) into a solution; the right ascension is set by each method.
void declination_and_speed(const Vec3& R, RadiantPrediction& s) {
    s.radiant.dec_deg = atan_of_quotient(R.z, sqrt_or_zero(R.x * R.x + R.y * R.y)) / RAD;
    s.vg_kms = KMS_PER_AU_DAY * sqrt_or_zero(R.x * R.x + R.y * R.y + R.z * R.z);
}

/* ---------------------------------------------------------------------------
   The Earth on its fixed ellipse, and its direction seen on the orbit plane
   (distance_to_earth_orbit and solution_at_solar_longitude).
   --------------------------------------------------------------------------- */

/* The Earth's distance from the Sun, AU, when the Sun stands at longitude SL
   (degrees): p / (1 + e cos(SL - 282.9)), the ellipse written with the solar
   longitude of the Earth's perihelion. */
double earth_distance_at_solar_longitude(double SL) {
    return EARTH_P_AU / (1 + EARTH_ORBIT_E * portable_math::cos((SL - EARTH_PERI_SL_DEG) * RAD));
}

/* The Earth at a solar longitude, seen on the orbit plane.
   Given:     SL  the Sun's longitude, degrees; AN the orbit's node, degrees;
              ai  its inclination with its sine and cosine
   Returned:  RE  the Earth's distance from the Sun, AU
              x   the Earth's heliocentric longitude counted from the node,
                  radians: SL + 180 - AN; cos_x its cosine
              u   the argument of latitude of the Earth's direction projected
                  on the orbit plane, degrees in (-90, 270): tan u = tan x cos i,
                  in the half-turn of cos x */
struct EarthOnPlane {
    double RE, x, cos_x, u;
};

// An orbit's inclination, radians, with its sine and cosine, each computed
// once for all the steps of a method that use it.
struct Tilt {
    double rad, sin, cos;
};
Tilt tilt_of(double AI_deg) {
    const double ai = AI_deg * RAD;
    const portable_math::SinCos sc = portable_math::sin_cos(ai);
    return {ai, sc.sin, sc.cos};
}

EarthOnPlane earth_on_orbit_plane(double SL, double AN, const Tilt& ai) {
    EarthOnPlane e;
    e.RE = earth_distance_at_solar_longitude(SL);
    e.x = (SL + 180 - AN) * RAD;
    const portable_math::SinCos x = portable_math::sin_cos(e.x);
    e.cos_x = x.cos;
    e.u = portable_math::atan(x.sin * ai.cos / e.cos_x) / RAD;
    if (e.cos_x <= 0) e.u = e.u + 180;
    return e;
}

/* The squared distance, AU^2, between the Earth (distance RE) and the orbit's
   point at distance r in the Earth's direction projected on the plane
   (argument of latitude u, degrees; inclination ai with its sine): the point lies at
   ecliptic latitude b, sin b = sin i sin u, and the two are compared in the
   radial and latitude directions only, (r cos b - RE)^2 + (r sin b)^2; the
   difference in longitude is ignored. */
double squared_gap_to_earth(double r, const Tilt& ai, double u, double RE) {
    double b = ai.sin * portable_math::sin(u * RAD);
    return sq(r * sqrt_or_zero(1 - b * b) - RE) + sq(r * b);
}

/* earth_gap: distance_to_earth_orbit, the distance, AU, between the Earth at solar longitude
   SL (degrees) and the orbit (e, q AU, w and node degrees, inclination ai)
   in the Earth's direction projected on the orbit plane. */
double earth_gap(double E, double Q, double W, double AN, const Tilt& ai, double SL) {
    const EarthOnPlane e = earth_on_orbit_plane(SL, AN, ai);
    double r = Q * (1 + E) / (1 + E * portable_math::cos((e.u - W) * RAD));
    return std::sqrt(squared_gap_to_earth(r, ai, e.u, e.RE));
}

/* ---------------------------------------------------------------------------
   The steps of node_crossing_solutions, the node-crossing method (angles in radians).
   --------------------------------------------------------------------------- */

// Where one solution's crossing iteration ended.
struct Crossing {
    double R1 = CROSSING_START_AU;  // the comet's distance from the Sun at the point, AU
    double R2 = 0;  // the Earth's distance at the point's longitude, AU (last pass)
    double CV = 0;  // cos v of the last pass; outside [-1, 1]: no point at distance R1
    double v = 0;   // the point's true anomaly, radians (negative before perihelion)
    double u = 0;   // its argument of latitude, radians, [0, 2 pi)
    double L = 0;   // its heliocentric ecliptic longitude, radians, [0, 2 pi)
    int passes = 1;  // the pass at which the iteration ended; CROSSING_PASSES + 1
                     // after as many passes without convergence
};

/* iterate_crossing: the point of the orbit at the Earth's distance.
   Given:     before_perihelion  false for the solution after perihelion (+v),
                                 true for the one before (-v)
              SP, ec             semi-latus rectum (AU) and eccentricity of the
                                 geometry
              w, an, ai          argument of perihelion, node (rad), inclination
   Returned:  Crossing; the iteration's record `it` exhausted with the
              distances of the last pass when it does not converge
   Notes:     Starting from R1 = 1 AU, each pass takes the true anomaly v at
              which the comet is at R1 (cos v = (SP/R1 - 1)/e; arccos through
              atan, so 0 when |cos v| >= 1), the point's argument of latitude u
              = w + v and longitude L, and the Earth's distance R2 at L on the
              fixed ellipse (perihelion 1.7962 rad); it stops when |R1 - R2| <
              1e-4 AU and otherwise goes on with R1 = R2, ten passes at most. */
Crossing iterate_crossing(bool before_perihelion, double SP, double ec, double w, double an, const Tilt& ai,
                          NodeCrossingIteration& it) {
    Crossing c;
    for (; c.passes <= CROSSING_PASSES; ++c.passes) {
        c.CV = (SP / c.R1 - 1) / ec;
        c.v = atan_of_quotient(sqrt_or_zero(1 - c.CV * c.CV), c.CV);
        if (c.v < 0) c.v = c.v + PI;
        if (before_perihelion) c.v = -c.v;
        c.u = wrap_turn(w + c.v);
        c.L = longitude_on_tilted_plane(c.u, an, ai.cos);
        c.R2 = EARTH_P_AU / (1 + EARTH_ORBIT_E * portable_math::cos(c.L - EARTH_PERI_RAD));
        if (std::fabs(c.R1 - c.R2) < CROSSING_TOL_AU) break;
        if (c.passes == CROSSING_PASSES) {
            it.exhausted = true;
            it.last_r1_au = c.R1;
            it.last_r2_au = c.R2;
        }
        c.R1 = c.R2;
    }
    return c;
}

/* MissedCrossing, note_no_crossing: the orbit never comes to the Earth's
   distance (cos v left [-1, 1]): the iteration's record, which way the orbit
   misses, and the solar longitude at which solution_at_solar_longitude is to
   be run instead.
   Given:     c      the ended iteration; SP  semi-latus rectum, AU
              LPD    ecliptic longitude of the perihelion, degrees
   Returned:  it.no_crossing with SP, R1 and cos v; PerihelionOutside and LPD
              + 180 (at most 360) when the perihelion lies outside the Earth's
              orbit (cos v > 1: the solar longitude at which the Earth passes
              the perihelion's direction), AphelionInside and LPD when the
              aphelion lies inside it (the Earth passes the aphelion's
              direction). */
struct MissedCrossing {
    EarthOrbitCrossing crossing = EarthOrbitCrossing::Crosses;
    double solar_longitude_deg = 0;
};
void note_no_crossing(const Crossing& c, double SP, double LPD, NodeCrossingIteration& it, MissedCrossing& out) {
    it.no_crossing = true;
    it.semi_latus_rectum_au = SP;
    it.r1_au = c.R1;
    it.cos_v = c.CV;
    if (c.CV > 1) {
        out.crossing = EarthOrbitCrossing::PerihelionOutside;
        out.solar_longitude_deg = LPD + 180;
        if (out.solar_longitude_deg > 360) out.solar_longitude_deg = out.solar_longitude_deg - 360;
    } else {
        out.crossing = EarthOrbitCrossing::AphelionInside;
        out.solar_longitude_deg = LPD;
    }
    // As for the solutions' own longitudes (solution_at_crossing).
    if (out.solar_longitude_deg < 0) out.solar_longitude_deg = wrap_360(out.solar_longitude_deg);
}

// The orientation of an orbit turned about the Sun, radians.
struct Orientation {
    double w, node, incl;
};

/* turn_point_to_node: the orbit turned about the Sun so that the crossing
   point becomes a node at its own longitude L.
   Given:     c       the crossing (v, u, L); an, ai  the input node and
                      inclination, radians
   Returned:  w'      2 pi - v (reduced) when the point is on the ascending
                      side, pi - v on the descending side (1.5708 < u <
                      4.71239): the point is then the ascending node (node' = L)
                      or the descending one (node' = L + pi);
              incl'   asin|sin i cos(L - node)|, mirrored to pi - incl' for a
                      retrograde orbit (cos i < 0); solution_at_solar_longitude's turn uses the same
                      formula, with the Earth's longitude for L. */
Orientation turn_point_to_node(const Crossing& c, double an, const Tilt& ai) {
    Orientation o;
    if (DESCENDING_FROM_RAD < c.u && c.u < DESCENDING_TO_RAD) {
        o.w = wrap_turn(PI - c.v);
        o.node = reduce_turn(PI + c.L);
    } else {
        o.w = reduce_turn(TWO_PI - c.v);
        o.node = c.L;
    }
    o.incl = arcsin_by_atan(std::fabs(ai.sin * portable_math::cos(c.L - an)));
    if (ai.cos < 0) o.incl = PI - o.incl;
    return o;
}

/* comet_velocity_at_crossing: the comet's heliocentric velocity at the
   crossing point, AU/day, equatorial.
   Given:     r, v    distance (AU) and true anomaly (radians) of the point
              ac, ec  semi-major axis (AU) and eccentricity of the geometry
              P, Q    the turned orbit's P and Q, equatorial
   Returned:  sqrt(a) k / r (sqrt(1 - e^2) cos E Q - sin E P), with the
              eccentric anomaly E from cos E = (1 - r/a)/e and
              sin E = sin v r / (sqrt(1 - e^2) a). */
Vec3 comet_velocity_at_crossing(double r, double v, double ac, double ec, const Vec3& P, const Vec3& Q) {
    double cosE = (1 - r / ac) / ec;
    double sinE = portable_math::sin(v) * r / (sqrt_or_zero(1 - ec * ec) * ac);
    double C1 = GAUSS_K * sqrt_or_zero(ac) / r;
    double C2 = C1 * sqrt_or_zero(1 - ec * ec);
    return {C2 * cosE * Q.x - C1 * sinE * P.x, C2 * cosE * Q.y - C1 * sinE * P.y,
            C2 * cosE * Q.z - C1 * sinE * P.z};
}

/* The radiant vector of node_crossing_solutions, AU/day, equatorial: the Earth's velocity, with
   the Earth at heliocentric longitude L (radians) on the equator of node_crossing_solutions's
   constants, minus the comet's velocity Vc. */
Vec3 radiant_from_heliocentric_longitude(double L, const MethodConstants& C, const Vec3& Vc) {
    const auto [sl, cl] = portable_math::sin_cos(L);
    return {-EARTH_VX_AMP * sl - EARTH_VX_OFFSET - Vc.x, EARTH_VY_AMP * cl - C.earth_vy_offset - Vc.y,
            EARTH_VZ_AMP * cl - C.earth_vz_offset - Vc.z};
}

/* solution_at_crossing: one solution of node_crossing_solutions from its crossing.
   Given:     c                  the crossing
              E, Q, W, AN        the input orbit (degrees)
              ec, ac             eccentricity and semi-major axis of the geometry
              an, ai             node (radians) and inclination
   Returned:  the radiant, velocity and solar longitude of the point, the
              turned orientation, and the distance of the input orbit from the
              Earth at that solar longitude (distance_to_earth_orbit with the input e). */
RadiantPrediction solution_at_crossing(const Crossing& c, double E, double Q, double W, double AN, double ec,
                                     double ac, double an, const Tilt& ai) {
    const MethodConstants& C = WADJ_CONST;
    const Orientation o = turn_point_to_node(c, an, ai);
    Vec3 P, Qv;
    orbit_vectors(o.w, o.node, o.incl, P, Qv);
    P = to_equator(P, C.sin_eps);
    Qv = to_equator(Qv, C.sin_eps);
    const Vec3 R = radiant_from_heliocentric_longitude(c.L, C, comet_velocity_at_crossing(c.R1, c.v, ac, ec, P, Qv));

    RadiantPrediction s;
    s.radiant.ra_deg = full_turn(R.y, R.x) / RAD;
    declination_and_speed(R, s);
    // The Sun stands opposite the point's heliocentric longitude.
    double SLONG = c.L / RAD + 180;
    if (SLONG > 360) SLONG = SLONG - 360 * std::trunc(SLONG / 360);
    // Angles given beyond a turn below zero (a node of -7533 degrees) leave
    // the longitude negative: brought into [0, 360), as the Sun's longitude
    // is given and searched.
    if (SLONG < 0) SLONG = wrap_360(SLONG);
    s.solar_longitude_deg = SLONG;
    s.earth_distance_au = earth_gap(E, Q, W, AN, ai, SLONG);
    s.orbit = Orbit{semi_major_axis(Q, E), E, Q, o.w / RAD, o.node / RAD, o.incl / RAD};
    return s;
}

/* ---------------------------------------------------------------------------
   The steps of solution_at_solar_longitude, the perihelion-distance method (angles in degrees).
   --------------------------------------------------------------------------- */

/* turn_earth_point_to_node: the orbit turned so that the point in the Earth's
   direction becomes a node at the Earth.
   Given:     e       the Earth on the orbit plane (x, u); v = u - w, the
                      point's true anomaly, degrees
              SL      the Sun's longitude; AI the inclination, degrees; ai
                      the same in radians
   Returned:  degrees: on the ascending side (-90 < u < 90) w' = -v and
              node' = SL + 180 (at most 360), otherwise w' = 180 - v and node'
              = SL; w' brought below 360 but not yet above 0 (the velocity is
              computed with it so, and solution_at_solar_longitude adds the turn afterwards);
              incl' = asin|cos x sin i|, mirrored to 180 - incl' when i > 90. */
Orientation turn_earth_point_to_node(const EarthOnPlane& e, double v, double SL, double AI, const Tilt& ai) {
    Orientation o;
    if (-90 < e.u && e.u < 90) {
        o.w = -v;
        o.node = SL + 180;
        if (o.node > 360) o.node = o.node - 360;
    } else {
        o.w = 180 - v;
        o.node = SL;
    }
    if (o.w >= 360) o.w = o.w - 360;
    o.incl = arcsin_by_atan(std::fabs(e.cos_x * ai.sin)) / RAD;
    if (AI > 90) o.incl = 180 - o.incl;
    return o;
}

/* comet_velocity_at_earth: the velocity, AU/day, equatorial, of the adjusted
   orbit at the Earth's distance.
   Given:     qp, ec  adjusted perihelion distance (AU), eccentricity
              o       adjusted orientation, degrees
              v       true anomaly of the point, degrees; RE its distance, AU
              sin_eps solution_at_solar_longitude's sine of the obliquity
   Returned:  k / (sqrt(a') RE) (cos E b' Q - sin E a' P) with a' = q'/(1 - e),
              b' = sqrt(1 - e^2) a', cos E = (1 - RE/a')/e and sin E = sin v RE /
              (sqrt(1 - e^2) a'): the same motion as in node_crossing_solutions, in the grouping of
              solution_at_solar_longitude's published form. */
Vec3 comet_velocity_at_earth(double qp, double ec, const Orientation& o, double v, double RE, double sin_eps) {
    double ap = qp / (1 - ec);
    double bp = sqrt_or_zero(1 - ec * ec) * ap;
    Vec3 P, Qv;
    orbit_vectors(o.w * RAD, o.node * RAD, o.incl * RAD, P, Qv);
    Vec3 aP = to_equator({ap * P.x, ap * P.y, ap * P.z}, sin_eps);
    Vec3 bQ = to_equator({bp * Qv.x, bp * Qv.y, bp * Qv.z}, sin_eps);
    double K = GAUSS_K / (sqrt_or_zero(ap) * RE);
    double cosE = (1 - RE / ap) / ec;
    double sinE = portable_math::sin(v * RAD) * RE / (sqrt_or_zero(1 - ec * ec) * ap);
    return {K * (cosE * bQ.x - sinE * aP.x), K * (cosE * bQ.y - sinE * aP.y), K * (cosE * bQ.z - sinE * aP.z)};
}

/* The radiant vector of solution_at_solar_longitude, AU/day, equatorial: the Earth's velocity,
   written with the solar longitude sl (radians; the Earth stands at sl + pi),
   minus the comet's velocity Vc. */
Vec3 radiant_from_solar_longitude(double sl, const MethodConstants& C, const Vec3& Vc) {
    const auto [s, c] = portable_math::sin_cos(sl);
    return {EARTH_VX_AMP * s - EARTH_VX_OFFSET - Vc.x, -EARTH_VY_AMP * c - C.earth_vy_offset - Vc.y,
            -EARTH_VZ_AMP * c - C.earth_vz_offset - Vc.z};
}

}  // namespace

// ---------------------------------------------------------------------------

double distance_to_earth_orbit(double E, double Q, double W, double AN, double AI, double SL) {
    return earth_gap(E, Q, W, AN, tilt_of(AI), SL);
}

NodeCrossingPrediction node_crossing_solutions(double E, double Q, double W, double AN, double AI) {
    NodeCrossingPrediction out;
    MissedCrossing missed;
    // The geometry's eccentricity, semi-major axis and semi-latus rectum.
    double ec = geometric_eccentricity(E);
    double ac = Q / (1 - ec);
    double SP = (1 - ec * ec) * ac;
    double w = W * RAD, an = AN * RAD;
    const Tilt ai = tilt_of(AI);
    // Ecliptic longitude of the perihelion, degrees (for the third solution).
    double LPD = longitude_on_tilted_plane(w, an, ai.cos) / RAD;

    for (size_t k = 0; k < 2; ++k) {
        NodeCrossingIteration& it = out.iterations[k];
        const Crossing c = iterate_crossing(k == 1, SP, ec, w, an, ai, it);
        it.passes = c.passes;
        // The solution is computed even without a crossing (from v = 0), but
        // it is then no meeting with the Earth: not converged either.
        if (c.CV > 1 || c.CV < -1) note_no_crossing(c, SP, LPD, it, missed);
        out.converged[k] = !it.exhausted && !it.no_crossing;
        (k == 0 ? out.after : out.before) = solution_at_crossing(c, E, Q, W, AN, ec, ac, an, ai);
    }
    out.crossing = missed.crossing;
    if (missed.crossing != EarthOrbitCrossing::Crosses)
        out.third = solution_at_solar_longitude(E, Q, W, AN, AI, missed.solar_longitude_deg);
    return out;
}

RadiantPrediction solution_at_solar_longitude(double E, double Q, double W, double AN, double AI, double SL) {
    const MethodConstants& C = QADJ_CONST;
    double ec = geometric_eccentricity(E);
    const Tilt ai = tilt_of(AI);
    // The Earth's direction on the orbit plane and the true anomaly v = u - w
    // of the orbit's point there.
    const EarthOnPlane e = earth_on_orbit_plane(SL, AN, ai);
    double v = e.u - W;

    // Distance on the input orbit there, and the q' that puts the orbit at R_E.
    double D = 1 + ec * portable_math::cos(v * RAD);
    double r = Q * (1 + ec) / D;
    double qp = e.RE * D / (1 + ec);

    Orientation o = turn_earth_point_to_node(e, v, SL, AI, ai);
    const Vec3 R = radiant_from_solar_longitude(SL * RAD, C, comet_velocity_at_earth(qp, ec, o, v, e.RE, C.sin_eps));

    RadiantPrediction s;
    s.radiant.ra_deg = full_turn_deg(R.y, R.x);
    declination_and_speed(R, s);
    if (o.w < 0) o.w = o.w + 360;
    // Distance between the Earth and the unadjusted orbit (distance_to_earth_orbit with e_c).
    s.earth_distance_au = sqrt_or_zero(squared_gap_to_earth(r, ai, e.u, e.RE));
    s.solar_longitude_deg = SL;
    s.orbit = Orbit{semi_major_axis(qp, E), E, qp, o.w, o.node, o.incl};
    return s;
}

}  // namespace kat
