// The perihelion direction of the public API (kat/perihelion.hpp).
#include "kat/perihelion.hpp"

#include "perihelion.h"

namespace kat {

PerihelionPoint perihelion_point(const Orbit& orbit) {
    return perihelion_direction(orbit.peri_deg, orbit.node_deg, orbit.incl_deg);
}

}  // namespace kat
