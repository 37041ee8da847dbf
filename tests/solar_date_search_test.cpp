// The solar-longitude search of a pass (SolarDateSearch) against the plain search
// solar_date_of_longitude: every output bit for bit, over every year the inverse prediction can
// search and many targets, and the ordering of the longitudes that lets its
// hour step go straight to the bracketing hour.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "frames.h"
#include "sun.h"
#include "test_support.h"

#include <algorithm>
#include <memory>
#include <thread>

using namespace kat;

namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool same(const SolarTime& a, const SolarTime& b) {
    return same_bits(a.month, b.month) && same_bits(a.day, b.day) && same_bits(a.hour, b.hour) &&
           same_bits(a.minute, b.minute) && same_bits(a.second, b.second);
}

double lambda(double year, int m, int d, int h) {
    return sun_longitude(Equinox::J2000, UtInstant{year, double(m), double(d), double(h), 0.0, 0.0});
}

using kat::testing::Rng;

// The premises of the direct hour steps, checked on every day they can be
// used for: in every whole year from 1900 to 2100 (equinox 2000.0, UT), the
// longitudes of hours 0 to 24 of every day 1 to 31 of every month
//   - increase strictly, passing 360 at most once (from a value of at least
//     180, so that subtracting 360 is exact), over far less than 180 degrees
//     (find(): a bracketing pair of hours is the only one);
//   - lie within SolarDateSearch::kHourLineDeviation of the straight line through
//     those of 0h and 24h, and of the line through 0h and the next day's
//     midnight, and the shortest hour's motion leaves the fraction
//     of the hour taken from that line within kFractionMargin (find_date()).
// Days 29 to 31 are checked in every month, whatever the month's length,
// since the leap-year test of the search has no century rule.
TEST(SolarLongitudeSearch, HoursOfEveryDayAreOrdered) {
    long bad = 0;
    double widest = 0.0, deviation = 0.0, shortest_hour = 1.0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= 31; ++d) {
                double L[25];
                for (int h = 0; h <= 24; ++h) L[h] = lambda(year, m, d, h);
                int wraps = 0;
                double span = 0.0;
                double unwrapped[25] = {0.0};
                bool ok = L[0] >= 0.0 && L[0] <= 360.0;
                for (int h = 1; h <= 24; ++h) {
                    double step = L[h] - L[h - 1];
                    if (!(L[h] > L[h - 1])) {
                        // Passage through 360: the run goes on from below 360 to above 0.
                        ++wraps;
                        ok = ok && L[h - 1] >= 180.0 && L[h - 1] - 360.0 < L[h];
                        step = L[h] - (L[h - 1] - 360.0);
                    }
                    shortest_hour = std::min(shortest_hour, step);
                    span += step;
                    unwrapped[h] = span;
                }
                ok = ok && wraps <= 1 && span < 180.0;
                for (int h = 0; h <= 24; ++h)
                    deviation = std::max(deviation, std::fabs(unwrapped[h] - span * h / 24.0));
                // find_date() ends the line at the next day's midnight (the
                // last day of a month at its own 24h).
                if (d < 31) {
                    double next = lambda(year, m, d + 1, 0) - L[0];
                    if (next < 0.0) next = next + 360.0;
                    for (int h = 0; h <= 24; ++h)
                        deviation = std::max(deviation, std::fabs(unwrapped[h] - next * h / 24.0));
                }
                widest = std::max(widest, span);
                if (!ok && ++bad <= 5) {
                    ADD_FAILURE() << "longitudes of " << year << "-" << m << "-" << d
                                  << " hours 0..24 are not one increasing run (wraps " << wraps << ", span "
                                  << span << " deg)";
                }
            }
        }
    }
    EXPECT_EQ(bad, 0) << "days whose hourly longitudes are not ordered";
    EXPECT_LT(widest, 1.1) << "the widest day spans " << widest << " deg";
    EXPECT_LE(deviation, SolarDateSearch::kHourLineDeviation)
        << "largest distance of an hour's longitude from the day's straight line, deg";
    const double D = SolarDateSearch::kHourLineDeviation;
    EXPECT_LT(3.0 * D / (shortest_hour - 2.0 * D), SolarDateSearch::kFractionMargin)
        << "the shortest hour moves " << shortest_hour << " deg";
}

