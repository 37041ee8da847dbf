// Fuzz target: whole passes over arbitrary input files, in each mode, with the
// in-memory console and files.
//
// The first byte chooses the scenario; the rest is the file. When the rest
// holds the two bytes FF FE, what follows them is the text typed at the
// prompts (one answer per line), so the fuzzer also answers the questions of
// the forward reduction; otherwise bits 6 and 7 choose one of two fixed sets
// of answers (or none).
//
// Scenarios (first byte mod 16):
//   0-5, 9-15  the file behind a mode line ("", "LB", "TKA", "ENH=", "TKA" +
//              "ORBIT=FIX", "DEBUG=1"): a whole pass.
//   6, 7, 8    one data line of the forward, inverse or LB mode: the first 78
//              bytes with the decimal points forced into the mode's columns,
//              behind the lines that make the pass ask nothing. Its result
//              line must keep every point in its column, and the routine's
//              own values must be numbers.
//
// Whatever the bytes, a pass must end, completed or failed with a message;
// every record written ends with CR LF and has at most 78 columns; no record
// holds "nan" or "inf" that the input did not carry; and a pass stopped by a
// field that cannot be read keeps, unchanged, every record that the lines
// before the fault gave.
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kat.h"
#include "perihelion.h"
#include "perihelion_mode.h"
#include "forward_mode.h"
#include "reduction.h"
#include "layout.h"
#include "memory_io.h"
#include "sjis.h"
#include "sun.h"
#include "test_support.h"
#include "inverse.h"
#include "inverse_mode.h"

namespace {

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;

[[noreturn]] void fault(const char* what) {
    // The message shows in the fuzzer's log beside the crashing input.
    std::fprintf(stderr, "fuzz_pass: %s\n", what);
    std::abort();
}

// The lines of a file as the pass reads them: ended by LF, CR LF or CR alone,
// a last line without an end included.
std::vector<std::string> split_lines(const std::string& data) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < data.size()) {
        size_t e = data.find_first_of("\r\n", p);
        size_t end = e == std::string::npos ? data.size() : e;
        lines.push_back(data.substr(p, end - p));
        p = end;
        if (p < data.size()) {
            if (data[p] == '\r' && p + 1 < data.size() && data[p + 1] == '\n') ++p;
            ++p;
        }
    }
    return lines;
}

struct Run {
    kat::RunStatus status = kat::RunStatus::Ok;
    std::string output;  // the output file's bytes ("" when none was made)
    bool made = false;
    std::string errors;
};

Run run(const std::string& file, const std::vector<std::string>& typed) {
    MemoryFiles files;
    files.files["fuzz.txt"] = file;
    MemoryConsole console(typed);
    Run r;
    r.status = kat::run_pass(console, files, "fuzz.txt");
    r.errors = console.errors;
    for (const auto& [name, content] : files.files) {
        if (name == "fuzz.txt") continue;
        r.output = content;
        r.made = true;
    }
    if (r.status == kat::RunStatus::Failed && r.errors.empty()) fault("failed pass without a message");
    return r;
}

// The records of an output file: each must end with CR LF.
std::vector<std::string> records_of(const std::string& out) {
    if (!out.empty() && !out.ends_with("\r\n")) fault("last record without CR LF");
    return kat::testing::crlf_records(out);
}

// True when the pass took the file for UTF-8 (a data line holding a valid
// Japanese UTF-8 sequence) and read it converted to Shift-JIS: its columns
// then moved, and the forced points need not stand where they were put.
bool read_as_utf8(const Run& r) {
    static const std::string& notice = SJ(" 注意: ファイル fuzz.txt は UTF-8 で書かれているため");
    return r.errors.find(notice) != std::string::npos;
}

// What the check of a result line found (kat::testing), or "": a fault,
// unless it is only a "nan" or "inf" text that the data line itself carries
// into the columns the result copies.
void check_result(const std::string& found, const std::string& data_line) {
    if (found.empty() || (found == "nan or inf" && kat::testing::has_nan_or_inf_text(data_line))) return;
    fault(found.c_str());
}

// The 78 columns of a forced data line: CR and LF (which would end the line)
// become blanks, and the points go into their columns.
std::string forced_line(std::string_view bytes, std::initializer_list<int> point_cols) {
    std::string line(bytes.substr(0, std::min<size_t>(bytes.size(), kat::kLineWidth)));
    line.resize(kat::kLineWidth, ' ');
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    // Column 1 must not make a keyword line of it.
    if (line.starts_with("TKA") || line.starts_with("tka") || line.starts_with("LB") ||
        line.starts_with("lb") || line.starts_with("DEBUG=") || line.starts_with("ENH=") ||
        line.starts_with("ORBIT=") || line.starts_with("DATE="))
        line[0] = 'X';
    for (int c : point_cols) line[static_cast<size_t>(c - 1)] = '.';
    return line;
}

