// kat/similarity.hpp: distances between two orbits in the space of their
// elements (the D-criteria) and the association of an orbit with the nearest
// meteor showers of a list.
//
// Part of the kat library (kat::core). Pure computation: no state, no I/O,
// thread-safe. Both orbits of a comparison must refer to the same ecliptic and
// equinox (J2000.0 for the IAU Meteor Data Center's list); angles in degrees,
// q in AU. The list itself is given as values: the program and the Python
// module read the IAU MDC list shipped in data/iau_mdc_showers.psv (or a newer
// one) and hand it in.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "kat/orbit.hpp"

namespace kat {

// Which D-criterion.
enum class DCriterion : int {
    SouthworthHawkins = 0,  // D_SH, Southworth & Hawkins (1963), Smithsonian Contrib. Astrophys. 7, 261
    Drummond = 1,           // D_D, Drummond (1981), Icarus 45, 545
    Jopek = 2,              // D_H, Jopek (1993), Icarus 106, 603
};

// The mean orbit of one solution of a shower, as a shower list gives it. An
// element the list leaves blank is NaN.
struct ShowerOrbit {
    std::string code;            // three-letter IAU code (PER, GEM, ...)
    int iau_number = 0;          // IAU shower number
    int solution = 0;            // solution number within the shower (0 = first)
    int status = 0;              // IAU MDC status (1 established, 0 working list, ...)
    double a_au = std::numeric_limits<double>::quiet_NaN();      // semi-major axis, AU
    double q_au = std::numeric_limits<double>::quiet_NaN();      // perihelion distance, AU
    double e = std::numeric_limits<double>::quiet_NaN();         // eccentricity
    double peri_deg = std::numeric_limits<double>::quiet_NaN();  // argument of perihelion, degrees
    double node_deg = std::numeric_limits<double>::quiet_NaN();  // ascending node, degrees
    double incl_deg = std::numeric_limits<double>::quiet_NaN();  // inclination, degrees
};

// One shower near an orbit.
struct ShowerMatch {
    std::size_t index = 0;  // position of the solution in the list given
    std::string code;       // its IAU code
    int iau_number = 0;
    int solution = 0;
    double d = 0;           // the D-criterion value
};

enum class ShowerSearchStatus : int {
    Ok = 0,
    BadOrbit,      // the orbit searched for is unusable (q <= 0, e < 0, an angle not finite)
    BadThreshold,  // the threshold is not a number >= 0
    EmptyList,     // the list holds no entry with a complete orbit: nothing was compared
};

struct ShowerSearch {
    ShowerSearchStatus status = ShowerSearchStatus::Ok;
    std::vector<ShowerMatch> matches;  // D <= threshold, nearest first (ties: list order)
    std::size_t incomplete = 0;        // list entries without a complete orbit, not compared
};

/* d_southworth_hawkins, d_drummond, d_jopek: the D-criteria of two orbits.

   Given:     a, b   orbits: e, q (AU), peri, node, incl (degrees), the same
                     frame; a_au is not read
   Returned:  D >= 0, dimensionless; 0 for identical orbits, symmetric in a
              and b; NaN when either orbit fails orbit_defect (q <= 0, e < 0,
              a value that is not finite)

   Notes:     With I the angle between the orbital planes and Pi the
              difference of the longitudes of perihelion measured from their
              intersection (Southworth & Hawkins 1963):
                D_SH^2 = (e_b - e_a)^2 + (q_b - q_a)^2 + (2 sin(I/2))^2
                         + ((e_a + e_b)/2)^2 (2 sin(Pi/2))^2;
                D_D^2  = ((e_b - e_a)/(e_b + e_a))^2
                         + ((q_b - q_a)/(q_b + q_a))^2 + (I/pi)^2
                         + ((e_a + e_b)/2)^2 (theta/pi)^2,
                         theta the angle between the perihelion directions;
                D_H^2  = D_SH^2 with (q_b - q_a)^2 replaced by
                         ((q_b - q_a)/(q_b + q_a))^2. */
double d_southworth_hawkins(const Orbit& a, const Orbit& b);
double d_drummond(const Orbit& a, const Orbit& b);
double d_jopek(const Orbit& a, const Orbit& b);

/* d_criterion: the chosen one of the three. */
double d_criterion(DCriterion which, const Orbit& a, const Orbit& b);

/* nearest_showers: the shower solutions of a list within a D-criterion
   threshold of an orbit.

   Given:     orbit        the orbit of a meteor, a stream or a parent body
                           (ecliptic and equinox J2000.0 for the IAU list)
              showers      the list
              which        the D-criterion
              threshold    largest D accepted (>= 0)
              max_results  at most this many matches, the nearest; 0 for all
   Returned:  ShowerSearch: status, the matches sorted by D, and how many
              list entries had no complete orbit (q, e, i, omega, Omega, with
              e = 1 - q/a or q = a(1 - e) completed from a); status BadOrbit,
              BadThreshold or EmptyList (an empty list, or one without any
              complete orbit) and no matches when nothing could be compared

   Notes:     every solution of a shower is compared on its own. */
ShowerSearch nearest_showers(const Orbit& orbit, const std::vector<ShowerOrbit>& showers, DCriterion which,
                             double threshold, std::size_t max_results = 0);

/* nearest_showers (many orbits): the same for each orbit of an array, in
   order; the list is completed once for all of them. */
std::vector<ShowerSearch> nearest_showers(const std::vector<Orbit>& orbits, const std::vector<ShowerOrbit>& showers,
                                          DCriterion which, double threshold, std::size_t max_results = 0);

}  // namespace kat
