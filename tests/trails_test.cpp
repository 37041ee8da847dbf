// The Earth's encounters with dust trails (kat/trails.hpp): the ejection
// speeds of vis viva, the Earth's passage of a longitude and the UT of a TDB
// instant, and the Leonid trails of 55P/Tempel-Tuttle met in 1999, 2001 and
// 2002 (the comet's 1998 JPL orbit with A1 and A2, data/trails/
// parent_orbits.csv, integrated back to its returns of 1699-1899) against the
// observed maxima (data/trails/observed_leonids.csv) and the published
// predictions of the same trails (data/trails/published_leonid_trails.csv).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kat/dynamics.hpp"
#include "kat/trails.hpp"
#include "modern.h"
#include "parent_orbits.h"
#include "test_support.h"
#include "trails.h"

namespace {

using kat::JulianDate;

const double GM = kat::modern_const::GM_SUN_AU3_DAY2;
constexpr double PI = 3.14159265358979323846;

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double signed_degrees(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}


std::vector<std::vector<std::string>> csv_rows(const std::string& name) {
    std::ifstream in(std::string(KAT_SOURCE_DIR) + "/data/trails/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) rows.push_back(kat::testing::csv_fields(line));
    return rows;
}

using kat::testing::date_of;

// A UT "YYYY-MM-DDTHH:MM" as a Julian date (UT, not converted).
JulianDate ut_of(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%dT%d:%d", &year, &month, &day, &hour, &minute), 5) << text;
    return kat::julian_date(year, month, day + (hour + minute / 60.0) / 24.0).value_or(JulianDate{});
}

double minutes_between(JulianDate a, JulianDate b) { return ((b.day1 - a.day1) + (b.day2 - a.day2)) * 1440.0; }

// vis viva gives the meteoroid's semi-major axis a + delta-a0 (under GM (1 -
// beta)) and keeps its direction along the comet's velocity, for a table of
// comets (55P at perihelion, a Jupiter-family orbit, a near-parabolic one)
// and of delta-a0 and beta; a + delta-a0 that leaves no bound orbit is
// refused.
TEST(TrailEjection, SemiMajorAxisOfVisViva) {
    struct Comet {
        double q, e;
    };
    const Comet comets[] = {{0.9764, 0.9056}, {1.03, 0.707}, {0.5, 0.995}};
    const double shifts[] = {-0.5, -0.01, 0.0, 0.002, 0.15, 3.0};
    const double betas[] = {0.0, 1e-3};
    for (const Comet& c : comets) {
        // Perihelion on the x axis, velocity in the y-z plane.
        const double a = c.q / (1.0 - c.e);
        const double vq = std::sqrt(GM * (1.0 + c.e) / c.q);
        kat::StateVector comet;
        comet.r_au[0] = c.q;
        comet.v_au_day[1] = vq * std::cos(0.3);
        comet.v_au_day[2] = vq * std::sin(0.3);
        for (double da : shifts) {
            for (double beta : betas) {
                SCOPED_TRACE(testing::Message() << "q " << c.q << " e " << c.e << " da " << da << " beta " << beta);
                const auto s = kat::ejection_state(comet, da, beta);
                ASSERT_TRUE(s);
                const double v2 = dot3(s->v_au_day, s->v_au_day);
                const double a_meteoroid = 1.0 / (2.0 / c.q - v2 / (GM * (1.0 - beta)));
                EXPECT_NEAR(a_meteoroid, a + da, 1e-9 * (a + da));
                EXPECT_EQ(s->r_au[0], c.q);
                EXPECT_EQ(s->v_au_day[0], 0.0);
                EXPECT_NEAR(std::atan2(s->v_au_day[2], s->v_au_day[1]), 0.3, 1e-15);
            }
        }
        EXPECT_FALSE(kat::ejection_state(comet, -a + 0.4 * c.q, 0.0)) << "a' below r/2";
    }
}

// The Earth's passage of a longitude: its geometric heliocentric longitude
// there (from earth_state_at's eraEpv00 state, turned by the ecliptic
// rotation here) equals the one asked for, and the passage found is the one
// within half a year of the start; a table over the year and the centuries.
TEST(TrailEarth, PassageOfLongitude) {
    struct Case {
        double longitude;
        int year, month;
        double day;
    };
    const Case cases[] = {{55.29, 1999, 11, 1.0}, {55.29, 1999, 6, 1.0}, {0.0, 2001, 3, 1.0},
                          {359.99, 2001, 9, 30.0}, {180.0, 1901, 1, 1.0}, {270.5, 2040, 7, 4.0}};
    const kat::Rotation ecl = kat::icrs_to_ecliptic(kat::Equinox::J2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.longitude << " from " << c.year << "-" << c.month);
        const JulianDate start = *kat::julian_date(c.year, c.month, c.day);
        const kat::EarthPassage p = kat::earth_passage_of_longitude(c.longitude, start);
        ASSERT_TRUE(p.ok);
        EXPECT_LE(std::fabs(kat::days_between(start, p.tdb)), 183.0);
        const kat::UtOfTdb ut = kat::ut_of_tdb(p.tdb);
        const kat::EarthState earth = kat::earth_state_at(ut.calendar);
        ASSERT_TRUE(earth.ok);
        double e[3];
        for (int i = 0; i < 3; ++i) e[i] = dot3(ecl.m[i], earth.heliocentric_au);
        EXPECT_NEAR(signed_degrees(std::atan2(e[1], e[0]) * 180.0 / PI - c.longitude), 0.0, 1e-6);
        EXPECT_NEAR(p.r_au, std::sqrt(dot3(earth.heliocentric_au, earth.heliocentric_au)), 1e-9);
    }
}

// ut_of_tdb undoes time_scales_of: the TDB of the UT it returns is the
// instant given, across Delta-T before 1960 and the leap seconds after.
TEST(TrailEarth, UtOfTdbInvertsTimeScales) {
    const double days[] = {-58109.7, 14836.9, 36933.5, 41317.5, 51500.085, 57754.999, 60000.25};
    for (double mjd : days) {
        SCOPED_TRACE(mjd);
        const JulianDate tdb{2400000.5, mjd};
        const kat::UtOfTdb ut = kat::ut_of_tdb(tdb);
        ASSERT_NE(ut.status, kat::TimeScaleStatus::BadDate);
        const kat::TimeScales ts = kat::time_scales_of(ut.calendar);
        EXPECT_NEAR(kat::days_between(ts.tdb, tdb) * 86400.0, 0.0, 1e-4);
        EXPECT_GT(kat::days_between(ut.ut, tdb) * 86400.0, mjd < 36934.0 ? -5.0 : 30.0);
    }
}

// The trails of 55P met by the Earth in the Leonid storms, with the figures
// this integration reaches (1998 JPL orbit with A1, A2 and relativity, the
// planets of eraPlan94, meteoroids without radiation pressure, tolerances
// 1e-12; maxima in UT; observed and published from the data files):
//
//   trail  year  this      observed       this-obs       published      this-pub  rE-rD     delta-a0 fM
//   1899   1999  02:09:10  02:05, 02:03   +4.2, +6.2     02:08 (M&A)    +1.2      -0.00067  +0.1418  0.40
//   1767   2001  10:01:14  10:39, 11:03   -37.8, -61.8   10:01 (M&A)    +0.2      -0.00041  +0.0838  0.20
//   1866   2001  18:18:50  18:35 (raw)    -16.2          18:19 (VERIFY) -0.2      +0.00025  +0.1452  0.14
//   1767   2002  04:00:07  04:10          -9.9           03:56 (M&A)    +4.1      -0.00011  +0.1160  0.13
//   1866   2002  10:36:55  10:50          -13.1          10:34 (M&A)    +2.9      -0.00003  +0.1756  0.15
// (minutes; M&A: McNaught & Asher; the rows marked VERIFY and the raw
// count of 2001 are not checked).
// No rE - rD of these trails is in the published file. The American
// maximum of 2001 came 40-60 minutes after the trail's node, in this
// integration as in the published prediction of the same model.
struct LeonidTrail {
    int ejection_year;
    int revolutions;
    int year;              // of the encounter
    double lo, hi;         // delta-a0 sampled, AU
    int particles;
    const char* observed;  // the observed maximum it is compared with (UT), or ""
    double max_observed_minutes;
    const char* published;  // the published prediction of the trail (UT)
    double max_published_minutes;
};

TEST(TrailEncounters, LeonidStorms) {
    // 55P's JPL orbit of 1998 and its returns back to 1699.
    const kat::testing::ParentRow jpl = kat::testing::jpl_tempel_tuttle();
    ASSERT_FALSE(jpl.fields.empty());
    kat::CometOrbit comet;
    comet.orbit = jpl.orbit;
    comet.perihelion = date_of(jpl.perihelion_time);
    comet.epoch = date_of(jpl.epoch);
    comet.nongrav = kat::NonGravitational{jpl.a1, jpl.a2, 0.0};
    const kat::Gravity gravity{kat::Perturbers::Planets, true};
    const kat::PerihelionPassages returns =
        kat::perihelion_passages(comet, *kat::julian_date(1690, 1, 1.0), *kat::julian_date(1999, 1, 1.0), gravity);
    ASSERT_EQ(returns.status, kat::PropagationStatus::Ok);
    ASSERT_EQ(returns.passages.size(), 10u);  // 1699, 1733, ..., 1998

    const auto observed = csv_rows("observed_leonids.csv");
    const auto published = csv_rows("published_leonid_trails.csv");
    auto row_time = [](const std::vector<std::vector<std::string>>& rows, size_t column, const char* prefix) {
        for (const auto& r : rows) {
            if (r.size() > column && r[column].rfind(prefix, 0) == 0) return ut_of(r[column]);
        }
        ADD_FAILURE() << "no row " << prefix;
        return JulianDate{};
    };

    const LeonidTrail trails[] = {
        {1899, 3, 1999, 0.12, 0.16, 25, "1999-11-18T02:05", 15.0, "1999-11-18T02:08", 5.0},
        {1767, 7, 2001, 0.075, 0.125, 34, "", 0.0, "2001-11-18T10:01", 5.0},
        {1767, 7, 2002, 0.075, 0.125, 0, "2002-11-19T04:10", 15.0, "2002-11-19T03:56", 5.0},
        {1866, 4, 2001, 0.13, 0.19, 25, "", 0.0, "", 0.0},
        {1866, 4, 2002, 0.13, 0.19, 0, "2002-11-19T10:50", 15.0, "2002-11-19T10:34", 5.0},
    };
    const int jobs = int(std::max(2u, std::min(16u, std::thread::hardware_concurrency())));
    std::vector<kat::TrailEncounter> found;
    for (const LeonidTrail& t : trails) {
        if (t.particles == 0) continue;  // the same sampling as the row before it, another year
        const kat::PerihelionPassage* ejection = nullptr;
        for (const auto& p : returns.passages) {
            if (kat::ut_of_tdb(p.time).calendar.year == t.ejection_year) ejection = &p;
        }
        ASSERT_TRUE(ejection) << t.ejection_year;
        kat::TrailSettings s;
        s.delta_a0_min_au = t.lo;
        s.delta_a0_max_au = t.hi;
        s.particles = t.particles;
        s.window_from = *kat::julian_date(t.year, 8, 1.0);
        s.window_to = *kat::julian_date(t.year + 2, 2, 1.0);
        s.gravity = gravity;
        s.jobs = jobs;
        const kat::TrailEncounters e = kat::trail_encounters(*ejection, s);
        EXPECT_EQ(e.status, kat::TrailStatus::Ok);
        found.insert(found.end(), e.encounters.begin(), e.encounters.end());
    }
    for (const LeonidTrail& t : trails) {
        SCOPED_TRACE(testing::Message() << t.ejection_year << " trail in " << t.year);
        const kat::TrailEncounter* e = nullptr;
        for (const kat::TrailEncounter& x : found) {
            if (kat::ut_of_tdb(x.ejection).calendar.year == t.ejection_year && x.ut_calendar.year == t.year) {
                EXPECT_EQ(e, nullptr) << "a second encounter";
                e = &x;
            }
        }
        ASSERT_NE(e, nullptr);
        std::printf("%d trail %d: %04.0f-%02.0f-%02.0f %02.0f:%02.0f:%04.1f UT, sol %.4f, rE-rD %+.5f AU, "
                    "delta-a0 %+.4f AU, fM %.3f, radiant %.2f %+.2f, Vg %.2f km/s\n",
                    t.ejection_year, t.year, e->ut_calendar.year, e->ut_calendar.month, e->ut_calendar.day,
                    e->ut_calendar.hour, e->ut_calendar.minute, e->ut_calendar.second, e->solar_longitude_deg,
                    e->miss_au, e->delta_a0_au, e->fm, e->radiant_ra_deg, e->radiant_dec_deg, e->vg_kms);
        EXPECT_TRUE(e->converged);
        EXPECT_EQ(e->revolutions, t.revolutions);
        EXPECT_FALSE(e->ascending);
        EXPECT_LT(std::fabs(e->miss_au), 0.002);
        EXPECT_NEAR(kat::days_between(e->node_time, e->tdb), 0.0, 1e-4);
        // The geometry of a Leonid: the Sun's longitude 180 degrees from the
        // node, the radiant in Leo, 71 km/s.
        EXPECT_NEAR(std::fabs(signed_degrees(e->solar_longitude_deg - e->node_longitude_deg)), 180.0, 1e-5);
        EXPECT_NEAR(e->radiant_ra_deg, 154.0, 1.5);
        EXPECT_NEAR(e->radiant_dec_deg, 21.5, 1.0);
        EXPECT_NEAR(e->vg_kms, 70.7, 0.5);
        EXPECT_GT(e->fm, 0.0);
        EXPECT_LT(e->fm, 1.0);
        if (*t.observed) {
            const double minutes = minutes_between(row_time(observed, 2, t.observed), e->ut);
            std::printf("  against the observed maximum %s: %+.1f min\n", t.observed, minutes);
            EXPECT_LT(std::fabs(minutes), t.max_observed_minutes);
        }
        if (*t.published) {
            const double minutes = minutes_between(row_time(published, 4, t.published), e->ut);
            std::printf("  against the published prediction %s: %+.1f min\n", t.published, minutes);
            EXPECT_LT(std::fabs(minutes), t.max_published_minutes);
        }
    }
}

}  // namespace

