// inverse_mode: one inverse data line to its predicted radiants (see
// inverse_mode.h).
#include "inverse_mode.h"

#include "columns.h"
#include "inverse.h"
#include "record.h"
#include "sjis.h"

namespace kat {

namespace {

// A result line of form 2: radiant, the predicted date in the year (solar_date_of_longitude,
// equinox 2000.0, UT), elements.
void form2_line(std::string& LINE, const InverseSolution& s, int fixed_orbit, double year, SolarDateSearch& search) {
    put_radiant(LINE, s);
    const int IYEAR = static_cast<int>(whole_part(year + 0.5));  // year is 1900..2100 here
    put_predicted_date(LINE, search.find_date(Equinox::J2000, 0, IYEAR, s.SLONG, year));
    put_elements(LINE, s, fixed_orbit);
}

// A result line of form 1: the solar longitude, the radiant, the elements.
void form1_line(std::string& LINE, const InverseSolution& s, int fixed_orbit) {
    put_solar_longitude(LINE, s.SLONG);
    put_radiant(LINE, s);
    put_elements(LINE, s, fixed_orbit);
}

// Forms 3-5: one result line from solution_at_solar_longitude at the solar longitude of the line
// (equinox 2000.0; sun_position at the line's instant for a date).
void predict_at_longitude(std::string& LINE, const LineOrbit& o, const LineTime& t, int fixed_orbit, RecordSink& sink) {
    double SL = t.solar_longitude;
    const DateTime& d = t.date;
    if (t.form == InputForm::DayFraction)
        SL = sun_longitude(Equinox::J2000, DateTime{d.year, d.month, d.day, 24 * t.day_fraction, 0, 0});
    else if (t.form == InputForm::DateTime)
        SL = sun_longitude(Equinox::J2000, d);
    const InverseSolution s = solution_at_solar_longitude(o.E, o.Q, o.W, o.AN, o.AI, SL);
    put_radiant(LINE, s);
    put_elements(LINE, s, fixed_orbit);
    sink.result(LINE);
}

// Forms 1-2: the messages of node_crossing_solutions, its two result lines, and a third from
// solution_at_solar_longitude when the orbit does not cross the Earth's; form 2 with the dates in
// its year, form 1 with the solar longitudes.
void predict_at_nodes(std::string& LINE, const LineOrbit& o, const LineTime& t, int fixed_orbit, SolarDateSearch& search,
                      RecordSink& sink) {
    const NodeCrossing nc = node_crossing_solutions(o.E, o.Q, o.W, o.AN, o.AI);
    emit_node_crossing_messages(nc, [&](std::string_view m) { sink.record(m); });
    if (nc.IEXT == 1) sink.record(SJ("３行目に彗星軌道近日点での輻射点を出力します。"));
    if (nc.IEXT == -1) sink.record(SJ("３行目に彗星軌道遠日点での輻射点を出力します。"));
    auto line_of = [&](const InverseSolution& s) {
        if (t.form == InputForm::Year) form2_line(LINE, s, fixed_orbit, t.date.year, search);
        else form1_line(LINE, s, fixed_orbit);
        sink.result(LINE);
    };
    line_of(nc.sol[0]);
    line_of(nc.sol[1]);
    if (nc.IEXT != 0) line_of(solution_at_solar_longitude(o.E, o.Q, o.W, o.AN, o.AI, nc.SLEXT));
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

InputForm predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarDateSearch& search, RecordSink& sink) {
    LINE.resize(kLineWidth, ' ');
    // Every field is read before the first record.
    const LineOrbit orbit = read_orbit(LINE);
    const LineTime t = read_line_time(LINE, date_year);

    // Values outside their range: the line gets no records.
    if (auto bad = check_line_time(LINE, t)) {
        sink.rejected(*bad);
        return t.form;
    }
    // An orbit the methods cannot take: a message in place of the result,
    // behind the line's identifier and time columns.
    if (auto why = check_orbit(orbit.E, orbit.Q, orbit.W, orbit.AN, orbit.AI)) {
        sink.record(std::string(field_text(LINE, date_columns::ID_DATE_TIME)) + orbit_defect_text(*why));
        return t.form;
    }
    if (t.form == InputForm::Year || t.form == InputForm::ElementsOnly)
        predict_at_nodes(LINE, orbit, t, fixed_orbit, search, sink);
    else
        predict_at_longitude(LINE, orbit, t, fixed_orbit, sink);
    return t.form;
}

InverseLines predict_inverse_line(std::string& LINE, int fixed_orbit, double date_year, SolarDateSearch& search) {
    InverseLines out;
    CollectRecords sink(out);
    out.form = predict_inverse_line(LINE, fixed_orbit, date_year, search, sink);
    return out;
}

}  // namespace kat
