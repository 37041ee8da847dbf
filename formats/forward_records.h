// forward_records: the records of a forward data line: its fields as read,
// the result line of a reduction, and the trace records of the debug level 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit_table.h"
#include "kat/reduction.hpp"
#include "kat/reduction_trace.hpp"
#include "value_checks.h"

namespace kat {

/* MeteorFields: the fields of a forward data line, as read.
   year, month, day      the date (UT, Gregorian)
   hour, minute, second  the time of day; in the day-fraction form `hour` is
                         the fraction of the day as read (not yet hours),
                         minute = second = 0
   fraction_form         true when column 16 holds "." (19951001.750000)
   ra_deg, dec_deg       the radiant, degrees, equinox of the pass
   v_kms                 the velocity, km/s */
struct MeteorFields {
    double year = 0, month = 0, day = 0;
    double hour = 0, minute = 0, second = 0;
    bool fraction_form = false;
    double ra_deg = 0, dec_deg = 0;
    double v_kms = 0;
};

/* instant_of: the UT instant of a data line's fields: {year, month, day,
   hour, minute, second}, or in the day-fraction form
   UtInstant::from_day_fraction(year, month, day, fraction). */
UtInstant instant_of(const MeteorFields& m);

/* read_equinox_mark: the equinox of a kind line (a table header with "Ap" or
   "Co" in columns 24-25): 1950 for "(1950)" in columns 30-35, 2000 for
   "(2000)"; EQUIN unchanged without either. */
void read_equinox_mark(std::string_view LINE, double& EQUIN);

// A reduction of a data line: the result and the steps' values (the trace).
struct MeteorReduction {
    ForwardReduction result;
    ReductionTrace trace;
};

/* read_meteor: the date, time, radiant and velocity of a forward data line.
   Given:     LINE  the 78-column buffer
   Returned:  MeteorFields
   Notes:     Column 16 chooses the time form: "." gives
              (7X,F4.0,2F2.0,F7.6,1X,2F6.0,4X,F5.0) with the fraction of the
              day, anything else (7X,F4.0,2F2.0,1X,3F2.0,1X,2F6.0,4X,F5.0).
              Throws layout::ConversionError for a field that is not a
              number. */
MeteorFields read_meteor(std::string_view LINE);

/* check_meteor: the values of a forward data line that must lie in their
   ranges before it is reduced.
   Given:     LINE  the data line, m its fields (read_meteor)
   Returned:  the first value outside its range, or nothing: month 1-12 and
              a day of that month (a forward line always has a whole date),
              in the time-of-day form hour 0-24 (24 only as 24:00:00), minute
              and second below 60; right ascension 0-360 (columns 24-29) and
              declination -90 to +90 (columns 30-35), degrees; the velocity 0 or
              more (columns 40-44); the year a whole number, not limited. */
std::optional<OutOfRange> check_meteor(std::string_view LINE, const MeteorFields& m);

/* result_line: the 78-column result line OLINE.
   Given:     LINE  the data line (columns 1-22 and the SD column 36-38 are
                    copied; columns 29, 35, 44 all blank choose the one-decimal
                    layout)
              v     the result of a reduction with status Ok
   Notes:     one decimal:  (A22,F6.1,F6.1,1X,A3,F5.1,1X) then put_element_columns
              two decimals: (A22,1X,F6.2,F6.2,A3,F6.2) then put_element_columns
              (columns 45-78: a, e, q, omega, node, i). */
std::string result_line(std::string_view LINE, const ForwardReduction& v);

/* reduction_trace_records: the trace records of one reduction, in order (Shift-JIS).
   Given:     m, v   the fields and the reduction
              EQUIN  equinox of the radiant of the line
              from   first record number to give (1, or 2 when record 1 has
                     already been shown)
   Returned:  records 1 to 31 as far as the reduction went: 7 to 19 for kind
              1 only; a beginning-point failure ends after record 6, a
              velocity failure after record 11. */
std::vector<std::string> reduction_trace_records(const MeteorFields& m, const MeteorReduction& v, double EQUIN,
                                      int from = 1);

/* site_trace_record: the first trace record, " BB,RAP=" with 2F9.2: the
   polar semi-axis and the site's distance from the centre (km) of
   site_on_ellipsoid; shown before the line is read. */
std::string site_trace_record(const Site& site);

}  // namespace kat
