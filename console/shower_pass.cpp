// shower_pass: the shower association of result files (see shower_pass.h).
#include "shower_pass.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <thread>

#include "layout.h"
#include "program_files.h"
#include "progress.h"
#include "record.h"
#include "shower_list.h"
#include "shower_records.h"
#include "catalogue.h"

namespace kat {

namespace {

// The longest line of a list kept whole: the IAU MDC's lines are under 500
// bytes, their references included.
constexpr std::size_t kListLineBytes = 4096;

// A failed read or write: `what` names the file {1} and the system's reason {2}.
void report_io(Console& console, Msg what, const IoError& e) {
    say_error(console, tr(what, {shown_name(console, e.name), e.reason}));
}

// The list shipped with the program or the one the user named, read and
// checked whole; false (after a message) when it cannot be used.
bool read_list(Console& console, FileSystem& files, const ShowerOptions& options, std::string& name,
               std::vector<ShowerListEntry>& list) {
    name = options.list;
    if (name.empty()) {
        std::vector<std::string> tried;
        name = installed_shower_list(files, tried);
        if (name.empty()) {
            std::string places;
            for (const std::string& t : tried) {
                places += ' ';
                places += shown_name(console, t);
            }
            say_error(console, tr(Msg::shower_list_missing, {places}));
            return false;
        }
    }
    std::string text;
    try {
        const std::unique_ptr<LineReader> in = files.open_read(name, kListLineBytes);
        InputLine line;
        for (std::uint64_t n = 1; in->next(line); ++n) {
            if (line.length > kListLineBytes) {
                say_error(console, tr(Msg::shower_list_long_line, {shown_name(console, name), std::to_string(n),
                                                                    std::to_string(kListLineBytes)}));
                return false;
            }
            text += line.text;
            text += '\n';
        }
    } catch (const IoError& e) {
        report_io(console, Msg::shower_list_unreadable, e);
        return false;
    }
    std::vector<ShowerListProblem> problems;
    list = parse_shower_list(text, problems);
    if (!problems.empty()) {
        const ShowerListProblem& p = problems.front();
        say_error(console, tr(Msg::shower_list_field, {shown_name(console, name), std::to_string(p.line),
                                                       std::to_string(p.field), shown_name(console, p.text)}));
        return false;
    }
    return true;
}

// The counts of one file, for its summary line.
struct ShowerTally {
    std::uint64_t orbits = 0, associated = 0, unusable = 0, first_unusable = 0;
};

/* ShowerFile: the association of the orbits of one result file. */
class ShowerFile {
public:
    ShowerFile(Console& console, FileSystem& files, const std::string& name, const ShowerOptions& options,
               const std::vector<ShowerListEntry>& entries, const std::vector<ShowerOrbit>& orbits)
        : console_(console), files_(files), name_(name), options_(options), entries_(entries), orbits_(orbits) {}
    bool run(RunLog& log, const std::string& list_name);

private:
    bool open_output(RunLog& log);
    void line(std::string_view LINE);
    void problem(std::string_view sjis_text) { problem(sjis_text, line_no_); }
    void problem(std::string_view sjis_text, std::uint64_t line_no);
    std::vector<ShowerSearch> compare_block() const;
    void write_block();
    void summary();

    // An orbit line waiting for the comparison of its block.
    struct Pending {
        std::uint64_t line_no;
        std::string id;
    };

