// inverse_records: the records of an inverse data line (see inverse_records.h).
#include "inverse_records.h"

#include <cmath>
#include <functional>

#include "columns.h"
#include "layout.h"
#include "record.h"
#include "sjis.h"

namespace kat {

namespace {

// The pieces of the records below, used by this file alone.

/* emit_node_crossing_messages: the same lines handed to `emit` one by one, as
   they are made (the text is valid during the call only). */
void emit_node_crossing_messages(const NodeCrossingPrediction& nc, const std::function<void(std::string_view)>& emit);

/* within_angle_limit, angle_limit_text: the inverse layout's own limit on the
   angles of a data line: |omega|, |node| and |i| at most kMaxLineAngleDeg
   degrees (the library takes any finite angle modulo 360; a larger value on a
   line is a mistyped field), and the message written in place of the result
   of a line beyond it. */
inline constexpr double kMaxLineAngleDeg = 10000.0;
bool within_angle_limit(const LineOrbit& o);
const std::string& angle_limit_text();

/* put_radiant: columns 23-43 of a predicted radiant (put_radiant_columns of
   the radiant, |earth_distance_au| and vg_kms). */
void put_radiant(std::string& LINE, const RadiantPrediction& s);

/* put_elements: the element columns 45-78 of a prediction (put_element_columns), unless
   fixed_orbit is 1 ("ORBIT=FIX": the input elements stay). */
void put_elements(std::string& LINE, const RadiantPrediction& s, int fixed_orbit);

/* put_close_approach_columns: columns 17-43 of a result line of the
   closest-approach method: the solar longitude at the Earth's point (F6.2),
   then the radiant columns with SD the MOID there (put_radiant_columns). */
void put_close_approach_columns(std::string& LINE, const CloseApproachRadiant& r);

/* close_approach_miss_record: the message record of a line whose orbit has no
   minimum of its distance to the Earth's orbit within 0.2 AU: columns 1-22 of
   the line, "MOID=" and the MOID (F8.4, AU; asterisks when not a number). */
std::string close_approach_miss_record(std::string_view LINE, double moid_au);

/* put_predicted_date: columns 12-18 of a form-2 result line, (2I2,I3): the
   month, the day and the hour of the predicted date rounded to the whole
   hour (SolarLongitudeSearch::find_nearest_hour; J2000, UT), zero-filled
   ("0505 20"). */
void put_predicted_date(std::string& LINE, const UtInstant& t);

/* put_solar_longitude: columns 17-22 of a result line, (F6.2): the solar
   longitude of the prediction, degrees. */
void put_solar_longitude(std::string& LINE, double solar_longitude_deg);



/* The date and time of day of a line of forms 1 to 3, each field read by
   itself (year 8-11, month 12-13, day 14-15, hour 17-18, minute 19-20, second
   21-22; blank = 0, not given).
   The columns may hold a remark (a comet's name run on from the identifier,
   a note) instead of a date. When columns 8-11 are not a number the line has
   no date of its own and everything is 0 -- unless the other five fields are
   numbers and one of them is given: then it is a date whose year was
   mistyped ("l9890505 182351"), and the year field throws its conversion
   error. With a year, a field holding a digit that is not a number ("O5") is
   a mistyped number and throws; a field of text without a digit is not
   given (read_date_field). */
UtInstant inverse_date(std::string_view LINE) {
    using namespace date_columns;
    UtInstant t;
    try {
        t.year = layout::read_F(LINE, YEAR.first, YEAR.width, 0);
    } catch (const layout::ConversionError&) {
        bool numbers = true;
        for (FieldColumns f : {MONTH, DAY, HOUR, MINUTE, SECOND}) {
            try {
                layout::read_F(LINE, f.first, f.width, 0);
            } catch (const layout::ConversionError&) {
                numbers = false;
            }
        }
        const bool given = field_text(LINE, MONTH_DAY).find_first_not_of(' ') != std::string_view::npos ||
                           field_text(LINE, CLOCK).find_first_not_of(' ') != std::string_view::npos;
        if (numbers && given) throw;
        return UtInstant{};
    }
    t.month = read_date_field(LINE, MONTH);
    t.day = read_date_field(LINE, DAY);
    t.hour = read_date_field(LINE, HOUR);
    t.minute = read_date_field(LINE, MINUTE);
    t.second = read_date_field(LINE, SECOND);
    return t;
}

}  // namespace

std::int64_t whole_part(double x) {
    constexpr double kLimit = 1e15;
    constexpr std::int64_t kBeyond = 1'000'000'000'000'000;
    if (std::isnan(x) || x >= kLimit) return kBeyond;
    if (x <= -kLimit) return -kBeyond;
    return static_cast<std::int64_t>(x);  // truncates toward zero
}

// ---------------------------------------------------------------------------

const std::string& orbit_defect_text(OrbitDefect defect) {
    switch (defect) {
        case OrbitDefect::PerihelionNotPositive: return SJ("近日点距離 q が 0 以下のため計算できません。");
        case OrbitDefect::NegativeEccentricity: return SJ("離心率 e が負のため計算できません。");
        case OrbitDefect::NotFinite: break;
    }
    return angle_limit_text();
}

namespace {
const std::string& angle_limit_text() { return SJ("ω Ω i の絶対値が 10000 を超えているため計算できません。"); }
}  // namespace

Orbit orbit_of(const LineOrbit& o) { return Orbit{0, o.E, o.Q, o.W, o.AN, o.AI}; }

std::optional<std::string> orbit_refusal(std::string_view LINE, const LineOrbit& o) {
    const std::string* why = nullptr;
    if (auto defect = orbit_defect(orbit_of(o))) why = &orbit_defect_text(*defect);
    else if (!within_angle_limit(o)) why = &angle_limit_text();
    if (why == nullptr) return std::nullopt;  // the usual line: nothing built
    return std::string(field_text(LINE, date_columns::ID_DATE_TIME)) + *why;
}

namespace {
bool within_angle_limit(const LineOrbit& o) {
    for (double angle : {o.W, o.AN, o.AI})
        if (!(std::fabs(angle) <= kMaxLineAngleDeg)) return false;
    return true;
}

void emit_node_crossing_messages(const NodeCrossingPrediction& nc, const std::function<void(std::string_view)>& emit) {
    thread_local std::string m;  // kept from call to call: no allocation per message
    for (int k = 0; k < 2; ++k) {
        const NodeCrossingIteration& n = nc.iterations[static_cast<size_t>(k)];
        if (n.exhausted) {
            m = "loop=10 over  R1,R2=";
            layout::append_F(m, n.last_r1_au, 8, 5);
            layout::append_F(m, n.last_r2_au, 8, 5);
            m += SJ("  以下の結果は正しくない可能性があります。");
            emit(m);
        }
        if (n.no_crossing) {
            m = "GAB,I10,SP,R1,CV=";
            layout::append_I(m, k + 1, 3);
            layout::append_I(m, n.passes, 3);
            layout::append_F(m, n.semi_latus_rectum_au, 10, 5);
            layout::append_F(m, n.r1_au, 10, 5);
            layout::append_F(m, n.cos_v, 10, 5);
            emit(m);
            emit(n.cos_v > 1 ? SJ("彗星の近日点が地球軌道より外側です。") : SJ("彗星の遠日点が地球軌道より内側です。"));
        }
    }
}
}  // namespace

std::vector<std::string> node_crossing_messages(const NodeCrossingPrediction& nc) {
    std::vector<std::string> out;
    emit_node_crossing_messages(nc, [&](std::string_view m) { out.emplace_back(m); });
    return out;
}

namespace {
void put_radiant(std::string& LINE, const RadiantPrediction& s) {
    put_radiant_columns(LINE, s.radiant.ra_deg, s.radiant.dec_deg, std::fabs(s.earth_distance_au), s.vg_kms);
}

void put_elements(std::string& LINE, const RadiantPrediction& s, int fixed_orbit) {
    const Orbit& o = s.orbit;
    if (fixed_orbit == 0) put_element_columns(LINE, o.a_au, o.e, o.q_au, o.peri_deg, o.node_deg, o.incl_deg);
}

void put_predicted_date(std::string& LINE, const UtInstant& t) {
    std::string cols;  // seven columns: no allocation
    layout::append_I(cols, whole_part(t.month + 0.5), 2);
    layout::append_I(cols, whole_part(t.day + 0.5), 2);
    layout::append_I(cols, whole_part(t.hour), 3);
    put_columns(LINE, inverse_columns::MONTH_DAY_HOUR.first, cols);
    zero_if_blank(LINE, date_columns::MONTH.first);
    zero_if_blank(LINE, date_columns::DAY.first);
    zero_if_blank(LINE, date_columns::HOUR.first);
}
}  // namespace

InverseLineValues read_inverse_line(std::string_view LINE, double date_year) {
    InverseLineValues v;
    v.orbit = read_orbit(LINE);
    v.time = read_line_time(LINE, date_year);
    v.out_of_range = check_line_time(LINE, v.time);
    if (!v.out_of_range) v.refusal = orbit_refusal(LINE, v.orbit);
    if (!v.out_of_range && !v.refusal) v.out_of_range = check_angles(LINE, v.orbit.W, v.orbit.AN, v.orbit.AI);
    return v;
}

void write_prediction(std::string& LINE, const RadiantPrediction& p, int fixed_orbit, RecordSink& sink) {
    put_radiant(LINE, p);
    put_elements(LINE, p, fixed_orbit);
    sink.result(LINE);
}

void write_node_crossing(std::string& LINE, const NodeCrossingPrediction& nc, std::span<const UtInstant> dates,
                         int fixed_orbit, RecordSink& sink) {
    emit_node_crossing_messages(nc, [&](std::string_view m) { sink.record(m); });
    if (nc.crossing == EarthOrbitCrossing::PerihelionOutside)
        sink.record(SJ("３行目に彗星軌道近日点での輻射点を出力します。"));
    if (nc.crossing == EarthOrbitCrossing::AphelionInside)
        sink.record(SJ("３行目に彗星軌道遠日点での輻射点を出力します。"));
    const RadiantPrediction* solutions[] = {&nc.after, &nc.before, &nc.third};
    const std::size_t n = nc.crossing == EarthOrbitCrossing::Crosses ? 2 : 3;
    for (std::size_t k = 0; k < n; ++k) {
        const RadiantPrediction& s = *solutions[k];
        if (dates.empty()) put_solar_longitude(LINE, s.solar_longitude_deg);  // form 1
        put_radiant(LINE, s);
        if (!dates.empty()) put_predicted_date(LINE, dates[k]);  // form 2
        put_elements(LINE, s, fixed_orbit);
        sink.result(LINE);
    }
}

void write_close_approach(std::string& LINE, const CloseApproachPrediction& p, RecordSink& sink) {
    if (p.radiants.empty()) {
        sink.record(close_approach_miss_record(LINE, p.moid_au));
        return;
    }
    for (const CloseApproachRadiant& r : p.radiants) {
        put_close_approach_columns(LINE, r);
        sink.result(LINE);
    }
}

namespace {
void put_close_approach_columns(std::string& LINE, const CloseApproachRadiant& r) {
    put_solar_longitude(LINE, r.solar_longitude_deg);
    put_radiant_columns(LINE, r.radiant.ra_deg, r.radiant.dec_deg, r.moid_au, r.vg_kms);
}

std::string close_approach_miss_record(std::string_view LINE, double moid_au) {
    std::string text(field_text(LINE, date_columns::ID_DATE_TIME));
    text += "MOID=";
    layout::append_F(text, moid_au, 8, 4);
    text += SJ(" AU  0.2 AU 以内の極小がありません。");
    return text;
}

void put_solar_longitude(std::string& LINE, double solar_longitude_deg) {
    using inverse_columns::SOLAR_LONGITUDE;
    put_columns(LINE, SOLAR_LONGITUDE.first, layout::F(solar_longitude_deg, SOLAR_LONGITUDE.width, 2));
}
}  // namespace

LineOrbit read_orbit(std::string_view LINE) {
    auto element = [&](FieldColumns f) { return layout::read_F(LINE, f.first, f.width, 0); };
    using namespace element_columns;
    return {element(E), element(Q), element(OMEGA), element(NODE), element(I)};
}

void put_radiant_columns(std::string& LINE, double ra_deg, double dec_deg, double distance_au, double vg_kms) {
    using namespace inverse_columns;
    thread_local std::string cols;  // kept from call to call: no allocation per line
    cols.clear();
    layout::append_F(cols, ra_deg, RIGHT_ASCENSION.width, 1);
    layout::append_F(cols, dec_deg, DECLINATION.width, 1);
    layout::append_I(cols, whole_part(1000 * distance_au + 0.5), SD.width);
    layout::append_F(cols, vg_kms, VG.width, 1);
    put_columns(LINE, RIGHT_ASCENSION.first, cols);
    zero_if_blank(LINE, SD.first + 1);
    zero_if_blank(LINE, SD.first + 2);
}

LineTime read_line_time(std::string_view LINE, double date_year) {
    LineTime t;
    if (column_at(LINE, inverse_columns::SOLAR_LONGITUDE_POINT) == '.') {
        using inverse_columns::SOLAR_LONGITUDE;
        t.form = InputForm::SolarLongitude;
        t.solar_longitude = layout::read_F(LINE, SOLAR_LONGITUDE.first, SOLAR_LONGITUDE.width, 2);
    } else if (column_at(LINE, date_columns::DAY_FRACTION_POINT) == '.') {
        using namespace date_columns;
        t.form = InputForm::DayFraction;
        t.date.year = layout::read_F(LINE, YEAR.first, YEAR.width, 0);
        t.date.month = layout::read_F(LINE, MONTH.first, MONTH.width, 0);
        t.date.day = layout::read_F(LINE, DAY.first, DAY.width, 0);
        t.day_fraction = layout::read_F(LINE, DAY_FRACTION.first, DAY_FRACTION.width, 6);
    } else {
        t.date = inverse_date(LINE);
        // DATE= gives the year of a line without one (blank, 0 or a remark);
        // a line's own year wins, so that the date printed is the date computed.
        if (t.date.year == 0 && date_year >= 1900 && date_year <= 2100) {
            t.date.year = date_year;
            t.year_of_keyword = true;
        }
        if (t.date.year < 1900 || t.date.year > 2100) {
            t.form = InputForm::ElementsOnly;
        } else if (t.date.month == 0 || t.date.day == 0) {
            t.form = InputForm::Year;
        } else {
            t.form = InputForm::DateAndTime;
        }
    }
    return t;
}

std::optional<OutOfRange> check_line_time(std::string_view LINE, const LineTime& t) {
    const UtInstant& d = t.date;
    if (t.form == InputForm::SolarLongitude) {
        if (t.solar_longitude >= 0 && t.solar_longitude <= 360) return std::nullopt;
        return out_of_range_at(LINE, LineValue::SolarLongitude, inverse_columns::SOLAR_LONGITUDE);
    }
    if (t.form == InputForm::DayFraction) return check_date(LINE, d.year, d.month, d.day, false);
    if (t.form != InputForm::Year && t.form != InputForm::DateAndTime) return std::nullopt;
    // "DATE= 1989.7": no calendar year; the dates would be those of 1989.
    if (t.year_of_keyword && std::trunc(d.year) != d.year) {
        // The year stands on the DATE= line, not in these blank columns:
        // the value as taken, its line and columns for the caller to give.
        OutOfRange bad;
        bad.what = LineValue::KeywordYear;
        bad.text = shown_value(d.year);
        return bad;
    }
    if (auto bad = check_date(LINE, d.year, d.month, d.day, true)) return bad;
    if (t.form == InputForm::DateAndTime) return check_clock(LINE, d.hour, d.minute, d.second);
    // A year only: the result line gets the predicted month, day and hour in
    // columns 12-18, so a time of day of its own would be left half in place
    // (its minute and second beside the predicted hour).
    if (d.hour != 0 || d.minute != 0 || d.second != 0) {
        return out_of_range_at(LINE, LineValue::ClockWithoutDate, date_columns::CLOCK);
    }
    return std::nullopt;
}

}  // namespace kat
