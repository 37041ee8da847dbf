// perihelion_records: the records of the perihelion-direction (LB) pass as
// values and back; the line's computation is modes/perihelion_mode.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "value_checks.h"

namespace kat {

// The table header of an LB output.
const std::string& lb_header();

/* read_perihelion_angles: omega, node and i (degrees) of an LB data line,
   columns 61-78 (3F6.0). Throws layout::ConversionError for a field that is
   not a number. */
struct PerihelionLineAngles {
    double omega_deg, node_deg, incl_deg;
};
PerihelionLineAngles read_perihelion_angles(std::string_view LINE);

/* append_copied_columns: columns 1-72 of the output line, from the 78-column
   record LINE, written into `out` (cleared first; its storage reused line
   after line).
   Notes:     The time is a solar longitude (point in column 20), a date with
              a day fraction (point in column 16) or a date with hour, minute,
              second in columns 17-22. The date (8-15) is checked like an
              inverse date (a month or day of 0 is not given, text without
              digits is a remark) and the time of day like every time
              (24:00:00 allowed): the first value outside its range is
              returned instead, `out` then undefined. A fraction of the day
              that rounds to 1.00 is written as .00 of the next day (the date
              carried over month and year ends) when the date is whole, as .00
              alone when the day is not given. Throws layout::ConversionError
              for a field that is not a number. */
std::optional<OutOfRange> append_copied_columns(std::string_view LINE, std::string& out);

/* append_perihelion_direction: columns 73-78 of the output line, lambda and
   beta (degrees, 2F6.1), appended to `out`. */
void append_perihelion_direction(std::string& out, double lambda_deg, double beta_deg);

}  // namespace kat
