// The public API's checks of what it is given and its flags for what it
// cannot compute: the calendar before the year 1 (astronomical numbering,
// year 0 = 1 BC), instants that are not calendar dates, radiants, speeds and
// sites that are not values, Sun searches outside their domain, orbits the
// prediction methods take with another eccentricity, MOIDs that cannot be
// found. One table per kind of value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kat/kat.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The Sun's motion in longitude from one date to the next, degrees (0.95 to
// 1.02 a day over the year).
double daily_motion(const kat::UtInstant& a, const kat::UtInstant& b) {
    const double d = kat::sun_longitude_deg(b, kat::Equinox::J2000) - kat::sun_longitude_deg(a, kat::Equinox::J2000);
    return std::fmod(d + 540.0, 360.0) - 180.0;
}

// Consecutive days of the proleptic Gregorian calendar around the leap days
// and year ends before the year 1: each step is one day of the Sun's motion
// (a count toward zero made 0000-02-29 and 0000-03-01 the same day, and
// -0001-12-31 two days before 0000-01-01).
TEST(ApiCalendar, ConsecutiveDaysBeforeTheYearOne) {
    struct Case {
        kat::UtInstant day, next;
    } cases[] = {
        {{0, 2, 28}, {0, 2, 29}},     {{0, 2, 29}, {0, 3, 1}},       // year 0: a leap year (divisible by 400)
        {{-1, 2, 28}, {-1, 3, 1}},    {{-1, 12, 31}, {0, 1, 1}},     // 2 BC: common; its year end
        {{-100, 2, 28}, {-100, 3, 1}},                               // a century year, not leap
        {{-400, 2, 29}, {-400, 3, 1}}, {{-4, 2, 29}, {-4, 3, 1}},    // leap years before 0
        {{-9999, 12, 30}, {-9999, 12, 31}}, {{0, 12, 31}, {1, 1, 1}},
        {{1999, 12, 31}, {2000, 1, 1}},                              // and today's calendar
    };
    for (const Case& c : cases) {
        const double motion = daily_motion(c.day, c.next);
        EXPECT_GT(motion, 0.94) << c.day.year << "-" << c.day.month << "-" << c.day.day;
        EXPECT_LT(motion, 1.03) << c.day.year << "-" << c.day.month << "-" << c.day.day;
    }
    // The reduction sees the day too: a meteor of 0000-02-29 and one of
    // 0000-03-01 at the same hour have different orbits.
    const kat::Site site{139.7, 36.8, 100};
    const auto node_on = [&](const kat::UtInstant& t) {
        return kat::orbit_from_radiant(t, {229.1, 48.1}, 44.85, kat::RadiantKind::Geocentric, kat::Equinox::J2000,
                                       site)
            .orbit.node_deg;
    };
    EXPECT_GT(std::fabs(node_on({0, 3, 1, 12}) - node_on({0, 2, 29, 12})), 0.9);
}

// The search of a solar longitude in years before 1 finds an instant at which
// the Sun stands there.
TEST(ApiCalendar, SolarLongitudeSearchBeforeTheYearOne) {
    for (int year : {-4000, -101, -1, 0, 1}) {
        for (double lon : {10.0, 95.5, 280.0}) {
            const kat::UtInstant t = kat::instant_of_solar_longitude(year, lon);
            ASSERT_EQ(t.year, year);
            const double d =
                std::fmod(kat::sun_longitude_deg(t, kat::Equinox::J2000) - lon + 540.0, 360.0) - 180.0;
            EXPECT_LT(std::fabs(d), 0.001) << year << " " << lon;
        }
    }
}