// The number of the line named by a conversion error report of the file,
// 0 when the errors hold none.
std::uint64_t faulty_line_number(const std::string& errors) {
    static const std::string& head = SJ(" 数値として読めません: ファイル fuzz.txt ");
    if (!errors.starts_with(head)) return 0;
    size_t b = head.size(), e = b;
    while (e < errors.size() && errors[e] >= '0' && errors[e] <= '9') ++e;
    if (e == b || errors.compare(e, SJ(" 行目 ").size(), SJ(" 行目 ")) != 0) fault("conversion report without its line");
    return std::strtoull(errors.substr(b, e - b).c_str(), nullptr, 10);
}

void forward_line_scenario(std::string_view bytes, bool apparent) {
    const std::string line = forced_line(bytes, {27, 33, 42});
    // The routine's own values, where the fields can be read.
    try {
        const kat::MeteorFields m = kat::read_meteor(line);
        for (double equin : {1950.0, 2000.0}) {
            kat::MeteorReduction r = kat::reduce_meteor(
                m, 139.7, 36.8, 100.0, apparent ? kat::RadiantKind::Apparent : kat::RadiantKind::Geocentric, equin);
            if (r.result.status != kat::ReductionStatus::Ok) continue;
            const kat::ForwardReduction& v = r.result;
            const kat::ReductionTrace& t = r.trace;
            for (double x : {v.geocentric_radiant.ra_deg, v.geocentric_radiant.dec_deg, v.vg_kms, v.orbit.e,
                             v.orbit.q_au, v.orbit.peri_deg, v.orbit.node_deg, v.orbit.incl_deg, t.sun.distance_au,
                             t.earth.speed_kms, t.elements.speed})
                if (!std::isfinite(x)) fault("forward value not finite");
            if (std::isnan(v.orbit.a_au)) fault("forward a is NaN");
        }
    } catch (const kat::layout::ConversionError&) {
    }
    const std::string head = std::string("ENH= 139.7 36.8 100\r\n  ID     DATE     UT   ") +
                             (apparent ? "AppRad(2000) SD  Vo" : "Co.Rad(2000) SD  VG") + "\r\n";
    Run r = run(head + line + "\r\n", {});
    if (read_as_utf8(r)) return;
    std::vector<std::string> recs = records_of(r.output);
    if (r.status == kat::RunStatus::Failed) {
        if (recs.size() != 2) fault("forward: a faulty line changed the records before it");
        return;
    }
    if (recs.size() == 2) return;  // a meteor the method cannot reduce: messages only
    if (recs.size() != 3 || recs[2].size() != 78) fault("forward: no 78-column result line");
    check_result(kat::testing::forward_result_fault(recs[2], !(line[28] == ' ' && line[34] == ' ' && line[43] == ' ')),
                 line);
}

// The semi-major axis of a prediction, 0 for a parabola's +infinity (the one
// value of a that is not finite by design), for the finiteness checks.
double checked_a(const kat::RadiantPrediction& s) {
    return s.orbit.e == 1.0 && s.orbit.a_au == std::numeric_limits<double>::infinity() ? 0.0 : s.orbit.a_au;
}

void inverse_line_scenario(std::string_view bytes, bool fix) {
    std::string line = forced_line(bytes, {51, 57, 65, 71, 77});
    try {
        const double E = kat::layout::read_F(line, 49, 6, 0), Q = kat::layout::read_F(line, 55, 6, 0);
        const double W = kat::layout::read_F(line, 61, 6, 0), AN = kat::layout::read_F(line, 67, 6, 0);
        const double AI = kat::layout::read_F(line, 73, 6, 0);
        if (!kat::orbit_refusal(line, kat::LineOrbit{E, Q, W, AN, AI})) {
            const kat::NodeCrossingPrediction nc = kat::node_crossing_solutions(E, Q, W, AN, AI);
            for (const kat::RadiantPrediction& s : kat::testing::solutions(nc))
                for (double x : {s.radiant.ra_deg, s.radiant.dec_deg, s.vg_kms, s.solar_longitude_deg, checked_a(s), s.orbit.q_au, s.orbit.peri_deg, s.orbit.node_deg, s.orbit.incl_deg})
                    if (!std::isfinite(x)) fault("WADJ value not finite");
            const kat::RadiantPrediction s = kat::solution_at_solar_longitude(E, Q, W, AN, AI, nc.after.solar_longitude_deg);
            for (double x : {s.radiant.ra_deg, s.radiant.dec_deg, s.vg_kms, checked_a(s), s.orbit.q_au, s.orbit.peri_deg, s.orbit.node_deg, s.orbit.incl_deg})
                if (!std::isfinite(x)) fault("QADJ value not finite");
        }
    } catch (const kat::layout::ConversionError&) {
    }
    Run r = run(std::string("TKA\r\n") + (fix ? "ORBIT=FIX\r\n" : "") + line + "\r\n", {});
    if (read_as_utf8(r)) return;
    std::vector<std::string> recs = records_of(r.output);
    const size_t before = fix ? 2 : 1;
    // A pass stopped by a field that cannot be read: the table header may
    // precede the fault; nothing else. (A pass also fails when the line gets
    // no result, an orbit the methods cannot take or a date out of range:
    // then its message line, if any, is checked below like any record.)
    if (r.status == kat::RunStatus::Failed && faulty_line_number(r.errors) != 0) {
        if (recs.size() > before + 1) fault("inverse: records after a faulty line");
        return;
    }
    for (size_t k = before + 1; k < recs.size(); ++k) {
        const std::string& out = recs[k];
        // A result line keeps columns 1-11 of the data line; the message lines
        // of the method do not (unless the data line itself begins like one:
        // such lines are left unjudged).
        if (out.size() != 78 || out.compare(0, 11, line, 0, 11) != 0) continue;
        if (out.starts_with("loop=10 over  R1,R2=") || out.starts_with("GAB,I10,SP,R1,CV=")) continue;
        check_result(kat::testing::inverse_result_fault(out, kat::testing::InverseTime::NotChecked, !fix), line);
    }
}

