// modern: frames, elements and the forward reduction of the modern model
// (see modern.h).
#include "modern.h"

#include <cmath>
#include <limits>

#include <erfa.h>
#include <erfam.h>

#include "angles.h"
#include "erfa_views.h"
#include "portable_math.h"
#include "reduction.h"

namespace kat {

namespace {

using namespace modern_const;

using namespace erfa_views;

// The two-part Julian date (TT) of a Besselian or Julian epoch of a frame.
void frame_epoch(Equinox equinox, double& d1, double& d2) {
    if (equinox == Equinox::B1950) {
        eraEpb2jd(B1950_EPOCH, &d1, &d2);
    } else {
        d1 = ERFA_DJ00;
        d2 = 0.0;
    }
}

// Degrees of an angle in radians, brought into [0, 360).
double degrees_0_360(double rad) {
    double d = rad / RAD;
    d = std::fmod(d, 360.0);
    if (d < 0.0) d += 360.0;
    return d;
}

// The unit vector toward a radiant (ra, dec degrees) and back.
void unit_of_radiant(const Radiant& r, double u[3]) { eraS2c(r.ra_deg * RAD, r.dec_deg * RAD, u); }
Radiant radiant_of_unit(const double u[3]) {
    double ra = 0, dec = 0;
    eraC2s(rw(u), &ra, &dec);
    return Radiant{degrees_0_360(ra), dec / RAD};
}

// a + s b, componentwise.
void add_scaled(const double a[3], double s, const double b[3], double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = a[k] + s * b[k];
}

/* The site in the GCRS at an instant: position (km) and velocity (km/s) of
   the point at east longitude, geodetic latitude and height on the WGS84
   ellipsoid (eraPvtob: eraGd2gc and the Earth's rotation angle eraEra00 of
   UT1, polar motion 0), turned from the CIRS to the GCRS by the IAU
   2006/2000A matrix eraC2i06a. The Earth's centre for {0, 0, 0}. */
void site_in_gcrs(const Site& site, const TimeScales& ts, double r_km[3], double v_kms[3]) {
    if (site.east_longitude_deg == 0.0 && site.latitude_deg == 0.0 && site.height_km == 0.0) {
        for (int k = 0; k < 3; ++k) r_km[k] = v_kms[k] = 0.0;
        return;
    }
    const double era = eraEra00(ts.ut1.day1, ts.ut1.day2);
    const double sp = eraSp00(ts.tt.day1, ts.tt.day2);
    double pv[2][3];
    eraPvtob(site.east_longitude_deg * RAD, site.latitude_deg * RAD, site.height_km * 1000.0, 0.0, 0.0, sp, era, pv);
    double c2i[3][3];
    eraC2i06a(ts.tt.day1, ts.tt.day2, c2i);
    double p[3], v[3];
    eraTrxp(c2i, pv[0], p);
    eraTrxp(c2i, pv[1], v);
    for (int k = 0; k < 3; ++k) {
        r_km[k] = p[k] / 1000.0;
        v_kms[k] = v[k] / 1000.0;
    }
}

/* The zenith attraction: the direction d (unit, toward the radiant, freed of
   the Earth's rotation) moved away from the geocentric zenith z (unit) by
   2 arctan((V - VG)/(V + VG) tan(zd/2)), zd the zenith distance of d, in the
   plane of d and z (Schiaparelli's correction, as in the classic
   reduction). A radiant at the zenith stays. */
void apply_zenith_attraction(const double d[3], const double z[3], double V, double VG, double out[3]) {
    const double cz = dot(d, z);
    double perp[3];
    add_scaled(d, -cz, z, perp);
    double m = 0, e[3];
    unit(perp, m, e);
    const double zd = portable_math::acos(cz > 1.0 ? 1.0 : (cz < -1.0 ? -1.0 : cz));
    if (m == 0.0) {
        copy(d, out);
        return;
    }
    const double zc = zd + 2.0 * portable_math::atan((V - VG) / (V + VG) * portable_math::tan(zd / 2.0));
    for (int k = 0; k < 3; ++k) out[k] = portable_math::cos(zc) * z[k] + portable_math::sin(zc) * e[k];
}

}  // namespace

const Rotation& icrs_to_equator(Equinox equinox) {
    static const Rotation identity = [] {
        Rotation r;
        eraIr(r.m);
        return r;
    }();
    static const Rotation b1950 = [] {
        Rotation r;
        double d1 = 0, d2 = 0;
        frame_epoch(Equinox::B1950, d1, d2);
        eraPmat06(d1, d2, r.m);
        return r;
    }();
    return equinox == Equinox::B1950 ? b1950 : identity;
}

const Rotation& icrs_to_ecliptic(Equinox equinox) {
    static const auto ecliptic_of = [](Equinox e) {
        Rotation r;
        double d1 = 0, d2 = 0;
        frame_epoch(e, d1, d2);
        eraEcm06(d1, d2, r.m);
        return r;
    };
    static const Rotation j2000 = ecliptic_of(Equinox::J2000), b1950 = ecliptic_of(Equinox::B1950);
    return equinox == Equinox::B1950 ? b1950 : j2000;
}

Orbit elements_of_state(const double r_au[3], const double v_au_day[3], double mu) {
    Orbit o;
    double r[3], v[3];
    copy(r_au, r);
    copy(v_au_day, v);
    double h[3];
    cross(r, v, h);
    const double rn = norm(r), v2 = dot(v, v), h2 = dot(h, h);
    // Eccentricity vector (v x h)/mu - r/|r|.
    double vxh[3], ev[3];
    cross(v, h, vxh);
    for (int k = 0; k < 3; ++k) ev[k] = vxh[k] / mu - r[k] / rn;
    o.e = norm(ev);
    const double inv_a = 2.0 / rn - v2 / mu;
    o.a_au = inv_a == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / inv_a;
    o.q_au = h2 / (mu * (1.0 + o.e));
    const double hxy = std::sqrt(h[0] * h[0] + h[1] * h[1]);
    o.incl_deg = portable_math::atan2(hxy, h[2]) / RAD;
    // The ascending node lies along z x h; for i = 0 the x axis stands for it.
    const double node = hxy > 0.0 ? portable_math::atan2(h[0], -h[1]) : 0.0;
    o.node_deg = degrees_0_360(node);
    // Unit vectors in the plane: n toward the node, m 90 degrees on in the
    // sense of motion (h x n / |h|).
    double hu[3], n[3] = {portable_math::cos(node), portable_math::sin(node), 0.0}, m[3];
    scale(1.0 / std::sqrt(h2), h, hu);
    cross(hu, n, m);
    const double* toward = o.e > 0.0 ? ev : r;  // a circle: omega 0, perihelion at the node
    const double w = o.e > 0.0 ? portable_math::atan2(dot(toward, m), dot(toward, n)) : 0.0;
    o.peri_deg = degrees_0_360(w);
    return o;
}

OsculatingEarth osculating_earth_orbit(double epoch_year) {
    OsculatingEarth out;
    if (!std::isfinite(epoch_year) || epoch_year < -4000.0 || epoch_year > 8000.0) return out;
    // Julian epoch to a TDB Julian date.
    double d1 = 0, d2 = 0;
    eraEpj2jd(epoch_year, &d1, &d2);
    double pvh[2][3], pvb[2][3];
    (void)eraEpv00(d1, d2, pvh, pvb);
    const Rotation& ecl = icrs_to_ecliptic(Equinox::J2000);
    double r[3], v[3];
    rotate(ecl, pvh[0], r);
    rotate(ecl, pvh[1], v);
    out.orbit = elements_of_state(r, v, GM_SUN_AU3_DAY2);
    out.ok = true;
    return out;
}

ForwardReduction modern_orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms,
                                           RadiantKind kind, Equinox equinox, const Site& site) {
    ForwardReduction out;
    if (equinox != Equinox::B1950 && equinox != Equinox::J2000) {
        out.status = ReductionStatus::UnsupportedEquinox;
        return out;
    }
    out.status = reduction_input_status(t, radiant, v_kms, site);
    if (out.status != ReductionStatus::Ok) return out;
    const EarthState earth = earth_state_at(t);
    if (!earth.ok) {
        out.status = ReductionStatus::BadInstant;
        return out;
    }
    const bool at_centre = site.east_longitude_deg == 0.0 && site.latitude_deg == 0.0 && site.height_km == 0.0;
    if (kind == RadiantKind::Apparent && at_centre) {
        out.status = ReductionStatus::SiteAtEarthCentre;
        return out;
    }

    // The radiant as a unit vector of the ICRS.
    const Rotation& to_equator = icrs_to_equator(equinox);
    double u_frame[3], u[3];
    unit_of_radiant(radiant, u_frame);
    rotate_back(to_equator, u_frame, u);

    double site_r[3], site_v[3];
    site_in_gcrs(site, earth.time, site_r, site_v);

    // The geocentric velocity (km/s, GCRS) and its radiant.
    double vg[3], toward[3];
    if (kind == RadiantKind::Apparent) {
        const double rsite = norm(site_r);
        if (!(rsite > 0.0)) {
            out.status = ReductionStatus::GeocentricDistanceNotPositive;
            return out;
        }
        // Observed velocity (away from the radiant, relative to the
        // rotating ground) plus the site's velocity: the velocity relative
        // to the non-rotating Earth.
        double vd[3];
        for (int k = 0; k < 3; ++k) vd[k] = -v_kms * u[k] + site_v[k];
        double VD = 0, d[3];
        unit(vd, VD, d);
        for (double& c : d) c = -c;
        const double X = VD * VD - 2.0 * GM_EARTH_KM3_S2 / rsite;
        if (!(X > 0.0)) {
            out.status = ReductionStatus::TooSlow;
            out.least_speed_kms = std::sqrt(2.0 * GM_EARTH_KM3_S2 / rsite);
            return out;
        }
        out.vg_kms = std::sqrt(X);
        double zenith[3];
        scale(1.0 / rsite, site_r, zenith);
        apply_zenith_attraction(d, zenith, VD, out.vg_kms, toward);
    } else {
        out.vg_kms = v_kms;
        copy(u, toward);
    }
    scale(-out.vg_kms, toward, vg);
    double toward_frame[3];
    rotate(to_equator, toward, toward_frame);
    out.geocentric_radiant = radiant_of_unit(toward_frame);

    // The meteoroid's heliocentric state (AU, AU/day, ICRS axes): the Earth's
    // plus the site's offset and the geocentric velocity.
    double r_h[3], v_h[3];
    for (int k = 0; k < 3; ++k) {
        r_h[k] = earth.heliocentric_au[k] + site_r[k] / AU_KM;
        v_h[k] = earth.heliocentric_au_day[k] + vg[k] * DAY_S / AU_KM;
    }
    const Rotation& to_ecliptic = icrs_to_ecliptic(equinox);
    double r_e[3], v_e[3];
    rotate(to_ecliptic, r_h, r_e);
    rotate(to_ecliptic, v_h, v_e);
    out.orbit = elements_of_state(r_e, v_e, GM_SUN_AU3_DAY2);
    out.status = ReductionStatus::Ok;
    return out;
}

}  // namespace kat
