// catalogue_en: the console's texts in English. One entry per Msg of
// catalogue.h, with the same places ({1}...) as its Japanese counterpart in
// catalogue_ja.cpp.
#include "catalogue.h"

namespace kat {

// Maps a Msg to its English wording through one switch over string literals, so a returned view
// stays valid for the whole run. The literals are UTF-8; catalogue_text reaches them, and
// converted() in catalogue.cpp makes the Shift-JIS copies whose places tr fills. Some texts are
// whole sentences, some are tails that open with a comma or a blank, and some are phrases meant
// for a place of another text. Place numbers, leading blanks and missing line ends are therefore
// part of what the calling code relies on.
std::string_view english_text(Msg id) {
    // There is no default label on purpose of the check described in catalogue.h: with one, the
    // compiler would no longer warn about an enumerator without a case.
    switch (id) {
        // Stops right after the colon, so the typed answer stands on the same line. The answers 0
        // and ? are also named in the usage text; the two must agree.
        case Msg::prompt: return " File name  0:manual data entry  ?:help  :";
        case Msg::help_pause: return " Enter to continue :";
        // The quotes around {4} let blanks inside the field be seen: a field "22 .1" shows its
        // gap.
        case Msg::not_a_number: return "Not a number: file {1}, line {2}, columns {3} \"{4}\" -> the program ends.";
        case Msg::answer_not_a_number: return "Not a number: answer \"{1}\" -> the program ends.";
        // Unlike the texts before and after it, this one announces no end of the program, just
        // that the answer is not taken.
        case Msg::answer_too_long: return "Answer too long, not taken (at most {1} bytes).";
        case Msg::input_ended: return "The input ended before an answer. -> the program ends.";
        // A frame around another text. That text must have its own places filled before it goes
        // into {3}, since tr does not look for places inside a value.
        case Msg::line_problem: return "File {1}, line {2}: {3}";
        // "MODEL=" fills columns 1 to 6, which is why its value begins at column 7.
        case Msg::model_value: return "MODEL= takes MODERN or CLASSIC from column 7: columns {1} \"{2}\" -> the model is unchanged.";
        case Msg::output_same_as_input: return "Not processed: the output file name would be the input file name: {1}";
        case Msg::cannot_create_output: return "Cannot create the output file: {1} ({2})";
        case Msg::repeated_output:
            // A refusal: the earlier result stays. replaced_other_input below tells of the
            // opposite outcome, a result that has been replaced.
            return "Not processed: the output file {1} was just written in this run from the input file {2}; the input file {3} would replace it.";
        case Msg::utf8_notice: return "Note: the file {1} is in UTF-8; it is read converted to Shift-JIS.";
        case Msg::cannot_write_output: return "Cannot write the output file: {1} ({2})";
        case Msg::long_lines:
            // 78 is where the data layouts end: in the samples of help pages 4 and 9 the last
            // digit of the inclination stands in column 78.
            return "Note: the file {1} has {2} lines longer than 78 columns (the first: line {3}); columns 79 on are not read.";
        case Msg::read_write_failed: return "A file could not be read or written: {1} ({2})";
        case Msg::cannot_open_input: return "Cannot open the input file: {1} ({2})";
        case Msg::empty_input: return "The input file is empty: {1}";
        case Msg::cannot_create_file: return "Cannot create the file: {1} ({2})";
        case Msg::output_not_written:
            // The line break belongs to the text, and the blank after it marks the second line as
            // a continuation. The other two-line messages follow the same pattern, and like them
            // this one leaves the final line end to the caller.
            return "The pass ended without its answer: the output file {1} was not written\n (the older file is as it was).";
        case Msg::replaced_other_input:
            return "Note: the output file {1} held the result of the input file {2};\n it now holds that of {3}.";
        case Msg::leftover_removed: return "Note: deleted {1}, a temporary file left by an earlier run that did not end.";
        case Msg::leftover_kept:
            return "Note: {1} looks like a temporary file left by an earlier run;\n it could not be deleted ({2}).";
        // With 8 jobs asked for and 3 running, the second line reads "Of the 8 jobs asked for, 3
        // compute."
        case Msg::fewer_threads: return "Note: threads cannot be created ({1}).\n Of the {2} jobs asked for, {3} compute.";
        case Msg::trail_fewer_threads:
            // Gives just an upper bound, the number asked for; no place exists for the number of
            // threads really at work.
            return "Note: threads cannot be created: the dust trails are computed\n on fewer than the {1} jobs asked for.";
        // Filled with a.dat, 120, 100, 18 and 2 it reads "Summary: a.dat lines read 120, results
        // 100, copied 18, data lines without a result 2". It ends on a number, so that the tails
        // below can follow directly.
        case Msg::summary: return "Summary: {1} lines read {2}, results {3}, copied {4}, data lines without a result {5}";
        case Msg::summary_first: return " (the first: line {1})";
        // Opens with a comma to continue the summary line and keeps its count last, which leaves
        // room for summary_first behind it.
        case Msg::summary_bad_keywords: return ", keyword lines with a wrong value {1}";
        case Msg::bad_utf8_line: return "A character cannot be read as UTF-8. -> the rest of the file is not processed.";
        // No blank stands between {1} and {2}, because progress_share brings its own. With 1200, "
        // (42%)" and 300 the line is "lines done 1200 (42%), 300 lines/s"; with an empty {2} it is
        // "lines done 1200, 300 lines/s".
        case Msg::progress_lines: return "lines done {1}{2}, {3} lines/s";
        case Msg::progress_share: return " ({1}%)";
        // Takes a finished duration: "2 min 05 s" gives ", about 2 min 05 s left".
        case Msg::progress_left: return ", about {1} left";
        case Msg::progress_trail: return "trail {1}/{2}, meteoroid {3}/{4}, {5}/s";
        case Msg::summary_elapsed: return ", elapsed {1}";
        case Msg::duration_seconds: return "{1} s";
        // tr does not pad numbers, so the caller must supply the leading zero: 125 seconds go in
        // as "2" and "05".
        case Msg::duration_minutes: return "{1} min {2} s";
        // Seconds are dropped at this size: 3725 seconds are 1 h 02 min, and the remaining 5 are
        // not shown.
        case Msg::duration_hours: return "{1} h {2} min";
        // No blank after the colon, since the list of places begins with one; adding a blank here
        // would double it.
        case Msg::shower_list_missing: return "The IAU MDC shower list is not found:{1}; name one with --shower-list=FILE.";
        case Msg::shower_list_unreadable: return "Cannot read the shower list: {1} ({2})";
        case Msg::shower_list_long_line: return "Shower list {1}, line {2}: too long (at most {3} bytes).";
        case Msg::shower_list_field: return "Shower list {1}, line {2}: field {3} is not of the IAU MDC layout: \"{4}\"";
        // The semi-major axis is not among the five because it follows from two of them, a = q /
        // (1 - e).
        case Msg::shower_list_empty: return "Shower list {1}: no solution has its five elements (q, e, i, omega, node).";
        case Msg::shower_equinox_1950: return "elements of equinox 1950.0, not compared with the J2000.0 shower list.";
        case Msg::shower_not_a_number: return "not a number: columns {1} \"{2}\" -> the line is not compared.";
        // Perihelion distance must be positive and eccentricity at least 0. No upper limit is
        // named for e, so the text does not speak against parabolic or hyperbolic orbits.
        case Msg::shower_bad_orbit: return "not an orbit the D-criteria take (q 0 or less, or e negative).";
        case Msg::shower_summary: return "Summary: {1} orbit lines {2}, with a shower {3}, without {4}, not compared {5}";
        // {1} is meant for one of the range texts: with range_month, "12-13" and "13" it reads
        // "month out of range (1 to 12): columns 12-13 "13"". This is why those texts start in
        // lower case and have no full stop.
        case Msg::value_at_columns: return "{1}: columns {2} \"{3}\"";
        // Differs from value_at_columns by naming the line as well, so it can stand without
        // line_problem around it.
        case Msg::value_at_line_columns: return "{1}: line {2}, columns {3} \"{4}\"";
        // The carry comes from the hour 24: 24:00:00 on 31 December 9999 is 0 h of 1 January
        // 10000, a year that no longer fits four digits.
        case Msg::range_year: return "year out of range (the date carried to the next day has no 4-digit year)";
        case Msg::range_month: return "month out of range (1 to 12)";
        // The one range text with a place. Fill it with the length of the month first, for example
        // 28 to get "day out of range (1 to 28)", and then use the result as a value of another
        // text.
        case Msg::range_day: return "day out of range (1 to {1})";
        // 24:00:00 names the end of the day, the same instant as 0 h of the next; 24:00:01 is
        // already outside.
        case Msg::range_hour: return "hour out of range (0 to 24, 24 only as 24:00:00)";
        // The upper end is excluded, as for seconds: 59.9 is in the range, 60 belongs to the next
        // hour.
        case Msg::range_minute: return "minute out of range (0 to less than 60)";
        case Msg::range_second: return "second out of range (0 to less than 60)";
        case Msg::range_right_ascension: return "right ascension out of range (0 to 360)";
        case Msg::range_declination: return "declination out of range (-90 to 90)";
        case Msg::site_undefined:
            // Ends with "ENH= " so that the answer reads like the keyword line of a file, with the
            // three numbers in the order such a line has them.
            return " Beginning point unknown: E longitude(deg), N latitude(deg), height(km)  ENH= ";
        case Msg::kind_undefined:
            // The numbers 1 and 2 mean the same as in ask_kind; renumbering one question alone
            // would make the two contradict each other.
            return " Which values?  1:apparent radiant, observed velocity  2:corrected, VG  :";
        case Msg::apparent_kind: return "apparent radiant, observed velocity ({1})";
        case Msg::corrected_kind: return "corrected radiant, geocentric velocity ({1})";
        case Msg::modern_no_trace:
            return "MODEL=MODERN: the modern model shows no intermediate values (the result only).";
        case Msg::bad_instant_modern: return "The modern model (MODEL=MODERN) cannot take this date and time.";
        case Msg::bad_instant: return "The date and time are out of range: not computed.";
        case Msg::bad_radiant: return "The radiant is out of range: not computed.";
        case Msg::bad_speed: return "The velocity is negative: not computed.";
        case Msg::bad_site: return "The site (ENH=) is out of range: not computed.";
        // Three zeros stand for the Earth's centre, as help page 1 explains. That works for
        // corrected values, but the corrections of an apparent radiant need a real beginning
        // point.
        case Msg::site_at_centre: return "ENH= 0 0 0 cannot be used with an apparent radiant and observed velocity.";
        case Msg::zero_geocentric_distance:
            // The Earth's pull depends on one over the geocentric distance, so at distance zero
            // the correction has no value.
            return "The meteor's geocentric distance is zero: no zenith attraction correction.";
        case Msg::too_slow: return "The observed velocity is too slow for the zenith attraction correction.";
        // Ends in a colon because the formula and its value, the text least_speed, are made to
        // follow it.
        case Msg::least_speed_head: return "The observed velocity (after the Earth's rotation) must be at least:";
        // This is the escape speed at the meteor's distance. With 398600 km^3/s^2 and a distance
        // of 6478 km, 100 km above a radius of 6378 km, 2 * 398600 / 6478 is about 123.06 and its
        // root about 11.09 km/s. A slower body would be bound to the Earth and have no speed left
        // far away from it.
        case Msg::least_speed: return "least observed velocity=SQRT(2*{1}/geocentric distance)={2} km/sec";
        case Msg::moid_epoch_unavailable:
            // The year comes from a DATE= line, which help page 7 describes as choosing the
            // Earth's orbit below METHOD=MOID.
            return "No osculating orbit of the Earth for the DATE= year {1} (MODEL=MODERN).";
        // {2} takes one of the range phrases that follow, which therefore carry no outer brackets:
        // with MAXDIST= and trail_maxdist it begins "MAXDIST= out of range (above 0, up to 1 AU)".
        case Msg::trail_keyword_range: return "{1} out of range ({2}): columns {3} \"{4}\" -> the value is not used.";
        // Equal years are a range of one year, as in "YEARS= 1999 1999" on help page 9; 1999 1998
        // is in the wrong order.
        case Msg::trail_years: return "two whole years from -4000 to 9999, the smaller first";
        // Both ends may be negative, for an orbit made smaller at ejection; the sample on help
        // page 9 uses 0.13 and 0.15.
        case Msg::trail_da0: return "two values from -5 to 5 AU, the smaller first";
        case Msg::trail_particles: return "a whole number from 2 to 100000";
        case Msg::trail_maxdist: return "above 0, up to 1 AU";
        // The keyword's number is already scaled: A1= 0.158 stands for 0.158e-8, that is 1.58e-9
        // AU/day^2.
        case Msg::trail_nongrav: return "one value from -10000 to 10000 in 1e-8 AU/day^2";
        // Eight digits are not enough, they must name a day that exists: 19980815 does, 19980231
        // does not.
        case Msg::trail_epoch_date: return "the epoch is not a possible date (YYYYMMDD)";
        case Msg::trail_q: return "perihelion distance q out of range (above 0)";
        // From e = 1 on the orbit is open and has no next perihelion. The parent on help page 9,
        // with q 0.9764 and e 0.9056, has a = q / (1 - e) of about 10.34 AU and so a period of
        // about 33 years.
        case Msg::trail_e: return "eccentricity e out of range (0 to less than 1, a returning orbit)";
        // Values above 90 are retrograde orbits and belong in the range; the sample parent has
        // 162.4866.
        case Msg::trail_i: return "inclination i out of range (0 to 180)";
        case Msg::trail_date: return "date out of range (the year -4799 or later)";
        case Msg::trail_needs_keywords:
            // "8-78" are columns of the data line: in the sample of help page 9 the perihelion
            // time starts in column 8 and the inclination ends in column 78. The texts below use
            // the same short form.
            return "EJECT= and YEARS= are needed before this line: the orbit in 8-78 is not computed.";
        case Msg::trail_parent_short:
            return "The parent's integration does not reach the EJECT= years: the orbit in 8-78.";
        case Msg::trail_bad_input:
            // Two causes share this text. The first is one of order in time: a trail ejected in
            // 1899 cannot be met in 1898.
            return "No dust trail of the parent's {1} return (YEARS= before the ejection, or no orbit from DA0=): the orbit in 8-78.";
        case Msg::trail_stopped:
            return "The dust trail of the parent's {1} return stopped integrating: the orbit in 8-78.";
        case Msg::trail_no_return:
            return "No perihelion passage of the parent in the EJECT= years: the orbit in 8-78.";
        // The two modes are inverse to each other, so the text shows what goes in and what comes
        // out of each; the mode numbers are the answers.
        case Msg::ask_mode: return "1:KAT(radiant,velocity->orbit)  2:TKA(orbit->radiant,velocity)";
        case Msg::ask_site: return "Beginning point: east longitude, north latitude, height (e.g. 140 36.5 100)";
        // Longitude comes before latitude, as after ENH=. In the example 140 is the longitude,
        // 36.5 the latitude and 100 the height in km.
        case Msg::ask_kind: return "1:apparent radiant, observed velocity  2:corrected radiant, geocentric vel.";
        case Msg::ask_time:
            // Six numbers are asked, and the example keeps the zeros of minute and second to show
            // that they are not left out.
            return "Time of the meteor (year month day hour min sec) (UT) (e.g. 1983 1 3 18 0 0)";
        case Msg::ask_radiant: return "Radiant right ascension, declination, velocity (e.g. 228 48 47)";
        case Msg::ask_year: return "Year of observation (e.g. 1989)";
        // The order is e before q, the order of the file's columns and of the field names below.
        // The example is the orbit used on help pages 4 to 6, so its result can be compared there.
        case Msg::ask_orbit: return "Orbital elements e q peri node i (e.g. 0.971 0.589  98.9  45.4 164.2)";
        case Msg::answer_does_not_fit:
            // {1} is one of the field names, which is why those are in lower case and without an
            // article. Showing {4} beside {2} lets the user see what the narrow columns would make
            // of the number.
            return "The {1} {2} does not fit columns {3} of the file (it would be \"{4}\"). Please answer again.";
        // Here the reason comes first, for example "month out of range (1 to 12): 13. Please
        // answer again."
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
        // The symbol in brackets ties the name to the short form used in ask_orbit; the same holds
        // for the four elements below.
        case Msg::field_e: return "eccentricity (e)";
        case Msg::field_q: return "perihelion distance (q)";
        case Msg::field_peri: return "argument of perihelion (peri)";
        case Msg::field_node: return "longitude of the ascending node (node)";
        case Msg::field_i: return "inclination (i)";
        // The page offers two ways in: apparent values, which are first corrected with the help of
        // the beginning point, and corrected ones, which go straight to the orbit. The rule about
        // ENH= 0 0 0 at its end follows from that, and site_at_centre is the message for breaking
        // it. The empty literal at the close adds no bytes; the "\n" before it already makes the
        // empty last line.
        case Msg::help_page_1:
            return "\n"
                   "      [KAT: the orbit (T) from the radiant (K) and the velocity (A)]\n"
                   "\n"
                   "1)The program computes orbital elements from an apparent radiant and observed\n"
                   "  velocity, or from a corrected radiant and geocentric velocity.\n"
                   "2)For an apparent radiant and observed velocity it first corrects for the\n"
                   "  Earth's rotation and the zenith attraction, giving the corrected radiant and\n"
                   "  geocentric velocity, and then computes the orbital elements.\n"
                   "3)Besides the radiant and velocity it needs the time of the meteor and the\n"
                   "  east longitude, north latitude and height of its beginning point. Give all\n"
                   "  of them in a file.\n"
                   "4)If you do not know how to write the file, choose \"manual data entry\"; the\n"
                   "  file is made from your answers to the questions.\n"
                   "\n"
                   "1)On a line before the data, give after ENH= the east longitude (deg), north\n"
                   "  latitude (deg) and height (km) of the beginning point (free format).\n"
                   "2)Approximate ENH values are good enough.\n"
                   "3)ENH may change from meteor to meteor.\n"
                   "4)With a corrected radiant and geocentric velocity, ENH= 0 0 0 gives the\n"
                   "  orbit relative to the Earth's centre. An apparent radiant and observed\n"
                   "  velocity always need the ENH values.\n"
                   "";
        // Blanks in the sample must not be changed, because the ruler under it counts on them: the
        // points of 229.1, 48.1 and 44.8 stand in columns 27, 33 and 42. A second decimal goes
        // behind the point and leaves it in place, so 229.1 in columns 24-28 becomes 229.10 in
        // 24-29. The day fraction is the time over 24 hours: 18 / 24 = 0.75, written from column
        // 16 because the date fills 8-15.
        case Msg::help_page_2:
            return "\n"
                   "1)The input is an orbit file in the layout below, the NQA-WG summary orbit\n"
                   "  table. The output file name gets the extension .KAT.\n"
                   "2)Lines with decimal points in the given columns are data lines: DATE UT Rad\n"
                   "  and velocity are read and the orbital elements computed. Any other line is\n"
                   "  copied to the output as it is.\n"
                   "3)A decimal point in column 16 makes the digits after it a fraction of the\n"
                   "  day instead of hours, minutes and seconds; six decimals are read.\n"
                   "  (e.g. 1995 Oct 1 18h UT = 19951001 180000 = 19951001.750000)\n"
                   "4)\"Ap\" or \"Co\" in columns 24-25 tells whether the values are an apparent\n"
                   "  radiant and observed velocity or a corrected radiant and geocentric one.\n"
                   "5)\"Ap\" and \"Co\" may change from meteor to meteor.\n"
                   "6)Columns 30-35 empty or \"(2000)\": equinox 2000.0 for input and output;\n"
                   "  \"(1950)\": equinox 1950.0.\n"
                   "7)For more precise radiants and velocities, keep the decimal points where\n"
                   "  they are and give up to two decimals.\n"
                   "                     col 24-25\n"
                   "ENH= 139.7 36.8 100    vv    col 30-35\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG \n"
                   "NQAP01 19830103 172135 229.1  48.1  .3 44.8\n"
                   "       -------- ------ ---.- ---.-     --.-\n"
                   "       8  .. 15 17..22   27    33       42 <--col\n"
                   "";
        // One meteor in four forms: apparent values with one and two decimals, then corrected
        // values with one and two. The figures are tied together by q = a(1 - e): in example 4,
        // 6.58 * 0.149 is 0.980, equal to the printed 0.978 within the rounding of a and e.
        // Examples 3 and 4 differ by 0.05 km/s, yet a moves from 6.42 to 6.58, so no digit here
        // may be rounded for looks. The last line has no "\n": the page ends on the dashes with
        // which page 4 opens.
        case Msg::help_page_3:
            return "\n"
                   "                       [Worked examples of the KAT orbits]\n"
                   "  \"In\" lines are input to KAT, \"Out\" lines its results. The apparent radiant\n"
                   "and observed velocity become the corrected radiant and geocentric velocity.\n"
                   "Compare them with the official orbit.\n"
                   "\n"
                   "         DATE     UT   AppRad(2000) SD  Vo     a    e     q     ω    Ω    i\n"
                   "1)In   19830103 172135 227.8  48.2  .3 46.5\n"
                   "  Out  19830103 172135 229.1  48.1  .3 44.9  6.80 0.856 0.978 171.3 283.0 76.6\n"
                   "\n"
                   "2)In   19830103 172135 227.80 48.16 .3 46.45\n"
                   "  Out  19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6\n"
                   "\n"
                   "                       Co.Rad(2000) SD  VG \n"
                   "3)In   19830103 172135 229.1  48.1  .3 44.8\n"
                   "  Out  19830103 172135 229.1  48.1  .3 44.8  6.42 0.848 0.978 171.2 283.0 76.5\n"
                   "\n"
                   "4)In   19830103 172135 229.10 48.11 .3 44.85\n"
                   "  Out  19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6\n"
                   "\n"
                   "NQAP01 official orbit  229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.5\n"
                   "\n"
                   "              (Note: a blank is put before a for legibility, so the layout\n"
                   "               differs from that of the KAT input and output.)\n"
                   "------------------------------------------------------------------------------";
        // Forms 3 and 4 give the same instant: 18:23:51 is 66231 seconds, and 66231 / 86400 =
        // 0.766563. The ruler marks decimal points, column 16 for a day fraction and column 20 for
        // a solar longitude, which is how forms 4 and 5 differ on the line. In Shift-JIS the Greek
        // letters take two bytes, two columns on a Japanese console; counted so, the heading i
        // stands in column 77, right above the points of its values.
        case Msg::help_page_4:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "   [TKA: the geocentric radiant (K) and velocity (A) from the orbit (T)]\n"
                   "\n"
                   "1)For TKA, line 1 of the file must hold \"TKA\".\n"
                   "2)Lines with decimal points in the given columns are read for e q ω Ω i and\n"
                   "  their Rad and VG computed.\n"
                   "3)The equinox is 2000.0 only.\n"
                   "4)The SD field gets the distance between the Earth and the reference orbit,\n"
                   "  in units of 1/1000 AU.\n"
                   "5)TKA changes the orbital elements so that the orbit crosses the Earth's; the\n"
                   "  elements written change too. To keep them unchanged, put \"ORBIT=FIX\" on a\n"
                   "  line after line 1.\n"
                   "6)The input file has the five forms below.\n"
                   "7)Form1 gives the elements only, Form2 the year, Form3 the date and time,\n"
                   "  Form4 the date (the time as a fraction of the day), Form5 the solar\n"
                   "  longitude.\n"
                   "TKA\n"
                   "ORBIT=FIX\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "Form1                                       20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Form2  1989                                 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Form3  19890505 182351                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Form4  19890505.766563                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Form5            45.40                      20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "               ^   ^                             -.--- -.---  --.- ---.- ---.-\n"
                   "      col --> 16  20                             51    57      65    71    77\n"
                   "";
        // The SD field here is the distance in 1/1000 AU, so 084 means 0.084 AU. The descending
        // result has solar longitude 45.43, close to the node 45.4: the Earth then stands at that
        // longitude plus 180 degrees, where the orbit has its descending node. The results repeat
        // the elements of the input, as the ORBIT=FIX line in the sample on page 4 asks. All five
        // forms use the same orbit, so that their lines can be compared.
        case Msg::help_page_5:
            return "\n"
                   "                         [Worked examples of TKA]\n"
                   "\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "\n"
                   "1)Form1 gives two lines: radiant, velocity, distance, estimated solar long.\n"
                   "Out(descending)  45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out(ascending)  207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "2)Form2 gives two lines with the estimated month, day and hour as well.\n"
                   "Out    19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out    19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "3)Form3 gives the radiant, velocity and distance at that time.\n"
                   "Out    19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "4)Form4 gives the radiant, velocity and distance on that day.\n"
                   "Out    19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "5)Form5 gives the radiant, velocity and distance at that solar longitude.\n"
                   "Out              45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "\n"
                   "Ref    19890505 182351 337.6  -1.3  .1 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "";
        // The table is a search to be read down the SD column: 016, 009, 001, 006, 013 in steps of
        // 12 hours. The smallest, 0.001 AU, is at 18 h on 5 May, which agrees with the time in
        // forms 3 and 4 of page 5. The distance falls and rises again around it, and this is what
        // shows that the steps went far enough.
        case Msg::help_page_6:
            return "\n"
                   "                            [Cautions for TKA]\n"
                   "\n"
                   "  Form1 or 2 (no time of observation given) gives two result lines. Which is\n"
                   "on the ascending and which on the descending side depends on the data. Since\n"
                   "e and q are kept and ω Ω i changed to make the orbit cross the Earth's, both\n"
                   "may even be on the ascending side, or both on the descending side.\n"
                   "\n"
                   "  Form1 or 2 (no time of observation given) may not give a right result. Then\n"
                   "compute with times of observation changed step by step, as below, and take\n"
                   "the result where the distance between the orbit and the Earth is smallest.\n"
                   "\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "Out    19890504 18     337.0  -1.6 016 66.0 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out    19890505 06     337.3  -1.4 009 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out    19890505 18     337.6  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out    19890506 06     338.0  -1.1 006 66.1 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "Out    19890506 18     338.3  -1.0 013 66.2 20.3 0.971 0.589  98.9  45.4 164.2\n"
                   "";
        // The second half describes MODEL=, and its rule 4 must agree with model_value: a wrong
        // value leaves the current model in force. The order of lines matters for the user, since
        // a MODEL= line acts on what stands below it, and a DATE= line gives the year for
        // METHOD=MOID. Like page 3, this page closes with dashes and no line end, and page 8 opens
        // with the same line.
        case Msg::help_page_7:
            return "\n"
                   "                              [TKA references]\n"
                   "\n"
                   "  TKA was written after the paper of Ichiro Hasegawa below. Forms 1 and 2 use\n"
                   "the omega adjustment method, forms 3, 4 and 5 the q adjustment method. See\n"
                   "the paper for the details.\n"
                   "\n"
                   "Hasegawa, I.: Predictions of the meteor radiant point associated with a comet\n"
                   "     Publ. Astron. Soc. Japan, Vol. 42, p. 175 (1990)\n"
                   "\n"
                   "                    [Choosing the model of the astronomy: MODEL=]\n"
                   "\n"
                   "1)Below a \"MODEL=MODERN\" line the modern model is used (IAU 2006/2000A\n"
                   "  precession-nutation, ERFA's Earth position and velocity). A \"MODEL=CLASSIC\"\n"
                   "  line goes back to the classic model, which is used when none is named.\n"
                   "2)KAT then takes the time as UTC (UT before 1960), and the latitude and\n"
                   "  height of the beginning point on the WGS84 ellipsoid.\n"
                   "3)In TKA, below a METHOD=MOID line, the Earth's orbit is the osculating one\n"
                   "  of the year of the last \"DATE=\" line (2000.0 without one). Forms 1 to 5\n"
                   "  keep the Earth's orbit fixed, so both models give the same results.\n"
                   "4)A value other than MODERN or CLASSIC is reported, and the model is kept.\n"
                   "\n"
                   "------------------------------------------------------------------------------";
        // The angles can be checked by hand. With ω 171.2, Ω 283.0 and i 76.5, sin β = sin i * sin
        // ω = 0.149, so β is 8.6. λ is Ω plus the angle whose tangent is cos i * tan ω, taken in
        // the quadrant of ω: 283.0 + 177.9 = 460.9, less 360 gives 100.9. The three input lines
        // are one instant written in three ways: 17:21:35 is 62495 / 86400 = 0.723322 of a day.
        // The output table has no SD column and shortens the time to .72.
        case Msg::help_page_8:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "              [The perihelion longitude (λ) and latitude (β)]\n"
                   "\n"
                   "1)The longitude (λ) and latitude (β) of the perihelion, to find members of\n"
                   "  one stream.\n"
                   "2)A summary orbit table is read and written with λ and β added.\n"
                   "3)Line 1 of the input file must hold \"LB\".\n"
                   "4)Below, an input file. The time may be given in three ways.\n"
                   "\n"
                   "LB\n"
                   "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i\n"
                   "NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5\n"
                   "                   ^ column 20 (for a solar longitude)\n"
                   "\n"
                   "5)Below, the output file. Its file name gets the extension .LB.\n"
                   "\n"
                   "LB\n"
                   "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β\n"
                   "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6\n"
                   "";
        // Input and output samples belong together: the ejection year 1899 lies in EJECT= 1898
        // 1900, the passage of 18 November 1999 in YEARS= 1999 1999, and the DA0 of 0.1418 between
        // 0.13 and 0.15. Changing one of them would break the example. The data line has its own
        // layout, wider in decimals than that of KAT and TKA: its points stand in columns 16, 34,
        // 44, 56, 65 and 74, as the ruler says. REV 3 fits a period of about 33 years between 1899
        // and 1998.
        case Msg::help_page_9:
            return "------------------------------------------------------------------------------\n"
                   "\n"
                   "          [Dust trails of a parent comet's returns and their showers: TRAIL]\n"
                   "\n"
                   "1)The first line of the input file must begin with \"TRAIL\". The output file\n"
                   "  name gets the extension .TRL.\n"
                   "2)The meteoroids ejected at each of the parent's perihelion passages (a trail)\n"
                   "  are integrated to the years asked, and the Earth's nearest passage is found.\n"
                   "3)Give these keywords on lines before the data line (free format):\n"
                   "  EJECT= range of ejection years, YEARS= years searched (both always needed),\n"
                   "  DA0= range of delta-a0, the change of a at ejection (AU), PARTICLES= count,\n"
                   "  MAXDIST= largest rE-rD (AU), A1= A2= A3= non-gravitational (1E-8 AU/day^2)\n"
                   "4)The data line is the parent's osculating orbit: perihelion time and epoch in\n"
                   "  TDB, ω Ω i on the ecliptic of J2000.0. An example of an input file:\n"
                   "\n"
                   "TRAIL 55P/Tempel-Tuttle\n"
                   "EJECT= 1898 1900\n"
                   "YEARS= 1999 1999\n"
                   "DA0= 0.13 0.15\n"
                   "PARTICLES= 15\n"
                   "A1= 0.1580981463194\n"
                   "A2= 0.0091864159331\n"
                   "55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866\n"
                   "       perihelion time epoch    q         e         ω       Ω       i\n"
                   "               ^                 ^         ^           ^        ^        ^\n"
                   "(point col.)  16                34        44          56       65       74\n"
                   "\n"
                   "5)An example of an output file: after the data line, a line per encounter with\n"
                   "  a trail: ejection year, revolutions, date and time of the passage (UT),\n"
                   "  solar longitude, rE-rD (AU), delta-a0, fM, radiant and VG.\n"
                   "\n"
                   "TRAIL REV DATE(UT) hhmmss SOL.LONG    rE-rD     DA0     FM     RA    DEC    VG\n"
                   " 1899   3 19991118 020911 235.2918 -0.00067  0.1418  0.399 153.61  21.70 70.63\n"
                   "";
        // Unlike the messages, this text ends with its own line end. What it says about the
        // default language must follow language_from_environment: an unset locale or LC_ALL=C
        // gives Japanese and leaves LANGUAGE unread, while LC_ALL=fr_FR without LANGUAGE gives
        // English. The exit codes and option names are likewise promises about code elsewhere, so
        // a change there has to reach both languages.
        case Msg::usage:
            return "usage: kat [--console-encoding=sjis|utf-8] [--lang ja|en] [--jobs N] [FILE...]\n"
                   "       kat --showers[=sh|d|h[:D]] [--shower-list=LIST] RESULT...\n"
                   "       kat -h | --help\n"
                   "       kat --version\n"
                   "\n"
                   "Without FILE, kat asks for a file name (0: manual data entry, ?: help).\n"
                   "With FILE..., each file is processed as if its name had been typed at the\n"
                   "prompt. The first line of a file selects the mode:\n"
                   "  TKA  orbit -> radiant, velocity and date        (result: NAME.tka)\n"
                   "  LB   orbit table -> perihelion longitude/latitude (result: NAME.lb)\n"
                   "  else radiant and velocity -> orbit              (result: NAME.kat)\n"
                   "Exit status: 0 all files processed, 1 a file could not be processed,\n"
                   "2 usage error.\n"
                   "--jobs N: data lines computed by N threads (default: the number of cores;\n"
                   "1: one line after the other); the results are the same in every case.\n"
                   "--lang ja|en: the language of the messages; by default LANGUAGE, LC_ALL,\n"
                   "LC_MESSAGES, LANG choose it (Japanese for a Japanese, C or unset locale).\n"
                   "--showers: the IAU MDC showers within D (default D_SH 0.2) of each orbit of\n"
                   "result files (.kat, .tka, .lb), nearest first (result: NAME.shw).\n"
                   "Japanese text garbled? Give the terminal's encoding: --console-encoding=utf-8\n"
                   "(or --console-encoding=sjis).\n";
        case Msg::trace_of_date: return "date";
        // The full stop brings the mark to four characters, the width of "date" above.
        case Msg::trace_ecliptic: return "ecl.";
        case Msg::range_whole_year: return "year not a whole number";
        // A fraction matters here because the line has no year of its own and takes this one over.
        case Msg::range_keyword_year: return "DATE= year not a whole number (the year of this line, which has none)";
        // Zero itself is allowed and no upper limit is named.
        case Msg::range_velocity: return "velocity out of range (0 or more)";
        case Msg::range_solar_longitude: return "solar longitude out of range (0 to 360)";
        case Msg::range_perihelion: return "argument of perihelion out of range (0 to 360)";
        case Msg::range_node: return "longitude of the node out of range (0 to 360)";
        case Msg::range_inclination: return "inclination out of range (0 to 180)";
        // Without month and day a time of day cannot be turned into an instant, so the line
        // contradicts itself.
        case Msg::range_clock_without_date: return "a time of day on a line that gives a year only (no month and day for it)";
        // Both ways of counting are covered: 139.7 and -220.3 degrees east are the same meridian,
        // and western longitudes may be written as negative ones.
        case Msg::range_longitude: return "east longitude out of range (-360 to 360)";
        case Msg::range_latitude: return "north latitude out of range (-90 to 90)";
        // The unit is km, so a height typed in metres, such as 95000, falls outside.
        case Msg::range_height: return "height out of range (-10 to 1000 km)";
        // Builds the "what is wrong and the value" that enh_refused and answer_again take as {1}:
        // range_latitude with 95 gives "north latitude out of range (-90 to 90): 95".
        case Msg::value_shown: return "{1}: {2}";
        case Msg::result_unfit: return "A result does not fit its columns: columns {1} \"{2}\" (not usable as numbers)";
        case Msg::misplaced_numbers:
            // Showing both sets of columns lets the user see how far the numbers are shifted. The
            // line is treated as text and copied, so nothing of it is lost.
            return "Numbers off the columns of a data line: points in columns {1}\n (a data line has them in columns {2}); the line is copied as it is.";
        case Msg::utf16_input:
            // UTF-16 is refused, whereas utf8_notice tells of a file that is converted and read.
            return "The file {1} is in UTF-16 and cannot be read.\n Save it as Shift-JIS or UTF-8. -> the file is not processed.";
        // Said for the ENH= line itself; enh_refused_line is the shorter text for a data line
        // below it. The refusal lasts for the data lines under this ENH=, so they are not computed
        // with an older beginning point.
        case Msg::enh_refused: return "ENH=: {1} -> the data lines below this ENH= are not computed.";
        case Msg::enh_refused_line: return "The ENH= above is out of range: this line is not computed.";
        // {1} comes without a full stop, since this text adds it.
        case Msg::answer_again: return "{1}. Please type it again.";
        case Msg::enh_answer_too_wide:
            return "The answer \"{1}\" does not fit columns {2} of the ENH= line (at most {3}).\n Please type it again.";
        // Names the three numbers in their order, because too few or too many give no hint which
        // one is meant.
        case Msg::enh_answer_not_three: return "Three numbers, east longitude, north latitude, height: \"{1}\". Type it again.";
        // This tail and the next end with their count, like summary_bad_keywords, so several can
        // follow one another on one line.
        case Msg::summary_unfit: return ", result lines with a value off its columns {1}";
        case Msg::summary_misplaced: return ", lines with numbers off their columns {1}";
        // A remark in brackets, not a count, hence the leading blank where its neighbours have a
        // comma.
        case Msg::summary_no_data_lines: return " (no data line: nothing was computed)";
        case Msg::summary_output_dropped: return ", the output file was not written (an older one stays as it was)";
        // kMsgCount is computed from this enumerator, so it must stay the last of Msg. One added
        // behind it would be left out by converted(), and tr would then index past the end of the
        // table.
        case Msg::summary_stopped: return ", stopped at line {1} (that line not written)";
    }
    // Reached when id holds a number that is no enumerator; the result is an empty text.
    return {};
}

}  // namespace kat
