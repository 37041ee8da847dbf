// module: the parts of the Python module `kat`, each binding its functions.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "kat/time.hpp"

namespace katpy {

namespace py = pybind11;

void bind_forward(py::module_& m);  // orbit_from_radiant (forward.cpp)
void bind_sun(py::module_& m);      // solar_longitude, instant_of_solar_longitude (sun.cpp)
void bind_orbit(py::module_& m);    // radiants from orbits, perihelion direction (orbit.cpp)
void bind_files(py::module_& m);    // read_*/write_* of the file layouts (files.cpp)
void bind_moid(py::module_& m);     // MOID radiants, D-criteria, nearest showers (moid.cpp)
void bind_model(py::module_& m);    // time_scales, earth_state: the modern model (model.cpp)
void bind_trails(py::module_& m);   // _trail_returns, _trail_chunk: the dust trails' builtins (trails.cpp)

/* shipped_shower_list: the path of the IAU MDC shower list installed with the
   module (kat_data/iau_mdc_showers.psv beside the module's file; data_files.cpp). */
std::string shipped_shower_list();

/* microseconds_of: an instant as microseconds since 1970-01-01T00:00 UT
   (proleptic Gregorian calendar), the unit of the module's datetime64
   results; a time of day past 24 h lies in a later day; NaT for an instant
   with a field that is not finite (a search the library refused). (sun.cpp) */
std::int64_t microseconds_of(const kat::UtInstant& t);

/* datetime_array: int64 microseconds viewed as numpy datetime64[us]. */
py::array datetime_array(py::array int64_microseconds);

}  // namespace katpy
