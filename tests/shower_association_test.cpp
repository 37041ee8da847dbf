// The shower association of result files: which lines of forward, inverse
// and LB result files are orbits and what their elements are, the table's
// columns under its header, the value of --showers, and the pass over
// in-memory files (the list missing or damaged, outputs that would replace
// an input or each other). The associations themselves are compared with the
// module's nearest_showers in python/tests/test_showers_cli.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout.h"
#include "memory_io.h"
#include "shower_pass.h"
#include "shower_records.h"

using namespace kat;
using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;
using kat::testing::sjis_file;

namespace {

// Result lines as the passes write them (docs/file-layouts.md, examples/).
const std::string kForward = "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.80 0.856 0.978 171.3 283.0  76.6";
// The first 16 columns are blank because these results carry no identifier, so the test below
// expects an empty one. The elements stand in the same columns as in kForward, e in 49-54 up to
// inclination in 73-78.
const std::string kInverse = "                207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  80.1  27.3 165.0";
// In both LB forms e stands in columns 37-42, twelve to the left of the forward layout, and the
// inclination ends in column 66. The table kind must therefore be known before a line can be read.
const std::string kLbDate = "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";
const std::string kLbLongitude = "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6";

// Brings a line to exactly kLineWidth characters, so fixed columns can be addressed even in a
// short line such as "TKA". A longer line would be cut without notice.
std::string record(std::string line) {
    line.resize(kLineWidth, ' ');
    return line;
}

// Each case feeds its `above` lines first, because the columns of an orbit line depend on the
// table it stands in. The last case shows that "TKA" after "LB" ends the LB columns: the forward
// line is accepted again, with e taken from 49-54.
TEST(ResultOrbitLines, ElementsOfEachTable) {
    struct Case {
        const char* what;
        std::vector<std::string> above;  // lines before, setting the table
        std::string line;
        double e, q, peri, node, incl;
        const char* id;
    } cases[] = {
        {"forward result", {}, kForward, 0.856, 0.978, 171.3, 283.0, 76.6, "NQAP01"},
        {"inverse result", {"TKA"}, kInverse, 0.971, 0.589, 80.1, 27.3, 165.0, ""},
        {"LB result, date form", {"LB"}, kLbDate, 0.851, 0.978, 171.2, 283.0, 76.5, "01 198"},
        {"LB result, solar longitude", {"LB"}, kLbLongitude, 0.851, 0.978, 171.2, 283.0, 76.5, "NQAP01"},
        {"forward result below an LB table's end", {"LB", "TKA"}, kForward, 0.856, 0.978, 171.3, 283.0, 76.6,
         "NQAP01"},
    };
    for (const Case& c : cases) {
        // A new state for each case, since a table set by one case would otherwise decide how the
        // next is read.
        ResultTableState state;
        // The call does two things: it classifies the line and updates `state`. Table marks must
        // return false and still have their effect on the lines that follow.
        for (const std::string& l : c.above) EXPECT_FALSE(is_result_orbit_line(record(l), state)) << c.what;
        const std::string line = record(c.line);
        ASSERT_TRUE(is_result_orbit_line(line, state)) << c.what;
        // Valid only after is_result_orbit_line has accepted the line, as that call leaves the
        // right table in `state`.
        const Orbit o = read_result_orbit(line, state.table);
        EXPECT_EQ(o.e, c.e) << c.what;
        EXPECT_EQ(o.q_au, c.q) << c.what;
        EXPECT_EQ(o.peri_deg, c.peri) << c.what;
        EXPECT_EQ(o.node_deg, c.node) << c.what;
        EXPECT_EQ(o.incl_deg, c.incl) << c.what;
        // The date form of LB has no separate identifier field as wide as this one, so the text
        // runs into the date: "01 19830103.72" gives "01 198".
        EXPECT_EQ(result_identifier(line, state.table), c.id) << c.what;
    }
}

// A result line of one table must not pass as an orbit of another. Read with the LB columns, the e
// field of kForward would be ".3 44.", and kLbDate read as a forward line would give 171.2 for e.
TEST(ResultOrbitLines, LinesThatAreNotOrbits) {
    struct Case {
        const char* what;
        std::vector<std::string> above;
        std::string line;
    } cases[] = {
        {"a forward input line", {}, "NQAP01 19830103 172135 229.1  48.1  .3 44.8"},
        {"a header", {}, "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q"},
        {"an LB result read as a forward table", {}, kLbDate},
        {"a forward result read as an LB table", {"LB"}, kForward},
        {"a message line", {"TKA"}, "      *** no solution"},
    };
    for (const Case& c : cases) {
        ResultTableState state;
        // Only the effect on `state` is wanted here, so the result is dropped.
        for (const std::string& l : c.above) is_result_orbit_line(record(l), state);
        EXPECT_FALSE(is_result_orbit_line(record(c.line), state)) << c.what;
    }
}

// One state goes through all three headers, so each check also shows what the earlier lines left
// behind.
TEST(ResultOrbitLines, EquinoxOfTheForwardHeader) {
    ResultTableState state;
    is_result_orbit_line(record("  ID     DATE     UT   Co.Rad(1950) SD  VG"), state);
    EXPECT_EQ(state.equinox, 1950.0);
    // A line that only looks like a header (no kind mark) leaves it.
    is_result_orbit_line(record("  ID     DATE     UT   XXXXXX(2000)"), state);
    EXPECT_EQ(state.equinox, 1950.0);
    // "AppRad" with "Vo" counts as a header just as "Co.Rad" with "VG" does, and the later header
    // replaces the 1950 kept so far.
    is_result_orbit_line(record("  ID     DATE     UT   AppRad(2000) SD  Vo"), state);
    EXPECT_EQ(state.equinox, 2000.0);
}

// Recognising a line and reading it are separate steps: the damaged line still counts as an orbit,
// and the fault appears as an exception from read_result_orbit. Here e becomes "0.8x6".
TEST(ResultOrbitLines, AFieldThatIsNotANumberNamesItsColumns) {
    std::string line = record(kForward);
    line[52] = 'x';  // column 53, in e (49-54)
    ResultTableState state;
    ASSERT_TRUE(is_result_orbit_line(line, state));
    try {
        read_result_orbit(line, state.table);
        FAIL() << "read a field with a letter";
    } catch (const layout::ConversionError& e) {
        // The error gives the limits of the whole field, counted from 1 and both inclusive, not
        // the position of the bad letter (column 53).
        EXPECT_EQ(e.first_col, 49);
        EXPECT_EQ(e.last_col, 54);
    }
}

// Each label of the header ends in the last column of its field: there a
// full field has its last character and a short one (right-aligned) too,
// and the column after it is blank in a line of short fields.
TEST(AssociationTable, HeaderLabelsEndWithTheirFields) {
    // `full` has values that fill their fields and `shortest` has one-digit ones, so together they
    // show both ends of each right-aligned column. The lower-case name lets find('n') below hit
    // the start of the name and nothing before it.
    ShowerListEntry full, shortest;
    full.code = shortest.code = "QUA";
    full.iau_number = 99999, full.solution = 999, full.name = std::string(38, 'n');
    shortest.iau_number = 7, shortest.solution = 0, shortest.name = "n";
    const std::string wide = association_line(999999, "ABCDEFG", 999, full, 9.9999);
    const std::string narrow = association_line(3, "A", 1, shortest, 0.0132);
    for (const DCriterion which : {DCriterion::SouthworthHawkins, DCriterion::Drummond, DCriterion::Jopek}) {
        const std::string header = association_header(which);
        for (const std::string_view label : {std::string_view("LINE"), std::string_view("N"),
                                             std::string_view("CODE"), std::string_view("IAU"),
                                             std::string_view("AD"), criterion_label(which)}) {
            // The blanks on both sides keep "N" from matching inside "LINE" or "NAME". `at` is the
            // position of the leading blank, so adding the label's length gives its last
            // character: " N " found at 15 puts N at index 16.
            const std::size_t at = header.find(std::string(" ") + std::string(label) + " ");
            ASSERT_NE(at, std::string::npos) << label << ": " << header;
            const std::size_t last = at + label.size();  // 0-based column of the label's last character
            EXPECT_NE(wide[last], ' ') << label << "\n" << header << "\n" << wide;
            EXPECT_NE(narrow[last], ' ') << label << "\n" << header << "\n" << narrow;
            // Checked only for the narrow line, because full fields may touch: IAU number 99999 is
            // followed directly by solution 999.
            EXPECT_EQ(narrow[last + 1], ' ') << label << "\n" << header << "\n" << narrow;
        }
        // Name and identifier are left-aligned, so their labels are compared by where they start
        // instead of where they end.
        EXPECT_EQ(header.find("NAME"), wide.find('n')) << header;
        EXPECT_EQ(header.find("ID"), wide.find('A')) << header;
    }
    // A name of 38 characters fills the line exactly; a wider column anywhere before it would push
    // the line past kLineWidth.
    EXPECT_EQ(wide.size(), static_cast<std::size_t>(kLineWidth));
}

TEST(AssociationTable, OneLineOfAShowerAndOfNone) {
    ShowerListEntry s;
    s.code = "PER";
    s.iau_number = 7;
    s.solution = 0;
    s.name = "Perseids";
    // D is rounded to four decimals, 0.01316 to 0.0132, while the title below gives the threshold
    // with three.
    EXPECT_EQ(association_line(3, "PER001", 1, s, 0.01316), "     3 PER001   1  PER    7  0  0.0132  Perseids");
    EXPECT_EQ(no_association_line(12, "X"), "    12 X        0  ---");
    EXPECT_EQ(association_title(DCriterion::Jopek, 0.25, "list.psv"), "SHOWERS D_H<=0.250 LIST list.psv");
}

// An empty value means Southworth-Hawkins with 0.2, and the criterion's letters may be of either
// case. A threshold of 0 is taken; a negative one, an empty one after the colon, or one with text
// behind it refuses the whole value.
TEST(ShowerOption, Values) {
    struct Case {
        const char* value;
        bool taken;
        DCriterion which;
        double threshold;
    } cases[] = {
        {"", true, DCriterion::SouthworthHawkins, 0.2},
        {"sh", true, DCriterion::SouthworthHawkins, 0.2},
        {"SH:0.15", true, DCriterion::SouthworthHawkins, 0.15},
        {"d:.105", true, DCriterion::Drummond, 0.105},
        {"h:0.25", true, DCriterion::Jopek, 0.25},
        {"H:1", true, DCriterion::Jopek, 1.0},
        {"d:0", true, DCriterion::Drummond, 0.0},
        {"x", false, {}, 0},
        {"dsh", false, {}, 0},
        {"sh:", false, {}, 0},
        {"sh:-0.1", false, {}, 0},
        {"sh:0.2x", false, {}, 0},
        {"sh:0.2:0.3", false, {}, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ShowerOptions> o = shower_options_named(c.value);
        // An ASSERT, because the lines below dereference `o`. For refused values the criterion and
        // threshold in the table are fillers and are not compared.
        ASSERT_EQ(o.has_value(), c.taken) << c.value;
        if (!o) continue;
        EXPECT_EQ(o->criterion, c.which) << c.value;
        EXPECT_EQ(o->threshold, c.threshold) << c.value;
        // The value never names a list; the path stays empty for the caller to set.
        EXPECT_TRUE(o->list.empty());
    }
}

// A list of two showers, in the IAU MDC's layout (26 fields).
std::string small_list() {
    // `head` supplies the first five fields and `elements` six: its leading bar leaves one field
    // empty before the five orbital elements. With the 8 and 7 fixed fields around them this makes
    // 26, and a change to any piece must keep that count.
    const auto row = [](const char* head, const char* elements) {
        return std::string(head) + "|annual |1|140|48|58|0|0|59|" + elements + "|10|0|0|parent|||ref\n";
    };
    return row("1|7|0|PER|Perseids", "|0.95|0.95|150.0|140.0|113.0") +
           row("2|8|0|ORI|Orionids", "|0.57|0.96|82.0|28.0|164.0");
}

// One run of the pass with its own console and files in memory. Tests fill `files` first, call go,
// then look at the status, the error text and the files left.
struct AssociationRun {
    MemoryConsole console;
    MemoryFiles files;
    RunStatus status = RunStatus::Ok;
    void go(std::vector<std::string> names, ShowerOptions options = {}) {
        // Without a path the pass would look for the installed list, so the in-memory one is named
        // unless the test chose another.
        if (options.list.empty()) options.list = "list.psv";
        status = run_shower_association(console, files, names, options);
    }
};

TEST(ShowerPass, ATableOfTwoOrbits) {
    AssociationRun r;
    r.files.files["list.psv"] = small_list();
    r.files.files["m.kat"] = sjis_file({"  ID     DATE     UT   Co.Rad(2000) SD  VG",
                                        "PER001 20230813 021500  48.2  58.1  .3 59.1 20.1 0.953 0.946 149.8 139.8 113.0",
                                        "GEM001 20231214 021500 112.0  33.0  .3 34.0 1.40 0.890 0.140 324.0 262.0  23.0"});
    r.go({"m.kat"});
    EXPECT_EQ(r.status, RunStatus::Ok) << r.console.errors;
    // The Perseid's D from the list's Perseids, the one shower within 0.2.
    Orbit meteor, shower;
    meteor.e = 0.953, meteor.q_au = 0.946, meteor.peri_deg = 149.8, meteor.node_deg = 139.8, meteor.incl_deg = 113.0;
    shower.e = 0.95, shower.q_au = 0.95, shower.peri_deg = 150.0, shower.node_deg = 140.0, shower.incl_deg = 113.0;
    const double d = d_southworth_hawkins(meteor, shower);
    // Guards the expected table below: with D above the threshold the Perseid would get a "---"
    // line, and the comparison would fail for a misleading reason.
    ASSERT_LT(d, 0.2);
    // The output takes the input's name with .shw. LINE counts lines of the input file, header
    // included, so the first orbit is 2.
    EXPECT_EQ(r.files.files["m.shw"],
              "SHOWERS D_SH<=0.200 LIST list.psv\r\n"
              "  LINE ID       N CODE  IAU AD    D_SH  NAME\r\n"
              "     2 PER001   1  PER    7  0" + layout::F(d, 8, 4) + "  Perseids\r\n"
              "     3 GEM001   0  ---\r\n");
}

// The threads of --jobs share the orbits of a block: the table is the same
// for any number of them (blocks of a few and of many orbits, one shower or
// none per line).
TEST(ShowerPass, TheSameTableForAnyNumberOfJobs) {
    std::vector<std::string> lines = {"  ID     DATE     UT   Co.Rad(2000) SD  VG"};
    // q falls from 0.95 to about 0.35 and the node rises from 140 to about 215 degrees while the
    // other elements stay fixed, so the orbits drift from inside the threshold to outside it. The
    // pieces below must add up to the forward layout, with q in columns 55-60.
    for (int k = 0; k < 1500; ++k) {
        // Orbits from the list's Perseids outwards in q and Ω.
        const double q = 0.95 - 0.0004 * k, node = 140.0 + 0.05 * k;
        std::string line = "M";
        line += layout::I(k, 6);
        line += "20230813 021500  48.2  58.1  .3 59.1 20.1 0.953";
        line += layout::F(q, 6, 3);
        line += " 149.8";
        line += layout::F(std::fmod(node, 360.0), 6, 1);
        line += " 113.0";
        lines.push_back(line);
    }
    std::string first;
    // The one-job run comes first and serves as the reference. 1500 orbits do not divide evenly by
    // 7, so that run also covers unequal shares.
    for (const unsigned jobs : {1u, 2u, 3u, 7u}) {
        AssociationRun r;
        r.files.files["list.psv"] = small_list();
        r.files.files["m.kat"] = sjis_file(lines);
        ShowerOptions options;
        options.jobs = jobs;
        r.go({"m.kat"}, options);
        ASSERT_EQ(r.status, RunStatus::Ok) << jobs << ": " << r.console.errors;
        const std::string& table = r.files.files["m.shw"];
        if (first.empty()) {
            first = table;
            // Some orbits near the Perseids, most not: both kinds of line.
            EXPECT_NE(table.find("PER"), std::string::npos);
            EXPECT_NE(table.find("---"), std::string::npos);
        }
        EXPECT_EQ(table, first) << jobs << " jobs";
    }
}

// Each case must end as Failed with its message and leave no output beyond `written`. Fields of
// the list are counted from 1 in the messages ("14O" is field 8), and a line with too few fields
// is reported as field 0. With m.kat and m.lb both leading to m.shw, the first result stays and
// the second is refused.
TEST(ShowerPass, FilesThatCannotBeUsed) {
    struct Case {
        const char* what;
        std::vector<std::string> inputs;
        std::string list;  // the list's content; empty: no list file
        const char* message;        // part of the error text (UTF-8)
        std::vector<std::string> written;  // outputs made
    } cases[] = {
        {"no list", {"m.kat"}, "", "流星群リストを読めません: list.psv", {}},
        {"a list with a letter in a number", {"m.kat"}, small_list().replace(small_list().find("|140|"), 5, "|14O|"),
         "list.psv 1 行目のフィールド 8 が IAU MDC の書式ではありません: \"14O\"", {}},
        {"a list line of too few fields", {"m.kat"}, "1|7|0|PER\n", "list.psv 1 行目のフィールド 0", {}},
        {"a list without a complete orbit", {"m.kat"}, "1|7|0|PER|Perseids|annual |1|140|48|58|0|0|59||||||||10|0|0|||ref\n",
         "流星群リスト list.psv には、軌道要素（q, e, i, ω, Ω）のそろった解がありません。", {}},
        {"the output would be the input", {"m.shw"}, small_list(), "出力ファイル名が入力ファイル名と同じ", {}},
        {"two results of one name", {"m.kat", "m.lb"}, small_list(), "の結果を書いたばかりです", {"m.shw"}},
        {"an input missing", {"none.kat"}, small_list(), "入力ファイルを開けません: none.kat", {}},
    };
    for (const Case& c : cases) {
        AssociationRun r;
        if (!c.list.empty()) r.files.files["list.psv"] = c.list;
        for (const std::string& name : c.inputs)
            if (name != "none.kat") r.files.files[name] = sjis_file({"LB"});
        // Counted after the list and inputs are in place, so any growth comes from files the pass
        // itself made, including a partial output.
        const std::size_t before = r.files.files.size();
        r.go(c.inputs);
        EXPECT_EQ(r.status, RunStatus::Failed) << c.what;
        // The console holds Shift-JIS bytes, so the UTF-8 message is converted before the search.
        EXPECT_NE(r.console.errors.find(sjis::from_utf8(c.message)), std::string::npos)
            << c.what << ": " << sjis::to_utf8(r.console.errors);
        EXPECT_EQ(r.files.files.size(), before + c.written.size()) << c.what;
        // count() is used because operator[] would create the missing entry and hide the failure.
        for (const std::string& w : c.written) EXPECT_EQ(r.files.files.count(w), 1u) << c.what;
    }
}

TEST(ShowerPass, TheInstalledListNotFoundNamesWhereItWasLooked) {
    AssociationRun r;
    r.files.files["m.kat"] = sjis_file({"LB"});
    // Calls the pass directly, since go would fill in list.psv. The empty path makes the pass look
    // for the installed list, which the in-memory files do not hold; the error must name the place
    // searched and the option that sets another.
    r.status = run_shower_association(r.console, r.files, std::vector<std::string>{"m.kat"}, ShowerOptions{});
    EXPECT_EQ(r.status, RunStatus::Failed);
    const std::string errors = sjis::to_utf8(r.console.errors);
    EXPECT_NE(errors.find("/share/kat/iau_mdc_showers.psv"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--shower-list"), std::string::npos) << errors;
}

}  // namespace
