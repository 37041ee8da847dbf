// inverse_records: the records of an inverse data line as values and back:
// its orbit, its input form and time, the columns of a predicted radiant and
// the message lines of the node-crossing method. The prediction itself is the
// inverse mode's (modes/inverse_mode.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kat/inverse.hpp"
#include "kat/moid.hpp"
#include "kat/time.hpp"
#include "orbit_table.h"
#include "record_sink.h"
#include "value_checks.h"

namespace kat {

// The five input forms of an inverse data line, in the order of recognition
// (5, 4, 3, 2, 1).
enum class InputForm : int {
    ElementsOnly = 1,    // no usable year: node crossing, solar longitudes
    Year = 2,            // a year only: node crossing, dates in that year
    DateAndTime = 3,       // year, month, day, hour, minute, second
    DayFraction = 4,     // year, month, day with a decimal fraction
    SolarLongitude = 5,  // a solar longitude
};

/* node_crossing_messages: the message lines (Shift-JIS) of a node-crossing
   prediction, in order: for each solution "loop=10 over  R1,R2=..." after ten
   passes without convergence, then for a solution without crossing
   "GAB,I10,SP,R1,CV=..." and the side of the Earth's orbit the comet stays. */
std::vector<std::string> node_crossing_messages(const NodeCrossingPrediction& nc);

/* orbit_defect_text: the message (Shift-JIS) written in place of the result
   of an orbit the methods cannot take (orbit_defect). The values of a data
   line are always finite (the fields are fixed-point numbers), so NotFinite
   comes only from a caller's own values; it shares the text of the angle
   limit. */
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

// orbit_of: the line's orbit as the library takes it (a, not on the line, 0).
Orbit orbit_of(const LineOrbit& o);

/* orbit_refusal: the record written in place of the results of a line whose
   orbit cannot be taken: columns 1-22 of the line (identifier, date and
   time) and the message of its orbit_defect, or of the layout's angle limit
   (checked in that order); nothing when the orbit can be taken. */
std::optional<std::string> orbit_refusal(std::string_view LINE, const LineOrbit& o);

/* put_radiant_columns: columns 23-43 of an inverse result line,
   (2F6.1,I4,F5.1): the geocentric radiant (right ascension, declination,
   degrees), SD = the distance between the Earth and the orbit in 0.001 AU
   (rounded, zero-filled to three digits: " 005"), VG (km/s). */
void put_radiant_columns(std::string& LINE, double ra_deg, double dec_deg, double distance_au, double vg_kms);

/* LineTime, read_line_time: the input form of an inverse data line and its
   time as read.
   Given:     LINE   the 78-column record
              date_year  the value of the last "DATE=" line: a year from 1900 to
                     2100 is the year of a line of forms 1 to 3 that has no
                     year of its own (the line's own year always wins)
   Returned:  the form, the date and time of day (forms 2-4), the fraction of
              the day (form 4), the solar longitude (form 5, degrees)
   Notes:     1. Form 5: "." in column 20, solar longitude in columns 17-22.
                 Form 4: "." in column 16, (F4.0,2F2.0,F7.6) in columns 8-22.
                 Otherwise year, month, day, hour, minute, second (8-11, 12-13,
                 14-15, 17-18, 19-20, 21-22), each read by itself: form 3 with
                 a year 1900-2100, a month and a day, form 2 with such a year
                 and no month or no day (blank or 0), form 1 otherwise.
              2. The date columns of forms 1 to 3 may hold a remark instead of
                 a date: when columns 8-11 are not a number, the line has no
                 date of its own (form 1, or form 2 with date_year), unless the
                 other date fields are all numbers and one is given, which is
                 a date with a mistyped year. A field holding a digit that is
                 not a number ("1989O505", the letter O) is a mistyped number;
                 a field of text without digits is not given.
              3. Throws layout::ConversionError for a form-4 date field, a
                 form-5 longitude or a mistyped date field that is not a
                 number. */
struct LineTime {
    InputForm form = InputForm::ElementsOnly;
    UtInstant date{};
    double day_fraction = 0;
    double solar_longitude = 0;
    bool year_of_keyword = false;  // the year is the "DATE=" line's
};
LineTime read_line_time(std::string_view LINE, double date_year);

/* check_line_time: the first value of the line's time outside its range
   (value_checks.h), or nothing: form 4 needs a whole date; in forms 2 and 3 a
   month or day, where given, must exist; form 3 also checks the time of day
   (24:00:00 allowed). A line of form 1 is not checked: its date is not
   used. Form 5 needs a solar longitude 0-360; a line of form 2 (a year
   only) must leave the time of day blank or 0. A year taken from the
   "DATE=" line must be whole: that finding (KeywordYear) holds the value as
   taken, and no columns, as it stands on the DATE= line, which the caller
   names (OutOfRange line and columns). */
std::optional<OutOfRange> check_line_time(std::string_view LINE, const LineTime& t);

/* InverseLineValues, read_inverse_line: all that an inverse data line gives
   the prediction, read and checked at once, before any record is written.
   Given:     LINE       the 78-column record
              date_year  the value of the last "DATE=" line (read_line_time)
   Returned:  the orbit (read_orbit) and the time (read_line_time); then
              out_of_range, the first value of the time outside its range
              (check_line_time: the line gets no records), or else refusal,
              the record written in place of the results of an orbit that
              cannot be taken (orbit_refusal), or else in out_of_range an
              angle of the orbit outside its range (check_angles)
   Notes:     throws layout::ConversionError as read_orbit and read_line_time
              do. */
struct InverseLineValues {
    LineOrbit orbit;
    LineTime time;
    std::optional<OutOfRange> out_of_range;
    std::optional<std::string> refusal;
};
InverseLineValues read_inverse_line(std::string_view LINE, double date_year);

/* write_prediction: the one result line of a line of forms 3-5 (a date or a
   solar longitude): the radiant columns and, unless fixed_orbit is 1, the
   elements of the prediction, in LINE, handed to sink.result. */
void write_prediction(std::string& LINE, const RadiantPrediction& p, int fixed_orbit, RecordSink& sink);

/* write_node_crossing: the records of the node-crossing method for a line of
   forms 1-2, in order: the message lines (emit_node_crossing_messages), the
   line announcing the third solution when the orbit misses the Earth's
   distance, then the result lines of after, before and (missed) third.
   Given:     nc           the prediction (no defect)
              dates        form 2: the instant of each solution to the nearest
                           hour (after, before, third), written in columns
                           12-18; empty for form 1, whose lines carry the
                           solar longitude in columns 17-22
              fixed_orbit  1: the input elements stay in the result lines
   Given and returned:
              LINE         the 78-column record buffer; holds the last result
                           line afterwards */
void write_node_crossing(std::string& LINE, const NodeCrossingPrediction& nc, std::span<const UtInstant> dates,
                         int fixed_orbit, RecordSink& sink);

/* write_close_approach: the records of the closest-approach method: one
   result line per radiant (put_close_approach_columns), or the message of a
   line without a minimum within the threshold (close_approach_miss_record). */
void write_close_approach(std::string& LINE, const CloseApproachPrediction& p, RecordSink& sink);


}  // namespace kat
