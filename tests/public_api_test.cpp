// The public C++ API (include/kat) gives exactly the numbers of the file
// passes: every data line of the example files and of generated files is
// computed through the API and its result compared with what the pass wrote
// for that line (forward and LB through a whole pass in memory, inverse
// through the pass's line routine predict_inverse_line in each of its five input forms).
// Then the properties of the API itself: the two time notations, the
// failures as codes, the trace beside the result, the explicit search object.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../tools/generate.h"
#include "forward_mode.h"
#include "inverse_mode.h"
#include "kat.h"
#include "kat/kat.hpp"
#include "layout.h"
#include "memory_io.h"

namespace {

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string generated(kat::gen::Mode mode, std::uint64_t lines, std::uint64_t seed) {
    return kat::gen::generated_file(mode, lines, seed);
}

// The lines of a file (CR LF, LF or CR), each padded to the 78 columns read.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t k = 0; k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    for (std::string& l : out) l.resize(kat::kLineWidth, ' ');
    return out;
}

// The records a pass writes for an input file (named for its mode's output).
std::vector<std::string> pass_output(const std::string& input, const std::string& in_name,
                                     const std::string& out_name) {
    MemoryFiles files;
    files.files[in_name] = input;
    MemoryConsole console;
    kat::run_pass(console, files, in_name);
    EXPECT_TRUE(files.files.count(out_name)) << console.errors;
    return files.files.count(out_name) ? files.records(out_name) : std::vector<std::string>{};
}

bool point_at(const std::string& line, std::initializer_list<int> cols) {
    for (int c : cols)
        if (line[static_cast<size_t>(c - 1)] != '.') return false;
    return true;
}

