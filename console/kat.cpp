#include "kat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue.h"
#include "parallel_pass.h"
#include "progress.h"
#include "record_reader.h"
#include "sjis.h"
#include "trail_records.h"

namespace kat {

// ---------------------------------------------------------------------------
// Console helpers

void say(Console& console, std::string_view sjis_text) {
    std::string s;
    s.reserve(sjis_text.size() + 2);
    s += ' ';
    s += sjis_text;
    s += '\n';
    console.write(s);
}

void say_error(Console& console, std::string_view sjis_text) {
    std::string s;
    s.reserve(sjis_text.size() + 2);
    s += ' ';
    s += sjis_text;
    s += '\n';
    console.error(s);
}

void copy_line(PassContext& ctx, std::string_view line) {
    ctx.record(trim_right(line.substr(0, std::min<size_t>(line.size(), kLineWidth))));
}

std::string_view banner() {
    static const std::string b = [] {
        std::string s(1, ' ');
        s.append(61, '-');
        s += " 2013.02.02 TOVIK";
        return s;
    }();
    return b;
}

// ---------------------------------------------------------------------------
// Output name

std::string output_name(std::string_view input, std::string_view ext4) {
    std::string name(input);
    size_t base = name.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    // IDOT: the first "." or blank from the second column of the last path
    // component on; past the end of the name when there is none.
    size_t idot = name.size();
    for (size_t k = base + 1; k < name.size(); ++k) {
        if (name[k] == '.' || name[k] == ' ') {
            idot = k;
            break;
        }
    }
    if (name.size() < idot + ext4.size()) name.resize(idot + ext4.size(), ' ');
    name.replace(idot, ext4.size(), ext4);
    return std::string(trim_right(name));
}

// ---------------------------------------------------------------------------
// The pass

namespace {
std::string visible_field(std::string_view text);
}  // namespace

std::string shown_name(Console& console, const std::string& name) {
    return visible_field(console.typed_to_sjis(name));
}

namespace {

// A failed read or write: `what` names the file {1} and the system's reason {2}.
void report_io_error(Console& console, Msg what, const IoError& e) {
    say_error(console, tr(what, {shown_name(console, e.name), e.reason}));
}

// The text of a field for a message: control bytes (a NUL, a tab, an escape
// typed into a table) are shown by name or code instead of being sent to the
// terminal, where they would be invisible or garble the line.
std::string visible_field(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x00) {
            out += "<NUL>";
        } else if (c == 0x09) {
            out += "<TAB>";
        } else if (c == 0x1B) {
            out += "<ESC>";
        } else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "<0x";
            out += hex[c >> 4];
            out += hex[c & 15];
            out += '>';
        } else {
            out += ch;
        }
    }
    return out;
}

void report_conversion_error(PassContext& ctx, const layout::ConversionError& e) {
    const std::string columns = std::to_string(e.first_col) + '-' + std::to_string(e.last_col);
    say_error(ctx.console, tr(Msg::not_a_number, {shown_name(ctx.console, ctx.input_name), std::to_string(ctx.line_no),
                                             columns, visible_field(e.text)}));
}

}  // namespace

void report_data_line_problem(PassContext& ctx, std::string_view sjis_text) {
    say_error(ctx.console, tr(Msg::line_problem, {shown_name(ctx.console, ctx.input_name), std::to_string(ctx.line_no), sjis_text}));
}

void report_unfit_result(PassContext& ctx, std::string_view result, std::span<const FieldColumns> fields) {
    const std::optional<FieldColumns> f = unfit_field(result, fields);
    if (!f) return;
    if (ctx.tally.unfit++ == 0) ctx.tally.first_unfit = ctx.line_no;
    if (ctx.unfit_told_line != ctx.line_no) {
        ctx.unfit_told_line = ctx.line_no;
        ctx.unfit_told.clear();
    }
    std::string message = unfit_message(result, *f);
    if (std::find(ctx.unfit_told.begin(), ctx.unfit_told.end(), message) != ctx.unfit_told.end()) return;
    report_data_line_problem(ctx, message);
    ctx.unfit_told.push_back(std::move(message));
}

