// The forward file pass, run whole: an input file in memory, kat::run_pass,
// and the output records and console lines compared byte for byte.
//
// Reference values: the worked examples of the program's help pages (page 3:
// 1983 January 3, 17h21m35s UT, beginning point 139.7 E, 36.8 N, 100 km) and
// the quoted trace records of that meteor.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kat.h"
#include "memory_io.h"
#include "test_support.h"
#include "sjis.h"

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::sjis_file;

namespace {

const std::string kApp2000 = "  ID     DATE     UT   AppRad(2000) SD  Vo";
const std::string kCo2000 = "  ID     DATE     UT   Co.Rad(2000) SD  VG";
const std::string kApp1950 = "  ID     DATE     UT   AppRad(1950) SD  Vo";
const std::string kCo1950 = "  ID     DATE     UT   Co.Rad(1950) SD  VG";
const std::string kEnh = "ENH= 139.7 36.8 100";
const std::string kKind1 = "NQAP01 19830103 172135 227.80 48.16 .3 46.45";
const std::string kKind1Result = "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6";
const std::string kKind2 = "NQAP01 19830103 172135 229.10 48.11 .3 44.85";
const std::string kKind2Result = "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6";
const std::string kTableHeader =
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";

const std::string kEnhPrompt = " 流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)が未定義です。 ENH= ";
const std::string kKindPrompt = " どちらの値か未定義です。 1:視輻射点,観測速度  2:補正輻射点,地心速度  :";
const std::string kMsgZeroSite = " ENH= 0 0 0 は、視輻射点,観測速度の場合には使えません。";
const std::string kMsgZeroDistance = " 流星の地心距離がゼロなので、天頂引力補正ができません。";
const std::string kMsgTooSlow1 = " 観測速度が遅すぎて、天頂引力補正ができません。";
const std::string kMsgTooSlow2 = " 観測速度（地球自転速度補正後）は、以下の値以上速い必要があります。";

// One pass over an input file given as UTF-8 lines; everything is compared in
// UTF-8 (the program writes Shift-JIS; the conversion is checked separately).
struct Pass {
    kat::RunStatus status = kat::RunStatus::Ok;
    std::vector<std::string> out;      // records of the output file, UTF-8
    std::vector<std::string> console;  // console lines after the output-file line, UTF-8
    std::string shown;                 // the whole console text, Shift-JIS
    std::string errors;                // error reports, Shift-JIS
    size_t unread = 0;                 // typed lines left unread
};

Pass run_lines(const std::string& file_content, std::vector<std::string> typed = {}) {
    MemoryFiles files;
    files.files["meteors.txt"] = file_content;
    MemoryConsole con(std::move(typed));
    Pass p;
    p.status = kat::run_pass(con, files, "meteors.txt");
    if (files.files.count("meteors.kat"))
        for (const auto& r : files.records("meteors.kat")) p.out.push_back(kat::sjis::to_utf8(r));
    bool after = false;
    for (const auto& l : con.lines()) {
        if (after) p.console.push_back(kat::sjis::to_utf8(l));
        if (l.starts_with(" output-file = ")) after = true;
    }
    p.shown = con.shown;
    p.errors = con.errors;
    p.unread = con.input.size();
    return p;
}

Pass run(const std::vector<std::string>& lines, std::vector<std::string> typed = {}) {
    return run_lines(sjis_file(lines), std::move(typed));
}

size_t count_of(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

size_t index_of(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k].starts_with(prefix)) return k;
    return lines.size();
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "[" + l + "]\n";
    return s;
}

}  // namespace

