// Bad input: what people type into tables by hand and what merged catalogues
// carry. For every case the run must end with the right output or a clear
// message: the status, the message (naming the file, the line and the columns
// where there is one) and the records written before the fault, unchanged.
//
// Three groups: a table of input files run through the pass in memory; a
// table of cases that need the real file system (directories, descriptors,
// read buffers), run with the program itself; and the standard input ending
// at every question of the dialogue, also with the program itself (a hang
// would show as a timeout).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kat.h"
#include "memory_io.h"
#include "real_run.h"
#include "sjis.h"
#include "test_support.h"

using kat::testing::Exec;
using kat::testing::forward_result_fault;
using kat::testing::inverse_result_fault;
using kat::testing::InverseTime;
using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::records_of;
using kat::testing::run_kat;
using kat::testing::sj;
using kat::testing::sjis_file;
using kat::testing::TempDir;
using kat::testing::u8;
using kat::testing::Unprivileged;
using kat::testing::without_summary;

namespace {

// ---- Lines of the three modes -------------------------------------------------

const std::string kLb = "LB";
const std::string kLbIn1 = "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
const std::string kLbIn3 = "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
const std::string kLbHeader = "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β";
const std::string kLbOut1 = "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";
const std::string kLbOut3 = "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";

const std::string kApp = "  ID     DATE     UT   AppRad(2000) SD  Vo";
const std::string kCo = "  ID     DATE     UT   Co.Rad(2000) SD  VG";
const std::string kEnh = "ENH= 139.7 36.8 100";
const std::string kFwd = "NQAP01 19830103 172135 227.80 48.16 .3 46.45";
const std::string kFwdOut = "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6";

const std::string kTka = "TKA";
const std::string kTkaHeader =
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";
const std::string kOrbit = "20.3 0.971 0.589  98.9  45.4 164.2";
const std::string kInv5 = "ID05             45.40                      " + kOrbit;
const std::string kInv5Out = "ID05             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2";

// The conversion error report, as the console receives it (UTF-8 here).
std::string conversion(const std::string& file, int line, int first, int last, const std::string& text) {
    return " 数値として読めません: ファイル " + file + " " + std::to_string(line) + " 行目 " +
           std::to_string(first) + "-" + std::to_string(last) + " カラム \"" + text + "\" →プログラム終了。\n";
}

std::string long_lines(const std::string& file, int count, int first) {
    return " 注意: ファイル " + file + " には 78 カラムを超える行が " + std::to_string(count) + " 行あります（最初は " +
           std::to_string(first) + " 行目）。79 カラム以降は読まれていません。\n";
}

const std::string kEndOfInput = "\n 入力が終わったため、答えを読めません。→プログラム終了。\n";
// The end of input at a question of a file pass, which then writes no output.
std::string end_of_input_in_pass(const std::string& output) {
    return kEndOfInput + " 答えが得られずに処理が終わったため、出力ファイル " + output +
           " は書いていません\n （元のファイルはそのままです）。\n";
}

// ---- The in-memory table --------------------------------------------------------

struct Outcome {
    kat::RunStatus status;
    std::optional<std::vector<std::string>> records;  // output file, UTF-8; none when not made
    std::string errors;                                // UTF-8
    std::string shown;                                 // UTF-8
};

Outcome run_memory(const std::string& input, std::vector<std::string> typed = {}, bool unreadable = false,
                   bool uncreatable = false) {
    MemoryFiles files;
    files.files["in.txt"] = input;
    if (unreadable) files.unreadable.insert("in.txt");
    if (uncreatable)
        for (const char* out : {"in.kat", "in.tka", "in.lb"}) files.uncreatable.insert(out);
    MemoryConsole console(std::move(typed));
    Outcome o;
    o.status = kat::run_pass(console, files, "in.txt");
    for (const auto& [name, content] : files.files) {
        if (name == "in.txt") continue;
        std::vector<std::string> recs;
        for (const auto& r : files.records(name)) recs.push_back(u8(r));
        o.records = recs;
    }
    o.errors = u8(console.errors);
    o.shown = u8(console.shown);
    return o;
}

using Records = std::optional<std::vector<std::string>>;

TEST(BadInput, FilesInMemory) {
    const std::string million(1000000, 'x');
    struct Case {
        const char* what;
        std::string input;  // the file's bytes
        kat::RunStatus status;
        std::string errors;  // the whole error stream, UTF-8
        Records records;     // the output file's records, UTF-8 (std::nullopt: no file made)
        std::vector<std::string> typed = {};
        bool unreadable = false, uncreatable = false;
    } cases[] = {
        // Letters and signs in the middle of numeric fields: the pass stops at
        // the line, names file, line, columns and text, and keeps what the
        // lines before it gave.
        {"letter inside the declination", sjis_file({kApp, kEnh, kFwd, "NQAP01 19830103 172135 227.80 4x.16 .3 46.45", kFwd}),
         kat::RunStatus::Failed, conversion("in.txt", 4, 30, 35, " 4x.16"), Records({kCo, kEnh, kFwdOut})},
        {"sign inside the velocity", sjis_file({kApp, kEnh, kFwd, "NQAP01 19830103 172135 227.80 48.16 .3 4-.45"}),
         kat::RunStatus::Failed, conversion("in.txt", 4, 40, 44, "4-.45"), Records({kCo, kEnh, kFwdOut})},
        {"sign after the digit of the hour", sjis_file({kApp, kEnh, "NQAP01 19830103 1-2135 227.80 48.16 .3 46.45"}),
         kat::RunStatus::Failed, conversion("in.txt", 3, 17, 18, "1-"), Records({kCo, kEnh})},
        {"letter in the year", sjis_file({kApp, kEnh, kFwd, "NQAP01 198x0103 172135 227.80 48.16 .3 46.45"}),
         kat::RunStatus::Failed, conversion("in.txt", 4, 8, 11, "198x"), Records({kCo, kEnh, kFwdOut})},
        {"letter O for a zero in a day fraction", sjis_file({kApp, kEnh, "NQAP01 19951001.75OOOO 227.80 48.16 .3 46.45"}),
         kat::RunStatus::Failed, conversion("in.txt", 3, 16, 22, ".75OOOO"), Records({kCo, kEnh})},
        {"two signs in an inverse eccentricity",
         sjis_file({kTka, kInv5, "ID06             45.40                      20.3+-.970 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed, conversion("in.txt", 3, 49, 54, "+-.970"), Records({kTka, kTkaHeader, kInv5Out})},
        {"letter in an inverse solar longitude",
         sjis_file({kTka, "ID05             4x.40                      " + kOrbit}), kat::RunStatus::Failed,
         conversion("in.txt", 2, 17, 22, " 4x.40"), Records({kTka, kTkaHeader})},
        {"sign inside an LB argument of perihelion",
         sjis_file({kLb, kLbIn1, "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 1+1.2 283.0  76.5"}),
         kat::RunStatus::Failed, conversion("in.txt", 3, 61, 66, " 1+1.2"), Records({kLb, kLbHeader, kLbOut1})},
        // A NUL byte, a tab: control bytes are named in the message, never
        // sent to the terminal.
        {"NUL byte inside a field",
         sjis_file({kLb, kLbIn3}) + sj("NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 17") +
             std::string(1, '\0') + ".2 283.0  76.5\r\n",
         kat::RunStatus::Failed, conversion("in.txt", 3, 61, 66, " 17<NUL>.2"), Records({kLb, kLbHeader, kLbOut3})},
        {"tab inside a field", sjis_file({kApp, kEnh, "NQAP01 19830103 172135 227.8\t 48.16 .3 46.45"}),
         kat::RunStatus::Failed, conversion("in.txt", 3, 24, 29, "227.8<TAB>"), Records({kCo, kEnh})},
        {"NUL bytes in a copied line are copied", "LB\r\nab" + std::string(1, '\0') + "cd\r\n",
         kat::RunStatus::Ok, "", Records({kLb, "ab" + std::string(1, '\0') + "cd"})},
        // Long lines: the first 78 columns count, the user is told, the line
        // after it is read as usual.
        {"a data line followed by a million bytes", sjis_file({kLb, kLbIn1 + million, kLbIn3}), kat::RunStatus::Ok,
         long_lines("in.txt", 1, 2), Records({kLb, kLbHeader, kLbOut1, kLbOut3})},
        {"a first line of a million bytes", million + "\r\n" + million + "\n", kat::RunStatus::Ok,
         long_lines("in.txt", 2, 1), Records({std::string(78, 'x'), std::string(78, 'x')})},
        {"blanks beyond column 78 are no text", sjis_file({kLb, kLbIn3 + std::string(5000, ' ')}), kat::RunStatus::Ok,
         "", Records({kLb, kLbHeader, kLbOut3})},
        {"double-byte character cut at column 78", sjis_file({kLb, std::string(77, 'y') + "ω", kLbIn3}),
         kat::RunStatus::Ok, long_lines("in.txt", 1, 2), Records({kLb, std::string(77, 'y'), kLbHeader, kLbOut3})},
        {"double-byte character ending at column 78 is whole", sjis_file({kLb, std::string(76, 'y') + "ω", kLbIn3}),
         kat::RunStatus::Ok, "", Records({kLb, std::string(76, 'y') + "ω", kLbHeader, kLbOut3})},
        {"double-byte characters before an ASCII column 78", sjis_file({kLb, "ωω" + std::string(74, 'y'), kLbIn3}),
         kat::RunStatus::Ok, "", Records({kLb, "ωω" + std::string(74, 'y'), kLbHeader, kLbOut3})},
        // Line ends: CR LF, LF alone, CR alone, none after the last line.
        {"LF line ends", sjis_file({kLb, kLbIn1, kLbIn3}, "\n"), kat::RunStatus::Ok, "",
         Records({kLb, kLbHeader, kLbOut1, kLbOut3})},
        {"CR line ends", sjis_file({kLb, kLbIn1, kLbIn3}, "\r"), kat::RunStatus::Ok, "",
         Records({kLb, kLbHeader, kLbOut1, kLbOut3})},
        {"mixed line ends", "LB\n" + kLbIn1 + "\r" + kLbIn3 + "\r\n", kat::RunStatus::Ok, "",
         Records({kLb, kLbHeader, kLbOut1, kLbOut3})},
        {"no line end after the last line", "LB\r\n" + kLbIn1 + "\r\n" + kLbIn3, kat::RunStatus::Ok, "",
         Records({kLb, kLbHeader, kLbOut1, kLbOut3})},
        {"forward line without a line end", sjis_file({kApp, kEnh}) + kFwd, kat::RunStatus::Ok, "",
         Records({kCo, kEnh, kFwdOut})},
        // Files with nothing in them.
        {"empty file", "", kat::RunStatus::Failed, " 入力ファイルが空です: in.txt\n", std::nullopt},
        {"a file of blanks", "      \r\n  \r\n          ", kat::RunStatus::Ok, "", Records({"", "", ""})},
        {"a file of line ends", "\r\n\r\n\n\r", kat::RunStatus::Ok, "", Records({"", "", "", ""})},
        // Files that cannot be opened or made.
        {"unreadable input", sjis_file({kLb, kLbIn3}), kat::RunStatus::Failed,
         " 入力ファイルを開けません: in.txt (Permission denied)\n", std::nullopt, {}, true},
        {"output that cannot be made", sjis_file({kLb, kLbIn3}), kat::RunStatus::Failed,
         " 出力ファイルを作成できません: in.lb (Permission denied)\n", std::nullopt, {}, false, true},
        // Numbers far outside any physical range.
        {"perihelion distance -1", sjis_file({kTka, "ID07             45.40                      20.3 0.971-1.000  98.9  45.4 164.2"}),
         kat::RunStatus::Failed, "",
         Records({kTka, kTkaHeader, "ID07             45.40近日点距離 q が 0 以下のため計算できません。"})},
        {"negative eccentricity", sjis_file({kTka, "ID08             45.40                      20.3-0.500 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed, "",
         Records({kTka, kTkaHeader, "ID08             45.40離心率 e が負のため計算できません。"})},
        {"velocity 0 as an observed velocity", sjis_file({kApp, kEnh, "NQAP01 19830103 172135 227.80 48.16 .3 00.00", kFwd}),
         kat::RunStatus::Failed,
         " ファイル in.txt 3 行目: 観測速度が遅すぎて、天頂引力補正ができません。\n"
         " 観測速度（地球自転速度補正後）は、以下の値以上速い必要があります。\n"
         " 最低観測速度=SQRT(2*398603/流星地心距離)= 11.10 km/sec\n",
         Records({kCo, kEnh, kFwdOut})},
        // Keyword numbers: the values taken must be numbers, with the
        // columns of the file line in the message; a remark behind them stays.
        {"a trace level that is not a number", sjis_file({kLb, "DEBUG=1e99", kLbIn3}), kat::RunStatus::Failed,
         conversion("in.txt", 2, 7, 10, "1e99"), Records({kLb})},
        {"letter O for a zero in the height of ENH=", sjis_file({kApp, "ENH= 139.7 36.8 1OO", kFwd}),
         kat::RunStatus::Failed, conversion("in.txt", 2, 17, 19, "1OO"), Records({kCo})},
        {"a remark behind the three numbers of ENH=", sjis_file({kApp, "ENH= 139.7 36.8 100 Tokyo", kFwd}),
         kat::RunStatus::Ok, "", Records({kCo, "ENH= 139.7 36.8 100 Tokyo", kFwdOut})},
    };
    for (const Case& c : cases) {
        Outcome o = run_memory(c.input, c.typed, c.unreadable, c.uncreatable);
        EXPECT_EQ(o.status, c.status) << c.what;
        EXPECT_EQ(without_summary(o.errors), c.errors) << c.what;
        EXPECT_EQ(o.records.has_value(), c.records.has_value()) << c.what;
        if (o.records && c.records) {
            EXPECT_EQ(*o.records, *c.records) << c.what;
        }
    }
}

// Numbers that fit their columns but no sky: every one gives numbers, never
// NaN, and every point stays in its column; a date, time or radiant outside
// its range gets a message and no result.
TEST(BadInput, NumbersOutsideAnyPhysicalRange) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> errors;   // texts the error stream must show, UTF-8
        size_t results;                    // 78-column result lines expected
    } cases[] = {
        {"eccentricity 50", {kTka, "ID10                                        20.350.000 0.589  98.9  45.4 164.2"}, {}, 2},
        {"eccentricity 50 at a solar longitude", {kTka, "ID11             45.40                      20.350.000 0.589  98.9  45.4 164.2"}, {}, 1},
        {"eccentricity exactly 1", {kTka, "ID12   1989                                 20.3 1.000 0.589  98.9  45.4 164.2"}, {}, 2},
        // The node-crossing method finds no crossing for a circle (e is
        // floored at 1e-6): its two lines, then the radiant at perihelion.
        {"circular orbit at 1 AU", {kTka, "ID13   1989                                 20.3 0.000 1.000  90.0   0.0   0.0"}, {}, 3},
        {"year 9999", {kCo, kEnh, "NQAP01 99990103 172135 229.10 48.11 .3 44.85"}, {}, 1},
        {"year 0", {kCo, kEnh, "NQAP01 00000103 000000 229.10 48.11 .3 44.85"}, {}, 1},
        {"month 99, day 99, hour 99", {kCo, kEnh, "NQAP01 19839999 999999 229.10 48.11 .3 44.85"},
         {" ファイル in.txt 3 行目: 月の値が範囲外です（1 から 12）: 12-13 カラム \"99\""}, 0},
        {"geocentric velocity 0", {kCo, kEnh, "NQAP01 19830103 172135 229.10 48.11 .3 00.00"}, {}, 1},
        {"declination 99.99, right ascension 999.9", {kCo, kEnh, "NQAP01 19830103 172135 999.90 99.99 .3 44.85"},
         {" ファイル in.txt 3 行目: 赤経の値が範囲外です（0 から 360）: 24-29 カラム \"999.90\""}, 0},
        {"radiant at the pole", {kApp, kEnh, "NQAP01 19830103 172135   0.00 90.00 .3 46.45"}, {}, 1},
        {"observed velocity 0",
         {kApp, kEnh, "NQAP01 19830103 172135 227.80 48.16 .3 00.00"},
         {" ファイル in.txt 3 行目: 観測速度が遅すぎて、天頂引力補正ができません。"}, 0},
        {"beginning point 99999 km below the ground",
         {kApp, "ENH= 139.7 36.8 -99999", kFwd},
         {" ファイル in.txt 3 行目: 流星の地心距離がゼロなので、天頂引力補正ができません。"}, 0},
        // Not a place on the Earth: the reduction refuses the site.
        {"beginning point at a latitude of 9999 degrees",
         {kApp, "ENH= 99999 9999 100", kFwd},
         {" ファイル in.txt 3 行目: 観測地 (ENH=) の値が範囲外なので、計算できません。"}, 0},
        {"negative geocentric velocity", {kCo, kEnh, "NQAP01 19830103 172135 229.10 48.11 .3 -4.85"},
         {" ファイル in.txt 3 行目: 速度が負の値なので、計算できません。"}, 0},
        {"year 99999 on a DATE= line is not a year", {kTka, "DATE=99999", "ID14   1989                                 " + kOrbit}, {}, 2},
    };
    for (const auto& c : cases) {
        Outcome o = run_memory(sjis_file(c.lines));
        // A meteor that gets no result fails the run, with its message.
        EXPECT_EQ(o.status, c.errors.empty() ? kat::RunStatus::Ok : kat::RunStatus::Failed) << c.what;
        if (c.errors.empty()) {
            EXPECT_EQ(without_summary(o.errors), "") << c.what;
        }
        ASSERT_TRUE(o.records.has_value()) << c.what;
        // Every number column of a result line: the radiant and velocity, the
        // SD of an inverse line, the elements.
        const bool inverse = c.lines.front() == kTka;
        size_t results = 0;
        for (const std::string& r : *o.records) {
            if (r.size() != 78 || !r.starts_with(c.lines.back().substr(0, 7))) continue;
            ++results;
            const bool two_decimals = r[28] != ' ' && r[28] != '*';
            EXPECT_EQ(inverse ? inverse_result_fault(r, InverseTime::NotChecked) : forward_result_fault(r, two_decimals),
                      "")
                << c.what << "\n" << r;
        }
        EXPECT_EQ(results, c.results) << c.what;
        for (const auto& text : c.errors) EXPECT_NE(o.errors.find(text), std::string::npos) << c.what << o.errors;
    }
}

// Answers to the questions of manual data entry that do not fit the columns of
// the file it writes (a year of 99999 for I4, a velocity of 100 km/s for F4.1,
// a right ascension of -1000 for F6.1, an eccentricity of 100 for F6.3) would
// become asterisks in the file "ZKAT"; a right ascension of -100 would lose
// its sign (the pass reads from column 24); a month of 13 would be rejected
// by the pass. Each is reported on the error stream, naming the value and the
// field, and the question is asked again: the files then are exactly those of
// the good answers alone. The end of the input instead of a new answer ends
// the run; an answer that is not a number ends it at once.
TEST(BadInput, ManualEntryAnswersOutsideTheColumns) {
    const std::vector<std::string> forward = {"0", "1", "140 36.5 100", "1"};
    const std::vector<std::string> inverse = {"0", "2"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string again = "もう一度入力してください。\n";
    struct Case {
        const char* what;
        std::vector<std::string> typed;  // with the bad answer and the good one after it
        std::vector<std::string> good;   // the good answers alone
        std::string errors;              // UTF-8
        std::string question;            // the question asked again, UTF-8
    } cases[] = {
        {"forward, year 99999", with(forward, {"99999 1 3 18 0 0", "1983 1 3 18 0 0", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}),
         " 年の値 99999 はファイルの 8-11 カラムに入りません（\"****\" になります）。" + again, "流星出現時刻"},
        {"forward, hour 1000", with(forward, {"1983 1 3 1000 0 0", "1983 1 3 18 0 0", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}),
         " 時の値 1000 はファイルの 16-18 カラムに入りません（\"***\" になります）。" + again, "流星出現時刻"},
        {"forward, month 13", with(forward, {"1983 13 3 18 0 0", "1983 1 3 18 0 0", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}), " 月の値が範囲外です（1 から 12）: 13。" + again,
         "流星出現時刻"},
        {"forward, February 29 of a common year", with(forward, {"1983 2 29 18 0 0", "1984 2 29 18 0 0", "228 48 47"}),
         with(forward, {"1984 2 29 18 0 0", "228 48 47"}), " 日の値が範囲外です（1 から 28）: 29。" + again,
         "流星出現時刻"},
        {"forward, velocity 100 km/s", with(forward, {"1983 1 3 18 0 0", "228 48 100", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}),
         " 速度の値 100 はファイルの 40-43 カラムに入りません（\"****\" になります）。" + again, "輻射点赤経"},
        {"forward, right ascension -1000 and velocity 100",
         with(forward, {"1983 1 3 18 0 0", "-1000 48 100", "228 48 47"}), with(forward, {"1983 1 3 18 0 0", "228 48 47"}),
         " 赤経の値 -1000 はファイルの 23-28 カラムに入りません（\"******\" になります）。" + again +
             " 速度の値 100 はファイルの 40-43 カラムに入りません（\"****\" になります）。" + again,
         "輻射点赤経"},
        {"forward, right ascension -100 would lose its sign", with(forward, {"1983 1 3 18 0 0", "-100 48 47", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}), " 赤経の値が範囲外です（0 から 360）: -100。" + again,
         "輻射点赤経"},
        {"forward, declination 90.5", with(forward, {"1983 1 3 18 0 0", "228 90.5 47", "228 48 47"}),
         with(forward, {"1983 1 3 18 0 0", "228 48 47"}), " 赤緯の値が範囲外です（-90 から 90）: 90.5。" + again,
         "輻射点赤経"},
        {"inverse, year 99999", with(inverse, {"99999", "1989", "0.971 0.589 98.9 45.4 164.2"}),
         with(inverse, {"1989", "0.971 0.589 98.9 45.4 164.2"}),
         " 年の値 99999 はファイルの 8-11 カラムに入りません（\"****\" になります）。" + again, "観測年"},
        {"inverse, eccentricity 100", with(inverse, {"1989", "100 0.589 98.9 45.4 164.2", "0.971 0.589 98.9 45.4 164.2"}),
         with(inverse, {"1989", "0.971 0.589 98.9 45.4 164.2"}),
         " 離心率(e)の値 100 はファイルの 49-54 カラムに入りません（\"******\" になります）。" + again, "軌道要素"},
    };
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    for (const auto& c : cases) {
        MemoryFiles files, good_files;
        MemoryConsole console(c.typed), good_console(c.good);
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok) << c.what << u8(console.errors);
        ASSERT_EQ(kat::run_dialogue(good_console, good_files), kat::RunStatus::Ok) << c.what;
        EXPECT_EQ(without_summary(u8(console.errors)), c.errors) << c.what;
        EXPECT_EQ(files.files, good_files.files) << c.what;
        EXPECT_EQ(count(u8(console.shown), c.question), count(u8(good_console.shown), c.question) + 1) << c.what;
        EXPECT_TRUE(console.input.empty()) << c.what;
    }
    // The end of the input where the answer is asked again ends the run.
    {
        MemoryFiles files;
        MemoryConsole console(with(forward, {"1983 1 3 18 0 0", "228 48 100"}));
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Failed);
        EXPECT_EQ(u8(console.errors),
                  " 速度の値 100 はファイルの 40-43 カラムに入りません（\"****\" になります）。" + again + kEndOfInput);
        EXPECT_EQ(files.files.count("ZKAT.kat"), 0u);
    }
    // An answer that is not a number ends the run at once.
    {
        MemoryFiles files;
        MemoryConsole console(with(forward, {"1983 1 3 eighteen 0 0"}));
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Failed);
        EXPECT_EQ(u8(console.errors), " 数値として読めません: 入力 \"eighteen\" →プログラム終了。\n");
    }
}

// ---- Files whose reading or writing fails half-way ------------------------------

// A file system over MemoryFiles whose input ends in a read error after some
// lines, or whose output cannot be written out when it is closed.
class FailingFiles final : public kat::FileSystem {
public:
    MemoryFiles inner;
    int read_fails_after = -1;  // lines read before the read error; -1 never
    bool close_fails = false;   // the disk is full when the output is closed

    std::unique_ptr<kat::LineReader> open_read(const std::string& name, size_t keep) override {
        return std::make_unique<Reader>(inner.open_read(name, keep), read_fails_after, name);
    }
    std::unique_ptr<kat::LineWriter> create(const std::string& name) override {
        return std::make_unique<Writer>(inner.create(name), close_fails, name);
    }
    bool same_file(const std::string& a, const std::string& b) override { return inner.same_file(a, b); }

private:
    struct Reader final : kat::LineReader {
        Reader(std::unique_ptr<kat::LineReader> r, int n, std::string name)
            : in(std::move(r)), left(n), file(std::move(name)) {}
        bool next(kat::InputLine& line) override {
            if (left == 0) throw kat::IoError(file, "Input/output error");
            if (left > 0) --left;
            return in->next(line);
        }
        std::unique_ptr<kat::LineReader> in;
        int left;
        std::string file;
    };
    struct Writer final : kat::LineWriter {
        Writer(std::unique_ptr<kat::LineWriter> w, bool fail, std::string name)
            : out(std::move(w)), fail_at_close(fail), file(std::move(name)) {}
        void record(std::string_view text) override { out->record(text); }
        void close() override {
            out->close();
            if (fail_at_close) throw kat::IoError(file, "No space left on device");
        }
        std::unique_ptr<kat::LineWriter> out;
        bool fail_at_close;
        std::string file;
    };
};

TEST(BadInput, ReadAndWriteFailuresHalfWay) {
    {  // A read error at line 3: a message, status 1, the lines before it kept.
        FailingFiles files;
        files.inner.files["in.txt"] = sjis_file({kLb, kLbIn1, kLbIn3, kLbIn3});
        files.read_fails_after = 2;
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "in.txt"), kat::RunStatus::Failed);
        EXPECT_EQ(without_summary(u8(console.errors)), " ファイルの読み書きに失敗しました: in.txt (Input/output error)\n");
        std::vector<std::string> recs;
        for (const auto& r : files.inner.records("in.lb")) recs.push_back(u8(r));
        EXPECT_EQ(recs, (std::vector<std::string>{kLb, kLbHeader, kLbOut1}));
    }
    {  // The output cannot be written out: the pass does not end as completed.
        FailingFiles files;
        files.inner.files["in.txt"] = sjis_file({kLb, kLbIn1});
        files.close_fails = true;
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "in.txt"), kat::RunStatus::Failed);
        EXPECT_EQ(without_summary(u8(console.errors)), " 出力ファイルに書き込めません: in.lb (No space left on device)\n");
    }
}

