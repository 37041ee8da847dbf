// close_approach_mode: one inverse data line by the closest-approach method
// (see close_approach_mode.h).
#include "close_approach_mode.h"

#include "inverse_records.h"
#include "kat/moid.hpp"
#include "record.h"

namespace kat {

void predict_close_approach_line(std::string& LINE, RecordSink& sink) {
    LINE.resize(kLineWidth, ' ');
    const LineOrbit o = read_orbit(LINE);
    if (auto refusal = orbit_refusal(LINE, o)) {
        sink.record(*refusal);
        return;
    }
    write_close_approach(LINE, radiants_at_close_approach(orbit_of(o)), sink);
}

}  // namespace kat
