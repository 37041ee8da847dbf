// kat: the main dialogue and the file passes — the prompt, the classification
// of an input file by its first line, the output name, the line loop with its
// keyword lines and the shared helpers free_numbers and copy_line. The line handlers
// of the modes live in their own files (forward_pass.cpp,
// inverse_pass.cpp, perihelion_pass.cpp, trail_pass.cpp) and are declared
// here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "files.h"
#include "kat/model.hpp"
#include "kat/sun.hpp"
#include "record.h"
#include "layout.h"
#include "free_numbers.h"
#include "value_checks.h"

namespace kat {

class Progress;

// What a pass did with its lines, for the summary at its end. Every line that
// is not a data line is copied (headers relabelled, keyword lines as they are).
struct PassTally {
    std::uint64_t lines = 0;           // lines read
    std::uint64_t data_lines = 0;      // data lines (meteors, orbits)
    std::uint64_t results = 0;         // result lines written
    std::uint64_t unreduced = 0;       // data lines that got no result line
    std::uint64_t first_unreduced = 0; // the number of the first of them
    std::uint64_t bad_keywords = 0;    // keyword lines whose value was refused (MODEL=)
    std::uint64_t first_bad_keyword = 0;  // the number of the first of them
    std::uint64_t unfit = 0;           // result lines with a value that does not fit its columns
    std::uint64_t first_unfit = 0;     // the number of the line of the first of them
    std::uint64_t misplaced = 0;       // lines holding a data line's numbers off their columns
    std::uint64_t first_misplaced = 0; // the number of the first of them
    // The data lines counted before the line now being handled: a line that
    // stops the pass is a data line when data_lines has grown beyond it.
    std::uint64_t data_lines_before_current = 0;
};

// The state of one pass, set by keyword lines and kept from line to line.
struct PassState {
    int DEBUG = 0;        // trace level, set by "DEBUG=" lines
    int inverse = 0;      // 1 after a line beginning "TKA" or "tka"
    int lb = 0;           // 1 after a line beginning "LB " or "lb "
    int trail = 0;        // 1 when the first line begins "TRAIL" or "trail"
    int header_written = 0;        // 1 when a table header has been written or found
    int fixed_orbit = 0;         // 1 after "ORBIT=FIX" (inverse mode)
    int MOID = 0;         // 1 after "METHOD=MOID" (inverse mode): the closest-approach method
    double date_year = 0.0;   // value of the last "DATE=" line (inverse mode)
    // Where that value stands: the line, its columns and text, for the
    // message of a year with a fraction refused at a line that takes it.
    std::uint64_t date_line = 0;
    int date_first_col = 0, date_last_col = 0;
    std::string date_text;
    // Julian epoch of the Earth's osculating orbit for "METHOD=MOID" under
    // "MODEL=MODERN": the year of the last "DATE=" line, 2000.0 (J2000.0) when
    // there is none or it gives no year (blank or 0).
    double moid_epoch_year = 2000.0;
    // The astronomy of the reductions, set by "MODEL=MODERN" and
    // "MODEL=CLASSIC" lines (forward and inverse modes).
    Model model = Model::Classic;
    int site_known = 0;         // 1 when the beginning point is known (forward mode)
    double ELON = 0.0;    // east longitude of the beginning point, degrees
    double NLAT = 0.0;    // north latitude of the beginning point, degrees
    double HGT = 0.0;     // height of the beginning point, km
    int site_refused = 0;  // 1 after an "ENH=" line outside the ranges of check_site
    int values_kind = 0;        // 0 unknown, 1 apparent radiant + observed velocity,
                          // 2 corrected radiant + geocentric velocity
    double EQUIN = 2000.0;  // equinox of the input radiants, 2000.0 or 1950.0

    bool operator==(const PassState&) const = default;
};


// Per-mode working memory that lives for one pass (for example the solar
// longitudes the inverse pass has already computed).
struct ModeCache {
    virtual ~ModeCache() = default;
};

// What a line handler of a pass works with.
struct PassContext {
    explicit PassContext(Console& c) : console(c) {}
    Console& console;
    LineWriter* out = nullptr;      // the output file, open from line 1 on
    PassState st;
    std::string input_name;         // the input file's name, for messages
    std::uint64_t line_no = 0;      // number of the line being handled, from 1
    std::unique_ptr<ModeCache> cache;  // created by the handler that needs it
    // The Sun's longitudes of the inverse pass, shared by the threads of a
    // parallel pass (none: each search keeps its own).
    std::shared_ptr<SharedSunTables> sun_tables;
    // Threads over which a dust-trail pass shares each trail's meteoroids
    // (the pass's --jobs: a TRAIL file's lines are computed one by one).
    unsigned trail_jobs = 1;
    // The pass's progress line at a terminal (progress.h); none in tests
    // that drive a handler alone.
    Progress* progress = nullptr;

