// kat/perihelion.hpp: the direction of an orbit's perihelion on the ecliptic.
//
// Part of the kat library (kat::core). Pure computation: thread-safe, no
// allocation.
#pragma once

#include "kat/orbit.hpp"

namespace kat {

/* PerihelionPoint: the heliocentric ecliptic longitude and latitude of an
   orbit's perihelion, degrees, on the ecliptic and equinox of the orbit. */
struct PerihelionPoint {
    double lambda_deg = 0;  // longitude, 0 <= lambda < 360
    double beta_deg = 0;    // latitude, -90 to +90
};

/* perihelion_point: the direction of the perihelion of an orbit, as seen
   from the Sun.

   Given:     orbit   peri_deg, node_deg, incl_deg (a, e and q are not read)
   Returned:  PerihelionPoint on the ecliptic and equinox of the orbit;
              both NaN when an angle is not a finite number

   Notes:     tan(lambda - node) = tan(omega) cos(i), in the quadrant of
              cos(omega); sin(beta) = sin(omega) sin(i) (the spherical
              triangle node - perihelion - its foot on the ecliptic). The
              numbers are those of the LB file pass. */
PerihelionPoint perihelion_point(const Orbit& orbit);

}  // namespace kat
