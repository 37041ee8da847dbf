// trail_records: the records of the dust-trail (TRAIL) pass as values and
// back: the keyword lines that set the study (the parent's returns, the target
// years, the meteoroids), the data line with the parent comet's osculating
// orbit, and the result line of one encounter of the Earth with a trail. The
// line's computation is modes/trail_mode.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "columns.h"
#include "kat/dynamics.hpp"
#include "kat/trails.hpp"

namespace kat {

// The columns of the TRAIL layout. The perihelion time stands in the date
// columns of every layout (date_columns: YYYYMMDD in 8-15, the fraction of
// the day .ffffff in 16-22, its point in column 16), but in TDB.
namespace trail_columns {
// Data line: identifier (text), the epoch of osculation YYYYMMDD (0h TDB;
// blank: the perihelion time), q (F9.7, AU), e (F9.7), omega, node, i (F8.4,
// degrees, ecliptic and equinox J2000.0); every number with its point in its
// column.
inline constexpr FieldColumns IDENTIFIER{1, 7};
inline constexpr FieldColumns EPOCH{24, 8};
inline constexpr FieldColumns EPOCH_YEAR{24, 4};
inline constexpr FieldColumns EPOCH_MONTH{28, 2};
inline constexpr FieldColumns EPOCH_DAY{30, 2};
inline constexpr FieldColumns Q{33, 9};
inline constexpr int Q_POINT = 34;
inline constexpr FieldColumns E{43, 9};
inline constexpr int E_POINT = 44;
inline constexpr FieldColumns OMEGA{53, 8};
inline constexpr int OMEGA_POINT = 56;
inline constexpr FieldColumns NODE{62, 8};
inline constexpr int NODE_POINT = 65;
inline constexpr FieldColumns I{71, 8};
inline constexpr int I_POINT = 74;
// Result line: the year of the trail's ejection (I5), the revolutions (I4),
// the date YYYYMMDD and the time hhmmss of the maximum (UT, zero-filled),
// the solar longitude (F9.4, degrees, J2000), rE - rD (F9.5, AU), delta-a0
// (F8.4, AU), fM (F7.3), the radiant's right ascension and declination (F7.2,
// degrees, J2000) and Vg (F6.2, km/s).
inline constexpr FieldColumns TRAIL_YEAR{1, 5};
inline constexpr FieldColumns REVOLUTIONS{6, 4};
inline constexpr FieldColumns DATE{11, 8};
inline constexpr FieldColumns CLOCK{20, 6};
inline constexpr FieldColumns SOLAR_LONGITUDE{26, 9};
inline constexpr FieldColumns MISS{35, 9};
inline constexpr FieldColumns DELTA_A0{44, 8};
inline constexpr FieldColumns FM{52, 7};
inline constexpr FieldColumns RIGHT_ASCENSION{59, 7};
inline constexpr FieldColumns DECLINATION{66, 7};
inline constexpr FieldColumns VG{73, 6};
// Every field of a result line is computed.
inline constexpr std::array<FieldColumns, 11> COMPUTED{TRAIL_YEAR, REVOLUTIONS,     DATE,        CLOCK,
                                                       SOLAR_LONGITUDE, MISS, DELTA_A0, FM, RIGHT_ASCENSION,
                                                       DECLINATION, VG};
}  // namespace trail_columns

/* is_trail_mode_line: "TRAIL" (or "trail") in columns 1-5 of the first line
   makes the file a dust-trail file. */
inline bool is_trail_mode_line(std::string_view LINE) {
    return columns_hold(LINE, 1, "TRAIL") || columns_hold(LINE, 1, "trail");
}

/* is_trail_data_line: the points of the perihelion time's fraction (16), q,
   e, omega, node and i. */
inline bool is_trail_data_line(std::string_view LINE) {
    using namespace trail_columns;
    return column_at(LINE, date_columns::DAY_FRACTION_POINT) == '.' && column_at(LINE, Q_POINT) == '.' &&
           column_at(LINE, E_POINT) == '.' && column_at(LINE, OMEGA_POINT) == '.' &&
           column_at(LINE, NODE_POINT) == '.' && column_at(LINE, I_POINT) == '.';
}

/* TrailKeywords: the study a TRAIL file's keyword lines set, kept from line
   to line of the pass.

   Fields:    eject_from, eject_to  EJECT=: the calendar years (TDB) of the
                                    parent's perihelion passages whose
                                    trails are followed
              year_from, year_to    YEARS=: the years searched for
                                    encounters (January 1 of the first to
                                    January 1 after the last, TDB)
              da0_min, da0_max      DA0=: the range of delta-a0, AU
              particles             PARTICLES=: meteoroids per trail
              max_distance_au       MAXDIST=: the largest |rE - rD| reported
              nongrav               A1=, A2=, A3=: the parent's
                                    non-gravitational parameters, written in
                                    units of 1e-8 AU/day^2 and kept here in
                                    AU/day^2
              have_eject, have_years  true once EJECT= and YEARS= were given
                                    (a data line needs both) */
struct TrailKeywords {
    int eject_from = 0, eject_to = 0;
    int year_from = 0, year_to = 0;
    double da0_min = -0.2, da0_max = 0.4;
    int particles = 40;
    double max_distance_au = 0.01;
    NonGravitational nongrav;
    bool have_eject = false, have_years = false;
};

/* trail_keyword_line: takes a keyword line of a TRAIL file.
   Given:     LINE  the line, 78 columns
   Given and returned:
              k     the study; changed only when the whole value is taken
   Returned:  nothing when the line is no keyword line of the pass; else an
              empty text when its value was taken, or the message (Shift-JIS)
              for a value that cannot be taken: the keyword, its columns, its
              range
   Notes:     The numbers are read by keyword_numbers (blanks or commas
              between them, 40 columns behind the keyword); a field that is
              not a number throws layout::ConversionError. Ranges: EJECT=
              and YEARS= two whole years -4000..9999, the first not after
              the second; DA0= lo < hi, each within +-5 AU; PARTICLES= a
              whole number 2..100000; MAXDIST= above 0 up to 1 AU; A1=, A2=,
              A3= within +-1e4 (x 1e-8 AU/day^2). */
std::optional<std::string> trail_keyword_line(std::string_view LINE, TrailKeywords& k);

/* TrailDataLine: the values of a TRAIL data line. */
struct TrailDataLine {
    std::string identifier;   // columns 1-7, as they stand
    CometOrbit comet;         // elements, perihelion time, epoch (TDB); no A1-A3
};

/* read_trail_data_line: the parent's orbit of a TRAIL data line.
   Returned:  the values, or the message (Shift-JIS) for a value outside its
              range, with its columns: the perihelion date (check_date), the
              epoch's date, q > 0, 0 <= e < 1 (a trail needs returns),
              0 <= i <= 180
   Notes:     Throws layout::ConversionError for a field that is not a
              number. */
struct TrailDataRead {
    std::optional<TrailDataLine> line;
    std::string problem;
};
TrailDataRead read_trail_data_line(std::string_view LINE);

// The header line written above the result lines of an orbit.
const std::string& trail_header();

/* trail_result_line: the 78-column result line of one encounter.
   Given:     ejection_year  the calendar year of the trail's ejection
              e              the encounter (TrailEncounter)
   Notes:     The UT is rounded to the whole second, carried over the day,
              month and year. */
std::string trail_result_line(int ejection_year, const TrailEncounter& e);

}  // namespace kat