// The one check of an instant, and each routine taking one saying so.
TEST(ApiChecks, InstantsThatAreNotCalendarDates) {
    using D = kat::InstantDefect;
    struct Case {
        const char* what;
        kat::UtInstant t;
        std::optional<D> defect;
    } cases[] = {
        {"a date", {1983, 1, 3, 17, 21, 35}, std::nullopt},
        {"February 29 of a leap year", {2000, 2, 29}, std::nullopt},
        {"year 0, February 29", {0, 2, 29}, std::nullopt},
        {"an hour past 24: the next day", {1983, 1, 3, 25}, std::nullopt},
        {"the first year", {kat::kFirstYear, 1, 1}, std::nullopt},
        {"NaN hour", {1983, 1, 3, kNaN}, D::NotFinite},
        {"infinite second", {1983, 1, 3, 0, 0, kInf}, D::NotFinite},
        {"NaN year", {kNaN, 1, 3}, D::NotFinite},
        {"a year with a fraction", {1989.7, 1, 3}, D::YearOutOfRange},
        {"year 10000", {10000, 1, 3}, D::YearOutOfRange},
        {"year 1e9", {1e9, 1, 3}, D::YearOutOfRange},
        {"month 13", {1983, 13, 3}, D::MonthOutOfRange},
        {"month 0", {1983, 0, 3}, D::MonthOutOfRange},
        {"month 2.5", {1983, 2.5, 3}, D::MonthOutOfRange},
        {"day 32", {1983, 1, 32}, D::DayOutOfRange},
        {"day 0", {1983, 1, 0}, D::DayOutOfRange},
        {"February 29 of a common year", {2001, 2, 29}, D::DayOutOfRange},
        {"February 29, 1900", {1900, 2, 29}, D::DayOutOfRange},
        {"day 3.5", {1983, 1, 3.5}, D::DayOutOfRange},
    };
    const kat::Orbit orbit{0, 0.5, 0.5, 10, 20, 30};
    for (const Case& c : cases) {
        EXPECT_EQ(kat::instant_defect(c.t), c.defect) << c.what;
        const double sl = kat::sun_longitude_deg(c.t, kat::Equinox::J2000);
        EXPECT_EQ(std::isnan(sl), c.defect.has_value()) << c.what;
        EXPECT_EQ(kat::time_scales_of(c.t).status == kat::TimeScaleStatus::BadDate,
                  c.defect.has_value() || c.t.year < -4799)
            << c.what;
        const kat::PerihelionDistancePrediction p = kat::radiant_at_instant(orbit, c.t);
        EXPECT_EQ(p.time_defect, c.defect) << c.what;
        EXPECT_EQ(p.prediction.vg_kms == 0, c.defect.has_value()) << c.what;
        // The classic model takes every calendar date; the modern one also
        // refuses those before ERFA's calendar (-4799).
        for (kat::Model model : {kat::Model::Classic, kat::Model::Modern}) {
            const kat::ForwardReduction r = kat::orbit_from_radiant(
                c.t, {229.1, 48.1}, 44.85, kat::RadiantKind::Geocentric, kat::Equinox::J2000, {139.7, 36.8, 100}, model);
            const bool modern_range = model == kat::Model::Classic || c.t.year >= -4799;
            EXPECT_EQ(r.status == kat::ReductionStatus::BadInstant, c.defect.has_value() || !modern_range)
                << c.what << " model " << static_cast<int>(model);
        }
    }
}

