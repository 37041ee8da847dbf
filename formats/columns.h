// columns: where each field of the three record layouts stands, named once.
//
// Columns are numbered from 1 and count bytes, as in the layout tables of the
// README (a kanji takes two). The names follow the field names of those
// tables: ω is OMEGA, Ω is NODE, λ is LAMBDA and β is BETA. A number written
// with a point (Fw.d) has its point in a fixed column, and a data line is
// recognised by the points of its numbers alone.
#pragma once

#include <string_view>

#include "record.h"

namespace kat {

// The columns of a field of a record: its first column (1-based) and its width.
struct FieldColumns {
    int first;
    int width;
    constexpr int last() const { return first + width - 1; }
};

// The columns of a field in a record, as far as the record reaches.
inline std::string_view field_text(std::string_view line, FieldColumns f) {
    const size_t first = static_cast<size_t>(f.first - 1);
    if (first >= line.size()) return {};
    return line.substr(first, static_cast<size_t>(f.width));
}

// The date and the time of day, in the same columns on the data lines of all
// three layouts (UT, Gregorian calendar): YYYYMMDD in 8-15, then either
// " hhmmss" or the fraction of the day ".ffffff" from column 16.
namespace date_columns {
inline constexpr FieldColumns YEAR{8, 4};           // F4.0
inline constexpr FieldColumns MONTH{12, 2};         // F2.0
inline constexpr FieldColumns DAY{14, 2};           // F2.0
inline constexpr FieldColumns HOUR{17, 2};          // F2.0
inline constexpr FieldColumns MINUTE{19, 2};        // F2.0
inline constexpr FieldColumns SECOND{21, 2};        // F2.0
inline constexpr FieldColumns DAY_FRACTION{16, 7};  // F7.6, its point in column 16
inline constexpr int DAY_FRACTION_POINT = 16;
inline constexpr FieldColumns DATE{8, 8};           // YYYYMMDD
inline constexpr FieldColumns MONTH_DAY{12, 4};     // MMDD
inline constexpr FieldColumns CLOCK{17, 6};         // hhmmss
// The identifier, the date and the time, copied in front of a result or of a
// message that stands in its place.
inline constexpr FieldColumns ID_DATE_TIME{1, 22};
}  // namespace date_columns

// The orbital elements, in the same columns on a forward result line, an
// inverse line (input and result) and an LB input line: a (A4, its point
// anywhere), e and q (F6.3, AU for q), ω, Ω and i (F6.1, degrees).
namespace element_columns {
inline constexpr FieldColumns A{45, 4};
inline constexpr FieldColumns E{49, 6};
inline constexpr int E_POINT = 51;
inline constexpr FieldColumns Q{55, 6};
inline constexpr int Q_POINT = 57;
inline constexpr FieldColumns OMEGA{61, 6};
inline constexpr int OMEGA_POINT = 65;
inline constexpr FieldColumns NODE{67, 6};
inline constexpr int NODE_POINT = 71;
inline constexpr FieldColumns I{73, 6};
inline constexpr int I_POINT = 77;
inline constexpr FieldColumns ALL{45, 34};  // a to i
}  // namespace element_columns

// The forward layout (radiant and velocity -> orbit).
namespace forward_columns {
inline constexpr FieldColumns IDENTIFIER{1, 7};
// Data line: right ascension and declination (degrees, F6.0), velocity
// (km/s, F5.0); one or two decimals, the point in its column either way.
inline constexpr FieldColumns RIGHT_ASCENSION{24, 6};
inline constexpr int RIGHT_ASCENSION_POINT = 27;
inline constexpr FieldColumns DECLINATION{30, 6};
inline constexpr int DECLINATION_POINT = 33;
inline constexpr FieldColumns SD{36, 3};  // text, copied into the result line
inline constexpr FieldColumns VELOCITY{40, 5};
inline constexpr int VELOCITY_POINT = 42;
// Header line: the kind mark "Ap" or "Co" and the equinox mark "(1950)" or
// "(2000)"; a header of apparent values ("AppRad" ... "Vo") is relabelled
// "Co.Rad" ... "VG" for the results.
inline constexpr FieldColumns KIND_MARK{24, 2};
inline constexpr FieldColumns RADIANT_LABEL{24, 6};
inline constexpr FieldColumns EQUINOX_MARK{30, 6};
inline constexpr FieldColumns VELOCITY_LABEL{41, 2};
}  // namespace forward_columns

// The inverse layout (orbit -> radiant). The elements are element_columns.
namespace inverse_columns {
inline constexpr FieldColumns IDENTIFIER{1, 7};
inline constexpr FieldColumns SOLAR_LONGITUDE{17, 6};  // F6.2, degrees
inline constexpr int SOLAR_LONGITUDE_POINT = 20;
// Result line: right ascension and declination (F6.1, degrees), SD (I4,
// 0.001 AU, three digits at least), VG (F5.1, km/s); month, day and hour of
// a year-only line (2I2,I3, zero-filled).
inline constexpr FieldColumns RIGHT_ASCENSION{23, 6};
inline constexpr FieldColumns DECLINATION{29, 6};
inline constexpr FieldColumns SD{35, 4};
inline constexpr FieldColumns VG{39, 5};
inline constexpr FieldColumns MONTH_DAY_HOUR{12, 7};
// A header line begins with this text.
inline constexpr std::string_view HEADER_MARK = "  ID     DATE";
}  // namespace inverse_columns

// The LB layout (orbit -> perihelion direction). The input's ω, Ω and i are
// element_columns; its date and time date_columns.
namespace lb_columns {
inline constexpr FieldColumns IDENTIFIER{1, 6};
inline constexpr FieldColumns SOLAR_LONGITUDE{17, 6};  // not read, copied
inline constexpr int SOLAR_LONGITUDE_POINT = 20;
// The input columns copied into the result line.
inline constexpr FieldColumns IDENTIFIER_TAIL_AND_DATE{5, 11};  // the date forms: 5-15
inline constexpr FieldColumns LONGITUDE_AND_RADIANT{15, 20};    // the solar-longitude form: 15-34
inline constexpr FieldColumns RADIANT{23, 12};                  // right ascension 24-29, declination 30-34
inline constexpr FieldColumns VG_TO_I{39, 40};                  // VG, a, e, q, ω, Ω, i
// Result line: the date YYYYMMDD (date forms), the fraction of the day
// (F3.2), λ and β (F6.1, degrees).
inline constexpr FieldColumns RESULT_DATE{4, 8};
inline constexpr FieldColumns RESULT_FRACTION{12, 3};
// Where the input's columns 39-78 (VG_TO_I) stand on the result line, after
// the 26 columns of the identifier, time and radiant: its ω, Ω and i, and its
// e and q, are the element_columns moved left by the difference.
inline constexpr FieldColumns RESULT_VG_TO_I{27, 40};
inline constexpr int RESULT_SHIFT = VG_TO_I.first - RESULT_VG_TO_I.first;
inline constexpr FieldColumns LAMBDA{67, 6};
inline constexpr FieldColumns BETA{73, 6};
// A header line begins with one of these texts; it is replaced by the LB
// header.
inline constexpr std::string_view HEADER_MARK = "  ID     DATE     UT";
inline constexpr std::string_view HEADER_MARK_UT = "  ID     DATE(UT)";
}  // namespace lb_columns

// The mode lines, in a record blank-filled to its 78 columns: "TKA" (or
// "tka") in columns 1-3 makes the lines below it an inverse table, "LB" (or
// "lb") followed by a blank an LB table; lines before either are a forward
// table.
inline bool is_inverse_mode_line(std::string_view LINE) {
    return columns_hold(LINE, 1, "TKA") || columns_hold(LINE, 1, "tka");
}
inline bool is_lb_mode_line(std::string_view LINE) {
    return columns_hold(LINE, 1, "LB ") || columns_hold(LINE, 1, "lb ");
}

/* begins_with_keyword: a record whose first columns some pass takes for a
   keyword or a mode line (ENH=, MODEL=, DEBUG=, DATE=, ORBIT=FIX,
   METHOD=MOID, TKA, LB, TRAIL; the passes spell them where they read them),
   so a data line beginning so is not read as data: a writer must not make
   one of an identifier. */
inline bool begins_with_keyword(std::string_view LINE) {
    for (std::string_view k : {"ENH=", "MODEL=", "DEBUG=", "DATE=", "ORBIT=FIX", "METHOD=MOID", "TRAIL", "trail"})
        if (columns_hold(LINE, 1, k)) return true;
    return is_inverse_mode_line(LINE) || is_lb_mode_line(LINE);
}

// Data lines, recognised by their points alone (a record shorter than the
// columns is taken as blank there).
// Forward: right ascension, declination and velocity.
inline bool is_forward_data_line(std::string_view LINE) {
    using namespace forward_columns;
    return column_at(LINE, RIGHT_ASCENSION_POINT) == '.' && column_at(LINE, DECLINATION_POINT) == '.' &&
           column_at(LINE, VELOCITY_POINT) == '.';
}
// LB: ω, Ω and i.
inline bool is_lb_data_line(std::string_view LINE) {
    using namespace element_columns;
    return column_at(LINE, OMEGA_POINT) == '.' && column_at(LINE, NODE_POINT) == '.' &&
           column_at(LINE, I_POINT) == '.';
}
// Inverse: e, q, ω, Ω and i.
inline bool is_inverse_data_line(std::string_view LINE) {
    using namespace element_columns;
    return column_at(LINE, E_POINT) == '.' && column_at(LINE, Q_POINT) == '.' && is_lb_data_line(LINE);
}

}  // namespace kat
