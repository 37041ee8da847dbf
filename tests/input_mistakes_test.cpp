// Mistakes a user makes by accident and the program must not take silently:
// an input file saved as UTF-8, two inputs of one run that share an output
// name, a mistyped name at the prompt, a file name holding control bytes, and
// the summary that tells how many lines got a result.
#include <gtest/gtest.h>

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

// UTF-8 lines as a file: CR LF after each, optionally with a byte-order mark.
std::string utf8_file(const std::vector<std::string>& lines, bool bom) {
    std::string s = bom ? "\xEF\xBB\xBF" : "";
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}


// An inverse table with kanji in a comment and half-width katakana in the
// identifier columns of a data line: one byte each in Shift-JIS, three in
// UTF-8, so a file read without conversion has its columns shifted.
const std::vector<std::string> kInverse = {
    "TKA",
    "# 彗星 55P/テンペル・タットル (しし座流星群)",
    "ﾃﾝﾍﾟﾙ  19981117 190000                      10.3 0.906 0.976 172.5 235.3 162.5",
    "ﾃﾝﾍﾟﾙ           235.30                      10.3 0.906 0.976 172.5 235.3 162.5",
};

struct PassRun {
    kat::RunStatus status;
    std::string output;  // the output file's bytes
    std::string errors;  // UTF-8
};

PassRun run_file(const std::string& content, const std::string& output_name) {
    MemoryFiles files;
    files.files["in.txt"] = content;
    MemoryConsole console;
    PassRun r;
    r.status = kat::run_pass(console, files, "in.txt");
    r.output = files.files.count(output_name) ? files.files[output_name] : "<none>";
    r.errors = u8(console.errors);
    return r;
}

}  // namespace

// A UTF-8 file, with or without a byte-order mark, gives byte for byte the
// output of the same table in Shift-JIS, with a notice; the mark does not
// hide the mode line.
TEST(InputEncoding, Utf8FilesAreConvertedBeforeTheColumnsAreRead) {
    const PassRun reference = run_file(sjis_file(kInverse), "in.tka");
    ASSERT_EQ(reference.status, kat::RunStatus::Ok) << reference.errors;
    ASSERT_EQ(without_summary(reference.errors), "");
    ASSERT_NE(reference.output.find(kat::sjis::from_utf8("ﾃﾝﾍﾟﾙ  19981117 19")), std::string::npos);
    for (bool bom : {false, true}) {
        SCOPED_TRACE(bom ? "with a byte-order mark" : "without a byte-order mark");
        const PassRun r = run_file(utf8_file(kInverse, bom), "in.tka");
        EXPECT_EQ(r.status, kat::RunStatus::Ok);
        EXPECT_EQ(r.output, reference.output);
        EXPECT_EQ(without_summary(r.errors),
                  " 注意: ファイル in.txt は UTF-8 で書かれているため、Shift-JIS に変換して読みます。\n");
    }
}

// Shift-JIS files are never taken for UTF-8 (no notice, the bytes as they
// are), and plain ASCII reads the same either way.
TEST(InputEncoding, ShiftJisAndAsciiFilesAreReadAsTheyAre) {
    const std::vector<std::string> lines = {"LB", "# ｺﾒﾝﾄ 近日点の方向 ω Ω",
                                            "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5"};
    const PassRun r = run_file(sjis_file(lines), "in.lb");
    EXPECT_EQ(r.status, kat::RunStatus::Ok);
    EXPECT_EQ(without_summary(r.errors), "");
    EXPECT_NE(r.output.find(kat::sjis::from_utf8("# ｺﾒﾝﾄ 近日点の方向 ω Ω\r\n")), std::string::npos);
}

// A line of a UTF-8 file that cannot be converted (a character Shift-JIS does
// not have, or a broken sequence) stops the pass with its line named; the
// lines before it are kept.
TEST(InputEncoding, Utf8LineWithoutAShiftJisFormStopsThePass) {
    for (const std::string bad : {"# 流星 \xF0\x9F\x8C\xA0", "# 流星 \xE6\xB5"}) {
        const PassRun r = run_file(utf8_file(std::vector<std::string>{kInverse[0], kInverse[1], bad, kInverse[2]}, false), "in.tka");
        EXPECT_EQ(r.status, kat::RunStatus::Failed);
        EXPECT_NE(r.errors.find(" ファイル in.txt 3 行目: UTF-8 のファイルとして読めない文字があります。"), std::string::npos)
            << r.errors;
        EXPECT_EQ(r.output, sjis_file({kInverse[0], kInverse[1]}));
    }
}

