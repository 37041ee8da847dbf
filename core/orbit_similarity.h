// orbit_similarity: distances between two orbits in the space of their
// elements (the D-criteria), and the association of an orbit with the nearest
// meteor showers of a list.
//
// A D-criterion is a distance in the five-dimensional space of q, e, i,
// omega and Omega: 0 for identical orbits, growing as they differ. Meteors or
// a parent body are associated with a shower when their D from its mean orbit
// stays below a threshold. Three forms are in use:
//   - D_SH, Southworth & Hawkins (1963), Smithsonian Contrib. Astrophys. 7,
//     261: the first, with q entering in AU;
//   - D_D, Drummond (1981), Icarus 45, 545: differences in e and q relative
//     to their sums, and the angles in units of 180 degrees;
//   - D_H, Jopek (1993), Icarus 106, 603: D_SH with the q term of D_D, the
//     "hybrid".
// Thresholds are not universal: they depend on the number and kind of orbits
// compared (Southworth & Hawkins used 0.2 for D_SH; Jopek & Froeschle 1997,
// A&A 320, 631, derive them from the sample), so the caller chooses one.
//
// Pure computation: no state, no I/O, no text; failures are status codes. The
// reading of a shower list file belongs to the formats layer, which hands the
// list in as values.
//
// Elements refer to the ecliptic and equinox J2000.0 (the frame only has to be
// the same for both orbits); angles in degrees, q in AU.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "kat/similarity.hpp"
#include "moid.h"

namespace kat {

// DCriterion, ShowerOrbit, ShowerMatch, ShowerSearchStatus and ShowerSearch
// are the public API's (kat/similarity.hpp); the routines below take the
// core's KeplerOrbit, those of kat/similarity.hpp the public kat::Orbit.

/* d_southworth_hawkins: D_SH of two orbits A and B.
   Given:     a, b   orbits (orbit_defect empty; for e the value as given)
   Returned:  D_SH >= 0, dimensionless (q in AU)
   Notes:     1. D_SH^2 = (e_B - e_A)^2 + (q_B - q_A)^2 + (2 sin(I_BA/2))^2
                        + ((e_A + e_B)/2)^2 (2 sin(Pi_BA/2))^2,
              with I_BA the angle between the orbital planes,
                 (2 sin(I_BA/2))^2 = (2 sin((i_B - i_A)/2))^2
                        + sin i_A sin i_B (2 sin((Omega_B - Omega_A)/2))^2,
              and Pi_BA the difference of the longitudes of perihelion
              measured from the intersection of the orbital planes,
                 Pi_BA = omega_B - omega_A + 2 arcsin(cos((i_B + i_A)/2)
                        sin((Omega_B - Omega_A)/2) sec(I_BA/2)),
              the sign of the arcsin reversed when |Omega_B - Omega_A| > 180
              degrees (each node first reduced to [0, 360)).
              2. Where the planes are (anti)parallel to rounding, the arcsin
                 argument is 0/0 or beyond 1: it is clamped to [-1, 1], and
                 taken as 0 when it is not a number.
              3. Symmetric in A and B; 0 for identical orbits. */
double d_southworth_hawkins(const KeplerOrbit& a, const KeplerOrbit& b);

/* d_drummond: D_D of two orbits A and B.
   Given:     a, b   orbits (orbit_defect empty)
   Returned:  D_D >= 0, dimensionless
   Notes:     1. D_D^2 = ((e_B - e_A)/(e_B + e_A))^2 + ((q_B - q_A)/(q_B + q_A))^2
                       + (I_BA/pi)^2 + ((e_B + e_A)/2)^2 (theta_BA/pi)^2,
              I_BA as in D_SH, in radians; theta_BA the angle between the
              directions of the perihelia,
                 cos theta_BA = sin b_A sin b_B + cos b_A cos b_B cos(l_B - l_A),
              with the ecliptic longitude and latitude of each perihelion
                 l = Omega + arctan(cos i tan omega), b = arcsin(sin i sin omega)
              (the arctan taken in the quadrant of omega).
              2. For e_A = e_B = 0 the first term is 0. */
double d_drummond(const KeplerOrbit& a, const KeplerOrbit& b);

/* d_jopek: D_H of two orbits A and B.
   Given:     a, b   orbits (orbit_defect empty)
   Returned:  D_H >= 0, dimensionless
   Notes:     D_H^2 = (e_B - e_A)^2 + ((q_B - q_A)/(q_B + q_A))^2
                      + (2 sin(I_BA/2))^2 + ((e_A + e_B)/2)^2 (2 sin(Pi_BA/2))^2,
              I_BA and Pi_BA as in D_SH. */
double d_jopek(const KeplerOrbit& a, const KeplerOrbit& b);

/* d_criterion: the chosen D of two orbits (one of the three above). */
double d_criterion(DCriterion which, const KeplerOrbit& a, const KeplerOrbit& b);

/* shower_orbit_elements: the five elements of a shower solution, completed.
   Given:     s     a shower solution
   Returned:  true and the orbit in out when q, e, i, omega and Omega are all
              known or follow from a: e = 1 - q/a when e is blank, q = a(1 - e)
              when q is blank; false (out unchanged) otherwise, or when the
              result fails orbit_defect.
   Notes:     the lists give a and q for some solutions without e (and a and e
              without q); a blank a with q and e given needs nothing. */
bool shower_orbit_elements(const ShowerOrbit& s, KeplerOrbit& out);

/* nearest_showers: the shower solutions of a list whose orbits lie within a
   D-criterion threshold of an orbit.
   Given:     orbit        the orbit of a meteor, a stream or a parent body
              showers      the list (e.g. the IAU Meteor Data Center's)
              which        the D-criterion
              threshold    largest D accepted (>= 0)
              max_results  at most this many matches, the nearest; 0 for all
   Returned:  ShowerSearch: status, the matches sorted by D, and how many list
              entries had no complete orbit (shower_orbit_elements false)
   Notes:     every solution of a shower is compared on its own, so a shower
              can appear once per solution that is near enough. */
ShowerSearch nearest_showers(const KeplerOrbit& orbit, const std::vector<ShowerOrbit>& showers,
                             DCriterion which, double threshold, std::size_t max_results = 0);

/* nearest_showers (many orbits): the same for each orbit of an array, in
   order; the list is completed once for all of them. */
std::vector<ShowerSearch> nearest_showers(const std::vector<KeplerOrbit>& orbits,
                                          const std::vector<ShowerOrbit>& showers,
                                          DCriterion which, double threshold,
                                          std::size_t max_results = 0);

}  // namespace kat