    PassTally tally;

    // The unfit-result messages told for the line `unfit_told_line`
    // (report_unfit_result): result lines of one data line that repeat the
    // same overflow (the two nodes of a circular orbit give the same line)
    // are told of it once.
    std::uint64_t unfit_told_line = 0;
    std::vector<std::string> unfit_told;

    // Appends one record (CR LF added) to the output file.
    void record(std::string_view text) { out->record(text); }
    // Appends a result line of a data line and counts it.
    void result(std::string_view text) {
        out->record(text);
        ++tally.results;
    }
};

/* copy_line: appends a 78-column line to the output file without its trailing
   Historical name: PUTLIN.
   blanks (an empty record for a blank line). */
void copy_line(PassContext& ctx, std::string_view line);


/* echo_debug_lines: the part of every line's handling that comes before the
   mode: a "DEBUG=" line sets the trace level and is echoed on the console;
   at level 1 every line is echoed. */
void echo_debug_lines(PassContext& ctx, const std::string& LINE);

/* mode_line: one line of a pass through its mode: the "TKA" and "LB"
   lines switch the pass to the inverse or the LB mode, every other line goes
   to the handler of the mode in force; `lb_result` is the LB pass's buffer. */
void mode_line(PassContext& ctx, std::string& LINE, std::string& lb_result);

/* forward_line: one line of a forward pass (keyword lines, the data-line test,
   the reduction of a data line, the header conversion, copying). Defined in
   forward_pass.cpp. */
void forward_line(PassContext& ctx, std::string& LINE);

/* lb_line: one line of an LB pass after the "LB" line; `result` is the pass's
   buffer for the output line. Defined in perihelion_pass.cpp. */
void lb_line(PassContext& ctx, const std::string& LINE, std::string& result);

/* model_line: a "MODEL=" line (columns 1-6) of a forward or inverse pass.
   Given:     ctx    the pass (its model is set)
              LINE   the line, 78 columns
   Returned:  false, with nothing done, when the line does not begin with
              "MODEL="
   Notes:     The value is the word from column 7 to the first blank:
              "MODERN" selects Model::Modern for the lines below, "CLASSIC"
              Model::Classic; either is shown on the console (" MODEL=MODERN").
              Any other word (an empty one, "MODEL= MODERN" with its blank,
              lower case) leaves the model as it was and is reported by
              report_keyword_problem with its columns and text. The caller
              copies the line either way. */
bool model_line(PassContext& ctx, std::string_view LINE);

/* report_keyword_problem: the message for a keyword line whose value cannot
   be taken, on the error stream: the file, the line number, then `sjis_text`.
   The keyword changes nothing and the pass goes on; the line is counted
   (bad_keywords of the tally), and the summary names it and the exit status
   is 1, as for a data line without a result. */
void report_keyword_problem(PassContext& ctx, std::string_view sjis_text);

/* report_data_line_problem: the message for a data line that gets no result
   (a value outside its range, a reduction that cannot be made), on the error
   stream: the file, the line number, then `sjis_text`. The pass goes on; the
   line is counted in the summary as not reduced. */
void report_data_line_problem(PassContext& ctx, std::string_view sjis_text);

/* report_unfit_result: the test of a result line just written: a computed
   field (`fields`) holding asterisks (unfit_field) is reported with its
   columns and text and counted (unfit of the tally: the summary names it and
   the exit status is 1). The line stays in the output as written, so that
   what a valid table gives is unchanged. A message the data line has already
   had (another of its result lines with the same field unfit) is not
   repeated; the result line is counted all the same. */
void report_unfit_result(PassContext& ctx, std::string_view result, std::span<const FieldColumns> fields);

/* report_misplaced_numbers: the test of a line that is not a data line of
   its table (`data_points`, the columns of its points) but holds its numbers
   off their columns (misplaced_points): such a line is reported with the
   columns of its points and of a data line's, counted (misplaced of the
   tally: the summary names it and the exit status is 1) and still copied by
   the caller, as every other line; `text` is a field of text that may hold a
   number (misplaced_points). */
void report_misplaced_numbers(PassContext& ctx, std::string_view LINE, std::span<const int> data_points,
                              FieldColumns text = {0, 0});

/* trail_file_line: one line of a dust-trail pass after its "TRAIL" line
   (keyword lines, data lines with their encounters, copying). Defined in
   trail_pass.cpp. */
void trail_file_line(PassContext& ctx, std::string& LINE);

/* forward_data_line: one forward data line of the pass: the dialogue and the
   Historical name: KATSET.
   messages around reduce_forward_line (modes/forward_mode.h).
   Given:     ctx     the pass (console, output file, pass state)
              LINE    the data line, 78 columns
   Notes:     1. The beginning point (site_known, ELON, NLAT, HGT of the pass state)
                 is asked for, and site_known set to 1, when site_known is 0; the kind of
                 values (values_kind) when it is 0 (the answer is asked again until
                 it is 1 or 2), and the table header is written then.
              2. Writes the result line to the output file; at DEBUG 1 the
                 trace and the result line on the console; at DEBUG 1 or 2 an
                 empty record after the result line.
              3. A meteor that cannot be reduced, or whose line holds a value
                 outside its range (check_meteor), gets its message on the
                 error stream and no result line; the pass goes on with the
                 next line.
              4. Throws layout::ConversionError for a malformed field,
                 EndOfInput and AnswerError from the prompts. */
void forward_data_line(PassContext& ctx, std::string_view LINE);

/* inverse_line: one line of an inverse pass after the "TKA" line (keyword
   lines, the header test, the data-line test with its prediction, copying).
   Defined in inverse_pass.cpp. */
void inverse_line(PassContext& ctx, std::string& LINE);

// A typed answer that is not a number of the kind asked for.
struct AnswerError : std::runtime_error {
    explicit AnswerError(std::string typed) : std::runtime_error("answer is not a number"), text(std::move(typed)) {}
    std::string text;  // the offending token, as typed
};

// Free-form answers typed at the console: values separated by blanks or
// commas, possibly over several lines (an empty line gives none). Throws
// EndOfInput when the input ends first, and AnswerError for an answer that is
// not a number of its kind.
void read_free_reals(Console& console, std::span<double> values);
void read_free_ints(Console& console, std::span<std::int32_t> values);

// Writes a free-form console message: one blank, the text, a line end.
void say(Console& console, std::string_view sjis_text);
// The same on the error stream, for a message.
void say_error(Console& console, std::string_view sjis_text);

/* shown_name: a name typed at the console (a file name), in Shift-JIS for a
   message; control bytes (an escape sequence in a file name) are shown by
   name, never sent raw. */
std::string shown_name(Console& console, const std::string& name);

// How a pass spreads its data lines over the machine's cores (parallel_pass.h).
struct PassOptions {
    unsigned jobs = 1;               // threads computing data lines; 1: every line in order
    std::size_t block_lines = 4096;  // data lines handed to the threads at a time
};

// How a run ended: 0 every pass completed, 1 a file could not be processed.
enum class RunStatus : int { Ok = 0, Failed = 1 };

// The outputs made so far in one run, with the input each came from.
struct RunLog {
    std::vector<std::pair<std::string, std::string>> outputs;  // (output, input)
};

/* run_pass: the pass over one input file, as if its name had been typed at the
   main prompt. `manual` is true after manual data entry (both files are
   listed at the end). With a `log`, an output name already made in the same
   run is refused (two inputs would otherwise share one result file). Failed
   when the file could not be processed, when the pass stopped on an error,
   or when a data line got no result. */
RunStatus run_pass(Console& console, FileSystem& files, const std::string& name, bool manual = false,
                   RunLog* log = nullptr, const PassOptions& options = {});

/* run_files: the passes over the files named on the command line, in order,
   with one log for the run. Failed when any pass failed. */
RunStatus run_files(Console& console, FileSystem& files, std::span<const std::string> names,
                    const PassOptions& options = {});

/* run_dialogue: the interactive run: the prompt (with help and manual entry)
   and one pass. End of input at the prompt ends the run like an empty answer. */
RunStatus run_dialogue(Console& console, FileSystem& files, const PassOptions& options = {});

/* output_name: the output file name made from an input name and a four-column
   extension (".kat", ".tka", ".lb ", ".trl"): the extension overwrites the name from
   the first "." or blank at the second column or later of the last path
   component (or is appended), the rest is kept; trailing blanks are dropped. */
std::string output_name(std::string_view input, std::string_view ext4);

/* show_help_pages: the nine help pages with their pauses. Defined in help.cpp. Returns
   Historical name: HELP.
   false when the input ended at a pause. */
bool show_help_pages(Console& console);

/* manual_entry: the questions of the answer "0", writing the file ZKAT. Returns
   the name written. Defined in manual_entry.cpp. */
std::string manual_entry(Console& console, FileSystem& files, std::string_view answer);

/* list_manual_files: after a pass on a manual-entry file, both files are
   listed on the console. Defined in manual_entry.cpp. */
void list_manual_files(Console& console, FileSystem& files, const std::string& input,
                       const std::string& output);

// The banner line shown before the help pages.
std::string_view banner();

}  // namespace kat
