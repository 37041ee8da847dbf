// moid: the Earth's orbit fitted to the solar ephemeris, the local minima of
// the distance between two orbits (MOID), and the theoretical radiants at them.
//
// References:
//   - Earth's mean elements: E. M. Standish, "Keplerian Elements for
//     Approximate Positions of the Major Planets", JPL Solar System Dynamics,
//     Table 1 (1800-2050 AD), Earth-Moon barycentre: a = 1.00000261 AU
//     (+0.00000562/cy), e = 0.01671123 (-0.00004392/cy), longitude of
//     perihelion 102.93768193 deg (+0.32327364 deg/cy), i = -0.00001531 deg.
//   - Published Earth MOIDs (JPL Small-Body Database values as quoted, with
//     the elements of the same solution, in the Wikipedia infoboxes of the
//     bodies): 109P/Swift-Tuttle 0.0009 AU, 3200 Phaethon 0.01955 AU,
//     8P/Tuttle 0.095 AU.
//   - Observed radiants: the IAU Meteor Data Center list of all showers
//     (version 2022-02-28), established solutions; parents' elements from the
//     JPL Small-Body Database (data/parents.csv, see data/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "moid.h"
#include "random_orbits.h"
#include "test_support.h"

using namespace kat;
using kat::testing::ParentBody;
using kat::testing::number_or_nan;
using kat::testing::split_fields;
using kat::testing::trimmed_text;