    Console& console_;
    FileSystem& files_;
    const std::string& name_;
    const ShowerOptions& options_;
    const std::vector<ShowerListEntry>& entries_;
    const std::vector<ShowerOrbit>& orbits_;
    std::unique_ptr<LineWriter> out_;
    std::string out_name_;
    ResultTableState state_;
    std::uint64_t line_no_ = 0;
    ShowerTally tally_;
    std::vector<Pending> pending_;
    std::vector<Orbit> pending_orbits_;
    Progress progress_{console_};  // at a terminal: the lines done, the elapsed time
};

// Orbit lines compared with the list at a time: nearest_showers completes the
// list's orbits once per call, which for a single orbit costs as much as the
// comparison itself.
constexpr std::size_t kBlockOrbits = 4096;

bool ShowerFile::open_output(RunLog& log) {
    out_name_ = output_name(name_, ".shw");
    if (out_name_ == name_ || files_.same_file(out_name_, name_)) {
        say_error(console_, tr(Msg::output_same_as_input, {shown_name(console_, name_)}));
        return false;
    }
    for (const auto& [earlier_out, earlier_in] : log.outputs) {
        if (earlier_out != out_name_ && !files_.same_file(earlier_out, out_name_)) continue;
        say_error(console_, tr(Msg::repeated_output, {shown_name(console_, out_name_), shown_name(console_, earlier_in),
                                                      shown_name(console_, name_)}));
        return false;
    }
    try {
        out_ = files_.create(out_name_);
    } catch (const IoError& e) {
        report_io(console_, Msg::cannot_create_output, e);
        return false;
    }
    log.outputs.push_back({out_name_, name_});
    console_.write("\n output-file = " + shown_name(console_, out_name_) + "\n");
    return true;
}

// A line that could not be compared: its message, and the count.
void ShowerFile::problem(std::string_view sjis_text, std::uint64_t line_no) {
    say_error(console_, tr(Msg::line_problem, {shown_name(console_, name_), std::to_string(line_no), sjis_text}));
    if (tally_.unusable++ == 0) tally_.first_unusable = line_no;
}

// One line of the result file: an orbit line gets its association lines.
void ShowerFile::line(std::string_view LINE) {
    if (!is_result_orbit_line(LINE, state_)) return;
    ++tally_.orbits;
    // The list is of the ecliptic and equinox J2000.0; elements of 1950.0
    // differ by the precession (0.7 degree in the node over 50 years), far
    // more than the D-criteria allow for: not compared.
    if (state_.equinox != 2000.0) {
        problem(tr(Msg::shower_equinox_1950));
        return;
    }
    Orbit orbit;
    try {
        orbit = read_result_orbit(LINE, state_.table);
    } catch (const layout::ConversionError& e) {
        const std::string columns = std::to_string(e.first_col) + "-" + std::to_string(e.last_col);
        problem(tr(Msg::shower_not_a_number, {columns, shown_name(console_, e.text)}));
        return;
    }
    // The check nearest_showers makes (q > 0, e >= 0, finite angles), here,
    // so that the messages come in the order of the lines.
    if (orbit_defect(orbit)) {
        problem(tr(Msg::shower_bad_orbit));
        return;
    }
    pending_.push_back({line_no_, std::string(result_identifier(LINE, state_.table))});
    pending_orbits_.push_back(orbit);
    if (pending_.size() == kBlockOrbits) write_block();
}

// The comparisons of the orbits waiting, in their order: with several jobs
// each thread takes a share of them (nearest_showers is a pure function of
// its arguments, so the results are the same however they are shared).
std::vector<ShowerSearch> ShowerFile::compare_block() const {
    const std::size_t n = pending_orbits_.size();
    const std::size_t jobs = std::min<std::size_t>(std::max(1u, options_.jobs), (n + 255) / 256);
    if (jobs <= 1) return nearest_showers(pending_orbits_, orbits_, options_.criterion, options_.threshold, 0);
    std::vector<std::vector<ShowerSearch>> parts(jobs);
    std::vector<std::thread> threads;
    const std::size_t share = (n + jobs - 1) / jobs;
    for (std::size_t j = 0; j < jobs; ++j) {
        threads.emplace_back([&, j] {
            const auto first = pending_orbits_.begin() + static_cast<std::ptrdiff_t>(std::min(n, j * share));
            const auto last = pending_orbits_.begin() + static_cast<std::ptrdiff_t>(std::min(n, (j + 1) * share));
            parts[j] = nearest_showers(std::vector<Orbit>(first, last), orbits_, options_.criterion,
                                       options_.threshold, 0);
        });
    }
    for (std::thread& t : threads) t.join();
    std::vector<ShowerSearch> all;
    all.reserve(n);
    for (std::vector<ShowerSearch>& part : parts)
        for (ShowerSearch& f : part) all.push_back(std::move(f));
    return all;
}

// The association lines of the orbit lines waiting, in their order.
void ShowerFile::write_block() {
    const std::vector<ShowerSearch> found = compare_block();
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Pending& p = pending_[k];
        // Not expected: the orbit was checked before it was queued and the
        // list as a whole (run_shower_association).
        if (found[k].status != ShowerSearchStatus::Ok) {
            problem(tr(Msg::shower_bad_orbit), p.line_no);
            continue;
        }
        // Each shower once, by its nearest solution: the matches come nearest
        // first, so the first of each IAU number is kept.
        std::vector<int> named;
        for (const ShowerMatch& m : found[k].matches) {
            if (std::find(named.begin(), named.end(), m.iau_number) != named.end()) continue;
            named.push_back(m.iau_number);
            out_->record(association_line(p.line_no, p.id, static_cast<int>(named.size()), entries_[m.index], m.d));
        }
        if (named.empty()) {
            out_->record(no_association_line(p.line_no, p.id));
        } else {
            ++tally_.associated;
        }
    }
    pending_.clear();
    pending_orbits_.clear();
}

void ShowerFile::summary() {
    const ShowerTally& t = tally_;
    std::string msg = tr(Msg::shower_summary,
                         {shown_name(console_, name_), std::to_string(t.orbits), std::to_string(t.associated),
                          std::to_string(t.orbits - t.associated - t.unusable), std::to_string(t.unusable)});
    if (t.unusable != 0) msg += tr(Msg::summary_first, {std::to_string(t.first_unusable)});
    if (progress_.active()) msg += elapsed_text(progress_.elapsed_seconds());
    say_error(console_, msg);
}

bool ShowerFile::run(RunLog& log, const std::string& list_name) {
    std::unique_ptr<LineReader> in;
    try {
        in = files_.open_read(name_, kLineWidth);
    } catch (const IoError& e) {
        report_io(console_, Msg::cannot_open_input, e);
        return false;
    }
    if (!open_output(log)) return false;
    try {
        const std::size_t slash = list_name.find_last_of('/');
        out_->record(association_title(options_.criterion, options_.threshold,
                                       slash == std::string::npos ? list_name : list_name.substr(slash + 1)));
        out_->record(association_header(options_.criterion));
        InputLine input;
        while (in->next(input)) {
            ++line_no_;
            // The record buffer of the passes that wrote the file: its 78
            // columns, blank beyond the line's end (an "LB" mode line is "LB"
            // and a blank).
            input.text.resize(kLineWidth, ' ');
            line(input.text);
            // Done: the lines whose block of orbits has been compared; their
            // share of the file, as the share of its bytes read scaled so.
            if (progress_.tick()) {
                const std::uint64_t done = line_no_ - std::min<std::uint64_t>(pending_.size(), line_no_);
                const double read = in->fraction_read();
                progress_.lines(done, read > 0.0 ? read * double(done) / double(line_no_) : read);
            }
        }
        write_block();
        progress_.clear();
        out_->close();
    } catch (const IoError& e) {
        report_io(console_, Msg::read_write_failed, e);
        return false;
    }
    summary();
    return tally_.unusable == 0;
}

}  // namespace

