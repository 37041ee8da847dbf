// inverse_mode: one inverse data line to its predicted radiants (see
// inverse_mode.h).
#include "inverse_mode.h"

#include <array>
#include <span>

#include "record.h"

namespace kat {

namespace {

// Forms 3-5: one result line from the perihelion-distance method at the solar
// longitude of the line (J2000; the Sun's at the line's instant for a date).
void predict_at_longitude(std::string& LINE, const LineOrbit& o, const LineTime& t, int fixed_orbit,
                          RecordSink& sink) {
    double SL = t.solar_longitude;
    const UtInstant& d = t.date;
    if (t.form == InputForm::DayFraction)
        SL = sun_longitude_deg(UtInstant::from_day_fraction(d.year, d.month, d.day, t.day_fraction), Equinox::J2000);
    else if (t.form == InputForm::DateAndTime)
        SL = sun_longitude_deg(d, Equinox::J2000);
    write_prediction(LINE, radiant_at_solar_longitude(orbit_of(o), SL).prediction, fixed_orbit, sink);
}

// Forms 1-2: the node-crossing method, with the perihelion-distance method's
// third solution when the orbit does not cross the Earth's; form 2 with the
// instant of each solution in its year (to the nearest hour), form 1 with the
// solar longitudes.
void predict_at_nodes(std::string& LINE, const LineOrbit& o, const LineTime& t, int fixed_orbit,
                      SolarLongitudeSearch& search, RecordSink& sink) {
    const NodeCrossingPrediction nc = radiants_at_node_crossing(orbit_of(o));
    std::array<UtInstant, 3> dates{};
    std::span<const UtInstant> shown;
    if (t.form == InputForm::Year) {
        const int year = static_cast<int>(whole_part(t.date.year + 0.5));  // 1900..2100 here
        const RadiantPrediction* solutions[] = {&nc.after, &nc.before, &nc.third};
        const std::size_t n = nc.crossing == EarthOrbitCrossing::Crosses ? 2 : 3;
        for (std::size_t k = 0; k < n; ++k) dates[k] = search.find_nearest_hour(year, solutions[k]->solar_longitude_deg);
        shown = std::span<const UtInstant>(dates.data(), n);
    }
    write_node_crossing(LINE, nc, shown, fixed_orbit, sink);
}

// The records collected in a vector (the value-returning form).
class CollectRecords final : public RecordSink {
public:
    explicit CollectRecords(InverseLines& lines) : lines_(lines) {}
    void record(std::string_view text) override { lines_.records.emplace_back(text); }
    void rejected(const OutOfRange& why) override { lines_.rejected = why; }

private:
    InverseLines& lines_;
};

}  // namespace

InputForm predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarLongitudeSearch& search, RecordSink& sink) {
    LINE.resize(kLineWidth, ' ');
    // Every field is read and checked before the first record.
    const InverseLineValues v = read_inverse_line(LINE, date_year);
    const LineTime& t = v.time;
    if (v.out_of_range) {
        sink.rejected(*v.out_of_range);  // the line gets no records
    } else if (v.refusal) {
        sink.record(*v.refusal);  // a message in place of the results
    } else if (t.form == InputForm::Year || t.form == InputForm::ElementsOnly) {
        predict_at_nodes(LINE, v.orbit, t, fixed_orbit, search, sink);
    } else {
        predict_at_longitude(LINE, v.orbit, t, fixed_orbit, sink);
    }
    return t.form;
}

InverseLines predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarLongitudeSearch& search) {
    InverseLines out;
    CollectRecords sink(out);
    out.form = predict_inverse_line(LINE, fixed_orbit, date_year, search, sink);
    return out;
}

}  // namespace kat
