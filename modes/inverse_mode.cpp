// inverse_mode: one inverse data line to its predicted radiants (see
// inverse_mode.h).
#include "inverse_mode.h"

#include "columns.h"
#include "record.h"
#include "sjis.h"

namespace kat {

namespace {

// A result line of form 2: radiant, the predicted date in the year (J2000,
// UT, to the nearest hour), elements.
void form2_line(std::string& LINE, const RadiantPrediction& s, int fixed_orbit, double year,
                SolarLongitudeSearch& search) {
    put_radiant(LINE, s);
    const int whole_year = static_cast<int>(whole_part(year + 0.5));  // year is 1900..2100 here
    put_predicted_date(LINE, search.find_nearest_hour(whole_year, s.solar_longitude_deg));
    put_elements(LINE, s, fixed_orbit);
}

// A result line of form 1: the solar longitude, the radiant, the elements.
void form1_line(std::string& LINE, const RadiantPrediction& s, int fixed_orbit) {
    put_solar_longitude(LINE, s.solar_longitude_deg);
    put_radiant(LINE, s);
    put_elements(LINE, s, fixed_orbit);
}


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
    const PerihelionDistancePrediction p = radiant_at_solar_longitude(orbit_of(o), SL);
    put_radiant(LINE, p.prediction);
    put_elements(LINE, p.prediction, fixed_orbit);
    sink.result(LINE);
}

// Forms 1-2: the messages of the node-crossing method, its two result lines,
// and a third from the perihelion-distance method when the orbit does not
// cross the Earth's; form 2 with the dates in its year, form 1 with the solar
// longitudes.
void predict_at_nodes(std::string& LINE, const LineOrbit& o, const LineTime& t, int fixed_orbit,
                      SolarLongitudeSearch& search, RecordSink& sink) {
    const NodeCrossingPrediction nc = radiants_at_node_crossing(orbit_of(o));
    emit_node_crossing_messages(nc, [&](std::string_view m) { sink.record(m); });
    if (nc.crossing == EarthOrbitCrossing::PerihelionOutside)
        sink.record(SJ("３行目に彗星軌道近日点での輻射点を出力します。"));
    if (nc.crossing == EarthOrbitCrossing::AphelionInside)
        sink.record(SJ("３行目に彗星軌道遠日点での輻射点を出力します。"));
    auto line_of = [&](const RadiantPrediction& s) {
        if (t.form == InputForm::Year) form2_line(LINE, s, fixed_orbit, t.date.year, search);
        else form1_line(LINE, s, fixed_orbit);
        sink.result(LINE);
    };
    line_of(nc.after);
    line_of(nc.before);
    if (nc.crossing != EarthOrbitCrossing::Crosses) line_of(nc.third);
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
    // Every field is read before the first record.
    const LineOrbit orbit = read_orbit(LINE);
    const LineTime t = read_line_time(LINE, date_year);

    // Values outside their range: the line gets no records.
    if (auto bad = check_line_time(LINE, t)) {
        sink.rejected(*bad);
        return t.form;
    }
    // An orbit the methods cannot take: a message in place of the result.
    if (auto refusal = orbit_refusal(LINE, orbit)) {
        sink.record(*refusal);
        return t.form;
    }
    if (t.form == InputForm::Year || t.form == InputForm::ElementsOnly)
        predict_at_nodes(LINE, orbit, t, fixed_orbit, search, sink);
    else
        predict_at_longitude(LINE, orbit, t, fixed_orbit, sink);
    return t.form;
}

InverseLines predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarLongitudeSearch& search) {
    InverseLines out;
    CollectRecords sink(out);
    out.form = predict_inverse_line(LINE, fixed_orbit, date_year, search, sink);
    return out;
}

}  // namespace kat