// The premise of the direct day step: in every whole year from 1900 to 2100
// the midnights of days 1 to 31 of every month increase strictly, passing 360
// at most once, over less than 180 degrees (a bracketing pair of days is then
// the only one), and no further beyond the first than the step's reach.
TEST(SolarLongitudeSearch, MidnightsOfEveryMonthAreOrdered) {
    long bad = 0;
    double widest = 0.0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int m = 1; m <= 12; ++m) {
            double span = 0.0, prev = lambda(year, m, 1, 0);
            int wraps = 0;
            for (int d = 2; d <= 31; ++d) {
                const double L = lambda(year, m, d, 0);
                double step = L - prev;
                if (!(L > prev)) {
                    ++wraps;
                    step = L - (prev - 360.0);
                }
                if (!(step > 0.0)) ++wraps;  // not increasing even across 360
                span += step;
                prev = L;
            }
            widest = std::max(widest, span);
            if ((wraps > 1 || span >= 180.0) && ++bad <= 5)
                ADD_FAILURE() << "midnights of " << year << "-" << m << " are not one increasing run";
        }
    }
    EXPECT_EQ(bad, 0);
    EXPECT_LT(widest, 32.0) << "the widest month spans " << widest << " deg";
}

// find() against solar_date_of_longitude for every year from 1900 to 2100: random targets,
// targets on the hourly longitudes of random days and one unit in the last
// place either side of them (each bracket test then decides on equality),
// the hour 23 and 24 longitudes (no bracketing pair in the day), 0, 360, and
// the year-end gap. One object serves the whole run, as in a pass.
TEST(SolarLongitudeSearch, SearchOfAPassIsBitIdenticalOverAllYears) {
    SolarDateSearch fast;
    Rng rng{20240611};
    long mismatches = 0;
    std::uint64_t searches = 0;
    auto check = [&](double year, double slong) {
        const int iyear = static_cast<int>(year + 0.5);
        const SolarTime p = solar_date_of_longitude(Equinox::J2000, 0, iyear, slong, year);
        const SolarTime f = fast.find(Equinox::J2000, 0, iyear, slong, year);
        ++searches;
        if (!same(p, f) && ++mismatches <= 5) {
            ADD_FAILURE() << "SlTimeSearch differs from SLTIME: year " << year << " SLONG " << slong
                          << std::hexfloat << " (" << slong << ")" << std::defaultfloat << ": plain "
                          << p.month << "-" << p.day << " " << p.hour << "h " << p.minute << "m " << p.second
                          << "s, found " << f.month << "-" << f.day << " " << f.hour << "h " << f.minute << "m "
                          << f.second << "s";
        }
    };
    for (int y = 1900; y <= 2100; ++y) {
        const double year = y;
        for (int k = 0; k < 20; ++k) check(year, rng.uniform() * 360.0);
        for (int k = 0; k < 6; ++k) {
            const int m = rng.integer(1, 12), d = rng.integer(1, 28), h = rng.integer(0, 24);
            const double L = lambda(year, m, d, h);
            check(year, L);
            check(year, std::nextafter(L, -1.0));
            check(year, std::nextafter(L, 400.0));
        }
        const int m = rng.integer(1, 12), d = rng.integer(1, 28);
        check(year, lambda(year, m, d, 23));
        check(year, std::nextafter(lambda(year, m, d, 23), -1.0));
        check(year, lambda(year, m, d + 1, 0));
        check(year, 0.0);
        check(year, 360.0);
        check(year, lambda(year, 1, 1, 0));
        check(year, lambda(year, 12, 31, 23));
        check(year, lambda(year, 1, 1, 0) - 0.1);  // the gap before January 1 in a common year
    }
    EXPECT_EQ(mismatches, 0) << "of " << searches << " searches";
}

