// reduction: the forward reduction of one meteor as a chain of steps (see
// reduction.h and kat/reduction.hpp).
//
// Every formula is evaluated literally, left to right, in the order written in
// its comment, so that the result lines agree with the established reductions
// to the last printed digit (the library is built with -ffp-contract=off).
// Splitting the chain into functions changes no bit: each value is computed by
// the same expression from the same operands.
#include "reduction.h"

#include <cmath>

#include "angles.h"
#include "modern.h"
#include "portable_math.h"
#include "sun.h"

namespace kat {

namespace {

using namespace reduction_const;

// arccos and arcsin of an argument that rounding may carry just past +-1; a
// NaN argument (0/0 of a degenerate geometry) is taken as 1.
double clamp_unit(double x) {
    if (std::isnan(x)) return 1.0;
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return x;
}
double acos_clamped(double x) { return portable_math::acos(clamp_unit(x)); }
double asin_clamped(double x) { return portable_math::asin(clamp_unit(x)); }


// The site {0, 0, 0} exactly: the Earth's centre.
bool at_earth_centre(const Site& s) {
    return s.east_longitude_deg == 0.0 && s.latitude_deg == 0.0 && s.height_km == 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Step 1: the site

SiteStep site_on_ellipsoid(const Site& site) {
    SiteStep p;
    p.east_longitude_rad = site.east_longitude_deg * RAD;
    p.latitude_rad = site.latitude_deg * RAD;
    // Polar semi-axis b = sqrt((1 - e^2) a^2) (6356.079 km).
    p.polar_radius_km = std::sqrt((1.0 - EARTH_E * EARTH_E) * (EARTH_A_KM * EARTH_A_KM));
    // Distance from the centre: the radius of the ellipsoid at the latitude
    // (taken as geocentric) plus the height. {0, 0, 0} is the centre itself.
    if (at_earth_centre(site)) {
        p.geocentric_distance_km = 0.0;
    } else {
        const auto [sphi, cphi] = portable_math::sin_cos(p.latitude_rad);
        const double ac = EARTH_A_KM * cphi;
        const double bs = p.polar_radius_km * sphi;
        p.geocentric_distance_km = std::sqrt(ac * ac + bs * bs) + site.height_km;
    }
    return p;
}

// ---------------------------------------------------------------------------
// Step 2: the Sun

SunStep sun_at(const UtInstant& t) {
    // The longitude of the mean equinox of date, then distance and geocentric
    // position on the equator of 1950.0 (one evaluation of the series).
    double longitude_of_date_deg = 0.0;
    const SunPosition of_1950 = sun_position_and_longitude(Equinox::B1950, Equinox::OfDate, t, longitude_of_date_deg);
    SunStep s;
    s.et_minus_ut_s = of_1950.et_minus_ut_s;
    s.longitude_of_date_deg = longitude_of_date_deg;
    s.distance_au = of_1950.TR;
    s.x_au = of_1950.XQ;
    s.y_au = of_1950.YQ;
    s.z_au = of_1950.ZQ;
    return s;
}

// ---------------------------------------------------------------------------
// Step 3: the time arguments

TimeStep time_arguments(const UtInstant& t, const SunStep& sun) {
    TimeStep s;
    s.hour_ut = t.hour;
    s.time_of_day_ut_h = t.hour + t.minute / 60.0 + t.second / 3600.0;
    s.decimal_year = t.year + (t.month - 1.0) / 12.0 + t.day / 360.0;
    s.mjd_0h = modified_julian_date(t.year, t.month, t.day);
    s.et_hour = t.hour + t.minute / 60.0 + (t.second + sun.et_minus_ut_s) / 3600.0;
    s.centuries_since_j2000 = (s.mjd_0h - MJD_J2000) / DAYS_PER_CENTURY + s.et_hour / HOURS_PER_CENTURY;
    return s;
}

// ---------------------------------------------------------------------------
// Step 4: the radiant of date

RadiantOfDateStep radiant_of_date(const Radiant& radiant, Equinox equinox, const TimeStep& time) {
    RadiantOfDateStep s;
    double ra = radiant.ra_deg, dec = radiant.dec_deg;
    precess_radec(epoch_year(equinox), time.decimal_year, ra, dec);
    s.ra_deg = ra;
    s.dec_deg = dec;
    const auto [sd, cd] = portable_math::sin_cos(dec * RAD);
    const auto [sa, ca] = portable_math::sin_cos(ra * RAD);
    s.x = cd * ca;
    s.y = cd * sa;
    s.z = sd;
    return s;
}

// ---------------------------------------------------------------------------
// Step 5: the Earth's rotation (apparent values)

RotationStep earth_rotation(const SiteStep& site, const TimeStep& time, const RadiantOfDateStep& radiant,
                            double v_kms) {
    RotationStep s;
    const double T2000 = time.centuries_since_j2000;
    const auto [sphi, cphi] = portable_math::sin_cos(site.latitude_rad);

    // Greenwich mean sidereal time (UT, no ET - UT), with the equation of the
    // equinoxes, reduced by whole days toward zero and 24 h added (0-24 h
    // before 2000, where the unreduced value is negative, 24-48 h after),
    // then radians; the local sidereal angle adds the east longitude.
    double SKOSEJ = time.time_of_day_ut_h + GMST_AT_J2000_H + GMST_RATE_H_PER_CENTURY * T2000;
    SKOSEJ = SKOSEJ + EQEQ_AMPLITUDE_H * portable_math::sin((NODE_RATE_DEG_PER_CENTURY * T2000 + NODE_PHASE_DEG) * RAD);
    SKOSEJ = SKOSEJ - std::trunc(SKOSEJ / 24.0) * 24.0 + 24.0;
    s.sidereal_time_h = SKOSEJ;
    s.local_sidereal_angle_rad = SKOSEJ * 15.0 * RAD + site.east_longitude_rad;
    const auto [sth, cth] = portable_math::sin_cos(s.local_sidereal_angle_rad);

    // The observed velocity vector points away from the radiant.
    s.observed_vx_kms = -v_kms * radiant.x;
    s.observed_vy_kms = -v_kms * radiant.y;
    s.observed_vz_kms = -v_kms * radiant.z;

    // The site's rotation velocity (eastward, on the ellipsoid's parallel;
    // the height does not enter) is added to free the velocity of it.
    s.site_speed_kms = EARTH_ROTATION_KMS * cphi / std::sqrt(1.0 - (EARTH_E * EARTH_E) * (sphi * sphi));
    s.site_vx_kms = -s.site_speed_kms * sth;
    s.site_vy_kms = s.site_speed_kms * cth;
    s.vx_kms = s.observed_vx_kms + s.site_vx_kms;
    s.vy_kms = s.observed_vy_kms + s.site_vy_kms;
    s.vz_kms = s.observed_vz_kms;
    s.speed_kms = std::sqrt(s.vx_kms * s.vx_kms + s.vy_kms * s.vy_kms + s.vz_kms * s.vz_kms);
    s.x = -s.vx_kms / s.speed_kms;
    s.y = -s.vy_kms / s.speed_kms;
    s.z = -s.vz_kms / s.speed_kms;
    return s;
}

// ---------------------------------------------------------------------------
// Step 6: the Earth's attraction (apparent values)

ReductionStatus earth_attraction(const SiteStep& site, const TimeStep& time, const RadiantOfDateStep& radiant,
                                 const RotationStep& rotation, AttractionStep& s) {
    s = AttractionStep{};
    // The speed freed of the attraction: VG^2 = VD^2 - 2GM/r.
    const double RAP = site.geocentric_distance_km;
    if (RAP <= 0.0) return ReductionStatus::GeocentricDistanceNotPositive;
    const double VD = rotation.speed_kms;
    const double X = VD * VD - TWICE_GM_EARTH / RAP;
    if (X <= 0.0) {
        s.least_speed_kms = std::sqrt(TWICE_GM_EARTH / RAP);
        return ReductionStatus::TooSlow;
    }
    s.vg_kms = std::sqrt(X);

    // Zenith attraction: the radiant moves away from the zenith along its
    // azimuth by FF, from the zenith distance ZZZ of the radiant as given.
    const auto [sphi, cphi] = portable_math::sin_cos(site.latitude_rad);
    const auto [sth, cth] = portable_math::sin_cos(rotation.local_sidereal_angle_rad);
    const double L1 = rotation.x, M1 = rotation.y, N1 = rotation.z;
    s.south = sphi * cth * L1 + sphi * sth * M1 - cphi * N1;
    s.east = cth * M1 - sth * L1;
    s.up = cphi * cth * L1 + cphi * sth * M1 + sphi * N1;
    s.azimuth_rad = portable_math::atan2(s.east, s.south);
    s.zenith_distance_rad = acos_clamped(s.up);
    s.zenith_distance_as_given_rad = acos_clamped(cphi * cth * radiant.x + cphi * sth * radiant.y + sphi * radiant.z);
    s.zenith_attraction_rad =
        2.0 * portable_math::atan((VD - s.vg_kms) / (VD + s.vg_kms) *
                                  portable_math::tan(s.zenith_distance_as_given_rad / 2.0));
    const double z = s.zenith_distance_rad + s.zenith_attraction_rad;
    const auto [sa, ca] = portable_math::sin_cos(s.azimuth_rad);
    const auto [sz, cz] = portable_math::sin_cos(z);
    s.corrected_south = ca * sz;
    s.corrected_east = sa * sz;
    s.corrected_up = cz;

    // Back to the equator of date.
    s.x = sphi * cth * s.corrected_south - sth * s.corrected_east + cphi * cth * s.corrected_up;
    s.y = sphi * sth * s.corrected_south + cth * s.corrected_east + cphi * sth * s.corrected_up;
    s.z = sphi * s.corrected_up - cphi * s.corrected_south;
    s.ra_of_date_deg = angles::ra_deg_of(s.y, s.x);
    s.dec_of_date_deg = asin_clamped(s.z) / RAD;

    // The corrected radiant on the equator of 1950.0.
    Vec3 g{s.x, s.y, s.z};
    precess_vector(time.decimal_year, EPOCH_1950, g);
    s.ra_1950_deg = angles::ra_deg_of(g.y, g.x);
    s.dec_1950_deg = asin_clamped(g.z) / RAD;
    return ReductionStatus::Ok;
}

// ---------------------------------------------------------------------------
// Step 7: the geocentric velocity

GeocentricVelocityStep geocentric_velocity(double vg_kms, double x, double y, double z) {
    return GeocentricVelocityStep{-x * vg_kms, -y * vg_kms, -z * vg_kms};
}

// ---------------------------------------------------------------------------
// Step 8: the Earth's velocity

EarthVelocityStep earth_velocity(const SunStep& sun, const TimeStep& time) {
    EarthVelocityStep s;
    const double T2000 = time.centuries_since_j2000;
    const double longitude_deg = sun.longitude_of_date_deg;

    // The Earth's direction of motion: 90 degrees behind the Sun, corrected
    // for the eccentricity of the Earth's orbit.
    s.perihelion_longitude_deg = EARTH_PERIHELION_DEG + EARTH_PERIHELION_RATE_DEG * T2000;
    const double anomaly = (longitude_deg - s.perihelion_longitude_deg) * RAD;
    s.direction_deg = longitude_deg - 90.0 + EARTH_MOTION_CORRECTION_DEG * portable_math::sin(anomaly);
    const double AL = s.direction_deg * RAD;

    // True obliquity of date.
    s.nutation_in_obliquity_deg =
        DEPS_NODE_DEG * portable_math::cos((NODE_RATE_DEG_PER_CENTURY * T2000 + NODE_PHASE_DEG) * RAD) +
        DEPS_MOON2L_DEG * portable_math::cos((MOON2L_RATE_DEG_PER_CENTURY * T2000 + MOON2L_PHASE_DEG) * RAD);
    s.mean_obliquity_deg = OBLIQUITY_J2000_DEG - OBLIQUITY_RATE_DEG * T2000;
    s.true_obliquity_deg = s.mean_obliquity_deg + s.nutation_in_obliquity_deg;
    const double EPS = s.true_obliquity_deg * RAD;

    // Unit vector of the Earth's motion on the equator of date, and its speed
    // by vis viva.
    const auto [sal, cal] = portable_math::sin_cos(AL);
    const auto [se, ce] = portable_math::sin_cos(EPS);
    s.x = cal;
    s.y = ce * sal;
    s.z = se * sal;
    s.speed_kms = EARTH_ORBITAL_SPEED_KMS * std::sqrt(2.0 / sun.distance_au - 1.0);
    return s;
}

// ---------------------------------------------------------------------------
// Step 9: the heliocentric state

HeliocentricStep heliocentric_state(const SiteStep& site, const SunStep& sun, const TimeStep& time,
                                    const EarthVelocityStep& earth, const GeocentricVelocityStep& geocentric) {
    HeliocentricStep s;
    // Heliocentric velocity, equator of date, then of 1950.0 (the direction is
    // precessed; a zero vector stays zero).
    s.vx_of_date_kms = earth.speed_kms * earth.x + geocentric.vx_kms;
    s.vy_of_date_kms = earth.speed_kms * earth.y + geocentric.vy_kms;
    s.vz_of_date_kms = earth.speed_kms * earth.z + geocentric.vz_kms;
    const double VH = std::sqrt(s.vx_of_date_kms * s.vx_of_date_kms + s.vy_of_date_kms * s.vy_of_date_kms +
                                s.vz_of_date_kms * s.vz_of_date_kms);
    s.speed_kms = VH;
    if (VH > 0.0) {
        Vec3 u{s.vx_of_date_kms / VH, s.vy_of_date_kms / VH, s.vz_of_date_kms / VH};
        precess_vector(time.decimal_year, EPOCH_1950, u);
        s.vx_1950_kms = u.x * VH;
        s.vy_1950_kms = u.y * VH;
        s.vz_1950_kms = u.z * VH;
    }

    // To the ecliptic of 1950.0.
    const auto [se, ce] = portable_math::sin_cos(OBLIQUITY_1950_DEG * RAD);
    s.vx_ecliptic_kms = s.vx_1950_kms;
    s.vy_ecliptic_kms = ce * s.vy_1950_kms + se * s.vz_1950_kms;
    s.vz_ecliptic_kms = ce * s.vz_1950_kms - se * s.vy_1950_kms;

    // Heliocentric position of the beginning point, AU, equator of 1950.0:
    // its offset from the Earth's centre uses the east longitude itself (not
    // the sidereal angle), in both kinds.
    const double RAP = site.geocentric_distance_km;
    const auto [sphi, cphi] = portable_math::sin_cos(site.latitude_rad);
    const auto [slon, clon] = portable_math::sin_cos(site.east_longitude_rad);
    s.x_equator_au = RAP * cphi * clon / AU_KM - sun.x_au;
    s.y_equator_au = RAP * cphi * slon / AU_KM - sun.y_au;
    s.z_equator_au = RAP * sphi / AU_KM - sun.z_au;
    s.x_au = s.x_equator_au;
    s.y_au = ce * s.y_equator_au + se * s.z_equator_au;
    s.z_au = ce * s.z_equator_au - se * s.y_equator_au;

    // Velocity in the unit with GM(Sun) = 1 (lengths in AU).
    s.vx = s.vx_ecliptic_kms * KMS_TO_GAUSS_UNIT;
    s.vy = s.vy_ecliptic_kms * KMS_TO_GAUSS_UNIT;
    s.vz = s.vz_ecliptic_kms * KMS_TO_GAUSS_UNIT;
    return s;
}

// ---------------------------------------------------------------------------
// Step 10: the elements of 1950.0

ElementsStep elements_1950(const HeliocentricStep& state) {
    ElementsStep s;
    const double RX = state.x_au, RY = state.y_au, RZ = state.z_au;
    const double VX = state.vx, VY = state.vy, VZ = state.vz;

    // Angular momentum (A, B, C) = r x v, r.v, h^2, r, v.
    s.hx = RY * VZ - RZ * VY;
    s.hy = RZ * VX - RX * VZ;
    s.hz = RX * VY - RY * VX;
    s.r_dot_v = RX * VX + RY * VY + RZ * VZ;
    s.h_squared = s.hx * s.hx + s.hy * s.hy + s.hz * s.hz;
    s.r_au = std::sqrt(RX * RX + RY * RY + RZ * RZ);
    s.speed = std::sqrt(VX * VX + VY * VY + VZ * VZ);

    // a by vis viva, e from h^2 = a (1 - e^2), q = a (1 - e), i from the
    // angular momentum. A parabolic speed (zero denominator) gives a = inf,
    // e = 1 and the limit q = h^2 / (1 + e).
    const double inv_a = 2.0 / s.r_au - s.speed * s.speed;
    s.a_au = 1.0 / inv_a;
    s.e = angles::sqrt_or_zero(1.0 - s.h_squared / s.a_au);
    if (std::isfinite(s.a_au)) {
        s.q_au = (1.0 - s.e) * s.a_au;
    } else {
        s.q_au = s.h_squared / (1.0 + s.e);
    }
    const double sqrtH = std::sqrt(s.h_squared);
    s.incl_deg = acos_clamped(s.hz / sqrtH) / RAD;

    // Ascending node: the direction (-A, B) folded into the half-plane of
    // the ascending node, then 0..360.
    double OBG = portable_math::atan2(-s.hx, s.hy) / RAD;
    if (OBG > 90.0) OBG = OBG - 180.0;
    if (OBG < -90.0) OBG = OBG + 180.0;
    if (s.hy > 0.0) OBG = OBG + 180.0;
    if (OBG < 0.0) OBG = OBG + 360.0;
    s.node_deg = OBG;

    // True anomaly from the conic r = h^2 / (1 + e cos f), after perihelion
    // when r.v >= 0.
    s.true_anomaly_deg = acos_clamped((s.h_squared / s.r_au - 1.0) / s.e) / RAD;
    if (s.r_dot_v < 0.0) s.true_anomaly_deg = 360.0 - s.true_anomaly_deg;

    // Argument of latitude from the node direction; omega = u - f.
    double u = acos_clamped((portable_math::cos(OBG * RAD) * RX + portable_math::sin(OBG * RAD) * RY) / s.r_au) / RAD;
    if (RZ < 0.0) u = 360.0 - u;
    double OBO = u - s.true_anomaly_deg;
    if (OBO < 0.0) OBO = OBO + 360.0;
    s.peri_deg = OBO;
    return s;
}

// ---------------------------------------------------------------------------
// The chain

ForwardReduction orbit_from_radiant(const UtInstant& instant, const Radiant& radiant, double v_kms,
                                    RadiantKind kind, Equinox equinox, const Site& site_given,
                                    ReductionTrace& trace) {
    trace = ReductionTrace{};
    trace.kind = kind;
    ForwardReduction r;
    if (equinox != Equinox::B1950 && equinox != Equinox::J2000) {
        r.status = ReductionStatus::UnsupportedEquinox;
        return r;
    }
    r.status = reduction_input_status(instant, radiant, v_kms, site_given);
    if (r.status != ReductionStatus::Ok) return r;
    const UtInstant& t = instant;

    trace.site = site_on_ellipsoid(site_given);
    trace.sun = sun_at(t);
    trace.time = time_arguments(t, trace.sun);
    trace.radiant_of_date = radiant_of_date(radiant, equinox, trace.time);
    const RadiantOfDateStep& rd = trace.radiant_of_date;

    if (kind == RadiantKind::Apparent) {
        // Apparent values need a place on the Earth.
        if (at_earth_centre(site_given)) {
            r.status = ReductionStatus::SiteAtEarthCentre;
            return r;
        }
        trace.rotation = earth_rotation(trace.site, trace.time, rd, v_kms);
        r.status = earth_attraction(trace.site, trace.time, rd, trace.rotation, trace.attraction);
        if (r.status != ReductionStatus::Ok) {
            r.least_speed_kms = trace.attraction.least_speed_kms;
            return r;
        }
        const AttractionStep& at = trace.attraction;
        r.vg_kms = at.vg_kms;
        r.geocentric_radiant = Radiant{at.ra_1950_deg, at.dec_1950_deg};
        trace.geocentric = geocentric_velocity(at.vg_kms, at.x, at.y, at.z);
    } else {
        // The values given are already the corrected radiant and the
        // geocentric speed: the velocity lies along the radiant of date.
        r.vg_kms = v_kms;
        r.geocentric_radiant = radiant;
        trace.geocentric = geocentric_velocity(v_kms, rd.x, rd.y, rd.z);
    }

    trace.earth = earth_velocity(trace.sun, trace.time);
    trace.heliocentric = heliocentric_state(trace.site, trace.sun, trace.time, trace.earth, trace.geocentric);
    trace.elements = elements_1950(trace.heliocentric);

    // To the equinox of the input: the angular elements (and the corrected
    // radiant of apparent values, found on 1950.0) precessed to 2000.0.
    const ElementsStep& el = trace.elements;
    r.orbit = Orbit{el.a_au, el.e, el.q_au, el.peri_deg, el.node_deg, el.incl_deg};
    if (equinox == Equinox::J2000) {
        if (kind == RadiantKind::Apparent)
            precess_radec(EPOCH_1950, EPOCH_2000, r.geocentric_radiant.ra_deg, r.geocentric_radiant.dec_deg);
        elements_1950_to_2000(r.orbit.peri_deg, r.orbit.node_deg, r.orbit.incl_deg);
    }
    r.status = ReductionStatus::Ok;
    return r;
}

ForwardReduction orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms, RadiantKind kind,
                                    Equinox equinox, const Site& site) {
    ReductionTrace trace;
    return orbit_from_radiant(t, radiant, v_kms, kind, equinox, site, trace);
}
ForwardReduction orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms, RadiantKind kind,
                                    Equinox equinox, const Site& site, Model model) {
    if (model == Model::Modern) return modern_orbit_from_radiant(t, radiant, v_kms, kind, equinox, site);
    return orbit_from_radiant(t, radiant, v_kms, kind, equinox, site);
}

}  // namespace kat