// Radiants, speeds and sites that are not values, in both models: a code,
// and nothing computed; valid neighbours still reduce.
TEST(ApiChecks, ReductionValuesThatCannotBeTaken) {
    using S = kat::ReductionStatus;
    struct Case {
        const char* what;
        kat::Radiant radiant;
        double v;
        kat::Site site;
        S status;
    } cases[] = {
        {"a meteor", {229.1, 48.1}, 46.45, {139.7, 36.8, 100}, S::Ok},
        {"a radiant at the pole", {0, 90}, 46.45, {139.7, 36.8, 100}, S::Ok},
        {"right ascension of 400 degrees (an angle)", {400, 48.1}, 46.45, {139.7, 36.8, 100}, S::Ok},
        {"a site at the south pole", {229.1, 48.1}, 46.45, {0, -90, 0}, S::Ok},
        {"NaN right ascension", {kNaN, 48.1}, 46.45, {139.7, 36.8, 100}, S::BadRadiant},
        {"infinite right ascension", {kInf, 48.1}, 46.45, {139.7, 36.8, 100}, S::BadRadiant},
        {"declination 90.5", {229.1, 90.5}, 46.45, {139.7, 36.8, 100}, S::BadRadiant},
        {"NaN declination", {229.1, kNaN}, 46.45, {139.7, 36.8, 100}, S::BadRadiant},
        {"NaN speed", {229.1, 48.1}, kNaN, {139.7, 36.8, 100}, S::BadSpeed},
        {"infinite speed", {229.1, 48.1}, kInf, {139.7, 36.8, 100}, S::BadSpeed},
        {"negative speed", {229.1, 48.1}, -46.45, {139.7, 36.8, 100}, S::BadSpeed},
        {"latitude 1000", {229.1, 48.1}, 46.45, {139.7, 1000, 100}, S::BadSite},
        {"latitude -90.01", {229.1, 48.1}, 46.45, {139.7, -90.01, 100}, S::BadSite},
        {"NaN latitude", {229.1, 48.1}, 46.45, {139.7, kNaN, 100}, S::BadSite},
        {"NaN longitude", {229.1, 48.1}, 46.45, {kNaN, 36.8, 100}, S::BadSite},
        {"infinite height", {229.1, 48.1}, 46.45, {139.7, 36.8, kInf}, S::BadSite},
    };
    const kat::UtInstant t{1983, 1, 3, 17, 21, 35};
    for (const Case& c : cases)
        for (kat::RadiantKind kind : {kat::RadiantKind::Apparent, kat::RadiantKind::Geocentric})
            for (kat::Model model : {kat::Model::Classic, kat::Model::Modern}) {
                const kat::ForwardReduction r =
                    kat::orbit_from_radiant(t, c.radiant, c.v, kind, kat::Equinox::J2000, c.site, model);
                const std::string where = std::string(c.what) + ", kind " + std::to_string(static_cast<int>(kind)) +
                                          ", model " + std::to_string(static_cast<int>(model));
                EXPECT_EQ(r.status, c.status) << where;
                if (c.status == S::Ok) {
                    EXPECT_TRUE(std::isfinite(r.orbit.q_au) && r.orbit.q_au > 0) << where;
                } else {
                    EXPECT_EQ(r.orbit.e, 0) << where;
                    EXPECT_EQ(r.vg_kms, 0) << where;
                }
            }
}

// The Sun searches: a year of the calendar and a longitude from 0 to 360, or
// an instant of NaN fields (a longitude of -1 once gave a minute of 506878).
TEST(ApiChecks, SolarLongitudeSearchDomain) {
    struct Case {
        int year;
        double longitude;
        bool searched;
    } cases[] = {
        {2000, 0, true},       {2000, 360, true},    {2000, 180, true},   {-9999, 45, true},
        {2000, -1, false},     {2000, 360.5, false}, {2000, kNaN, false}, {2000, kInf, false},
        {10000, 45, false},    {-10000, 45, false},
    };
    kat::SolarLongitudeSearch search;
    for (const Case& c : cases) {
        const kat::UtInstant plain = kat::instant_of_solar_longitude(c.year, c.longitude);
        const kat::UtInstant kept = search.find(c.year, c.longitude);
        const kat::UtInstant hour = search.find_nearest_hour(c.year, c.longitude);
        for (const kat::UtInstant& t : {plain, kept, hour}) {
            EXPECT_EQ(!std::isnan(t.minute) && !std::isnan(t.month), c.searched) << c.year << " " << c.longitude;
            if (c.searched) {
                EXPECT_EQ(t.year, c.year);
                EXPECT_LT(t.minute, 60 * 24) << c.year << " " << c.longitude;  // at most the year-end gap
            }
        }
    }
}