void report_misplaced_numbers(PassContext& ctx, std::string_view LINE, std::span<const int> data_points,
                              FieldColumns text) {
    const std::vector<int> found = misplaced_points(LINE, data_points, text);
    if (found.empty()) return;
    report_data_line_problem(ctx, misplaced_message(found, data_points));
    if (ctx.tally.misplaced++ == 0) ctx.tally.first_misplaced = ctx.line_no;
}

void report_keyword_problem(PassContext& ctx, std::string_view sjis_text) {
    report_data_line_problem(ctx, sjis_text);
    if (ctx.tally.bad_keywords++ == 0) ctx.tally.first_bad_keyword = ctx.line_no;
}

bool model_line(PassContext& ctx, std::string_view LINE) {
    static constexpr std::string_view keyword = "MODEL=";
    if (!columns_hold(LINE, 1, keyword)) return false;
    const std::string_view rest = trim_right(LINE.substr(std::min(LINE.size(), keyword.size())));
    const std::string_view word = rest.substr(0, rest.find(' '));
    if (word == "MODERN" || word == "CLASSIC") {
        ctx.st.model = word == "MODERN" ? Model::Modern : Model::Classic;
        ctx.console.write(" MODEL=" + std::string(word) + "\n");
        return true;
    }
    // What stands from column 7 to the end of its first word (a leading blank
    // included, so that "MODEL= MODERN" shows why it is refused).
    const std::size_t lead = rest.find_first_not_of(' ');
    const std::string_view shown =
        lead == std::string_view::npos ? rest : rest.substr(0, rest.find(' ', lead));
    const int first = static_cast<int>(keyword.size()) + 1;
    const int last = first + static_cast<int>(shown.size()) - 1;
    std::string columns = std::to_string(first);
    if (last > first) columns += '-' + std::to_string(last);
    report_keyword_problem(ctx, tr(Msg::model_value, {columns, visible_field(shown)}));
    return true;
}

namespace {

void report_answer_error(Console& console, const AnswerError& e) {
    say_error(console, tr(Msg::answer_not_a_number, {console.typed_to_sjis(e.text)}));
}

void report_answer_too_long(Console& console) {
    say_error(console, tr(Msg::answer_too_long, {std::to_string(kMaxAnswerBytes)}));
}

void report_end_of_input(Console& console) {
    console.error("\n");
    say_error(console, tr(Msg::input_ended));
}

// The trace level of a "DEBUG=" line: INT(v + 0.5), truncated toward zero.
int debug_level(double v) {
    double t = std::trunc(v + 0.5);
    if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

// echo_debug_lines for a line that may set or show the trace.
[[gnu::noinline]] void echo_debug_line(PassContext& ctx, const std::string& LINE) {
    if (LINE[0] == 'D' && columns_hold(LINE, 1, "DEBUG=")) {
        ctx.st.DEBUG = debug_level(keyword_numbers(LINE, "DEBUG=", 1).v[0]);
        ctx.console.write(" DEBUG=" + layout::I(ctx.st.DEBUG, 2) + "\n");
    }
    if (ctx.st.DEBUG == 1) ctx.console.write(" " + LINE + "\n");
}

}  // namespace

void echo_debug_lines(PassContext& ctx, const std::string& LINE) {
    // The usual line (no keyword DEBUG=, no trace): nothing to do.
    if (LINE[0] == 'D' || ctx.st.DEBUG == 1) echo_debug_line(ctx, LINE);
}

void mode_line(PassContext& ctx, std::string& LINE, std::string& lb_result) {
    PassState& st = ctx.st;
    // A dust-trail file is one from its first line on: no later line
    // changes its mode.
    if (st.trail) {
        trail_file_line(ctx, LINE);
        return;
    }
    if (ctx.line_no == 1 && is_trail_mode_line(LINE)) {
        st.trail = 1;
        copy_line(ctx, LINE);
        return;
    }
    // Only a line beginning with T, t, L or l can be one of the mode lines
    // tested here (most lines are data lines).
    const char c0 = LINE[0];
    const bool keyword = c0 == 'T' || c0 == 't' || c0 == 'L' || c0 == 'l';
    if (keyword && is_inverse_mode_line(LINE)) {
        st.inverse = 1;
        copy_line(ctx, LINE);
    } else if (st.inverse) {
        inverse_line(ctx, LINE);
    } else if (keyword && is_lb_mode_line(LINE)) {
        st.lb = 1;
        copy_line(ctx, LINE);
    } else if (st.lb) {
        lb_line(ctx, LINE, lb_result);
    } else {
        forward_line(ctx, LINE);
    }
}

namespace {

// The extension of the output file chosen by the first line.
std::string_view output_extension(std::string_view LINE) {
    if (is_trail_mode_line(LINE)) return ".trl";
    if (is_inverse_mode_line(LINE)) return ".tka";
    if (is_lb_mode_line(LINE)) return ".lb ";
    return ".kat";
}

/* FilePass: the pass over one input file. The first line chooses the mode
   and makes the output file; every line then goes to the mode's handler.
   At the end a one-line summary goes to the error stream, and lines that
   were cut at column 78 are counted there too. */
class FilePass {
public:
    FilePass(Console& console, FileSystem& files, const std::string& name, RunLog* log,
             const PassOptions& options = {})
        : console_(console), files_(files), name_(name), log_(log), options_(options), ctx_(console) {
        ctx_.input_name = name;
        ctx_.trail_jobs = options.jobs;
    }

