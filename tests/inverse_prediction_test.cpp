// The inverse prediction: the node-crossing method node_crossing_solutions, the
// perihelion-distance method solution_at_solar_longitude, distance_to_earth_orbit, put_element_columns and the guards of the
// line driver (orbit_refusal, whole_part).
//
// Reference orbit: e 0.971, q 0.589 AU, w 98.9, node 45.4, i 164.2 degrees
// (ecliptic 2000.0), with the published results of the method at the printed
// precision (radiants 0.1 degree, velocities 0.1 km/s, distances 0.001 AU).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "test_support.h"
#include "layout.h"
#include "sjis.h"
#include "sun.h"
#include "inverse.h"
#include "inverse_mode.h"

namespace {

using kat::RadiantPrediction;

constexpr double kE = 0.971, kQ = 0.589, kW = 98.9, kN = 45.4, kI = 164.2;
const double kPi = std::acos(-1.0);

// A value as the result line prints it (Fw.d), to compare at the printed digit.
std::string printed(double v, int w, int d) { return kat::layout::F(v, w, d); }
std::string thousandths(double deltao) { return kat::layout::I(kat::whole_part(1000 * std::fabs(deltao) + 0.5), 4); }

bool all_finite(const RadiantPrediction& s) {
    for (double v : {s.radiant.ra_deg, s.radiant.dec_deg, s.vg_kms, s.earth_distance_au, s.solar_longitude_deg, s.orbit.a_au, s.orbit.e, s.orbit.q_au, s.orbit.peri_deg, s.orbit.node_deg, s.orbit.incl_deg})
        if (!std::isfinite(v)) return false;
    return true;
}

// Ecliptic longitude of the perihelion, degrees [0, 360), computed directly
// with atan2: tan(lambda - node) = tan(w) cos(i).
double perihelion_longitude(double w, double node, double incl) {
    double l = std::atan2(std::sin(w * kPi / 180) * std::cos(incl * kPi / 180), std::cos(w * kPi / 180)) * 180 / kPi;
    l = std::fmod(l + node + 720.0, 360.0);
    return l;
}

}  // namespace

using kat::testing::hex;

