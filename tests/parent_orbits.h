// parent_orbits: the rows of data/trails/parent_orbits.csv (osculating orbits
// of parent comets at several returns, data/README.md) as the dynamics,
// trails and TRAIL-pass tests read them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kat/dynamics.hpp"
#include "kat/orbit.hpp"
#include "kat/trails.hpp"
#include "test_support.h"

namespace kat::testing {

/* One row: its fields as text, and parent, perihelion_time, epoch (text, time
   scale as printed), q, e, i, peri, node (the orbit; NaN where a field is
   blank), A1, A2 (AU/day^2; 0 where blank) and source. */
struct ParentRow {
    std::vector<std::string> fields;
    std::string parent, perihelion_time, epoch, source;
    Orbit orbit;
    double a1 = 0, a2 = 0;
};

inline std::vector<ParentRow> parent_orbit_rows() {
    std::ifstream in(std::string(KAT_SOURCE_DIR) + "/data/trails/parent_orbits.csv");
    EXPECT_TRUE(in) << "data/trails/parent_orbits.csv";
    auto number = [](const std::string& f, double blank) { return f.empty() ? blank : std::stod(f); };
    std::vector<ParentRow> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        ParentRow r;
        r.fields = csv_fields(line);
        const std::vector<std::string>& f = r.fields;
        if (f.size() < 12) continue;
        r.parent = f[0];
        r.perihelion_time = f[1];
        r.epoch = f[2];
        r.orbit = Orbit{0, number(f[4], NAN), number(f[3], NAN), number(f[6], NAN), number(f[7], NAN),
                        number(f[5], NAN)};
        r.a1 = number(f[8], 0.0);
        r.a2 = number(f[9], 0.0);
        r.source = f[10];
        rows.push_back(r);
    }
    return rows;
}

/* The row of 55P/Tempel-Tuttle's 1998 JPL solution (the one with A1 and A2
   and relativity in its fit); a failure when the file has none. */
inline ParentRow jpl_tempel_tuttle() {
    for (const ParentRow& r : parent_orbit_rows())
        if (r.parent == "55P/Tempel-Tuttle" && r.source.rfind("JPL Horizons", 0) == 0) return r;
    ADD_FAILURE() << "no JPL row of 55P/Tempel-Tuttle in data/trails/parent_orbits.csv";
    return {};
}

/* A date of the file, "YYYY-MM-DD.ddddd SCALE ...", as a Julian date in the
   scale printed. */
inline JulianDate date_of(const std::string& text) {
    int year = 0, month = 0;
    double day = 0;
    char dash1 = 0, dash2 = 0;
    std::istringstream in(text);
    in >> year >> dash1 >> month >> dash2 >> day;
    const std::optional<JulianDate> t = julian_date(year, month, day);
    EXPECT_TRUE(in && t) << text;
    return t.value_or(JulianDate{});
}

/* A short dust-trail case the trail tests share: 55P's 1998 orbit (the
   digits of the JPL row, with A1 and A2) carried back to its 1932 return, and
   settings that follow twelve meteoroids of that trail (delta-a0 0.1-0.35 AU)
   through 1999 June - 2000 June with refinements and a wide search (0.05 AU),
   so that it meets the Earth within seconds of integration. */
struct ShortTrailCase {
    CometOrbit comet;
    PerihelionPassages passages;  // of 1930-1940: the 1932 return alone
    TrailSettings settings;
};

inline ShortTrailCase trail_of_1932_in_1999() {
    ShortTrailCase c;
    c.comet.orbit = Orbit{0, 0.9055527209724122, 0.9764279154675056, 172.5002736828059, 235.270989149082,
                          162.4865753794343};
    c.comet.perihelion = *julian_date(1998, 2, 28.0977341);
    c.comet.epoch = *julian_date(1998, 8, 15.0);
    c.comet.nongrav = NonGravitational{1.580981463194e-9, 9.186415933073e-11, 0.0};
    c.passages = perihelion_passages(c.comet, *julian_date(1930, 1, 1.0), *julian_date(1940, 1, 1.0));
    TrailSettings& s = c.settings;
    s.delta_a0_min_au = 0.1;
    s.delta_a0_max_au = 0.35;
    s.particles = 12;
    s.refinements = 2;
    s.window_from = *julian_date(1999, 6, 1.0);
    s.window_to = *julian_date(2000, 6, 1.0);
    s.max_distance_au = 0.05;
    return c;
}

}  // namespace kat::testing
