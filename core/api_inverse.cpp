// The inverse prediction of the public API (kat/inverse.hpp) over the two
// methods of inverse.h (node_crossing_solutions, solution_at_solar_longitude, distance_to_earth_orbit, check_orbit).
#include "kat/inverse.hpp"

#include "inverse.h"
#include "kat/sun.hpp"

namespace kat {

namespace {

RadiantPrediction prediction_of(const InverseSolution& s) {
    RadiantPrediction p;
    p.radiant = Radiant{s.RADA, s.RADD};
    p.vg_kms = s.VGO;
    p.earth_distance_au = s.DELTAO;
    p.solar_longitude_deg = s.SLONG;
    p.orbit = Orbit{s.AO, s.EO, s.QO, s.WO, s.ANO, s.AIO};
    return p;
}

std::optional<OrbitDefect> defect_of(const Orbit& o) { return check_orbit(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg); }

}  // namespace

NodeCrossingPrediction radiants_at_node_crossing(const Orbit& o) {
    NodeCrossingPrediction r;
    r.defect = defect_of(o);
    if (r.defect) return r;
    const NodeCrossing nc = node_crossing_solutions(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg);
    r.after = prediction_of(nc.sol[0]);
    r.before = prediction_of(nc.sol[1]);
    r.converged = {!nc.notes[0].exhausted, !nc.notes[1].exhausted};
    // IEXT: +1 perihelion outside the Earth's orbit, -1 aphelion inside it.
    r.crossing = nc.IEXT == 1    ? EarthOrbitCrossing::PerihelionOutside
                 : nc.IEXT == -1 ? EarthOrbitCrossing::AphelionInside
                                 : EarthOrbitCrossing::Crosses;
    if (nc.IEXT != 0) r.third = prediction_of(solution_at_solar_longitude(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, nc.SLEXT));
    return r;
}

PerihelionDistancePrediction radiant_at_solar_longitude(const Orbit& o, double solar_longitude_deg) {
    PerihelionDistancePrediction r;
    r.defect = defect_of(o);
    if (r.defect) return r;
    r.prediction = prediction_of(solution_at_solar_longitude(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg));
    return r;
}

PerihelionDistancePrediction radiant_at_instant(const Orbit& o, const UtInstant& t) {
    return radiant_at_solar_longitude(o, sun_longitude_deg(t, Equinox::J2000));
}

double earth_orbit_distance_au(const Orbit& o, double solar_longitude_deg) {
    return distance_to_earth_orbit(o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg, solar_longitude_deg);
}

}  // namespace kat
