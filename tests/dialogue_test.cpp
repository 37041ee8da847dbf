// The main dialogue, the classification of input files, output names, the
// keyword helpers free_numbers and copy_line, and the perihelion-direction pass.
#include <gtest/gtest.h>

#include "kat.h"
#include "perihelion.h"
#include "perihelion_mode.h"
#include "memory_io.h"
#include "sjis.h"
#include "test_support.h"

using kat::testing::MemoryConsole;
using kat::testing::without_summary;
using kat::testing::MemoryFiles;
using kat::testing::sjis_file;
using kat::testing::sjis_lines;

namespace {

const std::string kPrompt = kat::sjis::from_utf8(" ﾌｧｲﾙ名  0:データ手入力  ?:説明  :");

// The LB example of the help pages: input and the expected output records.
const std::vector<std::string> kLbInput = {
    "LB",
    "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
};
const std::vector<std::string> kLbOutput = {
    "LB",
    "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β",
    "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
};

}  // namespace

TEST(FreeNumbers, ScansBlankOrCommaSeparatedNumbers) {
    struct Case {
        const char* text;
        int count;
        std::array<double, 6> v;
    } cases[] = {
        {" 139.7 36.8 100", 3, {139.7, 36.8, 100, 0, 0, 0}},
        {"", 0, {0, 0, 0, 0, 0, 0}},
        {"1,2", 2, {1, 2, 0, 0, 0, 0}},
        {"2.5", 1, {2.5, 0, 0, 0, 0, 0}},
        {"x", 1, {0, 0, 0, 0, 0, 0}},
        {"139.7,36.8,100", 3, {139.7, 36.8, 100, 0, 0, 0}},
        {"1 2 3 4 5 6 7 8", 8, {1, 2, 3, 4, 5, 6}},  // a seventh number has no place
        {"-1.5 +2", 2, {-1.5, 2, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        kat::FreeNumbers g = kat::free_numbers(c.text, 40);
        EXPECT_EQ(g.count, c.count) << c.text;
        for (size_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(g.v[k], c.v[k]) << c.text << " value " << k + 1;
    }
    // A number that runs past the scanned columns is counted but keeps 0.
    kat::FreeNumbers cut = kat::free_numbers(std::string(38, ' ') + "12345", 40);
    EXPECT_EQ(cut.count, 1);
    EXPECT_EQ(cut.v[0], 0.0);
}

TEST(OutputName, ExtensionRule) {
    struct Case {
        const char* in;
        const char* ext;
        const char* want;
    } cases[] = {
        {"data.txt", ".kat", "data.kat"},
        {"data", ".kat", "data.kat"},
        {"a.b.c", ".kat", "a.kat"},
        {"my.data.txt", ".kat", "my.kata.txt"},
        {".hidden", ".kat", ".hidden.kat"},
        {"data.txt", ".lb ", "data.lb"},
        {"tka", ".tka", "tka.tka"},
        {"obs.2013/meteors", ".kat", "obs.2013/meteors.kat"},  // a dotted folder is left alone
        {"dir/a.b", ".lb ", "dir/a.lb"},
        {"a_very_long_file_name_of_meteors.txt", ".kat", "a_very_long_file_name_of_meteors.kat"},
        {"01", ".kat", "01.kat"},
    };
    for (const auto& c : cases) EXPECT_EQ(kat::output_name(c.in, c.ext), c.want) << c.in;
}

TEST(PerihelionLine, PerihelionPoint) {
    struct Case {
        double w, node, i, lambda, beta;
    } cases[] = {
        {171.2, 283.0, 76.5, 100.9, 8.6}, {0, 123.0, 40, 123.0, 0},  {90, 0, 30, 90, 30},
        {270, 0, 30, 270, -30},           {0, 0, 0, 0, 0},           {180, 10, 150, 190, 0},
    };
    for (const auto& c : cases) {
        kat::PerihelionPoint pd = kat::perihelion_direction(c.w, c.node, c.i);
        EXPECT_NEAR(pd.lambda_deg, c.lambda, 0.05) << c.w << " " << c.node << " " << c.i;
        EXPECT_NEAR(pd.beta_deg, c.beta, 0.05) << c.w << " " << c.node << " " << c.i;
    }
}

TEST(PerihelionLine, OutputLines) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
         "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6"},
        {"NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
         "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6"},
        {"NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
         "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6"},
        // 23:59:00 is 0.9993 of a day, which rounds to 1.00: .00 of the next day.
        {"NQAP01 19830103 235900 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
         "01 19830104.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6"},
        // Two decimals of the declination: its last digit is not copied.
        {"NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6",
         "01 19830103.72 229.10 48.1 44.856.58 0.851 0.978 171.2 283.0  76.6 100.9   8.6"},
    };
    for (const auto& c : cases) {
        std::string line(c.in);
        line.resize(78, ' ');
        std::string out = kat::perihelion_line(line);
        EXPECT_EQ(out, c.want) << c.in;
        EXPECT_EQ(out.size(), 78u);
    }
}

