// close_approach_mode: one inverse data line by the closest-approach method
// (see close_approach_mode.h).
#include "close_approach_mode.h"

#include <cmath>

#include "columns.h"
#include "inverse_records.h"
#include "layout.h"
#include "moid.h"
#include "record.h"
#include "sjis.h"

namespace kat {

namespace {

/* earth_2000: the Earth's orbit fitted to the solar ephemeris over the year
   centred on J2000.0, computed once (366 solar positions) for every line. */
const KeplerOrbit& earth_2000() {
    static const KeplerOrbit earth = earth_orbit_from_ephemeris(moid_const::J2000_YEAR).orbit;
    return earth;
}

/* put_moid_radiant: columns 17-43 of a result line for one radiant. */
void put_moid_radiant(std::string& LINE, const MoidRadiant& r) {
    put_solar_longitude(LINE, r.slong_deg);
    put_radiant_columns(LINE, r.ra_deg, r.dec_deg, r.moid_au, r.vg_kms);
}

}  // namespace

void predict_close_approach_line(std::string& LINE, RecordSink& sink) {
    LINE.resize(kLineWidth, ' ');
    const LineOrbit o = read_orbit(LINE);
    const double E = o.E, Q = o.Q, W = o.W, AN = o.AN, AI = o.AI;
    const std::string head(field_text(LINE, date_columns::ID_DATE_TIME));
    if (auto why = check_orbit(E, Q, W, AN, AI)) {
        sink.record(head + orbit_defect_text(*why));
        return;
    }
    const KeplerOrbit comet{Q, E, AI, W, AN};
    const MoidRadiants r = radiants_at_moid(comet, earth_2000());
    if (r.radiants.empty()) {
        const MoidResult m = orbit_distance_minima(comet, earth_2000());
        std::string text = head + "MOID=";
        layout::append_F(text, m.minima.empty() ? std::nan("") : m.minima.front().distance_au, 8, 4);
        text += SJ(" AU  0.2 AU 以内の極小がありません。");
        sink.record(text);
        return;
    }
    for (const MoidRadiant& x : r.radiants) {
        put_moid_radiant(LINE, x);
        sink.result(LINE);
    }
}

}  // namespace kat
