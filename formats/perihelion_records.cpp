// perihelion_records: the records of the LB pass as values and back (see
// perihelion_records.h).
#include "perihelion_records.h"

#include <cmath>

#include "kat/time.hpp"
#include "columns.h"
#include "layout.h"
#include "record.h"
#include "sjis.h"

namespace kat {

const std::string& lb_header() {
    return SJ("ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β");
}

namespace {

/* The eight date columns of the day after a Gregorian date, "YYYYMMDD"
   (year I4, month and day with their leading zeros), or nothing when the
   year of that day does not fit four columns (after 9999 December 31). The
   month and day are valid (check_date). */
std::optional<std::string> next_day_columns(double year, double month, double day) {
    int y = static_cast<int>(year), m = static_cast<int>(month), d = static_cast<int>(day) + 1;
    if (d > days_in_month(y, m)) {
        d = 1;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    if (y > 9999) return std::nullopt;
    std::string s;
    layout::append_I(s, y, 4);
    layout::append_I(s, m, 2);
    layout::append_I(s, d, 2);
    zero_if_blank(s, 5);  // the leading zeros of month and day
    zero_if_blank(s, 7);
    return s;
}


/* The columns 1-34 of the result line of the date forms, appended to `out`
   (empty): (A11,F3.2,A12), columns 5-15 of the input (the last three columns
   of the identifier, then the date), the fraction of the day, columns 23-34
   of the input (the radiant). Returns the value outside its range instead.
   The date: a month or day of 0 (blank) is not given, as on an orbit table of
   years only; text without digits is a remark. From 23:52:49 on (23:52:48 is
   0.995 exactly, a double just below it) and at 24:00:00 the fraction rounds
   to 1.00, which F3.2 cannot hold: that instant is .00 of the next day. */
std::optional<OutOfRange> append_date_form(std::string_view LINE, std::string& out) {
    using namespace date_columns;
    using namespace lb_columns;
    const double year = read_date_field(LINE, YEAR);
    const double month = read_date_field(LINE, MONTH);
    const double day = read_date_field(LINE, DAY);
    if (auto bad = check_date(LINE, year, month, day, true)) return bad;
    double f;
    if (column_at(LINE, DAY_FRACTION_POINT) == '.') {
        f = layout::read_F(LINE, DAY_FRACTION.first, DAY_FRACTION.width, 6);
    } else {
        auto number = [&](FieldColumns c) { return layout::read_F(LINE, c.first, c.width, 0); };
        const double h = number(HOUR), m = number(MINUTE), s = number(SECOND);
        if (auto bad = check_clock(LINE, h, m, s)) return bad;
        f = h / 24 + m / 1440 + s / 86400;
    }
    layout::append_A(out, field_text(LINE, IDENTIFIER_TAIL_AND_DATE), IDENTIFIER_TAIL_AND_DATE.width);
    layout::append_F(out, f, RESULT_FRACTION.width, 2);
    if (out[RESULT_FRACTION.first - 1] == '*') {
        out.resize(RESULT_FRACTION.first - 1);
        if (year != 0 && month != 0 && day != 0) {
            const std::optional<std::string> next = next_day_columns(year, month, day);
            if (!next) {
                return out_of_range_at(LINE, LineValue::Year, YEAR);
            }
            put_columns(out, RESULT_DATE.first, *next);
        }
        layout::append_F(out, 0.0, RESULT_FRACTION.width, 2);
    }
    layout::append_A(out, field_text(LINE, RADIANT), RADIANT.width);
    return std::nullopt;
}

}  // namespace

PerihelionLineAngles read_perihelion_angles(std::string_view LINE) {
    auto number = [&](FieldColumns f) { return layout::read_F(LINE, f.first, f.width, 0); };
    return {number(element_columns::OMEGA), number(element_columns::NODE), number(element_columns::I)};
}

std::optional<OutOfRange> append_copied_columns(std::string_view LINE, std::string& out) {
    using namespace lb_columns;
    out.clear();
    out.reserve(kLineWidth);
    if (column_at(LINE, SOLAR_LONGITUDE_POINT) == '.') {
        layout::append_A(out, field_text(LINE, IDENTIFIER), IDENTIFIER.width);
        layout::append_A(out, field_text(LINE, LONGITUDE_AND_RADIANT), LONGITUDE_AND_RADIANT.width);
    } else if (auto bad = append_date_form(LINE, out)) {
        return bad;
    }
    // (A40): columns 39-78 of the input.
    layout::append_A(out, field_text(LINE, VG_TO_I), VG_TO_I.width);
    return std::nullopt;
}

void append_perihelion_direction(std::string& out, double lambda_deg, double beta_deg) {
    using namespace lb_columns;
    layout::append_F(out, lambda_deg, LAMBDA.width, 1);
    layout::append_F(out, beta_deg, BETA.width, 1);
}

}  // namespace kat
