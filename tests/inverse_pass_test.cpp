// The inverse file pass, whole: input files in memory, kat::run_pass, the
// records of the ".tka" file compared byte for byte.
//
// Reference orbit "20.3 0.971 0.589  98.9  45.4 164.2" in columns 45-78. The
// expected lines come from the worked examples of the program's help pages
// (pages 5 and 6) and from the published results of the two methods; where a
// line is not published its source is named at the case.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "kat.h"
#include "layout.h"
#include "memory_io.h"
#include "sjis.h"
#include "sun.h"
#include "inverse.h"
#include "inverse_mode.h"

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::sj;

namespace {

const std::string kOrbit = "20.3 0.971 0.589  98.9  45.4 164.2";
const std::string kHeader = "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";


// A data line: columns 1-44 from UTF-8 text (Shift-JIS, blank-padded to 44
// columns), then the element columns 45-78.
std::string data_line(const std::string& cols1_44, const std::string& elements = kOrbit) {
    std::string s = sj(cols1_44);
    s.resize(44, ' ');
    return s + elements;
}

struct PassResult {
    kat::RunStatus status;
    std::vector<std::string> records;  // of the output file, Shift-JIS
    std::string errors;                // console error reports
};

// Runs the pass over a file of the given Shift-JIS lines (CR LF).
PassResult run(const std::vector<std::string>& sjis_lines) {
    MemoryFiles files;
    std::string content;
    for (const auto& l : sjis_lines) content += l + "\r\n";
    files.files["orbits.txt"] = content;
    MemoryConsole console;
    PassResult r;
    r.status = kat::run_pass(console, files, "orbits.txt");
    if (files.files.count("orbits.tka")) r.records = files.records("orbits.tka");
    r.errors = console.errors;
    return r;
}

// Expected records from UTF-8 text.
std::vector<std::string> sj_all(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const auto& l : utf8) out.push_back(sj(l));
    return out;
}

// Compares record lists, naming the record and showing both versions.
void expect_records(const std::vector<std::string>& got, const std::vector<std::string>& want,
                    const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what << ": number of records";
    for (size_t k = 0; k < std::min(got.size(), want.size()); ++k)
        EXPECT_EQ(kat::sjis::to_utf8(got[k]), kat::sjis::to_utf8(want[k]))
            << what << ": record " << k + 1 << " (bytes " << (got[k] == want[k] ? "equal" : "differ") << ")";
    for (size_t k = 0; k < std::min(got.size(), want.size()); ++k) EXPECT_EQ(got[k], want[k]) << what << " record " << k + 1;
}

}  // namespace

using kat::testing::hex;

