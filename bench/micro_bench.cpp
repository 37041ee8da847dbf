// Micro-benchmarks of the computations of kat, and of each mode's whole
// computation over the data lines of a generated file (the pass without the
// file reading, the line classification and the file writing).
//
// The data come from the generator of tools/generate.h with the number of
// lines and the seed of the environment variables KAT_BENCH_LINES (default
// 1000000) and KAT_BENCH_SEED (default 1), the same as scripts/bench.sh gives
// the whole runs, so that "computation" and "whole pass" see the same lines.
//
//   sun_position/<EQX>               one solar ephemeris, equinox of date (0), 1950, 2000
//   sun_longitude                    the longitude alone, equinox 2000.0
//   solar_date_of_longitude          the plain solar-longitude search
//   SolarDateSearch                  the memoised search over a catalogue's years
//   forward_data_line/kind:<1|2>     one forward data line (fields, reduction, result line)
//   reduce_meteor/kind:<k>           the reduction's arithmetic alone
//   result_line                      the forward result line alone (layout writer)
//   predict_inverse_line/form:<1..5> one inverse data line of each input form, over
//                                    every line of that form in the file
//   perihelion_line/notation:<0..2>  one LB data line (hms, day fraction, solar longitude)
//   perihelion_direction             the LB arithmetic alone
//   append_F                         one F6.1 field (exact decimal rounding)
//   pass_computation/<mode>          every data line of the file through its routine,
//                                    in file order with the pass state of each line,
//                                    exactly once: the computation of a whole pass.
//   elementary/<f>, elementary/<f>_libc
//                                    one call of the core's sin, cos, sin_cos, tan,
//                                    asin, acos, atan, atan2, hypot, and of the C
//                                    library's, on 4096 random arguments of the
//                                    ranges the reductions use (independent calls:
//                                    the cost per call when many are in flight).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../tools/generate.h"
#include "frames.h"
#include "columns.h"
#include "console.h"
#include "files.h"
#include "kat.h"
#include "perihelion.h"
#include "perihelion_mode.h"
#include "forward_mode.h"
#include "reduction.h"
#include "layout.h"
#include "sun.h"
#include "inverse.h"
#include "inverse_mode.h"
#include "portable_math.h"