TEST(WholePart, TruncatesAndNeverOverflows) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        std::int64_t want;
    } cases[] = {{1.4, 1},       {1.9999, 1},       {-1.6, -1},        {0.5, 0},
                 {84.7, 84},     {1e300, 1'000'000'000'000'000}, {-1e300, -1'000'000'000'000'000},
                 {inf, 1'000'000'000'000'000}, {-inf, -1'000'000'000'000'000},
                 {std::nan(""), 1'000'000'000'000'000}};
    for (const auto& c : cases) EXPECT_EQ(kat::whole_part(c.x), c.want) << "whole_part(" << c.x << ")";
    // Every I field of the system fills such a value with asterisks.
    EXPECT_EQ(kat::layout::I(kat::whole_part(std::nan("")), 4), "****");
    EXPECT_EQ(kat::layout::I(kat::whole_part(-1e300), 3), "***");
}

// The two solutions of the reference orbit at the published precision.
TEST(NodeCrossing, ReferenceOrbitBothSolutions) {
    kat::NodeCrossingPrediction r = kat::node_crossing_solutions(kE, kQ, kW, kN, kI);
    struct Want {
        const char *slong, *rada, *radd, *sd, *vgo, *w, *node, *incl;
    } want[2] = {{" 45.43", " 337.7", "  -1.3", "   0", " 66.1", "  98.9", "  45.4", " 164.2"},
                 {"207.31", "  94.4", "  16.2", "  84", " 66.8", "  80.1", "  27.3", " 165.0"}};
    for (int k = 0; k < 2; ++k) {
        const RadiantPrediction s = kat::testing::solutions(r)[static_cast<size_t>(k)];
        const Want& w = want[k];
        SCOPED_TRACE("WADJ solution " + std::to_string(k + 1));
        EXPECT_EQ(printed(s.solar_longitude_deg, 6, 2), w.slong) << "SLONG";
        EXPECT_EQ(printed(s.radiant.ra_deg, 6, 1), w.rada) << "RADA";
        EXPECT_EQ(printed(s.radiant.dec_deg, 6, 1), w.radd) << "RADD";
        EXPECT_EQ(thousandths(s.earth_distance_au), w.sd) << "earth distance";
        EXPECT_EQ(printed(s.vg_kms, 5, 1), w.vgo) << "VGO";
        EXPECT_EQ(printed(s.orbit.peri_deg, 6, 1), w.w) << "WO";
        EXPECT_EQ(printed(s.orbit.node_deg, 6, 1), w.node) << "ANO";
        EXPECT_EQ(printed(s.orbit.incl_deg, 6, 1), w.incl) << "AIO";
        // e and q are kept; a = q/(1 - e) of the input orbit.
        EXPECT_EQ(s.orbit.e, kE);
        EXPECT_EQ(s.orbit.q_au, kQ);
        EXPECT_NEAR(s.orbit.a_au, kQ / (1 - kE), 1e-12);
        EXPECT_LE(r.iterations[static_cast<size_t>(k)].passes, 3) << "passes of the crossing iteration";
    }
    EXPECT_LT(r.after.earth_distance_au, 0.0005) << "solution 1 lies on the orbit to the printed digit";
    EXPECT_EQ(kat::testing::crossing_sign(r), 0);
    EXPECT_TRUE(kat::node_crossing_messages(r).empty());
}

// The crossing point lies at the Earth's distance: the distance of the orbit
// from the Sun at the solution's true anomaly equals the Earth's distance at
// the solution's solar longitude, within the iteration tolerance.
TEST(NodeCrossing, CrossingPointsLieAtTheEarthsDistance) {
    struct Orbit {
        double e, q, w, node, incl;
    } orbits[] = {{kE, kQ, kW, kN, kI}, {0.851, 0.978, 171.2, 283.0, 76.5}, {0.5, 0.8, 30, 200, 10},
                  {0.2, 0.9, 300, 10, 45}};
    for (const auto& o : orbits) {
        kat::NodeCrossingPrediction r = kat::node_crossing_solutions(o.e, o.q, o.w, o.node, o.incl);
        ASSERT_EQ(kat::testing::crossing_sign(r), 0) << "orbit e=" << o.e << " q=" << o.q;
        for (const RadiantPrediction& s : kat::testing::solutions(r)) {
            // The adjusted orbit has a node at the point: the ascending node
            // (node' = SLONG - 180, true anomaly -w') or the descending one
            // (node' = SLONG, true anomaly 180 - w').
            bool descending = std::fabs(std::remainder(s.orbit.node_deg - s.solar_longitude_deg, 360.0)) < 1e-9;
            double v = (descending ? 180 - s.orbit.peri_deg : -s.orbit.peri_deg) * kPi / 180;
            double r_comet = o.q * (1 + o.e) / (1 + o.e * std::cos(v));
            double r_earth = 0.99972 / (1 + 0.01672 * std::cos((s.solar_longitude_deg - 282.9) * kPi / 180));
            EXPECT_NEAR(r_comet, r_earth, 2e-4) << "orbit e=" << o.e << " q=" << o.q << " SLONG " << s.solar_longitude_deg;
        }
    }
}

// No crossing: both solutions at v = 0 (the perihelion point), the messages
// twice, the side the orbit misses and the solar longitude of the third line.
TEST(NodeCrossing, NoCrossingReportsAndHandsOverToQadj) {
    const std::string gab = "GAB,I10,SP,R1,CV=";
    struct Case {
        double q;
        int iext;
        const char* message;
        double slext;  // from the perihelion longitude
    } cases[] = {
        {1.5, +1, "彗星の近日点が地球軌道より外側です。", std::fmod(perihelion_longitude(kW, kN, kI) + 180, 360)},
        {0.3, -1, "彗星の遠日点が地球軌道より内側です。", perihelion_longitude(kW, kN, kI)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("q = " + std::to_string(c.q));
        kat::NodeCrossingPrediction r = kat::node_crossing_solutions(0.5, c.q, kW, kN, kI);
        EXPECT_EQ(kat::testing::crossing_sign(r), c.iext);
        EXPECT_NEAR(r.third.solar_longitude_deg, c.slext, 1e-9);
        const std::vector<std::string> messages = kat::node_crossing_messages(r);
        ASSERT_EQ(messages.size(), 4u);
        for (int k = 0; k < 2; ++k) {
            const std::string& first = messages[static_cast<size_t>(2 * k)];
            EXPECT_EQ(first.substr(0, gab.size() + 3), gab + "  " + std::to_string(k + 1));
            EXPECT_EQ(first.size(), gab.size() + 6 + 30) << "2I3 and 3F10.5 behind the text";
            EXPECT_EQ(messages[static_cast<size_t>(2 * k + 1)], kat::sjis::from_utf8(c.message));
        }
        // The same point twice: the perihelion, with the Earth opposite it
        // in the perihelion case.
        EXPECT_EQ(r.after.radiant.ra_deg, r.before.radiant.ra_deg);
        EXPECT_EQ(r.after.vg_kms, r.before.vg_kms);
        EXPECT_EQ(r.after.solar_longitude_deg, r.before.solar_longitude_deg);
        EXPECT_NEAR(r.after.solar_longitude_deg, std::fmod(perihelion_longitude(kW, kN, kI) + 180, 360), 1e-9);
    }
    // The first message line of the perihelion case, checked by hand:
    // SP = q(1 + e) = 2.25; the Earth at heliocentric longitude 306.156 deg is
    // at 0.99972/(1 + 0.01672 cos(306.156 deg - 1.7962 rad)) = 1.01532 AU,
    // reached in the second pass; CV = (2.25/1.01532 - 1)/0.5 = 2.43211.
    EXPECT_EQ(kat::node_crossing_messages(kat::node_crossing_solutions(0.5, 1.5, kW, kN, kI))[0],
              "GAB,I10,SP,R1,CV=  1  2   2.25000   1.01532   2.43211");
}

// The message text in Shift-JIS, byte for byte (code page 932).
TEST(NodeCrossing, PerihelionMessageBytes) {
    kat::NodeCrossingPrediction r = kat::node_crossing_solutions(0.5, 1.5, kW, kN, kI);
    ASSERT_EQ(kat::node_crossing_messages(r).size(), 4u);
    EXPECT_EQ(hex(kat::node_crossing_messages(r)[1]),
              "9c 61 90 af 82 cc 8b df 93 fa 93 5f 82 aa 92 6e 8b 85 8b 4f 93 b9 82 e6 82 e8 8a 4f 91 a4 82 c5 82 b7 "
              "81 42");
}

// Ten passes without convergence: one message line per such solution, and the
// solution is still completed.
TEST(NodeCrossing, IterationLimitMessage) {
    kat::NodeCrossingPrediction r = kat::node_crossing_solutions(0.864, 0.915, 237.7, 67.5, 94.0);
    EXPECT_EQ(r.iterations[0].passes, 11) << "the first solution does not converge in ten passes";
    EXPECT_LE(r.iterations[1].passes, 10);
    const std::vector<std::string> messages = kat::node_crossing_messages(r);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    const std::string head = "loop=10 over  R1,R2=";
    const std::string tail = kat::sjis::from_utf8("  以下の結果は正しくない可能性があります。");
    ASSERT_EQ(m.size(), head.size() + 16 + tail.size());
    EXPECT_EQ(m.substr(0, head.size()), head);
    EXPECT_EQ(m.substr(head.size() + 16), tail);
    double R1 = kat::layout::read_F(m, static_cast<int>(head.size()) + 1, 8, 0);
    double R2 = kat::layout::read_F(m, static_cast<int>(head.size()) + 9, 8, 0);
    EXPECT_GT(std::fabs(R1 - R2), 0.00005) << "the two distances had not converged";
    EXPECT_TRUE(all_finite(r.after));
    EXPECT_EQ(kat::testing::crossing_sign(r), 0);
}

// e at or above 0.9999: the geometry is that of 0.9999; EO, AO and the
// distance (distance_to_earth_orbit with the input e) follow the input (a
// parabola's a is +infinity, as Orbit has it).
TEST(NodeCrossing, EccentricityCap) {
    kat::NodeCrossingPrediction capped = kat::node_crossing_solutions(0.9999, kQ, kW, kN, kI);
    struct Case {
        double e, ao;
    } cases[] = {{1.0, std::numeric_limits<double>::infinity()}, {1.5, kQ / (1 - 1.5)}, {7.0, kQ / (1 - 7.0)}};
    for (const auto& c : cases) {
        kat::NodeCrossingPrediction r = kat::node_crossing_solutions(c.e, kQ, kW, kN, kI);
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE("e = " + std::to_string(c.e) + ", solution " + std::to_string(k + 1));
            EXPECT_EQ(kat::testing::solutions(r)[k].radiant.ra_deg, kat::testing::solutions(capped)[k].radiant.ra_deg);
            EXPECT_EQ(kat::testing::solutions(r)[k].vg_kms, kat::testing::solutions(capped)[k].vg_kms);
            EXPECT_EQ(kat::testing::solutions(r)[k].orbit.peri_deg, kat::testing::solutions(capped)[k].orbit.peri_deg);
            EXPECT_EQ(kat::testing::solutions(r)[k].orbit.e, c.e);
            EXPECT_EQ(kat::testing::solutions(r)[k].orbit.a_au, c.ao);
            EXPECT_EQ(kat::testing::solutions(r)[k].earth_distance_au, kat::distance_to_earth_orbit(c.e, kQ, kW, kN, kI, kat::testing::solutions(r)[k].solar_longitude_deg));
        }
    }
}

// The published values of the perihelion-distance method: the reference
// orbit at solar longitude 45.40, and at the Sun's longitude (equinox 2000.0)
// of five instants of 1989 May.
TEST(PerihelionDistanceMethod, ReferenceOrbit) {
    struct Case {
        double day, hour;  // 1989 May, UT; day 0 = use the solar longitude 45.40
        const char *rada, *radd, *sd, *vgo;
    } cases[] = {
        {0, 0, " 337.7", "  -1.2", "   1", " 66.1"},    {4, 18, " 337.0", "  -1.6", "  16", " 66.0"},
        {5, 6, " 337.3", "  -1.4", "   9", " 66.1"},    {5, 18, " 337.6", "  -1.3", "   1", " 66.1"},
        {6, 6, " 338.0", "  -1.1", "   6", " 66.1"},    {6, 18, " 338.3", "  -1.0", "  13", " 66.2"},
    };
    for (const auto& c : cases) {
        double SL = c.day == 0 ? 45.40 : kat::sun_longitude(kat::Equinox::J2000, kat::UtInstant{1989, 5, c.day, c.hour, 0, 0});
        SCOPED_TRACE("SL = " + std::to_string(SL));
        RadiantPrediction s = kat::solution_at_solar_longitude(kE, kQ, kW, kN, kI, SL);
        EXPECT_EQ(printed(s.radiant.ra_deg, 6, 1), c.rada) << "RADA";
        EXPECT_EQ(printed(s.radiant.dec_deg, 6, 1), c.radd) << "RADD";
        EXPECT_EQ(thousandths(s.earth_distance_au), c.sd) << "earth distance";
        EXPECT_EQ(printed(s.vg_kms, 5, 1), c.vgo) << "VGO";
        EXPECT_EQ(s.solar_longitude_deg, SL);
        EXPECT_EQ(s.orbit.e, kE);
    }
    // At SL 45.40 = the node: the orientation is kept and only q moves.
    RadiantPrediction s = kat::solution_at_solar_longitude(kE, kQ, kW, kN, kI, 45.40);
    EXPECT_EQ(printed(s.earth_distance_au, 6, 4), "0.0005");
    EXPECT_EQ(printed(s.orbit.q_au, 6, 4), "0.5887");
    EXPECT_NEAR(s.orbit.peri_deg, kW, 1e-9);
    EXPECT_NEAR(s.orbit.node_deg, kN, 1e-9);
    EXPECT_NEAR(s.orbit.incl_deg, kI, 1e-9);
    EXPECT_EQ(printed(s.orbit.a_au, 4, 1), "20.3");
    EXPECT_EQ(s.orbit.a_au, s.orbit.q_au / (1 - kE));
}

// The adjusted orbit passes through the Earth: at the Earth's distance, at the
// node, which lies in the Earth's direction.
TEST(PerihelionDistanceMethod, AdjustedOrbitMeetsTheEarth) {
    std::mt19937 gen(1989);
    std::uniform_real_distribution<double> ue(0.0, 0.99), uq(0.1, 3.0), ua(0.0, 360.0), ui(0.0, 180.0);
    for (int n = 0; n < 200; ++n) {
        double e = ue(gen), q = uq(gen), w = ua(gen), node = ua(gen), incl = ui(gen), SL = ua(gen);
        RadiantPrediction s = kat::solution_at_solar_longitude(e, q, w, node, incl, SL);
        double R_E = 0.99972 / (1 + 0.01672 * std::cos((SL - 282.9) * kPi / 180));
        // The point is a node at distance R_E: the ascending node (node' =
        // SL + 180, true anomaly -w') or the descending one (node' = SL,
        // true anomaly 180 - w').
        bool descending = std::fabs(std::remainder(s.orbit.node_deg - SL, 360.0)) < 1e-9;
        double v = (descending ? 180 - s.orbit.peri_deg : -s.orbit.peri_deg) * kPi / 180;
        double r = s.orbit.q_au * (1 + e) / (1 + e * std::cos(v));
        ASSERT_NEAR(r, R_E, 1e-9) << "e " << e << " q " << q << " w " << w << " node " << node << " i " << incl
                                  << " SL " << SL;
        // The node lies at the Earth's heliocentric longitude SL + 180 (the
        // ascending node there, or the descending node at SL + 180 when the
        // ascending node is at SL).
        double d = std::fmod(s.orbit.node_deg - SL + 720.0, 180.0);
        ASSERT_TRUE(d < 1e-9 || d > 180 - 1e-9) << "node " << s.orbit.node_deg << " SL " << SL;
        ASSERT_GE(s.orbit.incl_deg, 0.0);
        ASSERT_LE(s.orbit.incl_deg, 180.0);
        ASSERT_EQ(s.orbit.incl_deg > 90.0, incl > 90.0) << "i' stays on the side of i";
    }
}

// The distance of solution_at_solar_longitude is the distance_to_earth_orbit formula with the capped eccentricity.
TEST(PerihelionDistanceMethod, DistanceIsEarthrWithCappedEccentricity) {
    struct Case {
        double e, e_geometry;
    } cases[] = {{0.3, 0.3}, {kE, kE}, {0.9999, 0.9999}, {1.0, 0.9999}, {2.5, 0.9999}};
    for (const auto& c : cases)
        for (double SL : {0.0, 45.4, 123.0, 290.0}) {
            RadiantPrediction s = kat::solution_at_solar_longitude(c.e, kQ, kW, kN, kI, SL);
            EXPECT_EQ(s.earth_distance_au, kat::distance_to_earth_orbit(c.e_geometry, kQ, kW, kN, kI, SL)) << "e " << c.e << " SL " << SL;
        }
}

// e at or above 0.9999: the geometry is that of 0.9999; AO uses the input e
// (+infinity for a parabola).
TEST(PerihelionDistanceMethod, EccentricityCap) {
    RadiantPrediction capped = kat::solution_at_solar_longitude(0.9999, kQ, kW, kN, kI, 45.4);
    struct Case {
        double e;
        bool parabola;
    } cases[] = {{1.0, true}, {1.2, false}};
    for (const auto& c : cases) {
        RadiantPrediction s = kat::solution_at_solar_longitude(c.e, kQ, kW, kN, kI, 45.4);
        EXPECT_EQ(s.radiant.ra_deg, capped.radiant.ra_deg);
        EXPECT_EQ(s.orbit.q_au, capped.orbit.q_au);
        EXPECT_EQ(s.orbit.e, c.e);
        EXPECT_EQ(s.orbit.a_au, c.parabola ? std::numeric_limits<double>::infinity() : s.orbit.q_au / (1 - c.e));
    }
}

// i above 90 is mirrored, i = 90 exactly is not.
TEST(PerihelionDistanceMethod, InclinationMirror) {
    struct Case {
        double incl;
        bool above_90;
    } cases[] = {{89.0, false}, {90.0, false}, {91.0, true}, {164.2, true}, {0.0, false}, {180.0, true}};
    for (const auto& c : cases) {
        // SL chosen so that cos x = cos(SL + 180 - node) is 0.6: sigma = 0.6 sin i.
        double SL = kN - 180 + std::acos(0.6) * 180 / kPi;
        RadiantPrediction s = kat::solution_at_solar_longitude(0.5, 0.8, 30.0, kN, c.incl, SL);
        double i_small = std::asin(0.6 * std::sin(c.incl * kPi / 180)) * 180 / kPi;
        EXPECT_NEAR(s.orbit.incl_deg, c.above_90 ? 180 - i_small : i_small, 1e-9) << "i = " << c.incl;
    }
}

// distance_to_earth_orbit: an orbit that is the Earth's own orbit is at distance 0 for every
// solar longitude; a circle of radius 2 in the ecliptic at 2 - R_E.
TEST(EarthOrbitDistance, DistanceToKnownOrbits) {
    const double q_earth = 0.99972 / (1 + 0.01672);
    for (double SL = 0; SL < 360; SL += 7.5) {
        EXPECT_NEAR(kat::distance_to_earth_orbit(0.01672, q_earth, 102.9, 0.0, 0.0, SL), 0.0, 1e-12) << "SL " << SL;
        double R_E = 0.99972 / (1 + 0.01672 * std::cos((SL - 282.9) * kPi / 180));
        EXPECT_NEAR(kat::distance_to_earth_orbit(0.0, 2.0, 0.0, 0.0, 0.0, SL), 2.0 - R_E, 1e-12) << "SL " << SL;
        // A polar circle of radius R_E whose node lies in the Earth's
        // direction passes through the Earth.
        EXPECT_NEAR(kat::distance_to_earth_orbit(0.0, R_E, 0.0, SL + 180, 90.0, SL), 0.0, 1e-12) << "SL " << SL;
    }
}

/* A circular orbit (e = 0) and e below 1e-6: the geometry of both methods
   uses e = 1e-6, so that the divisions by e stay finite. The results equal
   those of e = 1e-6 except the input e and the a computed from it. node_crossing_solutions
   then finds no crossing (a circle meets the Earth's distance only at a
   cosine of the anomaly far outside [-1, 1]): its two lines carry the
   message and the third line, from solution_at_solar_longitude, is the real result. */
TEST(CircularOrbit, EqualsTheFloorEccentricity) {
    kat::NodeCrossingPrediction floor = kat::node_crossing_solutions(1e-6, 1.0, 10, 20, 30);
    for (double e : {0.0, 1e-9, 5e-7}) {
        SCOPED_TRACE("e = " + std::to_string(e));
        kat::NodeCrossingPrediction r = kat::node_crossing_solutions(e, 1.0, 10, 20, 30);
        EXPECT_NE(kat::testing::crossing_sign(r), 0);
        EXPECT_EQ(r.third.solar_longitude_deg, floor.third.solar_longitude_deg);
        EXPECT_EQ(kat::node_crossing_messages(r), kat::node_crossing_messages(floor));
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_TRUE(all_finite(kat::testing::solutions(r)[k]));
            EXPECT_EQ(kat::testing::solutions(r)[k].radiant.ra_deg, kat::testing::solutions(floor)[k].radiant.ra_deg);
            EXPECT_EQ(kat::testing::solutions(r)[k].vg_kms, kat::testing::solutions(floor)[k].vg_kms);
            EXPECT_EQ(kat::testing::solutions(r)[k].orbit.e, e);
            EXPECT_EQ(kat::testing::solutions(r)[k].orbit.a_au, 1.0 / (1 - e));
        }
        for (double SL : {0.0, 100.0, 359.9}) {
            RadiantPrediction s = kat::solution_at_solar_longitude(e, 1.0, 10, 20, 30, SL);
            RadiantPrediction f = kat::solution_at_solar_longitude(1e-6, 1.0, 10, 20, 30, SL);
            EXPECT_TRUE(all_finite(s));
            EXPECT_EQ(s.radiant.ra_deg, f.radiant.ra_deg);
            EXPECT_EQ(s.radiant.dec_deg, f.radiant.dec_deg);
            EXPECT_EQ(s.vg_kms, f.vg_kms);
            EXPECT_EQ(s.orbit.q_au, f.orbit.q_au);
        }
    }
    // A circular orbit in the ecliptic, prograde, through the Earth: the
    // meteoroids move almost with the Earth (only the Earth's own
    // eccentricity is left), so the geocentric velocity is small.
    for (double SL : {0.0, 90.0, 200.0}) {
        RadiantPrediction s = kat::solution_at_solar_longitude(0.0, 1.0, 0.0, 0.0, 0.0, SL);
        EXPECT_LT(s.vg_kms, 1.5) << "SL " << SL;
        EXPECT_NEAR(s.orbit.q_au, 0.99972 / (1 + 0.01672 * std::cos((SL - 282.9) * kPi / 180)), 1e-5);
    }
}