TEST(ForwardPass, ResultLinesOfTheWorkedExamples) {
    struct Case {
        const char* what;
        std::string header, header_out, data, result;
    } cases[] = {
        {"kind 1, two decimals", kApp2000, kCo2000, kKind1, kKind1Result},
        {"kind 1, one decimal", kApp2000, kCo2000, "NQAP01 19830103 172135 227.8  48.2  .3 46.5",
         "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.80 0.856 0.978 171.3 283.0  76.6"},
        {"kind 2, two decimals", kCo2000, kCo2000, kKind2, kKind2Result},
        {"kind 2, one decimal", kCo2000, kCo2000, "NQAP01 19830103 172135 229.1  48.1  .3 44.8",
         "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.42 0.848 0.978 171.2 283.0  76.5"},
        {"kind 1, one decimal, equinox 1950.0", kApp1950, kCo1950, "NQAP01 19830103 172135 227.8  48.2  .3 46.5",
         "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.90 0.858 0.977 170.5 282.3  76.5"},
    };
    for (const auto& c : cases) {
        Pass p = run({c.header, kEnh, c.data});
        EXPECT_EQ(p.status, kat::RunStatus::Ok) << c.what;
        std::vector<std::string> expected = {c.header_out, kEnh, c.result};
        EXPECT_EQ(p.out, expected) << c.what << "\n" << join(p.out);
        EXPECT_EQ(p.out.back().size(), 78u) << c.what;
        EXPECT_EQ(kat::sjis::to_utf8(p.errors),
                  " 集計: meteors.txt 読んだ行 3、結果の行 1、そのまま写した行 2、結果のないデータ行 0\n")
            << c.what;
    }
}

TEST(ForwardPass, ExampleFileOfTheDistribution) {
    // examples/forward.txt: the help page's four examples as a real input file.
    std::ifstream in(std::string(KAT_SOURCE_DIR) + "/examples/forward.txt", std::ios::binary);
    ASSERT_TRUE(in) << "examples/forward.txt";
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("\r\n"), std::string::npos) << "CR LF lines";
    Pass p = run_lines(ss.str());
    ASSERT_EQ(p.status, kat::RunStatus::Ok);
    const std::vector<std::string> expected = {
        kCo2000,
        kEnh,
        "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.80 0.856 0.978 171.3 283.0  76.6",
        kKind1Result,
        kCo2000,
        "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.42 0.848 0.978 171.2 283.0  76.5",
        kKind2Result,
    };
    EXPECT_EQ(p.out, expected) << join(p.out);
    const std::vector<std::string> console = {" 視輻射点,観測速度 (2000.0)", " ENH= 139.7  36.8 100.0",
                                              " 補正輻射点,地心速度 (2000.0)"};
    EXPECT_EQ(p.console, console) << join(p.console);
}

TEST(ForwardPass, TraceRecordsAtDebugLevelOne) {
    Pass p = run({"DEBUG=1", kApp2000, kEnh, kKind1});
    ASSERT_EQ(p.status, kat::RunStatus::Ok);
    // The echo of the data line, then the 31 records, the result and an empty line.
    size_t first = index_of(p.console, " BB,RAP=");
    ASSERT_LT(first + 33, p.console.size() + 1) << join(p.console);
    EXPECT_EQ(p.console[first - 1], " " + kKind1 + std::string(78 - kKind1.size(), ' '));
    const auto& quoted = kat::testing::kWorkedExampleTrace;
    for (const auto& q : quoted)
        EXPECT_EQ(p.console[first + static_cast<size_t>(q.n) - 1], q.text) << "record " << q.n;
    EXPECT_EQ(p.console[first + 31], " " + kKind1Result);
    EXPECT_EQ(p.console[first + 32], "");
    EXPECT_EQ(p.console.size(), first + 33) << join(p.console);
    // The output file: the copied lines, the data line, its result and an empty record.
    const std::vector<std::string> out = {"DEBUG=1", kCo2000, kEnh, kKind1, kKind1Result, ""};
    EXPECT_EQ(p.out, out) << join(p.out);
}

TEST(ForwardPass, KindTwoTraceSkipsTheCorrections) {
    Pass p = run({"DEBUG=1", kCo2000, kEnh, kKind2});
    size_t first = index_of(p.console, " BB,RAP=");
    ASSERT_LT(first + 19, p.console.size() + 1) << join(p.console);
    EXPECT_TRUE(p.console[first + 5].starts_with(" ETUT,MJD,ET,T2000=")) << join(p.console);
    EXPECT_TRUE(p.console[first + 6].starts_with(" AP,AL=")) << join(p.console);
    EXPECT_TRUE(p.console[first + 17].starts_with(" OBA,OBE,OBQ,OBI,OBG,F,OBO=")) << join(p.console);
    EXPECT_EQ(p.console[first + 18], " " + kKind2Result);
}