// The five input forms, each alone in a file, with and without "ORBIT=FIX"
// and after "DATE=" lines: the whole output file.
TEST(InversePass, FiveFormsWholeFile) {
    struct Case {
        const char* what;
        std::vector<std::string> keywords;  // lines between "TKA" and the data line
        std::string cols1_44;
        std::string elements;
        std::vector<std::string> results;  // UTF-8, after the keywords and the header
    } cases[] = {
        // Published results (ORBIT=FIX keeps the elements).
        {"form 1, fixed orbit", {"ORBIT=FIX"}, "", kOrbit,
         {"                 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "                207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"form 2, fixed orbit", {"ORBIT=FIX"}, "       1989", kOrbit,
         {"       19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "       19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"form 3, fixed orbit", {"ORBIT=FIX"}, "       19890505 182351", kOrbit,
         {"       19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"form 4, fixed orbit", {"ORBIT=FIX"}, "       19890505.766563", kOrbit,
         {"       19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"form 5, fixed orbit", {"ORBIT=FIX"}, "                 45.40", kOrbit,
         {"                 45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // Without ORBIT=FIX the adjusted elements are written: the second
        // node-crossing solution with w' 80.1, node' 27.3, i' 165.0 (published);
        // at SL 45.40 q' = 0.5887 prints as 0.589 (published); at the instant
        // of forms 3 and 4 (SL 45.3745) q' = R_E (1 + e cos v)/(1 + e) = 0.58848.
        {"form 1, adjusted orbit", {}, "", kOrbit,
         {"                 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "                207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0"}},
        {"form 2, adjusted orbit", {}, "ID02   1989", kOrbit,
         {"ID02   19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "ID02   19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0"}},
        {"form 3, adjusted orbit", {}, "ID03   19890505 182351", kOrbit,
         {"ID03   19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.588  98.9  45.4 164.2"}},
        {"form 4, adjusted orbit", {}, "ID04   19890505.766563", kOrbit,
         {"ID04   19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.588  98.9  45.4 164.2"}},
        {"form 5, adjusted orbit", {}, "ID05             45.40", kOrbit,
         {"ID05             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // DATE= gives a year to a line without one: form 2, columns 8-11 stay blank.
        {"DATE= makes form 1 a form 2", {"ORBIT=FIX", "DATE=1989"}, "", kOrbit,
         {"           0505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "           1020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // ... but never replaces a line's own year: 1899 stays, form 1.
        {"the line's own year wins over DATE=", {"ORBIT=FIX", "DATE= 1989.0"}, "       18990505 182351", kOrbit,
         {"       18990505  45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "       18990505 207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // A DATE= outside 1900..2100 changes nothing.
        {"DATE= out of range", {"ORBIT=FIX", "DATE=1800"}, "", kOrbit,
         {"                 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "                207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // 1899 with a valid month and day: form 1, the solar longitude
        // overwrites columns 17-22.
        {"year 1899 is form 1", {"ORBIT=FIX"}, "       18990505 182351", kOrbit,
         {"       18990505  45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "       18990505 207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // A point in column 16 and in column 20: form 5.
        {"points in 16 and 20 is form 5", {"ORBIT=FIX"}, "       19890505. 45.40", kOrbit,
         {"       19890505. 45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        // Text without digits in the date columns is a remark: form 1, no error.
        {"text in the date columns is form 1", {"ORBIT=FIX"}, "x      abcdefgh", kOrbit,
         {"x      abcdefgh  45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "x      abcdefgh 207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> in = {"TKA"};
        std::vector<std::string> want = {"TKA"};
        for (const auto& k : c.keywords) {
            in.push_back(k);
            want.push_back(k);
        }
        want.push_back(sj(kHeader));
        in.push_back(data_line(c.cols1_44, c.elements));
        for (const auto& r : c.results) {
            want.push_back(sj(r));
            EXPECT_EQ(want.back().size(), 78u) << c.what << ": an expected result line is not 78 columns";
        }
        PassResult r = run(in);
        EXPECT_EQ(r.status, kat::RunStatus::Ok) << c.what;
        expect_records(r.records, want, c.what);
    }
}

// ORBIT=FIX and DATE= hold to the end of the file.
TEST(InversePass, KeywordsHoldToTheEnd) {
    PassResult r = run({"TKA", "DATE=1989", data_line("A"), "ORBIT=FIX", data_line("B"), "comment line",
                        data_line("C")});
    expect_records(r.records,
                   sj_all({"TKA", "DATE=1989", kHeader,
                           "A          0505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
                           "A          1020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0",
                           "ORBIT=FIX",
                           "B          0505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
                           "B          1020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
                           "comment line",
                           "C          0505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
                           "C          1020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}),
                   "keywords");
}

// Help page 5: each example result from its input line (the file fixes the
// orbit). The page's "基準" line is a published reference computation, not an
// output of this program, and is not reproduced.
TEST(InversePass, HelpPage5Examples) {
    struct Case {
        const char* cols1_44;
        std::vector<std::string> page_lines;
    } cases[] = {
        {"出力（降交点側）",
         {"出力（降交点側） 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "出力（昇交点側）207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"出力   1989",
         {"出力   19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
          "出力   19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"出力   19890505 182351",
         {"出力   19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"出力   19890505.766563",
         {"出力   19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
        {"出力             45.40",
         {"出力             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}},
    };
    for (const auto& c : cases) {
        PassResult r = run({"TKA", "ORBIT=FIX", sj(kHeader), data_line(c.cols1_44)});
        std::vector<std::string> want = sj_all({"TKA", "ORBIT=FIX", kHeader});
        for (const auto& l : c.page_lines) want.push_back(sj(l));
        // The page labels the second form-1 line by hand ("昇交点側", the
        // ascending side); a result line keeps the input's columns 1-16.
        if (std::string(c.cols1_44) == "出力（降交点側）") want[4].replace(0, 16, sj(c.cols1_44));
        expect_records(r.records, want, std::string("page 5: ") + c.cols1_44);
    }
}

// Help page 6: a form-3 line at 18h and 6h from 1989 May 4 to May 6 UT.
TEST(InversePass, HelpPage6Examples) {
    const std::vector<std::string> page = {
        "出力   19890504 18     337.0  -1.6 016 66.0 20.3 0.971 0.589  98.9  45.4 164.2",
        "出力   19890505 06     337.3  -1.4 009 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "出力   19890505 18     337.6  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "出力   19890506 06     338.0  -1.1 006 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "出力   19890506 18     338.3  -1.0 013 66.2 20.3 0.971 0.589  98.9  45.4 164.2",
    };
    std::vector<std::string> in = {"TKA", "ORBIT=FIX", sj(kHeader)};
    std::vector<std::string> want = in;
    for (const auto& l : page) {
        // Columns 1-22 of the page line: "出力" is 4 columns of Shift-JIS
        // and 6 bytes of UTF-8.
        in.push_back(data_line(l.substr(0, 24)));
        want.push_back(sj(l));
    }
    expect_records(run(in).records, want, "help page 6");
}

// No crossing: the message lines of both solutions, the third-line message,
// the two solutions at the perihelion and the third line from the
// perihelion-distance method at the third solution's solar longitude.
TEST(InversePass, NoCrossing) {
    const std::string gab = "GAB,I10,SP,R1,CV=";
    const std::string perihelion = "彗星の近日点が地球軌道より外側です。";
    const std::string aphelion = "彗星の遠日点が地球軌道より内側です。";
    struct Case {
        const char* what;
        std::string cols1_44;
        double q;
        bool form2;
        bool perihelion_outside;
    } cases[] = {
        {"perihelion outside, form 1", "P1", 1.5, false, true},
        {"aphelion inside, form 1", "A1", 0.3, false, false},
        {"perihelion outside, form 2", "P2     1989", 1.5, true, true},
        {"aphelion inside, form 2", "A2     1989", 0.3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string elements = "20.3 0.500 " + kat::layout::F(c.q, 5, 3) + "  98.9  45.4 164.2";
        PassResult r = run({"TKA", data_line(c.cols1_44, elements)});
        ASSERT_EQ(r.records.size(), 2u + 4 + 1 + 3);
        const std::vector<std::string> rec(r.records.begin() + 2, r.records.end());
        const std::string& message = c.perihelion_outside ? perihelion : aphelion;
        EXPECT_EQ(rec[0].substr(0, gab.size() + 3), gab + "  1");
        EXPECT_EQ(rec[1], sj(message));
        EXPECT_EQ(rec[2].substr(0, gab.size() + 3), gab + "  2");
        EXPECT_EQ(rec[3], sj(message));
        EXPECT_EQ(rec[4], sj(c.perihelion_outside ? "３行目に彗星軌道近日点での輻射点を出力します。"
                                                  : "３行目に彗星軌道遠日点での輻射点を出力します。"));
        // Both solutions describe the perihelion point: the same line twice.
        EXPECT_EQ(rec[5], rec[6]);
        for (size_t k = 5; k < 8; ++k) EXPECT_EQ(rec[k].size(), 78u);
        kat::NodeCrossingPrediction nc = kat::node_crossing_solutions(0.5, c.q, 98.9, 45.4, 164.2);
        if (c.form2) {
            // The third line's date is the instant of that solar longitude in 1989.
            kat::SolarTime t = kat::solar_date_of_longitude(kat::Equinox::J2000, 0, 1989, nc.third.solar_longitude_deg, 1989.0);
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d", static_cast<int>(t.month), static_cast<int>(t.day));
            EXPECT_EQ(rec[7].substr(11, 4), date);
        } else {
            // The third line carries that solar longitude in columns 17-22.
            EXPECT_EQ(rec[7].substr(16, 6), kat::layout::F(nc.third.solar_longitude_deg, 6, 2));
        }
        // The third line's q' puts the orbit through the Earth: R_E at the
        // perihelion (v = 0), R_E (1 - e)/(1 + e) = R_E/3 at the aphelion.
        double R_E = 0.99972 / (1 + 0.01672 * std::cos((nc.third.solar_longitude_deg - 282.9) * std::acos(-1.0) / 180));
        double q3 = kat::layout::read_F(rec[7], 55, 6, 0);
        EXPECT_NEAR(q3, c.perihelion_outside ? R_E : R_E / 3, 0.0015);
    }
}

// A predicted time at 23:30 UT or later is written as hour 24 of the same day.
TEST(InversePass, Hour24OnTheSameDay) {
    // The aphelion-inside orbit: the third solar longitude falls on 1989 January 25 after 23:30 UT.
    kat::NodeCrossingPrediction nc = kat::node_crossing_solutions(0.5, 0.3, 98.9, 45.4, 164.2);
    kat::SolarTime t = kat::solar_date_of_longitude(kat::Equinox::J2000, 0, 1989, nc.third.solar_longitude_deg, 1989.0);
    ASSERT_EQ(t.month, 1);
    ASSERT_EQ(t.day, 25);
    ASSERT_EQ(t.hour, 23);
    ASSERT_GE(t.minute, 30);
    PassResult r = run({"TKA", "ORBIT=FIX", data_line("A2     1989", "20.3 0.500 0.300  98.9  45.4 164.2")});
    ASSERT_EQ(r.records.size(), 3u + 5 + 3);
    EXPECT_EQ(r.records.back().substr(0, 22), "A2     19890125 24    ");
}

// The Shift-JIS bytes of a message record of the pass.
TEST(InversePass, MessageRecordBytes) {
    PassResult r = run({"TKA", data_line("P1", "20.3 0.500 1.500  98.9  45.4 164.2")});
    ASSERT_GE(r.records.size(), 7u);
    // "彗星の近日点が地球軌道より外側です。" in code page 932.
    EXPECT_EQ(hex(r.records[3]),
              "9c 61 90 af 82 cc 8b df 93 fa 93 5f 82 aa 92 6e 8b 85 8b 4f 93 b9 82 e6 82 e8 8a 4f 91 a4 82 c5 82 b7 "
              "81 42");
    // "３行目に彗星軌道近日点での輻射点を出力します。" (bytes from Python's cp932 codec)
    EXPECT_EQ(hex(r.records[6]),
              "82 52 8d 73 96 da 82 c9 9c 61 90 af 8b 4f 93 b9 8b df 93 fa 93 5f 82 c5 82 cc e7 74 8e cb 93 5f 82 f0 "
              "8f 6f 97 cd 82 b5 82 dc 82 b7 81 42");
}

// Orbits that cannot be computed (q <= 0, e < 0) give one message line in
// place of their result (the line's columns 1-22, then the reason) and the
// pass goes on with the next line.
TEST(InversePass, MeaninglessOrbitGivesMessageAndPassGoesOn) {
    const std::string q_msg = "近日点距離 q が 0 以下のため計算できません。";
    const std::string e_msg = "離心率 e が負のため計算できません。";
    struct Case {
        std::string cols1_44, elements, record;
    } cases[] = {
        {"Q0     19890505 182351", "20.3 0.971 0.000  98.9  45.4 164.2", "Q0     19890505 182351" + q_msg},
        {"QN", "20.3 0.971 -.500  98.9  45.4 164.2", "QN                    " + q_msg},
        {"EN     1989", "20.3 -.500 0.589  98.9  45.4 164.2", "EN     1989           " + e_msg},
        {"EN5              45.40", "20.3 -.001 0.589  98.9  45.4 164.2", "EN5              45.40" + e_msg},
    };
    for (const auto& c : cases) {
        PassResult r = run({"TKA", "ORBIT=FIX", data_line(c.cols1_44, c.elements), data_line("NEXT             45.40")});
        // The orbit got no radiant: the run fails and the summary names its line.
        EXPECT_EQ(r.status, kat::RunStatus::Failed);
        EXPECT_NE(r.errors.find(kat::sjis::from_utf8("結果のないデータ行 1（最初は 3 行目）")), std::string::npos);
        expect_records(r.records,
                       sj_all({"TKA", "ORBIT=FIX", kHeader, c.record,
                               "NEXT             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}),
                       c.cols1_44);
    }
    // The q message record, byte for byte.
    PassResult r = run({"TKA", data_line("Q0", "20.3 0.971 0.000  98.9  45.4 164.2")});
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(hex(r.records[2].substr(22)),
              "8b df 93 fa 93 5f 8b 97 97 a3 20 71 20 82 aa 20 30 20 88 c8 89 ba 82 cc 82 bd 82 df 8c 76 8e 5a 82 c5 "
              "82 ab 82 dc 82 b9 82 f1 81 42");
}

// Valid but extreme numbers: a circular orbit, a far orbit whose distance is
// beyond SD's four columns, a hyperbola. Nothing undefined, no "nan" or
// "inf", overflowing fields as asterisks.
TEST(InversePass, ExtremeOrbitsGiveAsterisksNotNan) {
    PassResult r = run({"TKA", data_line("CIRC", "1.00 0.000 1.000  10.0  20.0  30.0"),
                        data_line("FAR              45.40", "99.9 0.00099.990  10.0  20.0  30.0"),
                        data_line("FAR1", "99.9 0.00099.990  10.0  20.0  30.0"),
                        data_line("HYP              45.40", " -.5 5.000 0.589  98.9  45.4 164.2"),
                        data_line("HYP1", " -.5 5.000 0.589  98.9  45.4 164.2"),
                        data_line("MAX              45.40", std::string("99.9") + "99.999" + "99.999" + "9999.9" + "9999.9" + "9999.9")});
    // Results that do not fit their columns are written and reported: the
    // run fails.
    ASSERT_EQ(r.status, kat::RunStatus::Failed);
    for (const auto& rec : r.records) {
        std::string lower = rec;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(lower.find("nan"), std::string::npos) << rec;
        EXPECT_EQ(lower.find("inf"), std::string::npos) << rec;
    }
    auto find = [&](const std::string& id) {
        std::vector<std::string> out;
        for (const auto& rec : r.records)
            if (rec.compare(0, id.size(), id) == 0 && rec.size() == 78) out.push_back(rec);
        return out;
    };
    // A circular orbit: no crossing by the node-crossing method, so two lines
    // and the third one from the perihelion-distance method.
    EXPECT_EQ(find("CIRC").size(), 3u);
    // 99.99 AU away: SD does not fit its four columns.
    ASSERT_EQ(find("FAR ").size(), 1u);
    EXPECT_EQ(find("FAR ")[0].substr(34, 4), "****");
    ASSERT_EQ(find("FAR1").size(), 3u);
    EXPECT_EQ(find("FAR1")[2].substr(34, 4), "****");
    // A circle of 99.99 AU: the cosine of the crossing anomaly is about 1e8,
    // wider than F10.5.
    bool wide_cv = false;
    for (const auto& rec : r.records)
        if (rec.rfind("GAB,I10,SP,R1,CV=", 0) == 0 && rec.substr(rec.size() - 10) == "**********") wide_cv = true;
    EXPECT_TRUE(wide_cv);
    // A hyperbola keeps its e and gets a negative a: q'/(1 - e) with
    // q' = 0.5824 from the geometry of e = 0.9999.
    ASSERT_EQ(find("HYP ").size(), 1u);
    EXPECT_EQ(find("HYP ")[0].substr(44, 10), "-.15 5.000");
    EXPECT_EQ(find("HYP1").size(), 2u);
    // Angles of 9999.9 degrees are no orbit: refused, no record.
    EXPECT_EQ(find("MAX ").size(), 0u);
}

// A field that is not a number where the line is read strictly ends the run;
// the lines written before stay.
TEST(InversePass, ConversionErrorsEndThePass) {
    struct Case {
        const char* what;
        std::string line;
    } cases[] = {
        {"element field", data_line("BAD    1989", "20.3 0.9x1 0.589  98.9  45.4 164.2")},
        {"form-4 day", data_line("BAD    198905x5.766563")},
        {"form-5 longitude", data_line("BAD              4x.40")},
    };
    for (const auto& c : cases) {
        PassResult r = run({"TKA", "ORBIT=FIX", data_line("OK               45.40"), c.line, data_line("AFTER")});
        EXPECT_EQ(r.status, kat::RunStatus::Failed) << c.what;
        expect_records(r.records,
                       sj_all({"TKA", "ORBIT=FIX", kHeader,
                               "OK               45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2"}),
                       c.what);
        EXPECT_FALSE(r.errors.empty()) << c.what;
    }
}

// With DEBUG=2 the input line comes first, then the messages and results,
// then an empty line.
TEST(InversePass, DebugCopyEnclosesAllLinesOfADataLine) {
    std::string in = data_line("P1", "20.3 0.500 1.500  98.9  45.4 164.2");
    PassResult r = run({"TKA", "DEBUG=2", in});
    ASSERT_EQ(r.records.size(), 3u + 1 + 5 + 3 + 1);
    EXPECT_EQ(r.records[3], in);
    EXPECT_EQ(r.records[4].rfind("GAB", 0), 0u);
    EXPECT_EQ(r.records.back(), "");
}

// The example file of the distribution: the five forms of help page 4,
// first with the adjusted orbit, then after ORBIT=FIX.
TEST(InversePass, ExampleFile) {
    std::ifstream f(std::string(KAT_SOURCE_DIR) + "/examples/inverse.txt", std::ios::binary);
    ASSERT_TRUE(f) << "examples/inverse.txt";
    std::stringstream ss;
    ss << f.rdbuf();
    MemoryFiles files;
    files.files["inverse.txt"] = ss.str();
    MemoryConsole console;
    ASSERT_EQ(kat::run_pass(console, files, "inverse.txt"), kat::RunStatus::Ok);
    const std::vector<std::string> adjusted = {
        "入力1            45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力1           207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0",
        "入力2  19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力2  19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0",
        "入力3  19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.588  98.9  45.4 164.2",
        "入力4  19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.588  98.9  45.4 164.2",
        "入力5            45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    };
    const std::vector<std::string> fixed = {
        "入力1            45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力1           207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力2  19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力2  19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力3  19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力4  19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
        "入力5            45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    };
    std::vector<std::string> want = {"TKA", kHeader};
    want.insert(want.end(), adjusted.begin(), adjusted.end());
    want.push_back("ORBIT=FIX");
    want.insert(want.end(), fixed.begin(), fixed.end());
    expect_records(files.records("inverse.tka"), sj_all(want), "examples/inverse.txt");
}