std::optional<ShowerOptions> shower_options_named(std::string_view value) {
    ShowerOptions o;
    if (value.empty()) return o;
    const std::size_t colon = value.find(':');
    std::string word(value.substr(0, colon));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "sh") o.criterion = DCriterion::SouthworthHawkins;
    else if (word == "d") o.criterion = DCriterion::Drummond;
    else if (word == "h") o.criterion = DCriterion::Jopek;
    else return std::nullopt;
    if (colon == std::string_view::npos) return o;
    double d = 0;
    if (!layout::parse_free_real(value.substr(colon + 1), d) || !(d >= 0) || !std::isfinite(d)) return std::nullopt;
    o.threshold = d;
    return o;
}

std::string installed_shower_list(FileSystem& files, std::vector<std::string>& tried) {
    const std::string folder = program_folder();
    for (int k = 0; k < kInstalledDataCandidates; ++k) {
        const std::string path = installed_data_path(folder, std::string(kShowerListName), k);
        if (path.empty()) continue;
        tried.push_back(path);
        try {
            files.open_read(path, 1);
            return path;
        } catch (const IoError&) {
            // not there: the next candidate
        }
    }
    return {};
}

RunStatus run_shower_association(Console& console, FileSystem& files, std::span<const std::string> names,
                                 const ShowerOptions& options) {
    std::string list_name;
    std::vector<ShowerListEntry> entries;
    if (!read_list(console, files, options, list_name, entries)) return RunStatus::Failed;
    std::vector<ShowerOrbit> orbits;
    orbits.reserve(entries.size());
    for (const ShowerListEntry& e : entries) orbits.push_back(shower_orbit_of(e));
    // A list none of whose solutions has its five elements compares nothing:
    // refused as a whole (the search says so for any usable orbit).
    Orbit probe;
    probe.e = 0.5;
    probe.q_au = 1.0;
    if (nearest_showers(probe, orbits, options.criterion, 0.0, 1).status == ShowerSearchStatus::EmptyList) {
        say_error(console, tr(Msg::shower_list_empty, {shown_name(console, list_name)}));
        return RunStatus::Failed;
    }
    RunLog log;
    RunStatus status = RunStatus::Ok;
    for (const std::string& name : names) {
        ShowerFile file(console, files, name, options, entries, orbits);
        if (!file.run(log, list_name)) status = RunStatus::Failed;
    }
    return status;
}

}  // namespace kat