// The prediction methods: the geometry's eccentricity limits flagged, a
// solar longitude that is not a number refused, the distance NaN for what
// cannot be computed, and a parabola's a +infinity as Orbit promises.
TEST(ApiChecks, PredictionFlags) {
    struct Case {
        double e;
        bool adjusted;
    } cases[] = {{0.0, true}, {5e-7, true}, {1e-6, false}, {0.5, false}, {0.9999, false},
                 {0.99995, true}, {1.0, true}, {1.5, true}, {3.0, true}};
    for (const Case& c : cases) {
        const kat::Orbit o{0, c.e, 0.9, 170, 45, 160};
        EXPECT_EQ(kat::radiants_at_node_crossing(o).eccentricity_adjusted, c.adjusted) << c.e;
        EXPECT_EQ(kat::radiant_at_solar_longitude(o, 45.4).eccentricity_adjusted, c.adjusted) << c.e;
    }
    const kat::Orbit parabola{0, 1.0, 0.9, 170, 45, 160};
    EXPECT_EQ(kat::radiants_at_node_crossing(parabola).after.orbit.a_au, kInf);
    EXPECT_EQ(kat::radiant_at_solar_longitude(parabola, 45.4).prediction.orbit.a_au, kInf);

    for (double sl : {kNaN, kInf, -kInf}) {
        const kat::PerihelionDistancePrediction p = kat::radiant_at_solar_longitude({0, 0.5, 0.9, 170, 45, 160}, sl);
        EXPECT_TRUE(p.bad_solar_longitude) << sl;
        EXPECT_EQ(p.prediction.vg_kms, 0) << sl;
        EXPECT_TRUE(std::isnan(kat::earth_orbit_distance_au({0, 0.5, 0.9, 170, 45, 160}, sl))) << sl;
    }
    EXPECT_FALSE(kat::radiant_at_solar_longitude({0, 0.5, 0.9, 170, 45, 160}, -30).bad_solar_longitude);
    for (const kat::Orbit& o : {kat::Orbit{0, 0.5, 0.9, kNaN, 45, 160}, kat::Orbit{0, 0.5, 0.9, 170, kInf, 160},
                                kat::Orbit{0, 0.5, 0.9, 170, 45, -kInf}}) {
        const kat::PerihelionPoint p = kat::perihelion_point(o);
        EXPECT_TRUE(std::isnan(p.lambda_deg) && std::isnan(p.beta_deg));
    }
    EXPECT_TRUE(std::isfinite(kat::perihelion_point({0, 0.5, 0.9, 170, 45, 160}).lambda_deg));
    EXPECT_TRUE(std::isnan(kat::earth_orbit_distance_au({0, 0.5, 0.0, 170, 45, 160}, 45)));
}

// Angles more than a turn below zero are angles like any other: the solar
// longitudes of the solutions lie in [0, 360) and the Sun reaches them (they
// came out negative, and the search of a negative longitude gave a minute of
// hundreds of thousands).
TEST(ApiChecks, SolarLongitudesOfAnglesBelowATurn) {
    struct Case {
        kat::Orbit given, turned;
    } cases[] = {
        {{0, 0.5, 0.9, 170, -400, 160}, {0, 0.5, 0.9, 170, 320, 160}},
        {{0, 0.3, 1.5, 100, -7533.5, 60}, {0, 0.3, 1.5, 100, 26.5, 60}},
        {{0, 0.2, 0.3, -1000, -800, -700}, {0, 0.2, 0.3, 80, 280, 20}},
    };
    kat::SolarLongitudeSearch search;
    for (const Case& c : cases) {
        const kat::NodeCrossingPrediction g = kat::radiants_at_node_crossing(c.given);
        const kat::NodeCrossingPrediction t = kat::radiants_at_node_crossing(c.turned);
        ASSERT_EQ(g.crossing, t.crossing) << c.given.node_deg;
        const kat::RadiantPrediction* gs[] = {&g.after, &g.before, &g.third};
        const kat::RadiantPrediction* ts[] = {&t.after, &t.before, &t.third};
        const int n = g.crossing == kat::EarthOrbitCrossing::Crosses ? 2 : 3;
        for (int k = 0; k < n; ++k) {
            const double sl = gs[k]->solar_longitude_deg;
            EXPECT_TRUE(sl >= 0 && sl < 360) << c.given.node_deg << " solution " << k << ": " << sl;
            EXPECT_NEAR(sl, ts[k]->solar_longitude_deg, 1e-6) << c.given.node_deg << " solution " << k;
            EXPECT_NEAR(gs[k]->vg_kms, ts[k]->vg_kms, 1e-6) << c.given.node_deg << " solution " << k;
            EXPECT_LT(search.find(1990, sl).minute, 60) << c.given.node_deg << " solution " << k;
        }
    }
}

