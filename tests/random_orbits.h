// Random orbits over the whole range the closest-approach method takes, for
// the comparison of its two searches (tests/moid_test.cpp and the study
// bench/moid_study.cpp draw them alike).
#pragma once

#include "kat/orbit.hpp"
#include "test_support.h"

namespace kat::testing {

/* random_moid_orbit: perihelion distance uniform in 0.05-5 AU; four orbits in
   five closed with e uniform in 0-0.99, the fifth open with e uniform in 1-3
   (parabolic and hyperbolic streams and comets); inclination uniform in
   0-180 degrees (the nearly coplanar orbits, prograde and retrograde, are the
   hardest for a search, so they are not made rare as by a uniform cos i);
   argument of perihelion and node uniform in 0-360 degrees. a is not set. */
inline Orbit random_moid_orbit(Rng& rng) {
    Orbit o;
    o.q_au = 0.05 + 4.95 * rng.uniform();
    o.e = rng.uniform() < 0.8 ? 0.99 * rng.uniform() : 1.0 + 2.0 * rng.uniform();
    o.incl_deg = 180.0 * rng.uniform();
    o.peri_deg = 360.0 * rng.uniform();
    o.node_deg = 360.0 * rng.uniform();
    return o;
}

}  // namespace kat::testing