// ---- The program itself on the real file system ---------------------------------

TEST(BadInput, RealFiles) {
    const std::string lb_file = sjis_file({kLb, kLbIn1, kLbIn3});
    const std::vector<std::string> lb_out = {kLb, kLbHeader, kLbOut1, kLbOut3};
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        std::string args;
        int status;
        std::string err;                               // the whole error stream
        std::function<void(const TempDir&)> check = {};  // further checks of the folder
    } cases[] = {
        {"a directory as the input", [](const TempDir& d) { std::filesystem::create_directory(d / "obs"); }, "obs",
         1, " 入力ファイルを開けません: obs (Is a directory)\n",
         [](const TempDir& d) { EXPECT_FALSE(d.exists("obs.kat")); }},
        {"a missing input", [](const TempDir&) {}, "none.txt", 1,
         " 入力ファイルを開けません: none.txt (No such file or directory)\n",
         [](const TempDir& d) { EXPECT_FALSE(d.exists("none.kat")); }},
        {"the output name is an empty directory",
         [&](const TempDir& d) {
             d.write("t.txt", lb_file);
             std::filesystem::create_directory(d / "t.lb");
         },
         "t.txt", 1, " 出力ファイルを作成できません: t.lb (Is a directory)\n",
         [](const TempDir& d) { EXPECT_TRUE(std::filesystem::is_directory(d / "t.lb")); }},
        {"the output name is a directory with files",
         [&](const TempDir& d) {
             d.write("t.txt", lb_file);
             std::filesystem::create_directory(d / "t.lb");
             d.write("t.lb/keep", "keep");
         },
         "t.txt", 1, " 出力ファイルを作成できません: t.lb (Is a directory)\n",
         [](const TempDir& d) { EXPECT_EQ(d.read("t.lb/keep"), "keep"); }},
        {"an older output file is replaced",
         [&](const TempDir& d) {
             d.write("t.txt", lb_file);
             d.write("t.lb", std::string(100000, 'o'));
         },
         "t.txt", 0, "", [&](const TempDir& d) { EXPECT_EQ(records_of(d.read("t.lb")), lb_out); }},
        {"one bad file among good ones: the others are still processed",
         [&](const TempDir& d) {
             d.write("a.txt", lb_file);
             d.write("b.txt", sjis_file({kLb, "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.x 283.0  76.5"}));
             d.write("c.txt", lb_file);
         },
         "a.txt b.txt c.txt", 1, conversion("b.txt", 2, 61, 66, " 171.x"),
         [&](const TempDir& d) {
             EXPECT_EQ(records_of(d.read("a.lb")), lb_out);
             EXPECT_EQ(records_of(d.read("b.lb")), (std::vector<std::string>{kLb, kLbHeader}));
             EXPECT_EQ(records_of(d.read("c.lb")), lb_out);
         }},
        {"CR LF split by the read buffer of 64 KiB",
         [&](const TempDir& d) {
             // Comment lines of 16 bytes (14 + CR LF) from byte 4 on: the CR of
             // the line that ends at byte 65540 is byte 65535.
             std::string s = "LB\r\n";
             while (s.size() < 65536 - 14) s += "comment line..\r\n";
             s.resize(65535, 'c');
             s += "\r\n";
             s += kLbIn3 + "\r\n";
             d.write("t.txt", s);
         },
         "t.txt", 0, "",
         [&](const TempDir& d) {
             std::vector<std::string> recs = records_of(d.read("t.lb"));
             // "LB", 4095 comment lines, the line ending at the split, the
             // header and the result: no empty record from the split CR LF.
             ASSERT_EQ(recs.size(), 4099u);
             EXPECT_EQ(recs[4096], std::string(11, 'c'));
             EXPECT_EQ(recs[4097], kLbHeader);
             EXPECT_EQ(recs[4098], kLbOut3);
         }},
        {"a million-byte line with NUL bytes through the real reader",
         [&](const TempDir& d) {
             std::string s = "LB\r\n" + kLbIn1;
             for (int k = 0; k < 1000000; ++k) s += k % 1000 == 0 ? '\0' : 'z';
             s += "\r\n" + kLbIn3;  // and no line end after the last line
             d.write("t.txt", s);
         },
         "t.txt", 0, long_lines("t.txt", 1, 2), [&](const TempDir& d) { EXPECT_EQ(records_of(d.read("t.lb")), lb_out); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        c.prepare(dir);
        Exec e = run_kat(dir, c.args, "< /dev/null");
        EXPECT_EQ(e.status, c.status) << c.what << "\n" << e.err;
        EXPECT_EQ(without_summary(e.err), c.err) << c.what;
        if (c.check) c.check(dir);
    }
}

// Permissions that a file system enforces only for a user who is not root.
// Root reads and writes whatever the permission bits say, so as root the
// program is run as the user "nobody" (uid 65534) through setpriv, from a
// copy in the test's folder; without setpriv the test is skipped (the same
// messages are checked in memory by FilesInMemory, and with a directory in
// place of the output by RealFiles).
TEST(BadInput, PermissionsOfTheFileSystem) {
    TempDir dir;
    const Unprivileged user(dir);
    if (!user.available) GTEST_SKIP() << "running as root without /usr/bin/setpriv: permission bits do not stop root";
    const std::string& as_user = user.as_user;
    const std::string& binary = user.binary;
    dir.write("locked.txt", sjis_file({kLb, kLbIn3}));
    ::chmod((dir / "locked.txt").c_str(), 0);
    Exec e = run_kat(dir, "locked.txt", "< /dev/null", "", as_user, binary);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err, " 入力ファイルを開けません: locked.txt (Permission denied)\n");

    std::filesystem::create_directory(dir / "ro");
    dir.write("ro/t.txt", sjis_file({kLb, kLbIn3}));
    ::chmod((dir / "ro/t.txt").c_str(), 0644);
    ::chmod((dir / "ro").c_str(), 0555);
    e = run_kat(dir, "ro/t.txt", "< /dev/null", "", as_user, binary);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(without_summary(e.err), " 出力ファイルを作成できません: ro/t.lb (folder ro: Permission denied)\n");
    EXPECT_FALSE(dir.exists("ro/t.lb"));
}

