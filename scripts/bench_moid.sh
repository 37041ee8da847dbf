#!/usr/bin/env bash
# Benchmark of the closest-approach (MOID) method:
#   1. kat_moid_study (bench/moid_study.cpp): on KAT_MOID_ORBITS random orbits
#      (default 10000) the one-dimensional search against the grid search
#      (count of minima, distances within 1e-8 AU), and the time per orbit on
#      one core of radiants_at_close_approach and of the grid search as the
#      prediction used it (median, quartiles, 10th-90th percentile, largest);
#   2. the parallel pass on METHOD=MOID lines: a generated inverse file of
#      KAT_MOID_LINES data lines (default 50000) below a METHOD=MOID line, and
#      the same below MODEL=MODERN (the Earth's osculating orbit at the epoch
#      of each DATE= line), each run with --jobs 1 and --jobs 2 back to back
#      in each of KAT_BENCH_RUNS rounds (default 5): wall times and the
#      speed-up per round, median [min-max];
#   3. when the Python module is built: kat.moid over KAT_MOID_PY_ORBITS
#      random orbits (default 20000) with jobs=1 and jobs=2, back to back in
#      each round: the speed-up per round, median [min-max].
# The load average is printed beside the figures: on a machine busy with
# other jobs the speed-ups are smaller than on a quiet one.
#
#   scripts/bench_moid.sh              build (Release, in build-bench), measure
#   KAT_MOID_ORBITS=2000 KAT_BENCH_RUNS=3 scripts/bench_moid.sh
set -euo pipefail
cd "$(dirname "$0")/.."

ORBITS=${KAT_MOID_ORBITS:-10000}
LINES=${KAT_MOID_LINES:-50000}
PY_ORBITS=${KAT_MOID_PY_ORBITS:-20000}
RUNS=${KAT_BENCH_RUNS:-5}
BUILD=${KAT_BENCH_BUILD:-build-bench}

echo "== build (Release, $BUILD)"
cmake -S . -B "$BUILD" -DKAT_BENCHMARKS=ON -DKAT_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target kat kat_generate kat_moid_study >/dev/null
python_built=0
if cmake --build "$BUILD" -j2 --target kat_python >/dev/null 2>&1 && ls "$BUILD"/python/kat*.so >/dev/null 2>&1; then
    python_built=1
fi
KAT=$(cd "$BUILD" && pwd)/kat
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# median [min-max] of a list of numbers, one a line
stats() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f [%.2f-%.2f]", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'; }

echo "== 1. one-dimensional search against the grid search, $ORBITS random orbits (load $(cut -d' ' -f1-3 /proc/loadavg))"
"$BUILD"/kat_moid_study --orbits "$ORBITS" | grep -v '^    \|^orbit [0-9]' || echo "(some orbits differ: run $BUILD/kat_moid_study --orbits $ORBITS for the list)"

echo "== 2. METHOD=MOID lines, --jobs 2 against --jobs 1, $LINES lines, $RUNS rounds"
"$BUILD"/kat_generate inverse "$LINES" 1 "$tmp/inverse.txt"
{ head -n 1 "$tmp/inverse.txt"; printf 'METHOD=MOID\r\n'; tail -n +2 "$tmp/inverse.txt"; } >"$tmp/moid.txt"
{ head -n 1 "$tmp/inverse.txt"; printf 'MODEL=MODERN\r\nMETHOD=MOID\r\n'; tail -n +2 "$tmp/inverse.txt"; } >"$tmp/moid_modern.txt"
wall() {  # wall JOBS FILE: seconds of one whole run
    local s e
    rm -f "$tmp"/*.tka*
    s=$(date +%s.%N)
    (cd "$tmp" && "$KAT" --jobs "$1" "$(basename "$2")" >/dev/null 2>&1) || true
    e=$(date +%s.%N)
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f\n", e - s }'
}
for file in moid moid_modern; do
    : >"$tmp/ratios"
    : >"$tmp/one"
    : >"$tmp/two"
    for _ in $(seq "$RUNS"); do
        one=$(wall 1 "$tmp/$file.txt")
        two=$(wall 2 "$tmp/$file.txt")
        echo "$one" >>"$tmp/one"
        echo "$two" >>"$tmp/two"
        awk -v a="$one" -v b="$two" 'BEGIN { printf "%.3f\n", a / b }' >>"$tmp/ratios"
    done
    printf '%-12s --jobs 1 %s s  --jobs 2 %s s  speed-up %s  (load %s)\n' "$file" "$(stats <"$tmp/one")" \
        "$(stats <"$tmp/two")" "$(stats <"$tmp/ratios")" "$(cut -d' ' -f1-3 /proc/loadavg)"
done

if [ "$python_built" = 1 ]; then
    echo "== 3. kat.moid, jobs=2 against jobs=1, $PY_ORBITS random orbits, $RUNS rounds"
    PYTHONPATH="$BUILD/python" /usr/bin/python3 - "$PY_ORBITS" "$RUNS" <<'PY'
import statistics, sys, time
import numpy as np
import kat
n, runs = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(1)
e = np.where(rng.uniform(size=n) < 0.8, rng.uniform(0, 0.99, n), rng.uniform(1, 3, n))
orbits = [e, rng.uniform(0.05, 5, n), rng.uniform(0, 360, n), rng.uniform(0, 360, n), rng.uniform(0, 180, n)]
def wall(jobs):
    t = time.perf_counter()
    r = kat.moid(*orbits, jobs=jobs)
    return time.perf_counter() - t, r
ones, twos, ratios = [], [], []
for _ in range(runs):
    a, ra = wall(1)
    b, rb = wall(2)
    assert np.array_equal(ra["moid"], rb["moid"], equal_nan=True)
    ones.append(a); twos.append(b); ratios.append(a / b)
f = lambda v: "%.3f [%.3f-%.3f]" % (statistics.median(v), min(v), max(v))
print(f"kat.moid jobs=1 {f(ones)} s ({1e6 * statistics.median(ones) / n:.1f} us an orbit)  jobs=2 {f(twos)} s  speed-up {f(ratios)}")
PY
    echo "(load $(cut -d' ' -f1-3 /proc/loadavg))"
else
    echo "== 3. the Python module is not built: no Python figures"
fi
