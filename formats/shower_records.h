// shower_records: the records of the shower association of a result table:
// the orbit of each result line of a forward, inverse or LB table, and the
// lines of the association table (NAME.shw) that names the showers of the
// IAU MDC list nearest to each of them.
//
// The association table, one line per shower found for an orbit (nearest
// first), or one line with "---" when none is within the threshold:
//
//   SHOWERS D_SH<=0.200 LIST iau_mdc_showers.psv
//     LINE ID       N CODE  IAU AD    D_SH  NAME
//        3 NQAP01   1  QUA   10  2  0.0831  Quadrantids
//        4 NQAP02   0  ---
//
//   columns  field  notation  meaning
//   1-6      LINE   I6        line of the orbit in the result file, from 1
//   8-14     ID     A7        the orbit line's identifier as it stands
//   15-17    N      I3        rank of the shower, 1 the nearest; 0: none
//   20-22    CODE   A3        the IAU three-letter code
//   23-27    IAU    I5        the IAU shower number
//   28-30    AD     I3        the solution number within the shower (AdNo)
//   31-38    D      F8.4      the D-criterion between the orbit and the solution
//   41-78    NAME   A38       the shower's name
//
// Each shower (IAU number) is named once, by its solution nearest to the
// orbit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kat/orbit.hpp"
#include "kat/similarity.hpp"
#include "shower_list.h"

namespace kat {

/* OrbitTable: where the elements of a result line stand.
   Elements: a forward result or an inverse line, e, q, ω, Ω and i in the
             element_columns (49-78);
   Lb:       an LB result line, the same fields moved left by
             lb_columns::RESULT_SHIFT (e 37-42 ... i 61-66), λ and β behind. */
enum class OrbitTable { Elements, Lb };

/* ResultTableState: what the lines above tell about the lines below: the
   table (a "TKA" line keeps the element columns, an "LB" line starts an LB
   table, as in the passes that wrote them) and the equinox of the elements
   (the "(1950)" or "(2000)" mark of a forward table header). */
struct ResultTableState {
    OrbitTable table = OrbitTable::Elements;
    double equinox = 2000.0;
};

/* is_result_orbit_line: follows the mode lines and table headers of a
   result file and tells its orbit lines.
   Given:     LINE   one line of the file (Shift-JIS, its first 78 columns)
   Given and returned:
              state  updated by a mode line or a header with an equinox mark
   Returned:  true for a line whose e, q, ω, Ω and i have their points in
              their columns for the table in force. */
bool is_result_orbit_line(std::string_view LINE, ResultTableState& state);

/* read_result_orbit: the elements of an orbit line.
   Given:     LINE   a line for which is_result_orbit_line was true
              table  its table
   Returned:  e, q (AU), ω, Ω, i (degrees) as printed; a_au is 0 (the
              D-criteria do not use it).
   Notes:     throws layout::ConversionError naming the columns of a field
              that is not a number. */
Orbit read_result_orbit(std::string_view LINE, OrbitTable table);

/* result_identifier: the identifier of an orbit line as the association
   table copies it, without trailing blanks: columns 1-7 of a forward or
   inverse line, columns 1-6 of an LB line (on an LB line of the date forms
   these are the identifier's last two columns and the start of the date:
   the line number is what names the orbit). */
std::string_view result_identifier(std::string_view LINE, OrbitTable table);

/* criterion_label: "D_SH", "D_D" or "D_H". */
std::string_view criterion_label(DCriterion which);

/* association_title: the first line of the association table: the
   criterion, the threshold (F5.3) and the file name of the list. */
std::string association_title(DCriterion which, double threshold, std::string_view list_name);

/* association_header: the column header, its labels ending in the last
   column of their fields, the D column labelled by the criterion. */
std::string association_header(DCriterion which);

/* association_line: the line of one shower found for an orbit.
   Given:     line_no  line of the orbit in the result file
              id       its identifier (result_identifier)
              rank     1 for the nearest shower
              shower   the solution of the list
              d        the D-criterion */
std::string association_line(std::uint64_t line_no, std::string_view id, int rank, const ShowerListEntry& shower,
                             double d);

/* no_association_line: the line of an orbit without a shower within the
   threshold (rank 0, code "---"). */
std::string no_association_line(std::uint64_t line_no, std::string_view id);

}  // namespace kat
