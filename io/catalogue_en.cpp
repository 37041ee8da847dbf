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
        case Msg::range_whole_year: return "year not a whole number";
        case Msg::range_keyword_year: return "DATE= year not a whole number (the year of this line, which has none)";
        case Msg::range_velocity: return "velocity out of range (0 or more)";
        case Msg::range_solar_longitude: return "solar longitude out of range (0 to 360)";
        case Msg::range_perihelion: return "argument of perihelion out of range (0 to 360)";
        case Msg::range_node: return "longitude of the node out of range (0 to 360)";
        case Msg::range_inclination: return "inclination out of range (0 to 180)";
        case Msg::range_clock_without_date: return "a time of day on a line that gives a year only (no month and day for it)";
        case Msg::range_longitude: return "east longitude out of range (-360 to 360)";
        case Msg::range_latitude: return "north latitude out of range (-90 to 90)";
        case Msg::range_height: return "height out of range (-10 to 1000 km)";
        case Msg::value_shown: return "{1}: {2}";
        case Msg::result_unfit: return "A result does not fit its columns: columns {1} \"{2}\" (not usable as numbers)";
        case Msg::misplaced_numbers:
            return "Numbers off the columns of a data line: points in columns {1}\n (a data line has them in columns {2}); the line is copied as it is.";
        case Msg::utf16_input:
            return "The file {1} is in UTF-16 and cannot be read.\n Save it as Shift-JIS or UTF-8. -> the file is not processed.";
        case Msg::enh_refused: return "ENH=: {1} -> the data lines below this ENH= are not computed.";
        case Msg::enh_refused_line: return "The ENH= above is out of range: this line is not computed.";
        case Msg::answer_again: return "{1}. Please type it again.";
        case Msg::enh_answer_too_wide:
            return "The answer \"{1}\" does not fit columns {2} of the ENH= line (at most {3}).\n Please type it again.";
        case Msg::enh_answer_not_three: return "Three numbers, east longitude, north latitude, height: \"{1}\". Type it again.";
        case Msg::summary_unfit: return ", result lines with a value off its columns {1}";
        case Msg::summary_misplaced: return ", lines with numbers off their columns {1}";
        case Msg::summary_no_data_lines: return " (no data line: nothing was computed)";
        case Msg::summary_output_dropped: return ", the output file was not written (an older one stays as it was)";
        case Msg::summary_stopped: return ", stopped at line {1} (that line not written)";
    }
    return {};
}

}  // namespace kat
