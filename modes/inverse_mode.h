// inverse_mode: one inverse data line (a comet's orbit) to its predicted
// radiants: the line's values read (formats/inverse_records.h), the method
// chosen by the input form, the prediction computed, the records written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inverse_records.h"
#include "record_sink.h"
#include "kat/inverse.hpp"
#include "kat/sun.hpp"

namespace kat {

// What predict_inverse_line gives for one data line (the value-returning form).
struct InverseLines {
    InputForm form = InputForm::ElementsOnly;
    // The records for the output file in order (Shift-JIS): message lines and
    // 78-column result lines, or one message line when the orbit cannot be
    // computed.
    std::vector<std::string> records;
    // The value outside its range for which the line got no records at all.
    std::optional<OutOfRange> rejected;
};

/* predict_inverse_line: one inverse data line to its records.
   Historical name: TKALIN.
   Given:     fixed_orbit    1 after "ORBIT=FIX": the input elements stay in the result
              date_year   the value of the last "DATE=" line (read_line_time)
              search  the solar-longitude search (a cache kept for the pass)
   Given and returned:
              LINE    the 78-column record buffer; holds the last result line
                      afterwards
              sink    receives the records in order, each as soon as it is
                      made
   Returned:  the input form
   Notes:     1. The line's orbit and time are read (read_orbit,
                 read_line_time) before the first record, so a conversion
                 error (layout::ConversionError) leaves the sink untouched.
              2. Values outside their range (check_line_time) give no records:
                 the sink's rejected() is called.
              3. An orbit the methods cannot take (its defect): one message
                 line behind the line's identifier and time columns.
              4. Forms 3-5: the perihelion-distance method
                 (radiant_at_solar_longitude) at the solar longitude (the
                 Sun's, J2000, at the instant of a date), one line. Forms 1-2:
                 the node-crossing method (radiants_at_node_crossing), its
                 message lines, two lines, and a third when there is no
                 crossing; form 2 adds the date (the nearest hour in the given
                 year), form 1 the solar longitude. */
InputForm predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarLongitudeSearch& search, RecordSink& sink);

/* predict_inverse_line collecting the records: the form, the records in
   order, or the value outside its range. */
InverseLines predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarLongitudeSearch& search);

}  // namespace kat
