// The closest-approach method of the public API (kat/moid.hpp) over the
// core's moid.h.
#include "kat/moid.hpp"

#include <cmath>
#include <limits>

#include "modern.h"
#include "moid.h"

namespace kat {

namespace {


/* earth_orbit_at: the Earth's orbit fitted over the year centred on the epoch;
   the one of J2000.0, the default of every caller, fitted once (366 solar
   positions) and kept. */
EarthOrbit mean_earth_orbit_at(double epoch_year) {
    if (epoch_year == moid_const::J2000_YEAR) {
        static const EarthOrbit j2000 = earth_orbit_from_ephemeris(moid_const::J2000_YEAR);
        return j2000;
    }
    return earth_orbit_from_ephemeris(epoch_year);
}

/* earth_orbit_at: the Earth's orbit of the model asked for; status BadEpoch
   for an osculating orbit at an epoch it cannot take. */
EarthOrbit earth_orbit_at(double epoch_year, EarthOrbitModel model) {
    if (model == EarthOrbitModel::Mean) {
        if (!(epoch_year >= kFirstYear && epoch_year <= kLastYear)) {
            EarthOrbit bad;
            bad.status = MoidStatus::BadEpoch;
            return bad;
        }
        EarthOrbit e = mean_earth_orbit_at(epoch_year);
        if (e.status == MoidStatus::Ok && orbit_defect(e.orbit)) e.status = MoidStatus::BadEpoch;
        return e;
    }
    EarthOrbit e;
    const OsculatingEarth o = osculating_earth_orbit(epoch_year);
    e.status = o.ok ? MoidStatus::Ok : MoidStatus::BadEpoch;
    e.orbit = o.orbit;
    e.epoch_year = epoch_year;
    return e;
}

}  // namespace

CloseApproachPrediction radiants_at_close_approach(const Orbit& orbit, double max_moid_au, double epoch_year,
                                                   EarthOrbitModel model) {
    CloseApproachPrediction out;
    out.defect = orbit_defect(orbit);
    if (out.defect) return out;
    const EarthOrbit earth = earth_orbit_at(epoch_year, model);
    if (earth.status != MoidStatus::Ok) {
        out.status = CloseApproachStatus::BadEpoch;
        out.moid_au = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    const MoidRadiants r = radiants_at_moid(orbit, earth.orbit, max_moid_au > 0 ? max_moid_au : kDefaultMaxMoidAu);
    if (!r.radiants.empty()) {
        out.moid_au = r.radiants.front().moid_au;
    } else {
        // No minimum close enough: the MOID is still wanted, from the search alone.
        const MoidResult m = orbit_distance_minima(orbit, earth.orbit);
        out.moid_au = m.minima.empty() ? std::numeric_limits<double>::quiet_NaN() : m.minima.front().distance_au;
    }
    if (!std::isfinite(out.moid_au)) {
        out.status = CloseApproachStatus::OutOfReach;
        out.moid_au = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    // A threshold that is not a number > 0 predicts nothing.
    if (!(max_moid_au > 0)) return out;
    out.radiants = r.radiants;
    return out;
}

}  // namespace kat