namespace {

using namespace kat;

std::uint64_t env_u64(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

class NullConsole final : public Console {
public:
    void write(std::string_view s) override { benchmark::DoNotOptimize(s.data()); }
    void write_native(std::string_view s) override { benchmark::DoNotOptimize(s.data()); }
    void error(std::string_view s) override { benchmark::DoNotOptimize(s.data()); }
    bool read_line(std::string&) override { return false; }
    std::string typed_to_sjis(std::string_view s) override { return std::string(s); }
};

class NullWriter final : public LineWriter {
public:
    void record(std::string_view s) override { bytes += s.size() + 2; }
    void close() override {}
    std::uint64_t bytes = 0;
};

class NullSink final : public RecordSink {
public:
    void record(std::string_view s) override { bytes += s.size() + 2; }
    void rejected(const OutOfRange&) override { ++rejected_lines; }
    std::uint64_t bytes = 0;
    std::uint64_t rejected_lines = 0;  // lines with a value outside its range (none in generated files)
};

// The 78-column record buffer of a line, as the pass makes it.
std::string record_buffer(std::string_view rec) {
    std::string s(rec.substr(0, std::min<size_t>(rec.size(), kLineWidth)));
    s.resize(kLineWidth, ' ');
    return s;
}

// ---- The data lines of the generated files, with the pass state of each.

struct ForwardLine {
    std::string line;
    double ELON, NLAT, HGT;
    int values_kind;
    double EQUIN;
};

struct InverseLine {
    std::string line;
    int fixed_orbit;
    double date_year;
    int form;
};

struct Data {
    std::vector<ForwardLine> forward;
    std::vector<InverseLine> inverse;
    std::vector<std::string> lb;
};

double lenient(std::string_view s, int col, int w) {
    try {
        return layout::read_F(s, col, w, 0);
    } catch (const layout::ConversionError&) {
        return 0.0;
    }
}

int inverse_form(std::string_view s, double date_year) {
    if (column_at(s, inverse_columns::SOLAR_LONGITUDE_POINT) == '.') return 5;
    if (column_at(s, date_columns::DAY_FRACTION_POINT) == '.') return 4;
    using namespace date_columns;
    double year = lenient(s, YEAR.first, YEAR.width), month = lenient(s, MONTH.first, MONTH.width),
           day = lenient(s, DAY.first, DAY.width);
    if (date_year >= 1900 && date_year <= 2100) year = date_year;
    if (year < 1900 || year > 2100) return 1;
    if (month <= 0 || month >= 13 || day <= 0 || day >= 32) return 2;
    return 3;
}

Data make_data(std::uint64_t lines, std::uint64_t seed) {
    Data d;
    {
        double ELON = 0, NLAT = 0, HGT = 0, EQUIN = 2000.0;
        int values_kind = 0;
        gen::generate(gen::Mode::Forward, lines, seed, [&](std::string_view rec) {
            const std::string s = record_buffer(rec);
            if (columns_hold(s, 1, "ENH=")) {
                const FreeNumbers g = keyword_numbers(s, "ENH=", 3);
                ELON = g.v[0], NLAT = g.v[1], HGT = g.v[2];
            } else if (const std::string_view kind = field_text(s, forward_columns::KIND_MARK);
                       kind == "Ap" || kind == "Co") {
                values_kind = kind == "Ap" ? 1 : 2;
                const std::string_view equinox = field_text(s, forward_columns::EQUINOX_MARK);
                if (equinox == "(1950)") EQUIN = 1950.0;
                else if (equinox == "(2000)") EQUIN = 2000.0;
            }
            if (is_forward_data_line(s)) d.forward.push_back({s, ELON, NLAT, HGT, values_kind, EQUIN});
        });
    }
    {
        int fixed_orbit = 0;
        double date_year = 0;
        bool first = true;
        gen::generate(gen::Mode::Inverse, lines, seed, [&](std::string_view rec) {
            const std::string s = record_buffer(rec);
            if (first) {
                first = false;
                return;
            }
            if (is_inverse_data_line(s)) {
                d.inverse.push_back({s, fixed_orbit, date_year, inverse_form(s, date_year)});
                return;
            }
            if (columns_hold(s, 1, "ORBIT=FIX")) fixed_orbit = 1;
            if (columns_hold(s, 1, "DATE=")) date_year = keyword_numbers(s, "DATE=", 1).v[0];
        });
    }
    gen::generate(gen::Mode::Lb, lines, seed, [&](std::string_view rec) {
        const std::string s = record_buffer(rec);
        if (is_lb_data_line(s)) d.lb.push_back(s);
    });
    return d;
}

Data& data() {
    static Data d = make_data(env_u64("KAT_BENCH_LINES", 1000000), env_u64("KAT_BENCH_SEED", 1));
    return d;
}

// Instants spread over 1950-2030 and targets for the searches.
std::vector<UtInstant> instants() {
    std::vector<UtInstant> v;
    gen::Rng r(7);
    for (int k = 0; k < 4096; ++k)
        v.push_back({double(r.integer(1950, 2030)), double(r.integer(1, 12)), double(r.integer(1, 28)),
                     double(r.integer(0, 23)), double(r.integer(0, 59)), double(r.integer(0, 59))});
    return v;
}

struct Target {
    double year, slong;
};

// A catalogue's years: most from a few dozen common years, the rest spread
// over 1900-2100 (as the generated inverse files).
std::vector<Target> search_targets(std::size_t n) {
    std::vector<Target> v;
    gen::Rng r(11);
    std::vector<int> common;
    for (int k = 0; k < 30; ++k) common.push_back(r.integer(1950, 2030));
    for (std::size_t k = 0; k < n; ++k) {
        const int y = r.chance(0.7) ? common[size_t(r.integer(0, 29))] : r.integer(1900, 2100);
        v.push_back({double(y), r.uniform(0.0, 360.0)});
    }
    return v;
}

// ---- Benchmarks

void BM_sun_position(benchmark::State& state) {
    const double eqx = double(state.range(0));
    const auto t = instants();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sun_position(eqx, t[k]));
        k = (k + 1) & 4095;
    }
}

