// The Sun of the public API (kat/sun.hpp) over sun.h's sun_position and solar_date_of_longitude.
#include "kat/sun.hpp"

#include <limits>

#include "frames.h"
#include "sun.h"

namespace kat {

namespace {


// The instant of a search result: solar_date_of_longitude gives the month, day, hour, minute
// and second in the zone asked (0: UT).
UtInstant instant_of(int year, const SolarTime& s) {
    return UtInstant{static_cast<double>(year), s.month, s.day, s.hour, s.minute, s.second};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A search the API takes: a year of the calendar and a longitude from 0 to 360.
bool searchable(int year, double longitude_deg) {
    return year >= kFirstYear && year <= kLastYear && longitude_deg >= 0.0 && longitude_deg <= 360.0;
}

// The answer to a search that cannot be made: every field NaN.
constexpr UtInstant kNoInstant{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

}  // namespace

double sun_longitude_deg(const UtInstant& t, Equinox equinox) {
    if (instant_defect(t)) return kNaN;
    return sun_longitude(equinox, t);
}

UtInstant instant_of_solar_longitude(int year, double longitude_deg) {
    if (!searchable(year, longitude_deg)) return kNoInstant;
    return instant_of(year, solar_date_of_longitude(Equinox::J2000, 0, year, longitude_deg, static_cast<double>(year)));
}

std::shared_ptr<SharedSunTables> make_shared_sun_tables() { return std::make_shared<SharedSunTables>(); }

// The caller's search object owns its tables: one SolarDateSearch each (with
// the shared tables of the years 1900-2100, when given).
class SolarLongitudeSearch::Tables {
public:
    explicit Tables(std::shared_ptr<SharedSunTables> shared) : search(std::move(shared)) {}
    SolarDateSearch search;
};

SolarLongitudeSearch::SolarLongitudeSearch() : tables_(std::make_unique<Tables>(nullptr)) {}
SolarLongitudeSearch::SolarLongitudeSearch(std::shared_ptr<SharedSunTables> shared)
    : tables_(std::make_unique<Tables>(std::move(shared))) {}
SolarLongitudeSearch::~SolarLongitudeSearch() = default;
SolarLongitudeSearch::SolarLongitudeSearch(SolarLongitudeSearch&&) noexcept = default;
SolarLongitudeSearch& SolarLongitudeSearch::operator=(SolarLongitudeSearch&&) noexcept = default;

UtInstant SolarLongitudeSearch::find(int year, double longitude_deg) {
    if (!searchable(year, longitude_deg)) return kNoInstant;
    return instant_of(year, tables_->search.find(Equinox::J2000, 0, year, longitude_deg, static_cast<double>(year)));
}

UtInstant SolarLongitudeSearch::find_nearest_hour(int year, double longitude_deg) {
    if (!searchable(year, longitude_deg)) return kNoInstant;
    return tables_->search.find_date(Equinox::J2000, 0, year, longitude_deg, static_cast<double>(year));
}

}  // namespace kat