namespace {

constexpr double PI = 3.141592653589793238462643383280;
constexpr double D2R = PI / 180.0;

// ---- An independent construction of positions on an orbit -------------------------
// Perifocal coordinates turned by the rotations R3(-Omega) R1(-i) R3(-omega),
// written out as matrix products (not the P, Q formulas of the library).
struct M3 {
    double m[3][3];
};
M3 mul(const M3& a, const M3& b) {
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c.m[i][j] += a.m[i][k] * b.m[k][j];
    return c;
}
M3 rot_z(double a) { return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }
M3 rot_x(double a) { return {{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}}; }

Vec3 position_ref(const Orbit& o, double v_deg) {
    const double v = v_deg * D2R;
    const double r = o.q_au * (1 + o.e) / (1 + o.e * std::cos(v));
    const M3 R = mul(mul(rot_z(o.node_deg * D2R), rot_x(o.incl_deg * D2R)), rot_z(o.peri_deg * D2R));
    const double pf[3] = {r * std::cos(v), r * std::sin(v), 0};
    Vec3 out;
    out.x = R.m[0][0] * pf[0] + R.m[0][1] * pf[1];
    out.y = R.m[1][0] * pf[0] + R.m[1][1] * pf[1];
    out.z = R.m[2][0] * pf[0] + R.m[2][1] * pf[1];
    return out;
}

double dist(const Vec3& a, const Vec3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
double dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(const Vec3& a) { return std::sqrt(dot3(a, a)); }

// Angle between two directions, degrees.
double separation_deg(double ra1, double de1, double ra2, double de2) {
    const double c = std::sin(de1 * D2R) * std::sin(de2 * D2R) +
                     std::cos(de1 * D2R) * std::cos(de2 * D2R) * std::cos((ra1 - ra2) * D2R);
    return std::acos(std::clamp(c, -1.0, 1.0)) / D2R;
}

// Difference of two longitudes, degrees, in (-180, 180].
double dlon(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

std::string orbit_text(const Orbit& o) {
    char b[160];
    std::snprintf(b, sizeof b, "{q %.6g, e %.6g, i %.6g, w %.6g, node %.6g}", o.q_au, o.e, o.incl_deg, o.peri_deg,
                  o.node_deg);
    return b;
}

// ---------------------------------------------------------------------------
// The Earth's orbit from the solar ephemeris
// ---------------------------------------------------------------------------

TEST(EarthOrbitFromEphemeris, AgreesWithPublishedMeanElements) {
    // Standish's mean elements (see the header) at each epoch, against the
    // ellipse fitted to sun_position. The tolerances are what a year's fit of a
    // perturbed orbit can be expected to hold: 2e-5 AU in a, 5e-5 in e, 0.1
    // degree in the longitude of perihelion (0.1 degree moves the Earth by
    // 3e-5 AU), 0.01 degree in i.
    for (double epoch : {1950.0, 2000.0, 2040.0}) {
        const double T = (epoch - 2000.0) / 100.0;
        const double a_pub = 1.00000261 + 0.00000562 * T;
        const double e_pub = 0.01671123 - 0.00004392 * T;
        const double varpi_pub = 102.93768193 + 0.32327364 * T;
        const EarthOrbit E = earth_orbit_from_ephemeris(epoch);
        ASSERT_EQ(E.status, MoidStatus::Ok);
        const Orbit& o = E.orbit;
        EXPECT_NEAR(o.q_au / (1 - o.e), a_pub, 2e-5) << "a (AU) at " << epoch;
        EXPECT_NEAR(o.e, e_pub, 5e-5) << "e at " << epoch;
        EXPECT_NEAR(dlon(o.node_deg + o.peri_deg, varpi_pub), 0.0, 0.1) << "longitude of perihelion (deg) at " << epoch;
        EXPECT_LT(o.incl_deg, 0.01) << "inclination (deg) on the ecliptic J2000.0 at " << epoch;
        // The ephemeris' Earth lies on the ellipse to within its periodic
        // terms (Moon 3e-5 AU, planets).
        EXPECT_LT(E.rms_residual_au, 5e-5) << epoch;
        EXPECT_LT(E.max_residual_au, 1e-4) << epoch;
        EXPECT_DOUBLE_EQ(E.epoch_year, epoch);
    }
}

TEST(EarthOrbitFromEphemeris, RejectsAnEpochThatIsNotANumber) {
    EXPECT_EQ(earth_orbit_from_ephemeris(std::nan("")).status, MoidStatus::BadEpoch);
    EXPECT_EQ(earth_orbit_from_ephemeris(INFINITY).status, MoidStatus::BadEpoch);
}

// ---------------------------------------------------------------------------
// Positions and velocities on an orbit
// ---------------------------------------------------------------------------

TEST(OrbitPoint, PositionsAndTwoBodyIntegrals) {
    // For each orbit and anomaly: the position agrees with the independent
    // rotation-matrix construction, and the velocity satisfies the vis-viva
    // law v^2 = k^2 (2/r - 1/a) and |r x v| = k sqrt(p) (e = 1: 1/a = 0).
    const double k = moid_const::GAUSS_K;
    const Orbit orbits[] = {
        {0, 0.0, 1.0, 0.0, 0.0, 0.0},      {0, 0.5, 0.5, 30.0, 200.0, 90.0}, {0, 0.99, 0.9, 300.0, 10.0, 180.0},
        {0, 1.0, 0.3, 120.0, 80.0, 45.0},  {0, 1.5, 2.0, 250.0, 330.0, 135.0},
    };
    for (const Orbit& o : orbits) {
        const double vlim = o.e >= 1 ? std::acos(-1.0 / o.e) / D2R - 1.0 : 180.0;
        for (double v : {-0.9 * vlim, -40.0, 0.0, 17.0, 0.9 * vlim}) {
            const OrbitPoint pt = orbit_point(o, v);
            EXPECT_LT(dist(pt.position_au, position_ref(o, v)), 1e-12) << orbit_text(o) << " v " << v;
            const double r = len(pt.position_au);
            const double inv_a = (1 - o.e) / o.q_au;
            EXPECT_NEAR(dot3(pt.velocity_au_day, pt.velocity_au_day), k * k * (2 / r - inv_a), 1e-15)
                << orbit_text(o) << " v " << v;
            const Vec3& R = pt.position_au;
            const Vec3& V = pt.velocity_au_day;
            const Vec3 h{R.y * V.z - R.z * V.y, R.z * V.x - R.x * V.z, R.x * V.y - R.y * V.x};
            EXPECT_NEAR(len(h), k * std::sqrt(o.q_au * (1 + o.e)), 1e-15) << orbit_text(o) << " v " << v;
        }
    }
}

// ---------------------------------------------------------------------------
// The minima of the distance between two orbits
// ---------------------------------------------------------------------------

// Geometries whose minima are known in closed form.
TEST(OrbitDistanceMinima, ClosedFormCases) {
    struct Expected {
        double distance_au;
        Vec3 a, b;  // the two points
    };
    struct Case {
        const char* what;
        Orbit a, b;
        std::vector<Expected> minima;  // in any order
    };
    const double c40 = std::cos(40 * D2R), s40 = std::sin(40 * D2R);
    const double c120 = std::cos(120 * D2R), s120 = std::sin(120 * D2R);
    const Orbit unit_circle{0, 0.0, 1.0, 0.0, 0.0, 0.0};
    const Case cases[] = {
        // Concentric circles of radius 1 and 1.5 in planes 30 degrees apart:
        // nearest along the line of nodes (longitude 40 and 220), 0.5 AU.
        {"circles r=1, r=1.5 at i=30", unit_circle, {0, 0.0, 1.5, 0.0, 40.0, 30.0},
         {{0.5, {c40, s40, 0}, {1.5 * c40, 1.5 * s40, 0}}, {0.5, {-c40, -s40, 0}, {-1.5 * c40, -1.5 * s40, 0}}}},
        // Unit circles at right angles: they meet at the nodes (+-1, 0, 0).
        {"unit circles at i=90", unit_circle, {0, 0.0, 1.0, 0.0, 0.0, 90.0},
         {{0.0, {1, 0, 0}, {1, 0, 0}}, {0.0, {-1, 0, 0}, {-1, 0, 0}}}},
        // A coplanar ellipse q = 0.5, e = 0.5 crosses the unit circle where
        // r = 0.75/(1 + 0.5 cos v) = 1: v = +-120 degrees.
        {"coplanar ellipse, prograde", {0, 0.5, 0.5, 0.0, 0.0, 0.0}, unit_circle,
         {{0.0, {c120, s120, 0}, {c120, s120, 0}}, {0.0, {c120, -s120, 0}, {c120, -s120, 0}}}},
        // The same ellipse run backwards (i = 180) crosses at the same places.
        {"coplanar ellipse, retrograde", {0, 0.5, 0.5, 0.0, 0.0, 180.0}, unit_circle,
         {{0.0, {c120, s120, 0}, {c120, s120, 0}}, {0.0, {c120, -s120, 0}, {c120, -s120, 0}}}},
        // A parabola q = 0.5 in the plane x-z (i = 90, perihelion at the
        // node): x = 0.5 - z^2/2, whose squared distance from the unit circle
        // (0.5 + z^2/2)^2 + z^2 is least at z = 0: one minimum, 0.5 AU.
        {"parabola perpendicular", {0, 1.0, 0.5, 0.0, 0.0, 90.0}, unit_circle, {{0.5, {0.5, 0, 0}, {1, 0, 0}}}},
        // A hyperbola e = 2 in the same place: flatter still, the same single minimum.
        {"hyperbola perpendicular", {0, 2.0, 0.5, 0.0, 0.0, 90.0}, unit_circle, {{0.5, {0.5, 0, 0}, {1, 0, 0}}}},
    };
    for (const Case& c : cases) {
        const MoidResult m = orbit_distance_minima(c.a, c.b);
        ASSERT_EQ(m.status, MoidStatus::Ok) << c.what;
        ASSERT_EQ(m.minima.size(), c.minima.size()) << c.what;
        for (const Expected& x : c.minima) {
            bool found = false;
            for (const MoidMinimum& got : m.minima) {
                if (dist(got.a.position_au, x.a) < 1e-7 && dist(got.b.position_au, x.b) < 1e-7) {
                    found = true;
                    EXPECT_NEAR(got.distance_au, x.distance_au, 1e-9) << c.what;
                }
            }
            EXPECT_TRUE(found) << c.what << ": no minimum at (" << x.a.x << ", " << x.a.y << ", " << x.a.z << ")";
        }
    }
}

// Random orbit pairs against a brute-force search on a grid three times finer:
// the reported minimum is a true distance between points of the two orbits
// (checked with the independent position construction), it is not above the
// best of the fine grid, every reported minimum is a critical point (the
// connecting segment perpendicular to both orbits) and no small move of
// either point brings them closer.
TEST(OrbitDistanceMinima, AgreesWithBruteForceOnRandomPairs) {
    kat::testing::Rng rng{20240517};
    auto random_orbit = [&](bool earth_like) {
        Orbit o;
        o.q_au = earth_like ? 0.98 + 0.04 * rng.uniform() : 0.1 + 1.9 * rng.uniform();
        o.e = earth_like ? 0.02 * rng.uniform() : 0.95 * rng.uniform();
        o.incl_deg = earth_like ? 0.0 : 180.0 * rng.uniform();
        o.peri_deg = 360.0 * rng.uniform();
        o.node_deg = 360.0 * rng.uniform();
        return o;
    };
    constexpr int kFine = 2160;
    for (int n = 0; n < 16; ++n) {
        const Orbit a = random_orbit(false);
        const Orbit b = random_orbit(n % 2 == 0);
        const MoidResult m = orbit_distance_minima(a, b);
        ASSERT_EQ(m.status, MoidStatus::Ok);
        ASSERT_FALSE(m.minima.empty());

        // Brute force on the fine grid, positions from the rotation matrices.
        std::vector<Vec3> pa(kFine), pb(kFine);
        for (int i = 0; i < kFine; ++i) {
            pa[i] = position_ref(a, 360.0 * i / kFine);
            pb[i] = position_ref(b, 360.0 * i / kFine);
        }
        double best2 = INFINITY;
        for (const Vec3& x : pa) {
            for (const Vec3& y : pb) {
                const double dx = x.x - y.x, dy = x.y - y.y, dz = x.z - y.z;
                best2 = std::min(best2, dx * dx + dy * dy + dz * dz);
            }
        }
        const double best = std::sqrt(best2);
        EXPECT_LE(m.minima.front().distance_au, best + 1e-12) << orbit_text(a) << " " << orbit_text(b);

        double previous = 0;
        for (const MoidMinimum& mm : m.minima) {
            EXPECT_GE(mm.distance_au, previous) << "minima sorted by distance";
            previous = mm.distance_au;
            const Vec3 xa = position_ref(a, mm.a.true_anomaly_deg);
            const Vec3 xb = position_ref(b, mm.b.true_anomaly_deg);
            EXPECT_LT(dist(xa, mm.a.position_au), 1e-12);
            EXPECT_LT(dist(xb, mm.b.position_au), 1e-12);
            EXPECT_NEAR(dist(xa, xb), mm.distance_au, 1e-12);
            const Vec3 d{xa.x - xb.x, xa.y - xb.y, xa.z - xb.z};
            if (mm.distance_au > 1e-6) {
                EXPECT_LT(std::fabs(dot3(d, mm.a.velocity_au_day)) / (len(d) * len(mm.a.velocity_au_day)), 1e-7);
                EXPECT_LT(std::fabs(dot3(d, mm.b.velocity_au_day)) / (len(d) * len(mm.b.velocity_au_day)), 1e-7);
            }
            for (double du : {-1e-4, 0.0, 1e-4}) {
                for (double dw : {-1e-4, 0.0, 1e-4}) {
                    const double moved = dist(position_ref(a, mm.a.true_anomaly_deg + du),
                                              position_ref(b, mm.b.true_anomaly_deg + dw));
                    EXPECT_GE(moved, mm.distance_au - 1e-13) << "not a local minimum";
                }
            }
        }

        // Swapping the orbits swaps the points and keeps the distances.
        const MoidResult s = orbit_distance_minima(b, a);
        ASSERT_EQ(s.minima.size(), m.minima.size()) << orbit_text(a) << " " << orbit_text(b);
        for (std::size_t k = 0; k < m.minima.size(); ++k)
            EXPECT_NEAR(s.minima[k].distance_au, m.minima[k].distance_au, 1e-12);
    }
}

TEST(OrbitDistanceMinima, NearlyParabolicAndNearlyEclipticOrbits) {
    // e close to 1 (aphelion 2e5 AU) and i close to 0 or 180: the search
    // still finds both crossings of an orbit whose perihelion lies inside
    // the Earth's and agrees with the brute force near the crossings.
    const Orbit earth{0, 0.0, 1.0, 0.0, 0.0, 0.0};
    const Orbit cases[] = {
        {0, 0.99999, 0.5, 30.0, 0.0, 1e-7},
        {0, 0.99999, 0.5, 30.0, 0.0, 179.9999999},
        {0, 1.0 - 1e-12, 0.5, 30.0, 100.0, 0.001},
    };
    for (const Orbit& o : cases) {
        const MoidResult m = orbit_distance_minima(o, earth);
        ASSERT_EQ(m.status, MoidStatus::Ok);
        // The orbit nearly in the ecliptic crosses the unit circle twice
        // where r = 1: cos v = (p - 1)/e.
        const double v = std::acos((o.q_au * (1 + o.e) - 1) / o.e) / D2R;
        ASSERT_GE(m.minima.size(), 2u) << orbit_text(o);
        for (int k = 0; k < 2; ++k) {
            // At most the height of the crossing point above the ecliptic.
            EXPECT_LE(m.minima[k].distance_au, std::sin(o.incl_deg * D2R) + 1e-9) << orbit_text(o);
            EXPECT_NEAR(std::fabs(dlon(m.minima[k].a.true_anomaly_deg, 0.0)), v, 1e-3) << orbit_text(o);
        }
    }
}

// The one-dimensional search against the grid search it replaced, on random
// orbits of every kind against the Earth's orbit and on the cases that are
// hard for it: the same minima (count, distances within 1e-8 AU, points within
// 1e-6 AU), in either order of the pair. (bench/moid_study.cpp runs the same
// comparison on 10 000 orbits.)
TEST(OrbitDistanceMinima, OneDimensionalSearchFindsTheGridsMinima) {
    const Orbit earth = earth_orbit_from_ephemeris(2000.0).orbit;
    const double earth_peri = earth.node_deg + earth.peri_deg;
    std::vector<std::pair<std::string, Orbit>> cases = {
        // A polar orbit whose projection on the ecliptic runs along the
        // Earth's line of apsides, through the centre of its orbit: points
        // with four normals to the Earth's ellipse (the grid's case).
        {"polar, over the centre", {0, 0.5, 0.5, 90.0, earth_peri, 90.0}},
        {"polar, open, over the centre", {0, 1.5, 0.3, 90.0, earth_peri + 180.0, 90.0}},
        // Coplanar orbits crossing the Earth's, and one inside it nearly
        // tangent at aphelion.
        {"coplanar crossing", {0, 0.6, 0.4, 10.0, 0.0, 0.0}},
        {"coplanar retrograde", {0, 0.6, 0.4, 10.0, 0.0, 180.0}},
        {"coplanar, tangent inside", {0, 0.0167, 0.9669, earth_peri - 180.0, 0.0, 1e-6}},
        // Small perihelia at high eccentricity, a hyperbola, a near circle
        // just outside the Earth's.
        {"sungrazer", {0, 0.99, 0.05, 40.0, 200.0, 144.0}},
        {"hyperbolic", {0, 2.9, 0.9, 300.0, 15.0, 3.0}},
        {"near circle outside", {0, 0.001, 1.05, 0.0, 0.0, 0.5}},
        // The Earth's own orbit, and a concentric coplanar circle: the
        // distance is the same all along (the grid's minima).
        {"the Earth's orbit", earth},
        {"concentric circle", {0, 0.0, 1.2, 0.0, earth.node_deg, earth.incl_deg}},
    };
    kat::testing::Rng rng{20261219};
    for (int k = 0; k < 150; ++k) cases.push_back({"random " + std::to_string(k), kat::testing::random_moid_orbit(rng)});
    for (const auto& [what, o] : cases) {
        const MoidResult grid = orbit_distance_minima_by_grid(o, earth);
        for (const bool swapped : {false, true}) {
            const MoidResult fast = swapped ? orbit_distance_minima(earth, o) : orbit_distance_minima(o, earth);
            ASSERT_EQ(fast.status, MoidStatus::Ok) << what;
            ASSERT_EQ(fast.minima.size(), grid.minima.size()) << what << " " << orbit_text(o) << " swapped " << swapped;
            for (std::size_t m = 0; m < grid.minima.size(); ++m) {
                const MoidMinimum& g = grid.minima[m];
                const OrbitPoint& on_orbit = swapped ? fast.minima[m].b : fast.minima[m].a;
                const OrbitPoint& on_earth = swapped ? fast.minima[m].a : fast.minima[m].b;
                EXPECT_NEAR(fast.minima[m].distance_au, g.distance_au, 1e-8) << what << " minimum " << m;
                EXPECT_LT(dist(on_orbit.position_au, g.a.position_au), 1e-6) << what << " minimum " << m;
                EXPECT_LT(dist(on_earth.position_au, g.b.position_au), 1e-6) << what << " minimum " << m;
            }
        }
    }
}

TEST(OrbitDistanceMinima, RejectsWhatItCannotTake) {
    const Orbit ok{0, 0.5, 1.0, 20.0, 30.0, 10.0};
    EXPECT_EQ(orbit_distance_minima({0, 0.5, 0.0, 0, 0, 0}, ok).status, MoidStatus::BadOrbitA);
    EXPECT_EQ(orbit_distance_minima(ok, {0, -0.1, 1.0, 0, 0, 0}).status, MoidStatus::BadOrbitB);
    EXPECT_EQ(orbit_distance_minima(ok, {0, 0.1, 1.0, 0, 0, std::nan("")}).status, MoidStatus::BadOrbitB);
    MoidOptions small;
    small.grid_a = 8;
    EXPECT_EQ(orbit_distance_minima(ok, ok, small).status, MoidStatus::BadOptions);
    MoidOptions few;
    few.scan = 8;
    EXPECT_EQ(orbit_distance_minima(ok, ok, few).status, MoidStatus::BadOptions);
    MoidOptions near;
    near.open_orbit_max_r_au = 0.5;  // inside the perihelion: nothing to follow
    EXPECT_EQ(orbit_distance_minima(ok, ok, near).status, MoidStatus::BadOptions);
}

// Published Earth MOIDs: the elements and the MOID of each body from one
// source (see the header), against the ellipse fitted at J2000.0, within
// 0.002 AU. (The rounding of the published elements moves the MOID by less
// than 0.0005 AU.)
TEST(OrbitDistanceMinima, PublishedEarthMoids) {
    struct Case {
        const char* body;
        Orbit orbit;
        double moid_au;
    };
    const Case cases[] = {
        {"109P/Swift-Tuttle (epoch 1995)", {0, 0.9632, 0.9595, 153.00, 139.44, 113.45}, 0.0009},
        {"3200 Phaethon (epoch 2019 Apr 27)", {0, 0.88990, 0.13998, 322.19, 265.22, 22.260}, 0.01955},
        {"8P/Tuttle (epoch 2022 Jan 21)", {0, 0.82023, 1.026, 207.49, 270.20, 54.911}, 0.095},
    };
    const EarthOrbit earth = earth_orbit_from_ephemeris(2000.0);
    for (const Case& c : cases) {
        const MoidResult m = orbit_distance_minima(c.orbit, earth.orbit);
        ASSERT_EQ(m.status, MoidStatus::Ok) << c.body;
        ASSERT_FALSE(m.minima.empty()) << c.body;
        EXPECT_NEAR(m.minima.front().distance_au, c.moid_au, 0.002) << c.body;
    }
}

// ---------------------------------------------------------------------------
// The radiant at the closest approach
// ---------------------------------------------------------------------------

// A hand-made case: the Earth on the unit circle, a parabola q = 1 at right
// angles to it (i = 90, perihelion at the ascending node, node 0). They meet
// at (1, 0, 0): the Earth moves along +y at k, the comet along +z at k sqrt(2)
// (parabolic speed at 1 AU). V_g = (0, -k, k sqrt 2), |V_g| = k sqrt 3 =
// 29.7847 x 1.7321 = 51.5886 km/s; the meteors come from -V_g = (0, k,
// -k sqrt 2): ecliptic longitude 90, latitude -arcsin(sqrt(2/3)) = -54.7356
// deg. On the equator (obliquity 23.43929111): y' = y cos e - z sin e =
// 0.854492, z' = y sin e + z cos e = -0.519464 (unit vector): RA 90,
// Dec -31.2963. The Earth is at heliocentric longitude 0: solar longitude 180.
TEST(RadiantsAtMoid, HandComputedCrossingAtRightAngles) {
    const Orbit earth{0, 0.0, 1.0, 0.0, 0.0, 0.0};
    const Orbit comet{0, 1.0, 1.0, 0.0, 0.0, 90.0};
    const MoidRadiants r = radiants_at_moid(comet, earth);
    ASSERT_EQ(r.status, MoidStatus::Ok);
    ASSERT_EQ(r.radiants.size(), 1u);
    const CloseApproachRadiant& x = r.radiants[0];
    EXPECT_NEAR(x.moid_au, 0.0, 1e-12);
    EXPECT_NEAR(x.vg_kms, 51.58860, 1e-4);
    EXPECT_NEAR(x.ecliptic_lon_deg, 90.0, 1e-6);
    EXPECT_NEAR(x.ecliptic_lat_deg, -54.735610, 1e-6);
    EXPECT_NEAR(x.radiant.ra_deg, 90.0, 1e-6);
    EXPECT_NEAR(x.radiant.dec_deg, -31.296319, 1e-6);
    EXPECT_NEAR(x.solar_longitude_deg, 180.0, 1e-6);
    EXPECT_TRUE(x.ascending);
}

TEST(RadiantsAtMoid, ThresholdAndStatus) {
    const Orbit earth{0, 0.0, 1.0, 0.0, 0.0, 0.0};
    // Circle of radius 1.3 inclined 30 degrees: two minima of 0.3 AU.
    const Orbit far{0, 0.0, 1.3, 0.0, 40.0, 30.0};
    EXPECT_TRUE(radiants_at_moid(far, earth).radiants.empty());          // default 0.2 AU
    EXPECT_EQ(radiants_at_moid(far, earth, 0.31).radiants.size(), 2u);  // both nodes
    EXPECT_EQ(radiants_at_moid({0, 0.5, 0, 0, 0, 0}, earth).status, MoidStatus::BadOrbitA);
    EXPECT_EQ(radiants_at_moid(far, {0, -1, 1, 0, 0, 0}).status, MoidStatus::BadOrbitB);
    EXPECT_EQ(radiants_at_moid(far, earth, 0.0).status, MoidStatus::BadOptions);
    EXPECT_EQ(radiants_at_moid(far, earth, std::nan("")).status, MoidStatus::BadOptions);
}

// ---------------------------------------------------------------------------
// Validation: the parents of eight showers against the IAU MDC radiants
// ---------------------------------------------------------------------------

// The shipped data (data/README.md: sources).
std::string data_dir() { return std::string(KAT_SOURCE_DIR) + "/data"; }

// The established solutions' radiants of a shower, each quantity the median
// over the solutions that give it (one stray solution does not move it).
struct Observed {
    double slong_deg, ra_deg, dec_deg, vg_kms;
    int solutions;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::map<std::string, Observed> read_established(const std::string& path) {
    std::map<std::string, std::vector<std::vector<double>>> by_code;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split_fields(line, '|');
        if (f.size() < 13 || trimmed_text(f[6]) != "1") continue;
        by_code[trimmed_text(f[3])].push_back({number_or_nan(f[7]), number_or_nan(f[8]), number_or_nan(f[9]),
                                       number_or_nan(f[12])});
    }
    std::map<std::string, Observed> out;
    for (const auto& [code, sols] : by_code) {
        std::vector<double> q[4];
        for (const auto& s : sols)
            for (int k = 0; k < 4; ++k)
                if (std::isfinite(s[k])) q[k].push_back(s[k]);
        if (q[0].empty() || q[1].empty() || q[2].empty() || q[3].empty()) continue;
        out[code] = {median(q[0]), median(q[1]), median(q[2]), median(q[3]), static_cast<int>(sols.size())};
    }
    return out;
}

TEST(RadiantsAtMoid, ParentsAgainstIauEstablishedShowers) {
    const std::string dir = data_dir();
    const std::vector<ParentBody> parents = kat::testing::read_parent_bodies(dir + "/parents.csv");
    const std::map<std::string, Observed> observed = read_established(dir + "/iau_mdc_showers.psv");
    ASSERT_FALSE(parents.empty() || observed.empty()) << "shipped data not found in " << dir;

    const EarthOrbit earth = earth_orbit_from_ephemeris(2000.0);
    ASSERT_EQ(earth.status, MoidStatus::Ok);
    std::printf("%-22s %-4s %7s %7s %6s %6s %7s | %7s %6s %6s %7s | %6s %6s %6s\n", "parent", "show", "MOID",
                "RA", "Dec", "Vg", "Lsun", "RA", "Dec", "Vg", "Lsun", "dsky", "dVg", "dLsun");
    int shower_count = 0;
    for (const ParentBody& p : parents) {
        ASSERT_FALSE(orbit_defect(p.orbit).has_value()) << p.body;
        const MoidRadiants r = radiants_at_moid(p.orbit, earth.orbit);
        ASSERT_EQ(r.status, MoidStatus::Ok) << p.body;
        // Each shower of the parent is matched with the predicted radiant
        // nearest it in solar longitude (1P/Halley has one per node).
        ASSERT_GE(r.radiants.size(), p.showers.size()) << p.body << ": one close approach per shower";
        for (const std::string& code : p.showers) {
            const auto it = observed.find(code);
            ASSERT_NE(it, observed.end()) << code;
            const Observed& o = it->second;
            const CloseApproachRadiant* best = nullptr;
            for (const CloseApproachRadiant& x : r.radiants)
                if (!best || std::fabs(dlon(x.solar_longitude_deg, o.slong_deg)) < std::fabs(dlon(best->solar_longitude_deg, o.slong_deg)))
                    best = &x;
            const double dsky = separation_deg(best->radiant.ra_deg, best->radiant.dec_deg, o.ra_deg, o.dec_deg);
            const double dvg = best->vg_kms - o.vg_kms;
            const double dsl = dlon(best->solar_longitude_deg, o.slong_deg);
            std::printf("%-22s %-4s %7.4f %7.2f %6.2f %6.2f %7.2f | %7.2f %6.2f %6.2f %7.2f | %6.2f %+6.2f %+6.2f\n",
                        p.body.c_str(), code.c_str(), best->moid_au, best->radiant.ra_deg, best->radiant.dec_deg, best->vg_kms,
                        best->solar_longitude_deg, o.ra_deg, o.dec_deg, o.vg_kms, o.slong_deg, dsky, dvg, dsl);
            ++shower_count;
            // Every approach gets its shower's date right within a few days.
            EXPECT_LT(std::fabs(dsl), 5.0) << p.body << " " << code << ": solar longitude";
            if (best->moid_au < 0.05) {
                // The closest-approach method's promise for orbits that come
                // within 0.05 AU of the Earth's.
                EXPECT_LE(dsky, 2.0) << p.body << " " << code << ": radiant (deg)";
                EXPECT_LE(std::fabs(dvg), 1.0) << p.body << " " << code << ": Vg (km/s)";
                EXPECT_LE(std::fabs(dsl), 2.0) << p.body << " " << code << ": solar longitude (deg)";
            }
        }
    }
    EXPECT_EQ(shower_count, 8);
}

}  // namespace
