// The closest-approach method, the D-criteria and the shower association
// through the public API (kat/kat.hpp), in one translation unit with the
// core's own headers (moid.h, orbit_similarity.h: their Orbit and the
// public kat::Orbit live side by side).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kat/kat.hpp"
#include "modern.h"
#include "moid.h"
#include "orbit_similarity.h"
#include "shower_list.h"
#include "test_support.h"

using namespace kat;

namespace {

// A parent's osculating orbit, ecliptic and equinox J2000.0, from the shipped
// table (data/parents.csv, JPL Small-Body Database); NaN elements when it is
// missing, which every test below refuses.
Orbit parent_orbit(const std::string& body) {
    for (const kat::testing::ParentBody& p :
         kat::testing::read_parent_bodies(std::string(KAT_SOURCE_DIR) + "/data/parents.csv"))
        if (p.body == body) return p.orbit;
    const double nan = std::nan("");
    return Orbit{0, nan, nan, nan, nan, nan};
}

const Orbit kHalley = parent_orbit("1P/Halley");
const Orbit kSwiftTuttle = parent_orbit("109P/Swift-Tuttle");

}  // namespace

// The public call is the core's computation, field for field.
TEST(PublicMoid, SameAsTheCoreForHalleysTwoShowers) {
    const CloseApproachPrediction p = radiants_at_close_approach(kHalley);
    ASSERT_FALSE(p.defect);
    const MoidRadiants c = radiants_at_moid(kHalley, earth_orbit_from_ephemeris(2000.0).orbit);
    ASSERT_EQ(c.status, MoidStatus::Ok);
    ASSERT_EQ(p.radiants.size(), 2u);  // one at each node: eta Aquariids and Orionids
    ASSERT_EQ(c.radiants.size(), 2u);
    EXPECT_EQ(p.moid_au, c.radiants[0].moid_au);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(p.radiants[n].radiant.ra_deg, c.radiants[n].radiant.ra_deg);
        EXPECT_EQ(p.radiants[n].radiant.dec_deg, c.radiants[n].radiant.dec_deg);
        EXPECT_EQ(p.radiants[n].vg_kms, c.radiants[n].vg_kms);
        EXPECT_EQ(p.radiants[n].solar_longitude_deg, c.radiants[n].solar_longitude_deg);
        EXPECT_EQ(p.radiants[n].moid_au, c.radiants[n].moid_au);
        EXPECT_EQ(p.radiants[n].ascending, c.radiants[n].ascending);
    }
    EXPECT_NE(p.radiants[0].ascending, p.radiants[1].ascending);
    // Observed (IAU MDC, established solutions): ETA at solar longitude
    // about 45 deg, Vg 66 km/s; ORI at about 208 deg, Vg 66 km/s.
    for (const CloseApproachRadiant& r : p.radiants) {
        const bool eta = std::fabs(r.solar_longitude_deg - 45.0) < 10.0;
        const bool ori = std::fabs(r.solar_longitude_deg - 208.0) < 10.0;
        EXPECT_TRUE(eta || ori) << r.solar_longitude_deg;
        EXPECT_NEAR(r.vg_kms, 66.0, 1.5);
    }
}

// 109P/Swift-Tuttle: MOID about 0.0009 AU (JPL Small-Body Database, Earth
// MOID); the Perseid radiant (IAU MDC, PER: RA 48.2, Dec +58.1, Vg 59.1,
// solar longitude 140.0) within 2 degrees and 1 km/s.
TEST(PublicMoid, SwiftTuttleAndThePerseids) {
    const CloseApproachPrediction p = radiants_at_close_approach(kSwiftTuttle);
    ASSERT_FALSE(p.defect);
    EXPECT_NEAR(p.moid_au, 0.0009, 0.002);
    ASSERT_FALSE(p.radiants.empty());
    const CloseApproachRadiant& r = p.radiants[0];
    const double d2r = M_PI / 180.0;
    const double cosd = std::sin(r.radiant.dec_deg * d2r) * std::sin(57.96 * d2r) +
                        std::cos(r.radiant.dec_deg * d2r) * std::cos(57.96 * d2r) *
                            std::cos((r.radiant.ra_deg - 48.33) * d2r);
    EXPECT_LT(std::acos(std::min(1.0, cosd)) / d2r, 2.0);
    EXPECT_NEAR(r.vg_kms, 59.38, 1.0);
    EXPECT_NEAR(r.solar_longitude_deg, 140.19, 2.0);
}

TEST(PublicMoid, DefectsAndThreshold) {
    struct Case {
        Orbit orbit;
        OrbitDefect defect;
    };
    const Case cases[] = {
        {{0, 0.5, 0.0, 10, 20, 30}, OrbitDefect::PerihelionNotPositive},
        {{0, -0.1, 1.0, 10, 20, 30}, OrbitDefect::NegativeEccentricity},
        {{0, 0.5, 1.0, std::nan(""), 20, 30}, OrbitDefect::NotFinite},
        {{0, 0.5, INFINITY, 10, 20, 30}, OrbitDefect::NotFinite},
    };
    for (const Case& c : cases) {
        const CloseApproachPrediction p = radiants_at_close_approach(c.orbit);
        ASSERT_TRUE(p.defect);
        EXPECT_EQ(*p.defect, c.defect);
        EXPECT_TRUE(p.radiants.empty());
    }
    // A threshold below the MOID, or not > 0: no radiant, the MOID all the same.
    const CloseApproachPrediction all = radiants_at_close_approach(kHalley, 0.5);
    for (double threshold : {0.01, 0.0, std::nan("")}) {
        const CloseApproachPrediction p = radiants_at_close_approach(kHalley, threshold);
        EXPECT_FALSE(p.defect);
        EXPECT_TRUE(p.radiants.empty()) << threshold;
        EXPECT_EQ(p.moid_au, all.moid_au) << threshold;
    }
}