TEST(Dialogue, LbPassThroughThePromptAndTheCommandLine) {
    for (bool typed : {true, false}) {
        MemoryFiles files;
        files.files["lbdata.txt"] = sjis_file(kLbInput);
        files.files["lbdata.lb"] = "old content";
        MemoryConsole console({"lbdata.txt"});
        kat::RunStatus st = typed ? kat::run_dialogue(console, files) : kat::run_pass(console, files, "lbdata.txt");
        EXPECT_EQ(st, kat::RunStatus::Ok);
        EXPECT_EQ(files.records("lbdata.lb"), sjis_lines(kLbOutput));
        std::string expect_shown = std::string(typed ? kPrompt : "") + "\n output-file = lbdata.lb" + std::string(11, ' ') + "\n";
        EXPECT_EQ(console.shown, expect_shown);
        // The new output replaced the old one.
        ASSERT_EQ(files.log.size(), 1u);
        EXPECT_EQ(files.log[0], "create lbdata.lb");
    }
}

TEST(Dialogue, PromptAnswers) {
    // Empty answer, a leading blank and end of input end the run; nothing is made.
    for (std::vector<std::string> typed :
         {std::vector<std::string>{""}, std::vector<std::string>{" lbdata.txt"}, std::vector<std::string>{}}) {
        MemoryFiles files;
        files.files["lbdata.txt"] = sjis_file(kLbInput);
        MemoryConsole console(typed);
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
        EXPECT_EQ(files.files.size(), 1u);
        EXPECT_TRUE(files.log.empty());
        EXPECT_TRUE(console.errors.empty());
    }
    // "01" is a file name, not the manual entry.
    MemoryFiles files;
    files.files["01"] = sjis_file(kLbInput);
    MemoryConsole console({"01"});
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
    EXPECT_EQ(files.records("01.lb"), sjis_lines(kLbOutput));
}

TEST(Dialogue, FirstLineSelectsTheMode) {
    struct Case {
        const char* first;
        const char* out;  // output name, "" when the line is a forward line
    } cases[] = {
        {"LB", "m.lb"}, {"LB  comment", "m.lb"}, {"lb", "m.lb"}, {"TKA", "m.tka"}, {"tka", "m.tka"},
        {"TKA comet list", "m.tka"},
    };
    for (const auto& c : cases) {
        MemoryFiles files;
        files.files["m.txt"] = sjis_file({c.first, "just a comment"});
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "m.txt"), kat::RunStatus::Ok) << c.first;
        ASSERT_TRUE(files.files.count(c.out)) << c.first;
        EXPECT_EQ(files.records(c.out), (std::vector<std::string>{c.first, "just a comment"})) << c.first;
    }
    // "Tka", "LBX" and "Lb" are forward files: the output is ".kat".
    for (const char* first : {"Tka", "LBX", "Lb"}) {
        MemoryFiles files;
        files.files["m.txt"] = sjis_file({first});
        MemoryConsole console;
        kat::run_pass(console, files, "m.txt");
        EXPECT_TRUE(files.files.count("m.kat")) << first;
    }
}

