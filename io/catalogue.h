// catalogue: the console's texts in each of the program's languages.
//
// Every text the program shows on the console (prompts, messages, the
// summary of a pass, the help pages, the questions of manual entry) is named
// by a Msg and kept once per language: catalogue_ja.cpp (Japanese, the
// classic texts) and catalogue_en.cpp (English). Code above this layer asks
// for tr(Msg::...) and never holds a text of its own; the language is chosen
// once per run (language_from_environment, --lang) before any text is shown.
//
// Why a table and not gettext: the Japanese texts reach files and Shift-JIS
// consoles byte for byte, half-width katakana included, and the program runs
// the same on Windows; a table compiled in needs no message files found at
// run time and no codeset negotiation, and the compiler checks it (each
// catalogue is a switch over Msg: an entry missing from either language does
// not compile under -Wall -Werror).
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kat {

// The languages of the console.
enum class Language { Japanese, English };

// The texts, by name. A text may hold the places {1} to {9}, filled by
// tr(id, values...) with values in Shift-JIS (a file name, a line number,
// columns): each language orders them as its grammar wants.
enum class Msg {
    // The main dialogue.
    prompt,                   // the main prompt, without a line end
    help_pause,               // the pause after a help page, without a line end
    // Errors that stop a pass or a run.
    not_a_number,             // {1} file, {2} line, {3} columns, {4} the field
    answer_not_a_number,      // {1} the typed answer
    answer_too_long,          // {1} the limit in bytes
    input_ended,              // the input ended at a question
    // Per-line reports.
    line_problem,             // {1} file, {2} line, {3} what is wrong
    model_value,              // {1} columns, {2} the text there
    // Files.
    output_same_as_input,     // {1} the input file
    cannot_create_output,     // {1} the file, {2} the system's reason
    repeated_output,          // {1} output, {2} earlier input, {3} this input
    utf8_notice,              // {1} file
    cannot_write_output,      // {1} the file, {2} the system's reason
    long_lines,               // {1} file, {2} how many, {3} the first line
    read_write_failed,        // {1} the file, {2} the system's reason
    cannot_open_input,        // {1} the file, {2} the system's reason
    empty_input,              // {1} the file
    cannot_create_file,       // manual entry: {1} the file, {2} the reason
    output_not_written,       // a pass given up at a question: {1} the output
    replaced_other_input,     // {1} output, {2} the input it held, {3} this input
    leftover_removed,         // {1} a temporary file of a run that died
    leftover_kept,            // {1} such a file, {2} the system's reason
    fewer_threads,            // {1} the system's reason, {2} jobs asked, {3} jobs used
    trail_fewer_threads,      // {1} jobs asked
    // The summary at the end of a pass.
    summary,                  // {1} file, {2} lines read, {3} results,
                              // {4} copied, {5} data lines without a result
    summary_first,            // after a count: {1} the first line
    summary_bad_keywords,     // {1} keyword lines refused
    bad_utf8_line,            // a line of a UTF-8 file that cannot be read
    // The progress line of a long pass at a terminal, and the elapsed time
    // its summary ends with there.
    progress_lines,           // {1} lines done, {2} progress_share or
                              // nothing, {3} lines per second
    progress_share,           // {1} percent of the file read
    progress_left,            // after a progress line: {1} the time left
    progress_trail,           // {1} trail, {2} trails, {3} meteoroid,
                              // {4} meteoroids a trail, {5} per second
    summary_elapsed,          // after the summary: {1} the elapsed time
    duration_seconds,         // {1} seconds
    duration_minutes,         // {1} minutes, {2} seconds (two digits)
    duration_hours,           // {1} hours, {2} minutes (two digits)
    // The shower association of result files (--showers).
    shower_list_missing,      // {1} the places looked at, each after a blank
    shower_list_unreadable,   // {1} the list's file, {2} the system's reason
    shower_list_long_line,    // {1} the list's file, {2} line, {3} the limit in bytes
    shower_list_field,        // {1} the list's file, {2} line, {3} field, {4} its text
    shower_list_empty,        // {1} the list's file: no solution with all five elements
    shower_equinox_1950,      // a line of elements of 1950.0
    shower_not_a_number,      // {1} columns, {2} the field
    shower_bad_orbit,         // an orbit the D-criteria cannot take
    shower_summary,           // {1} file, {2} orbit lines, {3} with a shower,
                              // {4} without, {5} not compared
    // A value of a data line outside the range the pass takes.
    value_at_columns,         // {1} what is wrong, {2} columns, {3} the text there
    value_at_line_columns,    // {1} what is wrong, {2} the line, {3} columns, {4} the text there
    range_year,
    range_month,
    range_day,                // {1} the days of the month
    range_hour,
    range_minute,
    range_second,
    range_right_ascension,
    range_declination,
    // The forward and inverse passes, the dust-trail keywords and lines.
    site_undefined,           // the beginning point asked, without a line end
    kind_undefined,           // the kind of values asked, without a line end
    apparent_kind,            // {1} the equinox
    corrected_kind,           // {1} the equinox
    modern_no_trace,
    bad_instant_modern,
    bad_instant,              // a date the reduction cannot take
    bad_radiant,
    bad_speed,
    bad_site,
    site_at_centre,
    zero_geocentric_distance,
    too_slow,
    least_speed_head,
    least_speed,              // {1} the Earth's GM (km^3/s^2), {2} the speed (km/s)
    moid_epoch_unavailable,   // {1} the year
    trail_keyword_range,      // {1} keyword, {2} its range, {3} columns, {4} the text
    trail_years,
    trail_da0,
    trail_particles,
    trail_maxdist,
    trail_nongrav,
    trail_epoch_date,
    trail_q,
    trail_e,
    trail_i,
    trail_date,
    trail_needs_keywords,
    trail_parent_short,
    trail_bad_input,          // {1} the year of the return
    trail_stopped,            // {1} the year of the return
    trail_no_return,
    // Manual data entry: its questions and the names of the answers.
    ask_mode,
    ask_site,
    ask_kind,
    ask_time,
    ask_radiant,
    ask_year,
    ask_orbit,
    answer_does_not_fit,      // {1} the answer's name, {2} its value, {3} columns, {4} what they would hold
    answer_out_of_range,      // {1} what is wrong, {2} the answer
    cannot_read_file,         // {1} the file, {2} the system's reason
    field_year,
    field_month,
    field_day,
    field_hour,
    field_minute,
    field_second,
    field_right_ascension,
    field_declination,
    field_velocity,
    field_e,
    field_q,
    field_peri,
    field_node,
    field_i,
    // The nine help pages of the answer "?", their lines separated by "\n"
    // (an empty line is an empty console line).
    help_page_1,
    help_page_2,
    help_page_3,
    help_page_4,
    help_page_5,
    help_page_6,
    help_page_7,
    help_page_8,
    help_page_9,
    // The usage text of -h and of a usage error, with its line ends; a
    // Japanese run shows the English one above the Japanese.
    usage,
    // The labels of the trace of a reduction (DEBUG=1).
    trace_of_date,            // the trace's mark of values of the date's equator (4 columns)
    trace_ecliptic,           // the trace's mark of ecliptic values (4 columns)
    range_whole_year,
    range_keyword_year,       // a DATE= year with a fraction, for a line without a year
    range_velocity,
    range_solar_longitude,
    range_perihelion,
    range_node,
    range_inclination,
    range_clock_without_date, // a time of day on a year-only line
    range_longitude,          // of a beginning point
    range_latitude,
    range_height,
    value_shown,              // {1} what is wrong, {2} the value
    // Results and lines that cannot be taken as numbers.
    result_unfit,             // {1} columns, {2} the text there
    misplaced_numbers,        // {1} the columns of the points, {2} those of a data line
    utf16_input,              // {1} file
    // The beginning point (ENH=) of the forward pass.
    enh_refused,              // {1} what is wrong and the value
    enh_refused_line,         // a data line below a refused ENH= line
    answer_again,             // {1} what is wrong and the value (a question asked again)
    enh_answer_too_wide,      // {1} the answer, {2} its columns, {3} their number
    enh_answer_not_three,     // {1} the answer
    // More of the summary.
    summary_unfit,            // {1} result lines with a value off its columns
    summary_misplaced,        // {1} lines with numbers off their columns
    summary_no_data_lines,
    summary_output_dropped,
    summary_stopped,          // {1} the line that stopped the pass
};

/* tr: the text named by `id` in the run's language, in Shift-JIS (the
   encoding of all the system's texts: consoles that expect UTF-8 or wide
   characters convert it). Converted once per text and language; safe to call
   from any thread. */
const std::string& tr(Msg id);

/* tr: the same with its places filled: {k} becomes values[k-1] (Shift-JIS
   bytes, taken as they are); a place without a value stays empty. */
std::string tr(Msg id, std::initializer_list<std::string_view> values);

/* catalogue_text: the UTF-8 text of `id` in `language`, as written in its
   catalogue (for the tests of the catalogues). */
std::string_view catalogue_text(Language language, Msg id);

// The number of texts, for walking the catalogues (Msg values 0 .. n-1).
inline constexpr int kMsgCount = static_cast<int>(Msg::summary_stopped) + 1;

/* set_language / language: the language of the run's texts; Japanese until
   set. Set once before any text is shown (tests switch it between cases). */
void set_language(Language language);
Language language();

/* language_named: the language of a --lang value ("ja", "en", in any case);
   nothing for another. */
std::optional<Language> language_named(std::string_view name);

/* language_from_environment: the language of the messages as a Unix program
   chooses it from its environment (`env` gives a variable's value or null).
   Given:     env   the lookup of LANGUAGE, LC_ALL, LC_MESSAGES, LANG
   Returned:  Japanese or English
   Notes:     1. The locale of the messages is the first of LC_ALL,
                 LC_MESSAGES, LANG that is set and not empty. An unset, "C"
                 or "POSIX" locale (C.UTF-8 included) keeps the classic
                 Japanese, and LANGUAGE is then ignored, as gettext does.
              2. Otherwise a LANGUAGE that is set, a colon-separated list of
                 preferences, decides by its first entry in Japanese ("ja...")
                 or English ("en..."), English when it names only others;
                 without it the locale does: Japanese for "ja...", English
                 for any other language (the program has no third one). */
Language language_from_environment(const std::function<const char*(const char*)>& env);

}  // namespace kat
