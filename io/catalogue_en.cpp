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
        case Msg::progress_lines: return "lines done {1}{2}, {3} lines/s";
        case Msg::progress_share: return " ({1}%)";
        case Msg::progress_left: return ", about {1} left";
        case Msg::progress_trail: return "trail {1}/{2}, meteoroid {3}/{4}, {5}/s";
        case Msg::summary_elapsed: return ", elapsed {1}";
        case Msg::duration_seconds: return "{1} s";
        case Msg::duration_minutes: return "{1} min {2} s";
        case Msg::duration_hours: return "{1} h {2} min";
        case Msg::value_at_columns: return "{1}: columns {2} \"{3}\"";
        case Msg::range_year: return "year out of range (the date carried to the next day has no 4-digit year)";
        case Msg::range_month: return "month out of range (1 to 12)";
        case Msg::range_day: return "day out of range (1 to {1})";
        case Msg::range_hour: return "hour out of range (0 to 24, 24 only as 24:00:00)";
        case Msg::range_minute: return "minute out of range (0 to less than 60)";
        case Msg::range_second: return "second out of range (0 to less than 60)";
        case Msg::range_right_ascension: return "right ascension out of range (0 to 360)";
        case Msg::range_declination: return "declination out of range (-90 to 90)";
    }
    return {};
}

}  // namespace kat