// Neither method gives NaN or infinity for any orbit that orbit_defect lets
// through: seeded random orbits over wide ranges, e = 0, e >= 1 and the
// inclinations 0, 90 and 180 degrees.
TEST(BothMethods, FiniteForEveryAcceptedOrbit) {
    std::mt19937 gen(20130202);
    std::uniform_real_distribution<double> ue(0.0, 3.0), uq(0.001, 50.0), ua(-720.0, 720.0);
    const double special_i[] = {0.0, 90.0, 180.0, -10.0, 370.0};
    for (int n = 0; n < 3000; ++n) {
        double e = n % 10 == 0 ? 0.0 : ue(gen), q = uq(gen), w = ua(gen), node = ua(gen);
        double incl = n % 7 == 0 ? special_i[(n / 7) % 5] : ua(gen) / 4;
        ASSERT_FALSE(kat::orbit_defect(kat::Orbit{0, e, q, w, node, incl}).has_value());
        kat::NodeCrossingPrediction r = kat::node_crossing_solutions(e, q, w, node, incl);
        for (const RadiantPrediction& s : kat::testing::solutions(r)) {
            // The distance uses the input e and may be infinite for a
            // hyperbola beyond its asymptote (written as asterisks).
            RadiantPrediction t = s;
            t.earth_distance_au = 0;
            ASSERT_TRUE(all_finite(t)) << "WADJ e " << e << " q " << q << " w " << w << " node " << node << " i "
                                       << incl;
            ASSERT_TRUE(e >= 1 || std::isfinite(s.earth_distance_au));
        }
        ASSERT_TRUE(kat::testing::crossing_sign(r) == 0 || std::isfinite(r.third.solar_longitude_deg));
        RadiantPrediction s = kat::solution_at_solar_longitude(e, q, w, node, incl, ua(gen) / 2);
        ASSERT_TRUE(all_finite(s)) << "QADJ e " << e << " q " << q << " w " << w << " node " << node << " i "
                                   << incl;
    }
}

