// Values a pass must not take silently, by kind of fault: a value cut or bent
// into another meaning, a value without a physical meaning or a result that
// does not fit its columns, a line or a file that would not be read, and a
// summary that would not describe the output file. Each table runs its
// files through the pass in memory, in order and with three threads, and
// checks the status, the messages and the records written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kat.h"
#include "memory_io.h"
#include "sjis.h"
#include "test_support.h"

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::sjis_file;
using kat::testing::u8;
using kat::testing::without_summary;

namespace {

const std::string kApp = "  ID     DATE     UT   AppRad(2000) SD  Vo";
const std::string kCo = "  ID     DATE     UT   Co.Rad(2000) SD  VG";
const std::string kEnh = "ENH= 139.7 36.8 100";
const std::string kFwd = "NQAP01 19830103 172135 227.80 48.16 .3 46.45";
const std::string kFwdOut = "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6";
const std::string kTka = "TKA";
const std::string kTkaHeader =
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";
const std::string kInv5 = "ID05             45.40                      20.3 0.971 0.589  98.9  45.4 164.2";
const std::string kInv5Out = "ID05             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2";
const std::string kLb = "LB";
const std::string kLbHeader = "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β";
const std::string kLbIn3 = "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
const std::string kLbOut3 = "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";

const std::string at2 = " ファイル in.txt 2 行目: ";
const std::string at3 = " ファイル in.txt 3 行目: ";

struct Outcome {
    kat::RunStatus status;
    std::optional<std::vector<std::string>> records;  // the output file, UTF-8; none when not made
    std::string errors;                                // UTF-8
};

// One pass over `input` (bytes) named in.txt, with `jobs` threads; blocks of
// two lines, so that three threads share even a short file.
Outcome run_memory(const std::string& input, unsigned jobs, std::vector<std::string> typed = {}) {
    MemoryFiles files;
    files.files["in.txt"] = input;
    MemoryConsole console(std::move(typed));
    kat::PassOptions options;
    options.jobs = jobs;
    options.block_lines = 2;
    Outcome o;
    o.status = kat::run_pass(console, files, "in.txt", false, nullptr, options);
    for (const auto& [name, content] : files.files) {
        if (name == "in.txt") continue;
        std::vector<std::string> recs;
        for (const auto& r : files.records(name)) recs.push_back(u8(r));
        o.records = recs;
    }
    o.errors = u8(console.errors);
    return o;
}

// The summary line of a run's error stream (UTF-8), without its line end.
std::string summary_of(const std::string& errors) {
    const size_t at = errors.rfind(" 集計: ");
    if (at == std::string::npos) return "";
    return errors.substr(at, errors.find('\n', at) - at);
}

using Records = std::optional<std::vector<std::string>>;

struct Case {
    const char* what;
    std::string input;   // the file's bytes
    kat::RunStatus status;
    std::string errors;  // the error stream without the summary, UTF-8
    Records records;     // the output file (std::nullopt: none made)
    std::string summary = "";  // the summary line, when the case is about it
};

// Every case in order and with three threads: the same status, messages,
// records and summary.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (unsigned jobs : {1u, 3u}) {
            SCOPED_TRACE(std::string(c.what) + (jobs == 1 ? "" : ", three threads"));
            const Outcome o = run_memory(c.input, jobs);
            EXPECT_EQ(o.status, c.status);
            EXPECT_EQ(without_summary(o.errors), c.errors);
            EXPECT_EQ(o.records, c.records);
            if (!c.summary.empty()) {
                EXPECT_EQ(summary_of(o.errors), c.summary);
            }
        }
    }
}