void lb_line_scenario(std::string_view bytes) {
    const std::string line = forced_line(bytes, {65, 71, 77});
    try {
        const kat::PerihelionPoint pd = kat::perihelion_direction(
            kat::layout::read_F(line, 61, 6, 0), kat::layout::read_F(line, 67, 6, 0),
            kat::layout::read_F(line, 73, 6, 0));
        if (!std::isfinite(pd.lambda_deg) || !std::isfinite(pd.beta_deg)) fault("lambda or beta not finite");
    } catch (const kat::layout::ConversionError&) {
    }
    Run r = run("LB\r\n" + line + "\r\n", {});
    if (read_as_utf8(r)) return;
    std::vector<std::string> recs = records_of(r.output);
    if (r.status == kat::RunStatus::Failed) {
        if (recs.size() > 2) fault("LB: records after a faulty line");
        return;
    }
    if (recs.size() != 3 || recs[2].size() != 78) fault("LB: no 78-column result line");
    check_result(kat::testing::lb_result_fault(recs[2], line[19] != '.'), line);
}

void whole_file_scenario(const std::string& file, const std::vector<std::string>& typed) {
    Run r = run(file, typed);
    std::vector<std::string> recs = records_of(r.output);
    for (const std::string& rec : recs)
        if (rec.size() > static_cast<size_t>(kat::kLineWidth)) fault("record wider than 78 columns");
    if (kat::testing::has_nan_or_inf_text(r.output) && !kat::testing::has_nan_or_inf_text(file))
        fault("nan or inf in the output");

    // A pass stopped at line N keeps the records of lines 1 to N-1 as a pass
    // over those lines alone writes them (the faulty line may have added its
    // table header and its trace copy before the field was read).
    const std::uint64_t n = r.status == kat::RunStatus::Failed ? faulty_line_number(r.errors) : 0;
    if (n >= 2) {
        std::vector<std::string> lines = split_lines(file);
        if (n > lines.size()) fault("conversion error names a line beyond the file");
        std::string head;
        for (std::uint64_t k = 0; k + 1 < n; ++k) head += lines[k] + "\r\n";
        Run h = run(head, typed);
        if (!h.made) fault("the lines before a fault made no output");
        if (!r.output.starts_with(h.output)) fault("records before a fault changed");
        const size_t extra = recs.size() - records_of(h.output).size();
        if (extra > 2) fault("a faulty line wrote more than its header and copy");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned control = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    // The typed answers: after FF FE, one per line; else a fixed set.
    std::vector<std::string> typed;
    size_t sep = rest.find("\xff\xfe");
    if (sep != std::string::npos) {
        std::string answers = rest.substr(sep + 2);
        rest.resize(sep);
        size_t p = 0;
        while (p <= answers.size()) {
            size_t e = answers.find('\n', p);
            if (e == std::string::npos) e = answers.size();
            typed.push_back(answers.substr(p, e - p));
            p = e + 1;
        }
    } else if (control & 0x80) {
        typed = {"0 0 0", "2"};
    } else if (control & 0x40) {
        typed = {"139.7 36.8 100", "1"};
    }

    switch (control % 16) {
        case 6: forward_line_scenario(rest, (control & 0x10) != 0); break;
        case 7: inverse_line_scenario(rest, (control & 0x10) != 0); break;
        case 8: lb_line_scenario(rest); break;
        default: {
            static const char* const heads[] = {"", "LB\r\n", "TKA\r\n", "ENH= 139.7 36.8 100\r\n",
                                                "TKA\r\nORBIT=FIX\r\n", "DEBUG=1\r\n"};
            whole_file_scenario(heads[(control % 16) % 6] + rest, typed);
            break;
        }
    }
    return 0;
}