// Standard input closed by the caller: the descriptor must not be taken over
// by the input file (the answers would then be read from the file itself),
// and standard output closed must not send the prompts into the output file.
// The pass ends at its question, so the older output stays as it was.
TEST(BadInput, ClosedStandardDescriptors) {
    TempDir dir;
    // An input of more than one read buffer with the answer-like lines after
    // the data line, so that reading the answers from the file would find them.
    std::string s = "# meteors\r\n";
    for (int k = 0; k < 1000; ++k) s += "# padding line padding line padding line padding line padding line\r\n";
    s += kFwd + "\r\n";
    for (int k = 0; k < 1000; ++k) s += "139.7 36.8 100\r\n1\r\n";
    dir.write("m.txt", s);
    dir.write("m.kat", "older\r\n");
    Exec e = run_kat(dir, "m.txt", "<&-");
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(without_summary(e.err), end_of_input_in_pass("m.kat"));
    EXPECT_EQ(dir.read("m.kat"), "older\r\n");

    Exec closed_out = run_kat(dir, "m.txt", "<&-", ">&-");
    EXPECT_EQ(closed_out.status, 1);
    EXPECT_EQ(without_summary(closed_out.err), end_of_input_in_pass("m.kat"));
    EXPECT_EQ(dir.read("m.kat"), "older\r\n");  // no prompt text in the output
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".stderr", ".stdout", "m.kat", "m.txt"}));
}