TEST(ForwardPass, DebugLevelTwoCopiesTheDataLineAndAddsAnEmptyRecord) {
    Pass plain = run({kApp2000, kEnh, kKind1, kKind1});
    Pass two = run({"DEBUG=2", kApp2000, kEnh, kKind1, kKind1});
    const std::vector<std::string> out = {"DEBUG=2", kCo2000, kEnh, kKind1, kKind1Result, "", kKind1, kKind1Result, ""};
    EXPECT_EQ(two.out, out) << join(two.out);
    // The console shows the level (before the output-file message, which
    // follows line 1) and otherwise what it shows without it.
    EXPECT_NE(two.shown.find(" DEBUG= 2\n"), std::string::npos);
    EXPECT_EQ(two.console, plain.console) << join(two.console);
    // Levels other than 1 and 2 add nothing.
    Pass three = run({"DEBUG=3", kApp2000, kEnh, kKind1});
    const std::vector<std::string> out3 = {"DEBUG=3", kCo2000, kEnh, kKind1Result};
    EXPECT_EQ(three.out, out3) << join(three.out);
    EXPECT_EQ(three.console, plain.console);
}

TEST(ForwardPass, KeywordLineMessagesAndEffects) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> console;
        std::vector<std::string> out;
    } cases[] = {
        {"ENH= with blanks", {kEnh}, {" ENH= 139.7  36.8 100.0"}, {kEnh}},
        {"ENH= with commas", {"ENH=139.7,36.8,100"}, {" ENH= 139.7  36.8 100.0"}, {"ENH=139.7,36.8,100"}},
        {"ENH= missing numbers are 0", {"ENH= 139.7"}, {" ENH= 139.7   0.0   0.0"}, {"ENH= 139.7"}},
        {"Co.Rad(1950)", {kCo1950}, {" 補正輻射点,地心速度 (1950.0)"}, {kCo1950}},
        {"AppRad(1950)", {kApp1950}, {" 視輻射点,観測速度 (1950.0)"}, {kCo1950}},
        {"a mark without equinox keeps 2000.0",
         {"                       Ap"},
         {" 視輻射点,観測速度 (2000.0)"},
         {"                       Ap"}},
        {"a mark without equinox keeps 1950.0",
         {kCo1950, "                       Ap"},
         {" 補正輻射点,地心速度 (1950.0)", " 視輻射点,観測速度 (1950.0)"},
         {kCo1950, "                       Ap"}},
        {"marks are case-sensitive", {"                       ap(1950)", "enh= 1 2 3"}, {}, {"                       ap(1950)", "enh= 1 2 3"}},
        {"only the first keyword applies",
         {"ENH= 1 2 3            Ap(1950)"},
         {" ENH=   1.0   2.0   3.0"},
         {"ENH= 1 2 3            Ap(1950)"}},
    };
    for (const auto& c : cases) {
        Pass p = run(c.lines);
        EXPECT_EQ(p.console, c.console) << c.what << "\n" << join(p.console);
        EXPECT_EQ(p.out, c.out) << c.what << "\n" << join(p.out);
    }
    // The effects, seen in the result: a bare "Ap" mark after a 1950.0 header
    // makes the following line kind 1 of 1950.0.
    Pass p = run({kCo1950, "                       Ap", kEnh, "NQAP01 19830103 172135 227.8  48.2  .3 46.5"});
    ASSERT_EQ(p.out.size(), 4u) << join(p.out);
    EXPECT_EQ(p.out[3], "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.90 0.858 0.977 170.5 282.3  76.5");
    // A later mark changes the kind for the lines below it; ENH may change per meteor.
    Pass q = run({kApp2000, kEnh, kKind1, kCo2000, kKind2, "ENH= 0 0 0", kKind2});
    const std::vector<std::string> out = {kCo2000, kEnh, kKind1Result, kCo2000, kKind2Result, "ENH= 0 0 0", kKind2Result};
    EXPECT_EQ(q.out, out) << join(q.out);
}

