// The one check of an orbit (kat/orbit.hpp), for every routine that takes one.
#include "kat/orbit.hpp"

#include <cmath>

namespace kat {

std::optional<OrbitDefect> orbit_defect(const Orbit& o) {
    if (!(o.q_au > 0)) return OrbitDefect::PerihelionNotPositive;
    if (!(o.e >= 0)) return OrbitDefect::NegativeEccentricity;
    for (double x : {o.q_au, o.e, o.peri_deg, o.node_deg, o.incl_deg})
        if (!std::isfinite(x)) return OrbitDefect::NotFinite;
    return std::nullopt;
}

}  // namespace kat
