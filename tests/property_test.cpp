// Properties over many random data lines of each mode: whatever numbers a
// table holds in its columns, every quantity of a reduction is a number (no
// NaN, no infinity where the method does not mean one), every result line
// keeps its decimal points in their fixed columns (or fills a field that does
// not fit with asterisks), no line holds "nan" or "inf", and the pass writes
// one result for every line that the routine itself can compute.
//
// The lines are drawn from a fixed seed, so a failure names a line that can
// be run again. Two kinds of draws are mixed: values inside their physical
// ranges (a meteor of 11 to 72 km/s, a declination within +-90) and values
// that merely fit their columns (a month of 00 or 99, a declination of 99.99,
// a velocity of 0, an eccentricity of 9.999), the numbers a hand-typed table
// can hold.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kat.h"
#include "perihelion.h"
#include "perihelion_mode.h"
#include "forward_mode.h"
#include "reduction.h"
#include "memory_io.h"
#include "sjis.h"
#include "sun.h"
#include "test_support.h"
#include "inverse.h"
#include "inverse_mode.h"

using kat::testing::a_field_fault;
using kat::testing::f_field_fault;
using kat::testing::forward_result_fault;
using kat::testing::has_nan_or_inf_text;
using kat::testing::i_field_fault;
using kat::testing::inverse_result_fault;
using kat::testing::InverseTime;
using kat::testing::lb_result_fault;
using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;

namespace {

// ---------------------------------------------------------------------------
// Random fields

class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // Mostly a value from [lo, hi); now and then one of the exact values at
    // which formulas meet their special cases (a pole, a node, a quadrant).
    double value(double lo, double hi, std::initializer_list<double> specials) {
        if (specials.size() > 0 && chance(0.15))
            return *(specials.begin() + integer(0, static_cast<int>(specials.size()) - 1));
        return real(lo, hi);
    }

    // A number written with `decimals` decimals so that its point stands at
    // column `point` of a field of `int_cols` columns before the point.
    std::string fixed(double v, int int_cols, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*.*f", int_cols + 1 + decimals, decimals, v);
        std::string s(buf);
        // A value too wide for its columns is drawn again by the caller; here
        // it is cut to the columns so the line keeps its shape.
        return s.substr(s.size() - static_cast<size_t>(int_cols + 1 + decimals));
    }
    // Zero-padded whole number in w columns.
    std::string digits(int v, int w) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*d", w, v);
        return std::string(buf).substr(0, static_cast<size_t>(w));
    }

private:
    std::mt19937_64 rng_;
};

// Columns 8-22 of a forward or inverse data line: a date with a time of day
// ("19830103 172135") or with a day fraction ("19951001.750000"). Most draws
// are calendar dates; some have any two digits in the month, day, hour,
// minute and second, and years from 0 to 9999.
std::string date_columns(Draw& d, bool fraction) {
    bool wild = d.chance(0.25);
    int year = wild ? d.integer(0, 9999) : d.integer(1900, 2100);
    int month = wild ? d.integer(0, 99) : d.integer(1, 12);
    int day = wild ? d.integer(0, 99) : d.integer(1, 31);
    std::string s = d.digits(year, 4) + d.digits(month, 2) + d.digits(day, 2);
    if (fraction) return s + "." + d.digits(d.integer(0, 999999), 6);
    int h = wild ? d.integer(0, 99) : d.integer(0, 23);
    int m = wild ? d.integer(0, 99) : d.integer(0, 59);
    int sec = wild ? d.integer(0, 99) : d.integer(0, 59);
    return s + " " + d.digits(h, 2) + d.digits(m, 2) + d.digits(sec, 2);
}

// ---------------------------------------------------------------------------
// Which lines are taken: the ranges of the date and the time of day

