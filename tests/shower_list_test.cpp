// The IAU MDC shower list shipped in data/: every line read, blank fields as
// NaN, lines that cannot be read reported with their line and field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "orbit_similarity.h"
#include "shower_list.h"

namespace {

std::string shipped_list() {
    std::ifstream f(KAT_SOURCE_DIR "/data/iau_mdc_showers.psv", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// The shipped list: all 1783 solutions, none left out; one Perseid solution
// field by field (line 49 of the file), with its blank drift as NaN.
TEST(ShowerList, ShippedListIsReadWhole) {
    std::vector<kat::ShowerListProblem> problems;
    const auto list = kat::parse_shower_list(shipped_list(), problems);
    EXPECT_TRUE(problems.empty()) << "line " << problems.front().line << " field " << problems.front().field;
    ASSERT_EQ(list.size(), 1783u);
    const kat::ShowerListEntry& per = list[48];
    EXPECT_EQ(per.running_number, 49);
    EXPECT_EQ(per.code, "PER");
    EXPECT_EQ(per.name, "Perseids");
    EXPECT_EQ(per.iau_number, 7);
    EXPECT_EQ(per.solution, 1);
    EXPECT_EQ(per.status, 1);
    EXPECT_EQ(per.solar_longitude_deg, 140.19);
    EXPECT_EQ(per.ra_deg, 48.33);
    EXPECT_EQ(per.dec_deg, 57.96);
    EXPECT_TRUE(std::isnan(per.ra_drift));
    EXPECT_EQ(per.vg_kms, 59.38);
    EXPECT_EQ(per.a_au, 71.4);
    EXPECT_EQ(per.q_au, 0.953);
    EXPECT_TRUE(std::isnan(per.e));
    EXPECT_EQ(per.peri_deg, 151.3);
    EXPECT_EQ(per.node_deg, 140.19);
    EXPECT_EQ(per.incl_deg, 113.22);
    EXPECT_EQ(per.meteors, 87);
    EXPECT_EQ(per.parent, "109P/Swift-Tuttle");
    // A derived value in parentheses and a parabola's "Inf." (lines 189, 292).
    EXPECT_EQ(list[188].a_au, 29.8);
    EXPECT_TRUE(std::isinf(list[291].a_au));
    // The orbit record of the association completes e from a and q.
    kat::Orbit o{};
    ASSERT_TRUE(kat::shower_orbit_elements(kat::shower_orbit_of(per), o));
    EXPECT_NEAR(o.e, 1 - 0.953 / 71.4, 1e-12);
}

// Lines that cannot be read are left out and named: too few fields, a number
// that is not one; the good lines around them are kept.
TEST(ShowerList, BadLinesAreReportedNotDropped) {
    const std::string good = "1|1|0|CAP|alpha Capricornids| annual |1|128.9|306.6|-8.2|0.54|0.26|22.2|2.618|0.602|       |266.67|128.9|7.68|36|0|0|169P/NEAT|||";
    std::string bad_number = good;
    bad_number.replace(bad_number.find("22.2"), 4, "22,2");
    const std::string text = good + "\r\n" + "7|only|four|fields\n" + bad_number + "\n\n" + good + "\n";
    std::vector<kat::ShowerListProblem> problems;
    const auto list = kat::parse_shower_list(text, problems);
    EXPECT_EQ(list.size(), 2u);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 2u);
    EXPECT_EQ(problems[0].field, 0);
    EXPECT_EQ(problems[1].line, 3u);
    EXPECT_EQ(problems[1].field, 13);
    EXPECT_EQ(problems[1].text, "22,2");
}
