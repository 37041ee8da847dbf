// perihelion: the direction of an orbit's perihelion (see perihelion.h).
#include "perihelion.h"

#include <cmath>

#include "angles.h"
#include "portable_math.h"

namespace kat {

double longitude_of_orbit_point(double u_rad, double node_rad, double incl_rad) {
    return longitude_on_tilted_plane(u_rad, node_rad, portable_math::cos(incl_rad));
}

double longitude_on_tilted_plane(double u_rad, double node_rad, double cos_incl) {
    using namespace angles;
    const auto [su, cu] = portable_math::sin_cos(u_rad);
    return wrap_turn(node_rad + full_turn(su * cos_incl, cu));
}

PerihelionPoint perihelion_direction(double omega_deg, double node_deg, double incl_deg) {
    double w = omega_deg * RAD, node = node_deg * RAD, i = incl_deg * RAD;
    // The perihelion's direction in the frame of the node: c along the node,
    // s across it in the ecliptic plane, z toward the ecliptic pole. (c = s = 0
    // cannot come from angles in degrees; the quadrant rule would give half a
    // turn from the node.)
    const auto [sw, cw] = portable_math::sin_cos(w);
    const auto [si, ci] = portable_math::sin_cos(i);
    double c = cw;
    double s = sw * ci;
    double z = sw * si;
    // The perihelion's longitude: the direction of (c, s) from the node
    // (longitude_of_orbit_point of w, with the sine and cosines already here).
    double lambda = angles::wrap_turn(node + angles::full_turn(s, c));
    double h = std::sqrt(c * c + s * s);
    double beta = h == 0.0 ? std::copysign(angles::PI / 2, z) : portable_math::atan(z / h);
    return {lambda / RAD, beta / RAD};
}

}  // namespace kat