// Days of a month of the Gregorian calendar.
int month_days(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The date and time columns 8-22 of a drawn line (each field a whole number
// here; hour, minute and second 0 in the day-fraction form).
struct LineTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LineTime line_time(const std::string& LINE) {
    auto f = [&](int col, int w) { return static_cast<int>(kat::layout::read_F(LINE, col, w, 0)); };
    LineTime t{f(8, 4), f(12, 2), f(14, 2), 0, 0, 0};
    if (LINE[15] != '.') {
        t.hour = f(17, 2);
        t.minute = f(19, 2);
        t.second = f(21, 2);
    }
    return t;
}

// The month and day exist (`zero_is_absent`: a month or day of 0 is not given).
bool date_exists(const LineTime& t, bool zero_is_absent) {
    const bool month_given = !(zero_is_absent && t.month == 0);
    if (month_given && (t.month < 1 || t.month > 12)) return false;
    if (zero_is_absent && t.day == 0) return true;
    return t.day >= 1 && t.day <= (month_given ? month_days(t.year, t.month) : 31);
}

// The time of day exists: 00:00:00 to 23:59:59, or 24:00:00.
bool clock_exists(const LineTime& t) {
    if (t.hour == 24) return t.minute == 0 && t.second == 0;
    return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

// ---------------------------------------------------------------------------
// Forward lines

struct ForwardLine {
    std::string text;  // the data line
};

// A forward data line with points in columns 27, 33 and 42, one or two
// decimals.
std::string forward_line(Draw& d) {
    bool wild = d.chance(0.25);
    bool two = d.chance(0.5);
    double ra = wild ? d.value(-99.0, 999.0, {-90, 450, 720}) : d.value(0.0, 360.0, {0, 90, 180, 270, 360});
    double dec = wild ? d.value(-99.0, 99.0, {-99, 99}) : d.value(-90.0, 90.0, {-90, 0, 90});
    double v = wild ? d.value(0.0, 99.0, {0, 0.01, 99}) : d.value(11.0, 72.0, {11.2, 42.1, 72});
    std::string s = "PR" + d.digits(d.integer(0, 9999), 4) + " " + date_columns(d, d.chance(0.3));
    const int dec_places = two ? 2 : 1;
    s += ' ';
    s += d.fixed(ra, 3, dec_places);
    if (!two) s += ' ';
    s += d.fixed(dec, 3, dec_places);
    s += two ? " .3 " : "  .3 ";
    s += d.fixed(v, 2, dec_places);
    return s;
}

// Every quantity of a reduction that reached its end; a = +-infinity is the
// parabola and allowed.
std::string nan_in(const kat::MeteorReduction& v) {
    struct Named {
        const char* name;
        double value;
    };
    const Named all[] = {
        {"RAP", v.trace.site.geocentric_distance_km}, {"GJ", v.trace.time.hour_ut},
        {"ETUT", v.trace.sun.et_minus_ut_s}, {"TAIYO", v.trace.sun.longitude_of_date_deg},
        {"TR", v.trace.sun.distance_au}, {"XQ", v.trace.sun.x_au},
        {"YQ", v.trace.sun.y_au}, {"ZQ", v.trace.sun.z_au},
        {"MJD", v.trace.time.mjd_0h}, {"ET", v.trace.time.et_hour},
        {"T2000", v.trace.time.centuries_since_j2000}, {"RPAIN_date", v.trace.radiant_of_date.ra_deg},
        {"RPDIN_date", v.trace.radiant_of_date.dec_deg}, {"LRP", v.trace.radiant_of_date.x},
        {"MRP", v.trace.radiant_of_date.y}, {"NRP", v.trace.radiant_of_date.z},
        {"SKOSEJ_h", v.trace.rotation.sidereal_time_h}, {"VD", v.trace.rotation.speed_kms},
        {"L1", v.trace.rotation.x}, {"M1", v.trace.rotation.y},
        {"N1", v.trace.rotation.z}, {"AAA", v.trace.attraction.azimuth_rad},
        {"ZZ1", v.trace.attraction.zenith_distance_rad}, {"ZZZ", v.trace.attraction.zenith_distance_as_given_rad},
        {"FF", v.trace.attraction.zenith_attraction_rad}, {"LG", v.trace.attraction.x},
        {"MG", v.trace.attraction.y}, {"NG", v.trace.attraction.z},
        {"VG", v.result.vg_kms}, {"AL_deg", v.trace.earth.direction_deg},
        {"EPS_deg", v.trace.earth.true_obliquity_deg}, {"VE", v.trace.earth.speed_kms},
        {"VH_date", v.trace.heliocentric.speed_kms}, {"VHX_1950", v.trace.heliocentric.vx_1950_kms},
        {"RX", v.trace.heliocentric.x_au}, {"RY", v.trace.heliocentric.y_au},
        {"RZ", v.trace.heliocentric.z_au}, {"VX", v.trace.heliocentric.vx},
        {"H", v.trace.elements.h_squared}, {"R", v.trace.elements.r_au},
        {"VH", v.trace.elements.speed}, {"OBE", v.result.orbit.e},
        {"OBQ", v.result.orbit.q_au}, {"OBI_1950", v.trace.elements.incl_deg},
        {"OBG_1950", v.trace.elements.node_deg}, {"F", v.trace.elements.true_anomaly_deg},
        {"OBO_1950", v.trace.elements.peri_deg}, {"RPAOUT", v.result.geocentric_radiant.ra_deg},
        {"RPDOUT", v.result.geocentric_radiant.dec_deg}, {"OBO", v.result.orbit.peri_deg},
        {"OBG", v.result.orbit.node_deg}, {"OBI", v.result.orbit.incl_deg},
    };
    for (const Named& n : all)
        if (!std::isfinite(n.value)) return n.name;
    if (std::isnan(v.result.orbit.a_au)) return "OBA";
    return "";
}

TEST(Property, ForwardLinesGiveNumbersWithTheirPointsInPlace) {
    Draw d(20130202);
    const int kLines = 20000;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // the result line of each computable meteor
    const double ELON = 139.7, NLAT = 36.8, HGT = 100.0;
    int computed = 0, failed_by_method = 0, failed_in_pass = 0, out_of_range = 0;
    for (int k = 0; k < kLines; ++k) {
        std::string line = forward_line(d);
        std::string LINE = line;
        LINE.resize(kat::kLineWidth, ' ');
        ASSERT_TRUE(LINE[26] == '.' && LINE[32] == '.' && LINE[41] == '.') << line;
        const kat::MeteorFields m = kat::read_meteor(LINE);
        // A date, time or radiant outside its range: the pass gives no result.
        const bool in_range = date_exists(line_time(LINE), false) && (m.fraction_form || clock_exists(line_time(LINE))) &&
                              m.ra_deg >= 0 && m.ra_deg <= 360 && m.dec_deg >= -90 && m.dec_deg <= 90;
        ASSERT_EQ(kat::check_meteor(LINE, m).has_value(), !in_range) << line;
        if (!in_range) ++out_of_range;
        // Any beginning point on or above the Earth, the poles and the
        // Greenwich meridian included.
        const double elon = d.value(-180.0, 360.0, {0, 180, -180}), nlat = d.value(-90.0, 90.0, {-90, 0, 90});
        const double hgt = d.value(0.0, 300.0, {0});
        for (kat::RadiantKind kind : {kat::RadiantKind::Apparent, kat::RadiantKind::Geocentric}) {
            const kat::MeteorReduction anywhere = kat::reduce_meteor(m, elon, nlat, hgt, kind, 2000.0);
            if (anywhere.result.status == kat::ReductionStatus::Ok) {
                ASSERT_EQ(nan_in(anywhere), "") << "not a number in " << line << " kind "
                                                << static_cast<int>(kind) << " at " << elon << " "
                                                << nlat << " " << hgt;
            }
            for (double equin : {1950.0, 2000.0}) {
                const kat::MeteorReduction v = kat::reduce_meteor(m, ELON, NLAT, HGT, kind, equin);
                if (v.result.status != kat::ReductionStatus::Ok) {
                    ++failed_by_method;
                    if (kind == kat::RadiantKind::Apparent && equin == 2000.0 && in_range) ++failed_in_pass;
                    continue;
                }
                ++computed;
                ASSERT_EQ(nan_in(v), "") << "not a number in " << line << " kind "
                                         << static_cast<int>(kind) << " equinox " << equin;
                const std::string out = kat::result_line(LINE, v.result);
                const bool two = !(LINE[28] == ' ' && LINE[34] == ' ' && LINE[43] == ' ');
                ASSERT_EQ(forward_result_fault(out, two), "") << line << "\n" << out;
                if (kind == kat::RadiantKind::Apparent && equin == 2000.0 && in_range) expected.push_back(out);
            }
            // The trace never prints a value that is not a number.
            if (k % 50 == 0) {
                const kat::MeteorReduction v = kat::reduce_meteor(m, ELON, NLAT, HGT, kind, 2000.0);
                for (const std::string& rec : kat::reduction_trace_records(m, v, 2000.0))
                    ASSERT_FALSE(has_nan_or_inf_text(rec)) << line << "\n" << rec;
            }
        }
        lines.push_back(line);
    }
    // Most draws are computable: the property is not vacuous (the dates that
    // do not exist and the declinations beyond the poles among the draws are
    // refused by the reduction's own checks, BadInstant and BadRadiant).
    EXPECT_GT(computed, kLines * 2);
    EXPECT_GT(failed_by_method, 0);  // slow meteors are among the draws
    EXPECT_GT(out_of_range, 0);      // and impossible dates, times and radiants

    // The whole file through the pass: one result for every computable line,
    // in order, identical to the routine's own.
    MemoryFiles files;
    std::string content = "ENH= 139.7 36.8 100\r\n  ID     DATE     UT   AppRad(2000) SD  Vo\r\n";
    for (const auto& l : lines) content += l + "\r\n";
    files.files["random.txt"] = content;
    MemoryConsole console;
    // The slow meteors and the lines with a value out of range get no result,
    // so the run fails and the summary counts them.
    ASSERT_EQ(kat::run_pass(console, files, "random.txt"), kat::RunStatus::Failed) << console.errors;
    std::vector<std::string> recs = files.records("random.kat");
    ASSERT_EQ(recs.size(), 2 + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(recs[2 + k], expected[k]) << k;
    EXPECT_NE(console.errors.find(kat::sjis::from_utf8("結果のないデータ行 " + std::to_string(failed_in_pass + out_of_range) + "（")),
              std::string::npos)
        << kat::sjis::to_utf8(console.errors.substr(console.errors.size() > 300 ? console.errors.size() - 300 : 0));
}

// ---------------------------------------------------------------------------
// Inverse lines

// An inverse data line in one of the five forms, with e, q, omega, node, i in
// columns 49-78 (points in 51, 57, 65, 71, 77).
std::string inverse_line(Draw& d, int form) {
    std::string s = "IN" + d.digits(d.integer(0, 99), 2) + "   ";  // columns 1-7
    switch (form) {
        case 5: s += "         " + d.fixed(d.chance(0.8) ? d.real(0, 360) : d.real(-99, 999), 3, 2); break;
        case 4: s += date_columns(d, true); break;
        case 3: s += date_columns(d, false); break;
        case 2: s += d.digits(d.integer(1900, 2100), 4) + "           "; break;
        default: s += "               "; break;
    }
    s.resize(44, ' ');
    bool wild = d.chance(0.3);
    // a (columns 45-48) is not read: a copy of some old value.
    s += "20.3";
    double e = wild ? d.value(0.0, 99.0, {0, 1, 50, 99})
                    : (d.chance(0.2) ? d.real(0.9, 1.2) : d.value(0.0, 1.0, {0, 0.001, 0.999, 1}));
    double q = wild ? d.value(0.0, 99.0, {-1, 0, 0.001, 99}) : d.value(0.0, 1.2, {0.001, 0.983, 1, 1.017});
    s += d.fixed(e, 2, 3) + d.fixed(q, 2, 3);
    for (int k = 0; k < 3; ++k)
        s += d.fixed(wild ? d.value(-99.0, 999.0, {-90, 450, 999})
                          : d.value(0.0, k == 2 ? 180.0 : 360.0, {0, 90, 180, 270, 360}),
                     4, 1);
    return s;
}

std::string nan_in(const kat::RadiantPrediction& s) {
    const double v[] = {s.radiant.ra_deg, s.radiant.dec_deg, s.vg_kms, s.solar_longitude_deg, s.orbit.a_au, s.orbit.e, s.orbit.q_au, s.orbit.peri_deg, s.orbit.node_deg, s.orbit.incl_deg};
    const char* names[] = {"RADA", "RADD", "VGO", "SLONG", "AO", "EO", "QO", "WO", "ANO", "AIO"};
    for (size_t k = 0; k < std::size(v); ++k) {
        // A parabola's semi-major axis is +infinity (written "   -").
        const bool parabola_a = k == 4 && s.orbit.e == 1.0 && v[k] == std::numeric_limits<double>::infinity();
        if (!std::isfinite(v[k]) && !parabola_a) return names[k];
    }
    if (std::isnan(s.earth_distance_au)) return "earth_distance_au";
    return "";
}

// The time columns an inverse result line of each input form writes.
InverseTime result_time(kat::InputForm form) {
    if (form == kat::InputForm::ElementsOnly) return InverseTime::SolarLongitude;
    if (form == kat::InputForm::Year) return InverseTime::MonthDayHour;
    return InverseTime::NotChecked;
}

TEST(Property, InverseLinesGiveNumbersWithTheirPointsInPlace) {
    Draw d(19890505);
    const int kLines = 10000;
    kat::SolarLongitudeSearch search;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // every record, in order
    int results = 0, out_of_range = 0;
    for (int k = 0; k < kLines; ++k) {
        const int form = 1 + k % 5;
        std::string line = inverse_line(d, form);
        std::string LINE = line;
        LINE.resize(kat::kLineWidth, ' ');
        ASSERT_TRUE(LINE[50] == '.' && LINE[56] == '.' && LINE[64] == '.' && LINE[70] == '.' &&
                    LINE[76] == '.')
            << line;
        const double E = kat::layout::read_F(LINE, 49, 6, 0), Q = kat::layout::read_F(LINE, 55, 6, 0);
        const double W = kat::layout::read_F(LINE, 61, 6, 0), AN = kat::layout::read_F(LINE, 67, 6, 0);
        const double AI = kat::layout::read_F(LINE, 73, 6, 0);
        const bool computable = !kat::orbit_refusal(LINE, kat::LineOrbit{E, Q, W, AN, AI});
        // The methods themselves, on every computable orbit.
        if (computable) {
            const kat::NodeCrossingPrediction nc = kat::node_crossing_solutions(E, Q, W, AN, AI);
            for (const auto& s : kat::testing::solutions(nc)) ASSERT_EQ(nan_in(s), "") << "WADJ " << line;
            ASSERT_TRUE(std::isfinite(nc.third.solar_longitude_deg)) << line;
            const double SL = d.real(0.0, 360.0);
            ASSERT_EQ(nan_in(kat::solution_at_solar_longitude(E, Q, W, AN, AI, SL)), "") << "QADJ at " << SL << " " << line;
        }
        // A date or time outside its range (form 4 always, form 3 with a
        // year of 1900-2100) gives no records at all.
        bool in_range = true;
        if (form == 4) in_range = date_exists(line_time(LINE), false);
        if (form == 3) {
            const LineTime t = line_time(LINE);
            if (t.year >= 1900 && t.year <= 2100)
                in_range = date_exists(t, true) && (t.month == 0 || t.day == 0 || clock_exists(t));
        }
        if (!in_range) ++out_of_range;
        // The lines of the data line.
        std::string buf = LINE;
        const kat::InverseLines il = kat::predict_inverse_line(buf, 0, 0.0, search);
        ASSERT_EQ(il.rejected.has_value(), !in_range) << line;
        if (!in_range) {
            ASSERT_TRUE(il.records.empty()) << line;
        }
        for (const std::string& rec : il.records) {
            ASSERT_FALSE(has_nan_or_inf_text(rec)) << line << "\n" << rec;
            // A result line keeps the identifier and date columns 1-11; the
            // message lines of the method do not.
            const bool result = rec.size() == 78 && rec.compare(0, 11, LINE, 0, 11) == 0;
            if (result) {
                ++results;
                ASSERT_EQ(inverse_result_fault(rec, result_time(il.form)), "") << line << "\n" << rec;
            }
            expected.push_back(rec);
        }
        if (computable && in_range) {
            const size_t want = il.form == kat::InputForm::ElementsOnly || il.form == kat::InputForm::Year ? 2 : 1;
            size_t got = 0;
            for (const std::string& rec : il.records) got += rec.size() == 78 && rec.compare(0, 11, LINE, 0, 11) == 0;
            ASSERT_GE(got, want) << line;
        }
        lines.push_back(line);
    }
    EXPECT_GT(results, kLines);
    EXPECT_GT(out_of_range, 0);

    // The whole file through the pass gives the same records in order.
    MemoryFiles files;
    std::string content = "TKA\r\n";
    for (const auto& l : lines) content += l + "\r\n";
    files.files["orbits.txt"] = content;
    MemoryConsole console;
    // Orbits the methods cannot take and lines with a value out of range get
    // no radiant: then, and only then, the run fails.
    const bool any_unreduced =
        out_of_range > 0 ||
        std::any_of(expected.begin(), expected.end(), [](const std::string& r) { return r.size() > 22 && r.find(kat::sjis::from_utf8("計算できません")) != std::string::npos; });
    ASSERT_EQ(kat::run_pass(console, files, "orbits.txt"), any_unreduced ? kat::RunStatus::Failed : kat::RunStatus::Ok)
        << console.errors;
    std::vector<std::string> recs = files.records("orbits.tka");
    ASSERT_EQ(recs.size(), 2 + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(recs[2 + k], expected[k]) << k;
}

// ---------------------------------------------------------------------------
// Perihelion-direction lines

TEST(Property, LbLinesGiveNumbersWithTheirPointsInPlace) {
    Draw d(19830103);
    const int kLines = 20000;
    std::vector<std::string> lines, expected;
    int out_of_range = 0;
    for (int k = 0; k < kLines; ++k) {
        const int form = k % 3;
        std::string s = "NQ" + d.digits(d.integer(0, 9999), 4) + " ";
        if (form == 0) s += "         " + d.fixed(d.real(0, 360), 3, 2);
        else s += date_columns(d, form == 1);
        s += " 229.1  48.1  .3 44.8 6.58 0.851 0.978";
        bool wild = d.chance(0.3);
        for (int j = 0; j < 3; ++j)
            s += d.fixed(wild ? d.value(-99.0, 999.0, {-90, 450, 999})
                              : d.value(0.0, j == 2 ? 180.0 : 360.0, {0, 90, 180, 270, 360}),
                         4, 1);
        ASSERT_EQ(s.size(), 78u) << s;
        const double w = kat::layout::read_F(s, 61, 6, 0), node = kat::layout::read_F(s, 67, 6, 0);
        const double incl = kat::layout::read_F(s, 73, 6, 0);
        const kat::PerihelionPoint pd = kat::perihelion_direction(w, node, incl);
        ASSERT_TRUE(std::isfinite(pd.lambda_deg) && std::isfinite(pd.beta_deg)) << s;
        ASSERT_GE(pd.lambda_deg, 0.0) << s;
        ASSERT_LT(pd.lambda_deg, 360.0) << s;
        ASSERT_LE(std::fabs(pd.beta_deg), 90.0) << s;
        const std::string out = kat::perihelion_line(s);
        // A date or time outside its range gives no output line.
        const bool in_range = form == 0 || (date_exists(line_time(s), true) && (form == 1 || clock_exists(line_time(s))));
        if (!in_range) {
            ++out_of_range;
            ASSERT_EQ(out, "") << s;
            lines.push_back(s);  // in the file, without a result
            continue;
        }
        // The fraction of the day always fits: 1.00 is carried into the next day.
        ASSERT_EQ(lb_result_fault(out, form != 0), "") << s << "\n" << out;
        lines.push_back(s);
        expected.push_back(out);
    }
    MemoryFiles files;
    std::string content = "LB\r\n";
    for (const auto& l : lines) content += l + "\r\n";
    files.files["table.txt"] = content;
    MemoryConsole console;
    EXPECT_GT(out_of_range, 0);
    // The lines out of range are counted in the summary and fail the run.
    ASSERT_EQ(kat::run_pass(console, files, "table.txt"), kat::RunStatus::Failed) << console.errors;
    EXPECT_NE(console.errors.find(kat::sjis::from_utf8("結果のないデータ行 " + std::to_string(out_of_range) + "（")),
              std::string::npos);
    std::vector<std::string> recs = files.records("table.lb");
    ASSERT_EQ(recs.size(), 2 + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(recs[2 + k], expected[k]) << k;
}

// The column checks themselves: each kind of fault is seen.
TEST(Property, ColumnChecksSeeEachFault) {
    const std::string ok = "x  12.5";
    EXPECT_EQ(f_field_fault(ok, 2, 6, 6), "");
    EXPECT_EQ(f_field_fault("x******", 2, 6, 6), "");
    EXPECT_EQ(f_field_fault("x -12.5", 2, 6, 6), "");
    EXPECT_NE(f_field_fault("x 12.50", 2, 6, 6), "");  // point one column early
    EXPECT_NE(f_field_fault("x   nan", 2, 6, 6), "");
    EXPECT_NE(f_field_fault("x  12.", 2, 6, 6), "");   // short line
    EXPECT_NE(f_field_fault("x  1 .5", 2, 6, 6), "");
    EXPECT_EQ(i_field_fault("  12", 1, 4), "");
    EXPECT_NE(i_field_fault(" 1.2", 1, 4), "");
    EXPECT_NE(i_field_fault("    ", 1, 4), "");
    std::string a(78, ' ');
    for (const char* good : {".850", "6.58", "251.", "-2.5", "1234", "****", "   -", "-251"}) {
        a.replace(44, 4, good);
        EXPECT_EQ(a_field_fault(a), "") << good;
    }
    for (const char* bad : {"    ", "1.2.", "-inf", "   x"}) {
        a.replace(44, 4, bad);
        EXPECT_NE(a_field_fault(a), "") << bad;
    }
    EXPECT_TRUE(has_nan_or_inf_text(" -nan"));
    EXPECT_FALSE(has_nan_or_inf_text(" 12.5"));

    // The checks of whole result lines: the README's results pass, and a line
    // of another width, a point of a checked field moved one column to the
    // left, or an LB fraction of asterisks is seen.
    const std::vector<int> element_points = {51, 57, 65, 71, 77};
    auto with = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::string line;
        std::function<std::string(const std::string&)> check;
        std::vector<int> points;  // the columns of the points the check covers
    } lines[] = {
        {"forward, one decimal", "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.80 0.856 0.978 171.3 283.0  76.6",
         [](const std::string& l) { return forward_result_fault(l, false); }, with({27, 33, 42}, element_points)},
        {"forward, two decimals", "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6",
         [](const std::string& l) { return forward_result_fault(l, true); }, with({27, 33, 42}, element_points)},
        {"inverse, solar longitude", "                 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
         [](const std::string& l) { return inverse_result_fault(l, InverseTime::SolarLongitude); },
         with({20, 27, 33, 42}, element_points)},
        {"inverse, month day hour", "       19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
         [](const std::string& l) { return inverse_result_fault(l, InverseTime::MonthDayHour); },
         with({27, 33, 42}, element_points)},
        {"LB, date", "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
         [](const std::string& l) { return lb_result_fault(l, true); }, {12, 71, 77}},
    };
    for (const Case& c : lines) {
        EXPECT_EQ(c.check(c.line), "") << c.what;
        EXPECT_NE(c.check(c.line + " "), "") << c.what << ": 79 columns";
        for (int col : c.points) {
            ASSERT_EQ(c.line[static_cast<size_t>(col - 1)], '.') << c.what << " " << col;
            std::string moved = c.line;
            std::swap(moved[static_cast<size_t>(col - 2)], moved[static_cast<size_t>(col - 1)]);
            EXPECT_NE(c.check(moved), "") << c.what << ": point of column " << col << " moved\n" << moved;
        }
    }
    std::string stars = lines[4].line;
    stars.replace(11, 3, "***");
    EXPECT_EQ(lb_result_fault(stars, true), "fraction of the day not carried");
}

}  // namespace
