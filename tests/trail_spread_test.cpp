// Dust trails whose meteoroids leave over the comet's active arc and in
// several directions (kat/trails.hpp: ejection_offsets_days,
// ejection_directions, max_ejection_speed_ms), and the weighted time of a
// maximum over the encounters of one trail (weigh_maxima).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kat/dynamics.hpp"
#include "kat/trails.hpp"
#include "modern.h"
#include "parent_orbits.h"
#include "trails.h"

namespace {

using kat::JulianDate;

const double GM = kat::modern_const::GM_SUN_AU3_DAY2;

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(const double a[3], const double b[3], double c[3]) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// A comet of 55P's shape (q 0.976 AU, e 0.906) in a tilted plane at a true
// anomaly: at perihelion (0) and on its way in at about 1.6 AU (-70 deg).
kat::StateVector comet_at(double true_anomaly_deg) {
    const double q = 0.9764, e = 0.9056, p = q * (1.0 + e);
    const double f = true_anomaly_deg * 3.14159265358979323846 / 180.0;
    const double r = p / (1.0 + e * std::cos(f));
    const double h = std::sqrt(GM * p);
    // In-plane position and velocity, then the plane tilted by 0.4 rad about x.
    const double x = r * std::cos(f), y = r * std::sin(f);
    const double vx = -GM / h * std::sin(f), vy = GM / h * (e + std::cos(f));
    kat::StateVector s;
    const double c = std::cos(0.4), sn = std::sin(0.4);
    s.r_au[0] = x;
    s.r_au[1] = y * c;
    s.r_au[2] = y * sn;
    s.v_au_day[0] = vx;
    s.v_au_day[1] = vy * c;
    s.v_au_day[2] = vy * sn;
    return s;
}

// A meteoroid sent along a direction of the comet's frame reaches the asked
// semi-major axis (vis viva under GM (1 - beta)), leaves from the comet's
// position, and its velocity changes along that direction only, by the
// smaller root: a table of directions, ejection points, delta-a0 and beta.
// Along the velocity the state is ejection_state's to the bit; across the
// velocity at perihelion no speed lowers a.
TEST(TrailEjection, DirectedSpeedGivesTheSemiMajorAxis) {
    const std::array<double, 3> directions[] = {
        {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 1, 1}, {0, -2, 0.5}, {1, 0, 0}, {0.3, 0.2, -1}};
    for (double anomaly : {0.0, -70.0, 40.0}) {
        const kat::StateVector comet = comet_at(anomaly);
        const double r = std::sqrt(dot3(comet.r_au, comet.r_au));
        const double a = 1.0 / (2.0 / r - dot3(comet.v_au_day, comet.v_au_day) / GM);
        // The comet's frame: along v, normal r x v, out = along x normal.
        double along[3], normal[3], out[3];
        const double v = std::sqrt(dot3(comet.v_au_day, comet.v_au_day));
        cross3(comet.r_au, comet.v_au_day, normal);
        const double hn = std::sqrt(dot3(normal, normal));
        for (int k = 0; k < 3; ++k) {
            along[k] = comet.v_au_day[k] / v;
            normal[k] /= hn;
        }
        cross3(along, normal, out);
        for (const auto& d : directions) {
            for (double da : {-0.05, 0.01, 0.14, 0.6}) {
                for (double beta : {0.0, 1e-3}) {
                    SCOPED_TRACE(testing::Message() << "anomaly " << anomaly << " direction " << d[0] << ","
                                                    << d[1] << "," << d[2] << " da " << da << " beta " << beta);
                    const kat::DirectedEjection s = kat::directed_ejection(comet, d, da, beta);
                    double unit[3];
                    const double size = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    for (int k = 0; k < 3; ++k) unit[k] = (d[0] * out[k] + d[1] * along[k] + d[2] * normal[k]) / size;
                    // The quadratic's discriminant: whether any speed along d
                    // reaches the target.
                    const double target = GM * (1.0 - beta) * (2.0 / r - 1.0 / (a + da));
                    const double vd = dot3(comet.v_au_day, unit);
                    const double disc = vd * vd - (v * v - target);
                    if (disc < 0.0) {
                        EXPECT_FALSE(s.state);
                        continue;
                    }
                    ASSERT_TRUE(s.state);
                    const double v2 = dot3(s.state->v_au_day, s.state->v_au_day);
                    EXPECT_NEAR(1.0 / (2.0 / r - v2 / (GM * (1.0 - beta))), a + da, 1e-9 * (a + da));
                    double dv[3], off[3];
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_EQ(s.state->r_au[k], comet.r_au[k]);
                        dv[k] = s.state->v_au_day[k] - comet.v_au_day[k];
                    }
                    cross3(dv, unit, off);
                    EXPECT_LT(std::sqrt(dot3(off, off)), 1e-12 * v) << "the change leaves the direction";
                    EXPECT_NEAR(dot3(dv, unit), s.speed_au_day, 1e-13 * v);
                    // The other root of s^2 + 2 s vd + v^2 - v'^2 is -2 vd - s.
                    EXPECT_LE(std::fabs(s.speed_au_day), std::fabs(-2.0 * vd - s.speed_au_day));
                    if (d[0] == 0 && d[1] == 1 && d[2] == 0) {
                        const auto plain = kat::ejection_state(comet, da, beta);
                        ASSERT_TRUE(plain);
                        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.state->v_au_day[k], plain->v_au_day[k]);
                    }
                }
            }
        }
        if (anomaly == 0.0) {
            EXPECT_FALSE(kat::directed_ejection(comet, {1, 0, 0}, -0.05, 0.0).state)
                << "radially at perihelion a cannot go down";
            EXPECT_FALSE(kat::directed_ejection(comet, {0, 0, 0}, 0.1, 0.0).state) << "no direction";
        }
    }
}

