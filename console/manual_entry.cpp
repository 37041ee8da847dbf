// Manual data entry: the answer "0" at the main prompt builds a three-line
// input file "ZKAT" from questions, for a user who has no file yet.
//
// In the forward case the user gives the beginning point of one meteor (east
// longitude, north latitude, height), the kind of the values (apparent radiant
// and observed velocity, or corrected radiant and geocentric velocity), the
// time of the meteor in UT and its radiant and velocity; in the inverse case
// the year of observation and the orbital elements e, q, omega, node, i of a
// comet or stream. The answers are written in exactly the fixed columns that
// the forward and inverse passes test, so the normal pass then runs on the
// file; afterwards both the file and the result are listed on the console.
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "catalogue.h"
#include "columns.h"
#include "kat.h"
#include "layout.h"
#include "orbit_table.h"
#include "sjis.h"
#include "value_checks.h"

namespace kat {

namespace {

// The forward table header of apparent values ("AppRad", "Vo"); the header
// of corrected values ("Co.Rad", "VG") is corrected_header(), which is also
// the inverse header. The pass takes the kind of the values from the "Ap" or
// "Co" mark in columns 24-25 and the equinox from columns 30-35.
const std::string& apparent_header() {
    return SJ("  ID     DATE     UT   AppRad(2000) SD  Vo    a    e     q     ω    Ω     i");
}

// One typed line, or EndOfInput.
std::string read_typed_line(Console& console) {
    std::string line;
    if (!console.read_line(line)) throw EndOfInput();
    return line;
}

// An answer as the program took it: an integer as such, a real in its
// shortest form that reads back to the same value ("100", "-1000", "0.5").
std::string shown_value(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Where one answer goes in the file line: its name and columns.
struct AnswerField {
    Msg name;
    FieldColumns cols;
};

/* answers_fit: whether every answer of one question fits its field of the
   file line.
   Given:     console  for the reports (error stream)
              LINE     the file line with the answers written in
              fields   the answers' names and columns, values the answers
   Returned:  true when none of the fields holds asterisks
   Notes:     an answer too wide for its field (a velocity of 100 km/s for
              F4.1, a right ascension of -1000 for F6.1, a year of 10000 for
              I4) would reach the file as asterisks, which the pass cannot
              read as that value. Each is reported, naming the value, the field
              and its columns, and the question is asked again. */
bool answers_fit(Console& console, std::string_view LINE, std::span<const AnswerField> fields,
                 std::span<const double> values) {
    bool fit = true;
    for (size_t k = 0; k < fields.size(); ++k) {
        const AnswerField& f = fields[k];
        const std::string_view cols = field_text(LINE, f.cols);
        if (cols.find('*') == std::string_view::npos) continue;
        fit = false;
        const std::string columns = std::to_string(f.cols.first) + '-' + std::to_string(f.cols.last());
        say_error(console, tr(Msg::answer_does_not_fit, {tr(f.name), shown_value(values[k]), columns, cols}));
    }
    return fit;
}

// Reports an answer that fits its field but lies outside the range in which
// the pass takes it (the question is then asked again).
void report_out_of_range_answer(Console& console, LineValue what, int max_day, std::string_view value) {
    say_error(console, tr(Msg::answer_out_of_range, {out_of_range_words(what, max_day), value}));
}

/* ask_meteor_time: the time of the meteor, UT, asked until the answers fit
   their columns and make a date and a time of day the pass takes.
   Returned:  the data line begun: columns 1-22, "YYYYMMDD hhmmss" in 8-22
              ("1983 1 3 18 0 0" gives "19830103 180000"), blank to column 78 */
std::string ask_meteor_time(Console& console) {
    static const layout::Layout time_layout("(7X,I4,2I2,I3,2I2)");
    using namespace date_columns;
    // The hour is written I3, from the column before its field.
    static const AnswerField time_fields[] = {{Msg::field_year, YEAR},
                                              {Msg::field_month, MONTH},
                                              {Msg::field_day, DAY},
                                              {Msg::field_hour, {HOUR.first - 1, 3}},
                                              {Msg::field_minute, MINUTE},
                                              {Msg::field_second, SECOND}};
    std::string LINE;
    for (;;) {
        say(console, tr(Msg::ask_time));
        std::array<std::int32_t, 6> t{};
        read_free_ints(console, t);
        const layout::Item items[] = {std::int64_t{t[0]}, std::int64_t{t[1]}, std::int64_t{t[2]},
                                      std::int64_t{t[3]}, std::int64_t{t[4]}, std::int64_t{t[5]}};
        LINE = layout::write_record(time_layout, items);
        const std::array<double, 6> typed = {double(t[0]), double(t[1]), double(t[2]),
                                             double(t[3]), double(t[4]), double(t[5])};
        if (!answers_fit(console, LINE, time_fields, typed)) continue;
        // A date and time the pass would reject are asked again at once.
        std::optional<OutOfRange> bad = check_date(LINE, t[0], t[1], t[2], false);
        if (!bad) bad = check_clock(LINE, t[3], t[4], t[5]);
        if (!bad) break;
        // LineValue lists year to second in the order of the six answers.
        static_assert(static_cast<int>(LineValue::Year) == 0 && static_cast<int>(LineValue::Second) == 5);
        report_out_of_range_answer(console, bad->what, bad->max_day,
                                   std::to_string(t[static_cast<size_t>(bad->what)]));
    }
    LINE.resize(kLineWidth, ' ');
    for (FieldColumns f : {MONTH, DAY, HOUR, MINUTE, SECOND}) zero_if_blank(LINE, f.first);
    return LINE;
}

/* ask_radiant: right ascension and declination (degrees) and velocity
   (km/s), asked until they fit their columns and the radiant lies in 0-360
   and -90 to +90, written into the data line LINE with (2F6.1,5X,F4.1) from
   column 23: the points in the columns of the forward data line, 27, 33 and
   42. The pass reads the radiant from columns 24-29 and 30-35, so the minus
   sign of a right ascension of -100 in column 23 would be lost. */
void ask_radiant(Console& console, std::string& LINE) {
    static const layout::Layout radiant_layout("(2F6.1,5X,F4.1)");
    static const AnswerField radiant_fields[] = {
        {Msg::field_right_ascension, {23, 6}}, {Msg::field_declination, {29, 6}}, {Msg::field_velocity, {40, 4}}};
    for (;;) {
        say(console, tr(Msg::ask_radiant));
        std::array<double, 3> rv{};
        read_free_reals(console, rv);
        const layout::Item items[] = {rv[0], rv[1], rv[2]};
        put_columns(LINE, radiant_fields[0].cols.first, layout::write_record(radiant_layout, items));
        bool fit = answers_fit(console, LINE, radiant_fields, rv);
        for (auto [ok, what, v] : {std::tuple{right_ascension_in_range(rv[0]), LineValue::RightAscension, rv[0]},
                                   std::tuple{declination_in_range(rv[1]), LineValue::Declination, rv[1]}}) {
            const FieldColumns cols = radiant_fields[what == LineValue::RightAscension ? 0 : 1].cols;
            if (ok || field_text(LINE, cols) == "******") continue;
            fit = false;
            report_out_of_range_answer(console, what, 0, shown_value(v));
        }
        if (fit) return;
    }
}

/* forward_questions: the forward case of manual entry.
   Given:     console  the dialogue
   Returned:  the three file lines written to `file`:
              1 "ENH=" and the typed beginning point, 20 columns
              2 the header of apparent or of corrected values
              3 the data line, 43 columns: date and time (UT) in 8-22,
                right ascension and declination (degrees, F6.1) in 23-34,
                velocity (km/s, F4.1) in 40-43
   Notes:     1. The beginning point is kept as typed (east longitude and
                 north latitude in degrees, height in km); the pass reads it
                 free-form from the "ENH=" line.
              2. The points of the radiant and velocity fall in columns 27, 33
                 and 42, which makes line 3 a forward data line in its
                 one-decimal form. A velocity of 100 km/s or more does not fit
                 F4.1 and is written "****": the line then has no point in
                 column 42 and the pass copies it instead of reducing it. */
void forward_questions(Console& console, LineWriter& file) {
    static const layout::Layout enh_layout("('ENH=',A20)");
    static const layout::Layout data_layout("(A43)");

    // The beginning point, read with A20 into the 78-column buffer LINE.
    say(console, tr(Msg::ask_site));
    std::string LINE = layout::read_A(console.typed_to_sjis(read_typed_line(console)), 1, 20);
    LINE.resize(kLineWidth, ' ');
    {
        const layout::Item items[] = {std::string_view(LINE)};
        file.record(layout::write_record(enh_layout, items));
    }

    // The kind of the values: only the header records it.
    say(console, tr(Msg::ask_kind));
    std::array<std::int32_t, 1> kind{};
    read_free_ints(console, kind);
    file.record(kind[0] == 1 ? apparent_header() : corrected_header());

    LINE = ask_meteor_time(console);
    ask_radiant(console, LINE);
    const layout::Item items[] = {std::string_view(LINE)};
    file.record(layout::write_record(data_layout, items));
}

/* inverse_questions: the inverse case of manual entry.
   Given:     console  the dialogue
   Returned:  the three file lines written to `file`: "TKA", the header, and
              the data line in the inverse form that gives the year only: the
              year in columns 8-11, e (F6.3) in 49-54, q (AU, F6.3) in 55-60,
              omega, node and i (degrees, F6.1) in 61-78
   Notes:     The points of e, q, omega, node and i fall in columns 51, 57,
              65, 71 and 77, the columns by which the inverse pass knows a
              data line. The elements are taken as the user gives them; the
              pass refers them to the ecliptic and equinox of 2000.0. */
void inverse_questions(Console& console, LineWriter& file) {
    static const layout::Layout orbit_layout("(7X,I4,37X,2F6.3,3F6.1)");
    static const layout::Layout data_layout("(A78)");

    file.record("TKA");
    file.record(corrected_header());

    static const AnswerField year_field[] = {{Msg::field_year, date_columns::YEAR}};
    std::array<std::int32_t, 1> year{};
    for (;;) {
        say(console, tr(Msg::ask_year));
        read_free_ints(console, year);
        std::string cols;
        layout::append_I(cols, year[0], 4);
        const std::array<double, 1> typed = {double(year[0])};
        if (answers_fit(console, std::string(7, ' ') + cols, year_field, typed)) break;
    }

    static const AnswerField orbit_fields[] = {{Msg::field_e, element_columns::E},
                                               {Msg::field_q, element_columns::Q},
                                               {Msg::field_peri, element_columns::OMEGA},
                                               {Msg::field_node, element_columns::NODE},
                                               {Msg::field_i, element_columns::I}};
    std::string LINE;
    for (;;) {
        say(console, tr(Msg::ask_orbit));
        std::array<double, 5> el{};
        read_free_reals(console, el);
        const layout::Item orbit[] = {std::int64_t{year[0]}, el[0], el[1], el[2], el[3], el[4]};
        LINE = layout::write_record(orbit_layout, orbit);
        if (answers_fit(console, LINE, orbit_fields, el)) break;
    }
    LINE.resize(kLineWidth, ' ');
    zero_if_blank(LINE, element_columns::E_POINT - 1);  // the digit before the point of e
    zero_if_blank(LINE, element_columns::Q_POINT - 1);  // and of q
    const layout::Item items[] = {std::string_view(LINE)};
    file.record(layout::write_record(data_layout, items));
}

// Shows one file line by line with (A79): one blank and the 78 columns of the
// record buffer, at most 1000 lines.
void list_file(Console& console, FileSystem& files, const std::string& name) {
    static const layout::Layout list_layout("(A79)");
    std::unique_ptr<LineReader> in = files.open_read(name, kLineWidth);
    InputLine il;
    for (int n = 0; n < 1000 && in->next(il); ++n) {
        std::string LINE = layout::read_A(il.text, 1, kLineWidth);
        const layout::Item items[] = {std::string_view(LINE)};
        console.write(layout::write_record(list_layout, items) + "\n");
    }
}

}  // namespace

/* manual_entry: the questions of the answer "0" and the file they make.
   Given:     console  the dialogue
              files    the file system
              answer   the typed answer at the main prompt ("0", or "0 "
                       followed by anything)
   Returned:  the name of the file written: the answer in 20 columns with
              "ZKAT" in columns 1-4, trailing blanks dropped ("ZKAT" for "0")
   Notes:     1. An old file of the name is deleted and the file is created
                 new before the first question.
              2. The first answer selects the case: 1 the forward reduction
                 (radiant and velocity to orbit), any other integer the
                 inverse prediction (orbit to radiant and velocity).
              3. Numbers are answered free-form, possibly over several lines.
                 An answer that is not a number throws AnswerError, and the
                 end of the input throws EndOfInput; the file then holds the
                 lines written so far. */
std::string manual_entry(Console& console, FileSystem& files, std::string_view answer) {
    std::string FNAME = layout::read_A(answer, 1, 20);
    FNAME.replace(0, 4, "ZKAT");
    std::string name(trim_right(FNAME));

    std::unique_ptr<LineWriter> file = files.create(name);
    try {
        console.write("\n");
        say(console, tr(Msg::ask_mode));
        std::array<std::int32_t, 1> mode{};
        read_free_ints(console, mode);
        if (mode[0] == 1)
            forward_questions(console, *file);
        else
            inverse_questions(console, *file);
    } catch (...) {
        // The entry stopped (a bad answer, the end of the input): the lines
        // answered so far are kept under the file's name.
        file->close();
        throw;
    }
    file->close();
    return name;
}

/* list_manual_files: after the pass on a manual-entry file, both files are
   shown so that the user sees what was written and what was computed.
   Given:     input   the manual-entry file ("ZKAT")
              output  the result file of the pass ("ZKAT.kat" or "ZKAT.tka")
   Notes:     1. The headings name columns 1-4 of the input name and columns
                 1-8 of the output name (blank-filled): " [input-file =
                 'ZKAT' ]" and " [output-file = 'ZKAT.kat' ]".
              2. Each line is shown with (A79): one blank and the 78 columns
                 of the line, trailing blanks included; at most 1000 lines of
                 each file.
              3. A file that cannot be read again is reported on the error
                 stream and its listing is left out. */
void list_manual_files(Console& console, FileSystem& files, const std::string& input,
                       const std::string& output) {
    const std::pair<std::string_view, std::string> headings[] = {
        {"\n [input-file = '", layout::read_A(input, 1, 4)},
        {"\n [output-file = '", layout::read_A(output, 1, 8)},
    };
    const std::string* names[] = {&input, &output};
    for (int k = 0; k < 2; ++k) {
        console.write(headings[k].first);
        console.write_native(headings[k].second);
        console.write("' ]\n");
        try {
            list_file(console, files, *names[k]);
        } catch (const IoError& e) {
            say_error(console, tr(Msg::cannot_read_file, {console.typed_to_sjis(e.name), e.reason}));
        }
    }
}

}  // namespace kat