TEST(ForwardPass, CopiedLinesAndTheDataLineTest) {
    const std::vector<std::string> in = {
        kApp2000,
        kApp2000 + "    a    e     q     ω    Ω     i",
        "  ID     DATE     UT   AppRad(2000) SD  V0",
        "comment with trailing blanks      ",
        "",
        "    ",
        "流星群の観測 2013",
        // Points in columns 27 and 33 but not 42: not a data line.
        "NQAP01 19830103 172135 227.80 48.16 .3 46,45",
        "NQAP01 19830103 172135 227.80 48.16 .3",
        // A point in column 42 without the radiant points.
        "NQAP01 19830103 172135 227,80 48,16 .3 46.45",
    };
    const std::vector<std::string> out = {
        kCo2000,
        kCo2000 + "    a    e     q     ω    Ω     i",
        "  ID     DATE     UT   AppRad(2000) SD  V0",
        "comment with trailing blanks",
        "",
        "",
        "流星群の観測 2013",
        "NQAP01 19830103 172135 227.80 48.16 .3 46,45",
        "NQAP01 19830103 172135 227.80 48.16 .3",
        "NQAP01 19830103 172135 227,80 48,16 .3 46.45",
    };
    Pass p = run(in);
    EXPECT_EQ(p.status, kat::RunStatus::Ok);
    EXPECT_EQ(p.out, out) << join(p.out);
    // No data line: no question was asked.
    EXPECT_EQ(p.shown.find(kat::sjis::from_utf8(kEnhPrompt)), std::string::npos);
}

TEST(ForwardPass, DayFractionFormIsTheSameInstant) {
    Pass p = run({kCo2000, kEnh, "NQAP01 19951001.750000 229.1  48.1  .3 44.8",
                  "NQAP01 19951001 180000 229.1  48.1  .3 44.8"});
    ASSERT_EQ(p.out.size(), 4u) << join(p.out);
    EXPECT_EQ(p.out[2].substr(0, 22), "NQAP01 19951001.750000");
    EXPECT_EQ(p.out[3].substr(0, 22), "NQAP01 19951001 180000");
    EXPECT_EQ(p.out[2].substr(22), p.out[3].substr(22));
    EXPECT_EQ(p.out[2].size(), 78u);
}

// A meteor that cannot be reduced: its message on the error stream behind the
// file and line, no result line, the pass goes on, the summary counts it and
// the run fails.
TEST(ForwardPass, ReductionErrorsSkipTheMeteorAndTheRunGoesOn) {
    const std::string at = " ファイル meteors.txt ";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> console;
        std::vector<std::string> errors;
        size_t failing;
    } cases[] = {
        {"kind 1 with ENH= 0 0 0",
         {kApp2000, "ENH= 0 0 0", kKind1, kKind1, kEnh, kKind1},
         {" 視輻射点,観測速度 (2000.0)", " ENH=   0.0   0.0   0.0", " ENH= 139.7  36.8 100.0"},
         {at + "3 行目:" + kMsgZeroSite, at + "4 行目:" + kMsgZeroSite,
          " 集計: meteors.txt 読んだ行 6、結果の行 1、そのまま写した行 3、結果のないデータ行 2（最初は 3 行目）"},
         2},
        // A beginning point below the Earth's centre is refused on its ENH=
        // line: the meteors below it get no result until the next ENH=.
        {"kind 1 below the Earth's centre",
         {kApp2000, "ENH= 139.7 36.8 -7000", kKind1, kEnh, kKind1},
         // -7000.0 does not fit F6.1.
         {" 視輻射点,観測速度 (2000.0)", " ENH= 139.7  36.8******", " ENH= 139.7  36.8 100.0"},
         {at + "2 行目: ENH=: 高度の値が範囲外です（-10 から 1000 km）: -7000 →この ENH= の下のデータ行は計算しません。",
          at + "3 行目: 上の ENH= の値が範囲外のため、この行は計算しません。",
          " 集計: meteors.txt 読んだ行 5、結果の行 1、そのまま写した行 3、結果のないデータ行 1（最初は 3 行目）、"
          "値の誤ったキーワード行 1（最初は 2 行目）"},
         1},
        {"kind 1 too slow",
         {kApp2000, kEnh, "NQAP01 19830103 172135 227.80 48.16 .3 10.00", kKind1},
         {" 視輻射点,観測速度 (2000.0)", " ENH= 139.7  36.8 100.0"},
         {at + "3 行目:" + kMsgTooSlow1, kMsgTooSlow2, " 最低観測速度=SQRT(2*398603/流星地心距離)= 11.10 km/sec",
          " 集計: meteors.txt 読んだ行 4、結果の行 1、そのまま写した行 2、結果のないデータ行 1（最初は 3 行目）"},
         1},
    };
    for (const auto& c : cases) {
        Pass p = run(c.lines);
        EXPECT_EQ(p.status, kat::RunStatus::Failed) << c.what;
        EXPECT_EQ(p.console, c.console) << c.what << "\n" << join(p.console);
        std::vector<std::string> errors;
        std::istringstream lines(kat::sjis::to_utf8(p.errors));
        for (std::string l; std::getline(lines, l);) errors.push_back(l);
        EXPECT_EQ(errors, c.errors) << c.what << "\n" << join(errors);
        // No result line for the failing meteors; the last one gets its result.
        EXPECT_EQ(p.out.back(), kKind1Result) << c.what;
        EXPECT_EQ(p.out.size(), c.lines.size() - c.failing) << c.what << "\n" << join(p.out);
        for (size_t k = 0; k + 1 < p.out.size(); ++k) EXPECT_NE(p.out[k], kKind1Result) << c.what;
    }
    // Kind 2 has no failure: ENH= 0 0 0 is the Earth's centre.
    Pass k2 = run({kCo2000, "ENH= 0 0 0", kKind2});
    ASSERT_EQ(k2.out.size(), 3u);
    EXPECT_EQ(k2.out[2], kKind2Result);
}