// The ejection points of an active arc: the ends at r_max on the two-body
// orbit (the perihelion state carried there by propagate under the Sun
// alone), evenly spaced, symmetric about perihelion; one point is the
// perihelion; r_max inside q or beyond the aphelion gives none.
TEST(TrailEjection, OffsetsSpanTheArcWithinRmax) {
    kat::PerihelionPassage p;
    p.time = JulianDate{2400000.5, 50000.0};
    p.state = comet_at(0.0);
    const kat::ForceModel sun{kat::Gravity{kat::Perturbers::None, false}, {}, 0.0};
    for (double r_max : {1.2, 3.0, 5.0}) {
        SCOPED_TRACE(r_max);
        const std::vector<double> t = kat::ejection_offsets_within(p, r_max, 5);
        ASSERT_EQ(t.size(), 5u);
        EXPECT_LT(t[0], 0.0);
        EXPECT_EQ(t[2], 0.0);
        EXPECT_NEAR(t[4], -t[0], 1e-9 * t[4]);
        EXPECT_NEAR(t[3] - t[2], t[1] - t[0], 1e-9 * t[4]);
        for (double end : {t[0], t[4]}) {
            const kat::Propagation x = kat::propagate(p.state, p.time, kat::days_after(p.time, end), sun);
            ASSERT_EQ(x.status, kat::PropagationStatus::Ok);
            EXPECT_NEAR(std::sqrt(dot3(x.state.r_au, x.state.r_au)), r_max, 1e-8);
        }
    }
    EXPECT_EQ(kat::ejection_offsets_within(p, 3.0, 1), std::vector<double>{0.0});
    EXPECT_TRUE(kat::ejection_offsets_within(p, 0.9, 3).empty()) << "inside q";
    EXPECT_TRUE(kat::ejection_offsets_within(p, 40.0, 3).empty()) << "beyond the aphelion (19.7 AU)";
    EXPECT_TRUE(kat::ejection_offsets_within(p, 3.0, 0).empty());
    EXPECT_TRUE(kat::ejection_offsets_within(p, 0.9, 1).empty()) << "one point, inside q";
}

kat::TrailEncounter encounter(double day, int revolutions, double fm, double miss, double r_ej) {
    kat::TrailEncounter e;
    e.ejection = JulianDate{2400000.5, 10000.0};
    e.revolutions = revolutions;
    e.tdb = JulianDate{2400000.5, 52231.0 + day};
    e.fm = fm;
    e.miss_au = miss;
    e.ejection_r_au = r_ej;
    return e;
}

