// inverse_records: the records of an inverse data line (TKALIN): its fields
// and forms, the result lines of the two methods and their message lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inverse.h"
#include "orbit_table.h"
#include "tailib.h"
#include "value_checks.h"

namespace kat {

// The five input forms of an inverse data line, in the order of recognition
// (5, 4, 3, 2, 1).
enum class InputForm : int {
    ElementsOnly = 1,    // no usable year: node crossing, solar longitudes
    Year = 2,            // a year only: node crossing, dates in that year
    DateTime = 3,        // year, month, day, hour, minute, second
    DayFraction = 4,     // year, month, day with a decimal fraction
    SolarLongitude = 5,  // a solar longitude
};

// What TKALIN gives for one data line.
struct InverseLines {
    InputForm form = InputForm::ElementsOnly;
    // The records for the output file in order (Shift-JIS): message lines and
    // 78-column result lines, or one message line when the orbit cannot be
    // computed.
    std::vector<std::string> records;
    // The value outside its range for which the line got no records at all.
    std::optional<OutOfRange> rejected;
};

/* node_crossing_messages: the message lines (Shift-JIS) of a node-crossing
   prediction, in order: for each solution "loop=10 over  R1,R2=..." after ten
   passes without convergence, then for a solution without crossing
   "GAB,I10,SP,R1,CV=..." and the side of the Earth's orbit the comet stays. */
std::vector<std::string> node_crossing_messages(const NodeCrossing& nc);

/* emit_node_crossing_messages: the same lines handed to `emit` one by one, as
   they are made (the text is valid during the call only). */
void emit_node_crossing_messages(const NodeCrossing& nc, const std::function<void(std::string_view)>& emit);

/* orbit_defect_text: the message (Shift-JIS) written in place of the result
   of an orbit the methods cannot take. */
const std::string& orbit_defect_text(OrbitDefect defect);

/* whole_part: INT(x), truncation toward zero, of a double that is printed
   with an I field; a value beyond +-1e15 or NaN gives +-1e15 (NaN +1e15), which
   no field of the system can hold, so the layout writer fills it with
   asterisks instead of the conversion being undefined. */
std::int64_t whole_part(double x);

/* LineOrbit, read_orbit: the orbit of an inverse data line, (5F6.0) from
   column 49, read strictly: e, q (AU), omega, node, i (degrees). Throws
   layout::ConversionError for a field that is not a number. */
struct LineOrbit {
    double E, Q, W, AN, AI;
};
LineOrbit read_orbit(std::string_view LINE);

/* put_radiant_columns: columns 23-43 of an inverse result line,
   (2F6.1,I4,F5.1): the geocentric radiant (right ascension, declination,
   degrees), SD = the distance between the Earth and the orbit in 0.001 AU
   (rounded, zero-filled to three digits: " 005"), VG (km/s). */
void put_radiant_columns(std::string& LINE, double ra_deg, double dec_deg, double distance_au, double vg_kms);

/* TKALIN: one inverse data line to its records.
   Given:     IFIX    1 after "ORBIT=FIX": the input elements stay in the result
              DATEV   the value of the last "DATE=" line: a year from 1900 to
                      2100 is the year of a line of forms 1 to 3 that has no
                      year of its own (the line's own year always wins)
              search  the solar-longitude search (a cache kept for the pass)
   Given and returned:
              LINE    the 78-column record buffer; holds the last result line
                      afterwards
   Returned:  InverseLines: the form and the records in order, or the value
              outside its range for which the line has no records
   Notes:     1. Form 5: "." in column 20, solar longitude in columns 17-22.
                 Form 4: "." in column 16, (F4.0,2F2.0,F7.6) in columns 8-22.
                 Otherwise year, month, day, hour, minute, second (8-11, 12-13,
                 14-15, 17-18, 19-20, 21-22), each read by itself: form 3 with
                 a year 1900-2100, a month and a day, form 2 with such a year
                 and no month or no day (blank or 0), form 1 otherwise.
              2. The date columns of forms 1 to 3 may hold a remark instead of
                 a date: when columns 8-11 are not a number, the line has no
                 date of its own (form 1, or form 2 with DATEV), unless the
                 other date fields are all numbers and one is given, which is
                 a date with a mistyped year. A field holding a digit that is
                 not a number ("1989O505", the letter O) is a mistyped number;
                 a field of text without digits is not given.
              3. Values outside their range (value_checks.h) give no records:
                 form 4 needs a whole date; in forms 2 and 3 a month or day,
                 where given, must exist; form 3 also checks the time of day
                 (24:00:00 allowed). A line of form 1 is not checked: its date
                 is not used.
              4. Forms 3-5: QADJ at the solar longitude (SUNEPH, equinox 2000.0,
                 for a date), one line. Forms 1-2: WADJ, two lines, and a third
                 from QADJ when there is no crossing; form 2 adds the date
                 (SLTIME in the given year), form 1 the solar longitude.
              5. Throws layout::ConversionError for an element field, a form-4
                 date field, a form-5 longitude or a mistyped date field that
                 is not a number. */
InverseLines TKALIN(std::string& LINE, int IFIX, double DATEV, SlTimeSearch& search);

// Where TKALIN hands its records, in order, as it makes them.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void record(std::string_view text) = 0;
    // A result line (a radiant computed); a message line goes to record().
    virtual void result(std::string_view text) { record(text); }
    // The line has a value outside its range: it gets no records at all.
    virtual void rejected(const OutOfRange& why) = 0;
};

/* TKALIN as above, handing each record to `sink` as soon as it is made (the
   file pass writes it straight out: no record is copied or kept). Returns the
   input form. Every field is read before the first record, so a conversion
   error leaves the sink untouched. */
InputForm TKALIN(std::string& LINE, int IFIX, double DATEV, SlTimeSearch& search, RecordSink& sink);

}  // namespace kat
