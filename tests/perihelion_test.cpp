// perihelion: the ecliptic longitude of a point of an orbit and the direction
// of the perihelion, against the rotation of the orbit's frame written out
// independently (node, inclination, argument of latitude) and atan2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "perihelion.h"

namespace {

const double kPi = std::acos(-1.0);
const double kDeg = kPi / 180;

// The heliocentric ecliptic unit vector of the orbit's point at argument of
// latitude u: the rotation Rz(-node) Rx(-i) of (cos u, sin u, 0).
struct Dir {
    double x, y, z;
};
Dir point_direction(double u, double node, double incl) {
    const double xo = std::cos(u), yo = std::sin(u);
    const double yi = yo * std::cos(incl), zi = yo * std::sin(incl);
    return {xo * std::cos(node) - yi * std::sin(node), xo * std::sin(node) + yi * std::cos(node), zi};
}

// Difference of two angles, radians, brought into (-pi, pi].
double angle_diff(double a, double b) { return std::remainder(a - b, 2 * kPi); }

}  // namespace

// Every quadrant of u, prograde and retrograde orbits, nodes all round; the
// longitude lies in [0, 2 pi) and points the way the rotated vector does.
TEST(PointLongitude, LongitudeIsTheDirectionOfTheRotatedPoint) {
    for (double incl_deg : {0.0, 5.0, 60.0, 89.0, 91.0, 150.0, 179.5}) {
        for (double node_deg : {0.0, 45.4, 200.0, 359.0}) {
            for (int k = 0; k < 72; ++k) {
                const double u = (5.0 * k + 1.3) * kDeg, node = node_deg * kDeg, incl = incl_deg * kDeg;
                const Dir d = point_direction(u, node, incl);
                const double L = kat::longitude_of_orbit_point(u, node, incl);
                SCOPED_TRACE("u " + std::to_string(u / kDeg) + " node " + std::to_string(node_deg) + " i " +
                             std::to_string(incl_deg));
                ASSERT_GE(L, 0.0);
                ASSERT_LT(L, 2 * kPi);
                EXPECT_NEAR(angle_diff(L, std::atan2(d.y, d.x)), 0.0, 1e-12);
            }
        }
    }
}

// The perihelion's longitude and latitude are the direction of the point at
// u = omega, in degrees; omega beyond a turn or negative gives the same.
TEST(PointLongitude, PerihelionDirectionIsThePointAtOmega) {
    struct Orbit {
        double w, node, incl;
    } orbits[] = {{98.9, 45.4, 164.2}, {171.2, 283.0, 76.5}, {-30.0, 10.0, 45.0}, {390.0, 350.0, 3.0},
                  {270.0, 0.0, 90.0},  {0.0, 120.0, 0.0}};
    for (const auto& o : orbits) {
        const Dir d = point_direction(o.w * kDeg, o.node * kDeg, o.incl * kDeg);
        const kat::PerihelionPoint pd = kat::perihelion_direction(o.w, o.node, o.incl);
        SCOPED_TRACE("w " + std::to_string(o.w) + " node " + std::to_string(o.node) + " i " + std::to_string(o.incl));
        EXPECT_GE(pd.lambda_deg, 0.0);
        EXPECT_LT(pd.lambda_deg, 360.0);
        EXPECT_NEAR(angle_diff(pd.lambda_deg * kDeg, std::atan2(d.y, d.x)), 0.0, 1e-12);
        EXPECT_NEAR(pd.beta_deg, std::asin(d.z) / kDeg, 1e-9);
        EXPECT_EQ(pd.lambda_deg, kat::longitude_of_orbit_point(o.w * kDeg, o.node * kDeg, o.incl * kDeg) / kDeg)
            << "one rule for the perihelion and the node-crossing method";
    }
}
