// value_checks: ranges of the date, time and radiant values of a data line,
// and the message for a value outside them. See value_checks.h.
#include "value_checks.h"

#include <cmath>

#include "catalogue.h"
#include "kat/time.hpp"
#include "layout.h"
#include "sjis.h"

namespace kat {

namespace {

// The value of a field as a finding.
OutOfRange at(std::string_view LINE, LineValue what, FieldColumns f) {
    OutOfRange p;
    p.what = what;
    p.first_col = f.first;
    p.last_col = f.last();
    p.text = layout::read_A(LINE, f.first, f.width);
    return p;
}

bool whole(double x) { return std::trunc(x) == x; }

}  // namespace

std::optional<OutOfRange> check_date(std::string_view LINE, double year, double month, double day,
                                     bool zero_is_absent) {
    using namespace date_columns;
    const bool month_given = !(zero_is_absent && month == 0);
    if (month_given && !(whole(month) && month >= 1 && month <= 12)) return at(LINE, LineValue::Month, MONTH);
    if (zero_is_absent && day == 0) return std::nullopt;
    // The year only matters for February; a year beyond any int is no calendar year.
    const int y = std::fabs(year) < 1e9 ? static_cast<int>(std::floor(year)) : 0;
    const int max_day = month_given ? days_in_month(y, static_cast<int>(month)) : 31;
    if (!(whole(day) && day >= 1 && day <= max_day)) {
        OutOfRange p = at(LINE, LineValue::Day, DAY);
        p.max_day = max_day;
        return p;
    }
    return std::nullopt;
}

std::optional<OutOfRange> check_clock(std::string_view LINE, double hour, double minute, double second) {
    using namespace date_columns;
    if (!(hour >= 0 && hour <= 24)) return at(LINE, LineValue::Hour, HOUR);
    if (!(minute >= 0 && minute < 60)) return at(LINE, LineValue::Minute, MINUTE);
    if (!(second >= 0 && second < 60)) return at(LINE, LineValue::Second, SECOND);
    // Hour 24 is the end of the day only: 24:00:00.
    if (hour == 24 && (minute != 0 || second != 0)) return at(LINE, LineValue::Hour, HOUR);
    return std::nullopt;
}

bool right_ascension_in_range(double ra_deg) { return ra_deg >= 0 && ra_deg <= 360; }
bool declination_in_range(double dec_deg) { return dec_deg >= -90 && dec_deg <= 90; }

std::optional<OutOfRange> check_radiant(std::string_view LINE, double ra_deg, FieldColumns ra_cols,
                                        double dec_deg, FieldColumns dec_cols) {
    if (!right_ascension_in_range(ra_deg)) return at(LINE, LineValue::RightAscension, ra_cols);
    if (!declination_in_range(dec_deg)) return at(LINE, LineValue::Declination, dec_cols);
    return std::nullopt;
}

std::string out_of_range_words(LineValue what, int max_day) {
    switch (what) {
        case LineValue::Year: return tr(Msg::range_year);
        case LineValue::Month: return tr(Msg::range_month);
        case LineValue::Day: return tr(Msg::range_day, {std::to_string(max_day)});
        case LineValue::Hour: return tr(Msg::range_hour);
        case LineValue::Minute: return tr(Msg::range_minute);
        case LineValue::Second: return tr(Msg::range_second);
        case LineValue::RightAscension: return tr(Msg::range_right_ascension);
        case LineValue::Declination: return tr(Msg::range_declination);
    }
    return {};
}

std::string out_of_range_message(const OutOfRange& p) {
    const std::string columns = std::to_string(p.first_col) + '-' + std::to_string(p.last_col);
    return tr(Msg::value_at_columns, {out_of_range_words(p.what, p.max_day), columns, p.text});
}

double read_date_field(std::string_view LINE, FieldColumns f) {
    try {
        return layout::read_F(LINE, f.first, f.width, 0);
    } catch (const layout::ConversionError&) {
        const std::string text = layout::read_A(LINE, f.first, f.width);
        for (char c : text)
            if (c >= '0' && c <= '9') throw;  // a number with a typo in it
        return 0.0;                           // a remark: no value given
    }
}

}  // namespace kat
