// orbit_similarity: D_SH, D_D, D_H and the nearest showers of a list. See
// orbit_similarity.h for the formulas and their sources.
#include "orbit_similarity.h"

#include <algorithm>
#include <cmath>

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

AngleTerms angle_terms(const KeplerOrbit& A, const KeplerOrbit& B) {
    const double iA = A.incl_deg * RAD, iB = B.incl_deg * RAD;
    const double dnode_deg = wrap_360(B.node_deg) - wrap_360(A.node_deg);
    const double dnode = dnode_deg * RAD;
    const double s_di = 2.0 * std::sin((iB - iA) / 2.0);
    const double s_dn = 2.0 * std::sin(dnode / 2.0);
    const double chord2 = s_di * s_di + std::sin(iA) * std::sin(iB) * (s_dn * s_dn);
    AngleTerms t;
    t.chord_I = std::sqrt(std::max(chord2, 0.0));
    t.I = 2.0 * std::asin(std::min(t.chord_I / 2.0, 1.0));
    double arg = std::cos((iB + iA) / 2.0) * std::sin(dnode / 2.0) / std::cos(t.I / 2.0);
    if (std::isnan(arg)) arg = 0.0;
    arg = std::clamp(arg, -1.0, 1.0);
    const double rho = std::fabs(dnode_deg) > 180.0 ? -1.0 : 1.0;
    const double Pi = (B.peri_deg - A.peri_deg) * RAD + 2.0 * rho * std::asin(arg);
    t.chord_P = 2.0 * std::sin(Pi / 2.0);
    return t;
}

// The ecliptic longitude l and latitude b of the perihelion direction, radians.
void perihelion_direction(const KeplerOrbit& o, double& l, double& b) {
    const double i = o.incl_deg * RAD, w = o.peri_deg * RAD;
    l = o.node_deg * RAD + std::atan2(std::cos(i) * std::sin(w), std::cos(w));
    b = std::asin(std::clamp(std::sin(i) * std::sin(w), -1.0, 1.0));
}

}  // namespace

double d_southworth_hawkins(const KeplerOrbit& A, const KeplerOrbit& B) {
    const AngleTerms t = angle_terms(A, B);
    const double de = B.e - A.e, dq = B.q_au - A.q_au, me = (A.e + B.e) / 2.0;
    return std::sqrt(de * de + dq * dq + t.chord_I * t.chord_I + me * me * (t.chord_P * t.chord_P));
}

double d_jopek(const KeplerOrbit& A, const KeplerOrbit& B) {
    const AngleTerms t = angle_terms(A, B);
    const double de = B.e - A.e, rq = (B.q_au - A.q_au) / (B.q_au + A.q_au), me = (A.e + B.e) / 2.0;
    return std::sqrt(de * de + rq * rq + t.chord_I * t.chord_I + me * me * (t.chord_P * t.chord_P));
}

double d_drummond(const KeplerOrbit& A, const KeplerOrbit& B) {
    const AngleTerms t = angle_terms(A, B);
    const double se = A.e + B.e;
    const double re = se > 0 ? (B.e - A.e) / se : 0.0;
    const double rq = (B.q_au - A.q_au) / (B.q_au + A.q_au);
    double lA, bA, lB, bB;
    perihelion_direction(A, lA, bA);
    perihelion_direction(B, lB, bB);
    const double c = std::sin(bA) * std::sin(bB) + std::cos(bA) * std::cos(bB) * std::cos(lB - lA);
    const double theta = std::acos(std::clamp(c, -1.0, 1.0));
    const double me = se / 2.0;
    const double tI = t.I / PI, tT = theta / PI;
    return std::sqrt(re * re + rq * rq + tI * tI + me * me * (tT * tT));
}

double d_criterion(DCriterion which, const KeplerOrbit& a, const KeplerOrbit& b) {
    switch (which) {
        case DCriterion::SouthworthHawkins: return d_southworth_hawkins(a, b);
        case DCriterion::Drummond: return d_drummond(a, b);
        case DCriterion::Jopek: return d_jopek(a, b);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool shower_orbit_elements(const ShowerOrbit& s, KeplerOrbit& out) {
    KeplerOrbit o;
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
    std::vector<KeplerOrbit> orbit;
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

ShowerSearch search(const KeplerOrbit& orbit, const std::vector<ShowerOrbit>& showers, const Prepared& p,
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
    for (std::size_t k = 0; k < showers.size(); ++k) {
        if (!p.ok[k]) continue;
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

ShowerSearch nearest_showers(const KeplerOrbit& orbit, const std::vector<ShowerOrbit>& showers, DCriterion which,
                             double threshold, std::size_t max_results) {
    return search(orbit, showers, prepare(showers), which, threshold, max_results);
}

std::vector<ShowerSearch> nearest_showers(const std::vector<KeplerOrbit>& orbits, const std::vector<ShowerOrbit>& showers,
                                          DCriterion which, double threshold, std::size_t max_results) {
    const Prepared p = prepare(showers);
    std::vector<ShowerSearch> out;
    out.reserve(orbits.size());
    for (const KeplerOrbit& o : orbits) out.push_back(search(o, showers, p, which, threshold, max_results));
    return out;
}

}  // namespace kat
