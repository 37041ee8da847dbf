// catalogue_en: the console's texts in English. One entry per Msg of
// catalogue.h, with the same places ({1}...) as its Japanese counterpart in
// catalogue_ja.cpp.
#include "catalogue.h"

namespace kat {

std::string_view english_text(Msg id) {
    switch (id) {
        case Msg::prompt: return " File name  0:manual data entry  ?:help  :";
        case Msg::help_pause: return " Enter to continue :";
        case Msg::not_a_number: return "Not a number: file {1}, line {2}, columns {3} \"{4}\" -> the program ends.";
        case Msg::answer_not_a_number: return "Not a number: answer \"{1}\" -> the program ends.";
        case Msg::answer_too_long: return "Answer too long, not taken (at most {1} bytes).";
        case Msg::input_ended: return "The input ended before an answer. -> the program ends.";
        case Msg::line_problem: return "File {1}, line {2}: {3}";
        case Msg::model_value: return "MODEL= takes MODERN or CLASSIC from column 7: columns {1} \"{2}\" -> the model is unchanged.";
        case Msg::output_same_as_input: return "Not processed: the output file name would be the input file name: {1}";
        case Msg::cannot_create_output: return "Cannot create the output file: {1} ({2})";
        case Msg::repeated_output:
            return "Not processed: the output file {1} was just written in this run from the input file {2}; the input file {3} would replace it.";
        case Msg::utf8_notice: return "Note: the file {1} is in UTF-8; it is read converted to Shift-JIS.";
        case Msg::cannot_write_output: return "Cannot write the output file: {1} ({2})";
        case Msg::long_lines:
            return "Note: the file {1} has {2} lines longer than 78 columns (the first: line {3}); columns 79 on are not read.";
        case Msg::read_write_failed: return "A file could not be read or written: {1} ({2})";
        case Msg::cannot_open_input: return "Cannot open the input file: {1} ({2})";
        case Msg::empty_input: return "The input file is empty: {1}";
        case Msg::cannot_create_file: return "Cannot create the file: {1} ({2})";
        case Msg::summary: return "Summary: {1} lines read {2}, results {3}, copied {4}, data lines without a result {5}";
        case Msg::summary_first: return " (the first: line {1})";
        case Msg::summary_bad_keywords: return ", keyword lines with a wrong value {1}";
        case Msg::bad_utf8_line: return "A character cannot be read as UTF-8. -> the rest of the file is not processed.";
        case Msg::value_at_columns: return "{1}: columns {2} \"{3}\"";
        case Msg::range_year: return "year out of range (the date carried to the next day has no 4-digit year)";
        case Msg::range_month: return "month out of range (1 to 12)";
        case Msg::range_day: return "day out of range (1 to {1})";
        case Msg::range_hour: return "hour out of range (0 to 24, 24 only as 24:00:00)";
        case Msg::range_minute: return "minute out of range (0 to less than 60)";
        case Msg::range_second: return "second out of range (0 to less than 60)";
        case Msg::range_right_ascension: return "right ascension out of range (0 to 360)";
        case Msg::range_declination: return "declination out of range (-90 to 90)";
        case Msg::site_undefined:
            return " Beginning point unknown: E longitude(deg), N latitude(deg), height(km)  ENH= ";
        case Msg::kind_undefined:
            return " Which values?  1:apparent radiant, observed velocity  2:corrected, VG  :";
        case Msg::apparent_kind: return "apparent radiant, observed velocity ({1})";
        case Msg::corrected_kind: return "corrected radiant, geocentric velocity ({1})";
        case Msg::modern_no_trace:
            return "MODEL=MODERN: the modern model shows no intermediate values (the result only).";
        case Msg::bad_instant_modern: return "The modern model (MODEL=MODERN) cannot take this date and time.";
        case Msg::site_at_centre: return "ENH= 0 0 0 cannot be used with an apparent radiant and observed velocity.";
        case Msg::zero_geocentric_distance:
            return "The meteor's geocentric distance is zero: no zenith attraction correction.";
        case Msg::too_slow: return "The observed velocity is too slow for the zenith attraction correction.";
        case Msg::least_speed_head: return "The observed velocity (after the Earth's rotation) must be at least:";
        case Msg::least_speed: return "least observed velocity=SQRT(2*{1}/geocentric distance)={2} km/sec";
        case Msg::moid_epoch_unavailable:
            return "No osculating orbit of the Earth for the DATE= year {1} (MODEL=MODERN).";
        case Msg::trail_keyword_range: return "{1} out of range ({2}): columns {3} \"{4}\" -> the value is not used.";
        case Msg::trail_years: return "two whole years from -4000 to 9999, the smaller first";
        case Msg::trail_da0: return "two values from -5 to 5 AU, the smaller first";
        case Msg::trail_particles: return "a whole number from 2 to 100000";
        case Msg::trail_maxdist: return "above 0, up to 1 AU";
        case Msg::trail_nongrav: return "one value from -10000 to 10000 in 1e-8 AU/day^2";
        case Msg::trail_epoch_date: return "the epoch is not a possible date (YYYYMMDD)";
        case Msg::trail_q: return "perihelion distance q out of range (above 0)";
        case Msg::trail_e: return "eccentricity e out of range (0 to less than 1, a returning orbit)";
        case Msg::trail_i: return "inclination i out of range (0 to 180)";
        case Msg::trail_date: return "date out of range (the year -4799 or later)";
        case Msg::trail_needs_keywords:
            return "EJECT= and YEARS= are needed before this line: the orbit in 8-78 is not computed.";
        case Msg::trail_parent_short:
            return "The parent's integration does not reach the EJECT= years: the orbit in 8-78.";
        case Msg::trail_bad_input:
            return "No dust trail of the parent's {1} return (YEARS= before the ejection, or no orbit from DA0=): the orbit in 8-78.";
        case Msg::trail_stopped:
            return "The dust trail of the parent's {1} return stopped integrating: the orbit in 8-78.";
        case Msg::trail_no_return:
            return "No perihelion passage of the parent in the EJECT= years: the orbit in 8-78.";
        case Msg::ask_mode: return "1:KAT(radiant,velocity->orbit)  2:TKA(orbit->radiant,velocity)";
        case Msg::ask_site: return "Beginning point: east longitude, north latitude, height (e.g. 140 36.5 100)";
        case Msg::ask_kind: return "1:apparent radiant, observed velocity  2:corrected radiant, geocentric vel.";
        case Msg::ask_time:
            return "Time of the meteor (year month day hour min sec) (UT) (e.g. 1983 1 3 18 0 0)";
        case Msg::ask_radiant: return "Radiant right ascension, declination, velocity (e.g. 228 48 47)";
        case Msg::ask_year: return "Year of observation (e.g. 1989)";
        case Msg::ask_orbit: return "Orbital elements e q peri node i (e.g. 0.971 0.589  98.9  45.4 164.2)";
        case Msg::answer_does_not_fit:
            return "The {1} {2} does not fit columns {3} of the file (it would be \"{4}\"). Please answer again.";
        case Msg::answer_out_of_range: return "{1}: {2}. Please answer again.";
        case Msg::cannot_read_file: return "Cannot read the file: {1}: {2}";
        case Msg::field_year: return "year";
        case Msg::field_month: return "month";
        case Msg::field_day: return "day";
        case Msg::field_hour: return "hour";
        case Msg::field_minute: return "minute";
        case Msg::field_second: return "second";
        case Msg::field_right_ascension: return "right ascension";
        case Msg::field_declination: return "declination";
        case Msg::field_velocity: return "velocity";
        case Msg::field_e: return "eccentricity (e)";
        case Msg::field_q: return "perihelion distance (q)";
        case Msg::field_peri: return "argument of perihelion (peri)";
        case Msg::field_node: return "longitude of the ascending node (node)";
        case Msg::field_i: return "inclination (i)";
    }
    return {};
}

}  // namespace kat
