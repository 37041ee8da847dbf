// orbit_table: what the forward results and the inverse lines share, the
// columns of a table of corrected radiants and orbits: its header line and the
// orbital-element columns 45-78 (element_columns of columns.h).
#pragma once

#include <string>

namespace kat {

/* corrected_header: the header line (Shift-JIS) of a table of corrected
   radiants, geocentric velocities and orbits, equinox 2000.0: written above
   the forward results when the kind of the values had to be asked, above the
   inverse results when the file has no header, and into a manual-entry file
   of corrected values or of an orbit. */
const std::string& corrected_header();

/* semi_major_axis_text: the four columns of the semi-major axis a on a result
   line (ASTR).
   Given:     a_au  a, AU (negative for a hyperbola)
   Returned:  four columns: the most digits that fit (".850", "6.58", "25.3",
              "251.", "1234"; "-.50", "-2.5", "-25.", "-251"), "****" for a
              hyperbola from -999.5 down to -9999.5, "   -" beyond 9999.5 in
              magnitude (a parabola, an infinity, a NaN).
   Notes:     the decimals follow the magnitude: F4.3 below 0.9995, F4.2 below
              9.995, F4.1 below 99.95, F4.0 below 999.5, I4 below 9999.5; a
              negative a keeps one decimal fewer for its sign. */
std::string semi_major_axis_text(double a_au);

/* put_element_columns: the element columns 45-78 of a result line.
   Historical name: PUTELM.
   Given:     a (AU, may be negative or 0), e, q (AU), w, node, i (degrees)
   Given and returned:
              LINE  the 78-column record buffer; only columns 45-78 change
   Notes:     (A4,2F6.3,3F6.1) with a from semi_major_axis_text; a blank in
              column 50 or 56 (the digit before the point of e and q) becomes
              "0". */
void put_element_columns(std::string& LINE, double a, double e, double q, double w, double an, double ai);

}  // namespace kat
