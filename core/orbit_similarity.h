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

// DCriterion, ShowerOrbit, ShowerMatch, ShowerSearchStatus and ShowerSearch,
// the D-criteria and nearest_showers are the public API's (kat/similarity.hpp,
// defined in orbit_similarity.cpp with the notes of their formulas); below,
// the core's own helper.

/* shower_orbit_elements: the five elements of a shower solution, completed.
   Given:     s     a shower solution
   Returned:  true and the orbit in out when q, e, i, omega and Omega are all
              known or follow from a: e = 1 - q/a when e is blank, q = a(1 - e)
              when q is blank; false (out unchanged) otherwise, or when the
              result fails orbit_defect.
   Notes:     the lists give a and q for some solutions without e (and a and e
              without q); a blank a with q and e given needs nothing. */
bool shower_orbit_elements(const ShowerOrbit& s, Orbit& out);

}  // namespace kat
