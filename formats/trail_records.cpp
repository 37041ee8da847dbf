// trail_records: the TRAIL records as values and back (see trail_records.h).
#include "trail_records.h"

#include <algorithm>
#include <cmath>

#include "catalogue.h"
#include "free_numbers.h"
#include "kat/time.hpp"
#include "layout.h"
#include "sjis.h"
#include "value_checks.h"

namespace kat {

namespace {

// "EJECT= の値が範囲外です（...）: 7-46 カラム "..."": the message of a
// keyword value that cannot be taken, with the columns behind the keyword.
std::string keyword_message(std::string_view LINE, std::string_view keyword, std::string_view range_sjis) {
    const int first = static_cast<int>(keyword.size()) + 1;
    const std::string text(trim_right(layout::read_A(LINE, first, 40)));
    const int last = first + std::max(0, static_cast<int>(text.size()) - 1);
    const std::string columns = std::to_string(first) + '-' + std::to_string(last);
    return tr(Msg::trail_keyword_range, {keyword, range_sjis, columns, text});
}

bool whole(double v) { return std::isfinite(v) && v == std::trunc(v); }

// Two whole years in order, -4000..9999 (EJECT=, YEARS=).
bool year_pair(const FreeNumbers& g) {
    return g.count == 2 && whole(g.v[0]) && whole(g.v[1]) && g.v[0] >= -4000 && g.v[1] <= 9999 && g.v[0] <= g.v[1];
}

// The message of a data-line value outside its range: what, its columns, its
// text.
std::string value_message(std::string_view LINE, std::string_view what_sjis, FieldColumns f) {
    const std::string columns = std::to_string(f.first) + '-' + std::to_string(f.last());
    return tr(Msg::value_at_columns, {what_sjis, columns, layout::read_A(LINE, f.first, f.width)});
}

}  // namespace

std::optional<std::string> trail_keyword_line(std::string_view LINE, TrailKeywords& k) {
    auto is = [&](std::string_view kw) { return columns_hold(LINE, 1, kw); };
    if (is("EJECT=") || is("YEARS=")) {
        const std::string_view kw = is("EJECT=") ? "EJECT=" : "YEARS=";
        const FreeNumbers g = keyword_numbers(LINE, kw, 2);
        if (!year_pair(g)) return keyword_message(LINE, kw, tr(Msg::trail_years));
        if (kw == "EJECT=") {
            k.eject_from = static_cast<int>(g.v[0]);
            k.eject_to = static_cast<int>(g.v[1]);
            k.have_eject = true;
        } else {
            k.year_from = static_cast<int>(g.v[0]);
            k.year_to = static_cast<int>(g.v[1]);
            k.have_years = true;
        }
        return std::string();
    }
    if (is("DA0=")) {
        const FreeNumbers g = keyword_numbers(LINE, "DA0=", 2);
        if (g.count != 2 || !(g.v[0] < g.v[1]) || !(g.v[0] >= -5.0) || !(g.v[1] <= 5.0))
            return keyword_message(LINE, "DA0=", tr(Msg::trail_da0));
        k.da0_min = g.v[0];
        k.da0_max = g.v[1];
        return std::string();
    }
    if (is("PARTICLES=")) {
        const FreeNumbers g = keyword_numbers(LINE, "PARTICLES=", 1);
        if (g.count != 1 || !whole(g.v[0]) || g.v[0] < 2 || g.v[0] > 100000)
            return keyword_message(LINE, "PARTICLES=", tr(Msg::trail_particles));
        k.particles = static_cast<int>(g.v[0]);
        return std::string();
    }
    if (is("MAXDIST=")) {
        const FreeNumbers g = keyword_numbers(LINE, "MAXDIST=", 1);
        if (g.count != 1 || !(g.v[0] > 0.0) || !(g.v[0] <= 1.0))
            return keyword_message(LINE, "MAXDIST=", tr(Msg::trail_maxdist));
        k.max_distance_au = g.v[0];
        return std::string();
    }
    for (std::string_view kw : {std::string_view("A1="), std::string_view("A2="), std::string_view("A3=")}) {
        if (!is(kw)) continue;
        const FreeNumbers g = keyword_numbers(LINE, kw, 1);
        if (g.count != 1 || !(std::fabs(g.v[0]) <= 1e4))
            return keyword_message(LINE, kw, tr(Msg::trail_nongrav));
        const double a = g.v[0] * 1e-8;
        (kw == "A1=" ? k.nongrav.a1 : kw == "A2=" ? k.nongrav.a2 : k.nongrav.a3) = a;
        return std::string();
    }
    return std::nullopt;
}

TrailDataRead read_trail_data_line(std::string_view LINE) {
    using namespace trail_columns;
    TrailDataRead r;
    // Every field is read first, so that a field that is not a number stops
    // the line before anything is judged.
    const double year = layout::read_F(LINE, date_columns::YEAR.first, date_columns::YEAR.width, 0);
    const double month = layout::read_F(LINE, date_columns::MONTH.first, date_columns::MONTH.width, 0);
    const double day = layout::read_F(LINE, date_columns::DAY.first, date_columns::DAY.width, 0);
    const double fraction =
        layout::read_F(LINE, date_columns::DAY_FRACTION.first, date_columns::DAY_FRACTION.width, 6);
    const bool epoch_given = !trim_right(layout::read_A(LINE, EPOCH.first, EPOCH.width)).empty();
    const double ey = layout::read_F(LINE, EPOCH_YEAR.first, EPOCH_YEAR.width, 0);
    const double em = layout::read_F(LINE, EPOCH_MONTH.first, EPOCH_MONTH.width, 0);
    const double ed = layout::read_F(LINE, EPOCH_DAY.first, EPOCH_DAY.width, 0);
    const double q = layout::read_F(LINE, Q.first, Q.width, 7);
    const double e = layout::read_F(LINE, E.first, E.width, 7);
    const double omega = layout::read_F(LINE, OMEGA.first, OMEGA.width, 4);
    const double node = layout::read_F(LINE, NODE.first, NODE.width, 4);
    const double incl = layout::read_F(LINE, I.first, I.width, 4);

    if (auto bad = check_date(LINE, year, month, day, false)) {
        r.problem = out_of_range_message(*bad);
        return r;
    }
    if (epoch_given) {
        const bool month_ok = whole(em) && em >= 1 && em <= 12;
        if (!month_ok || !whole(ed) || ed < 1 || ed > days_in_month(static_cast<int>(ey), static_cast<int>(em)) ||
            !whole(ey)) {
            r.problem = value_message(LINE, tr(Msg::trail_epoch_date), EPOCH);
            return r;
        }
    }
    if (!(q > 0.0)) {
        r.problem = value_message(LINE, tr(Msg::trail_q), Q);
        return r;
    }
    if (!(e >= 0.0 && e < 1.0)) {
        r.problem = value_message(LINE, tr(Msg::trail_e), E);
        return r;
    }
    if (!(incl >= 0.0 && incl <= 180.0)) {
        r.problem = value_message(LINE, tr(Msg::trail_i), I);
        return r;
    }
    TrailDataLine d;
    d.identifier = layout::read_A(LINE, IDENTIFIER.first, IDENTIFIER.width);
    d.comet.orbit = Orbit{0, e, q, omega, node, incl};
    const std::optional<JulianDate> t = julian_date(static_cast<int>(year), static_cast<int>(month), day + fraction);
    const std::optional<JulianDate> epoch =
        epoch_given ? julian_date(static_cast<int>(ey), static_cast<int>(em), ed) : t;
    if (!t || !epoch) {
        r.problem = value_message(LINE, tr(Msg::trail_date), date_columns::DATE);
        return r;
    }
    d.comet.perihelion = *t;
    d.comet.epoch = *epoch;
    r.line = std::move(d);
    return r;
}

const std::string& trail_header() {
    static const std::string h =
        "TRAIL REV DATE(UT) hhmmss SOL.LONG    rE-rD     DA0     FM     RA    DEC    VG";
    return h;
}

std::string trail_result_line(int ejection_year, const TrailEncounter& e) {
    // The UT to the nearest second, carried into the next minute, hour, day,
    // month and year.
    const UtInstant& c = e.ut_calendar;
    int year = static_cast<int>(c.year), month = static_cast<int>(c.month), day = static_cast<int>(c.day);
    long seconds = std::lround(c.hour * 3600.0 + c.minute * 60.0 + c.second);
    if (seconds >= 86400) {
        seconds -= 86400;
        if (++day > days_in_month(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    static const layout::Layout form("(I5,I4,1X,I4,2I2,1X,3I2,F9.4,F9.5,F8.4,F7.3,2F7.2,F6.2)");
    const layout::Item items[] = {std::int64_t{ejection_year}, std::int64_t{e.revolutions}, std::int64_t{year},
                                  std::int64_t{month},         std::int64_t{day},           std::int64_t{seconds / 3600},
                                  std::int64_t{seconds / 60 % 60}, std::int64_t{seconds % 60}, e.solar_longitude_deg,
                                  e.miss_au,                   e.delta_a0_au,               e.fm,
                                  e.radiant_ra_deg,            e.radiant_dec_deg,           e.vg_kms};
    std::string line = layout::write_record(form, items);
    using namespace trail_columns;
    for (int col = DATE.first + 4; col <= DATE.last(); ++col) zero_if_blank(line, col);
    for (int col = CLOCK.first; col <= CLOCK.last(); ++col) zero_if_blank(line, col);
    return line;
}

}  // namespace kat
