// value_checks: the ranges in which the values of a data line mean something
// (a calendar date, a time of day, a radiant), the reading of date columns
// that may hold a remark instead of a date, and the message for a value
// outside its range.
//
// The three kinds of data line (forward, inverse, LB) write the date and the
// time of day in the same columns (date_columns of columns.h): year 8-11,
// month 12-13, day 14-15 (column 16 blank, or the point of a day fraction),
// hour 17-18, minute 19-20, second 21-22, Universal Time on the Gregorian
// calendar. A line with a value outside its range gets the message and no
// result; the pass goes on with the next line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <string>
#include <string_view>

#include "columns.h"

namespace kat {

// The values of a data line that have a range of meaning.
enum class LineValue {
    Year, Month, Day, Hour, Minute, Second, RightAscension, Declination,
    WholeYear,         // a year with a fraction (F4.0 "89.7")
    KeywordYear,       // the year of a "DATE=" line with a fraction, for a line without a year
    Velocity,          // a speed, km/s
    SolarLongitude,    // degrees
    Perihelion,        // argument of perihelion omega, degrees
    Node,              // longitude of the ascending node, degrees
    Inclination,       // degrees
    ClockWithoutDate,  // a time of day on a line that gives a year only
    Longitude,         // east longitude of a beginning point, degrees
    Latitude,          // north latitude, degrees
    Height,            // height above the ellipsoid, km
};

/* OutOfRange: a value of a data line outside the range in which it means
   anything, with what a message needs to point at it. */
struct OutOfRange {
    LineValue what = LineValue::Month;
    int first_col = 0, last_col = 0;  // its columns in the line, 1-based (0: not known)
    std::string text;                 // those columns as they stand (or the value as taken)
    int max_day = 0;                  // Day only: the days of its month
    // The number of the line the value stands on when that is another line
    // than the data line refused (the "DATE=" line of a KeywordYear), else 0.
    std::uint64_t line = 0;
};

/* out_of_range_at: the finding of a field of LINE (its columns and its text
   as it stands) that holds a value of kind `what` out of its range. */
OutOfRange out_of_range_at(std::string_view LINE, LineValue what, FieldColumns f);

/* check_date: the month and the day of a calendar date.
   Given:     LINE   the data line (for the columns and the text of a value)
              year, month, day  as read from columns 8-11, 12-13, 14-15
              zero_is_absent    true where a month or day of 0 (blank or "00")
                                means "not given" (inverse and LB lines: a
                                year-only line); false where the date is
                                always complete (forward lines, day fractions)
   Returned:  the first value outside its range, or nothing
   Notes:     the year a whole number (any); month a whole number 1-12; day a whole number from 1 to the
              days of that month of the Gregorian calendar (February 29 only
              in leap years), or 1-31 when the month is not given. The year is
              not limited otherwise. */
std::optional<OutOfRange> check_date(std::string_view LINE, double year, double month, double day,
                                     bool zero_is_absent);

/* check_clock: the hour, minute and second of a time of day, UT.
   Given:     LINE   the data line
              hour, minute, second  as read from columns 17-18, 19-20, 21-22
   Returned:  the first value outside its range, or nothing
   Notes:     hour 0 to 24, where 24 stands only for 24:00:00, the end of the
              day (the inverse pass itself writes an hour rounded up to 24, and
              its result lines are inputs of the LB and inverse passes);
              minute and second 0 to below 60. */
std::optional<OutOfRange> check_clock(std::string_view LINE, double hour, double minute, double second);

/* check_radiant: a right ascension and a declination, degrees.
   Given:     LINE   the data line
              ra_deg, ra_cols    the right ascension and its columns
              dec_deg, dec_cols  the declination and its columns
   Returned:  the first value outside its range, or nothing
   Notes:     right ascension 0-360 and declination -90 to +90, the bounds
              included (360 is the same direction as 0; +-90 is the pole). */
std::optional<OutOfRange> check_radiant(std::string_view LINE, double ra_deg, FieldColumns ra_cols,
                                        double dec_deg, FieldColumns dec_cols);

// The ranges of check_radiant, for values not yet in a line.
bool right_ascension_in_range(double ra_deg);
bool declination_in_range(double dec_deg);

/* check_velocity: a velocity of a data line, km/s: a speed, 0 or more (the
   sign of a mistyped "-46.5" has no meaning). */
std::optional<OutOfRange> check_velocity(std::string_view LINE, double v_kms, FieldColumns cols);

/* check_angles: the angles of an orbit on a data line, degrees: the argument
   of perihelion and the node 0-360, the inclination 0-180, the bounds
   included. An angle beyond is no orbit of this kind: an inclination of -10
   or 270 degrees would otherwise be taken as another orbit (its retrograde
   twin, or a fold) with the same node and perihelion. */
std::optional<OutOfRange> check_angles(std::string_view LINE, double omega_deg, double node_deg, double incl_deg);

/* check_site: a beginning point of a meteor as typed or given on an "ENH="
   line: east longitude -360 to 360 (east or west counted), north latitude
   -90 to 90, height -10 to 1000 km above the ellipsoid (no ground lies
   deeper than 10 km below it, and no meteor shines above 1000 km: the
   atmosphere ends far below). Returned: the first value outside its range,
   or nothing. */
std::optional<LineValue> check_site(double elon_deg, double nlat_deg, double height_km);

/* shown_value: a value as the program took it, for a message: an integer as
   such, a real in its shortest form that reads back to the same value
   ("100", "-1000", "0.5", "1e+10"). */
std::string shown_value(double v);

/* site_message: the message (Shift-JIS) for a beginning point outside its
   range (check_site): what is out of range, its range and the value, for
   example "北緯の値が範囲外です（-90 から 90）: 9999". */
std::string site_message(LineValue what, double elon_deg, double nlat_deg, double height_km);

/* out_of_range_words: what is out of range and its range, Shift-JIS, for
   example "月の値が範囲外です（1 から 12）"; `max_day` is the days of the
   month for a day. */
std::string out_of_range_words(LineValue what, int max_day = 0);

/* out_of_range_message: the message text (Shift-JIS) for a value outside its
   range: what it is, the range, its columns and its text, for example
   "月の値が範囲外です（1 から 12）: 12-13 カラム "13"". The file and the line
   number are put before it by the pass. A value on another line (`line`)
   is shown with that line's number before its columns; one whose columns
   are not known, with its value alone. */
std::string out_of_range_message(const OutOfRange& p);

/* read_date_field: a field of the date columns that may hold a remark
   instead of a number (a name or a note run into the date columns of a
   table).
   Given:     LINE   the data line
              f      the field's columns (Fw.0)
   Returned:  the number; 0 for a blank field and for text without any digit
              (a remark: the value is not given)
   Notes:     a field that holds a digit but is not a number ("O5" with the
              letter O for a zero, "l9") is a mistyped number: it throws
              layout::ConversionError naming its columns and text. */
double read_date_field(std::string_view LINE, FieldColumns f);

/* unfit_field: the first of the computed `fields` of a result line that
   holds an asterisk: a value too large for its columns (a VG of 1000 km/s
   or more for F5.1, an eccentricity of 1000 for F6.3), which no reader can
   take back as that value; nothing when every one fits. */
std::optional<FieldColumns> unfit_field(std::string_view result, std::span<const FieldColumns> fields);

/* unfit_message: the message (Shift-JIS) for such a field: its columns and
   its text, for example "結果の値がカラムに入りません: 39-43 カラム
   \"*****\"（この結果の行は数値として使えません）". */
std::string unfit_message(std::string_view result, FieldColumns f);

/* misplaced_points: a line that is not a data line of its table but holds
   its numbers: the numbers typed a column or a few off (a velocity "-46.5"
   whose point stands in column 41, a line shifted by a blank), so that their
   points miss the columns by which a data line is known and the line would be
   copied as a comment.
   Given:     LINE         the line, 78 columns (not a data line)
              data_points  the columns of the points of a data line of the
                           table (27, 33, 42 forward; 51, 57, 65, 71, 77
                           inverse; 65, 71, 77 LB)
              text         a field of text that may hold a number (the SD
                           of a forward line, ".3"): a number whose point
                           stands in it is not counted
   Returned:  the columns of the points of the line's numbers, left to right,
              when it holds at least as many numbers with a point as a data
              line (blank-separated words of digits with one point and an
              optional sign) and no "=" (a keyword line such as "ENH= 139.7
              36.8 100" holds numbers too); empty otherwise
   Notes:     a header or a comment holds words, not numbers with points, and
              is never taken for such a line. */
std::vector<int> misplaced_points(std::string_view LINE, std::span<const int> data_points, FieldColumns text = {0, 0});

/* misplaced_message: the message (Shift-JIS) for such a line: where its
   points stand and where those of a data line belong, for example
   "数値の小数点がデータ行のカラムにありません: 小数点は 27, 33, 41 カラム
   （データ行は 27, 33, 42 カラム）。この行はそのまま写します。" */
std::string misplaced_message(std::span<const int> found, std::span<const int> data_points);

}  // namespace kat
