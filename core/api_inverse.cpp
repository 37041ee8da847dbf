// The inverse prediction of the public API (kat/inverse.hpp) over the two
// methods of inverse.h, each guarded by the orbit's check.
#include "kat/inverse.hpp"

#include <cmath>
#include <limits>

#include "inverse.h"
#include "kat/sun.hpp"

namespace kat {

namespace {

// Whether the geometry of the methods takes another eccentricity than the
// orbit's (above the cap, below the floor: inverse.h).
bool eccentricity_adjusted(const Orbit& o) {
    return o.e > inverse_const::ECC_CAP || o.e < inverse_const::ECC_FLOOR;
}

}  // namespace

NodeCrossingPrediction radiants_at_node_crossing(const Orbit& o) {
    if (auto defect = orbit_defect(o)) {
        NodeCrossingPrediction r;
        r.defect = defect;
        return r;
    }
    NodeCrossingPrediction r = node_crossing_solutions(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg);
    r.eccentricity_adjusted = eccentricity_adjusted(o);
    return r;
}

PerihelionDistancePrediction radiant_at_solar_longitude(const Orbit& o, double solar_longitude_deg) {
    PerihelionDistancePrediction r;
    r.defect = orbit_defect(o);
    if (r.defect) return r;
    if (!std::isfinite(solar_longitude_deg)) {
        r.bad_solar_longitude = true;
        return r;
    }
    r.prediction = solution_at_solar_longitude(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg);
    r.eccentricity_adjusted = eccentricity_adjusted(o);
    return r;
}

PerihelionDistancePrediction radiant_at_instant(const Orbit& o, const UtInstant& t) {
    if (auto bad = instant_defect(t)) {
        PerihelionDistancePrediction r;
        r.defect = orbit_defect(o);
        r.time_defect = bad;
        return r;
    }
    return radiant_at_solar_longitude(o, sun_longitude_deg(t, Equinox::J2000));
}

double earth_orbit_distance_au(const Orbit& o, double solar_longitude_deg) {
    if (orbit_defect(o) || !std::isfinite(solar_longitude_deg)) return std::numeric_limits<double>::quiet_NaN();
    return distance_to_earth_orbit(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg);
}

}  // namespace kat
