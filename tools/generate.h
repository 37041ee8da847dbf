// generate: large, realistic input files for the three modes of kat, made
// deterministically from a seed (the same seed gives the same bytes on every
// machine: the random numbers come from splitmix64, and every number is
// written with printf's exact decimal conversion).
//
// Used by tools/generate.cpp (the command-line generator, for the benchmarks)
// and by tests/golden_generated_test.cpp (the byte-identity test of the
// outputs). Header only, and independent of the library, so that a change in
// the library can never change the inputs it is tested on.
//
// The files are what observers' networks publish, in the fixed columns and the
// Shift-JIS text of the tables, with CR LF after every record:
//   forward  blocks of one observing campaign each: a comment, the beginning
//            point ("ENH="), a table header choosing apparent ("AppRad ... Vo")
//            or corrected ("Co.Rad ... VG") values and the equinox (2000) or
//            (1950), then meteors with a time of day or a day fraction,
//            written with one or two decimals; now and then a blank line or a
//            short block at trace level 2;
//   inverse  "TKA", the table header, orbits in the five input forms (no
//            date, year only, date and time, date with day fraction, solar
//            longitude), "DATE=" blocks, comments, and "ORBIT=FIX" near the
//            end; the years of one catalogue cluster (most orbits share a few
//            dozen years) over a spread from 1900 to 2100;
//   lb       "LB", then orbit tables as the forward pass writes them, with
//            the time as hour-minute-second, as a day fraction or as a solar
//            longitude, with their header lines and comments.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kat::gen {

enum class Mode { Forward, Inverse, Lb };

/* Rng: splitmix64, with uniform doubles from the top 53 bits. Fully specified,
   unlike the distributions of <random>, so the files do not depend on the
   standard library. */
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    int integer(int lo, int hi) {  // lo..hi inclusive
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t s_;
};

