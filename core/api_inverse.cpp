// The inverse prediction of the public API (kat/inverse.hpp) over the two
// methods of inverse.h, each guarded by the orbit's check.
#include "kat/inverse.hpp"

#include "inverse.h"
#include "kat/sun.hpp"

namespace kat {

NodeCrossingPrediction radiants_at_node_crossing(const Orbit& o) {
    if (auto defect = orbit_defect(o)) {
        NodeCrossingPrediction r;
        r.defect = defect;
        return r;
    }
    return node_crossing_solutions(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg);
}

PerihelionDistancePrediction radiant_at_solar_longitude(const Orbit& o, double solar_longitude_deg) {
    PerihelionDistancePrediction r;
    r.defect = orbit_defect(o);
    if (r.defect) return r;
    r.prediction = solution_at_solar_longitude(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg);
    return r;
}

PerihelionDistancePrediction radiant_at_instant(const Orbit& o, const UtInstant& t) {
    return radiant_at_solar_longitude(o, sun_longitude_deg(t, Equinox::J2000));
}

double earth_orbit_distance_au(const Orbit& o, double solar_longitude_deg) {
    return distance_to_earth_orbit(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg);
}

}  // namespace kat