void BM_sun_longitude(benchmark::State& state) {
    const auto t = instants();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sun_longitude(Equinox::J2000, t[k]));
        k = (k + 1) & 4095;
    }
}

void BM_solar_date_of_longitude(benchmark::State& state) {
    const auto t = search_targets(4096);
    size_t k = 0;
    for (auto _ : state) {
        const Target& x = t[k];
        benchmark::DoNotOptimize(solar_date_of_longitude(Equinox::J2000, 0, int(x.year + 0.5), x.slong, x.year));
        k = (k + 1) & 4095;
    }
}

void BM_SolarDateSearch(benchmark::State& state) {
    const auto t = search_targets(1 << 20);
    SolarDateSearch search;
    size_t k = 0;
    for (auto _ : state) {
        const Target& x = t[k];
        benchmark::DoNotOptimize(search.find(Equinox::J2000, 0, int(x.year + 0.5), x.slong, x.year));
        k = (k + 1) & ((1 << 20) - 1);
    }
}

struct NullPass {
    NullConsole console;
    NullWriter writer;
    PassContext ctx{console};
    NullPass() { ctx.out = &writer; }
};

// The pass state of a forward line's file: the beginning point and the kind
// and equinox of its values known.
void set_forward_state(PassState& st, const ForwardLine& f) {
    st.site_known = 1;
    st.values_kind = f.values_kind;
    st.ELON = f.ELON;
    st.NLAT = f.NLAT;
    st.HGT = f.HGT;
    st.EQUIN = f.EQUIN;
}

void BM_forward_data_line(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::vector<const ForwardLine*> lines;
    for (const ForwardLine& f : data().forward)
        if (f.values_kind == kind) lines.push_back(&f);
    NullPass p;
    size_t k = 0;
    for (auto _ : state) {
        const ForwardLine& f = *lines[k];
        set_forward_state(p.ctx.st, f);
        forward_data_line(p.ctx, f.line);
        if (++k == lines.size()) k = 0;
    }
    benchmark::DoNotOptimize(p.writer.bytes);
}

void BM_reduce_meteor(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::vector<std::pair<MeteorFields, const ForwardLine*>> lines;
    for (const ForwardLine& f : data().forward)
        if (f.values_kind == kind && lines.size() < 100000) lines.push_back({read_meteor(f.line), &f});
    size_t k = 0;
    for (auto _ : state) {
        const auto& [m, f] = lines[k];
        benchmark::DoNotOptimize(reduce_meteor(m, f->ELON, f->NLAT, f->HGT,
                                                kind == 1 ? RadiantKind::Apparent : RadiantKind::Geocentric, f->EQUIN));
        if (++k == lines.size()) k = 0;
    }
}

void BM_result_line(benchmark::State& state) {
    std::vector<std::pair<std::string, ForwardReduction>> lines;
    for (const ForwardLine& f : data().forward) {
        if (lines.size() >= 20000) break;
        MeteorReduction v = reduce_meteor(read_meteor(f.line), f.ELON, f.NLAT, f.HGT,
                                        f.values_kind == 1 ? RadiantKind::Apparent : RadiantKind::Geocentric, f.EQUIN);
        if (v.result.status == ReductionStatus::Ok) lines.push_back({f.line, v.result});
    }
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(result_line(lines[k].first, lines[k].second));
        if (++k == lines.size()) k = 0;
    }
}

void BM_read_meteor(benchmark::State& state) {
    const auto& lines = data().forward;
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_meteor(lines[k].line));
        if (++k == lines.size()) k = 0;
    }
}

