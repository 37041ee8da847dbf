// inverse_records: the records of an inverse data line (see inverse_records.h).
#include "inverse_records.h"

#include <cmath>

#include "columns.h"
#include "layout.h"
#include "record.h"
#include "sjis.h"

namespace kat {

namespace {

using namespace tka_const;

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
DateTime inverse_date(std::string_view LINE) {
    using namespace date_columns;
    DateTime t;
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
        return DateTime{};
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
        case OrbitDefect::AngleTooLarge: break;
    }
    return SJ("ω Ω i の絶対値が 10000 を超えているため計算できません。");
}

void emit_node_crossing_messages(const NodeCrossing& nc, const std::function<void(std::string_view)>& emit) {
    thread_local std::string m;  // kept from call to call: no allocation per message
    for (int k = 0; k < 2; ++k) {
        const NodeCrossing::Notes& n = nc.notes[static_cast<size_t>(k)];
        if (n.exhausted) {
            m = "loop=10 over  R1,R2=";
            layout::append_F(m, n.R1_tenth, 8, 5);
            layout::append_F(m, n.R2_tenth, 8, 5);
            m += SJ("  以下の結果は正しくない可能性があります。");
            emit(m);
        }
        if (n.no_crossing) {
            m = "GAB,I10,SP,R1,CV=";
            layout::append_I(m, k + 1, 3);
            layout::append_I(m, nc.passes[static_cast<size_t>(k)], 3);
            layout::append_F(m, n.SP, 10, 5);
            layout::append_F(m, n.R1, 10, 5);
            layout::append_F(m, n.CV, 10, 5);
            emit(m);
            emit(n.CV > 1 ? SJ("彗星の近日点が地球軌道より外側です。") : SJ("彗星の遠日点が地球軌道より内側です。"));
        }
    }
}

std::vector<std::string> node_crossing_messages(const NodeCrossing& nc) {
    std::vector<std::string> out;
    emit_node_crossing_messages(nc, [&](std::string_view m) { out.emplace_back(m); });
    return out;
}

namespace {

// The result columns 23-43 of a solution: RADA, RADD, the distance DELTAO,
// VGO.
void put_radiant(std::string& LINE, const InverseSolution& s) {
    put_radiant_columns(LINE, s.RADA, s.RADD, std::fabs(s.DELTAO), s.VGO);
}

// The elements of a solution unless the file fixes the orbit.
void put_elements(std::string& LINE, const InverseSolution& s, int IFIX) {
    if (IFIX == 0) PUTELM(LINE, s.AO, s.EO, s.QO, s.WO, s.ANO, s.AIO);
}

// A result line of form 2: radiant, the predicted date in the year (SLTIME,
// equinox 2000.0, UT) in columns 12-18 as (2I2,I3) with month, day and the
// hour rounded to the whole hour, zero-filled ("0505 20"), elements.
void form2_line(std::string& LINE, const InverseSolution& s, int IFIX, double year, SlTimeSearch& search) {
    put_radiant(LINE, s);
    int IYEAR = static_cast<int>(whole_part(year + 0.5));  // year is 1900..2100 here
    // month, day and INT(hour + minute/60 + second/3600 + 0.5) of SLTIME's instant
    const SolarDate t = search.find_date(Equinox::J2000, 0, IYEAR, s.SLONG, year);
    std::string cols;  // seven columns: no allocation
    layout::append_I(cols, whole_part(t.month + 0.5), 2);
    layout::append_I(cols, whole_part(t.day + 0.5), 2);
    layout::append_I(cols, whole_part(t.hour), 3);
    put_columns(LINE, inverse_columns::MONTH_DAY_HOUR.first, cols);
    zero_if_blank(LINE, date_columns::MONTH.first);
    zero_if_blank(LINE, date_columns::DAY.first);
    zero_if_blank(LINE, date_columns::HOUR.first);
    put_elements(LINE, s, IFIX);
}

// A result line of form 1: the solar longitude in columns 17-22 (F6.2), then
// the radiant and the elements.
void form1_line(std::string& LINE, const InverseSolution& s, int IFIX) {
    using inverse_columns::SOLAR_LONGITUDE;
    put_columns(LINE, SOLAR_LONGITUDE.first, layout::F(s.SLONG, SOLAR_LONGITUDE.width, 2));
    put_radiant(LINE, s);
    put_elements(LINE, s, IFIX);
}

// The records collected in a vector (the value-returning TKALIN).
class CollectRecords final : public RecordSink {
public:
    explicit CollectRecords(InverseLines& lines) : lines_(lines) {}
    void record(std::string_view text) override { lines_.records.emplace_back(text); }
    void rejected(const OutOfRange& why) override { lines_.rejected = why; }

private:
    InverseLines& lines_;
};

}  // namespace

InverseLines TKALIN(std::string& LINE, int IFIX, double DATEV, SlTimeSearch& search) {
    InverseLines out;
    CollectRecords sink(out);
    out.form = TKALIN(LINE, IFIX, DATEV, search, sink);
    return out;
}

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

namespace {

// The input form of an inverse data line and its time as read: the date and
// time of day (forms 2-4; the year of form 2 may come from DATE=), the
// fraction of the day (form 4), the solar longitude (form 5, degrees).
struct LineTime {
    InputForm form = InputForm::ElementsOnly;
    DateTime date{};
    double day_fraction = 0;
    double solar_longitude = 0;
};

// The form and the time of a line (notes 1 and 2 of TKALIN).
LineTime read_line_time(std::string_view LINE, double DATEV) {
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
        if (t.date.year == 0 && DATEV >= 1900 && DATEV <= 2100) t.date.year = DATEV;
        if (t.date.year < 1900 || t.date.year > 2100) {
            t.form = InputForm::ElementsOnly;
        } else if (t.date.month == 0 || t.date.day == 0) {
            t.form = InputForm::Year;
        } else {
            t.form = InputForm::DateTime;
        }
    }
    return t;
}

// The first value of the line's time outside its range (note 3 of TKALIN): a
// month or day of 0 is "not given" (a year-only line); form 1 uses no date.
std::optional<OutOfRange> check_line_time(std::string_view LINE, const LineTime& t) {
    const DateTime& d = t.date;
    if (t.form == InputForm::DayFraction) return check_date(LINE, d.year, d.month, d.day, false);
    if (t.form != InputForm::Year && t.form != InputForm::DateTime) return std::nullopt;
    if (auto bad = check_date(LINE, d.year, d.month, d.day, true)) return bad;
    if (t.form == InputForm::DateTime) return check_clock(LINE, d.hour, d.minute, d.second);
    return std::nullopt;
}

// Forms 3-5: one result line from QADJ at the solar longitude of the line
// (equinox 2000.0; SUNEPH at the line's instant for a date).
void predict_at_longitude(std::string& LINE, const LineOrbit& o, const LineTime& t, int IFIX, RecordSink& sink) {
    double SL = t.solar_longitude;
    const DateTime& d = t.date;
    if (t.form == InputForm::DayFraction)
        SL = sun_longitude(Equinox::J2000, DateTime{d.year, d.month, d.day, 24 * t.day_fraction, 0, 0});
    else if (t.form == InputForm::DateTime)
        SL = sun_longitude(Equinox::J2000, d);
    const InverseSolution s = QADJ(o.E, o.Q, o.W, o.AN, o.AI, SL);
    put_radiant(LINE, s);
    put_elements(LINE, s, IFIX);
    sink.result(LINE);
}

// Forms 1-2: the messages of WADJ, its two result lines, and a third from
// QADJ when the orbit does not cross the Earth's; form 2 with the dates in
// its year, form 1 with the solar longitudes.
void predict_at_nodes(std::string& LINE, const LineOrbit& o, const LineTime& t, int IFIX, SlTimeSearch& search,
                      RecordSink& sink) {
    const NodeCrossing nc = WADJ(o.E, o.Q, o.W, o.AN, o.AI);
    emit_node_crossing_messages(nc, [&](std::string_view m) { sink.record(m); });
    if (nc.IEXT == 1) sink.record(SJ("３行目に彗星軌道近日点での輻射点を出力します。"));
    if (nc.IEXT == -1) sink.record(SJ("３行目に彗星軌道遠日点での輻射点を出力します。"));
    auto line_of = [&](const InverseSolution& s) {
        if (t.form == InputForm::Year) form2_line(LINE, s, IFIX, t.date.year, search);
        else form1_line(LINE, s, IFIX);
        sink.result(LINE);
    };
    line_of(nc.sol[0]);
    line_of(nc.sol[1]);
    if (nc.IEXT != 0) line_of(QADJ(o.E, o.Q, o.W, o.AN, o.AI, nc.SLEXT));
}

}  // namespace

InputForm TKALIN(std::string& LINE, int IFIX, double DATEV, SlTimeSearch& search, RecordSink& sink) {
    LINE.resize(kLineWidth, ' ');
    // Every field is read before the first record.
    const LineOrbit orbit = read_orbit(LINE);
    const LineTime t = read_line_time(LINE, DATEV);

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
        predict_at_nodes(LINE, orbit, t, IFIX, search, sink);
    else
        predict_at_longitude(LINE, orbit, t, IFIX, sink);
    return t.form;
}

}  // namespace kat