// The weighted time of a maximum: fM g(r_ej) (1 - |rE - rD| / max_distance)
// over the encounters of one trail, node and revolutions chained within 2
// days; another revolution count, a gap of 3 days or an encounter beyond
// max_distance stays out of the mean (the last with weight 0).
TEST(TrailMaxima, WeightedMeanOfOneTrailsEncounters) {
    std::vector<kat::TrailEncounter> e = {
        encounter(0.40, 7, 0.2, 0.000, 1.0),    // g(1 AU) = 1: weight 0.2
        encounter(0.42, 7, 0.1, 0.005, 1.0),    // 0.1 * 0.5 = 0.05
        encounter(0.43, 4, 0.3, 0.000, 1.0),    // another revolution count
        encounter(0.45, 7, 0.4, 0.012, 1.0),    // beyond max_distance: weight 0
        encounter(0.50, 7, 0.2, 0.000, 3.0),    // g(3 AU) = 0.0017
        encounter(3.50, 7, 0.2, 0.000, 1.0),    // 3 days later: its own maximum
    };
    kat::weigh_maxima(e, 0.01);
    const double g3 = kat::outgassing_law(3.0);
    EXPECT_NEAR(e[0].weight, 0.2 * kat::outgassing_law(1.0), 1e-12);
    EXPECT_NEAR(kat::outgassing_law(1.0), 1.0, 1e-6);
    EXPECT_NEAR(e[1].weight, 0.05, 1e-6);
    EXPECT_EQ(e[3].weight, 0.0);
    EXPECT_NEAR(e[4].weight, 0.2 * g3, 1e-12);
    const double expected = (0.2 * 0.40 + 0.05 * 0.42 + 0.2 * g3 * 0.50) / (0.2 + 0.05 + 0.2 * g3);
    for (int k : {0, 1, 3, 4}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(kat::days_between(JulianDate{2400000.5, 52231.0}, e[k].weighted_tdb), expected, 1e-9);
        EXPECT_EQ(e[k].group_size, 4);
    }
    EXPECT_EQ(e[2].group_size, 1);
    EXPECT_EQ(e[2].weighted_tdb.day2, e[2].tdb.day2);
    EXPECT_EQ(e[5].group_size, 1);
    EXPECT_EQ(e[5].weighted_tdb.day2, e[5].tdb.day2);
    // The UT beside it is the TDB less TT - UT (64 s in 2001) and TDB - TT.
    EXPECT_NEAR(kat::days_between(e[0].weighted_ut, e[0].weighted_tdb) * 86400.0, 64.2, 0.5);

    // Weights all zero: the plain mean.
    std::vector<kat::TrailEncounter> far = {encounter(1.0, 3, 0.2, 0.02, 1.0), encounter(1.5, 3, 0.2, 0.03, 1.0)};
    kat::weigh_maxima(far, 0.01);
    EXPECT_NEAR(kat::days_between(JulianDate{2400000.5, 52231.0}, far[1].weighted_tdb), 1.25, 1e-9);
}