// A value that cannot be taken exactly as it stands is refused, never cut,
// rounded into another meaning or folded into its range.
TEST(InputValues, ValuesAreNotBentToFit) {
    const std::string orbit = "ID20   1989                                 20.3 0.971 0.589 ";
    check_cases({
        {"inclination -10: not the orbit of +10", sjis_file({kTka, orbit + " 98.9  45.4 -10.0", kInv5}),
         kat::RunStatus::Failed, at2 + "軌道傾斜角 i の値が範囲外です（0 から 180）: 73-78 カラム \" -10.0\"\n",
         Records({kTka, kTkaHeader, kInv5Out})},
        {"inclination 270: not a fold to 90", sjis_file({kTka, orbit + " 98.9  45.4 270.0"}), kat::RunStatus::Failed,
         at2 + "軌道傾斜角 i の値が範囲外です（0 から 180）: 73-78 カラム \" 270.0\"\n", Records({kTka, kTkaHeader})},
        {"node 400", sjis_file({kTka, orbit + " 98.9 400.0 164.2"}), kat::RunStatus::Failed,
         at2 + "昇交点黄経 Ω の値が範囲外です（0 から 360）: 67-72 カラム \" 400.0\"\n", Records({kTka, kTkaHeader})},
        {"argument of perihelion -1", sjis_file({kTka, orbit + " -1.0  45.4 164.2"}), kat::RunStatus::Failed,
         at2 + "近日点引数 ω の値が範囲外です（0 から 360）: 61-66 カラム \"  -1.0\"\n", Records({kTka, kTkaHeader})},
        // The message names the DATE= line and where its year stands there,
        // not the blank year columns of the line that would take it.
        {"a DATE= year with a fraction gives no dates of 1989",
         sjis_file({kTka, "DATE= 1989.7", "ID22                                        20.3 0.971 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed,
         at3 + "DATE= の年の値が整数ではありません（年のないこの行の年になるはずの値）: 2 行目 7-12 カラム \"1989.7\"\n",
         Records({kTka, "DATE= 1989.7", kTkaHeader})},
        {"a DATE= year with a fraction, further down, as typed there",
         sjis_file({kTka, kTkaHeader, "DATE=  1989.70", kInv5,
                    "ID22                                        20.3 0.971 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed,
         " ファイル in.txt 5 行目: DATE= の年の値が整数ではありません（年のないこの行の年になるはずの値）: 3 行目 8-14 カラム "
         "\"1989.70\"\n",
         Records({kTka, kTkaHeader, "DATE=  1989.70", kInv5Out})},
        {"a year with a fraction", sjis_file({kCo, kEnh, "NQAP01 89.70103 172135 229.10 48.11 .3 44.85"}),
         kat::RunStatus::Failed, at3 + "年の値が整数ではありません: 8-11 カラム \"89.7\"\n", Records({kCo, kEnh})},
    });
    // The closest-approach method takes an inclination of -10 as the
    // direction it is: the same node and perihelion, another plane.
    const Outcome moid = run_memory(sjis_file({kTka, "METHOD=MOID", orbit + " 98.9  45.4 -10.0"}), 1);
    EXPECT_EQ(moid.status, kat::RunStatus::Ok) << moid.errors;
    ASSERT_TRUE(moid.records.has_value());
    EXPECT_EQ(moid.records->size(), 5u);
}

// The bounds of the angles' ranges are angles of the range.
TEST(InputValues, AnglesAtTheirBoundsAreTaken) {
    const Outcome o =
        run_memory(sjis_file({kTka, "ID21                                        20.3 0.971 0.589 360.0   0.0 180.0"}), 1);
    EXPECT_EQ(o.status, kat::RunStatus::Ok) << o.errors;
    ASSERT_TRUE(o.records.has_value());
    EXPECT_GE(o.records->size(), 4u);
}

// A manual-entry answer beyond the columns of its file line is asked again;
// the file then holds the good answer only.
TEST(InputValues, ManualEntryBeginningPointIsNotCut) {
    struct Answer {
        const char* what;
        std::string bad;
        std::string message;  // UTF-8
    } answers[] = {
        {"beyond 20 columns", "139.7000 36.80000 100",
         " 答え \"139.7000 36.80000 100\" は ENH= の行の 5-24 カラムに入りません（20 カラムまで）。\n もう一度入力してください。\n"},
        {"a latitude beyond 90", "139.7 95 100", " 北緯の値が範囲外です（-90 から 90）: 95。もう一度入力してください。\n"},
        {"a height of -6000 km", "139.7 36.8 -6000", " 高度の値が範囲外です（-10 から 1000 km）: -6000。もう一度入力してください。\n"},
        {"a height of 1e10 km", "139.7 36 10000000000", " 高度の値が範囲外です（-10 から 1000 km）: 1e+10。もう一度入力してください。\n"},
        {"two numbers", "139.7 36.8", " 東経,北緯,高度の 3 つの数値を入力してください: \"139.7 36.8\"。もう一度入力してください。\n"},
        {"not a number", "139.7 36.8 high",
         " 東経,北緯,高度の 3 つの数値を入力してください: \"139.7 36.8 high\"。もう一度入力してください。\n"},
    };
    const std::vector<std::string> rest = {"1", "1983 1 3 18 0 0", "228 48 47"};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        std::vector<std::string> typed = {"0", "1", a.bad, "139.7 36.8 100"};
        typed.insert(typed.end(), rest.begin(), rest.end());
        MemoryFiles files;
        MemoryConsole console(typed);
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok) << u8(console.errors);
        EXPECT_EQ(without_summary(u8(console.errors)), a.message);
        ASSERT_EQ(files.files.count("ZKAT"), 1u);
        EXPECT_EQ(files.records("ZKAT").front(), "ENH=139.7 36.8 100      ");
    }
}

// Values without a physical meaning are refused; a result that would print
// as asterisks is a failure of its line, in every mode.
TEST(InputValues, ImpossibleValuesAndUnprintableResults) {
    const std::string no_result = at3 + "上の ENH= の値が範囲外のため、この行は計算しません。\n";
    check_cases({
        {"ENH= latitude 95", sjis_file({kApp, "ENH= 139.7 95 100", kFwd, kEnh, kFwd}), kat::RunStatus::Failed,
         at2 + "ENH=: 北緯の値が範囲外です（-90 から 90）: 95 →この ENH= の下のデータ行は計算しません。\n" + no_result,
         Records({kCo, "ENH= 139.7 95 100", kEnh, kFwdOut})},
        {"ENH= height -6000 km", sjis_file({kApp, "ENH= 139.7 36.8 -6000", kFwd}), kat::RunStatus::Failed,
         at2 + "ENH=: 高度の値が範囲外です（-10 から 1000 km）: -6000 →この ENH= の下のデータ行は計算しません。\n" + no_result,
         Records({kCo, "ENH= 139.7 36.8 -6000"})},
        {"ENH= height 1e10 km", sjis_file({kCo, "ENH= 139.7 36.8 10000000000", kFwd}), kat::RunStatus::Failed,
         at2 + "ENH=: 高度の値が範囲外です（-10 から 1000 km）: 1e+10 →この ENH= の下のデータ行は計算しません。\n" + no_result,
         Records({kCo, "ENH= 139.7 36.8 10000000000"})},
        {"a negative geocentric velocity", sjis_file({kCo, kEnh, "NQAP01 19830103 172135 229.10 48.11 .3 -4.85"}),
         kat::RunStatus::Failed, at3 + "速度の値が範囲外です（0 以上）: 40-44 カラム \"-4.85\"\n", Records({kCo, kEnh})},
        {"a solar longitude of 999.99", sjis_file({kTka, "ID30            999.99                      20.3 0.971 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed, at2 + "太陽黄経の値が範囲外です（0 から 360）: 17-22 カラム \"999.99\"\n",
         Records({kTka, kTkaHeader})},
        {"a year-only line with a time of day",
         sjis_file({kTka, "ID31   1989     203456                      20.3 0.971 0.589  98.9  45.4 164.2"}),
         kat::RunStatus::Failed, at2 + "年だけの行に時刻があります（月日がないため使えません）: 17-22 カラム \"203456\"\n",
         Records({kTka, kTkaHeader})},
        // No node lies at the Earth's distance: the two radiants at the
        // nodes of the orbit moved out to 1 AU meet the Earth faster than
        // the five columns of VG hold. The circular orbit's two result lines
        // are the same, and so is their fault: one message, two lines counted.
        {"an aphelion inside the Earth's orbit: VG beyond its columns",
         sjis_file({kTka, "ID32   1989                                 20.3 0.000 0.589  98.9  45.4 164.2"}), kat::RunStatus::Failed,
         at2 + "結果の値がカラムに入りません: 39-43 カラム \"*****\"（この結果の行は数値として使えません）\n",
         Records({kTka, kTkaHeader, "GAB,I10,SP,R1,CV=  1  2   0.58900   1.01532**********", "彗星の遠日点が地球軌道より内側です。",
                  "GAB,I10,SP,R1,CV=  2  2   0.58900   1.01532**********", "彗星の遠日点が地球軌道より内側です。",
                  "３行目に彗星軌道遠日点での輻射点を出力します。",
                  "ID32   19890729 04     213.0 -15.9 475***** .589 0.000 0.589 180.0 126.2 177.5",
                  "ID32   19890729 04     213.0 -15.9 475***** .589 0.000 0.589 180.0 126.2 177.5",
                  "ID32   19890125 24     213.2 -14.7 446 60.2 .985 0.000 0.985 179.3 126.2 177.5"}),
         " 集計: in.txt 読んだ行 2、結果の行 3、そのまま写した行 1、結果のないデータ行 0、"
         "カラムに入らない値のある結果の行 2（最初は 2 行目）"},
        {"SD beyond its columns, far from the Earth",
         sjis_file({kTka, "FAR              45.40                      99.9 0.00099.990  10.0  20.0  30.0", kInv5}),
         kat::RunStatus::Failed, at2 + "結果の値がカラムに入りません: 35-38 カラム \"****\"（この結果の行は数値として使えません）\n",
         Records({kTka, kTkaHeader, "FAR              45.40 284.0  55.5**** 13.7 1.01 0.000 1.009 347.6  45.4  26.9", kInv5Out})},
    });
}

// A line that holds the numbers of a data line off their columns is
// reported (where its points are, where they belong), counted and copied; a
// UTF-16 file is refused before any output is made; valid Shift-JIS is never
// rewritten as if it were UTF-8.
TEST(InputValues, LinesAndFilesAreNotSilentlyLeftUnread) {
    auto misplaced = [](int line, const std::string& found, const std::string& belong) {
        return " ファイル in.txt " + std::to_string(line) + " 行目: 数値の小数点がデータ行のカラムにありません: 小数点は " + found +
               " カラム\n （データ行は " + belong + " カラム）。この行はそのまま写します。\n";
    };
    const std::string fwd_shifted = " " + kFwd;
    const std::string fwd_velocity = "NQAP01 19830103 172135 227.80 48.16 .3 -46.5";
    // The elements a column to the left (a blank lost before a).
    const std::string inv_shifted = kInv5.substr(0, 30) + kInv5.substr(31);
    const std::string lb_shifted = kLbIn3.substr(1);
    // "TKA" in UTF-16 little-endian (with and without its byte-order mark)
    // and big-endian.
    const std::string tka_le = std::string("T\0K\0A\0\r\0\n\0", 10);
    const std::string utf16 =
        " ファイル in.txt は UTF-16 で書かれているため読めません。\n Shift-JIS か UTF-8 で保存してください。→このファイルの処理を中止します。\n";
    // Half-width katakana "ﾃｷ" (Shift-JIS C3 B7) are also the UTF-8 bytes of
    // a division sign.
    const std::string katakana_id = "\xC3\xB7" "AP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
    const std::string katakana_out = "\xC3\xB7" "AP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";
    check_cases({
        {"a velocity typed a column to the right", sjis_file({kApp, kEnh, fwd_velocity, kFwd}), kat::RunStatus::Failed,
         misplaced(3, "27, 33, 43", "27, 33, 42"), Records({kCo, kEnh, fwd_velocity, kFwdOut}),
         " 集計: in.txt 読んだ行 4、結果の行 1、そのまま写した行 3、結果のないデータ行 0、数値がカラムからずれた行 1（最初は 3 行目）"},
        {"a forward line shifted by a blank", sjis_file({kApp, kEnh, fwd_shifted}), kat::RunStatus::Failed,
         misplaced(3, "28, 34, 43", "27, 33, 42"), Records({kCo, kEnh, fwd_shifted})},
        {"an inverse line whose elements are a column to the left", sjis_file({kTka, inv_shifted, kInv5}), kat::RunStatus::Failed,
         misplaced(2, "20, 46, 50, 56, 64, 70, 76", "51, 57, 65, 71, 77"), Records({kTka, inv_shifted, kTkaHeader, kInv5Out})},
        {"an LB line shifted left", sjis_file({kLb, lb_shifted, kLbIn3}), kat::RunStatus::Failed,
         misplaced(2, "19, 26, 32, 36, 41, 45, 50, 56, 64, 70, 76", "65, 71, 77"),
         Records({kLb, lb_shifted, kLbHeader, kLbOut3})},
        {"words and too few numbers are a comment", sjis_file({kApp, kEnh, "observed 12.5 and 13.5 km/s", kFwd}),
         kat::RunStatus::Ok, "", Records({kCo, kEnh, "observed 12.5 and 13.5 km/s", kFwdOut})},
        {"UTF-16 little-endian with its byte-order mark", "\xFF\xFE" + tka_le, kat::RunStatus::Failed, utf16,
         std::nullopt},
        {"UTF-16 little-endian without a mark", tka_le, kat::RunStatus::Failed, utf16, std::nullopt},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0T\0K\0A\0\r\0\n", 12), kat::RunStatus::Failed, utf16,
         std::nullopt},
        {"half-width katakana stay Shift-JIS", "LB\r\n" + katakana_id + "\r\n", kat::RunStatus::Ok, "",
         Records({kLb, kLbHeader, u8(katakana_out)})},
        {"no data line at all", sjis_file({kTka, "comet list, nothing yet"}), kat::RunStatus::Ok, "",
         Records({kTka, "comet list, nothing yet"}),
         " 集計: in.txt 読んだ行 2、結果の行 0、そのまま写した行 2、結果のないデータ行 0（データ行がありません: 何も計算していません）"},
    });
}

// The summary describes the output file as written: the line that stopped
// the pass is neither copied nor given a result.
TEST(InputValues, SummaryCountsWhatWasWritten) {
    const std::string utf8_stop = std::string("TKA\r\n") + "ω comets\r\n" + "\xF0\x9F\x98\x80 not in Shift-JIS\r\n" + kInv5;
    check_cases({
        {"a keyword line that stops the pass", sjis_file({kTka, "DATE= 198O"}), kat::RunStatus::Failed,
         " 数値として読めません: ファイル in.txt 2 行目 7-10 カラム \"198O\" →プログラム終了。\n", Records({kTka}),
         " 集計: in.txt 読んだ行 2、結果の行 0、そのまま写した行 1、結果のないデータ行 0、2 行目で中止（この行は書かれていません）"},
        {"a data line that stops the pass",
         sjis_file({kApp, kEnh, kFwd, "NQAP01 19830103 172135 227.80 4x.16 .3 46.45", kFwd}), kat::RunStatus::Failed,
         " 数値として読めません: ファイル in.txt 4 行目 30-35 カラム \" 4x.16\" →プログラム終了。\n",
         Records({kCo, kEnh, kFwdOut}),
         " 集計: in.txt 読んだ行 4、結果の行 1、そのまま写した行 2、結果のないデータ行 1（最初は 4 行目）、"
         "4 行目で中止（この行は書かれていません）"},
        {"a line that stops a UTF-8 pass", utf8_stop, kat::RunStatus::Failed,
         " 注意: ファイル in.txt は UTF-8 で書かれているため、Shift-JIS に変換して読みます。\n"
         " ファイル in.txt 3 行目: UTF-8 のファイルとして読めない文字があります。→このファイルの処理を中止します。\n",
         Records({kTka, "ω comets"}),
         " 集計: in.txt 読んだ行 3、結果の行 0、そのまま写した行 2、結果のないデータ行 0、3 行目で中止（この行は書かれていません）"},
    });
}

}  // namespace

namespace {

// A failed write leaves the older output: the summary says the lines it
// counts were not kept, in order and with three threads.
TEST(InputValues, SummaryOfAnOutputThatWasNotWritten) {
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        MemoryFiles files;
        files.files["in.txt"] = sjis_file({kTka, kInv5, kInv5, kInv5});
        files.files["in.tka"] = "older result\r\n";
        files.capacity = 100;  // the header and one result line do not fit
        MemoryConsole console;
        kat::PassOptions options;
        options.jobs = jobs;
        options.block_lines = 2;
        EXPECT_EQ(kat::run_pass(console, files, "in.txt", false, nullptr, options), kat::RunStatus::Failed);
        EXPECT_EQ(files.files["in.tka"], "older result\r\n");
        const std::string summary = summary_of(u8(console.errors));
        EXPECT_TRUE(summary.ends_with("、出力ファイルは書かれていません（前の出力はそのまま）")) << summary;
    }
}

}  // namespace

namespace {

// Manual entry runs the pass on the file it made: a result beyond its
// columns fails the run there too.
TEST(InputValues, ManualEntryResultBeyondItsColumnsFailsTheRun) {
    MemoryFiles files;
    MemoryConsole console({"0", "2", "1989", "0 0.589 98.9 45.4 164.2"});
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Failed);
    EXPECT_NE(u8(console.errors).find(" ファイル ZKAT 3 行目: 結果の値がカラムに入りません: 39-43 カラム \"*****\""),
              std::string::npos)
        << u8(console.errors);
    ASSERT_EQ(files.files.count("ZKAT.tka"), 1u);
}

}  // namespace