// The standard input ends at each question in turn. Each question that asks
// for data ends the run with status 1 and the end-of-input message; at a
// question of a file pass its output is not made (an older one would stay);
// the end of input at the main prompt or at a pause of the help pages is the
// user's way to leave, status 0 and nothing made. No case may hang.
TEST(BadInput, StandardInputEndsAtEveryQuestion) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // each a typed line
        std::vector<size_t> leave_ok;      // numbers of answers at which an end of input is a way out
        bool completes;                    // whether all the answers end the run with status 0
        bool file_pass;                    // the questions after the first answer are a file pass's
    } cases[] = {
        {"forward file without beginning point and kind", {"m.txt", "139.7 36.8 100", "1"}, {0}, true, true},
        {"answers over several lines", {"m.txt", "139.7", "36.8,100", "", "1"}, {0}, true, true},
        {"a kind that is not 1 or 2 is asked again", {"m.txt", "139.7 36.8 100", "3", "0"}, {0}, false, true},
        {"manual entry, forward", {"0", "1", "140 36.5 100", "1", "1983 1 3 18 0 0", "228 48 47"}, {0}, true,
         false},
        {"manual entry, inverse", {"0", "2", "1989", "0.971 0.589 98.9 45.4 164.2"}, {0}, true, false},
        {"help pages", {"?", "", "", "", "", "", "", "", ""}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true, false},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k <= c.answers.size(); ++k) {
            TempDir dir;
            dir.write("m.txt", sjis_file({"# meteors", kFwd}));
            std::string typed;
            for (size_t j = 0; j < k; ++j) typed += c.answers[j] + "\n";
            dir.write(".answers", typed);
            Exec e = run_kat(dir, "", "< .answers");
            const std::string what = std::string(c.what) + ", input ending after " + std::to_string(k) + " answers";
            ASSERT_NE(e.status, 124) << what << ": the run did not end";
            const bool way_out = std::find(c.leave_ok.begin(), c.leave_ok.end(), k) != c.leave_ok.end();
            if (way_out || (k == c.answers.size() && c.completes)) {
                EXPECT_EQ(e.status, 0) << what << "\n" << e.err;
                EXPECT_EQ(without_summary(e.err), "") << what;
                if (way_out) {
                    EXPECT_FALSE(dir.exists("m.kat") || dir.exists("ZKAT")) << what;
                }
                continue;
            }
            EXPECT_EQ(e.status, 1) << what;
            EXPECT_EQ(without_summary(e.err), c.file_pass ? end_of_input_in_pass("m.kat") : kEndOfInput) << what;
            EXPECT_FALSE(dir.exists("m.kat")) << what;
        }
    }
    // The last answer without its line end still counts.
    TempDir dir;
    dir.write("m.txt", sjis_file({"# meteors", kFwd}));
    dir.write(".answers", "m.txt\n139.7 36.8 100\n1");
    Exec e = run_kat(dir, "", "< .answers");
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(records_of(dir.read("m.kat")), (std::vector<std::string>{"# meteors", kTkaHeader, kFwdOut}));
}

}  // namespace
