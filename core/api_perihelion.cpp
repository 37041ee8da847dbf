// The perihelion direction of the public API (kat/perihelion.hpp).
#include "kat/perihelion.hpp"

#include <cmath>
#include <limits>

#include "perihelion.h"

namespace kat {

PerihelionPoint perihelion_point(const Orbit& orbit) {
    for (double x : {orbit.peri_deg, orbit.node_deg, orbit.incl_deg})
        if (!std::isfinite(x)) {
            constexpr double nan = std::numeric_limits<double>::quiet_NaN();
            return PerihelionPoint{nan, nan};
        }
    return perihelion_direction(orbit.peri_deg, orbit.node_deg, orbit.incl_deg);
}

}  // namespace kat