TEST(Dialogue, DebugLines) {
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"DEBUG=2.5", " DEBUG= 3"}, {"DEBUG=", " DEBUG= 0"}, {"DEBUG=1.6", " DEBUG= 2"},
        {"DEBUG=-1", " DEBUG= 0"},  {"DEBUG=123", " DEBUG=**"},
    };
    for (const auto& c : cases) {
        MemoryFiles files;
        files.files["d.txt"] = sjis_file({"LB", c.line});
        MemoryConsole console;
        kat::run_pass(console, files, "d.txt");
        auto lines = console.lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.shown) << c.line;
        EXPECT_EQ(files.records("d.lb").back(), c.line);
    }
    // Level 1 echoes every line after it, in 78 columns behind one blank.
    MemoryFiles files;
    files.files["d.txt"] = sjis_file({"LB", "DEBUG=1", "comment"});
    MemoryConsole console;
    kat::run_pass(console, files, "d.txt");
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], " " + std::string("DEBUG=1") + std::string(71, ' '));
    EXPECT_EQ(lines[4], " comment" + std::string(71, ' '));
}

TEST(Dialogue, LbHeadersAndCopiedLines) {
    MemoryFiles files;
    files.files["h.txt"] = sjis_file({
        "LB",
        "comment with trailing blanks   ",
        "",
        "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "  ID     DATE(UT)  second header",
        "NQAP02 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "a forward line without points in 65 71 77",
    });
    MemoryConsole console;
    ASSERT_EQ(kat::run_pass(console, files, "h.txt"), kat::RunStatus::Ok);
    std::vector<std::string> want = sjis_lines({
        "LB",
        "comment with trailing blanks",
        "",
        "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β",
        "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
        "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β",
        "02 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
        "a forward line without points in 65 71 77",
    });
    EXPECT_EQ(files.records("h.lb"), want);
    // The LB header is 77 columns of Shift-JIS.
    EXPECT_EQ(want[3].size(), 77u);
}

TEST(Dialogue, EveryLineIsProcessedAndLongLinesAreCut) {
    // No line cap: 12000 data lines give 12000 results.
    std::string in = "LB\r\n";
    for (int k = 0; k < 12000; ++k)
        in += "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\r\n";
    MemoryFiles files;
    files.files["big.txt"] = in;
    MemoryConsole console;
    ASSERT_EQ(kat::run_pass(console, files, "big.txt"), kat::RunStatus::Ok);
    EXPECT_EQ(files.records("big.lb").size(), 12002u);
    EXPECT_EQ(without_summary(console.errors), "");
    // Of a 90-column line only columns 1 to 78 are seen, and the user is told;
    // a double-byte character cut by column 78 leaves a blank, not half a
    // character; trailing blanks beyond 78 do not count.
    MemoryFiles f2;
    f2.files["c.txt"] = sjis_file({"LB", std::string(78, 'x') + "0123456789AB", std::string(77, 'y') + "ω",
                                   std::string(78, 'z') + "      "});
    MemoryConsole c2;
    EXPECT_EQ(kat::run_pass(c2, f2, "c.txt"), kat::RunStatus::Ok);
    auto recs = f2.records("c.lb");
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[1], std::string(78, 'x'));
    EXPECT_EQ(recs[2], std::string(77, 'y'));
    EXPECT_EQ(recs[3], std::string(78, 'z'));
    EXPECT_EQ(without_summary(c2.errors), " " + kat::sjis::from_utf8("注意: ファイル c.txt には 78 カラムを超える行が 2 行あります（最初は 2 行目）。"
                                                    "79 カラム以降は読まれていません。") + "\n");
}

