// The closest-approach method and the D-criteria of the public API
// (kat/moid.hpp, kat/similarity.hpp) over the core's moid.h and
// orbit_similarity.h, which work on KeplerOrbit (the five elements without a).
#include "kat/moid.hpp"
#include "kat/similarity.hpp"

#include <limits>

#include "moid.h"
#include "orbit_similarity.h"

namespace kat {

namespace {

/* kepler_of: the public orbit as the core's five elements (a is not read). */
KeplerOrbit kepler_of(const Orbit& o) { return KeplerOrbit{o.q_au, o.e, o.incl_deg, o.peri_deg, o.node_deg}; }

/* earth_orbit_at: the Earth's orbit fitted over the year centred on the epoch;
   the one of J2000.0, the default of every caller, fitted once (366 solar
   positions) and kept. */
EarthOrbit earth_orbit_at(double epoch_year) {
    if (epoch_year == moid_const::J2000_YEAR) {
        static const EarthOrbit j2000 = earth_orbit_from_ephemeris(moid_const::J2000_YEAR);
        return j2000;
    }
    return earth_orbit_from_ephemeris(epoch_year);
}

}  // namespace

CloseApproachPrediction radiants_at_close_approach(const Orbit& orbit, double max_moid_au, double epoch_year) {
    CloseApproachPrediction out;
    const KeplerOrbit comet = kepler_of(orbit);
    out.defect = orbit_defect(orbit);
    if (out.defect) return out;
    const EarthOrbit earth = earth_orbit_at(epoch_year);
    const MoidRadiants r = radiants_at_moid(comet, earth.orbit, max_moid_au > 0 ? max_moid_au : kDefaultMaxMoidAu);
    if (!r.radiants.empty()) {
        out.moid_au = r.radiants.front().moid_au;
    } else {
        // No minimum close enough: the MOID is still wanted, from the search alone.
        const MoidResult m = orbit_distance_minima(comet, earth.orbit);
        out.moid_au = m.minima.empty() ? std::numeric_limits<double>::quiet_NaN() : m.minima.front().distance_au;
    }
    // A threshold that is not a number > 0 predicts nothing.
    if (!(max_moid_au > 0)) return out;
    for (const MoidRadiant& m : r.radiants) {
        CloseApproachRadiant c;
        c.radiant = Radiant{m.ra_deg, m.dec_deg};
        c.ecliptic_lon_deg = m.ecl_lon_deg;
        c.ecliptic_lat_deg = m.ecl_lat_deg;
        c.vg_kms = m.vg_kms;
        c.solar_longitude_deg = m.slong_deg;
        c.moid_au = m.moid_au;
        c.ascending = m.node == NodeSide::Ascending;
        out.radiants.push_back(c);
    }
    return out;
}

double d_southworth_hawkins(const Orbit& a, const Orbit& b) { return d_southworth_hawkins(kepler_of(a), kepler_of(b)); }
double d_drummond(const Orbit& a, const Orbit& b) { return d_drummond(kepler_of(a), kepler_of(b)); }
double d_jopek(const Orbit& a, const Orbit& b) { return d_jopek(kepler_of(a), kepler_of(b)); }
double d_criterion(DCriterion which, const Orbit& a, const Orbit& b) {
    return d_criterion(which, kepler_of(a), kepler_of(b));
}

ShowerSearch nearest_showers(const Orbit& orbit, const std::vector<ShowerOrbit>& showers, DCriterion which,
                             double threshold, std::size_t max_results) {
    return nearest_showers(kepler_of(orbit), showers, which, threshold, max_results);
}

std::vector<ShowerSearch> nearest_showers(const std::vector<Orbit>& orbits, const std::vector<ShowerOrbit>& showers,
                                          DCriterion which, double threshold, std::size_t max_results) {
    std::vector<KeplerOrbit> k;
    k.reserve(orbits.size());
    for (const Orbit& o : orbits) k.push_back(kepler_of(o));
    return nearest_showers(k, showers, which, threshold, max_results);
}

}  // namespace kat
