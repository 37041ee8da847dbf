// kat/observation.hpp: what an observation of a meteor gives the forward
// reduction besides its radiant, speed and time: the kind of values and the
// place where the meteor began.
//
// Part of the kat library (kat::core).
#pragma once

namespace kat {

// The kind of values given to the forward reduction.
enum class RadiantKind {
    Apparent,    // the radiant as observed and the observed speed
    Geocentric,  // the radiant corrected for the Earth's rotation and attraction, and the geocentric speed
};

/* Site: the beginning point of a meteor (where its luminous path begins).

   Fields:    east_longitude_deg  degrees, east positive
              latitude_deg        degrees, north positive
              height_km           above the Bessel ellipsoid, km

   Notes:     The latitude is used as a geocentric latitude on the Bessel
              ellipsoid (a = 6377.3972 km). {0, 0, 0} is the Earth's centre:
              geocentric values need no site, apparent values cannot be
              reduced there. */
struct Site {
    double east_longitude_deg = 0;
    double latitude_deg = 0;
    double height_km = 0;
};

}  // namespace kat