// The Earth's orbits are made once per model and epoch and shared: many
// threads predicting at many epochs at once (each epoch asked by several of
// them, the table filled meanwhile; the osculating model too) get the bits of
// one thread alone, and of the Earth's orbit made anew for each call.
TEST(PublicMoid, SameFromManyThreadsAtManyEpochs) {
    struct Call {
        double epoch;
        EarthOrbitModel model;
    };
    std::vector<Call> calls;
    for (int k = 0; k < 24; ++k)
        calls.push_back({1990.0 + 1.25 * (k % 12), k < 12 ? EarthOrbitModel::Mean : EarthOrbitModel::Osculating});
    // The reference: the core with the Earth's orbit made for this call.
    std::vector<CloseApproachPrediction> want;
    for (const Call& c : calls) {
        const Orbit earth = c.model == EarthOrbitModel::Mean ? earth_orbit_from_ephemeris(c.epoch).orbit
                                                             : osculating_earth_orbit(c.epoch).orbit;
        const MoidRadiants r = radiants_at_moid(kHalley, earth, kDefaultMaxMoidAu);
        CloseApproachPrediction p;
        p.moid_au = r.moid_au;
        p.radiants = r.radiants;
        want.push_back(p);
    }
    std::vector<std::vector<CloseApproachPrediction>> got(6, std::vector<CloseApproachPrediction>(calls.size()));
    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < got.size(); ++t)
            threads.emplace_back([&, t] {
                // Each thread from its own place, half of them backwards, so
                // that threads meet at an epoch.
                const std::size_t n = calls.size();
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t k = t % 2 ? n - 1 - (i + 5 * t) % n : (i + 5 * t) % n;
                    got[t][k] = radiants_at_close_approach(kHalley, kDefaultMaxMoidAu, calls[k].epoch, calls[k].model);
                }
            });
        for (auto& th : threads) th.join();
    }
    for (const auto& g : got)
        for (std::size_t k = 0; k < calls.size(); ++k) {
            ASSERT_EQ(g[k].radiants.size(), want[k].radiants.size()) << calls[k].epoch;
            ASSERT_EQ(g[k].radiants.size(), 2u) << calls[k].epoch;  // the eta Aquariids and the Orionids
            EXPECT_EQ(g[k].moid_au, want[k].moid_au) << calls[k].epoch;
            for (std::size_t m = 0; m < g[k].radiants.size(); ++m) {
                EXPECT_EQ(g[k].radiants[m].radiant.ra_deg, want[k].radiants[m].radiant.ra_deg);
                EXPECT_EQ(g[k].radiants[m].vg_kms, want[k].radiants[m].vg_kms);
                EXPECT_EQ(g[k].radiants[m].solar_longitude_deg, want[k].radiants[m].solar_longitude_deg);
            }
        }
}

// The public D-criteria are the core's on the same elements: the published
// pair of tests/orbit_similarity_test.cpp (109P and the Perseids of Jopek et
// al. 2003), there computed by hand.
TEST(PublicDCriteria, HandComputedPair) {
    const Orbit per{0, 0.951, 0.948, 150.3, 139.4, 112.7};
    EXPECT_NEAR(d_southworth_hawkins(kSwiftTuttle, per), 0.0497337881, 1e-9);
    EXPECT_NEAR(d_drummond(kSwiftTuttle, per), 0.0173960858, 1e-9);
    EXPECT_NEAR(d_jopek(kSwiftTuttle, per), 0.0487573192, 1e-9);
    EXPECT_EQ(d_criterion(DCriterion::Jopek, per, kSwiftTuttle), d_jopek(per, kSwiftTuttle));
}

// The shipped IAU MDC list: 109P finds the Perseids first, Halley the eta
// Aquariids or the Orionids; the array form gives the same as one by one.
TEST(PublicNearestShowers, ParentsInTheShippedList) {
    std::ifstream in(std::string(KAT_SOURCE_DIR) + "/data/iau_mdc_showers.psv", std::ios::binary);
    ASSERT_TRUE(in) << "data/iau_mdc_showers.psv";
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<ShowerListProblem> problems;
    std::vector<ShowerOrbit> list;
    for (const ShowerListEntry& e : parse_shower_list(ss.str(), problems)) list.push_back(shower_orbit_of(e));
    ASSERT_GT(list.size(), 100u);
    const ShowerSearch st = nearest_showers(kSwiftTuttle, list, DCriterion::SouthworthHawkins, 0.2, 3);
    ASSERT_EQ(st.status, ShowerSearchStatus::Ok);
    ASSERT_FALSE(st.matches.empty());
    EXPECT_EQ(st.matches[0].code, "PER");
    EXPECT_LE(st.matches.size(), 3u);
    const std::vector<ShowerSearch> both =
        nearest_showers(std::vector<Orbit>{kSwiftTuttle, kHalley}, list, DCriterion::SouthworthHawkins, 0.2, 3);
    ASSERT_EQ(both.size(), 2u);
    ASSERT_EQ(both[0].matches.size(), st.matches.size());
    for (std::size_t n = 0; n < st.matches.size(); ++n) EXPECT_EQ(both[0].matches[n].d, st.matches[n].d);
    ASSERT_FALSE(both[1].matches.empty());
    EXPECT_TRUE(both[1].matches[0].code == "ETA" || both[1].matches[0].code == "ORI") << both[1].matches[0].code;
    EXPECT_EQ(nearest_showers(kHalley, list, DCriterion::Drummond, -1).status, ShowerSearchStatus::BadThreshold);
}
