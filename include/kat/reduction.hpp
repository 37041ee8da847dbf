// kat/reduction.hpp: the forward reduction of a meteor, from its radiant and
// velocity as observed at a place on the Earth to its heliocentric orbit.
//
// Part of the kat library (kat::core). Pure computation: no state, no I/O,
// thread-safe, no allocation.
#pragma once

#include "kat/model.hpp"
#include "kat/observation.hpp"
#include "kat/orbit.hpp"
#include "kat/reduction_trace.hpp"
#include "kat/time.hpp"

namespace kat {

// How a reduction ended.
enum class ReductionStatus {
    Ok,                             // the orbit was computed
    SiteAtEarthCentre,              // apparent values with the site {0, 0, 0}
    GeocentricDistanceNotPositive,  // apparent values from a site at or below the Earth's centre
    TooSlow,                        // apparent velocity below the escape speed at the site
    UnsupportedEquinox,             // Equinox::OfDate: radiants and elements are of 1950.0 or 2000.0
    BadInstant,                     // the instant fails instant_defect (kat/time.hpp), or (Model::Modern)
                                    // it lies where the time scales cannot take it (time_scales_of)
    BadRadiant,                     // a right ascension that is not a finite number, or a declination
                                    // outside -90..+90 degrees (or not a number)
    BadSpeed,                       // a speed that is negative or not a finite number (km/s)
    BadSite,                        // a site longitude or height that is not a finite number, or a
                                    // latitude outside -90..+90 degrees (or not a number)
};

/* ForwardReduction: what orbit_from_radiant returns.

   Fields:    status              Ok, or why nothing else was computed
              geocentric_radiant  the radiant corrected for the Earth's
                                  rotation and zenith attraction (apparent
                                  values), or the radiant as given
                                  (geocentric values); equator and equinox of
                                  the Equinox argument
              vg_kms              geocentric velocity, km/s
              orbit               the heliocentric orbit; ecliptic and
                                  equinox of the Equinox argument
              least_speed_kms     for TooSlow: the escape speed at the site,
                                  sqrt(2 GM / r), km/s, that the observed
                                  speed (freed of the Earth's rotation) must
                                  exceed

   Notes:     Fields that the reduction did not reach are 0. */
struct ForwardReduction {
    ReductionStatus status = ReductionStatus::Ok;
    Radiant geocentric_radiant;
    double vg_kms = 0;
    Orbit orbit;
    double least_speed_kms = 0;
};

/* orbit_from_radiant: the heliocentric orbit of a meteor from its radiant and
   velocity (the reduction of each data line of the forward pass, forward_data_line).

   Given:     t        the instant, UT (the beginning of the meteor)
              radiant  right ascension and declination, degrees, equator and
                       equinox `equinox`
              v_kms    velocity, km/s: the observed (pre-atmospheric) speed
                       for RadiantKind::Apparent, the geocentric speed for
                       RadiantKind::Geocentric
              kind     Apparent: radiant and speed as observed from `site`;
                       Geocentric: already corrected for the Earth's rotation
                       and attraction
              equinox  B1950 or J2000: the frame of the radiant given and of
                       the radiant and elements returned
              site     the beginning point (used for Apparent values, and for
                       the heliocentric position of the meteor in both kinds)
   Returned:  ForwardReduction (see above)

   Checks:    before anything is computed, in this order: the equinox
              (UnsupportedEquinox), the instant (instant_defect: BadInstant),
              the radiant (BadRadiant), the speed (BadSpeed), the site
              (BadSite); then nothing else is set. Any finite right
              ascension and longitude is an angle taken as it stands.

   Notes:     1. Apparent values: the radiant is precessed to the mean
                 equinox of date, the site's rotation velocity (0.465 km/s
                 cos(phi) / sqrt(1 - e^2 sin^2 phi)) is removed from the
                 velocity vector, the speed is freed of the Earth's attraction
                 by energy, VG^2 = V^2 - 2 GM / r, and the radiant is moved
                 away from the zenith by the zenith attraction
                 2 arctan((V - VG)/(V + VG) tan(z/2)) (Schiaparelli's zenith
                 attraction; the whole reduction as in Ceplecha 1987, Bull.
                 Astron. Inst. Czechosl. 38, 222).
              2. The Earth's heliocentric velocity is rebuilt from the Sun's
                 longitude and distance (a Keplerian Earth orbit: direction
                 L - 90 deg + 0.959 deg sin(L - perihelion), speed by vis viva
                 29.766 sqrt(2/r - 1) km/s), added to the geocentric velocity,
                 and the meteor is placed at the site's heliocentric position.
              3. Elements follow from the position and velocity on the
                 ecliptic of 1950.0 by the two-body relations (GM of the Sun 1
                 in AU and 29.78 km/s units), then are carried to 2000.0 when
                 `equinox` is J2000 (rotation of the elements, and of an
                 apparent radiant's corrected direction).
              4. A parabolic speed gives a = +infinity, e = 1, q from the
                 angular momentum; arguments of arccos, arcsin and square roots
                 that rounding carries past their domain are clamped, so no
                 field is NaN.
              5. The numbers are bit for bit those of the forward file pass
                 (build with -ffp-contract=off). */
ForwardReduction orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms, RadiantKind kind,
                                    Equinox equinox, const Site& site);

/* orbit_from_radiant with the values of every step of the reduction (the
   debug trace; ReductionTrace of kat/reduction_trace.hpp): `trace` is
   overwritten; steps not reached keep 0. */
ForwardReduction orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms, RadiantKind kind,
                                    Equinox equinox, const Site& site, ReductionTrace& trace);

/* orbit_from_radiant in the model chosen: Model::Classic is the reduction
   above, bit for bit; Model::Modern the same steps in the modern model
   (kat/model.hpp).

   Notes (Model::Modern):
              1. The instant is UTC (UT before 1960; time_scales_of); a
                 date that is not a calendar date gives BadInstant.
              2. The site's latitude is geodetic on WGS84 and its height is
                 above the ellipsoid (eraGd2gc); its position and rotation
                 velocity come from the Earth's rotation angle of UT1 and the
                 IAU 2006/2000A celestial-to-intermediate matrix; {0, 0, 0}
                 is the Earth's centre, as in the classic model.
              3. A J2000 radiant is an ICRS direction; B1950 is the mean
                 equator of B1950.0 by IAU 2006 precession. Apparent values:
                 the site's velocity is added to the observed velocity vector,
                 VG^2 = V^2 - 2 GM/r with GM = 398600.4418 km^3/s^2 and r the
                 site's distance from the Earth's centre, and the direction is
                 moved away from the geocentric zenith by the zenith
                 attraction of note 1 above (from its own zenith distance).
                 The observed speed is taken as pre-atmospheric, as in the
                 classic model.
              4. The Earth's heliocentric position and velocity at TDB from
                 eraEpv00 (the Moon included), plus the site's offset and the
                 geocentric velocity, give the meteoroid's heliocentric state;
                 the elements follow from it with the Sun's GM
                 1.32712440041e20 m^3/s^2 and 1 AU = 149597870.7 km, on the
                 IAU 2006 mean ecliptic and equinox of J2000.0 (eraEcm06) or
                 of B1950.0. Degenerate states are not clamped: a parabolic
                 speed gives e = 1 and a = +infinity. */
ForwardReduction orbit_from_radiant(const UtInstant& t, const Radiant& radiant, double v_kms, RadiantKind kind,
                                    Equinox equinox, const Site& site, Model model);

}  // namespace kat