// The MOID: an epoch the Earth's orbit cannot be formed at, and an orbit that
// never comes within the search's reach, flagged instead of a bare NaN.
TEST(ApiChecks, CloseApproachStatus) {
    using S = kat::CloseApproachStatus;
    using M = kat::EarthOrbitModel;
    struct Case {
        const char* what;
        kat::Orbit orbit;
        double epoch;
        M earth;
        S status;
    } cases[] = {
        {"a comet", {0, 0.9, 0.6, 170, 45, 160}, 2000.0, M::Mean, S::Ok},
        {"a comet at the epoch 1500", {0, 0.9, 0.6, 170, 45, 160}, 1500.0, M::Mean, S::Ok},
        {"osculating at 2020", {0, 0.9, 0.6, 170, 45, 160}, 2020.0, M::Osculating, S::Ok},
        {"epoch 1e9", {0, 0.9, 0.6, 170, 45, 160}, 1e9, M::Mean, S::BadEpoch},
        {"epoch NaN", {0, 0.9, 0.6, 170, 45, 160}, kNaN, M::Mean, S::BadEpoch},
        {"epoch -20000", {0, 0.9, 0.6, 170, 45, 160}, -20000, M::Mean, S::BadEpoch},
        {"osculating at 9000", {0, 0.9, 0.6, 170, 45, 160}, 9000.0, M::Osculating, S::BadEpoch},
        {"perihelion at 100 AU", {0, 0.5, 100, 170, 45, 160}, 2000.0, M::Mean, S::OutOfReach},
        {"hyperbola with q 150 AU", {0, 1.5, 150, 170, 45, 160}, 2000.0, M::Mean, S::OutOfReach},
    };
    for (const Case& c : cases) {
        const kat::CloseApproachPrediction p = kat::radiants_at_close_approach(c.orbit, 0.2, c.epoch, c.earth);
        EXPECT_FALSE(p.defect) << c.what;
        EXPECT_EQ(p.status, c.status) << c.what;
        EXPECT_EQ(std::isfinite(p.moid_au), c.status == S::Ok) << c.what;
        if (c.status != S::Ok) {
            EXPECT_TRUE(p.radiants.empty()) << c.what;
        }
    }
}

// The D-criteria and the shower search: an orbit that cannot be used gives
// NaN, and a list with nothing to compare says so instead of "no match".
TEST(ApiChecks, SimilarityOfOrbitsThatCannotBeCompared) {
    const kat::Orbit good{0, 0.9, 0.6, 170, 45, 160};
    const kat::Orbit unusable[] = {{0, 0.9, 0.0, 170, 45, 160}, {0, -0.5, 0.6, 170, 45, 160},
                                   {0, 0.9, 0.6, kNaN, 45, 160}, {0, 0.9, -1.0, 170, 45, 160}};
    for (const kat::Orbit& bad : unusable)
        for (kat::DCriterion which :
             {kat::DCriterion::SouthworthHawkins, kat::DCriterion::Drummond, kat::DCriterion::Jopek}) {
            EXPECT_TRUE(std::isnan(kat::d_criterion(which, good, bad))) << bad.q_au << " " << bad.e;
            EXPECT_TRUE(std::isnan(kat::d_criterion(which, bad, good))) << bad.q_au << " " << bad.e;
        }
    EXPECT_EQ(kat::d_southworth_hawkins(good, good), 0.0);

    kat::ShowerOrbit complete;
    complete.code = "AAA";
    complete.q_au = 0.6, complete.e = 0.9, complete.peri_deg = 170, complete.node_deg = 45, complete.incl_deg = 160;
    kat::ShowerOrbit incomplete = complete;
    incomplete.q_au = kNaN;
    struct Case {
        const char* what;
        std::vector<kat::ShowerOrbit> list;
        kat::ShowerSearchStatus status;
        std::size_t matches;
    } cases[] = {
        {"a list", {complete}, kat::ShowerSearchStatus::Ok, 1},
        {"an empty list", {}, kat::ShowerSearchStatus::EmptyList, 0},
        {"no complete orbit", {incomplete, incomplete}, kat::ShowerSearchStatus::EmptyList, 0},
        {"one complete orbit", {incomplete, complete}, kat::ShowerSearchStatus::Ok, 1},
    };
    for (const Case& c : cases) {
        const kat::ShowerSearch r = kat::nearest_showers(good, c.list, kat::DCriterion::SouthworthHawkins, 0.2);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.matches.size(), c.matches) << c.what;
    }
}

}  // namespace