// find_date() against solar_date_of_longitude's instant rounded as the inverse prediction
// writes it (month, day, INT(hour + minute/60 + second/3600 + 0.5)), for
// every year from 1900 to 2100: random targets, the longitudes of whole hours
// and of half hours (where the rounding turns) and one unit in the last place
// either side, the last hour and the year-end gap, 0 and 360, the day of the
// March equinox (where the longitude passes 360).
TEST(SolarLongitudeSearch, FoundDateIsBitIdenticalOverAllYears) {
    SolarDateSearch fast;
    Rng rng{4242};
    long mismatches = 0;
    std::uint64_t searches = 0;
    auto check = [&](double year, double slong) {
        const int iyear = static_cast<int>(year + 0.5);
        const SolarTime p = solar_date_of_longitude(Equinox::J2000, 0, iyear, slong, year);
        const double hour = std::trunc(p.hour + p.minute / 60 + p.second / 3600 + 0.5);
        const UtInstant f = fast.find_date(Equinox::J2000, 0, iyear, slong, year);
        ++searches;
        if (!(same_bits(p.month, f.month) && same_bits(p.day, f.day) && same_bits(hour, f.hour)) &&
            ++mismatches <= 5) {
            ADD_FAILURE() << "find_date differs from SLTIME: year " << year << " SLONG " << std::hexfloat << slong
                          << std::defaultfloat << ": plain " << p.month << "-" << p.day << " " << hour << "h, found "
                          << f.month << "-" << f.day << " " << f.hour << "h";
        }
    };
    for (int y = 1900; y <= 2100; ++y) {
        const double year = y;
        for (int k = 0; k < 20; ++k) check(year, rng.uniform() * 360.0);
        for (int k = 0; k < 4; ++k) {
            const int m = rng.integer(1, 12), d = rng.integer(1, 28), h = rng.integer(0, 23);
            const double L0 = lambda(year, m, d, h), L1 = lambda(year, m, d, h + 1);
            const double half = L0 + (L1 > L0 ? L1 - L0 : L1 + 360.0 - L0) / 2.0;
            for (double t : {L0, half, half - 1e-9, half + 1e-9, L0 + (half - L0) * 0.97, L0 + (half - L0) * 1.03}) {
                check(year, t);
                check(year, std::nextafter(t, -1.0));
                check(year, std::nextafter(t, 400.0));
            }
        }
        check(year, lambda(year, 12, 31, 23));
        check(year, lambda(year, 1, 1, 0) - 0.1);
        check(year, 0.0);
        check(year, 360.0);
        for (int h = 0; h <= 24; h += 3) check(year, lambda(year, 3, 20, h));
        // The first midnights of the months, where the month step decides.
        for (int m = 1; m <= 12; ++m) {
            const double L = lambda(year, m, 1, 0);
            for (double t : {L, std::nextafter(L, -1.0), std::nextafter(L, 400.0)}) check(year, t);
        }
        check(year, 359.999);
        check(year, 0.001);
    }
    EXPECT_EQ(mismatches, 0) << "of " << searches << " searches";
}

// What find_date() saves: once a year's days are known, most dates need no
// longitude of the hour step at all.
TEST(SolarLongitudeSearch, FoundDateRarelyEvaluatesHours) {
    SolarDateSearch s;
    Rng rng{17};
    for (double slong = 0.0; slong < 360.0; slong += 0.25) s.find_date(Equinox::J2000, 0, 2013, slong, 2013.0);
    const std::uint64_t before = s.misses();
    const int searches = 2000;
    for (int k = 0; k < searches; ++k) s.find_date(Equinox::J2000, 0, 2013, rng.uniform() * 360.0, 2013.0);
    EXPECT_LE(double(s.misses() - before) / searches, 0.3) << "longitudes evaluated per date";
}

