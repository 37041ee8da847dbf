// The modern model gives the same bits on every platform: 200 generated
// meteors reduced with Model::Modern, the time scales and the Earth's state
// of their instants, and MOIDs against the Earth's osculating orbit, all
// digested bit for bit and compared with digests recorded on Linux. ERFA is
// the release in third_party/erfa compiled with its sin, cos, atan2... mapped
// to core/portable_math.cpp (cmake/erfa.cmake); scripts/windows.sh runs this
// suite under Wine: the same digests mean the Linux and Windows builds
// compute the same numbers.
//
// When a digest differs, KAT_MODERN_DUMP=FILE writes every value digested
// (one per line, in hexadecimal floating point) to FILE: the dumps of the two
// platforms, compared with diff, show the first value that differs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kat/model.hpp"
#include "kat/moid.hpp"
#include "kat/reduction.hpp"
#include "portable_math.h"
#include "test_support.h"

namespace {

// The dump of KAT_MODERN_DUMP, one for the whole run (null without it).
std::FILE* dump_file() {
    static std::FILE* const f = [] {
        const char* path = std::getenv("KAT_MODERN_DUMP");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return f;
}

// FNV-1a over the bits of the values, each also written to the dump.
class Digest {
public:
    explicit Digest(const char* name) : name_(name), dump_(dump_file()) {}
    ~Digest() {
        if (dump_) std::fflush(dump_);
    }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void add(const char* what, double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        mix(b);
        if (dump_) std::fprintf(dump_, "%s %d %s %a\n", name_, item_, what, v);
    }
    void add(const char* what, long long v) {
        mix(static_cast<std::uint64_t>(v));
        if (dump_) std::fprintf(dump_, "%s %d %s %lld\n", name_, item_, what, v);
    }
    void next_item() { ++item_; }
    std::uint64_t value() const { return h_; }

private:
    void mix(std::uint64_t b) {
        for (int k = 0; k < 8; ++k, b >>= 8) {
            h_ ^= b & 0xFF;
            h_ *= 0x100000001b3ull;
        }
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
    const char* name_;
    int item_ = 0;
    std::FILE* dump_ = nullptr;
};

struct Meteor {
    kat::UtInstant t;
    kat::Radiant radiant;
    double v_kms;
    kat::RadiantKind kind;
    kat::Equinox equinox;
    kat::Site site;
};

// The meteors: instants from 1900 to 2100 (before UTC, within the leap-second
// table and past it), any radiant, speeds from below the escape speed to 72
// km/s, apparent and geocentric values, both equinoxes, sites anywhere from
// sea level to 120 km; then a few that the reduction refuses.
std::vector<Meteor> meteors() {
    kat::testing::Rng rng{20240611};
    std::vector<Meteor> m;
    for (int i = 0; i < 196; ++i) {
        Meteor x;
        x.t = kat::UtInstant{static_cast<double>(rng.integer(1900, 2100)),
                             static_cast<double>(rng.integer(1, 12)),
                             static_cast<double>(rng.integer(1, 28)),
                             static_cast<double>(rng.integer(0, 23)),
                             static_cast<double>(rng.integer(0, 59)),
                             60 * rng.uniform()};
        // The core's own asin: the meteors themselves the same bits everywhere.
        x.radiant =
            kat::Radiant{360 * rng.uniform(), kat::portable_math::asin(2 * rng.uniform() - 1) * 57.29577951308232};
        x.v_kms = 10.5 + 62 * rng.uniform();
        x.kind = i % 3 == 2 ? kat::RadiantKind::Geocentric : kat::RadiantKind::Apparent;
        x.equinox = i % 4 == 3 ? kat::Equinox::B1950 : kat::Equinox::J2000;
        x.site = kat::Site{360 * rng.uniform() - 180, 178 * rng.uniform() - 89, 120 * rng.uniform()};
        if (i % 9 == 5) x.site = kat::Site{};  // geocentric values at the Earth's centre
        m.push_back(x);
    }
    const kat::Site tokyo{139.7, 36.8, 100};
    m.push_back({{2001, 13, 1, 0, 0, 0}, {10, 20}, 40, kat::RadiantKind::Apparent, kat::Equinox::J2000, tokyo});
    m.push_back({{1983, 1, 3, 17, 21, 35}, {227.8, 48.2}, 46.5, kat::RadiantKind::Apparent, kat::Equinox::J2000, {}});
    m.push_back({{1983, 1, 3, 17, 21, 35}, {227.8, 48.2}, 46.5, kat::RadiantKind::Apparent, kat::Equinox::OfDate, tokyo});
    m.push_back({{1983, 1, 3, 17, 21, 35}, {227.8, 48.2}, 46.5, kat::RadiantKind::Apparent, kat::Equinox::J2000, tokyo});
    return m;
}

// Digests and counts recorded on Linux (Debian 12, g++ 12, the Release build
// of CMakeLists.txt, first over Debian's liberfa.a 2.0.0-1+b1 and now over
// ERFA compiled from third_party/erfa: the same values); the same from the
// Windows build under Wine. They are sensitive to the last bit of ERFA's
// elementary functions: with glibc's own sin and cos in ERFA 14 of the 4200
// Earth states and one reduction differ, with MinGW's 142 Earth states. A change of the modern model made on
// purpose changes them: record the new values on Linux (the failure messages
// print them in hexadecimal) and see them pass under Wine (scripts/windows.sh).
constexpr std::uint64_t kTimeScalesDigest = 0x438755be40d58dd0ull;
constexpr std::uint64_t kEarthStateDigest = 0x3f91a6c78777f4e1ull;
constexpr std::uint64_t kReductionDigest = 0xc61a762bc2a73cf6ull;
constexpr std::uint64_t kMoidDigest = 0x052ff31cf79ce7d1ull;

TEST(ModernModelOnEveryPlatform, TimeScalesAndEarthState) {
    Digest scales("time"), earth("earth");
    int counts[4] = {0, 0, 0, 0};
    int outside_span = 0;
    // The meteors' instants, then 4000 more from 1900 to 2100.
    std::vector<kat::UtInstant> instants;
    for (const Meteor& m : meteors()) instants.push_back(m.t);
    kat::testing::Rng rng{4000};
    for (int i = 0; i < 4000; ++i)
        instants.push_back(kat::UtInstant{static_cast<double>(rng.integer(1900, 2099)),
                                          static_cast<double>(rng.integer(1, 12)),
                                          static_cast<double>(rng.integer(1, 28)), 24 * rng.uniform(), 0, 0});
    for (const kat::UtInstant& t : instants) {
        const kat::TimeScales s = kat::time_scales_of(t);
        ++counts[static_cast<int>(s.status)];
        scales.add("status", static_cast<long long>(s.status));
        for (const kat::JulianDate* d : {&s.utc, &s.ut1, &s.tt, &s.tdb}) {
            scales.add("day1", d->day1);
            scales.add("day2", d->day2);
        }
        scales.add("tt_minus_ut1_s", s.tt_minus_ut1_s);
        scales.next_item();

        const kat::EarthState e = kat::earth_state_at(t);
        outside_span += e.ok && !e.within_series_span;
        earth.add("ok", static_cast<long long>(e.ok));
        earth.add("within_series_span", static_cast<long long>(e.within_series_span));
        for (const double* v : {e.heliocentric_au, e.heliocentric_au_day, e.barycentric_au, e.barycentric_au_day})
            for (int k = 0; k < 3; ++k) earth.add("xyz", v[k]);
        earth.next_item();
    }
    // Every kind of instant is among them.
    EXPECT_EQ(counts[static_cast<int>(kat::TimeScaleStatus::Ok)], 1380);
    EXPECT_EQ(counts[static_cast<int>(kat::TimeScaleStatus::BeforeUtc)], 1253);
    EXPECT_EQ(counts[static_cast<int>(kat::TimeScaleStatus::BeyondLeapSeconds)], 1566);
    EXPECT_EQ(counts[static_cast<int>(kat::TimeScaleStatus::BadDate)], 1);
    EXPECT_EQ(outside_span, 2);  // two meteors of 2100
    EXPECT_EQ(scales.value(), kTimeScalesDigest) << std::hex << scales.value();
    EXPECT_EQ(earth.value(), kEarthStateDigest) << std::hex << earth.value();
}

TEST(ModernModelOnEveryPlatform, ForwardReductions) {
    Digest d("reduction");
    int counts[6] = {0, 0, 0, 0, 0, 0};
    for (const Meteor& m : meteors()) {
        const kat::ForwardReduction r =
            kat::orbit_from_radiant(m.t, m.radiant, m.v_kms, m.kind, m.equinox, m.site, kat::Model::Modern);
        ++counts[static_cast<int>(r.status)];
        d.add("status", static_cast<long long>(r.status));
        d.add("ra", r.geocentric_radiant.ra_deg);
        d.add("dec", r.geocentric_radiant.dec_deg);
        d.add("vg", r.vg_kms);
        d.add("a", r.orbit.a_au);
        d.add("e", r.orbit.e);
        d.add("q", r.orbit.q_au);
        d.add("peri", r.orbit.peri_deg);
        d.add("node", r.orbit.node_deg);
        d.add("incl", r.orbit.incl_deg);
        d.add("least_speed", r.least_speed_kms);
        d.next_item();
    }
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::Ok)], 194);
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::SiteAtEarthCentre)], 1);
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::GeocentricDistanceNotPositive)], 0);
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::TooSlow)], 3);
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::UnsupportedEquinox)], 1);
    EXPECT_EQ(counts[static_cast<int>(kat::ReductionStatus::BadInstant)], 1);
    EXPECT_EQ(d.value(), kReductionDigest) << std::hex << d.value();
}

