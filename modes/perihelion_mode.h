// perihelion_mode: one LB data line (an orbit) to its output line with the
// direction of the perihelion appended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "perihelion_records.h"

namespace kat {

/* perihelion_line: ecliptic longitude and latitude of the perihelion
   Historical name: PERILB.
   direction of the orbit on an LB data line, and the LB output line.
   Given:     LINE  the record: omega, node, i (degrees) in columns 61-78
                    (3F6.0) and the time (append_copied_columns). A shorter
                    record is read as extended with blanks to 78 columns;
                    columns beyond 78 are not read.
   Returned:  into `out` (its storage reused line after line): the 78-column
              output line, the main columns of the input, then lambda and
              beta (degrees, F6.1); or the value outside its range instead,
              `out` then undefined
   Notes:     tan(lambda - node) = tan(omega) cos(i) in the quadrant of
              cos(omega); sin(beta) = sin(omega) sin(i). Throws
              layout::ConversionError for a field that is not a number. */
std::optional<OutOfRange> perihelion_line(std::string_view LINE, std::string& out);

// The same, returning the output line; an empty text when the line holds a
// value outside its range.
std::string perihelion_line(std::string_view LINE);

}  // namespace kat
