// Values that must not pass in silence: a number with a typo in it (the
// letter O for a zero, l for a one) is a conversion error wherever a number is
// taken; a date, time or radiant that cannot exist gets a message naming the
// line, the columns and the value, and no result, while the pass goes on; the
// fraction of the day of an LB line that rounds to 1.00 is carried into the
// next day; and an inverse line's own year wins over DATE=.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frames.h"
#include "kat.h"
#include "perihelion_mode.h"
#include "memory_io.h"
#include "sjis.h"
#include "test_support.h"
#include "inverse_mode.h"
#include "value_checks.h"

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::sj;
using kat::testing::sjis_file;
using kat::testing::u8;
using kat::testing::without_summary;

namespace {

// One pass over a file "in.txt" in memory.
struct Pass {
    kat::RunStatus status;
    std::vector<std::string> records;  // of the output file, UTF-8
    std::string errors;                // the error stream without the summary, UTF-8
    std::string summary;               // the summary line, UTF-8
};

Pass run(const std::vector<std::string>& lines) {
    MemoryFiles files;
    files.files["in.txt"] = sjis_file(lines);
    MemoryConsole console;
    Pass p;
    p.status = kat::run_pass(console, files, "in.txt");
    for (const auto& [name, content] : files.files) {
        if (name == "in.txt") continue;
        for (const auto& r : files.records(name)) p.records.push_back(u8(r));
    }
    p.errors = u8(without_summary(console.errors));
    const std::string all = u8(console.errors);
    const size_t at = all.find(" 集計: ");
    if (at != std::string::npos) p.summary = all.substr(at);
    return p;
}

std::string conversion(int line, int first, int last, const std::string& text) {
    return " 数値として読めません: ファイル in.txt " + std::to_string(line) + " 行目 " + std::to_string(first) + "-" +
           std::to_string(last) + " カラム \"" + text + "\" →プログラム終了。\n";
}

std::string rejected(int line, const std::string& message) {
    return " ファイル in.txt " + std::to_string(line) + " 行目: " + message + "\n";
}

// Lines of the three modes.
const std::string kApp = "  ID     DATE     UT   AppRad(2000) SD  Vo";
const std::string kCo = "  ID     DATE     UT   Co.Rad(2000) SD  VG";
const std::string kEnh = "ENH= 139.7 36.8 100";
const std::string kFwd = "NQAP01 19830103 172135 229.10 48.11 .3 44.85";  // corrected values
const std::string kFwdOut = "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6";
const std::string kOrbit = "20.3 0.971 0.589  98.9  45.4 164.2";
const std::string kTkaHeader = "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";
const std::string kLbTail = " 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
const std::string kLbHeader = "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β";
const std::string kLbOutTail = " 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";

// An inverse data line: columns 1-22 as given, the orbit in 45-78.
std::string orbit_line(const std::string& cols1_22) {
    std::string s = cols1_22;
    s.resize(44, ' ');
    return s + kOrbit;
}

// ---------------------------------------------------------------------------
// Typos read as numbers

// free_numbers: the numbers a keyword's caller takes must be numbers; the columns of
// the error are those of the file line; numbers behind them are remarks.
TEST(TyposReadAsZero, KeywordNumbers) {
    struct Case {
        std::string text;  // behind the keyword
        int first_col;     // its first column in the line
        int wanted;
        std::optional<std::string> error;  // "first-last text"
        std::array<double, 3> v;
    } cases[] = {
        {" 139.7 36.8 1OO", 5, 3, "17-19 1OO", {}},     // the letter O
        {" l39.7 36.8 100", 5, 3, "6-10 l39.7", {}},    // the letter l
        {"139.7,36.8,1O0", 5, 3, "16-18 1O0", {}},      // between commas
        {",139.7,36.8,100", 5, 3, "5-5 ,", {}},         // a comma where a number starts would shift the values
        {" 139.7 , 36.8", 5, 3, "12-12 ,", {}},
        {" 1989", 6, 1, std::nullopt, {1989, 0, 0}},
        {" 1989 (Lyrids)", 6, 1, std::nullopt, {1989, 0, 0}},   // a remark behind the year
        {" 139.7 36.8 100 Tokyo", 5, 3, std::nullopt, {139.7, 36.8, 100}},
        {" 139.7 36.8", 5, 3, std::nullopt, {139.7, 36.8, 0}},  // not given: 0
        {" 198O", 6, 1, "7-10 198O", {}},
        // The third number runs past the 40 scanned columns (line columns 5-44).
        {" 139.7 36.8" + std::string(28, ' ') + "10000", 5, 3, "44-48 10000", {}},
        // With nothing wanted every number may be a remark (the old reading).
        {"x", 1, 0, std::nullopt, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        if (c.error) {
            try {
                kat::free_numbers(c.text, 40, c.first_col, c.wanted);
                ADD_FAILURE() << "no conversion error for \"" << c.text << "\"";
            } catch (const kat::layout::ConversionError& e) {
                EXPECT_EQ(std::to_string(e.first_col) + "-" + std::to_string(e.last_col) + " " + e.text, *c.error)
                    << c.text;
            }
        } else {
            const kat::FreeNumbers g = kat::free_numbers(c.text, 40, c.first_col, c.wanted);
            for (size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(g.v[k], c.v[k]) << c.text << " value " << k + 1;
        }
    }
}

// Whole passes: the typo stops the pass at its line with the file, the line,
// the columns and the text; the lines before it stay in the output.
TEST(TyposReadAsZero, PassesStopAtTheLine) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string errors;
        std::vector<std::string> records;
    } cases[] = {
        {"ENH= height with the letter O", {kCo, kEnh, kFwd, "ENH= 139.7 36.8 1OO", kFwd},
         conversion(4, 17, 19, "1OO"), {kCo, kEnh, kFwdOut}},
        {"ENH= longitude with the letter l", {kCo, "ENH= l39.7 36.8 100", kFwd}, conversion(2, 6, 10, "l39.7"), {kCo}},
        {"DEBUG= with the letter O", {"TKA", "DEBUG=1O"}, conversion(2, 7, 8, "1O"), {"TKA"}},
        {"DATE= with the letter O", {"TKA", "DATE= 198O", orbit_line("       19890505 182351")},
         conversion(2, 7, 10, "198O"), {"TKA"}},
        {"inverse month with the letter O", {"TKA", orbit_line("       1989O505 182351")},
         conversion(2, 12, 13, "O5"), {"TKA", kTkaHeader}},
        {"inverse second with the letter O", {"TKA", orbit_line("       19890505 18235O")},
         conversion(2, 21, 22, "5O"), {"TKA", kTkaHeader}},
        // A date whose year alone is mistyped: the other fields are a date.
        {"inverse year with the letter l", {"TKA", orbit_line("       l9890505 182351")},
         conversion(2, 8, 11, "l989"), {"TKA", kTkaHeader}},
        {"LB month with the letter O", {"LB", "NQAP01 1983O103 172135" + kLbTail}, conversion(2, 12, 13, "O1"),
         {"LB", kLbHeader}},
        {"LB day with the letter O in a day fraction", {"LB", "NQAP01 198301O3.723322" + kLbTail},
         conversion(2, 14, 15, "O3"), {"LB", kLbHeader}},
    };
    for (const auto& c : cases) {
        const Pass p = run(c.lines);
        EXPECT_EQ(p.status, kat::RunStatus::Failed) << c.what;
        EXPECT_EQ(p.errors, c.errors) << c.what;
        EXPECT_EQ(p.records, c.records) << c.what;
    }
}

// Text without digits in the date columns of an inverse line is a remark (a
// name run on from the identifier, a note), as it always was: no date.
TEST(TyposReadAsZero, RemarksInTheInverseDateColumnsStay) {
    struct Case {
        const char* cols1_22;
        const char* result_cols1_22;  // of the first result line
        size_t results;
    } cases[] = {
        {"1P/Halley", "1P/Halley        45.43", 2},                       // no date: solar longitudes
        {"C/1861 G1 Thatcher", "C/1861 G1 Thatch 45.43", 2},              // a digit in 8-11, not a date
        {"ID01   1989 Halley", "ID01   19890505 20    ", 2},              // a year and a remark: year only
    };
    for (const auto& c : cases) {
        const Pass p = run({"TKA", "ORBIT=FIX", orbit_line(c.cols1_22)});
        EXPECT_EQ(p.status, kat::RunStatus::Ok) << c.cols1_22 << "\n" << p.errors;
        ASSERT_EQ(p.records.size(), 3 + c.results) << c.cols1_22;
        EXPECT_EQ(p.records[3].substr(0, 22), c.result_cols1_22) << c.cols1_22;
    }
}

// ---------------------------------------------------------------------------
// Impossible values

TEST(ImpossibleValues, GregorianMonthLengths) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {1983, 1, 31}, {1983, 2, 28}, {1984, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2100, 2, 28},
        {1983, 4, 30}, {1983, 6, 30}, {1983, 9, 30}, {1983, 11, 30}, {1983, 12, 31}, {1983, 0, 0},
        {1983, 13, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kat::days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// A data line with a value outside its range: a message naming the line, the
// columns and the value, no result; the next line gets its result, the
// summary counts the line and the run fails.
TEST(ImpossibleValues, LineGetsAMessageAndNoResult) {
    struct Case {
        const char* what;
        std::vector<std::string> head;  // lines before the faulty one
        std::string line;               // the faulty line (line head.size() + 1)
        std::string message;
    } cases[] = {
        // Forward lines.
        {"month 13", {kCo, kEnh}, "NQAP01 19831303 172135 229.10 48.11 .3 44.85",
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"13\""},
        {"month 0", {kCo, kEnh}, "NQAP01 19830003 172135 229.10 48.11 .3 44.85",
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"00\""},
        {"day 0", {kCo, kEnh}, "NQAP01 19830100 172135 229.10 48.11 .3 44.85",
         "日の値が範囲外です（1 から 31）: 14-15 カラム \"00\""},
        {"day 32", {kCo, kEnh}, "NQAP01 19830132 172135 229.10 48.11 .3 44.85",
         "日の値が範囲外です（1 から 31）: 14-15 カラム \"32\""},
        {"February 30", {kCo, kEnh}, "NQAP01 19840230 172135 229.10 48.11 .3 44.85",
         "日の値が範囲外です（1 から 29）: 14-15 カラム \"30\""},
        {"February 29 of 1900", {kCo, kEnh}, "NQAP01 19000229 172135 229.10 48.11 .3 44.85",
         "日の値が範囲外です（1 から 28）: 14-15 カラム \"29\""},
        {"April 31 in a day fraction", {kCo, kEnh}, "NQAP01 19830431.500000 229.10 48.11 .3 44.85",
         "日の値が範囲外です（1 から 30）: 14-15 カラム \"31\""},
        {"hour 25", {kCo, kEnh}, "NQAP01 19830103 252135 229.10 48.11 .3 44.85",
         "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）: 17-18 カラム \"25\""},
        {"24:00:01", {kCo, kEnh}, "NQAP01 19830103 240001 229.10 48.11 .3 44.85",
         "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）: 17-18 カラム \"24\""},
        {"minute 60", {kCo, kEnh}, "NQAP01 19830103 176035 229.10 48.11 .3 44.85",
         "分の値が範囲外です（0 以上 60 未満）: 19-20 カラム \"60\""},
        {"second 60", {kCo, kEnh}, "NQAP01 19830103 172160 229.10 48.11 .3 44.85",
         "秒の値が範囲外です（0 以上 60 未満）: 21-22 カラム \"60\""},
        {"declination 90.01", {kCo, kEnh}, "NQAP01 19830103 172135 229.10 90.01 .3 44.85",
         "赤緯の値が範囲外です（-90 から 90）: 30-35 カラム \" 90.01\""},
        {"declination -90.1 of one decimal", {kCo, kEnh}, "NQAP01 19830103 172135 229.1 -90.1  .3 44.8",
         "赤緯の値が範囲外です（-90 から 90）: 30-35 カラム \"-90.1 \""},
        {"right ascension 360.01", {kCo, kEnh}, "NQAP01 19830103 172135 360.01 48.11 .3 44.85",
         "赤経の値が範囲外です（0 から 360）: 24-29 カラム \"360.01\""},
        {"right ascension -0.1", {kCo, kEnh}, "NQAP01 19830103 172135  -0.10 48.11 .3 44.85",
         "赤経の値が範囲外です（0 から 360）: 24-29 カラム \" -0.10\""},
        // Inverse lines.
        {"inverse month 13", {"TKA"}, orbit_line("ID01   19891305 182351"),
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"13\""},
        {"inverse month 13 of a year-only line", {"TKA"}, orbit_line("ID01   19891300"),
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"13\""},
        {"inverse April 31", {"TKA"}, orbit_line("ID01   19890431 182351"),
         "日の値が範囲外です（1 から 30）: 14-15 カラム \"31\""},
        {"inverse day 32 without a month", {"TKA"}, orbit_line("ID01   19890032"),
         "日の値が範囲外です（1 から 31）: 14-15 カラム \"32\""},
        {"inverse hour 25", {"TKA"}, orbit_line("ID01   19890505 252351"),
         "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）: 17-18 カラム \"25\""},
        {"inverse minute 60", {"TKA"}, orbit_line("ID01   19890505 186051"),
         "分の値が範囲外です（0 以上 60 未満）: 19-20 カラム \"60\""},
        {"inverse day fraction with month 0", {"TKA"}, orbit_line("ID01   19890005.766563"),
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"00\""},
        {"inverse day fraction on February 29 of 1989", {"TKA"}, orbit_line("ID01   19890229.766563"),
         "日の値が範囲外です（1 から 28）: 14-15 カラム \"29\""},
        // LB lines.
        {"LB month 13", {"LB"}, "NQAP01 19831303 172135" + kLbTail,
         "月の値が範囲外です（1 から 12）: 12-13 カラム \"13\""},
        {"LB February 29 of 1983 in a day fraction", {"LB"}, "NQAP01 19830229.500000" + kLbTail,
         "日の値が範囲外です（1 から 28）: 14-15 カラム \"29\""},
        {"LB hour 25", {"LB"}, "NQAP01 19830103 252135" + kLbTail,
         "時の値が範囲外です（0 から 24、24 は 24:00:00 のみ）: 17-18 カラム \"25\""},
        {"LB second 99", {"LB"}, "NQAP01 19830103 172199" + kLbTail,
         "秒の値が範囲外です（0 以上 60 未満）: 21-22 カラム \"99\""},
        // The day after 9999 December 31 has no four-column year.
        {"LB carried past the year 9999", {"LB"}, "NQAP01 99991231 235959" + kLbTail,
         "年の値が範囲外です（翌日に繰り上げた日付の年が 4 桁に入りません）: 8-11 カラム \"9999\""},
    };
    for (const auto& c : cases) {
        // The faulty line between two good ones of the same mode.
        const std::string good = c.head.front() == "TKA"  ? orbit_line("ID09             45.40")
                                 : c.head.front() == "LB" ? "NQAP01          283.00" + kLbTail
                                                          : kFwd;
        std::vector<std::string> lines = c.head;
        lines.push_back(good);
        lines.push_back(c.line);
        lines.push_back(good);
        const Pass alone = run([&] {
            std::vector<std::string> l = c.head;
            l.push_back(good);
            l.push_back(good);
            return l;
        }());
        const Pass p = run(lines);
        const int at = static_cast<int>(c.head.size()) + 2;
        EXPECT_EQ(p.errors, rejected(at, c.message)) << c.what;
        EXPECT_EQ(p.status, kat::RunStatus::Failed) << c.what;
        // The output is that of the two good lines alone.
        EXPECT_EQ(p.records, alone.records) << c.what;
        EXPECT_NE(p.summary.find("結果のないデータ行 1（最初は " + std::to_string(at) + " 行目）"), std::string::npos)
            << c.what << p.summary;
    }
}

// Every value a layout allows that has a meaning is taken: the bounds of each
// range, 24:00:00, February 29 of leap years, month and day 00 of a
// year-only inverse line, and any year.
TEST(ImpossibleValues, MeaningfulBoundsAreTaken) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        size_t results;
    } cases[] = {
        {"forward, right ascension 360 and 0, declination +-90",
         {kCo, kEnh, "NQAP01 19830103 172135 360.00 90.00 .3 44.85", "NQAP01 19830103 172135   0.00-90.00 .3 44.85"},
         2},
        {"forward, 24:00:00 and 00:00:00", {kCo, kEnh, "NQAP01 19830103 240000 229.10 48.11 .3 44.85",
                                             "NQAP01 19830104 000000 229.10 48.11 .3 44.85"},
         2},
        {"forward, February 29 of 2000 and 1984, December 31",
         {kCo, kEnh, "NQAP01 20000229 172135 229.10 48.11 .3 44.85", "NQAP01 19840229.500000 229.10 48.11 .3 44.85",
          "NQAP01 19831231 235959 229.10 48.11 .3 44.85"},
         3},
        {"forward, years 0 and 9999", {kCo, kEnh, "NQAP01 00000103 172135 229.10 48.11 .3 44.85",
                                       "NQAP01 99991231 172135 229.10 48.11 .3 44.85"},
         2},
        // Month 00 or day 00 typed in an inverse line means "not given", as a
        // blank does: the line gives the year only (two node crossings).
        {"inverse, month and day 00", {"TKA", orbit_line("ID01   19890000")}, 2},
        {"inverse, month 05 and day 00", {"TKA", orbit_line("ID01   19890500")}, 2},
        {"inverse, 24:00:00", {"TKA", orbit_line("ID01   19890505 240000")}, 1},
        // Form 1 uses no date: a year out of 1900-2100 with any month.
        {"inverse, year 1850 with month 13", {"TKA", orbit_line("ID01   18501305 182351")}, 2},
        {"LB, 24:00:00, a year-only date and a blank date",
         {"LB", "NQAP01 19830103 240000" + kLbTail, "NQAP01 1983     172135" + kLbTail,
          "NQAP01          172135" + kLbTail},
         3},
    };
    for (const auto& c : cases) {
        const Pass p = run(c.lines);
        EXPECT_EQ(p.errors, "") << c.what;
        EXPECT_EQ(p.status, kat::RunStatus::Ok) << c.what;
        size_t results = 0;
        for (const auto& r : p.records) results += r.size() == 78;
        EXPECT_EQ(results, c.results) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The fraction of the day of an LB line

// A fraction that rounds to 1.00 is .00 of the next day, over month and year
// ends (Gregorian leap years); just below it stays on its day.
TEST(LbDayFraction, RoundsIntoTheNextDay) {
    struct Case {
        const char* time;  // columns 8-22
        const char* out;   // columns 4-14 of the output line
    } cases[] = {
        {"19830103 235247", "19830103.99"},
        // 23:52:48 is 0.995 of a day, which as a double lies just below 0.995
        // and keeps .99 (as the day fraction .995000 does); from 23:52:49 on
        // the fraction rounds to 1.00.
        {"19830103 235248", "19830103.99"},
        {"19830103.995000", "19830103.99"},
        {"19830103 235249", "19830104.00"},
        {"19830103 235959", "19830104.00"},
        {"19830103 240000", "19830104.00"},
        {"19830103.999999", "19830104.00"},
        {"19830131 235900", "19830201.00"},
        {"19830228 235900", "19830301.00"},
        {"19840228 235900", "19840229.00"},
        {"19840229 235900", "19840301.00"},
        {"19000228 235900", "19000301.00"},
        {"20000228 235900", "20000229.00"},
        {"19831231 235900", "19840101.00"},
        {"19830430.999000", "19830501.00"},
        // Without a day the date stays as it is; the fraction is .00.
        {"1983     235900", "1983    .00"},
        {"         235900", "        .00"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("NQAP01 ") + c.time + kLbTail;
        const std::string out = kat::perihelion_line(line);
        ASSERT_EQ(out.size(), 78u) << c.time;
        EXPECT_EQ(out.substr(0, 3), "01 ") << c.time;
        EXPECT_EQ(out.substr(3, 11), c.out) << c.time;
        EXPECT_EQ(out.substr(14), kLbOutTail) << c.time;
    }
}

// The same through the pass: no asterisks in the date column.
TEST(LbDayFraction, PassWritesTheNextDay) {
    const Pass p = run({"LB", "NQAP01 19830103 235900" + kLbTail, "NQAP01 19831231.999000" + kLbTail});
    EXPECT_EQ(p.status, kat::RunStatus::Ok);
    EXPECT_EQ(p.errors, "");
    EXPECT_EQ(p.records, (std::vector<std::string>{"LB", kLbHeader, "01 19830104.00" + kLbOutTail,
                                                   "01 19840101.00" + kLbOutTail}));
}

// ---------------------------------------------------------------------------
// DATE= against a line's own year

// A line with a year of its own gives exactly the records it gives without
// any DATE= line: the date printed is the date computed. DATE= gives the year
// only to lines without one (blank, 0000, or a remark in the date columns).
TEST(DateKeyword, TheLinesOwnYearWins) {
    const std::vector<std::string> own_year = {
        orbit_line("ID03   19890505 182351"),  // date and time
        orbit_line("ID02   1989"),             // year only
        orbit_line("ID04   19890505.766563"),  // day fraction
        orbit_line("ID01   18990505 182351"),  // a year out of 1900-2100: no date
        orbit_line("ID06   19900000"),         // year only, month and day 00
    };
    for (const char* date : {"DATE= 1900", "DATE= 2050", "DATE=1989"}) {
        for (const std::string& line : own_year) {
            const Pass with = run({"TKA", "ORBIT=FIX", date, line});
            const Pass without = run({"TKA", "ORBIT=FIX", line});
            ASSERT_EQ(with.records.size(), without.records.size() + 1) << date << "\n" << line;
            EXPECT_EQ(with.records[2], date);
            for (size_t k = 2; k < without.records.size(); ++k)
                EXPECT_EQ(with.records[k + 1], without.records[k]) << date << "\n" << line;
        }
    }
    // A line without a year of its own takes the year of DATE=: form 2, with
    // the month, day and hour of 1989 written and columns 8-11 as they were.
    struct Case {
        const char* cols1_22;
        const char* first_result;  // columns 1-22 of the first result line
    } cases[] = {
        {"ID01", "ID01       0505 20    "},
        {"ID01   0000", "ID01   00000505 20    "},
        {"ID01   Lyrids", "ID01   Lyri0505 20    "},
    };
    for (const auto& c : cases) {
        const Pass p = run({"TKA", "ORBIT=FIX", "DATE= 1989", orbit_line(c.cols1_22)});
        ASSERT_EQ(p.records.size(), 6u) << c.cols1_22;
        EXPECT_EQ(p.records[4].substr(0, 22), c.first_result) << c.cols1_22;
        EXPECT_EQ(p.records[4].substr(22), " 337.7  -1.3 000 66.1 " + kOrbit) << c.cols1_22;
    }
}

// predict_inverse_line reports the value out of range instead of any record.
TEST(DateKeyword, TkalinRejectsAnImpossibleDateOfTheLine) {
    kat::SolarLongitudeSearch search;
    std::string LINE = orbit_line("ID01   19890230 182351");
    LINE.resize(78, ' ');
    const kat::InverseLines il = kat::predict_inverse_line(LINE, 1, 0.0, search);
    EXPECT_TRUE(il.records.empty());
    ASSERT_TRUE(il.rejected.has_value());
    EXPECT_EQ(u8(kat::out_of_range_message(*il.rejected)), "日の値が範囲外です（1 から 28）: 14-15 カラム \"30\"");
    // DATE= never lends its year to a line that has one: 1988 February 29
    // does not become 1989 February 29 (or the other way round).
    LINE = orbit_line("ID01   19880229 182351");
    LINE.resize(78, ' ');
    const kat::InverseLines leap = kat::predict_inverse_line(LINE, 1, 1989.0, search);
    EXPECT_FALSE(leap.rejected.has_value());
    EXPECT_EQ(leap.form, kat::InputForm::DateAndTime);
    EXPECT_EQ(leap.records.size(), 1u);
}

}  // namespace