// Every line of one input form, once each, with one search object as a pass has.
void BM_predict_inverse_line(benchmark::State& state, int form) {
    std::vector<const InverseLine*> lines;
    for (const InverseLine& l : data().inverse)
        if (l.form == form) lines.push_back(&l);
    SolarLongitudeSearch search;
    NullSink sink;
    std::string LINE;
    size_t k = 0;
    for (auto _ : state) {
        const InverseLine& l = *lines[k];
        LINE = l.line;
        predict_inverse_line(LINE, l.fixed_orbit, l.date_year, search, sink);
        if (++k == lines.size()) k = 0;
    }
    benchmark::DoNotOptimize(sink.bytes);
}

void BM_node_crossing_solutions(benchmark::State& state) {
    gen::Rng r(3);
    std::vector<std::array<double, 5>> orbits;
    for (int k = 0; k < 4096; ++k)
        orbits.push_back({r.uniform(0.1, 1.2), r.uniform(0.05, 1.5), r.uniform(0, 360), r.uniform(0, 360),
                          r.uniform(0, 180)});
    size_t k = 0;
    for (auto _ : state) {
        const auto& o = orbits[k];
        benchmark::DoNotOptimize(node_crossing_solutions(o[0], o[1], o[2], o[3], o[4]));
        k = (k + 1) & 4095;
    }
}

void BM_solution_at_solar_longitude(benchmark::State& state) {
    gen::Rng r(5);
    std::vector<std::array<double, 6>> orbits;
    for (int k = 0; k < 4096; ++k)
        orbits.push_back({r.uniform(0.1, 1.2), r.uniform(0.05, 1.5), r.uniform(0, 360), r.uniform(0, 360),
                          r.uniform(0, 180), r.uniform(0, 360)});
    size_t k = 0;
    for (auto _ : state) {
        const auto& o = orbits[k];
        benchmark::DoNotOptimize(solution_at_solar_longitude(o[0], o[1], o[2], o[3], o[4], o[5]));
        k = (k + 1) & 4095;
    }
}

void BM_perihelion_line(benchmark::State& state) {
    const int notation = int(state.range(0));  // 0 hms, 1 day fraction, 2 solar longitude
    std::vector<const std::string*> lines;
    for (const std::string& s : data().lb) {
        int n = 0;
        if (column_at(s, lb_columns::SOLAR_LONGITUDE_POINT) == '.') n = 2;
        else if (column_at(s, date_columns::DAY_FRACTION_POINT) == '.') n = 1;
        if (n == notation && lines.size() < 100000) lines.push_back(&s);
    }
    std::string out;
    size_t k = 0;
    for (auto _ : state) {
        perihelion_line(*lines[k], out);
        benchmark::DoNotOptimize(out.data());
        if (++k == lines.size()) k = 0;
    }
}

void BM_perihelion_direction(benchmark::State& state) {
    gen::Rng r(9);
    std::vector<std::array<double, 3>> el;
    for (int k = 0; k < 4096; ++k) el.push_back({r.uniform(0, 360), r.uniform(0, 360), r.uniform(0, 180)});
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(perihelion_direction(el[k][0], el[k][1], el[k][2]));
        k = (k + 1) & 4095;
    }
}

void BM_append_F(benchmark::State& state) {
    gen::Rng r(13);
    std::vector<double> v;
    for (int k = 0; k < 4096; ++k) v.push_back(r.uniform(-90.0, 360.0));
    std::string out;
    size_t k = 0;
    for (auto _ : state) {
        out.clear();
        layout::append_F(out, v[k], 6, 1);
        benchmark::DoNotOptimize(out.data());
        k = (k + 1) & 4095;
    }
}

// ---- The computation of whole passes: every data line once, in order.