// The orbits an inverse data line refuses (orbit_refusal: the library's
// orbit_defect, then the layout's angle limit), with the reason, and ordinary
// orbits it accepts (hyperbolic, parabolic, angles outside 0..360).
TEST(CheckOrbit, RefusesOnlyMeaninglessOrbits) {
    const std::string q_msg = kat::sjis::from_utf8("近日点距離 q が 0 以下のため計算できません。");
    const std::string e_msg = kat::sjis::from_utf8("離心率 e が負のため計算できません。");
    const std::string a_msg = kat::sjis::from_utf8("ω Ω i の絶対値が 10000 を超えているため計算できません。");
    struct Case {
        double e, q, w, node, incl;
        const std::string* why;  // nullptr: accepted
    } cases[] = {
        {0.5, 0.0, 10, 20, 30, &q_msg},      {0.5, -0.5, 10, 20, 30, &q_msg},    {-0.1, 0.5, 10, 20, 30, &e_msg},
        {0.5, 0.5, 10001, 20, 30, &a_msg},   {0.5, 0.5, 10, -20000, 30, &a_msg}, {0.5, 0.5, 10, 20, 1e7, &a_msg},
        {std::nan(""), 0.5, 10, 20, 30, &e_msg}, {0.5, std::nan(""), 10, 20, 30, &q_msg},
        {0.5, 0.5, std::nan(""), 20, 30, &a_msg},
        {0.0, 0.5, 10, 20, 30, nullptr},     {1.0, 0.5, 10, 20, 30, nullptr},    {3.5, 0.5, 10, 20, 30, nullptr},
        {0.5, 999999, 10, 20, 30, nullptr},  {0.5, 0.5, -10, 370, 180, nullptr}, {0.5, 0.5, 10000, -10000, 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::string head = "ID     19890505 18235";
        auto why = kat::orbit_refusal(head + " ", kat::LineOrbit{c.e, c.q, c.w, c.node, c.incl});
        const std::string want = c.why == nullptr ? "(accepted)" : head + " " + *c.why;
        EXPECT_EQ(why ? *why : std::string("(accepted)"), want)
            << "e " << c.e << " q " << c.q << " w " << c.w;
    }
}

// put_element_columns: the element columns (the text of a: orbit_table_test).
TEST(ElementColumns, ElementColumns) {
    struct Case {
        double a, e, q, w, node, incl;
        const char* cols45_78;
    } cases[] = {
        {20.3, 0.971, 0.589, 98.9, 45.4, 164.2, "20.3 0.971 0.589  98.9  45.4 164.2"},
        {6.58, 0.851, 0.978, 171.2, 283.0, 76.5, "6.58 0.851 0.978 171.2 283.0  76.5"},
        {0.0, 1.0, 0.5, 0.04, 359.96, 0.0, ".000 1.000 0.500   0.0 360.0   0.0"},
        {-1.178, 1.5, 0.589, 99.64, 46.11, 164.2, "-1.2 1.500 0.589  99.6  46.1 164.2"},
        {2e6, 12.5, 1234.5, -999.9, 9999.9, 1.0, "   -12.500******-999.99999.9   1.0"},
    };
    for (const auto& c : cases) {
        std::string LINE = "NQAP01 19830103 172135 229.1  48.1  .3 44.8 " + std::string(34, 'x');
        const std::string before = LINE.substr(0, 44);
        kat::put_element_columns(LINE, c.a, c.e, c.q, c.w, c.node, c.incl);
        EXPECT_EQ(LINE.size(), 78u);
        EXPECT_EQ(LINE.substr(0, 44), before) << "columns 1-44 are not PUTELM's";
        EXPECT_EQ(LINE.substr(44), c.cols45_78);
    }
}
