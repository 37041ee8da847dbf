// The closest-approach method of the public API (kat/moid.hpp) over the
// core's moid.h.
#include "kat/moid.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "modern.h"
#include "moid.h"

namespace kat {

namespace {

// Epochs of the Earth's orbit kept at most (earth_orbit_at).
constexpr std::size_t kEarthOrbitsKept = 256;

/* earth_orbit_made: the Earth's orbit of the model asked for, made anew
   (the mean one fitted to 366 solar positions); status BadEpoch for an epoch
   outside the mean orbit's years, a fit that gives no orbit, or an
   osculating orbit at an epoch it cannot take. */
EarthOrbit earth_orbit_made(double epoch_year, EarthOrbitModel model) {
    if (model == EarthOrbitModel::Mean) {
        EarthOrbit e;
        if (!(epoch_year >= kFirstYear && epoch_year <= kLastYear)) {
            e.status = MoidStatus::BadEpoch;
            return e;
        }
        e = earth_orbit_from_ephemeris(epoch_year);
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

/* earth_orbit_at: earth_orbit_made, each (model, epoch) made once and kept:
   the lines of a file, or the orbits of an array, share one epoch, and the
   mean orbit's fit costs as much as some fifty searches. Safe from any
   number of threads: the table is read and filled under a lock, a value is
   made outside it (two threads may both make one; they make the same). The
   table is emptied when it has many epochs, so that a caller stepping
   through the years does not grow it without end. */
EarthOrbit earth_orbit_at(double epoch_year, EarthOrbitModel model) {
    // A NaN epoch is no key of an ordered table (it compares equivalent to
    // every key): made anew, and refused there.
    if (std::isnan(epoch_year)) return earth_orbit_made(epoch_year, model);
    static std::mutex lock;
    static std::map<std::pair<int, double>, EarthOrbit> made;
    // A NaN epoch is no key of an ordered table (it would match any key).
    if (std::isnan(epoch_year)) return earth_orbit_made(epoch_year, model);
    const std::pair<int, double> key{static_cast<int>(model), epoch_year};
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto it = made.find(key);
        if (it != made.end()) return it->second;
    }
    const EarthOrbit e = earth_orbit_made(epoch_year, model);
    const std::lock_guard<std::mutex> guard(lock);
    if (made.size() >= kEarthOrbitsKept) made.clear();
    made.emplace(key, e);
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
    // One search: the radiants within the threshold and the MOID whatever it is.
    const MoidRadiants r = radiants_at_moid(orbit, earth.orbit, max_moid_au > 0 ? max_moid_au : kDefaultMaxMoidAu);
    out.moid_au = r.moid_au;
    if (r.status != MoidStatus::Ok || !std::isfinite(out.moid_au)) {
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