namespace {

// The solar longitudes printed beside the published and observed Leonid
// times against the Sun's geometric longitude (the Earth's heliocentric + 180
// degrees, J2000, solar_longitude_deg of an encounter) at the same UT, and
// against the apparent one (less the annual aberration, 20.5" = 0.0057
// degree, 8 minutes of the Earth's motion). Measured (printed - geometric,
// degrees):
//   predictions: 1767 trail 2002 04:03 +0.0003, 1866 trail 2002 10:40
//   -0.0007 (Lyytinen et al.), 1733 trail 2003 16:50 -0.0002 (Lyytinen),
//   Sato 2004: +0.0007, +0.0005, +0.0002, +0.0004, +0.0006
//   observed 1999: 02:05 (IMO) -0.0018, 02:03 (video) -0.0014
// The predictions print geometric longitudes (within the 0.0005 of their
// rounding and the 0.0004 of a UT printed to the minute; apparent ones would
// be 0.005 off), and the comparisons of this library's solar_longitude_deg
// with them are like with like; the observed values of 1999 lie 0.0014 and
// 0.0018 below geometric, within their stated +-0.007 (the aberration
// would put them 0.004 above apparent): they do not tell the conventions
// apart.
TEST(TrailEarth, PublishedSolarLongitudesAreGeometric) {
    struct File {
        const char* name;
        size_t time_column, sol_column;
    };
    const File files[] = {{"observed_leonids.csv", 2, 3}, {"published_leonid_trails.csv", 4, 5}};
    const double aberration_deg = 20.5 / 3600.0;
    int compared = 0;
    for (const File& file : files) {
        for (const auto& r : csv_rows(file.name)) {
            if (r.size() <= file.sol_column || r[file.sol_column].empty() || r[file.time_column].size() != 16) continue;
            int year = 0, month = 0, day = 0, hour = 0, minute = 0;
            ASSERT_EQ(std::sscanf(r[file.time_column].c_str(), "%d-%d-%dT%d:%d", &year, &month, &day, &hour, &minute), 5);
            const kat::TimeScales ts = kat::time_scales_of(kat::UtInstant{double(year), double(month), double(day),
                                                                          double(hour), double(minute), 0.0});
            const double geometric = std::fmod(kat::earth_heliocentric_longitude(ts.tdb) + 180.0, 360.0);
            const double sol = std::stod(r[file.sol_column]);
            SCOPED_TRACE(testing::Message() << file.name << " " << r[file.time_column] << " " << sol);
            std::printf("%s %s: published %.3f, geometric %.4f (%+.4f)\n", file.name, r[file.time_column].c_str(),
                        sol, geometric, sol - geometric);
            if (file.sol_column == 5) {
                // Half a minute of time rounds the printed UT: 0.0004 degree;
                // the printed longitude's own rounding 0.0005.
                EXPECT_LT(std::fabs(signed_degrees(sol - geometric)), 0.001);
                EXPECT_GT(std::fabs(signed_degrees(sol - (geometric - aberration_deg))), 0.004);
            } else {
                EXPECT_LT(std::fabs(signed_degrees(sol - geometric)), 0.007);
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 10);
}

}  // namespace

namespace {

// The encounters do not depend on the number of threads: 55P's 1932 trail
// in 1999 (two revolutions), twelve meteoroids, followed by one thread and by
// three, bit for bit; and settings out of range are refused.
TEST(TrailEncounters, SameBitsForAnyNumberOfJobs) {
    kat::testing::ShortTrailCase c = kat::testing::trail_of_1932_in_1999();
    const kat::PerihelionPassages& r = c.passages;
    ASSERT_EQ(r.status, kat::PropagationStatus::Ok);
    ASSERT_EQ(r.passages.size(), 1u);
    kat::TrailSettings& s = c.settings;
    std::vector<kat::TrailEncounters> runs;
    for (int jobs : {1, 3}) {
        s.jobs = jobs;
        runs.push_back(kat::trail_encounters(r.passages[0], s));
        EXPECT_EQ(runs.back().status, kat::TrailStatus::Ok);
    }
    ASSERT_FALSE(runs[0].encounters.empty());
    ASSERT_EQ(runs[0].encounters.size(), runs[1].encounters.size());
    for (size_t k = 0; k < runs[0].encounters.size(); ++k) {
        const kat::TrailEncounter &a = runs[0].encounters[k], &b = runs[1].encounters[k];
        EXPECT_EQ(a.tdb.day2, b.tdb.day2);
        EXPECT_EQ(a.miss_au, b.miss_au);
        EXPECT_EQ(a.delta_a0_au, b.delta_a0_au);
        EXPECT_EQ(a.fm, b.fm);
        EXPECT_EQ(a.radiant_ra_deg, b.radiant_ra_deg);
        EXPECT_EQ(a.vg_kms, b.vg_kms);
    }

    struct Bad {
        const char* what;
        void (*spoil)(kat::TrailSettings&);
    };
    const Bad bad[] = {
        {"one particle", [](kat::TrailSettings& t) { t.particles = 1; }},
        {"no jobs", [](kat::TrailSettings& t) { t.jobs = 0; }},
        {"empty window", [](kat::TrailSettings& t) { t.window_to = t.window_from; }},
        {"reversed delta-a0", [](kat::TrailSettings& t) { std::swap(t.delta_a0_min_au, t.delta_a0_max_au); }},
        {"a + delta-a0 below r/2", [](kat::TrailSettings& t) { t.delta_a0_min_au = -10.0; }},
        {"beta 1", [](kat::TrailSettings& t) { t.beta = 1.0; }},
        {"window before the ejection",
         [](kat::TrailSettings& t) {
             t.window_from = *kat::julian_date(1900, 1, 1.0);
             t.window_to = *kat::julian_date(1901, 1, 1.0);
         }},
    };
    for (const Bad& b : bad) {
        kat::TrailSettings t = s;
        b.spoil(t);
        EXPECT_EQ(kat::trail_encounters(r.passages[0], t).status, kat::TrailStatus::BadInput) << b.what;
    }
}

}  // namespace
