// moid_study: the one-dimensional MOID search (orbit_distance_minima) against
// the grid search it replaced (orbit_distance_minima_by_grid), and the time of
// a closest-approach prediction per orbit.
//
//   kat_moid_study [--orbits N] [--seed S] [--threads T] [--grid-timing K] [--scan M]
//
// Over N random orbits (tests/random_orbits.h; default 10000, seed 1) against
// the Earth's mean orbit of J2000.0:
//   1. agreement: for every orbit both searches are run (on T threads,
//      default 3) and compared: the count of local minima, and every minimum's
//      distance (sorted) within 1e-8 AU; the orbits that differ are listed
//      with both results.
//   2. time per orbit, on this thread alone: radiants_at_close_approach (the
//      public API: the Earth's orbit, one search, the radiants) for each
//      orbit, timed one by one with steady_clock; then the grid search as the
//      prediction used it (run a second time when no minimum was within
//      0.2 AU), on every K-th orbit (default 1: all of them).
//   M: the samples of the one-dimensional search in the comparison (default
//      moid_const::MOID_SCAN_SAMPLES; the timing takes the default). Printed: median,
//      quartiles, 10th and 90th percentiles and the largest, microseconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kat/moid.hpp"
#include "moid.h"
#include "random_orbits.h"

namespace {

using kat::MoidResult;
using kat::Orbit;

struct Args {
    int orbits = 10000;
    std::uint64_t seed = 1;
    int threads = 3;
    int grid_every = 1;
    int scan = kat::moid_const::MOID_SCAN_SAMPLES;
};

Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (k == "--orbits") a.orbits = static_cast<int>(v);
        else if (k == "--seed") a.seed = static_cast<std::uint64_t>(v);
        else if (k == "--threads") a.threads = static_cast<int>(std::max(1L, v));
        else if (k == "--scan") a.scan = static_cast<int>(v);
        else if (k == "--grid-timing") a.grid_every = static_cast<int>(std::max(1L, v));
        else {
            std::fprintf(stderr, "kat_moid_study: unknown option %s\n", k.c_str());
            std::exit(2);
        }
    }
    return a;
}

// Same minima: the same count, every distance within 1e-8 AU.
bool same_minima(const MoidResult& x, const MoidResult& y) {
    if (x.status != y.status || x.minima.size() != y.minima.size()) return false;
    for (std::size_t k = 0; k < x.minima.size(); ++k)
        if (!(std::fabs(x.minima[k].distance_au - y.minima[k].distance_au) <= 1e-8)) return false;
    return true;
}

void print_minima(const char* what, const MoidResult& m) {
    std::printf("    %-5s %zu:", what, m.minima.size());
    for (const auto& x : m.minima)
        std::printf(" %.10f (v %.4f, %.4f)", x.distance_au, x.a.true_anomaly_deg, x.b.true_anomaly_deg);
    std::printf("\n");
}

void print_times(const char* what, std::vector<double> us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double f) { return us[static_cast<std::size_t>(f * static_cast<double>(us.size() - 1))]; };
    std::printf("%-28s n %6zu  median %9.1f  quartiles %9.1f %9.1f  10%%-90%% %9.1f %9.1f  max %9.1f us\n", what,
                us.size(), at(0.5), at(0.25), at(0.75), at(0.1), at(0.9), us.back());
}

}  // namespace

int main(int argc, char** argv) {
    const Args args = parse(argc, argv);
    kat::testing::Rng rng{args.seed};
    std::vector<Orbit> orbits(static_cast<std::size_t>(args.orbits));
    for (Orbit& o : orbits) o = kat::testing::random_moid_orbit(rng);
    const Orbit earth = kat::earth_orbit_from_ephemeris(2000.0).orbit;

    // 1. Agreement.
    std::vector<MoidResult> fast(orbits.size()), grid(orbits.size());
    {
        std::vector<std::jthread> pool;
        for (int t = 0; t < args.threads; ++t)
            pool.emplace_back([&, t] {
                for (std::size_t i = static_cast<std::size_t>(t); i < orbits.size();
                     i += static_cast<std::size_t>(args.threads)) {
                    kat::MoidOptions scan;
                    scan.scan = args.scan;
                    fast[i] = kat::orbit_distance_minima(orbits[i], earth, scan);
                    grid[i] = kat::orbit_distance_minima_by_grid(orbits[i], earth);
                }
            });
    }
    std::size_t agree = 0, same_count = 0, moid_close = 0;
    double worst = 0;
    for (std::size_t i = 0; i < orbits.size(); ++i) {
        const bool counts = fast[i].minima.size() == grid[i].minima.size();
        same_count += counts;
        if (!fast[i].minima.empty() && !grid[i].minima.empty()) {
            const double d = std::fabs(fast[i].minima[0].distance_au - grid[i].minima[0].distance_au);
            moid_close += d <= 1e-8;
            worst = std::max(worst, d);
        }
        if (same_minima(fast[i], grid[i])) {
            ++agree;
            continue;
        }
        const Orbit& o = orbits[i];
        std::printf("orbit %zu: e %.6f q %.6f peri %.4f node %.4f incl %.4f\n", i, o.e, o.q_au, o.peri_deg,
                    o.node_deg, o.incl_deg);
        print_minima("scan", fast[i]);
        print_minima("grid", grid[i]);
    }
    std::printf("orbits %zu: same minima %zu, same count %zu, MOID within 1e-8 AU %zu; largest MOID difference %.3g AU\n",
                orbits.size(), agree, same_count, moid_close, worst);

    // 2. Time per orbit.
    using clock = std::chrono::steady_clock;
    std::vector<double> api_us, grid_us;
    double sink = 0;
    for (const Orbit& o : orbits) {
        const auto t0 = clock::now();
        const kat::CloseApproachPrediction p = kat::radiants_at_close_approach(o);
        const auto t1 = clock::now();
        sink += p.moid_au;
        api_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    print_times("radiants_at_close_approach", api_us);
    for (std::size_t i = 0; i < orbits.size(); i += static_cast<std::size_t>(args.grid_every)) {
        const auto t0 = clock::now();
        MoidResult m = kat::orbit_distance_minima_by_grid(orbits[i], earth);
        if (m.minima.empty() || m.minima[0].distance_au > kat::kDefaultMaxMoidAu)
            m = kat::orbit_distance_minima_by_grid(orbits[i], earth);
        const auto t1 = clock::now();
        sink += m.minima.empty() ? 0 : m.minima[0].distance_au;
        grid_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    print_times("grid search (as before)", grid_us);
    std::printf("(checksum %.6f)\n", sink);
    return agree == orbits.size() ? 0 : 1;
}
