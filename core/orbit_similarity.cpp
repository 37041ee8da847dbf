// orbit_similarity: D_SH, D_D, D_H and the nearest showers of a list (the
// public routines of kat/similarity.hpp), with the formulas and their sources
// above each.
#include "orbit_similarity.h"

#include <algorithm>
#include <cmath>

#include "perihelion.h"
#include "portable_math.h"

namespace kat {

namespace {

using angles::PI;
using angles::wrap_360;

/* The two angular terms shared by D_SH and D_H (and I_BA by D_D).
   Returned:  chord_I  2 sin(I_BA/2)
              I        I_BA, radians, [0, pi]
              chord_P  2 sin(Pi_BA/2) */
struct AngleTerms {
    double chord_I, I, chord_P;
};

AngleTerms angle_terms(const Orbit& A, const Orbit& B) {
    const double iA = A.incl_deg * RAD, iB = B.incl_deg * RAD;
    const double dnode_deg = wrap_360(B.node_deg) - wrap_360(A.node_deg);
    const double dnode = dnode_deg * RAD;
    const double s_di = 2.0 * portable_math::sin((iB - iA) / 2.0);
    const double s_dn = 2.0 * portable_math::sin(dnode / 2.0);
    const double chord2 = s_di * s_di + portable_math::sin(iA) * portable_math::sin(iB) * (s_dn * s_dn);
    AngleTerms t;
    t.chord_I = std::sqrt(std::max(chord2, 0.0));
    t.I = 2.0 * portable_math::asin(std::min(t.chord_I / 2.0, 1.0));
    double arg = portable_math::cos((iB + iA) / 2.0) * portable_math::sin(dnode / 2.0) / portable_math::cos(t.I / 2.0);
    if (std::isnan(arg)) arg = 0.0;
    arg = std::clamp(arg, -1.0, 1.0);
    const double rho = std::fabs(dnode_deg) > 180.0 ? -1.0 : 1.0;
    const double Pi = (B.peri_deg - A.peri_deg) * RAD + 2.0 * rho * portable_math::asin(arg);
    t.chord_P = 2.0 * portable_math::sin(Pi / 2.0);
    return t;
}


}  // namespace

namespace {
// Either orbit fails orbit_defect: no D-criterion (NaN).
bool unusable(const Orbit& A, const Orbit& B) { return orbit_defect(A).has_value() || orbit_defect(B).has_value(); }
}  // namespace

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
double d_southworth_hawkins(const Orbit& A, const Orbit& B) {
    if (unusable(A, B)) return std::numeric_limits<double>::quiet_NaN();
    const AngleTerms t = angle_terms(A, B);
    const double de = B.e - A.e, dq = B.q_au - A.q_au, me = (A.e + B.e) / 2.0;
    return std::sqrt(de * de + dq * dq + t.chord_I * t.chord_I + me * me * (t.chord_P * t.chord_P));
}

/* d_jopek: D_H of two orbits A and B.
   Given:     a, b   orbits (orbit_defect empty)
   Returned:  D_H >= 0, dimensionless
   Notes:     D_H^2 = (e_B - e_A)^2 + ((q_B - q_A)/(q_B + q_A))^2
                      + (2 sin(I_BA/2))^2 + ((e_A + e_B)/2)^2 (2 sin(Pi_BA/2))^2,
              I_BA and Pi_BA as in D_SH. */
double d_jopek(const Orbit& A, const Orbit& B) {
    if (unusable(A, B)) return std::numeric_limits<double>::quiet_NaN();
    const AngleTerms t = angle_terms(A, B);
    const double de = B.e - A.e, rq = (B.q_au - A.q_au) / (B.q_au + A.q_au), me = (A.e + B.e) / 2.0;
    return std::sqrt(de * de + rq * rq + t.chord_I * t.chord_I + me * me * (t.chord_P * t.chord_P));
}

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
double d_drummond(const Orbit& A, const Orbit& B) {
    if (unusable(A, B)) return std::numeric_limits<double>::quiet_NaN();
    const AngleTerms t = angle_terms(A, B);
    const double se = A.e + B.e;
    const double re = se > 0 ? (B.e - A.e) / se : 0.0;
    const double rq = (B.q_au - A.q_au) / (B.q_au + A.q_au);
    // The perihelion directions (perihelion.h), radians.
    const PerihelionPoint pA = perihelion_direction(A.peri_deg, A.node_deg, A.incl_deg);
    const PerihelionPoint pB = perihelion_direction(B.peri_deg, B.node_deg, B.incl_deg);
    const double lA = pA.lambda_deg * RAD, bA = pA.beta_deg * RAD;
    const double lB = pB.lambda_deg * RAD, bB = pB.beta_deg * RAD;
    const auto [sa, ca] = portable_math::sin_cos(bA);
    const auto [sb, cb] = portable_math::sin_cos(bB);
    const double c = sa * sb + ca * cb * portable_math::cos(lB - lA);
    const double theta = portable_math::acos(std::clamp(c, -1.0, 1.0));
    const double me = se / 2.0;
    const double tI = t.I / PI, tT = theta / PI;
    return std::sqrt(re * re + rq * rq + tI * tI + me * me * (tT * tT));
}

/* d_criterion: the chosen D of two orbits (one of the three above). */
double d_criterion(DCriterion which, const Orbit& a, const Orbit& b) {
    switch (which) {
        case DCriterion::SouthworthHawkins: return d_southworth_hawkins(a, b);
        case DCriterion::Drummond: return d_drummond(a, b);
        case DCriterion::Jopek: return d_jopek(a, b);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool shower_orbit_elements(const ShowerOrbit& s, Orbit& out) {
    Orbit o;
    o.q_au = s.q_au;
    o.e = s.e;
    o.incl_deg = s.incl_deg;
    o.peri_deg = s.peri_deg;
    o.node_deg = s.node_deg;
    if (std::isnan(o.e) && std::isfinite(s.a_au) && std::isfinite(o.q_au) && s.a_au != 0)
        o.e = 1.0 - o.q_au / s.a_au;
    if (std::isnan(o.q_au) && std::isfinite(s.a_au) && std::isfinite(o.e)) o.q_au = s.a_au * (1.0 - o.e);
    if (orbit_defect(o)) return false;
    out = o;
    return true;
}

namespace {

// The list with each entry's completed orbit, or none.
struct Prepared {
    std::vector<Orbit> orbit;
    std::vector<char> ok;
    std::size_t incomplete = 0;
};

Prepared prepare(const std::vector<ShowerOrbit>& showers) {
    Prepared p;
    p.orbit.resize(showers.size());
    p.ok.resize(showers.size(), 0);
    for (std::size_t k = 0; k < showers.size(); ++k) {
        if (shower_orbit_elements(showers[k], p.orbit[k])) p.ok[k] = 1;
        else ++p.incomplete;
    }
    return p;
}

/* d_lower_bound_squared: a lower bound of the square of d_criterion(which,
   A, B) from e, q and the inclinations alone, far cheaper than D itself.
   Given:     which  the D-criterion
              A, B   orbits (orbit_defect empty)
              limit2 the square of the largest D of interest
   Returned:  the bound; the e and q terms alone once they exceed limit2
   Notes:     1. Every D^2 is a sum of non-negative terms: the e and q terms
                 (D_SH: (e_B - e_A)^2 + (q_B - q_A)^2; D_H the q term
                 relative to q_A + q_B; D_D both relative), a term of the
                 angle I between the planes and one of the perihelia. The
                 perihelion term is dropped.
              2. (2 sin(I/2))^2 = (2 sin((i_B - i_A)/2))^2
                 + sin i_A sin i_B (2 sin((Omega_B - Omega_A)/2))^2, whose
                 node term is >= 0 when both inclinations lie in [0, 180]:
                 then I >= |i_B - i_A|, and the plane term is at least
                 (2 sin((i_B - i_A)/2))^2 (D_SH, D_H) or ((i_B - i_A)/pi)^2
                 (D_D). An inclination outside [0, 180] (a direction taken
                 as given) leaves the plane term out.
              3. In exact arithmetic the bound never exceeds D^2; computed,
                 the two differ from their exact values by far less than
                 kBoundSlack (search). */
double d_lower_bound_squared(DCriterion which, const Orbit& A, const Orbit& B, double limit2) {
    const double de = B.e - A.e, dq = B.q_au - A.q_au;
    const double rq = dq / (B.q_au + A.q_au);
    double b2 = 0;
    if (which == DCriterion::SouthworthHawkins) {
        b2 = de * de + dq * dq;
    } else if (which == DCriterion::Jopek) {
        b2 = de * de + rq * rq;
    } else {
        const double se = A.e + B.e;
        const double re = se > 0 ? de / se : 0.0;
        b2 = re * re + rq * rq;
    }
    if (b2 > limit2) return b2;
    if (!(A.incl_deg >= 0 && A.incl_deg <= 180 && B.incl_deg >= 0 && B.incl_deg <= 180)) return b2;
    const double di = (B.incl_deg - A.incl_deg) * RAD;
    if (which == DCriterion::Drummond) return b2 + (di / PI) * (di / PI);
    const double s_di = 2.0 * portable_math::sin(di / 2.0);
    return b2 + s_di * s_di;
}

// What the bound of d_lower_bound_squared is allowed above the threshold
// before a solution is skipped: D of the solutions compared is of order 1
// and computed to about 1e-8 at worst (the arcsine of D_D's plane angle near
// 180 degrees), the bound to 1e-15, so no solution within the threshold is
// ever skipped, and the matches are those of comparing every solution.
constexpr double kBoundSlack = 1e-6;

ShowerSearch search(const Orbit& orbit, const std::vector<ShowerOrbit>& showers, const Prepared& p,
                    DCriterion which, double threshold, std::size_t max_results) {
    ShowerSearch out;
    out.incomplete = p.incomplete;
    if (orbit_defect(orbit)) {
        out.status = ShowerSearchStatus::BadOrbit;
        return out;
    }
    if (!(threshold >= 0)) {
        out.status = ShowerSearchStatus::BadThreshold;
        return out;
    }
    if (p.incomplete == showers.size()) {
        out.status = ShowerSearchStatus::EmptyList;
        return out;
    }
    // Most solutions of a list lie far from an orbit in e, q or i alone:
    // those whose lower bound already exceeds the threshold are not compared.
    const double limit = threshold + kBoundSlack, limit2 = limit * limit;
    for (std::size_t k = 0; k < showers.size(); ++k) {
        if (!p.ok[k]) continue;
        if (d_lower_bound_squared(which, orbit, p.orbit[k], limit2) > limit2) continue;
        const double d = d_criterion(which, orbit, p.orbit[k]);
        if (!(d <= threshold)) continue;
        ShowerMatch m;
        m.index = k;
        m.code = showers[k].code;
        m.iau_number = showers[k].iau_number;
        m.solution = showers[k].solution;
        m.d = d;
        out.matches.push_back(std::move(m));
    }
    std::stable_sort(out.matches.begin(), out.matches.end(),
                     [](const ShowerMatch& x, const ShowerMatch& y) { return x.d < y.d; });
    if (max_results > 0 && out.matches.size() > max_results) out.matches.resize(max_results);
    return out;
}

}  // namespace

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
ShowerSearch nearest_showers(const Orbit& orbit, const std::vector<ShowerOrbit>& showers, DCriterion which,
                             double threshold, std::size_t max_results) {
    return search(orbit, showers, prepare(showers), which, threshold, max_results);
}

/* nearest_showers (many orbits): the same for each orbit of an array, in
   order; the list is completed once for all of them. */
std::vector<ShowerSearch> nearest_showers(const std::vector<Orbit>& orbits, const std::vector<ShowerOrbit>& showers,
                                          DCriterion which, double threshold, std::size_t max_results) {
    const Prepared p = prepare(showers);
    std::vector<ShowerSearch> out;
    out.reserve(orbits.size());
    for (const Orbit& o : orbits) out.push_back(search(o, showers, p, which, threshold, max_results));
    return out;
}

}  // namespace kat