namespace detail {

// Shift-JIS texts of the tables (code page 932 bytes).
inline constexpr std::string_view kOmega = "\x83\xd6";       // ω
inline constexpr std::string_view kBigOmega = "\x83\xb6";    // Ω
inline constexpr std::string_view kMeteor = "\x97\xac\x90\xaf";  // 流星
inline constexpr std::string_view kComet = "\x9c\x61\x90\xaf";   // 彗星
inline constexpr std::string_view kOrionKana = "\xb5\xd8\xb5\xdd";  // ｵﾘｵﾝ (half-width)
// Comment lines: "ペルセウス座流星群 眼視・写真同時観測", "観測地：長野県",
// "ふたご座流星群の予報" (whose 報 has 0x5C, the backslash byte, as its
// second byte), "しし座".
inline constexpr std::array<std::string_view, 4> kComments = {
    "\x83\x79\x83\x8b\x83\x5a\x83\x45\x83\x58\x8d\xc0\x97\xac\x90\xaf\x8c\x51\x20\x8a\xe1\x8e\x8b"
    "\x81\x45\x8e\xca\x90\x5e\x93\xaf\x8e\x9e\x8a\xcf\x91\xaa",
    "\x8a\xcf\x91\xaa\x92\x6e\x81\x46\x92\xb7\x96\xec\x8c\xa7",
    "\x82\xd3\x82\xbd\x82\xb2\x8d\xc0\x97\xac\x90\xaf\x8c\x51\x82\xcc\x97\x5c\x95\xf1",
    "\x82\xb5\x82\xb5\x8d\xc0",
};

inline std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

inline std::string fmt_int(const char* f, int v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// The table header of the forward and inverse files; `kind` is "AppRad(2000) SD  Vo" etc.
inline std::string table_header(std::string_view kind) {
    std::string h = "  ID     DATE     UT   ";
    h += kind;
    h += "    a    e     q     ";
    h += kOmega;
    h += "    ";
    h += kBigOmega;
    h += "     i";
    return h;
}

inline int month_length(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

struct Date {
    int year, month, day;
};

inline Date random_date(Rng& r, int first_year, int last_year) {
    Date d;
    d.year = r.integer(first_year, last_year);
    d.month = r.integer(1, 12);
    d.day = r.integer(1, month_length(d.year, d.month));
    return d;
}

inline std::string yyyymmdd(const Date& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
    return b;
}

// Columns 8-22 of a time of day "YYYYMMDD hhmmss" or a day fraction "YYYYMMDD.ffffff".
inline std::string clock_time(Rng& r, const Date& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%s %02d%02d%02d", yyyymmdd(d).c_str(), r.integer(0, 23), r.integer(0, 59),
                  r.integer(0, 59));
    return b;
}

inline std::string day_fraction(Rng& r, const Date& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%s.%06d", yyyymmdd(d).c_str(), r.integer(0, 999999));
    return b;
}

// A seven-column identifier: network code and number, or Shift-JIS text.
inline std::string identifier(Rng& r, int serial) {
    char b[32];
    switch (r.integer(0, 3)) {
        case 0: std::snprintf(b, sizeof b, "NQ%04d ", serial % 10000); return b;
        case 1: std::snprintf(b, sizeof b, "SNM%03d ", serial % 1000); return b;
        case 2: std::snprintf(b, sizeof b, "%02d ", serial % 100); return std::string(kOrionKana) + b;
        default: std::snprintf(b, sizeof b, "%02d ", serial % 100); return std::string(kMeteor) + b;
    }
}

// A declination in degrees, uniform over the sphere.
inline double declination(Rng& r) { return std::asin(r.uniform(-1.0, 1.0)) * 57.29577951308232; }

// The semi-major axis column (four columns of text, not read by the passes).
inline std::string semi_major_axis(double q, double e) {
    if (e >= 1.0) return "   -";
    const double a = q / (1.0 - e);
    if (a < 9.99) return fmt("%4.2f", a);
    if (a < 99.9) return fmt("%4.1f", a);
    if (a < 9999.0) return fmt("%4.0f", a);
    return "   -";
}

// One forward meteor: columns 1-44.
inline std::string forward_meteor(Rng& r, int serial) {
    std::string s = identifier(r, serial);
    const Date d = random_date(r, 1950, 2030);
    s += r.chance(0.7) ? clock_time(r, d) : day_fraction(r, d);
    const double ra = r.uniform(0.0, 360.0), dec = declination(r), v = r.uniform(11.0, 72.0);
    const std::string sd = r.chance(0.8) ? fmt_int(" .%d ", r.integer(1, 9)) : "    ";
    if (r.chance(0.6)) {  // one decimal: points in columns 27, 33, 42
        s += ' ' + fmt("%5.1f", ra) + ' ' + fmt("%5.1f", dec) + ' ' + sd + fmt("%4.1f", v);
    } else {  // two decimals
        s += ' ' + fmt("%6.2f", ra) + fmt("%6.2f", dec) + sd + fmt("%5.2f", v);
    }
    return s;
}

// One LB data line: an orbit line of a forward result table, with its time
// as hour-minute-second, day fraction or solar longitude.
inline std::string lb_orbit(Rng& r, int serial) {
    std::string s = identifier(r, serial);
    const Date d = random_date(r, 1950, 2030);
    const double u = r.uniform();
    if (u < 0.5) s += clock_time(r, d);
    else if (u < 0.8) s += day_fraction(r, d);
    else s += "         " + fmt("%6.2f", r.uniform(0.0, 360.0));  // point in column 20
    const double e = r.uniform(0.1, 1.2), q = r.uniform(0.05, 1.5);
    s += fmt("%6.1f", r.uniform(0.0, 360.0)) + fmt("%6.1f", declination(r));
    s += r.chance(0.8) ? fmt_int("  .%d", r.integer(1, 9)) : "    ";
    s += fmt("%5.1f", r.uniform(11.0, 72.0)) + ' ' + semi_major_axis(q, e);
    s += fmt("%6.3f", e) + fmt("%6.3f", q);
    s += fmt("%6.1f", r.uniform(0.0, 360.0)) + fmt("%6.1f", r.uniform(0.0, 360.0)) + fmt("%6.1f", r.uniform(0.0, 180.0));
    return s;
}

// One inverse orbit in one of the five input forms.
inline std::string inverse_orbit(Rng& r, int serial, const std::vector<int>& common_years) {
    std::string s;
    char b[32];
    if (r.chance(0.5)) {
        std::snprintf(b, sizeof b, "%03d", serial % 1000);
        s = std::string(kComet) + b;
    } else {
        std::snprintf(b, sizeof b, "C%04d%c", 1850 + serial % 250, static_cast<char>('A' + serial % 26));
        s = b;
        s += ' ';
    }
    // Most orbits of a catalogue share a few dozen years; the rest spread
    // over the whole range the inverse prediction accepts.
    const int year = r.chance(0.7) ? common_years[static_cast<std::size_t>(r.integer(0, static_cast<int>(common_years.size()) - 1))]
                                   : r.integer(1900, 2100);
    Date d{year, r.integer(1, 12), 1};
    d.day = r.integer(1, month_length(d.year, d.month));
    switch (r.integer(1, 5)) {
        case 1:  // no date (now and then a year before 1900 with its date)
            s += r.chance(0.1) ? clock_time(r, Date{r.integer(1800, 1899), d.month, d.day}) : std::string(15, ' ');
            break;
        case 2: s += fmt_int("%04d", year) + std::string(11, ' '); break;
        case 3: s += clock_time(r, d); break;
        case 4: s += day_fraction(r, d); break;
        default: s += "         " + fmt("%6.2f", r.uniform(0.0, 360.0)); break;
    }
    const double e = r.uniform(0.1, 1.2), q = r.uniform(0.05, 1.5);
    s += std::string(22, ' ') + semi_major_axis(q, e) + fmt("%6.3f", e) + fmt("%6.3f", q);
    s += fmt("%6.1f", r.uniform(0.0, 360.0)) + fmt("%6.1f", r.uniform(0.0, 360.0)) + fmt("%6.1f", r.uniform(0.0, 180.0));
    return s;
}

}  // namespace detail

/* generate: a whole input file of the mode, record by record.
   Given:     mode   the kind of file
              lines  the number of records (lines) of the file, headers,
                     keyword lines and comments included
              seed   the random seed
              emit   called with each record in order (Shift-JIS, without
                     its CR LF)
   Notes:     the same (mode, lines, seed) always give the same records; a
              shorter file with the same seed is not a prefix of a longer one
              (the block layout depends on the length). */
template <class Emit>
void generate(Mode mode, std::uint64_t lines, std::uint64_t seed, Emit&& emit) {
    using namespace detail;
    Rng r(seed ^ (static_cast<std::uint64_t>(mode) + 1) * 0xD1B54A32D192ED03ull ^ lines);
    std::uint64_t n = 0;
    auto put = [&](const std::string& rec) {
        if (n < lines) emit(std::string_view(rec));
        ++n;
    };
    int serial = 0;
    switch (mode) {
        case Mode::Forward: {
            put(std::string(kMeteor) + " NQA-WG summary table, seed " + std::to_string(seed));
            bool debug = false;
            while (n < lines) {
                put(std::string(kComments[static_cast<std::size_t>(r.integer(0, 3))]));
                char enh[64];
                std::snprintf(enh, sizeof enh, r.chance(0.8) ? "ENH= %.1f %.1f %.0f" : "ENH=%.1f,%.1f,%.0f",
                              r.uniform(125.0, 146.0), r.uniform(24.0, 45.0), r.uniform(70.0, 120.0));
                put(enh);
                const bool apparent = r.chance(0.6);
                const bool b1950 = r.chance(0.1);
                std::string kind = apparent ? "AppRad" : "Co.Rad";
                kind += b1950 ? "(1950) SD  " : "(2000) SD  ";
                kind += apparent ? "Vo" : "VG";
                put(table_header(kind));
                if (!debug && r.chance(0.02)) {
                    put("DEBUG=2");
                    debug = true;
                }
                const int count = r.integer(50, 500);
                for (int k = 0; k < count && n < lines; ++k) put(forward_meteor(r, ++serial));
                if (debug) {
                    put("DEBUG=0");
                    debug = false;
                }
                if (r.chance(0.3)) put("");
            }
            break;
        }
        case Mode::Inverse: {
            put("TKA  comet and stream orbits, seed " + std::to_string(seed));
            put(table_header("Co.Rad(2000) SD  VG"));
            std::vector<int> common_years;
            for (int k = 0; k < 30; ++k) common_years.push_back(r.integer(1950, 2030));
            const std::uint64_t fix_at = lines - lines / 10;  // ORBIT=FIX for the last tenth
            bool date_block = false;
            while (n < lines) {
                if (n >= fix_at) {
                    put("ORBIT=FIX");
                    while (n < lines) put(detail::inverse_orbit(r, ++serial, common_years));
                    break;
                }
                const double u = r.uniform();
                if (u < 0.002) {
                    put(std::string(kComments[static_cast<std::size_t>(r.integer(0, 3))]));
                } else if (u < 0.003) {
                    put("");
                } else if (u < 0.0035) {
                    put(date_block ? "DATE= 0" : fmt_int("DATE= %d", r.integer(1900, 2100)));
                    date_block = !date_block;
                } else {
                    put(detail::inverse_orbit(r, ++serial, common_years));
                }
            }
            break;
        }
        case Mode::Lb: {
            put("LB   perihelion directions, seed " + std::to_string(seed));
            while (n < lines) {
                put(table_header("Co.Rad(2000) SD  VG"));
                const int count = r.integer(100, 1000);
                for (int k = 0; k < count && n < lines; ++k) put(lb_orbit(r, ++serial));
                if (r.chance(0.5)) put(std::string(kComments[static_cast<std::size_t>(r.integer(0, 3))]));
            }
            break;
        }
    }
}

/* generated_file: the whole file of `lines` records of a mode, as the
   program reads it (CR LF after each record). */
inline std::string generated_file(Mode mode, std::uint64_t lines, std::uint64_t seed) {
    std::string s;
    generate(mode, lines, seed, [&](std::string_view rec) {
        s += rec;
        s += "\r\n";
    });
    return s;
}

}  // namespace kat::gen
