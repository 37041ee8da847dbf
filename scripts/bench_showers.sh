#!/usr/bin/env bash
# Benchmark of the shower association (`kat --showers`): the CPU time per
# orbit line of whole runs on the orbits of a generated forward file
# (KAT_SHOWERS_LINES data lines, default 20000, reduced by `kat` first), each
# orbit compared with every solution of the shipped IAU MDC list, with one
# job, for each criterion at its usual threshold (D_SH 0.2, D_D 0.105,
# D_H 0.25). Median [min-max] of KAT_BENCH_RUNS runs (default 5).
#
# With KAT_SHOWERS_BASELINE=/path/to/another/kat (a build of another tree,
# for example the commit before a change), that program runs the same
# association back to back with this one in each round: its time, and the
# ratio baseline / this per round; the two .shw files must be the same bytes.
# The load average is printed beside the figures: on a busy machine the
# times are longer, the ratio measured in the same rounds less so.
#
#   scripts/bench_showers.sh              build (Release, in build-bench), measure
#   KAT_SHOWERS_BASELINE=/tmp/old/build-bench/kat scripts/bench_showers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

LINES=${KAT_SHOWERS_LINES:-20000}
RUNS=${KAT_BENCH_RUNS:-5}
BUILD=${KAT_BENCH_BUILD:-build-bench}
BASELINE=${KAT_SHOWERS_BASELINE:-}

echo "== build (Release, $BUILD)"
cmake -S . -B "$BUILD" -DKAT_BENCHMARKS=ON -DKAT_TESTS=OFF -DKAT_PYTHON=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target kat kat_generate >/dev/null
KAT=$(cd "$BUILD" && pwd)/kat
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== $LINES forward lines, reduced to their orbits"
"$BUILD"/kat_generate forward "$LINES" 1 "$tmp/m.txt"
(cd "$tmp" && "$KAT" --jobs 1 m.txt >/dev/null 2>&1) || true
[ -f "$tmp/m.kat" ] || { echo "no m.kat made" >&2; exit 1; }
LIST=$(pwd)/data/iau_mdc_showers.psv

# One association by program $1 with criterion $2: "cpu_s orbit_lines";
# the .shw is kept as $tmp/$3.shw.
association() {
    local prog=$1 crit=$2 keep=$3 TIMEFORMAT='%U %S'
    { time (cd "$tmp" && "$prog" --lang en --jobs 1 --showers="$crit" --shower-list="$LIST" m.kat \
        >/dev/null 2>"$tmp/err" || true); } 2>"$tmp/time.out"
    cp "$tmp/m.shw" "$tmp/$keep.shw"
    local n
    n=$(sed -n 's/.*orbit lines \([0-9]*\).*/\1/p' "$tmp/err" | tail -n 1)
    awk -v n="${n:-0}" '{ printf "%.3f %s\n", $1 + $2, n }' "$tmp/time.out"
}

# median [min-max] of a list of numbers
stats() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s %s\n", m, v[1], v[NR] }'; }

echo "== $RUNS rounds, --jobs 1 (load before: $(uptime | sed 's/.*load average: //'))"
: >"$tmp/results"
for run in $(seq 1 "$RUNS"); do
    for crit in sh:0.2 d:0.105 h:0.25; do
        read -r cpu n < <(association "$KAT" "$crit" this)
        if [ -n "$BASELINE" ]; then
            read -r cpu0 _ < <(association "$BASELINE" "$crit" base)
            cmp -s "$tmp/this.shw" "$tmp/base.shw" || { echo "the .shw files differ ($crit)" >&2; exit 1; }
        else
            cpu0=0
        fi
        echo "$crit $n $cpu $cpu0" >>"$tmp/results"
    done
done

printf '%-9s %8s %24s' criterion orbits "this ms/orbit [min-max]"
[ -n "$BASELINE" ] && printf ' %24s %20s' "baseline ms/orbit" "ratio [min-max]"
echo
for crit in sh:0.2 d:0.105 h:0.25; do
    n=$(awk -v c="$crit" '$1 == c { print $2; exit }' "$tmp/results")
    read -r m lo hi < <(awk -v c="$crit" '$1 == c && $2 > 0 { print $3 * 1e3 / $2 }' "$tmp/results" | stats)
    printf '%-9s %8s %24s' "$crit" "$n" "$(printf '%.4f [%.4f-%.4f]' "$m" "$lo" "$hi")"
    if [ -n "$BASELINE" ]; then
        read -r b blo bhi < <(awk -v c="$crit" '$1 == c && $2 > 0 { print $4 * 1e3 / $2 }' "$tmp/results" | stats)
        read -r r rlo rhi < <(awk -v c="$crit" '$1 == c && $3 > 0 { print $4 / $3 }' "$tmp/results" | stats)
        printf ' %24s %20s' "$(printf '%.4f [%.4f-%.4f]' "$b" "$blo" "$bhi")" "$(printf '%.1f [%.1f-%.1f]' "$r" "$rlo" "$rhi")"
    fi
    echo
done
echo "(CPU time, user + system, of whole runs of kat --showers over the orbit lines of m.kat, per"
echo " orbit line; the reading of the list and of m.kat included; load after: $(uptime | sed 's/.*load average: //'))"
