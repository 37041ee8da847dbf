// The LB record of a data line (perihelion_line) read from a record of any length: a
// record shorter than 78 columns is the same record extended with blanks, as
// the pass's record buffer makes it; columns beyond 78 are never read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout.h"
#include "perihelion_mode.h"
#include "record.h"

namespace {

// What perihelion_line made of a record: the output line, the value outside its range,
// or the columns of a field that is not a number.
struct LbOutcome {
    std::string out;
    std::optional<kat::OutOfRange> bad;
    std::string conversion;  // "first-last" of the field, "" when none

    bool operator==(const LbOutcome& o) const {
        const bool same_bad = bad.has_value() == o.bad.has_value() &&
                              (!bad || (bad->what == o.bad->what && bad->first_col == o.bad->first_col &&
                                        bad->last_col == o.bad->last_col && bad->text == o.bad->text));
        return (bad || out == o.out) && same_bad && conversion == o.conversion;
    }
};

LbOutcome outcome_of(std::string_view record) {
    LbOutcome o;
    try {
        o.bad = kat::perihelion_line(record, o.out);
    } catch (const kat::layout::ConversionError& e) {
        o.conversion = std::to_string(e.first_col) + "-" + std::to_string(e.last_col);
    }
    return o;
}

// Every cut of an LB data line of each time notation (and of lines that are
// not data lines at all, down to the empty record) gives what the cut record
// extended with blanks gives; so does the whole line with text beyond column
// 78. The short records are copied into storage of their own length, so that
// a read beyond the end is a read beyond the storage.
TEST(PerihelionLine, AnyRecordIsReadAsExtendedWithBlanks) {
    const std::vector<std::string> lines = {
        "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "NQAP01 19830103 235900 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
        "NQAP01 19831303 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    };
    int results = 0, rejected = 0;
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 78u);
        for (size_t n = 0; n <= line.size(); ++n) {
            const std::vector<char> storage(line.begin(), line.begin() + static_cast<long>(n));
            const std::string_view cut(storage.data(), n);
            std::string extended(cut);
            extended.resize(kat::kLineWidth, ' ');
            const LbOutcome got = outcome_of(cut), want = outcome_of(extended);
            EXPECT_TRUE(got == want) << "first " << n << " columns of\n" << line << "\ngot  \"" << got.out
                                     << "\" " << got.conversion << "\nwant \"" << want.out << "\" "
                                     << want.conversion;
            results += !want.bad && want.conversion.empty();
            rejected += want.bad.has_value();
        }
        const LbOutcome beyond = outcome_of(line + "  999.9 text beyond column 78");
        EXPECT_TRUE(beyond == outcome_of(line)) << line;
        if (!beyond.bad) {
            EXPECT_EQ(beyond.out.size(), 78u) << line;
        }
    }
    // The cuts reach both outcomes: result lines and values out of range.
    EXPECT_GT(results, 4 * 60);
    EXPECT_GT(rejected, 60);
    // The value-returning form agrees: a 10-column record is a line of
    // blanks beyond column 10 (no elements: omega, node and i are 0).
    const std::string ten = "NQAP01 198";
    std::string ten_extended = ten;
    ten_extended.resize(kat::kLineWidth, ' ');
    EXPECT_EQ(kat::perihelion_line(std::string_view(ten)), kat::perihelion_line(std::string_view(ten_extended)));
}

}  // namespace
