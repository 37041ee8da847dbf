// Tests of the manual data entry: the questions, the file "ZKAT" they make
// (byte for byte, CR LF), failures part-way, and the listing after the pass.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kat.h"
#include "memory_io.h"
#include "sjis.h"
#include "test_support.h"

namespace {

using kat::testing::MemoryConsole;
using kat::testing::without_summary;
using kat::testing::MemoryFiles;
using kat::testing::sjis_lines;

const std::string kAppHeader = "  ID     DATE     UT   AppRad(2000) SD  Vo    a    e     q     ω    Ω     i";
const std::string kCoHeader = "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i";

// The questions, as shown (UTF-8).
const std::string kAskMode = "\n 1:KAT(輻射点,速度→軌道)  2:TKA(軌道→輻射点,速度)\n";
const std::string kAskEnh = " 流星発光点の東経,北緯,高度（例：140 36.5 100）\n";
const std::string kAskKind = " 1:視輻射点,観測速度  2:補正輻射点,地心速度\n";
const std::string kAskTime = " 流星出現時刻（年月日時分秒）（ＵＴ）（例：1983 1 3 18 0 0）\n";
const std::string kAskRadiant = " 輻射点赤経,赤緯,速度（例：228 48 47）\n";
const std::string kAskYear = " 観測年（例：1989）\n";
const std::string kAskOrbit = " 軌道要素 e q ω Ω i （例：0.971 0.589  98.9  45.4 164.2）\n";

const std::string kForwardQuestions = kAskMode + kAskEnh + kAskKind + kAskTime + kAskRadiant;
const std::string kInverseQuestions = kAskMode + kAskYear + kAskOrbit;

// The answers of the worked examples.
const std::vector<std::string> kForwardExample = {"1", "140 36.5 100", "1", "1983 1 3 18 0 0", "228 48 47"};
const std::vector<std::string> kInverseExample = {"2", "1989", "0.971 0.589 98.9 45.4 164.2"};

// Typed answers give the three file lines, byte for byte with CR LF, and
// exactly the questions of their case.
TEST(ManualEntry, AnswersGiveTheFileLines) {
    struct Case {
        std::string what;
        std::vector<std::string> typed;
        std::vector<std::string> file;  // UTF-8
        std::string questions;          // UTF-8
    };
    const Case cases[] = {
        {"forward worked example", kForwardExample,
         {"ENH=140 36.5 100        ", kAppHeader, "       19830103 180000 228.0  48.0     47.0"},
         kForwardQuestions},
        {"forward, corrected values, answers spread over lines with empty lines; "
         "hour 5 gives 05, month 12 stays 12, one-decimal rounding",
         {"", "1", "139.7,36.8,100", "", "2", "1983 12", "", "3 5", "7 9", "228.25,48.04", "", "47.96"},
         {"ENH=139.7,36.8,100      ", kCoHeader, "       19831203 050709 228.3  48.0     48.0"},
         kForwardQuestions},
        {"forward, a velocity of 100 km/s or more does not fit F4.1: the question is asked again",
         {"1", "139.7 36.8 100", "2", "2001 11 18 18 30 0", "153.4 22.0 100", "153.4 22.0 71"},
         {"ENH=139.7 36.8 100      ", kCoHeader, "       20011118 183000 153.4  22.0     71.0"},
         kForwardQuestions + kAskRadiant},
        {"forward, a beginning point beyond 20 columns is asked again (it would be cut); rounding from the "
         "exact binary value (-5.55 is -5.5499..., 11.04 gives 11.0)",
         {"1", "139.7 36.8 100 and more", "139.7 36.8 100 Tokyo", "1", "2020 2 29 0 0 0", "0.04 -5.55 11.04"},
         {"ENH=139.7 36.8 100 Tokyo", kAppHeader, "       20200229 000000   0.0  -5.5     11.0"},
         kAskMode + kAskEnh + kForwardQuestions.substr(kAskMode.size())},
        {"forward, an empty beginning point is asked again (its numbers would be read as 0)",
         {"1", "", "139.7 36.8 100", "1", "1999 11 17 20 15 30", "153 22 71"},
         {"ENH=139.7 36.8 100      ", kAppHeader, "       19991117 201530 153.0  22.0     71.0"},
         kAskMode + kAskEnh + kForwardQuestions.substr(kAskMode.size())},
        {"inverse worked example", kInverseExample,
         {"TKA", kCoHeader,
          "       1989                                      0.971 0.589  98.9  45.4 164.2"},
         kInverseQuestions},
        {"inverse selected by any value but 1, answers over several lines",
         {"0", "", "1862", "0.9595", "", "0.9595 153.0", "139.4 113.5"},
         {"TKA", kCoHeader,
          "       1862                                      0.960 0.960 153.0 139.4 113.5"},
         kInverseQuestions},
        {"inverse, e of 1 and a small q", {"3", "2008", "1 .05 10 20.25 -0.04"},
         {"TKA", kCoHeader,
          "       2008                                      1.000 0.050  10.0  20.3   0.0"},
         kInverseQuestions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryConsole console(c.typed);
        MemoryFiles files;
        EXPECT_EQ(kat::manual_entry(console, files, "0"), "ZKAT");
        EXPECT_EQ(files.records("ZKAT"), sjis_lines(c.file));
        EXPECT_EQ(kat::sjis::to_utf8(console.shown), c.questions);
        EXPECT_TRUE(console.input.empty()) << "answers left unread";
        EXPECT_EQ(console.reads_after_end, 0);
    }
}

// The file line widths the passes rely on: 24 columns for "ENH=", 43 for the
// forward data line, 78 for the inverse data line, with the points where the
// passes look for them.
TEST(ManualEntry, DataLinesHaveTheirPointsInTheTestedColumns) {
    struct Case {
        std::vector<std::string> typed;
        size_t width;
        std::vector<int> points;
    };
    const Case cases[] = {
        {kForwardExample, 43, {27, 33, 42}},
        {kInverseExample, 78, {51, 57, 65, 71, 77}},
    };
    for (const Case& c : cases) {
        MemoryConsole console(c.typed);
        MemoryFiles files;
        kat::manual_entry(console, files, "0");
        auto rec = files.records("ZKAT");
        ASSERT_EQ(rec.size(), 3u);
        EXPECT_EQ(rec[2].size(), c.width);
        for (int col : c.points) EXPECT_EQ(rec[2][static_cast<size_t>(col - 1)], '.') << "column " << col;
        if (c.width == 43) {
            EXPECT_EQ(rec[0].size(), 24u);
        }
    }
}

// The file name is the answer in 20 columns with "ZKAT" in columns 1-4,
// without trailing blanks; the file is started before the first question and
// replaces an old file of that name when the entry ends.
TEST(ManualEntry, FileNameAndReplacementOfAnOldFile) {
    struct Case {
        std::string answer, name;
    };
    const Case cases[] = {
        {"0", "ZKAT"},
        {"0   ", "ZKAT"},
        {"0  xy", "ZKATy"},
        {"0   abc  ", "ZKATabc"},
        {"0   abcdefghijklmnopqrstuvwxyz", "ZKATabcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answer [" + c.answer + "]");
        MemoryConsole console(kInverseExample);
        MemoryFiles files;
        files.files[c.name] = "old content\r\n";
        EXPECT_EQ(kat::manual_entry(console, files, c.answer), c.name);
        EXPECT_EQ(files.log, (std::vector<std::string>{"create " + c.name}));
        ASSERT_EQ(files.records(c.name).size(), 3u);
        EXPECT_EQ(files.records(c.name)[0], "TKA");
    }
}

// A console that converts typed UTF-8 to Shift-JIS, as the UTF-8 terminal
// console does; everything else as the memory console.
class Utf8TypingConsole final : public kat::Console {
public:
    explicit Utf8TypingConsole(std::vector<std::string> typed) : mem(std::move(typed)) {}
    MemoryConsole mem;
    void write(std::string_view s) override { mem.write(s); }
    void write_native(std::string_view s) override { mem.write_native(s); }
    void error(std::string_view s) override { mem.error(s); }
    bool read_line(std::string& line) override { return mem.read_line(line); }
    std::string typed_to_sjis(std::string_view typed) override { return kat::sjis::utf8_to_sjis_lenient(typed); }
};

// The beginning point goes into the file in Shift-JIS and is cut to 20
// columns of Shift-JIS, not 20 bytes of what was typed.
TEST(ManualEntry, BeginningPointIsConvertedThenCut) {
    // "東京" is 6 bytes of UTF-8 but 4 columns of Shift-JIS: the typed text
    // is 21 bytes and fits in 20 columns only after the conversion.
    Utf8TypingConsole console({"1", "139.7 36.8 100 東京", "2", "1983 1 3 18 0 0", "229.1 48.1 44.8"});
    MemoryFiles files;
    kat::manual_entry(console, files, "0");
    auto rec = files.records("ZKAT");
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[0], kat::sjis::from_utf8("ENH=139.7 36.8 100 東京 "));
}

// An answer that is not a number, or the end of the input, stops the entry;
// the file then holds the lines written before, and nothing waits for more.
TEST(ManualEntry, StopsOnABadAnswerOrTheEndOfInput) {
    enum class Stop { BadAnswer, EndOfInput };
    struct Case {
        std::string what;
        std::vector<std::string> typed;
        Stop stop;
        std::string bad_token;           // for BadAnswer
        std::vector<std::string> file;   // UTF-8, lines written before the stop
    };
    const Case cases[] = {
        {"no answer to the first question", {}, Stop::EndOfInput, "", {}},
        {"only empty lines", {"", "", ""}, Stop::EndOfInput, "", {}},
        {"a real where an integer is asked", {"1.5"}, Stop::BadAnswer, "1.5", {}},
        {"no beginning point", {"1"}, Stop::EndOfInput, "", {}},
        {"a word for the kind", {"1", "140 36.5 100", "x"}, Stop::BadAnswer, "x", {"ENH=140 36.5 100        "}},
        {"the time cut short", {"1", "140 36.5 100", "1", "1983 1 3"}, Stop::EndOfInput, "",
         {"ENH=140 36.5 100        ", kAppHeader}},
        {"a word in the radiant", {"1", "140 36.5 100", "1", "1983 1 3 18 0 0", "228 forty 47"}, Stop::BadAnswer,
         "forty", {"ENH=140 36.5 100        ", kAppHeader}},
        {"a real year", {"2", "1989.0"}, Stop::BadAnswer, "1989.0", {"TKA", kCoHeader}},
        {"elements cut short", {"2", "1989", "0.971 0.589"}, Stop::EndOfInput, "", {"TKA", kCoHeader}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryConsole console(c.typed);
        MemoryFiles files;
        if (c.stop == Stop::BadAnswer) {
            try {
                kat::manual_entry(console, files, "0");
                ADD_FAILURE() << "no AnswerError";
            } catch (const kat::AnswerError& e) {
                EXPECT_EQ(e.text, c.bad_token);
            }
            EXPECT_EQ(console.reads_after_end, 0);
        } else {
            EXPECT_THROW(kat::manual_entry(console, files, "0"), kat::EndOfInput);
            EXPECT_EQ(console.reads_after_end, 1);
        }
        ASSERT_EQ(files.files.count("ZKAT"), 1u);
        EXPECT_EQ(files.records("ZKAT"), sjis_lines(c.file));
    }
}

// Through the dialogue, a bad answer or the end of input during the questions
// ends the run with status 1 and a report, and no pass is made.
TEST(ManualEntry, DialogueReportsAStoppedEntry) {
    const std::vector<std::string> typed_cases[] = {
        {"0", "1", "140 36.5 100", "one"},
        {"0", "2", "1989"},
    };
    for (const auto& typed : typed_cases) {
        MemoryConsole console(typed);
        MemoryFiles files;
        EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Failed);
        EXPECT_FALSE(console.errors.empty());
        EXPECT_EQ(files.files.count("ZKAT.kat") + files.files.count("ZKAT.tka"), 0u);
        EXPECT_LE(console.reads_after_end, 1);
    }
}

// ---------------------------------------------------------------------------
// The listing after the pass

// One listed line: one blank and the 78 columns of the record buffer.
std::string listed(const std::string& record) {
    std::string s = " " + record.substr(0, std::min<size_t>(record.size(), 78));
    s.resize(79, ' ');
    return s + "\n";
}

// The listing of two files whose records are known.
std::string expected_listing(const std::string& in_heading, const std::vector<std::string>& in,
                             const std::string& out_heading, const std::vector<std::string>& out) {
    std::string s = "\n [input-file = '" + in_heading + "' ]\n";
    for (const auto& r : in) s += listed(r);
    s += "\n [output-file = '" + out_heading + "' ]\n";
    for (const auto& r : out) s += listed(r);
    return s;
}

std::string crlf(const std::vector<std::string>& records) {
    std::string s;
    for (const auto& r : records) s += r + "\r\n";
    return s;
}

TEST(ManualEntry, ListingShowsBothFilesInSeventyNineColumns) {
    std::string long_line(90, 'x');
    long_line.replace(78, 1, "Y");
    std::vector<std::string> many;
    for (int i = 1; i <= 1005; ++i) many.push_back("line " + std::to_string(i));
    const std::vector<std::string> out_first_1000(many.begin(), many.begin() + 1000);
    const std::string header = kat::sjis::from_utf8(kCoHeader);

    struct Case {
        std::string what, input, output;
        std::vector<std::string> in_records, out_records;
        std::string in_heading, out_heading;
        std::vector<std::string> out_listed;
    };
    const Case cases[] = {
        {"short, Shift-JIS and empty lines padded; a long line cut at 78", "ZKAT", "ZKAT.kat",
         {"TKA", header, ""}, {long_line, ""}, "ZKAT", "ZKAT.kat", {long_line, ""}},
        {"an empty output file; at most 1000 lines", "ZKAT", "ZKAT.tka", {"TKA"}, many, "ZKAT", "ZKAT.tka",
         out_first_1000},
        {"the headings name columns 1-4 and 1-8 of the names", "ZKATy", "ZKATy.kat", {"A"}, {}, "ZKAT",
         "ZKATy.ka", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.files[c.input] = crlf(c.in_records);
        files.files[c.output] = crlf(c.out_records);
        MemoryConsole console;
        kat::list_manual_files(console, files, c.input, c.output);
        EXPECT_EQ(console.shown, expected_listing(c.in_heading, c.in_records, c.out_heading, c.out_listed));
        EXPECT_TRUE(console.errors.empty());
    }
}

// A file that cannot be read again is reported; the other is still listed.
TEST(ManualEntry, ListingReportsAnUnreadableFile) {
    MemoryFiles files;
    files.files["ZKAT"] = "TKA\r\n";
    MemoryConsole console;
    kat::list_manual_files(console, files, "ZKAT", "ZKAT.tka");
    EXPECT_EQ(console.shown, expected_listing("ZKAT", {"TKA"}, "ZKAT.tka", {}));
    EXPECT_NE(console.errors.find("ZKAT.tka"), std::string::npos) << console.errors;
}

// ---------------------------------------------------------------------------
// The whole run: "0", the answers, the pass, the listing

// The run after "0" ends with the listing of ZKAT and of the result file of
// the pass, whatever the pass computed; `check_output` looks at the result.
struct EndToEnd {
    std::string what;
    std::vector<std::string> answers;
    std::string output;
    void (*check_output)(const std::vector<std::string>& zkat, const std::vector<std::string>& out);
};

TEST(ManualEntry, RunListsBothFilesAfterThePass) {
    const EndToEnd cases[] = {
        {"forward worked example", kForwardExample, "ZKAT.kat",
         [](const std::vector<std::string>&, const std::vector<std::string>& out) {
             // The header of apparent values is relabelled; the meteor is
             // reduced into a 78-column result line with the same date.
             ASSERT_EQ(out.size(), 3u);
             EXPECT_EQ(out[0], "ENH=140 36.5 100");
             EXPECT_EQ(out[1], kat::sjis::from_utf8(kCoHeader));
             EXPECT_EQ(out[2].size(), 78u);
             EXPECT_EQ(out[2].substr(0, 23), "       19830103 180000 ");
         }},
        {"forward, corrected values: the meteor is reduced",
         {"1", "139.7 36.8 100", "2", "2001 11 18 18 30 0", "153.4 22.0 71"}, "ZKAT.kat",
         [](const std::vector<std::string>& zkat, const std::vector<std::string>& out) {
             ASSERT_EQ(out.size(), 3u);
             EXPECT_EQ(out[2].size(), 78u);
             EXPECT_EQ(out[2].substr(0, 43), zkat[2]);
         }},
        {"inverse worked example", kInverseExample, "ZKAT.tka",
         [](const std::vector<std::string>&, const std::vector<std::string>& out) {
             ASSERT_GE(out.size(), 3u);
             EXPECT_EQ(out[0], "TKA");
             EXPECT_EQ(out[1], kat::sjis::from_utf8(kCoHeader));
         }},
    };
    for (const EndToEnd& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> typed = {"0"};
        typed.insert(typed.end(), c.answers.begin(), c.answers.end());
        MemoryConsole console(typed);
        MemoryFiles files;
        ASSERT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok) << kat::sjis::to_utf8(console.errors);
        EXPECT_EQ(without_summary(console.errors), "") << kat::sjis::to_utf8(console.errors);
        ASSERT_EQ(files.files.count(c.output), 1u);
        auto zkat = files.records("ZKAT");
        auto out = files.records(c.output);
        c.check_output(zkat, out);
        std::string listing = expected_listing("ZKAT", zkat, c.output, out);
        ASSERT_GE(console.shown.size(), listing.size());
        EXPECT_EQ(kat::sjis::to_utf8(console.shown.substr(console.shown.size() - listing.size())),
                  kat::sjis::to_utf8(listing));
        EXPECT_EQ(console.shown.substr(console.shown.size() - listing.size()), listing);
        EXPECT_TRUE(console.input.empty());
    }
}

}  // namespace