// Finds `want` among the records from `from` on; returns the index after it,
// or 0 when it is not there.
size_t find_from(const std::vector<std::string>& recs, size_t from, const std::string& want) {
    for (size_t k = from; k < recs.size(); ++k)
        if (recs[k] == want) return k + 1;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Forward reduction

// Every data line through orbit_from_radiant, with the beginning point, the
// kind of values and the equinox that the pass holds at that line (read from
// the ENH= and header lines as the file states them), the instant built from
// either time notation as UtInstant documents it: the result line made from
// the API's result is the one the pass wrote, and the API's numbers are
// bit for bit those of the pass's reduction of the line.
TEST(PublicApi, ForwardReductionGivesThePassResults) {
    struct Input {
        const char* what;
        std::string bytes;
        size_t least_results;
    };
    const Input inputs[] = {
        {"examples/forward.txt", read_file(KAT_SOURCE_DIR "/examples/forward.txt"), 4},
        {"generated forward file", generated(kat::gen::Mode::Forward, 6000, 20240601), 5000},
    };
    for (const Input& in : inputs) {
        ASSERT_FALSE(in.bytes.empty()) << in.what;
        const std::vector<std::string> recs = pass_output(in.bytes, "f.txt", "f.kat");
        kat::Site site;
        kat::RadiantKind kind = kat::RadiantKind::Geocentric;
        kat::Equinox equinox = kat::Equinox::J2000;
        double EQUIN = 2000.0;
        size_t at = 0, results = 0, failures = 0;
        for (const std::string& line : lines_of(in.bytes)) {
            if (line.starts_with("ENH=")) {
                std::string nums = line.substr(4, 40);
                for (char& c : nums)
                    if (c == ',') c = ' ';
                std::istringstream is(nums);
                is >> site.east_longitude_deg >> site.latitude_deg >> site.height_km;
            }
            const std::string_view mark = std::string_view(line).substr(23, 2);
            if (mark == "Ap" || mark == "Co") kind = mark == "Ap" ? kat::RadiantKind::Apparent : kat::RadiantKind::Geocentric;
            const std::string_view epoch = std::string_view(line).substr(29, 6);
            if (epoch == "(1950)") equinox = kat::Equinox::B1950, EQUIN = 1950.0;
            if (epoch == "(2000)") equinox = kat::Equinox::J2000, EQUIN = 2000.0;
            if (!point_at(line, {27, 33, 42})) continue;

            const kat::MeteorFields m = kat::read_meteor(line);
            if (kat::check_meteor(line, m)) continue;  // no result: a date, time or radiant out of range
            const kat::UtInstant t = m.fraction_form ? kat::UtInstant::from_day_fraction(m.year, m.month, m.day, m.hour)
                                                     : kat::UtInstant{m.year, m.month, m.day, m.hour, m.minute, m.second};
            const kat::ForwardReduction r =
                kat::orbit_from_radiant(t, {m.ra_deg, m.dec_deg}, m.v_kms, kind, equinox, site);

            const kat::MeteorReduction pass = kat::reduce_meteor(
                m, site.east_longitude_deg, site.latitude_deg, site.height_km, kind, EQUIN);
            ASSERT_EQ(r.status, pass.result.status) << line;
            for (auto [a, b] : {std::pair{r.orbit.a_au, pass.result.orbit.a_au}, {r.orbit.e, pass.result.orbit.e},
                                {r.orbit.q_au, pass.result.orbit.q_au}, {r.orbit.peri_deg, pass.result.orbit.peri_deg},
                                {r.orbit.node_deg, pass.result.orbit.node_deg},
                                {r.orbit.incl_deg, pass.result.orbit.incl_deg}, {r.vg_kms, pass.result.vg_kms},
                                {r.geocentric_radiant.ra_deg, pass.result.geocentric_radiant.ra_deg},
                                {r.geocentric_radiant.dec_deg, pass.result.geocentric_radiant.dec_deg},
                                {r.least_speed_kms, pass.result.least_speed_kms}})
                ASSERT_TRUE(same_bits(a, b)) << line << ": " << a << " vs " << b;

            if (r.status != kat::ReductionStatus::Ok) {
                ++failures;
                continue;
            }
            const size_t next = find_from(recs, at, kat::result_line(line, r));
            ASSERT_NE(next, 0u) << in.what << ": no pass result line equal to the API's for\n" << line << "\n"
                                << kat::result_line(line, r);
            at = next;
            ++results;
        }
        EXPECT_GE(results, in.least_results) << in.what;
        if (std::string(in.what) == "examples/forward.txt") {
            EXPECT_EQ(failures, 0u);
        }
    }
}

// ---------------------------------------------------------------------------
// Inverse prediction

namespace {

// Collects predict_inverse_line's result lines apart from its message lines.
class Results final : public kat::RecordSink {
public:
    std::vector<std::string> results, messages;
    bool was_rejected = false;
    void record(std::string_view text) override { messages.emplace_back(text); }
    void result(std::string_view text) override { results.emplace_back(text); }
    void rejected(const kat::OutOfRange&) override { was_rejected = true; }
};

// The columns 23-43 and 45-78 of an inverse result line as the API's
// prediction gives them: radiant F6.1 F6.1, the distance in 0.001 AU, VG F5.1,
// the adjusted orbit as the element writer lays it out.
std::string expected_columns(const kat::RadiantPrediction& p) {
    std::string cols = kat::layout::F(p.radiant.ra_deg, 6, 1) + kat::layout::F(p.radiant.dec_deg, 6, 1);
    std::string sd = kat::layout::I(kat::whole_part(1000 * std::fabs(p.earth_distance_au) + 0.5), 4);
    for (size_t k = 1; k <= 2; ++k)
        if (sd[k] == ' ') sd[k] = '0';
    cols += sd + kat::layout::F(p.vg_kms, 5, 1);
    std::string elements(kat::kLineWidth, ' ');
    kat::put_element_columns(elements, p.orbit.a_au, p.orbit.e, p.orbit.q_au, p.orbit.peri_deg, p.orbit.node_deg,
                p.orbit.incl_deg);
    return cols + "|" + elements.substr(44);
}
std::string result_columns(const std::string& line) { return line.substr(22, 21) + "|" + line.substr(44); }

int int_at(const std::string& line, int first_col, int width) {
    return std::atoi(line.substr(static_cast<size_t>(first_col - 1), static_cast<size_t>(width)).c_str());
}

}  // namespace

// The orbits of a generated inverse file, each written in the five input
// forms with a time drawn for it, through predict_inverse_line and through the API:
// node crossing for the forms without a date (the two solutions, the third
// for an orbit that misses the Earth's distance, the solar longitude or the
// date in the year found by SolarLongitudeSearch), the perihelion-distance
// method at the instant or at the solar longitude for the others.
TEST(PublicApi, InversePredictionGivesThePassResults) {
    kat::gen::Rng rng(19890505);
    kat::SolarLongitudeSearch pass_search;
    kat::SolarLongitudeSearch api_search;
    size_t lines = 0, misses = 0, defects = 0;
    std::vector<std::string> sources = lines_of(generated(kat::gen::Mode::Inverse, 3000, 77));
    // Orbits that the methods cannot take: q = 0, e < 0, an angle beyond 10000 degrees.
    for (const char* elements : {"20.3 0.971 0.000  98.9  45.4 164.2", "20.3-0.100 0.589  98.9  45.4 164.2",
                                 "20.3 0.971 0.589  98.999999.0 164.2"}) {
        sources.push_back(std::string(44, ' ') + elements);
    }
    for (const std::string& source : sources) {
        if (!point_at(source, {51, 57, 65, 71, 77})) continue;
        const std::string orbit_columns = source.substr(44);
        const auto element = [&](int col) { return kat::layout::read_F(source, col, 6, 0); };
        const kat::Orbit orbit{0, element(49), element(55), element(61), element(67), element(73)};
        const int year = rng.integer(1900, 2100), month = rng.integer(1, 12), day = rng.integer(1, 28);
        char time[32];
        for (int form = 1; form <= 5; ++form) {
            switch (form) {
                case 1: std::snprintf(time, sizeof time, "%15s", ""); break;
                case 2: std::snprintf(time, sizeof time, "%04d%11s", year, ""); break;
                case 3:
                    std::snprintf(time, sizeof time, "%04d%02d%02d %02d%02d%02d", year, month, day, rng.integer(0, 23),
                                  rng.integer(0, 59), rng.integer(0, 59));
                    break;
                case 4: std::snprintf(time, sizeof time, "%04d%02d%02d.%06d", year, month, day, rng.integer(0, 999999)); break;
                case 5: std::snprintf(time, sizeof time, "%9s%6.2f", "", rng.uniform(0.0, 359.99)); break;
            }
            std::string LINE = "API" + std::to_string(form) + "   " + time;
            LINE.resize(44, ' ');
            LINE += orbit_columns;
            const std::string input = LINE;
            Results pass;
            kat::predict_inverse_line(LINE, 0, 0.0, pass_search, pass);
            ASSERT_FALSE(pass.was_rejected) << input;
            ++lines;

            std::vector<kat::RadiantPrediction> api;
            std::optional<kat::OrbitDefect> defect;
            std::optional<kat::UtInstant> instant;
            if (form <= 2) {
                const kat::NodeCrossingPrediction nc = kat::radiants_at_node_crossing(orbit);
                defect = nc.defect;
                api = {nc.after, nc.before};
                if (nc.crossing != kat::EarthOrbitCrossing::Crosses) {
                    api.push_back(nc.third);
                    ++misses;
                } else {
                    EXPECT_EQ(nc.third.vg_kms, 0.0) << input;
                }
            } else {
                kat::PerihelionDistancePrediction p;
                if (form == 3)
                    p = kat::radiant_at_instant(orbit, {double(year), double(month), double(day), kat::layout::read_F(input, 17, 2, 0),
                                                        kat::layout::read_F(input, 19, 2, 0), kat::layout::read_F(input, 21, 2, 0)});
                else if (form == 4)
                    p = kat::radiant_at_instant(orbit, kat::UtInstant::from_day_fraction(year, month, day,
                                                                                         kat::layout::read_F(input, 16, 7, 6)));
                else
                    p = kat::radiant_at_solar_longitude(orbit, kat::layout::read_F(input, 17, 6, 2));
                defect = p.defect;
                api = {p.prediction};
            }
            if (defect) {
                ++defects;
                EXPECT_TRUE(pass.results.empty()) << input;
                ASSERT_EQ(pass.messages.size(), 1u) << input;
                EXPECT_EQ(pass.messages[0], input.substr(0, 22) + kat::orbit_defect_text(*defect)) << input;
                continue;
            }
            ASSERT_EQ(pass.results.size(), api.size()) << input;
            for (size_t k = 0; k < api.size(); ++k) {
                const std::string& out = pass.results[k];
                EXPECT_EQ(result_columns(out), expected_columns(api[k])) << input << "\n" << out << " (result " << k << ")";
                if (form == 1) {
                    EXPECT_EQ(out.substr(16, 6), kat::layout::F(api[k].solar_longitude_deg, 6, 2)) << out;
                }
                if (form == 2) {
                    // The date in the year: month, day and the hour rounded.
                    const kat::UtInstant d = api_search.find(year, api[k].solar_longitude_deg);
                    const int hour = static_cast<int>(std::trunc(d.hour + d.minute / 60 + d.second / 3600 + 0.5));
                    EXPECT_EQ(int_at(out, 12, 2), int(d.month)) << out;
                    EXPECT_EQ(int_at(out, 14, 2), int(d.day)) << out;
                    EXPECT_EQ(int_at(out, 16, 3), hour) << out;
                    const kat::UtInstant plain = kat::instant_of_solar_longitude(year, api[k].solar_longitude_deg);
                    for (auto [a, b] : {std::pair{d.month, plain.month}, {d.day, plain.day}, {d.hour, plain.hour},
                                        {d.minute, plain.minute}, {d.second, plain.second}})
                        EXPECT_TRUE(same_bits(a, b)) << "SolarLongitudeSearch against the plain search, " << out;
                }
            }
        }
    }
    EXPECT_GT(lines, 5000u);
    EXPECT_GT(misses, 0u);  // orbits that never reach the Earth's distance are among them
    EXPECT_GT(defects, 0u);
}

// ---------------------------------------------------------------------------
// Perihelion direction

// Every data line of the LB example and of a generated LB file: the longitude
// and latitude that perihelion_point gives for its omega, node and i are the
// last twelve columns of the line the pass wrote for it.
TEST(PublicApi, PerihelionPointGivesThePassResults) {
    const std::string inputs[] = {read_file(KAT_SOURCE_DIR "/examples/perihelion.txt"),
                                  generated(kat::gen::Mode::Lb, 4000, 1983)};
    for (const std::string& bytes : inputs) {
        ASSERT_FALSE(bytes.empty());
        const std::vector<std::string> recs = pass_output(bytes, "p.txt", "p.lb");
        size_t at = 0, results = 0;
        for (const std::string& line : lines_of(bytes)) {
            if (!point_at(line, {65, 71, 77}) || recs.empty()) continue;
            kat::Orbit orbit;
            orbit.peri_deg = kat::layout::read_F(line, 61, 6, 0);
            orbit.node_deg = kat::layout::read_F(line, 67, 6, 0);
            orbit.incl_deg = kat::layout::read_F(line, 73, 6, 0);
            const kat::PerihelionPoint p = kat::perihelion_point(orbit);
            // The pass's line: input columns 39-78 in its columns 27-66, then lambda and beta.
            const std::string want = line.substr(38, 40) + kat::layout::F(p.lambda_deg, 6, 1) + kat::layout::F(p.beta_deg, 6, 1);
            size_t k = at;
            while (k < recs.size() && !(recs[k].size() == 78 && recs[k].substr(26) == want)) ++k;
            ASSERT_LT(k, recs.size()) << "no pass line for\n" << line << "\nwanted columns 27-78\n" << want;
            at = k + 1;
            ++results;
        }
        EXPECT_GE(results, 3u);
    }
}

// ---------------------------------------------------------------------------
// The API's own promises

// The two time notations of a data line name one instant: 19951001.750000 and
// 19951001 180000 give the same reduction bit for bit; and the trace is the
// chain's values beside the same result.
TEST(PublicApi, TimeNotationsAndTheTraceBesideTheResult) {
    const kat::Site site{139.7, 36.8, 100.0};
    const kat::UtInstant clock{1995, 10, 1, 18, 0, 0};
    const kat::UtInstant fraction = kat::UtInstant::from_day_fraction(1995, 10, 1, 0.75);
    const kat::ForwardReduction a =
        kat::orbit_from_radiant(clock, {229.10, 48.11}, 44.85, kat::RadiantKind::Apparent, kat::Equinox::J2000, site);
    kat::ReductionTrace trace;
    const kat::ForwardReduction b = kat::orbit_from_radiant(fraction, {229.10, 48.11}, 44.85, kat::RadiantKind::Apparent,
                                                            kat::Equinox::J2000, site, trace);
    ASSERT_EQ(a.status, kat::ReductionStatus::Ok);
    for (auto [x, y] : {std::pair{a.orbit.a_au, b.orbit.a_au}, {a.orbit.e, b.orbit.e}, {a.orbit.q_au, b.orbit.q_au},
                        {a.orbit.peri_deg, b.orbit.peri_deg}, {a.orbit.node_deg, b.orbit.node_deg},
                        {a.orbit.incl_deg, b.orbit.incl_deg}, {a.vg_kms, b.vg_kms}})
        EXPECT_TRUE(same_bits(x, y));
    // The trace carries the chain's values; the result its outputs.
    EXPECT_EQ(trace.kind, kat::RadiantKind::Apparent);
    EXPECT_EQ(trace.time.hour_ut, 18.0);
    EXPECT_EQ(trace.attraction.vg_kms, b.vg_kms);
    EXPECT_EQ(trace.elements.e, b.orbit.e);
    EXPECT_NEAR(trace.site.geocentric_distance_km, 6469.756, 0.001);
}

// Failures are codes with the quantity that explains them; no field is left
// as a NaN.
TEST(PublicApi, FailuresAreCodes) {
    const kat::UtInstant t{1983, 1, 3, 17, 21, 35};
    struct Case {
        const char* what;
        kat::Site site;
        double v;
        kat::RadiantKind kind;
        kat::Equinox equinox;
        kat::ReductionStatus status;
    } cases[] = {
        {"apparent at the centre", {0, 0, 0}, 46.45, kat::RadiantKind::Apparent, kat::Equinox::J2000,
         kat::ReductionStatus::SiteAtEarthCentre},
        {"apparent below the centre", {139.7, 36.8, -7000}, 46.45, kat::RadiantKind::Apparent, kat::Equinox::J2000,
         kat::ReductionStatus::GeocentricDistanceNotPositive},
        {"apparent too slow", {139.7, 36.8, 100}, 5.0, kat::RadiantKind::Apparent, kat::Equinox::B1950,
         kat::ReductionStatus::TooSlow},
        {"equinox of date", {139.7, 36.8, 100}, 46.45, kat::RadiantKind::Apparent, kat::Equinox::OfDate,
         kat::ReductionStatus::UnsupportedEquinox},
        {"geocentric at the centre", {0, 0, 0}, 44.85, kat::RadiantKind::Geocentric, kat::Equinox::J2000,
         kat::ReductionStatus::Ok},
    };
    for (const Case& c : cases) {
        const kat::ForwardReduction r = kat::orbit_from_radiant(t, {229.10, 48.11}, c.v, c.kind, c.equinox, c.site);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status == kat::ReductionStatus::TooSlow) {
            EXPECT_NEAR(r.least_speed_kms, 11.10, 0.005) << c.what;
        }
        if (c.status == kat::ReductionStatus::Ok) {
            EXPECT_NEAR(r.orbit.q_au, 0.978, 0.0005) << c.what;
        }
        for (double x : {r.orbit.a_au, r.orbit.e, r.orbit.q_au, r.vg_kms, r.geocentric_radiant.ra_deg})
            EXPECT_FALSE(std::isnan(x)) << c.what;
    }
    // Orbits the inverse methods cannot take: the one check of every routine.
    const kat::Orbit bad[] = {{0, 0.5, 0.0, 10, 20, 30}, {0, -0.1, 0.5, 10, 20, 30},
                              {0, 0.5, 0.5, 10, 20, std::nan("")}, {0, 0.5, 0.5, -INFINITY, 20, 30}};
    const kat::OrbitDefect why[] = {kat::OrbitDefect::PerihelionNotPositive, kat::OrbitDefect::NegativeEccentricity,
                                    kat::OrbitDefect::NotFinite, kat::OrbitDefect::NotFinite};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(kat::orbit_defect(bad[k]), why[k]) << k;
        EXPECT_EQ(kat::radiants_at_node_crossing(bad[k]).defect, why[k]) << k;
        EXPECT_EQ(kat::radiant_at_solar_longitude(bad[k], 45.0).defect, why[k]) << k;
        EXPECT_EQ(kat::radiants_at_close_approach(bad[k]).defect, why[k]) << k;
    }
    // Any finite angle is taken modulo 360 (the 10000-degree limit is the
    // inverse file layout's): 100000 degrees is 280.
    const kat::NodeCrossingPrediction big = kat::radiants_at_node_crossing({0, 0.5, 0.5, 10, 20, 1e5});
    const kat::NodeCrossingPrediction turned = kat::radiants_at_node_crossing({0, 0.5, 0.5, 10, 20, 280});
    EXPECT_FALSE(big.defect);
    EXPECT_NEAR(big.after.radiant.ra_deg, turned.after.radiant.ra_deg, 1e-6);
    EXPECT_NEAR(big.after.vg_kms, turned.after.vg_kms, 1e-9);
}

// The Sun's longitude through the API: the instant found for a longitude has
// the Sun there (to the curvature of its motion in an hour), for each year's
// search object and for the plain search alike; the equinox of date differs
// from J2000 by the precession since 2000.
TEST(PublicApi, SunLongitudeAndItsInstant) {
    kat::SolarLongitudeSearch search;
    for (int year : {1900, 1989, 2024, 2100}) {
        for (double lon = 0.5; lon < 360.0; lon += 29.3) {
            const kat::UtInstant t = search.find(year, lon);
            EXPECT_EQ(t.year, year);
            double d = std::fmod(kat::sun_longitude_deg(t, kat::Equinox::J2000) - lon + 540.0, 360.0) - 180.0;
            EXPECT_LT(std::fabs(d) * 3600.0, 0.01) << year << " " << lon;
        }
    }
    const kat::UtInstant t{2050, 8, 12, 0, 0, 0};
    const double precession = kat::sun_longitude_deg(t, kat::Equinox::OfDate) - kat::sun_longitude_deg(t, kat::Equinox::J2000);
    EXPECT_NEAR(precession, 50.29 / 3600.0 * 50.6, 0.002);  // 50.29" a year
}