// Two inputs of one run whose output names coincide: the later is refused
// with both inputs named, the earlier result stays, the run fails; other
// files of the run are still processed.
TEST(RunFiles, ALaterInputMayNotReplaceAnOutputOfTheSameRun) {
    const std::vector<std::string> lb = {"LB", "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5"};
    struct Case {
        std::vector<std::string> names;
        std::string shared;
    } cases[] = {
        {{"obs.1.txt", "obs.2.txt", "other.txt"}, "obs.lb xt"},
        {{"run 1.txt", "run 2.txt", "other.txt"}, "run.lb xt"},
    };
    for (const auto& c : cases) {
        MemoryFiles files;
        files.files[c.names[0]] = sjis_file(lb);
        files.files[c.names[1]] = sjis_file({"LB", "# the second table"});
        files.files[c.names[2]] = sjis_file(lb);
        MemoryConsole console;
        EXPECT_EQ(kat::run_files(console, files, c.names), kat::RunStatus::Failed) << c.shared;
        ASSERT_EQ(kat::output_name(c.names[0], ".lb "), c.shared);
        EXPECT_EQ(files.records(c.shared).size(), 3u) << "the first input's result was replaced";
        EXPECT_EQ(files.files.count("other.lb"), 1u);
        EXPECT_EQ(without_summary(u8(console.errors)),
                  " 出力ファイル " + c.shared + " は、この実行で入力ファイル " + c.names[0] +
                      " の結果を書いたばかりです。入力ファイル " + c.names[1] + " の結果で置き換えないよう、処理しません。\n");
    }
}

// At a terminal a name that cannot be opened is asked again; from a pipe the
// run ends with status 1 as before.
TEST(Dialogue, AMistypedNameIsAskedAgainAtATerminal) {
    for (bool terminal : {true, false}) {
        MemoryFiles files;
        files.files["good.txt"] = sjis_file({"LB", "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5"});
        MemoryConsole console({"goood.txt", "good.txt"});
        console.terminal = terminal;
        const kat::RunStatus st = kat::run_dialogue(console, files);
        EXPECT_NE(console.errors.find("goood.txt (No such file or directory)"), std::string::npos);
        if (terminal) {
            EXPECT_EQ(st, kat::RunStatus::Ok);
            EXPECT_EQ(files.files.count("good.lb"), 1u);
        } else {
            EXPECT_EQ(st, kat::RunStatus::Failed);
            EXPECT_EQ(console.input.size(), 1u);  // the second answer was never read
        }
    }
}

// Control bytes of a file name never reach the terminal raw.
TEST(Messages, ControlBytesOfAFileNameAreShownByName) {
    MemoryFiles files;
    MemoryConsole console;
    EXPECT_EQ(kat::run_pass(console, files, "a\x1b]0;owned\x07.txt"), kat::RunStatus::Failed);
    EXPECT_EQ(console.errors.find('\x1b'), std::string::npos);
    EXPECT_EQ(console.errors.find('\x07'), std::string::npos);
    EXPECT_NE(console.errors.find("a<ESC>]0;owned<0x07>.txt"), std::string::npos) << console.errors;
}

// The summary of each mode counts what the pass did with its lines.
TEST(PassSummary, CountsLinesResultsCopiesAndUnreducedLines) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string output;
        std::string summary;
    } cases[] = {
        {"LB",
         {"LB", "# comment", "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5"},
         "in.lb",
         " 集計: in.txt 読んだ行 3、結果の行 1、そのまま写した行 2、結果のないデータ行 0\n"},
        {"inverse, two results of one line and an orbit that cannot be computed",
         {"TKA", "ID                                          20.3 0.971 0.589  98.9  45.4 164.2",
          "Q0                                          20.3 0.971 0.000  98.9  45.4 164.2"},
         "in.tka",
         " 集計: in.txt 読んだ行 3、結果の行 2、そのまま写した行 1、結果のないデータ行 1（最初は 3 行目）\n"},
    };
    for (const auto& c : cases) {
        const PassRun r = run_file(sjis_file(c.lines), c.output);
        EXPECT_EQ(r.errors, c.summary) << c.what;
        EXPECT_EQ(r.status, c.summary.find("データ行 0\n") != std::string::npos ? kat::RunStatus::Ok
                                                                                : kat::RunStatus::Failed)
            << c.what;
    }
}

// An answer longer than 4096 bytes is refused with a message: asked again at
// the prompt of a terminal, the end of the run from a pipe, the end of the
// pass at a question of the pass (which then writes no output).
TEST(Dialogue, AnAnswerLongerThan4096BytesIsRefused) {
    const std::string lb = "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5";
    const std::string refusal = " 入力が長すぎるため受け付けません（4096 バイトまで）。\n";
    for (bool terminal : {true, false}) {
        MemoryFiles files;
        files.files["good.txt"] = sjis_file({"LB", lb});
        MemoryConsole console({std::string(5000, 'x'), "good.txt"});
        console.terminal = terminal;
        const kat::RunStatus st = kat::run_dialogue(console, files);
        EXPECT_EQ(without_summary(u8(console.errors)), refusal);
        EXPECT_EQ(st, terminal ? kat::RunStatus::Ok : kat::RunStatus::Failed);
        EXPECT_EQ(files.files.count("good.lb"), terminal ? 1u : 0u);
    }
    MemoryFiles files;
    files.files["m.txt"] = sjis_file({"  ID     DATE     UT   Co.Rad(2000) SD  VG",
                                      "NQAP01 19830103 172135 229.10 48.11 .3 44.85"});
    MemoryConsole console({std::string(5000, '1')});
    EXPECT_EQ(kat::run_pass(console, files, "m.txt"), kat::RunStatus::Failed);
    EXPECT_EQ(without_summary(u8(console.errors)),
              refusal + " 答えが得られずに処理が終わったため、出力ファイル m.kat は書いていません\n （元のファイルはそのままです）。\n");
    EXPECT_EQ(files.files.count("m.kat"), 0u);
}
