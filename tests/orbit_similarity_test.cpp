// orbit_similarity: the D-criteria of Southworth & Hawkins (D_SH), Drummond
// (D_D) and Jopek (D_H), and the nearest showers of a list.
//
// The formulas are checked three ways: values computed by hand from the
// published formulas (the steps in the comments), an independent geometric
// evaluation of the same quantities from orbit vectors on random pairs, and
// the limiting forms each criterion reduces to when only one element differs.
// The association is checked on the IAU Meteor Data Center list with the
// parents of known showers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit_similarity.h"
#include "test_support.h"

using namespace kat;
using kat::testing::number_or_nan;
using kat::testing::split_fields;
using kat::testing::trimmed_text;

namespace {

constexpr double PI = 3.141592653589793238462643383280;
constexpr double D2R = PI / 180.0;

struct V3 {
    double x, y, z;
};
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 unit(const V3& a) {
    const double n = std::sqrt(dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

// Perihelion direction P and orbit normal h of an orbit, from the rotation
// R3(-Omega) R1(-i) R3(-omega) applied to the perifocal x and z axes.
void frame(const Orbit& o, V3& P, V3& h) {
    const double w = o.peri_deg * D2R, n = o.node_deg * D2R, i = o.incl_deg * D2R;
    // R3(n) R1(i) R3(w) (1, 0, 0) and R3(n) R1(i) (0, 0, 1).
    const V3 after_w{std::cos(w), std::sin(w), 0};
    const V3 after_i{after_w.x, after_w.y * std::cos(i), after_w.y * std::sin(i)};
    P = {after_i.x * std::cos(n) - after_i.y * std::sin(n), after_i.x * std::sin(n) + after_i.y * std::cos(n),
         after_i.z};
    const V3 z_i{0, -std::sin(i), std::cos(i)};
    h = {z_i.x * std::cos(n) - z_i.y * std::sin(n), z_i.x * std::sin(n) + z_i.y * std::cos(n), z_i.z};
}

// The three criteria evaluated from geometry: I_BA the angle between the
// normals, Pi_BA the difference of the angles from the line of intersection
// of the planes to each perihelion (in each orbit's sense of motion),
// theta_BA the angle between the perihelion directions.
struct Reference {
    double dsh, dd, dh;
};
Reference geometric(const Orbit& A, const Orbit& B) {
    V3 PA, hA, PB, hB;
    frame(A, PA, hA);
    frame(B, PB, hB);
    const double I = std::acos(std::clamp(dot(hA, hB), -1.0, 1.0));
    const V3 N = unit(cross(hA, hB));
    const double aA = std::atan2(dot(PA, cross(hA, N)), dot(PA, N));
    const double aB = std::atan2(dot(PB, cross(hB, N)), dot(PB, N));
    const double Pi = aB - aA;
    const double theta = std::acos(std::clamp(dot(PA, PB), -1.0, 1.0));
    const double de = B.e - A.e, dq = B.q_au - A.q_au, me = (A.e + B.e) / 2;
    const double cI = 2 * std::sin(I / 2), cP = 2 * std::sin(Pi / 2);
    const double rq = dq / (A.q_au + B.q_au), re = de / (A.e + B.e);
    return {std::sqrt(de * de + dq * dq + cI * cI + me * me * cP * cP),
            std::sqrt(re * re + rq * rq + (I / PI) * (I / PI) + me * me * (theta / PI) * (theta / PI)),
            std::sqrt(de * de + rq * rq + cI * cI + me * me * cP * cP)};
}

// ---------------------------------------------------------------------------
// Values from the published formulas, by hand
// ---------------------------------------------------------------------------

TEST(DCriteria, HandComputedValues) {
    struct Case {
        const char* what;
        Orbit a, b;
        double dsh, dd, dh;
    };
    const Case cases[] = {
        // A = 109P/Swift-Tuttle (JPL SBDB, data/parents.csv), B = the
        // Perseids of Jopek et al. 2003 (IAU MDC, PER solution 2).
        //   dOmega = 139.4 - 139.38119 = 0.01881 deg
        //   2 sin(di/2) = 2 sin(-0.75382/2 deg) = -0.01315655
        //   2 sin(dOmega/2) = 0.00032830; sin iA sin iB = 0.84631907
        //   (2 sin(I/2))^2 = 0.00017309 + 0.84631907 x 1.0778e-7 = 0.00017319,
        //   I = 0.754019 deg
        //   arcsin arg = cos(113.07691) sin(0.009405) / cos(0.377009) = -6.43420e-5
        //   Pi = 150.3 - 152.98217 + 2 arcsin(arg) = -2.682170 - 0.007373 = -2.689543 deg
        //   (2 sin(Pi/2))^2 = 0.00220309
        //   de = -0.01222576, dq = -0.01151616, (eA+eB)/2 = 0.95711288
        //   D_SH^2 = 1.49469e-4 + 1.32622e-4 + 1.73186e-4 + 0.9160650 x 0.00220309
        //          = 0.00247341 -> D_SH = 0.0497338
        //   D_H: dq/(qA+qB) = -0.00603725 -> D_H = 0.0487573
        //   D_D: de/(eA+eB) = -0.00638679; perihelia (l, b) = (330.85367, 24.62873)
        //   and (331.81381, 27.19881) deg, theta = 2.711255 deg;
        //   D_D^2 = 4.07911e-5 + 3.64484e-5 + (0.754019/180)^2 + 0.9160650 (2.711255/180)^2
        //   -> D_D = 0.0173961
        {"109P and PER (Jopek 2003)",
         {0, 0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382},
         {0, 0.951, 0.948, 150.3, 139.4, 112.7},
         0.0497337881, 0.0173960858, 0.0487573192},
        // Nodes on either side of 0 (|dOmega| > 180: the arcsin changes sign).
        //   A = (q 0.9, e 0.7, i 30, w 100, node 355), B = (1.0, 0.8, 40, 110, 5)
        //   dOmega = 5 - 355 = -350 deg, rho = -1
        //   2 sin(di/2) = 0.17431149, 2 sin(dOmega/2) = -0.17431149,
        //   sin 30 sin 40 = 0.32139380
        //   (2 sin(I/2))^2 = 0.03038449 + 0.00976540 = 0.04014988, I = 11.499898 deg
        //   arcsin arg = cos 35 sin(-175) / cos(5.749949) = -0.07175483,
        //   2 arcsin = -8.229570 deg
        //   Pi = 10 - (-8.229570) = 18.229570 deg, (2 sin(Pi/2))^2 = 0.10037854
        //   D_SH^2 = 0.01 + 0.01 + 0.04014988 + 0.5625 x 0.10037854 = 0.11661281
        //   -> D_SH = 0.3414862; D_H (dq/(qA+qB) = 0.05263158) = 0.3307309
        //   D_D: de/(eA+eB) = 0.06666667; perihelia (96.50839, 29.49870) and
        //   (120.41377, 37.15855) deg, theta = 21.318731 deg -> D_D = 0.1385159
        {"nodes across 0",
         {0, 0.7, 0.9, 100.0, 355.0, 30.0},
         {0, 0.8, 1.0, 110.0, 5.0, 40.0},
         0.3414861813, 0.1385159440, 0.3307308500},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(d_southworth_hawkins(c.a, c.b), c.dsh, 1e-9) << c.what;
        EXPECT_NEAR(d_drummond(c.a, c.b), c.dd, 1e-9) << c.what;
        EXPECT_NEAR(d_jopek(c.a, c.b), c.dh, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(d_criterion(DCriterion::SouthworthHawkins, c.a, c.b), d_southworth_hawkins(c.a, c.b));
        EXPECT_DOUBLE_EQ(d_criterion(DCriterion::Drummond, c.a, c.b), d_drummond(c.a, c.b));
        EXPECT_DOUBLE_EQ(d_criterion(DCriterion::Jopek, c.a, c.b), d_jopek(c.a, c.b));
    }
}

// ---------------------------------------------------------------------------
// The same quantities from geometry, random pairs
// ---------------------------------------------------------------------------

TEST(DCriteria, AgreeWithGeometryOnRandomPairs) {
    kat::testing::Rng rng{1963};
    for (int n = 0; n < 2000; ++n) {
        auto random_orbit = [&] {
            return Orbit{0, 0.05 + 0.95 * rng.uniform(), 0.05 + 1.5 * rng.uniform(), 360 * rng.uniform(), 360 * rng.uniform(), 1 + 178 * rng.uniform()};
        };
        const Orbit a = random_orbit();
        Orbit b = random_orbit();
        if (n % 2) {
            // A near neighbour, as in a stream search.
            b = a;
            b.q_au += 0.05 * (rng.uniform() - 0.5);
            b.e = std::min(0.999, b.e + 0.05 * (rng.uniform() - 0.5));
            b.incl_deg += 10 * (rng.uniform() - 0.5);
            b.peri_deg += 10 * (rng.uniform() - 0.5);
            b.node_deg += 10 * (rng.uniform() - 0.5);
        }
        const Reference r = geometric(a, b);
        EXPECT_NEAR(d_southworth_hawkins(a, b), r.dsh, 1e-9) << n;
        EXPECT_NEAR(d_drummond(a, b), r.dd, 1e-9) << n;
        EXPECT_NEAR(d_jopek(a, b), r.dh, 1e-9) << n;
    }
}

// ---------------------------------------------------------------------------
// Identities and limiting forms
// ---------------------------------------------------------------------------

TEST(DCriteria, IdentitiesAndLimitingForms) {
    const Orbit base{0, 0.6, 0.8, 40.0, 70.0, 0.0};  // in the ecliptic: perihelion longitude 110
    struct Case {
        const char* what;
        Orbit b;
        double dsh, dd, dh;
    };
    const double dq = 0.1, de = 0.2, di = 20 * D2R, dw = 30 * D2R;
    const Case cases[] = {
        // Only q: D_SH = |dq|, D_D = D_H = |dq|/(qA + qB).
        {"q", {0, 0.6, 0.9, 40.0, 70.0, 0.0}, dq, dq / 1.7, dq / 1.7},
        // Only e: D_SH = D_H = |de|, D_D = |de|/(eA + eB).
        {"e", {0, 0.8, 0.8, 40.0, 70.0, 0.0}, de, de / 1.4, de},
        // Only omega in the ecliptic: the perihelion turns by dw;
        // D_SH = D_H = e 2 sin(dw/2), D_D = e dw/pi.
        {"omega", {0, 0.6, 0.8, 70.0, 70.0, 0.0}, 0.6 * 2 * std::sin(dw / 2), 0.6 * dw / PI, 0.6 * 2 * std::sin(dw / 2)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(d_southworth_hawkins(base, c.b), c.dsh, 1e-12) << c.what;
        EXPECT_NEAR(d_drummond(base, c.b), c.dd, 1e-12) << c.what;
        EXPECT_NEAR(d_jopek(base, c.b), c.dh, 1e-12) << c.what;
    }
    // Only i, perihelion on the line of nodes (omega = 0 for both): the
    // planes and the perihelia coincide but for the tilt;
    // D_SH = D_H = 2 sin(di/2), D_D = di/pi.
    const Orbit flat{0, 0.6, 0.8, 0.0, 70.0, 10.0}, tilted{0, 0.6, 0.8, 0.0, 70.0, 30.0};
    EXPECT_NEAR(d_southworth_hawkins(flat, tilted), 2 * std::sin(di / 2), 1e-12);
    EXPECT_NEAR(d_jopek(flat, tilted), 2 * std::sin(di / 2), 1e-12);
    EXPECT_NEAR(d_drummond(flat, tilted), di / PI, 1e-12);

    // Zero for equal orbits, symmetric, blind to whole turns of the angles.
    kat::testing::Rng rng{81};
    for (int n = 0; n < 200; ++n) {
        const Orbit a{0, 0.99 * rng.uniform(), 0.1 + rng.uniform(), 360 * rng.uniform(), 360 * rng.uniform(), 180 * rng.uniform()};
        const Orbit b{0, 0.99 * rng.uniform(), 0.1 + rng.uniform(), 360 * rng.uniform(), 360 * rng.uniform(), 180 * rng.uniform()};
        const Orbit b_turned{0, b.e, b.q_au, b.peri_deg - 720, b.node_deg + 360, b.incl_deg};
        for (DCriterion w : {DCriterion::SouthworthHawkins, DCriterion::Drummond, DCriterion::Jopek}) {
            EXPECT_NEAR(d_criterion(w, a, a), 0.0, 1e-7) << n;
            EXPECT_NEAR(d_criterion(w, a, b), d_criterion(w, b, a), 1e-12) << n;
            EXPECT_NEAR(d_criterion(w, a, b_turned), d_criterion(w, a, b), 1e-9) << n;
        }
    }
    // Circular orbits: Drummond's e term is 0/0 and counts as 0.
    const Orbit c1{0, 0.0, 1.0, 0.0, 0.0, 10.0}, c2{0, 0.0, 1.2, 0.0, 0.0, 10.0};
    EXPECT_NEAR(d_drummond(c1, c2), 0.2 / 2.2, 1e-12);
    // Planes at 180 degrees: the angle term is 4, the longitude term stays finite.
    const Orbit pro{0, 0.5, 1.0, 0.0, 0.0, 0.0}, retro{0, 0.5, 1.0, 0.0, 0.0, 180.0};
    EXPECT_TRUE(std::isfinite(d_southworth_hawkins(pro, retro)));
    EXPECT_GE(d_southworth_hawkins(pro, retro), 2.0);
}

// ---------------------------------------------------------------------------
// Shower lists
// ---------------------------------------------------------------------------

// A list entry; the angles in the order of Orbit (i, omega, node).
ShowerOrbit shower(const char* code, int number, int sol, double a, double q, double e, double i, double w,
                   double node) {
    ShowerOrbit s;
    s.code = code;
    s.iau_number = number;
    s.solution = sol;
    s.status = 1;
    s.a_au = a;
    s.q_au = q;
    s.e = e;
    s.peri_deg = w;
    s.node_deg = node;
    s.incl_deg = i;
    return s;
}

TEST(ShowerOrbitElements, CompletesFromTheSemiMajorAxis) {
    const double nan = std::nan("");
    Orbit o{0, 9, 9, 9, 9, 9};
    // e from a and q.
    ASSERT_TRUE(shower_orbit_elements(shower("AAA", 1, 0, 2.5, 0.5, nan, 10, 20, 30), o));
    EXPECT_DOUBLE_EQ(o.e, 1.0 - 0.5 / 2.5);
    EXPECT_DOUBLE_EQ(o.q_au, 0.5);
    EXPECT_DOUBLE_EQ(o.incl_deg, 10);
    EXPECT_DOUBLE_EQ(o.peri_deg, 20);
    EXPECT_DOUBLE_EQ(o.node_deg, 30);
    // q from a and e.
    ASSERT_TRUE(shower_orbit_elements(shower("AAA", 1, 0, 2.0, nan, 0.75, 10, 20, 30), o));
    EXPECT_DOUBLE_EQ(o.q_au, 0.5);
    // A hyperbolic solution (negative a).
    ASSERT_TRUE(shower_orbit_elements(shower("AAA", 1, 0, -5.0, 1.0, nan, 10, 20, 30), o));
    EXPECT_DOUBLE_EQ(o.e, 1.2);
    // Nothing to complete from, or an angle missing: no orbit, out untouched.
    const Orbit before = o;
    EXPECT_FALSE(shower_orbit_elements(shower("AAA", 1, 0, nan, 0.5, nan, 10, 20, 30), o));
    EXPECT_FALSE(shower_orbit_elements(shower("AAA", 1, 0, 2.0, 0.5, 0.75, 10, nan, 30), o));
    EXPECT_FALSE(shower_orbit_elements(shower("AAA", 1, 0, nan, nan, nan, nan, nan, nan), o));
    EXPECT_DOUBLE_EQ(o.e, before.e);
}

TEST(NearestShowers, ThresholdOrderLimitAndStatus) {
    const double nan = std::nan("");
    const Orbit target{0, 0.9, 0.95, 151.0, 139.5, 113.0};
    std::vector<ShowerOrbit> list = {
        shower("FAR", 1, 0, nan, 0.2, 0.5, 10, 10, 10),
        shower("PER", 7, 0, nan, 0.95, 0.9, 113.0, 151.0, 139.5),  // the same orbit: D = 0
        shower("PER", 7, 1, nan, 0.94, 0.92, 112.0, 150.0, 139.8),
        shower("INC", 9, 0, nan, nan, nan, 112.0, 150.0, 139.8),     // no q, e: not compared
        shower("NEA", 8, 0, nan, 0.90, 0.85, 110.0, 148.0, 141.0),
    };
    const ShowerSearch all = nearest_showers(target, list, DCriterion::SouthworthHawkins, 0.3);
    ASSERT_EQ(all.status, ShowerSearchStatus::Ok);
    EXPECT_EQ(all.incomplete, 1u);
    ASSERT_EQ(all.matches.size(), 3u);
    EXPECT_EQ(all.matches[0].index, 1u);
    EXPECT_EQ(all.matches[0].code, "PER");
    EXPECT_EQ(all.matches[0].solution, 0);
    EXPECT_EQ(all.matches[0].iau_number, 7);
    EXPECT_DOUBLE_EQ(all.matches[0].d, 0.0);
    EXPECT_EQ(all.matches[1].index, 2u);
    EXPECT_EQ(all.matches[2].code, "NEA");
    for (const ShowerMatch& m : all.matches)
        EXPECT_DOUBLE_EQ(m.d, d_southworth_hawkins(target, Orbit{0, list[m.index].e, list[m.index].q_au, list[m.index].peri_deg, list[m.index].node_deg, list[m.index].incl_deg}));
    // The threshold is inclusive and cuts.
    const double d_nea = all.matches[2].d;
    EXPECT_EQ(nearest_showers(target, list, DCriterion::SouthworthHawkins, d_nea).matches.size(), 3u);
    EXPECT_EQ(nearest_showers(target, list, DCriterion::SouthworthHawkins, d_nea * 0.999).matches.size(), 2u);
    // At most max_results, the nearest.
    const ShowerSearch one = nearest_showers(target, list, DCriterion::Jopek, 10.0, 1);
    ASSERT_EQ(one.matches.size(), 1u);
    EXPECT_EQ(one.matches[0].index, 1u);
    // The array form gives each orbit's search.
    const std::vector<Orbit> orbits = {target, Orbit{0, 0.5, 0.2, 10, 10, 10}};
    const std::vector<ShowerSearch> many = nearest_showers(orbits, list, DCriterion::Drummond, 0.2);
    ASSERT_EQ(many.size(), 2u);
    for (std::size_t k = 0; k < orbits.size(); ++k) {
        const ShowerSearch single = nearest_showers(orbits[k], list, DCriterion::Drummond, 0.2);
        ASSERT_EQ(many[k].matches.size(), single.matches.size());
        for (std::size_t j = 0; j < single.matches.size(); ++j) {
            EXPECT_EQ(many[k].matches[j].index, single.matches[j].index);
            EXPECT_DOUBLE_EQ(many[k].matches[j].d, single.matches[j].d);
        }
    }
    EXPECT_EQ(many[1].matches.at(0).code, "FAR");
    // Status.
    EXPECT_EQ(nearest_showers(Orbit{0, 0.5, 0, 0, 0, 0}, list, DCriterion::Jopek, 0.2).status,
              ShowerSearchStatus::BadOrbit);
    EXPECT_EQ(nearest_showers(target, list, DCriterion::Jopek, -0.1).status, ShowerSearchStatus::BadThreshold);
    EXPECT_EQ(nearest_showers(target, list, DCriterion::Jopek, nan).status, ShowerSearchStatus::BadThreshold);
}

// ---------------------------------------------------------------------------
// The IAU Meteor Data Center list and the parents of known showers
// ---------------------------------------------------------------------------

// The shipped IAU MDC list (data/README.md gives its source): every solution,
// or those of the established showers (status 1) only.
std::vector<ShowerOrbit> iau_list(bool established_only) {
    std::vector<ShowerOrbit> list;
    std::ifstream in(std::string(KAT_SOURCE_DIR) + "/data/iau_mdc_showers.psv");
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split_fields(line, '|');
        if (f.size() < 19) continue;
        ShowerOrbit s;
        s.iau_number = std::atoi(f[1].c_str());
        s.solution = std::atoi(f[2].c_str());
        s.code = trimmed_text(f[3]);
        s.status = std::atoi(trimmed_text(f[6]).c_str());
        s.a_au = number_or_nan(f[13]);
        s.q_au = number_or_nan(f[14]);
        s.e = number_or_nan(f[15]);
        s.peri_deg = number_or_nan(f[16]);
        s.node_deg = number_or_nan(f[17]);
        s.incl_deg = number_or_nan(f[18]);
        if (!established_only || s.status == 1) list.push_back(s);
    }
    return list;
}

// The search skips the solutions whose bound from e, q and i alone exceeds
// the threshold: its matches must be those of comparing every solution, D for
// D, on orbits near the list's (where the bound and D are close to the
// threshold), at the threshold of a pair itself, and on orbits whose
// inclination lies outside 0-180 (the same plane as 180 degrees less, where
// the inclinations alone bound nothing).
TEST(NearestShowers, SkippingFarSolutionsChangesNoMatch) {
    const std::vector<ShowerOrbit> list = iau_list(false);
    std::vector<Orbit> complete(list.size());
    std::vector<char> ok(list.size());
    std::vector<std::size_t> usable;
    for (std::size_t k = 0; k < list.size(); ++k)
        if ((ok[k] = shower_orbit_elements(list[k], complete[k]) ? 1 : 0)) usable.push_back(k);
    ASSERT_GT(usable.size(), 1000u) << "the shipped list was not read";
    kat::testing::Rng rng{1997};
    std::vector<Orbit> orbits;
    for (int n = 0; n < 120; ++n) {
        // A solution of the list, moved by up to 0.15 in q and e and 8
        // degrees in each angle.
        Orbit o = complete[usable[static_cast<std::size_t>(rng.integer(0, static_cast<int>(usable.size()) - 1))]];
        auto moved = [&](double x, double by) { return x + by * (2 * rng.uniform() - 1); };
        o.q_au = std::max(1e-3, moved(o.q_au, 0.15));
        o.e = std::max(0.0, moved(o.e, 0.15));
        o.incl_deg = std::clamp(moved(o.incl_deg, 8), 0.0, 180.0);
        o.peri_deg = moved(o.peri_deg, 8);
        o.node_deg = moved(o.node_deg, 8);
        // Every fourth as the same plane with the inclination's sign turned
        // (i -> -i, the node and the perihelion's argument half a turn on).
        if (n % 4 == 3) o = Orbit{0, o.e, o.q_au, o.peri_deg + 180, o.node_deg + 180, -o.incl_deg};
        orbits.push_back(o);
    }
    for (int n = 0; n < 30; ++n)  // anywhere among meteor orbits, prograde and retrograde
        orbits.push_back(Orbit{0, 1.2 * rng.uniform(), 0.05 + 1.0 * rng.uniform(), 360 * rng.uniform(),
                               360 * rng.uniform(), 180 * rng.uniform()});
    int matched = 0;
    for (const DCriterion which : {DCriterion::SouthworthHawkins, DCriterion::Drummond, DCriterion::Jopek}) {
        for (const Orbit& o : orbits) {
            // Every solution compared: D of each, and the nearest.
            std::vector<double> d(list.size(), std::nan(""));
            for (const std::size_t k : usable) d[k] = d_criterion(which, o, complete[k]);
            const std::size_t nearest = *std::min_element(usable.begin(), usable.end(),
                                                          [&](std::size_t x, std::size_t y) { return d[x] < d[y]; });
            for (const double threshold : {0.08, 0.2, 0.35, d[nearest], std::nextafter(d[nearest], 0.0)}) {
                std::vector<std::size_t> expected;
                for (const std::size_t k : usable)
                    if (d[k] <= threshold) expected.push_back(k);
                std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) { return d[x] < d[y]; });
                const ShowerSearch s = nearest_showers(o, list, which, threshold);
                ASSERT_EQ(s.status, ShowerSearchStatus::Ok);
                ASSERT_EQ(s.matches.size(), expected.size())
                    << "criterion " << static_cast<int>(which) << " threshold " << threshold << " q " << o.q_au
                    << " e " << o.e << " i " << o.incl_deg;
                for (std::size_t j = 0; j < expected.size(); ++j) {
                    EXPECT_EQ(s.matches[j].index, expected[j]);
                    EXPECT_EQ(s.matches[j].d, d[expected[j]]);
                }
                matched += static_cast<int>(expected.size());
            }
        }
    }
    // The orbits near the list's do meet solutions within the thresholds.
    EXPECT_GT(matched, 5000);
}

TEST(NearestShowers, ParentsFindTheirShowersInTheIauList) {
    const std::string dir = std::string(KAT_SOURCE_DIR) + "/data";  // data/README.md: sources
    const std::vector<ShowerOrbit> list = iau_list(true);  // the established showers
    std::vector<Orbit> parents;
    std::vector<std::string> names, codes;
    for (const kat::testing::ParentBody& p : kat::testing::read_parent_bodies(dir + "/parents.csv")) {
        parents.push_back(p.orbit);
        names.push_back(p.body);
        std::string joined;
        for (const std::string& c : p.showers) joined += (joined.empty() ? "" : " ") + c;
        codes.push_back(joined);
    }
    ASSERT_FALSE(list.empty() || parents.empty()) << "shipped data not found in " << dir;

    // Each parent's nearest established shower by D_SH, within the usual 0.2
    // for a parent and its stream, is one of its own showers (1P/Halley has
    // two, ETA and ORI; its present orbit lies between their mean orbits).
    const std::vector<ShowerSearch> found = nearest_showers(parents, list, DCriterion::SouthworthHawkins, 0.2, 3);
    ASSERT_EQ(found.size(), parents.size());
    for (std::size_t k = 0; k < parents.size(); ++k) {
        ASSERT_EQ(found[k].status, ShowerSearchStatus::Ok);
        std::string seen;
        for (const ShowerMatch& m : found[k].matches) seen += m.code + " " + std::to_string(m.d).substr(0, 6) + "  ";
        std::printf("%-22s %-8s nearest by D_SH: %s\n", names[k].c_str(), codes[k].c_str(), seen.c_str());
        ASSERT_FALSE(found[k].matches.empty()) << names[k];
        EXPECT_NE(codes[k].find(found[k].matches[0].code), std::string::npos)
            << names[k] << " nearest " << found[k].matches[0].code;
    }
}

}  // namespace