// A short trail (55P's 1932 return met in 1999, two revolutions, twelve
// meteoroids a family): the family at perihelion along the velocity gives
// the encounters of the default settings to the bit whatever the other
// families beside it; the others carry their point and direction, count
// their revolutions from the comet's passage (an ejection before perihelion
// too), weigh into one maximum that lies among their times; the speed limit
// leaves out every encounter whose meteoroid would leave faster; bad spread
// settings are refused.
TEST(TrailSpread, FamiliesBesideTheCentralCrossing) {
    kat::testing::ShortTrailCase c = kat::testing::trail_of_1932_in_1999();
    const kat::CometOrbit& comet = c.comet;
    const kat::PerihelionPassages& r = c.passages;
    ASSERT_EQ(r.status, kat::PropagationStatus::Ok);
    ASSERT_EQ(r.passages.size(), 1u);
    kat::TrailSettings& s = c.settings;
    s.jobs = 3;
    const kat::TrailEncounters central = kat::trail_encounters(r.passages[0], s);
    ASSERT_EQ(central.status, kat::TrailStatus::Ok);
    ASSERT_FALSE(central.encounters.empty());

    kat::TrailSettings spread = s;
    spread.comet_nongrav = comet.nongrav;
    spread.ejection_offsets_days = {-40.0, 0.0};
    spread.ejection_directions = {{0, 1, 0}, {0, 1, 1}};
    const kat::TrailEncounters run = kat::trail_encounters(r.passages[0], spread);
    ASSERT_EQ(run.status, kat::TrailStatus::Ok);
    const std::vector<kat::TrailEncounter>& all = run.encounters;
    std::vector<const kat::TrailEncounter*> own;
    bool before = false, normal = false;
    for (const kat::TrailEncounter& e : all) {
        SCOPED_TRACE(testing::Message() << e.ejection_offset_days << " days, direction " << e.direction);
        EXPECT_EQ(e.ejection.day2, r.passages[0].time.day2);
        EXPECT_EQ(e.revolutions, 2);
        EXPECT_GT(e.weight, 0.0);
        before |= e.ejection_offset_days < 0.0;
        normal |= e.direction == 1;
        if (e.ejection_offset_days == 0.0) {
            EXPECT_NEAR(e.ejection_r_au, r.passages[0].q_au, 1e-12);
            if (e.direction == 0) own.push_back(&e);
        } else {
            EXPECT_GT(e.ejection_r_au, r.passages[0].q_au + 0.01);
        }
        // The weighted maximum among its group's times.
        double lo = 1e99, hi = -1e99;
        for (const kat::TrailEncounter& f : all) {
            if (f.weighted_tdb.day2 != e.weighted_tdb.day2) continue;
            lo = std::min(lo, f.tdb.day2);
            hi = std::max(hi, f.tdb.day2);
        }
        EXPECT_GE(e.weighted_tdb.day2, lo);
        EXPECT_LE(e.weighted_tdb.day2, hi);
    }
    EXPECT_TRUE(before);
    EXPECT_TRUE(normal);
    ASSERT_EQ(own.size(), central.encounters.size());
    for (size_t k = 0; k < own.size(); ++k) {
        EXPECT_EQ(own[k]->tdb.day2, central.encounters[k].tdb.day2);
        EXPECT_EQ(own[k]->miss_au, central.encounters[k].miss_au);
        EXPECT_EQ(own[k]->delta_a0_au, central.encounters[k].delta_a0_au);
        EXPECT_EQ(own[k]->fm, central.encounters[k].fm);
    }

    // A limit below the fastest ejection of the perihelion's encounters,
    // on those two families alone.
    double fastest = 0.0;
    size_t at_perihelion = 0;
    for (const kat::TrailEncounter& e : all) {
        if (e.ejection_offset_days != 0.0) continue;
        fastest = std::max(fastest, std::fabs(e.ejection_speed_ms));
        ++at_perihelion;
    }
    ASSERT_GT(fastest, 5.0);
    kat::TrailSettings capped = spread;
    capped.ejection_offsets_days = {0.0};
    capped.max_ejection_speed_ms = 0.9 * fastest;
    const kat::TrailEncounters limited = kat::trail_encounters(r.passages[0], capped);
    EXPECT_EQ(limited.status, kat::TrailStatus::Ok);
    EXPECT_LT(limited.encounters.size(), at_perihelion);
    for (const kat::TrailEncounter& e : limited.encounters) EXPECT_LE(std::fabs(e.ejection_speed_ms), 0.9 * fastest);

    struct Bad {
        const char* what;
        void (*spoil)(kat::TrailSettings&);
    };
    const Bad bad[] = {
        {"no ejection point", [](kat::TrailSettings& t) { t.ejection_offsets_days.clear(); }},
        {"no direction", [](kat::TrailSettings& t) { t.ejection_directions.clear(); }},
        {"a zero direction", [](kat::TrailSettings& t) { t.ejection_directions.push_back({0, 0, 0}); }},
        {"a negative speed limit", [](kat::TrailSettings& t) { t.max_ejection_speed_ms = -1.0; }},
        {"an ejection after the window", [](kat::TrailSettings& t) { t.ejection_offsets_days.push_back(3e4); }},
        {"an offset not finite", [](kat::TrailSettings& t) { t.ejection_offsets_days.push_back(NAN); }},
    };
    for (const Bad& b : bad) {
        kat::TrailSettings t = spread;
        b.spoil(t);
        EXPECT_EQ(kat::trail_encounters(r.passages[0], t).status, kat::TrailStatus::BadInput) << b.what;
    }
}

}  // namespace
