// The Sun of the public API (kat/sun.hpp) over sun.h's sun_position and solar_date_of_longitude.
#include "kat/sun.hpp"

#include "frames.h"
#include "sun.h"

namespace kat {

namespace {

DateTime date_time_of(const UtInstant& t) { return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second}; }

// The instant of a search result: solar_date_of_longitude gives the month, day, hour, minute
// and second in the zone asked (0: UT).
UtInstant instant_of(int year, const SolarTime& s) {
    return UtInstant{static_cast<double>(year), s.month, s.day, s.hour, s.minute, s.second};
}

}  // namespace

double sun_longitude_deg(const UtInstant& t, Equinox equinox) { return sun_longitude(equinox, date_time_of(t)); }

UtInstant instant_of_solar_longitude(int year, double longitude_deg) {
    return instant_of(year, solar_date_of_longitude(Equinox::J2000, 0, year, longitude_deg, static_cast<double>(year)));
}

// The caller's search object owns its tables: one SolarDateSearch each.
class SolarLongitudeSearch::Tables {
public:
    SolarDateSearch search;
};

SolarLongitudeSearch::SolarLongitudeSearch() : tables_(std::make_unique<Tables>()) {}
SolarLongitudeSearch::~SolarLongitudeSearch() = default;
SolarLongitudeSearch::SolarLongitudeSearch(SolarLongitudeSearch&&) noexcept = default;
SolarLongitudeSearch& SolarLongitudeSearch::operator=(SolarLongitudeSearch&&) noexcept = default;

UtInstant SolarLongitudeSearch::find(int year, double longitude_deg) {
    return instant_of(year, tables_->search.find(Equinox::J2000, 0, year, longitude_deg, static_cast<double>(year)));
}

}  // namespace kat
