// kat/reduction_trace.hpp: the values of every step of a forward reduction
// (kat/reduction.hpp), as the debug trace of the forward file pass shows them.
//
// Part of the kat library (kat::core). Angles are radians where the name
// ends in _rad, degrees in _deg; speeds km/s; distances km or AU as named.
// Direction cosines (x, y, z) and vectors are rectangular: x toward the
// equinox, z toward the north pole of the frame named. In the comments the
// names in capitals are the labels of the trace records.
#pragma once

#include "kat/observation.hpp"

namespace kat {

/* Step 1. The site on the Bessel ellipsoid. */
struct SiteStep {
    double east_longitude_rad = 0;
    double latitude_rad = 0;
    double polar_radius_km = 0;         // BB, b = a sqrt(1 - e^2) = 6356.079 km
    double geocentric_distance_km = 0;  // RAP, 0 for the site {0, 0, 0}
};

/* Step 2. The Sun at the instant. */
struct SunStep {
    double et_minus_ut_s = 0;          // ETUT, Ephemeris Time minus UT
    double longitude_of_date_deg = 0;  // TAIYO, geometric, mean equinox of date
    double distance_au = 0;            // TR
    double x_au = 0, y_au = 0, z_au = 0;  // XQ, YQ, ZQ: geocentric, equator and equinox 1950.0
};

/* Step 3. The time arguments. */
struct TimeStep {
    double hour_ut = 0;                // GJ, the instant's hour with its fraction
    double time_of_day_ut_h = 0;       // hour + minute/60 + second/3600, UT
    double decimal_year = 0;           // year + (month - 1)/12 + day/360: the "date" of precession
    double mjd_0h = 0;                 // MJD, of 0h UT of the date
    double et_hour = 0;                // ET, time of day in Ephemeris Time, hours
    double centuries_since_j2000 = 0;  // T2000, Julian centuries of ET
};

/* Step 4. The radiant as given, on the mean equator and equinox of date. */
struct RadiantOfDateStep {
    double ra_deg = 0, dec_deg = 0;  // RPAIN, RPDIN of date
    double x = 0, y = 0, z = 0;      // LRP, MRP, NRP: its direction cosines
};

/* Step 5 (apparent values). The Earth's rotation removed from the velocity,
   equator of date. */
struct RotationStep {
    double sidereal_time_h = 0;            // SKOSEJ, Greenwich, 0-48 h (unreduced sign kept)
    double local_sidereal_angle_rad = 0;   // the sidereal angle plus the east longitude
    double observed_vx_kms = 0, observed_vy_kms = 0, observed_vz_kms = 0;  // VNAX, VNAY, VNAZ
    double site_speed_kms = 0;             // VR, the site's rotation speed
    double site_vx_kms = 0, site_vy_kms = 0;  // VRX, VRY
    double vx_kms = 0, vy_kms = 0, vz_kms = 0, speed_kms = 0;  // VDX, VDY, VDZ, VD: freed of the rotation
    double x = 0, y = 0, z = 0;            // L1, M1, N1: the radiant freed of the rotation
};

/* Step 6 (apparent values). The Earth's attraction: the geocentric speed and
   the zenith attraction. */
struct AttractionStep {
    double least_speed_kms = 0;  // escape speed at the site (set when too slow)
    double vg_kms = 0;           // VG
    double south = 0, east = 0, up = 0;  // U, V, W: the radiant in the horizon frame
    double azimuth_rad = 0;                    // AAA, from the south toward the east
    double zenith_distance_rad = 0;            // ZZ1, of the radiant freed of the rotation
    double zenith_distance_as_given_rad = 0;   // ZZZ, of the radiant as given
    double zenith_attraction_rad = 0;          // FF
    double corrected_south = 0, corrected_east = 0, corrected_up = 0;  // U2, V2, W2
    double x = 0, y = 0, z = 0;                // LG, MG, NG: equator of date
    double ra_of_date_deg = 0, dec_of_date_deg = 0;  // RPAOUT, RPDOUT of date
    double ra_1950_deg = 0, dec_1950_deg = 0;        // RPAOUT, RPDOUT of 1950.0
};

/* Step 7. The geocentric velocity vector, equator of date (both kinds). */
struct GeocentricVelocityStep {
    double vx_kms = 0, vy_kms = 0, vz_kms = 0;  // VGX, VGY, VGZ
};

/* Step 8. The Earth's heliocentric velocity, equator of date. */
struct EarthVelocityStep {
    double perihelion_longitude_deg = 0;   // AP, of the Earth's orbit
    double direction_deg = 0;              // AL, ecliptic longitude of the Earth's motion
    double nutation_in_obliquity_deg = 0;  // DEPS
    double mean_obliquity_deg = 0;         // EPS1
    double true_obliquity_deg = 0;         // EPS
    double x = 0, y = 0, z = 0;            // LE, ME, NE: direction of the motion
    double speed_kms = 0;                  // VE
};

/* Step 9. The meteoroid's heliocentric position and velocity. */
struct HeliocentricStep {
    double vx_of_date_kms = 0, vy_of_date_kms = 0, vz_of_date_kms = 0;  // VHX, VHY, VHZ of date
    double speed_kms = 0;                                               // VH
    double vx_1950_kms = 0, vy_1950_kms = 0, vz_1950_kms = 0;           // the same, equator 1950.0
    double vx_ecliptic_kms = 0, vy_ecliptic_kms = 0, vz_ecliptic_kms = 0;  // ecliptic 1950.0
    double x_equator_au = 0, y_equator_au = 0, z_equator_au = 0;        // XM, YM, ZM: equator 1950.0
    double x_au = 0, y_au = 0, z_au = 0;                                // RX, RY, RZ: ecliptic 1950.0
    double vx = 0, vy = 0, vz = 0;  // VX, VY, VZ: ecliptic 1950.0, units in which GM(Sun) = 1 with AU
};

/* Step 10. The elements on the ecliptic and equinox of 1950.0. */
struct ElementsStep {
    double hx = 0, hy = 0, hz = 0;  // A, B, C: angular momentum r x v
    double r_dot_v = 0;             // D
    double h_squared = 0;           // H = h^2 = a (1 - e^2)
    double r_au = 0;                // R
    double speed = 0;               // VH, in the units of HeliocentricStep::vx
    double a_au = 0, e = 0, q_au = 0;  // OBA, OBE, OBQ
    double incl_deg = 0, node_deg = 0, true_anomaly_deg = 0, peri_deg = 0;  // OBI, OBG, F, OBO
};

/* ReductionTrace: every step's values of one forward reduction, in the
   order of the chain. Steps 5 and 6 belong to apparent values only. */
struct ReductionTrace {
    RadiantKind kind = RadiantKind::Geocentric;
    SiteStep site;
    SunStep sun;
    TimeStep time;
    RadiantOfDateStep radiant_of_date;
    RotationStep rotation;
    AttractionStep attraction;
    GeocentricVelocityStep geocentric;
    EarthVelocityStep earth;
    HeliocentricStep heliocentric;
    ElementsStep elements;
};

/* site_on_ellipsoid: the beginning point on the Bessel ellipsoid.
   Given:     site   east longitude, latitude (degrees), height (km)
   Returned:  the longitude and latitude in radians, the polar semi-axis
              b = sqrt((1 - e^2) a^2) and the distance from the centre
              sqrt((a cos phi)^2 + (b sin phi)^2) + height (km), the latitude
              taken as geocentric; the distance is 0 for the site {0, 0, 0}
              exactly (the Earth's centre). */
SiteStep site_on_ellipsoid(const Site& site);

}  // namespace kat
