// perihelion: the direction on the ecliptic of a point of an orbit, the
// perihelion's in particular.
#pragma once

#include "kat/perihelion.hpp"

namespace kat {

/* perihelion_direction: ecliptic longitude and latitude of the perihelion.
   Given:     omega_deg, node_deg, incl_deg  argument of perihelion, longitude
              of the ascending node, inclination, degrees (any ecliptic and
              equinox: the direction is on the same)
   Returned:  PerihelionPoint (kat/perihelion.hpp): lambda_deg in [0, 360),
              beta_deg in [-90, 90], degrees
   Notes:     tan(lambda - node) = tan(omega) cos(i) in the quadrant of
              cos(omega); sin(beta) = sin(omega) sin(i). */
PerihelionPoint perihelion_direction(double omega_deg, double node_deg, double incl_deg);

/* longitude_of_orbit_point: the heliocentric ecliptic longitude of the point
   of an orbit at a given argument of latitude.
   Given:     u_rad     argument of latitude of the point (angle from the
                        ascending node along the orbit), radians
              node_rad  longitude of the ascending node, radians
              incl_rad  inclination, radians
   Returned:  longitude, radians, in [0, 2 pi) for node + the direction above
              -2 pi (angles.h wrap_turn)
   Notes:     the node plus the direction of (cos u, sin u cos i), the point's
              projection on the ecliptic counted from the node, by the quadrant
              rule of angles.h (full_turn). With u = omega it is the longitude
              of the perihelion; the node-crossing method uses it for the
              longitude of the point at the Earth's distance. */
double longitude_of_orbit_point(double u_rad, double node_rad, double incl_rad);

/* longitude_on_tilted_plane: the same with the cosine of the inclination
   given (a method that uses it at many points computes it once); the same
   bits as longitude_of_orbit_point with incl_rad. */
double longitude_on_tilted_plane(double u_rad, double node_rad, double cos_incl);

}  // namespace kat
