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
    const CloseApproachPrediction p = radiants_at_close_approach(orbit_of(o));
    if (p.radiants.empty()) {
        sink.record(close_approach_miss_record(LINE, p.moid_au));
        return;
    }
    for (const CloseApproachRadiant& r : p.radiants) {
        put_close_approach_columns(LINE, r);
        sink.result(LINE);
    }
}

}  // namespace kat
