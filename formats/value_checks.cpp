// value_checks: ranges of the date, time and radiant values of a data line,
// and the message for a value outside them. See value_checks.h.
#include "value_checks.h"

#include <charconv>
#include <cmath>

#include "catalogue.h"
#include "kat/time.hpp"
#include "layout.h"
#include "sjis.h"

namespace kat {

OutOfRange out_of_range_at(std::string_view LINE, LineValue what, FieldColumns f) {
    OutOfRange p;
    p.what = what;
    p.first_col = f.first;
    p.last_col = f.last();
    p.text = layout::read_A(LINE, f.first, f.width);
    return p;
}

namespace {

bool whole(double x) { return std::trunc(x) == x; }

}  // namespace

std::optional<OutOfRange> check_date(std::string_view LINE, double year, double month, double day,
                                     bool zero_is_absent) {
    using namespace date_columns;
    if (!whole(year)) return out_of_range_at(LINE, LineValue::WholeYear, YEAR);
    const bool month_given = !(zero_is_absent && month == 0);
    if (month_given && !(whole(month) && month >= 1 && month <= 12)) return out_of_range_at(LINE, LineValue::Month, MONTH);
    if (zero_is_absent && day == 0) return std::nullopt;
    // The year only matters for February; a year beyond any int is no calendar year.
    const int y = std::fabs(year) < 1e9 ? static_cast<int>(std::floor(year)) : 0;
    const int max_day = month_given ? days_in_month(y, static_cast<int>(month)) : 31;
    if (!(whole(day) && day >= 1 && day <= max_day)) {
        OutOfRange p = out_of_range_at(LINE, LineValue::Day, DAY);
        p.max_day = max_day;
        return p;
    }
    return std::nullopt;
}

std::optional<OutOfRange> check_clock(std::string_view LINE, double hour, double minute, double second) {
    using namespace date_columns;
    if (!(hour >= 0 && hour <= 24)) return out_of_range_at(LINE, LineValue::Hour, HOUR);
    if (!(minute >= 0 && minute < 60)) return out_of_range_at(LINE, LineValue::Minute, MINUTE);
    if (!(second >= 0 && second < 60)) return out_of_range_at(LINE, LineValue::Second, SECOND);
    // Hour 24 is the end of the day only: 24:00:00.
    if (hour == 24 && (minute != 0 || second != 0)) return out_of_range_at(LINE, LineValue::Hour, HOUR);
    return std::nullopt;
}

bool right_ascension_in_range(double ra_deg) { return ra_deg >= 0 && ra_deg <= 360; }
bool declination_in_range(double dec_deg) { return dec_deg >= -90 && dec_deg <= 90; }

std::optional<OutOfRange> check_radiant(std::string_view LINE, double ra_deg, FieldColumns ra_cols,
                                        double dec_deg, FieldColumns dec_cols) {
    if (!right_ascension_in_range(ra_deg)) return out_of_range_at(LINE, LineValue::RightAscension, ra_cols);
    if (!declination_in_range(dec_deg)) return out_of_range_at(LINE, LineValue::Declination, dec_cols);
    return std::nullopt;
}

std::optional<OutOfRange> check_velocity(std::string_view LINE, double v_kms, FieldColumns cols) {
    if (!(v_kms >= 0)) return out_of_range_at(LINE, LineValue::Velocity, cols);
    return std::nullopt;
}

std::optional<OutOfRange> check_angles(std::string_view LINE, double omega_deg, double node_deg, double incl_deg) {
    using namespace element_columns;
    if (!(omega_deg >= 0 && omega_deg <= 360)) return out_of_range_at(LINE, LineValue::Perihelion, OMEGA);
    if (!(node_deg >= 0 && node_deg <= 360)) return out_of_range_at(LINE, LineValue::Node, NODE);
    if (!(incl_deg >= 0 && incl_deg <= 180)) return out_of_range_at(LINE, LineValue::Inclination, I);
    return std::nullopt;
}

std::optional<LineValue> check_site(double elon_deg, double nlat_deg, double height_km) {
    if (!(elon_deg >= -360 && elon_deg <= 360)) return LineValue::Longitude;
    if (!(nlat_deg >= -90 && nlat_deg <= 90)) return LineValue::Latitude;
    if (!(height_km >= -10 && height_km <= 1000)) return LineValue::Height;
    return std::nullopt;
}

std::string shown_value(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string site_message(LineValue what, double elon_deg, double nlat_deg, double height_km) {
    const double v = what == LineValue::Longitude ? elon_deg : what == LineValue::Latitude ? nlat_deg : height_km;
    return tr(Msg::value_shown, {out_of_range_words(what), shown_value(v)});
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
        case LineValue::WholeYear: return tr(Msg::range_whole_year);
        case LineValue::KeywordYear: return tr(Msg::range_keyword_year);
        case LineValue::Velocity: return tr(Msg::range_velocity);
        case LineValue::SolarLongitude: return tr(Msg::range_solar_longitude);
        case LineValue::Perihelion: return tr(Msg::range_perihelion);
        case LineValue::Node: return tr(Msg::range_node);
        case LineValue::Inclination: return tr(Msg::range_inclination);
        case LineValue::ClockWithoutDate: return tr(Msg::range_clock_without_date);
        case LineValue::Longitude: return tr(Msg::range_longitude);
        case LineValue::Latitude: return tr(Msg::range_latitude);
        case LineValue::Height: return tr(Msg::range_height);
    }
    return {};
}

std::string out_of_range_message(const OutOfRange& p) {
    const std::string words = out_of_range_words(p.what, p.max_day);
    if (p.first_col == 0) return tr(Msg::value_shown, {words, p.text});
    const std::string columns = std::to_string(p.first_col) + '-' + std::to_string(p.last_col);
    if (p.line != 0) return tr(Msg::value_at_line_columns, {words, std::to_string(p.line), columns, p.text});
    return tr(Msg::value_at_columns, {words, columns, p.text});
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

namespace {

// The column (1-based) of the point of a word that is a number with one
// point ("-46.5", "+.97", "164."), or 0 for any other word.
int point_of_number(std::string_view word, int first_col) {
    std::size_t i = word.front() == '+' || word.front() == '-' ? 1 : 0;
    int point = 0;
    bool digit = false;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && point == 0) {
            point = first_col + static_cast<int>(i);
        } else {
            return 0;
        }
    }
    return digit ? point : 0;
}

// Columns as "27, 33, 42".
std::string column_list(std::span<const int> cols) {
    std::string s;
    for (std::size_t k = 0; k < cols.size(); ++k) {
        if (k != 0) s += ", ";
        s += std::to_string(cols[k]);
    }
    return s;
}

}  // namespace