    // How the pass ended.
    enum class Outcome { Done, Failed, InputUnavailable };
    Outcome run();
    const std::string& output() const { return out_name_; }
    bool has_output() const { return out_ != nullptr; }

private:
    bool open_output(std::string_view ext4);
    bool refuse_repeated_output();
    void report_leftovers();
    void report_replaced_source();
    void abandon_output();
    bool handle(std::string& LINE);
    bool read_line(std::string& LINE);
    void show_progress();
    // How the loop over the lines ended: every line handled, stopped by an
    // error (reported), or the output file could not be made at line 1.
    enum class LinesEnd { Completed, Stopped, NoOutput };
    void start_parallel(std::optional<ParallelLines>& parallel);
    LinesEnd handle_lines(std::optional<ParallelLines>& parallel);
    LinesEnd handle_lines_reporting_errors(std::optional<ParallelLines>& parallel);
    void close_output();
    void refuse_utf16();
    // A pass that read every line and found no data line among them: the
    // summary says so (a file of comments or of a mode line alone is no
    // failure, the exit status stays 0).
    bool no_data_lines() const { return stopped_at_ == 0 && ctx_.tally.data_lines == 0; }
    void finish();

    Console& console_;
    FileSystem& files_;
    const std::string& name_;
    RunLog* log_;
    PassOptions options_;
    PassContext ctx_;
    std::unique_ptr<LineWriter> out_;
    std::string out_name_;
    std::string replaced_source_;  // the other input of the file the output replaces
    std::string lb_result_;  // the output line of an LB data line
    // Lines whose columns beyond 78 hold something: the record buffer never
    // sees them, so the user is told once at the end of the pass.
    std::uint64_t long_lines_ = 0, first_long_ = 0;
    std::uint64_t bad_encoding_line_ = 0;
    bool utf8_announced_ = false;
    std::string utf8_notice_;  // the notice of a UTF-8 file, until written in its place
    bool write_failed_ = false;
    // The output file was not made after all (a failed write): the lines
    // counted were never kept.
    bool output_dropped_ = false;
    // The line at which an error stopped the pass (0: none): read, but
    // neither copied nor given a result.
    std::uint64_t stopped_at_ = 0;
    void note_stop();
    std::optional<RecordReader> records_;
    std::optional<Progress> progress_;
    ParallelLines* parallel_ = nullptr;  // the parallel pass, while there is one
};

// Makes the output file at line 1: the name, the protection of the input and
// of the outputs already made in this run, and the creation of the file.
bool FilePass::open_output(std::string_view ext4) {
    out_name_ = output_name(name_, ext4);
    if (out_name_ == name_ || files_.same_file(out_name_, name_)) {
        say_error(console_, tr(Msg::output_same_as_input, {shown_name(console_, name_)}));
        return false;
    }
    if (refuse_repeated_output()) return false;
    report_leftovers();
    try {
        out_ = files_.create(out_name_);
    } catch (const IoError& e) {
        report_io_error(console_, Msg::cannot_create_output, e);
        return false;
    }
    replaced_source_ = out_->made_from(name_);
    if (log_) log_->outputs.push_back({out_name_, name_});
    ctx_.out = out_.get();
    console_.write("\n output-file = ");
    console_.write_native(visible_field(out_name_));
    if (out_name_.size() < 20) console_.write(std::string(20 - out_name_.size(), ' '));
    console_.write("\n");
    return true;
}

// The temporary files of the output left in its folder by a run that died
// (SIGKILL, a power cut): each deleted when no run holds it, told either
// way, before this pass makes its own.
void FilePass::report_leftovers() {
    for (const LeftoverTemporary& t : files_.leftover_temporaries(out_name_)) {
        const std::string shown = shown_name(console_, t.name);
        say_error(console_, t.removed ? tr(Msg::leftover_removed, {shown}) : tr(Msg::leftover_kept, {shown, t.reason}));
    }
}

// After the output replaced an older file of its name made from another
// input (a separate run: `kat obs.1.txt`, then `kat obs.2.txt`), says so:
// the older result is gone.
void FilePass::report_replaced_source() {
    if (replaced_source_.empty()) return;
    say_error(console_, tr(Msg::replaced_other_input, {shown_name(console_, out_name_),
                                                       shown_name(console_, replaced_source_),
                                                       shown_name(console_, name_)}));
}

// Two inputs of one run whose output names coincide ("obs.1.txt" and
// "obs.2.txt" both give "obs.katxt"): the later would replace the earlier's
// result without a word, so it is refused.
bool FilePass::refuse_repeated_output() {
    if (!log_) return false;
    for (const auto& [earlier_out, earlier_in] : log_->outputs) {
        if (earlier_out != out_name_ && !files_.same_file(earlier_out, out_name_)) continue;
        say_error(console_, tr(Msg::repeated_output, {shown_name(console_, out_name_), shown_name(console_, earlier_in),
                                                 shown_name(console_, name_)}));
        return true;
    }
    return false;
}

// Reads the next line into the 78-column record buffer, Shift-JIS. Returns
// false at the end of the file.
bool FilePass::read_line(std::string& LINE) {
    if (!records_->next(LINE)) return false;
    ++ctx_.line_no;
    ++ctx_.tally.lines;
    if (records_->undecodable() && bad_encoding_line_ == 0) bad_encoding_line_ = ctx_.line_no;
    if (records_->utf8() && !utf8_announced_) {
        utf8_announced_ = true;
        utf8_notice_ = ' ';
        utf8_notice_ += tr(Msg::utf8_notice, {shown_name(console_, name_)});
        utf8_notice_ += '\n';
    }
    if (records_->cut() && long_lines_++ == 0) first_long_ = ctx_.line_no;
    // A dust-trail pass counts its meteoroids instead (trail_pass.cpp).
    if (!ctx_.st.trail && progress_->tick()) show_progress();
    return true;
}

/* show_progress: the lines done (read, less those the parallel pass holds
   still to compute) and their share of the file, taken as the share of its
   bytes read scaled by that ratio. */
void FilePass::show_progress() {
    const std::uint64_t read = ctx_.tally.lines;
    const std::uint64_t pending = parallel_ ? std::min(parallel_->lines_pending(), read) : 0;
    const std::uint64_t done = read - pending;
    double fraction = records_->fraction_read();
    if (fraction > 0.0 && read > 0) fraction *= double(done) / double(read);
    progress_->lines(done, fraction);
}

// One line; the first chooses the mode and makes the output file (false
// when it cannot be made).
bool FilePass::handle(std::string& LINE) {
    echo_debug_lines(ctx_, LINE);
    if (ctx_.line_no == 1 && !open_output(output_extension(LINE))) return false;
    const std::uint64_t data_before = ctx_.tally.data_lines, results_before = ctx_.tally.results;
    ctx_.tally.data_lines_before_current = data_before;
    mode_line(ctx_, LINE, lb_result_);
    // A data line that got no result line (its reduction failed, or a value
    // was out of range): counted for the summary and the exit status.
    if (ctx_.tally.data_lines != data_before && ctx_.tally.results == results_before) {
        if (ctx_.tally.unreduced++ == 0) ctx_.tally.first_unreduced = ctx_.line_no;
    }
    return true;
}

// Ends the output file, keeping what was written; a write failure found only
// now (a full disk) is reported, as the first fault of the pass.
void FilePass::close_output() {
    if (!out_) return;
    try {
        out_->close();
    } catch (const IoError& e) {
        report_io_error(console_, Msg::cannot_write_output, e);
        write_failed_ = true;
        output_dropped_ = true;
        return;
    }
    report_replaced_source();
}

// A pass given up at one of its questions (the end of input, an answer that
// cannot be read or is too long): its output is not made, so whatever bore
// the output's name stays as it was, and the user is told.
void FilePass::abandon_output() {
    if (!out_) return;
    out_.reset();
    output_dropped_ = true;
    say_error(console_, tr(Msg::output_not_written, {shown_name(console_, out_name_)}));
}

// A UTF-16 file: its columns are not those of any table, so nothing is read
// and no output is made (an older output stays as it was).
void FilePass::refuse_utf16() {
    say_error(console_, tr(Msg::utf16_input, {shown_name(console_, name_)}));
}

/* note_stop: the line being handled stopped the pass: it is neither copied nor
   given a result, so the summary counts it apart; a data line among them is
   one without a result. */
void FilePass::note_stop() {
    PassTally& t = ctx_.tally;
    stopped_at_ = ctx_.line_no;
    if (t.data_lines > t.data_lines_before_current && t.unreduced++ == 0) t.first_unreduced = ctx_.line_no;
}

// The notices at the end of a pass: lines cut at column 78, then the summary.
void FilePass::finish() {
    if (long_lines_ != 0) {
        say_error(console_, tr(Msg::long_lines,
                          {shown_name(console_, name_), std::to_string(long_lines_), std::to_string(first_long_)}));
    }
    const PassTally& t = ctx_.tally;
    std::string msg = " ";
    // The line that stopped the pass, when it is no data line, was not copied.
    const bool stopped_on_copy = stopped_at_ != 0 && t.data_lines == t.data_lines_before_current;
    msg += tr(Msg::summary, {shown_name(console_, name_), std::to_string(t.lines), std::to_string(t.results),
                             std::to_string(t.lines - t.data_lines - (stopped_on_copy ? 1 : 0)),
                             std::to_string(t.unreduced)});
    if (t.unreduced != 0) msg += tr(Msg::summary_first, {std::to_string(t.first_unreduced)});
    if (t.bad_keywords != 0) {
        msg += tr(Msg::summary_bad_keywords, {std::to_string(t.bad_keywords)});
        msg += tr(Msg::summary_first, {std::to_string(t.first_bad_keyword)});
    }
    if (t.unfit != 0) {
        msg += tr(Msg::summary_unfit, {std::to_string(t.unfit)});
        msg += tr(Msg::summary_first, {std::to_string(t.first_unfit)});
    }
    if (t.misplaced != 0) {
        msg += tr(Msg::summary_misplaced, {std::to_string(t.misplaced)});
        msg += tr(Msg::summary_first, {std::to_string(t.first_misplaced)});
    }
    if (no_data_lines()) msg += tr(Msg::summary_no_data_lines);
    if (output_dropped_) msg += tr(Msg::summary_output_dropped);
    if (stopped_at_ != 0) msg += tr(Msg::summary_stopped, {std::to_string(stopped_at_)});
    // The elapsed time at a terminal only: in a file or a pipe the summary
    // stays the same bytes from one run to the next.
    if (progress_->active()) msg += elapsed_text(progress_->elapsed_seconds());
    msg += '\n';
    console_.error(msg);
}

// The worker threads of the data lines, with several jobs: the parallel
// pass from the second line on, its progress looked at on this thread.
void FilePass::start_parallel(std::optional<ParallelLines>& parallel) {
    if (options_.jobs <= 1) return;
    parallel.emplace(ctx_, options_);
    parallel_ = &*parallel;
    if (progress_->active()) parallel->on_calling_thread([this] {
        if (progress_->tick()) show_progress();
    });
}

// Reads and handles every line (with several jobs, the data lines that need
// nothing of the console are computed by worker threads, the other lines are
// handled as they are read and their text queued in order; a line that needs
// the console or stops the pass waits until all before it are written:
// parallel_pass.h).
FilePass::LinesEnd FilePass::handle_lines(std::optional<ParallelLines>& parallel) {
    std::string LINE;
    LinesEnd end = LinesEnd::Completed;
    for (;;) {
        const std::uint64_t long_before = long_lines_;
        bool more = false;
        try {
            more = read_line(LINE);
        } catch (const IoError&) {
            if (parallel) parallel->drain();
            throw;
        }
        if (!more) break;
        if (ctx_.line_no == 1 && records_->utf16()) {
            refuse_utf16();
            return LinesEnd::NoOutput;
        }
        if (parallel) {
            const bool long_line = long_lines_ != long_before;
            if (utf8_notice_.empty() && bad_encoding_line_ == 0 && ctx_.line_no > 1) {
                if (parallel->takes(LINE)) {
                    parallel->add(LINE, long_line);
                    continue;
                }
                if (parallel->add_in_order(LINE, long_line)) continue;
            }
            parallel->drain(long_line);
        }
        if (!utf8_notice_.empty()) {
            console_.error(utf8_notice_);
            utf8_notice_.clear();
        }
        if (bad_encoding_line_ != 0) {
            report_data_line_problem(ctx_, tr(Msg::bad_utf8_line));
            ctx_.tally.data_lines_before_current = ctx_.tally.data_lines;
            note_stop();
            end = LinesEnd::Stopped;
            break;
        }
        if (!handle(LINE)) return LinesEnd::NoOutput;
        // The first line chose the mode. A dust-trail file's lines are
        // handled one by one, its threads sharing the meteoroids of each
        // trail instead: no worker is started for it (the system's limit
        // on threads then meets one set of threads, and is told once).
        if (ctx_.line_no == 1 && !ctx_.st.trail) start_parallel(parallel);
    }
    if (parallel) parallel->drain();
    return end;
}

// handle_lines, with the errors that stop a pass reported: a field that is
// not a number, a failed read or write, an answer that cannot be taken.
FilePass::LinesEnd FilePass::handle_lines_reporting_errors(std::optional<ParallelLines>& parallel) {
    try {
        return handle_lines(parallel);
    } catch (const layout::ConversionError& e) {
        report_conversion_error(ctx_, e);
        note_stop();
    } catch (const IoError& e) {
        report_io_error(console_, Msg::read_write_failed, e);
        // A file cut by a failed write does not replace the old result; a
        // failed read stops before a line it could not read.
        if (e.name != name_) {
            out_.reset();
            output_dropped_ = true;
        }
    } catch (const AnswerError& e) {
        report_answer_error(console_, e);
        note_stop();
        abandon_output();
    } catch (const EndOfInput&) {
        report_end_of_input(console_);
        note_stop();
        abandon_output();
    } catch (const AnswerTooLong&) {
        report_answer_too_long(console_);
        note_stop();
        abandon_output();
    }
    return LinesEnd::Stopped;
}

FilePass::Outcome FilePass::run() {
    progress_.emplace(console_);
    ctx_.progress = &*progress_;
    try {
        records_.emplace(files_, name_);
    } catch (const IoError& e) {
        report_io_error(console_, Msg::cannot_open_input, e);
        return Outcome::InputUnavailable;
    }
    std::optional<ParallelLines> parallel;
    const LinesEnd end = handle_lines_reporting_errors(parallel);
    parallel_ = nullptr;
    progress_->clear();
    if (end == LinesEnd::NoOutput) return Outcome::Failed;
    // Lines read ahead by the parallel pass beyond the line that stopped it
    // are not counted, as they would not have been read.
    if (parallel && parallel->long_lines_dropped() != 0) {
        long_lines_ -= parallel->long_lines_dropped();
        if (first_long_ > ctx_.line_no) first_long_ = 0;
    }
    if (ctx_.line_no == 0) {
        say_error(console_, tr(Msg::empty_input, {shown_name(console_, name_)}));
        return Outcome::Failed;
    }
    close_output();
    finish();
    if (end == LinesEnd::Stopped || write_failed_ || ctx_.tally.unreduced != 0 || ctx_.tally.bad_keywords != 0 ||
        ctx_.tally.misplaced != 0 || ctx_.tally.unfit != 0)
        return Outcome::Failed;
    return Outcome::Done;
}

}  // namespace

RunStatus run_pass(Console& console, FileSystem& files, const std::string& name, bool manual, RunLog* log,
                   const PassOptions& options) {
    FilePass pass(console, files, name, log, options);
    const FilePass::Outcome outcome = pass.run();
    if (manual && pass.has_output()) list_manual_files(console, files, name, pass.output());
    return outcome == FilePass::Outcome::Done ? RunStatus::Ok : RunStatus::Failed;
}

RunStatus run_files(Console& console, FileSystem& files, std::span<const std::string> names,
                    const PassOptions& options) {
    RunLog log;
    RunStatus status = RunStatus::Ok;
    for (const std::string& name : names)
        if (run_pass(console, files, name, false, &log, options) != RunStatus::Ok) status = RunStatus::Failed;
    return status;
}

RunStatus run_dialogue(Console& console, FileSystem& files, const PassOptions& options) {
    for (;;) {
        console.write(tr(Msg::prompt));
        std::string answer;
        try {
            if (!console.read_line(answer)) {
                console.write("\n");
                return RunStatus::Ok;  // end of input: like an empty answer
            }
        } catch (const AnswerTooLong&) {
            report_answer_too_long(console);
            if (console.is_terminal()) continue;
            return RunStatus::Failed;
        }
        if (!answer.empty() && answer[0] == '?') {
            console.write("\n");
            console.write(std::string(banner()) + "\n");
            if (!show_help_pages(console)) return RunStatus::Ok;
            continue;
        }
        if (answer.empty() || answer[0] == ' ') return RunStatus::Ok;
        std::string name(trim_right(answer));
        if (answer[0] == '0' && (answer.size() == 1 || answer[1] == ' ')) {
            try {
                name = manual_entry(console, files, answer);
            } catch (const EndOfInput&) {
                report_end_of_input(console);
                return RunStatus::Failed;
            } catch (const AnswerError& e) {
                report_answer_error(console, e);
                return RunStatus::Failed;
            } catch (const AnswerTooLong&) {
                report_answer_too_long(console);
                return RunStatus::Failed;
            } catch (const IoError& e) {
                report_io_error(console, Msg::cannot_create_file, e);
                return RunStatus::Failed;
            }
            return run_pass(console, files, name, true, nullptr, options);
        }
        FilePass pass(console, files, name, nullptr, options);
        const FilePass::Outcome outcome = pass.run();
        // A person at a terminal who mistyped the name is asked again.
        if (outcome == FilePass::Outcome::InputUnavailable && console.is_terminal()) continue;
        return outcome == FilePass::Outcome::Done ? RunStatus::Ok : RunStatus::Failed;
    }
}

}  // namespace kat