// In a build with KAT_MATH_COUNTS: the calls of each elementary function per
// data line of the pass, as counters "<function>_per_line" (since `before`),
// and for the functions with a fast first step the share of their calls that
// it declined ("<function>_slow_share").
void count_math_calls(benchmark::State& state, const portable_math::CallCounts& before, std::size_t lines) {
    const portable_math::CallCounts after = portable_math::call_counts();
    for (int f = 0; f < static_cast<int>(portable_math::Function::Count); ++f) {
        const std::uint64_t n = after.calls[f] - before.calls[f];
        if (n == 0) continue;
        const std::string name = portable_math::kFunctionNames[f];
        state.counters[name + "_per_line"] = double(n) / (double(lines) * double(state.iterations()));
        const auto fn = static_cast<portable_math::Function>(f);
        if (fn == portable_math::Function::Asin || fn == portable_math::Function::Acos ||
            fn == portable_math::Function::Atan || fn == portable_math::Function::Atan2)
            state.counters[name + "_slow_share"] = double(after.slow[f] - before.slow[f]) / double(n);
    }
}

void BM_pass_forward(benchmark::State& state) {
    const portable_math::CallCounts before = portable_math::call_counts();
    for (auto _ : state) {
        NullPass p;
        for (const ForwardLine& f : data().forward) {
            set_forward_state(p.ctx.st, f);
            forward_data_line(p.ctx, f.line);
        }
        benchmark::DoNotOptimize(p.writer.bytes);
    }
    count_math_calls(state, before, data().forward.size());
    state.counters["ns_per_line"] = benchmark::Counter(double(data().forward.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = double(data().forward.size());
}

void BM_pass_inverse(benchmark::State& state) {
    std::string LINE;
    const portable_math::CallCounts before = portable_math::call_counts();
    for (auto _ : state) {
        SolarLongitudeSearch search;
        NullSink sink;
        for (const InverseLine& l : data().inverse) {
            LINE = l.line;
            predict_inverse_line(LINE, l.fixed_orbit, l.date_year, search, sink);
        }
        benchmark::DoNotOptimize(sink.bytes);
    }
    count_math_calls(state, before, data().inverse.size());
    state.counters["ns_per_line"] = benchmark::Counter(double(data().inverse.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = double(data().inverse.size());
}

void BM_pass_lb(benchmark::State& state) {
    std::string out;
    const portable_math::CallCounts before = portable_math::call_counts();
    for (auto _ : state) {
        NullWriter w;
        for (const std::string& s : data().lb) {
            perihelion_line(s, out);
            w.record(out);
        }
        benchmark::DoNotOptimize(w.bytes);
    }
    count_math_calls(state, before, data().lb.size());
    state.counters["ns_per_line"] = benchmark::Counter(double(data().lb.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = double(data().lb.size());
}

}  // namespace

// ---- The elementary functions, the core's against the C library's.

// 4096 argument pairs of one range: angles of a few turns (sin, cos, sin_cos,
// tan), [-1, 1] (asin, acos), [-10, 10] (atan), directions of every quadrant
// (atan2, hypot).
enum class Domain { Angles, Unit, Slopes, Plane };
const std::vector<std::pair<double, double>>& elementary_arguments(Domain d) {
    static const auto make = [](Domain domain) {
        std::vector<std::pair<double, double>> v(4096);
        std::uint64_t s = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(domain);
        auto uniform = [&s] {  // in [-1, 1)
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(s >> 11) * 0x1p-52 - 1.0;
        };
        const double scale = domain == Domain::Angles ? 20.0 : domain == Domain::Slopes ? 10.0 : 1.0;
        for (auto& p : v) p = {scale * uniform(), uniform()};
        return v;
    };
    static const std::vector<std::pair<double, double>> sets[] = {make(Domain::Angles), make(Domain::Unit),
                                                                  make(Domain::Slopes), make(Domain::Plane)};
    return sets[static_cast<int>(d)];
}

void BM_elementary(benchmark::State& state, double (*f)(double, double), Domain domain) {
    const auto& args = elementary_arguments(domain);
    std::size_t k = 0;
    double sum = 0;
    for (auto _ : state) {
        sum += f(args[k].first, args[k].second);
        k = (k + 1) & 4095;
    }
    benchmark::DoNotOptimize(sum);
}

namespace pm = portable_math;
double kat_sin(double a, double) { return pm::sin(a); }
double kat_cos(double a, double) { return pm::cos(a); }
double kat_sin_cos(double a, double) {
    const pm::SinCos r = pm::sin_cos(a);
    return r.sin + r.cos;
}
double kat_tan(double a, double) { return pm::tan(a); }
double kat_asin(double a, double) { return pm::asin(a); }
double kat_acos(double a, double) { return pm::acos(a); }
double kat_atan(double a, double) { return pm::atan(a); }
double kat_atan2(double y, double x) { return pm::atan2(y, x); }
double kat_hypot(double x, double y) { return pm::hypot(x, y); }
double libc_sin(double a, double) { return std::sin(a); }
double libc_cos(double a, double) { return std::cos(a); }
double libc_sin_cos(double a, double) {
    double s, c;
    ::sincos(a, &s, &c);
    return s + c;
}
double libc_tan(double a, double) { return std::tan(a); }
double libc_asin(double a, double) { return std::asin(a); }
double libc_acos(double a, double) { return std::acos(a); }
double libc_atan(double a, double) { return std::atan(a); }
double libc_atan2(double y, double x) { return std::atan2(y, x); }
double libc_hypot(double x, double y) { return std::hypot(x, y); }

BENCHMARK_CAPTURE(BM_elementary, sin, kat_sin, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, sin_libc, libc_sin, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, cos, kat_cos, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, cos_libc, libc_cos, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, sin_cos, kat_sin_cos, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, sin_cos_libc, libc_sin_cos, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, tan, kat_tan, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, tan_libc, libc_tan, Domain::Angles);
BENCHMARK_CAPTURE(BM_elementary, asin, kat_asin, Domain::Unit);
BENCHMARK_CAPTURE(BM_elementary, asin_libc, libc_asin, Domain::Unit);
BENCHMARK_CAPTURE(BM_elementary, acos, kat_acos, Domain::Unit);
BENCHMARK_CAPTURE(BM_elementary, acos_libc, libc_acos, Domain::Unit);
BENCHMARK_CAPTURE(BM_elementary, atan, kat_atan, Domain::Slopes);
BENCHMARK_CAPTURE(BM_elementary, atan_libc, libc_atan, Domain::Slopes);
BENCHMARK_CAPTURE(BM_elementary, atan2, kat_atan2, Domain::Plane);
BENCHMARK_CAPTURE(BM_elementary, atan2_libc, libc_atan2, Domain::Plane);
BENCHMARK_CAPTURE(BM_elementary, hypot, kat_hypot, Domain::Plane);
BENCHMARK_CAPTURE(BM_elementary, hypot_libc, libc_hypot, Domain::Plane);

BENCHMARK(BM_sun_position)->Arg(0)->Arg(1950)->Arg(2000);
BENCHMARK(BM_sun_longitude);
BENCHMARK(BM_solar_date_of_longitude);
BENCHMARK(BM_SolarDateSearch);
BENCHMARK(BM_forward_data_line)->ArgName("kind")->Arg(1)->Arg(2);
BENCHMARK(BM_reduce_meteor)->ArgName("kind")->Arg(1)->Arg(2);
BENCHMARK(BM_read_meteor);
BENCHMARK(BM_result_line);
BENCHMARK(BM_node_crossing_solutions);
BENCHMARK(BM_solution_at_solar_longitude);
BENCHMARK(BM_perihelion_line)->ArgName("notation")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_perihelion_direction);
BENCHMARK(BM_append_F);
BENCHMARK(BM_pass_forward)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_pass_inverse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_pass_lb)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // predict_inverse_line per input form: every line of the form in the file once, in file
    // order, with a fresh search object (the searches' tables fill as in a
    // pass).
    for (int form = 1; form <= 5; ++form) {
        std::int64_t count = 0;
        for (const InverseLine& l : data().inverse) count += l.form == form;
        if (count == 0) continue;
        benchmark::RegisterBenchmark(("BM_predict_inverse_line/form:" + std::to_string(form)).c_str(),
                                     [form](benchmark::State& st) { BM_predict_inverse_line(st, form); })
            ->Iterations(count);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