std::optional<FieldColumns> unfit_field(std::string_view result, std::span<const FieldColumns> fields) {
    for (FieldColumns f : fields)
        if (field_text(result, f).find('*') != std::string_view::npos) return f;
    return std::nullopt;
}

std::string unfit_message(std::string_view result, FieldColumns f) {
    const std::string columns = std::to_string(f.first) + '-' + std::to_string(f.last());
    return tr(Msg::result_unfit, {columns, field_text(result, f)});
}

std::vector<int> misplaced_points(std::string_view LINE, std::span<const int> data_points, FieldColumns text) {
    std::vector<int> points;
    if (LINE.find('=') != std::string_view::npos) return points;
    std::size_t i = 0;
    while (i < LINE.size()) {
        i = LINE.find_first_not_of(' ', i);
        if (i == std::string_view::npos) break;
        std::size_t j = LINE.find(' ', i);
        if (j == std::string_view::npos) j = LINE.size();
        const int p = point_of_number(LINE.substr(i, j - i), static_cast<int>(i) + 1);
        if (p != 0 && !(p >= text.first && p <= text.last())) points.push_back(p);
        i = j;
    }
    if (points.size() < data_points.size()) points.clear();
    return points;
}

std::string misplaced_message(std::span<const int> found, std::span<const int> data_points) {
    return tr(Msg::misplaced_numbers, {column_list(found), column_list(data_points)});
}

}  // namespace kat