TEST(ForwardPass, TraceStopsAtTheFailingStep) {
    struct Case {
        const char* what;
        std::string enh, data;
        const char* last_record;  // the record before the first message
        std::string message;
    } cases[] = {
        {"beginning point", "ENH= 0 0 0", kKind1, " ETUT,MJD,ET,T2000=", kMsgZeroSite},
        // (A site at or below the Earth's centre, the failure of the
        // distance, is refused on its ENH= line before any reduction.)
        {"speed", kEnh, "NQAP01 19830103 172135 227.80 48.16 .3 10.00", " L1,M1,N1=", kMsgTooSlow1},
    };
    for (const auto& c : cases) {
        Pass p = run({"DEBUG=1", kApp2000, c.enh, c.data});
        // The trace ends at the failing step; the message is on the error stream.
        size_t first = index_of(p.console, " BB,RAP=");
        ASSERT_LT(first, p.console.size()) << c.what << "\n" << join(p.console);
        EXPECT_TRUE(p.console.back().starts_with(c.last_record)) << c.what << "\n" << join(p.console);
        EXPECT_EQ(p.console.size() - first, std::string(c.last_record) == " L1,M1,N1=" ? 11u : 6u) << c.what;
        EXPECT_NE(kat::sjis::to_utf8(p.errors).find(c.message), std::string::npos) << c.what;
        // The input line is copied, and neither a result nor an empty record follows.
        EXPECT_EQ(p.out.back(), c.data) << c.what << "\n" << join(p.out);
    }
}

TEST(ForwardPass, BeginningPointIsAskedOnceWhenMissing) {
    const std::string prompt = kat::sjis::from_utf8(kEnhPrompt);
    struct Case {
        const char* what;
        std::vector<std::string> typed;
    } cases[] = {
        {"one line", {"139.7 36.8 100"}},
        {"commas", {"139.7,36.8,100"}},
        {"over several lines, an empty one giving none", {"139.7", "", "36.8,100"}},
    };
    for (const auto& c : cases) {
        Pass p = run({kApp2000, kKind1, kKind1}, c.typed);
        EXPECT_EQ(p.status, kat::RunStatus::Ok) << c.what;
        EXPECT_EQ(count_of(p.shown, prompt), 1u) << c.what;
        const std::vector<std::string> out = {kCo2000, kKind1Result, kKind1Result};
        EXPECT_EQ(p.out, out) << c.what << "\n" << join(p.out);
        EXPECT_EQ(p.unread, 0u) << c.what;
    }
    // The prompt leaves the cursor behind it: the next text follows on its line.
    Pass p = run({"DEBUG=1", kApp2000, kKind1}, {"139.7 36.8 100"});
    EXPECT_NE(p.shown.find(prompt + " BB,RAP=  6356.08  6469.76\n"), std::string::npos);
}