// Outside the ordered domain (a year with a fraction, as "DATE=" can give,
// another zone or equinox) the hour step scans as solar_date_of_longitude does; the results
// are the same.
TEST(SolarLongitudeSearch, SearchOutsideTheOrderedDomainIsBitIdentical) {
    struct Combo {
        Equinox eqx;
        int zone;
        double year;
    };
    const Combo combos[] = {{Equinox::J2000, 0, 1989.5}, {Equinox::J2000, 0, 1899.0},
                            {Equinox::J2000, 0, 2101.0},  {Equinox::J2000, -5, 2013.0},
                            {Equinox::B1950, 0, 2013.0},  {Equinox::OfDate, 9, 1995.25}};
    SolarDateSearch fast;
    long mismatches = 0;
    for (const Combo& c : combos) {
        const int iyear = static_cast<int>(c.year + 0.5);
        for (double slong = 0.0; slong <= 360.0; slong += 2.9) {
            if (!same(solar_date_of_longitude(c.eqx, c.zone, iyear, slong, c.year), fast.find(c.eqx, c.zone, iyear, slong, c.year)) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << "SlTimeSearch differs from SLTIME: EQX " << epoch_year(c.eqx) << " zone " << c.zone << " year "
                              << c.year << " SLONG " << slong;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// What the direct hour step saves: once the month and day longitudes of a
// year are in the table, a search evaluates about two hourly longitudes (the
// bracketing pair), where the scan of solar_date_of_longitude evaluates up to 24.
TEST(SolarLongitudeSearch, HourStepEvaluatesAboutTwoLongitudes) {
    SolarDateSearch s;
    Rng rng{7};
    // Fill the month and day longitudes of 2013.
    for (double slong = 0.0; slong < 360.0; slong += 0.5) s.find(Equinox::J2000, 0, 2013, slong, 2013.0);
    const std::uint64_t before = s.misses();
    const int searches = 2000;
    for (int k = 0; k < searches; ++k) s.find(Equinox::J2000, 0, 2013, rng.uniform() * 360.0, 2013.0);
    const double per_search = double(s.misses() - before) / searches;
    EXPECT_LE(per_search, 2.5) << "longitudes evaluated per search once the year's days are known";
}

// Searches on two threads sharing the tables of the ordered domain: every
// result the same bits as solar_date_of_longitude's, and a longitude computed by one is not
// computed again by the other (the second pass over the same targets computes
// none). Years outside the domain (a fraction of a year) stay each search's own.
TEST(SolarLongitudeSearch, SharedTablesServeSeveralThreads) {
    auto shared = std::make_shared<SharedSunTables>();
    std::vector<std::pair<double, double>> targets;  // (year, SLONG)
    Rng rng{99};
    for (int k = 0; k < 3000; ++k) targets.push_back({double(rng.integer(1900, 2100)), rng.uniform() * 360.0});
    targets.push_back({1990.5, 100.0});
    long mismatches[2] = {0, 0};
    auto run = [&](int t) {
        SolarDateSearch s(shared);
        for (std::size_t k = static_cast<std::size_t>(t); k < targets.size(); k += 2) {
            const auto [year, slong] = targets[k];
            const int iyear = static_cast<int>(year + 0.5);
            const SolarTime p = solar_date_of_longitude(Equinox::J2000, 0, iyear, slong, year);
            if (!same(p, s.find(Equinox::J2000, 0, iyear, slong, year))) ++mismatches[t];
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(mismatches[0] + mismatches[1], 0);
    SolarDateSearch again(shared);
    for (const auto& [year, slong] : targets)
        if (year == std::trunc(year)) again.find(Equinox::J2000, 0, static_cast<int>(year), slong, year);
    EXPECT_EQ(again.misses(), 0u) << "longitudes computed again although another search had them";
    again.find(Equinox::J2000, 0, 1990, 100.0, 1990.5);
    EXPECT_GT(again.misses(), 0u) << "a year with a fraction is not in the shared tables";
}

}  // namespace