// MOIDs against the Earth's osculating orbit at epochs from 1950 to 2050:
// orbits near the Earth's and far from it, closed and open, prograde and
// retrograde, every minimum within 0.5 AU given its radiant.
TEST(ModernModelOnEveryPlatform, OsculatingMoids) {
    kat::testing::Rng rng{77};
    Digest d("moid");
    int radiants = 0;
    for (int i = 0; i < 16; ++i) {
        kat::Orbit o;
        o.q_au = 0.1 + 1.1 * rng.uniform();
        o.e = i % 4 == 3 ? 1 + 0.3 * rng.uniform() : 0.05 + 0.9 * rng.uniform();
        o.peri_deg = 360 * rng.uniform();
        o.node_deg = 360 * rng.uniform();
        o.incl_deg = 180 * rng.uniform();
        o.a_au = o.q_au / (1 - o.e);
        const double epoch = 1950 + 100 * rng.uniform();
        const kat::CloseApproachPrediction p =
            kat::radiants_at_close_approach(o, 0.5, epoch, kat::EarthOrbitModel::Osculating);
        d.add("defect", static_cast<long long>(p.defect ? static_cast<int>(*p.defect) + 1 : 0));
        d.add("moid", p.moid_au);
        d.add("radiants", static_cast<long long>(p.radiants.size()));
        for (const kat::CloseApproachRadiant& r : p.radiants) {
            d.add("ra", r.radiant.ra_deg);
            d.add("dec", r.radiant.dec_deg);
            d.add("lon", r.ecliptic_lon_deg);
            d.add("lat", r.ecliptic_lat_deg);
            d.add("vg", r.vg_kms);
            d.add("sol", r.solar_longitude_deg);
            d.add("moid", r.moid_au);
            d.add("ascending", static_cast<long long>(r.ascending));
        }
        radiants += static_cast<int>(p.radiants.size());
        d.next_item();
    }
    EXPECT_EQ(radiants, 18);
    EXPECT_EQ(d.value(), kMoidDigest) << std::hex << d.value();
}

}  // namespace