TEST(ForwardPass, KindOfValuesIsAskedAgainUntilOneOrTwo) {
    const std::string prompt = kat::sjis::from_utf8(kKindPrompt);
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        size_t prompts;
        std::string result;
    } cases[] = {
        {"kind 1 at once", {"1"}, 1, kKind1Result},
        {"kind 2 after two wrong answers", {"3", "0", "2"}, 3, "NQAP01 19830103 172135 227.80 48.16 .3 46.45"},
        {"negative answer", {"-1", "2"}, 2, "NQAP01 19830103 172135 227.80 48.16 .3 46.45"},
    };
    for (const auto& c : cases) {
        Pass p = run({kEnh, kKind1, kKind1}, c.typed);
        EXPECT_EQ(p.status, kat::RunStatus::Ok) << c.what;
        EXPECT_EQ(count_of(p.shown, prompt), c.prompts) << c.what;
        ASSERT_EQ(p.out.size(), 4u) << c.what << "\n" << join(p.out);
        EXPECT_EQ(p.out[0], kEnh);
        EXPECT_EQ(p.out[1], kTableHeader) << c.what;  // written once, after the answer
        if (c.result == kKind1Result) {
            EXPECT_EQ(p.out[2], kKind1Result) << c.what;
        } else {
            // Kind 2 takes 227.80 48.16 46.45 as they are.
            EXPECT_EQ(p.out[2].substr(0, 44), c.result) << c.what;
        }
        EXPECT_EQ(p.out[3], p.out[2]) << c.what;
    }
    // Both questions, the beginning point first.
    Pass both = run({kKind1}, {"139.7 36.8 100", "1"});
    EXPECT_LT(both.shown.find(kat::sjis::from_utf8(kEnhPrompt)), both.shown.find(prompt));
    const std::vector<std::string> out = {kTableHeader, kKind1Result};
    EXPECT_EQ(both.out, out) << join(both.out);
}

TEST(ForwardPass, EndOfInputOrABadAnswerAtAPromptEndsTheRun) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> typed;
    } cases[] = {
        {"end of input at the beginning point", {kApp2000, kKind1}, {}},
        {"end of input in the middle of the beginning point", {kApp2000, kKind1}, {"139.7 36.8"}},
        {"end of input at the kind", {kEnh, kKind1}, {}},
        {"end of input after a wrong kind", {kEnh, kKind1}, {"5"}},
        {"a word for the kind", {kEnh, kKind1}, {"abc"}},
        {"a real number for the kind", {kEnh, kKind1}, {"1.0"}},
        {"a word for the beginning point", {kApp2000, kKind1}, {"139.7 north 100"}},
    };
    for (const auto& c : cases) {
        Pass p = run(c.lines, c.typed);
        EXPECT_EQ(p.status, kat::RunStatus::Failed) << c.what;
        EXPECT_FALSE(p.errors.empty()) << c.what;
        for (const auto& l : p.out) EXPECT_NE(l, kKind1Result) << c.what;
    }
}

TEST(ForwardPass, MalformedDataLineEndsTheRunKeepingEarlierLines) {
    Pass p = run({kApp2000, kEnh, kKind1, "NQAP01 19830103 17x135 227.80 48.16 .3 46.45", kKind1});
    EXPECT_EQ(p.status, kat::RunStatus::Failed);
    const std::vector<std::string> out = {kCo2000, kEnh, kKind1Result};
    EXPECT_EQ(p.out, out) << join(p.out);
    EXPECT_FALSE(p.errors.empty());
}

TEST(ForwardPass, ConsoleAndFileTextsAreShiftJisBytes) {
    Pass p = run({kApp2000, kKind1}, {"139.7 36.8 100"});
    // " 視輻射点,観測速度 (2000.0)" in code page 932.
    EXPECT_NE(p.shown.find("\x20\x8e\x8b\xe7\x74\x8e\xcb\x93\x5f\x2c\x8a\xcf\x91\xaa\x91\xac\x93\x78"
                           "\x20\x28\x32\x30\x30\x30\x2e\x30\x29\n"),
              std::string::npos);
    // The prompt's half-width katakana mark is one byte (0xDF).
    EXPECT_NE(p.shown.find("(\xdf),"), std::string::npos);
    // The table header of the file: omega and Omega are 0x83D6 and 0x83B6.
    MemoryFiles files;
    files.files["m.txt"] = sjis_file({kEnh, kKind1});
    MemoryConsole con({"2"});
    ASSERT_EQ(kat::run_pass(con, files, "m.txt"), kat::RunStatus::Ok);
    EXPECT_EQ(files.records("m.kat")[1],
              "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     \x83\xd6    \x83\xb6     i");
}