TEST(Dialogue, FileFaults) {
    {  // Missing input: message with the name and the reason, no output made.
        MemoryFiles files;
        MemoryConsole console({"missing.txt"});
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Failed);
        EXPECT_NE(console.errors.find("missing.txt"), std::string::npos);
        EXPECT_NE(console.errors.find("No such file or directory"), std::string::npos);
        EXPECT_TRUE(files.files.empty());
    }
    {  // Empty input: said, the run fails, no output made and an old one left.
        MemoryFiles files;
        files.files["empty.txt"] = "";
        files.files["empty.kat"] = "old";
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "empty.txt"), kat::RunStatus::Failed);
        EXPECT_EQ(files.files.size(), 2u);
        EXPECT_EQ(files.files["empty.kat"], "old");
        EXPECT_EQ(console.shown, "");
        EXPECT_EQ(console.errors, " " + kat::sjis::from_utf8("入力ファイルが空です: empty.txt") + "\n");
    }
    {  // The output name equals the input name: nothing is deleted or made.
        MemoryFiles files;
        files.files["a.lb"] = sjis_file(kLbInput);
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "a.lb"), kat::RunStatus::Failed);
        EXPECT_EQ(files.files["a.lb"], sjis_file(kLbInput));
        EXPECT_TRUE(files.log.empty());
        EXPECT_NE(console.errors.find("a.lb"), std::string::npos);
    }
    {  // The output cannot be created.
        MemoryFiles files;
        files.files["p.txt"] = sjis_file(kLbInput);
        files.uncreatable.insert("p.lb");
        MemoryConsole console;
        EXPECT_EQ(kat::run_pass(console, files, "p.txt"), kat::RunStatus::Failed);
        EXPECT_NE(console.errors.find("p.lb"), std::string::npos);
        EXPECT_NE(console.errors.find("Permission denied"), std::string::npos);
    }
}

TEST(Dialogue, ConversionErrorNamesFileLineColumnsAndKeepsEarlierLines) {
    MemoryFiles files;
    files.files["bad.txt"] = sjis_file({
        "LB",
        "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 17x.2 283.0  76.5",
        "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    });
    MemoryConsole console;
    EXPECT_EQ(kat::run_pass(console, files, "bad.txt"), kat::RunStatus::Failed);
    auto recs = files.records("bad.lb");
    ASSERT_EQ(recs.size(), 3u);  // the LB line, the header and the first result
    EXPECT_EQ(recs[2], "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6");
    std::string want = " " + kat::sjis::from_utf8("数値として読めません: ファイル bad.txt 3 行目 61-66 カラム \" 17x.2\" →プログラム終了。") + "\n";
    EXPECT_EQ(without_summary(console.errors), want);
}

TEST(Dialogue, HelpShowsTheBannerAndAsksAgain) {
    MemoryFiles files;
    // Seven answers for the pauses of the help pages, then an empty answer.
    MemoryConsole console({"?", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
    auto lines = console.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], kPrompt);
    EXPECT_EQ(lines[1], std::string(kat::banner()));
    EXPECT_EQ(lines[1].size(), 79u);
    EXPECT_EQ(lines.back(), kPrompt);  // asked again after the help
    EXPECT_TRUE(files.files.empty());
}

TEST(ShiftJis, TextsAreWrittenAsCodePage932Bytes) {
    // The prompt: half-width katakana are single bytes, the rest double-byte.
    EXPECT_EQ(kPrompt,
              " \xcc\xa7\xb2\xd9\x96\xbc  0:\x83\x66\x81\x5b\x83\x5e\x8e\xe8\x93\xfc\x97\xcd  ?:\x90\xe0\x96\xbe  :");
    // The full-width tilde of the column rulers is 0x8160 in code page 932.
    EXPECT_EQ(kat::sjis::from_utf8("～ωΩλβ→"), "\x81\x60\x83\xd6\x83\xb6\x83\xc9\x83\xc0\x81\xa8");
    EXPECT_EQ(kat::sjis::to_utf8(kat::sjis::from_utf8("視輻射点,観測速度 (2000.0)")), "視輻射点,観測速度 (2000.0)");
    // Bytes that are not Shift-JIS never stop a console echo.
    EXPECT_EQ(kat::sjis::to_utf8("ab\x82"), "ab\xEF\xBF\xBD");
    EXPECT_THROW(kat::sjis::from_utf8("²"), std::invalid_argument);
}
