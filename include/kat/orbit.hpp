// kat/orbit.hpp: the value types shared by the forward reduction, the inverse
// prediction and the perihelion direction: a radiant and a heliocentric orbit.
//
// Part of the kat library (kat::core).
#pragma once

#include <optional>

namespace kat {

/* Radiant: a direction on the celestial sphere, the point from which the
   meteors of a stream appear to come.

   Fields:    ra_deg   right ascension, degrees, 0 <= ra < 360
              dec_deg  declination, degrees, -90 to +90

   Notes:     The equator and equinox are named by each routine (an Equinox
              argument, or J2000 where fixed). A geocentric radiant is the
              direction opposite to the meteoroid's velocity relative to the
              Earth's centre, freed of the Earth's attraction. */
struct Radiant {
    double ra_deg = 0;
    double dec_deg = 0;
};

/* Orbit: the heliocentric osculating elements of a meteoroid or a comet.

   Fields:    a_au      semi-major axis, AU; +infinity for a parabola,
                        negative for a hyperbola
              e         eccentricity
              q_au      perihelion distance, AU
              peri_deg  argument of perihelion omega, degrees
              node_deg  longitude of the ascending node Omega, degrees
              incl_deg  inclination i, degrees, 0-180 (above 90 retrograde)

   Notes:     The angles refer to the ecliptic and equinox named by each
              routine. q = a (1 - e) wherever a is finite; the routines that
              take an orbit read e, q and the angles, not a. */
struct Orbit {
    double a_au = 0;
    double e = 0;
    double q_au = 0;
    double peri_deg = 0;
    double node_deg = 0;
    double incl_deg = 0;
};

/* OrbitDefect: why an orbit cannot be taken by the routines of the library
   (orbit_defect). */
enum class OrbitDefect {
    PerihelionNotPositive,  // q <= 0 (or not a number)
    NegativeEccentricity,   // e < 0 (or not a number)
    NotFinite,              // q, e, omega, node or i infinite, or an angle not a number
};

/* orbit_defect: the one check of an orbit that every routine taking one
   makes: why it cannot be used, or nothing.

   Given:     orbit  e, q (AU) and the angles (degrees); a is not read
   Returned:  the first defect: q not above 0 (PerihelionNotPositive), e
              below 0 (NegativeEccentricity), then any of them not finite
              (NotFinite); nothing for every other orbit (e >= 1 included:
              each routine says how it takes an open orbit; any finite angle
              is taken modulo 360). */
std::optional<OrbitDefect> orbit_defect(const Orbit& orbit);

}  // namespace kat
