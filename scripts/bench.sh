#!/usr/bin/env bash
# Benchmark of kat: whole runs of `kat FILE` on generated files of each mode
# (1 million lines by default), against the computation alone of the same
# lines (the micro-benchmarks), in one run on one machine.
#
#   scripts/bench.sh                 build (Release, in build-bench), generate, measure
#   KAT_BENCH_LINES=200000 KAT_BENCH_RUNS=5 scripts/bench.sh
#
# Prints, per mode: lines per second of the whole run, CPU time per data line
# of the whole run and of the computation alone, their ratio, and the peak
# memory (maximum resident set); then the cost of an inverse line of each
# input form and the ratios of forms 1 and 2 to form 3; then the full table of
# micro-benchmarks. Each figure is the median of KAT_BENCH_RUNS interleaved
# runs (whole runs and computation measured back to back, so both see the
# same load: the computation of the three modes, then the whole runs of LB,
# inverse and forward), with the smallest and largest value in brackets. The whole runs
# of that table use one job (`kat --jobs 1`), the sequential pass.
#
# Then the parallel pass: the wall-time speed-up of `--jobs 2` over `--jobs 1`
# per mode (the two runs back to back in each of KAT_BENCH_RUNS rounds, the
# ratio taken per round; median [min-max]), once replacing the previous run's
# output and once writing a new one (replacing a file of a hundred megabytes
# makes the file system free its blocks, which waits for the disk on some
# systems: ext4 mounted with "discard" waits tens of milliseconds for the
# disk to discard them, in both runs alike), and the peak memory of `--jobs 2`
# on files of each of KAT_BENCH_MEMORY_LINES lines (default 100000 and
# 5000000). The load average of the machine is printed beside the figures:
# on a machine busy with other jobs the speed-up is smaller than on a quiet one.
#
# Then the core's correctly rounded sin, cos... against the C library's: the
# same tree built a second time with -DKAT_LIBC_MATH=ON (in $BUILD-libc), the
# whole runs of both programs with --jobs 1 interleaved, KAT_BENCH_RUNS
# rounds; per mode the CPU time of each and their ratio per round, median
# [min-max].  `scripts/bench.sh math` runs this comparison alone.
#
# Needs cmake, g++, libbenchmark-dev and, for the peak memory, /usr/bin/time
# (Debian package "time"; without it the times come from bash and the peak
# memory is "n/a").
set -euo pipefail
cd "$(dirname "$0")/.."

LINES=${KAT_BENCH_LINES:-1000000}
SEED=${KAT_BENCH_SEED:-1}
RUNS=${KAT_BENCH_RUNS:-3}
BUILD=${KAT_BENCH_BUILD:-build-bench}

ONLY=${1:-all}

echo "== build (Release, $BUILD; $BUILD-libc with the C library's sin, cos...)"
cmake -S . -B "$BUILD" -DKAT_BENCHMARKS=ON -DKAT_TESTS=OFF -DKAT_PYTHON=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target kat kat_generate kat_bench >/dev/null
cmake -S . -B "$BUILD-libc" -DKAT_LIBC_MATH=ON -DKAT_TESTS=OFF -DKAT_PYTHON=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD-libc" -j2 --target kat >/dev/null

KAT=$(cd "$BUILD" && pwd)/kat
KAT_LIBC=$(cd "$BUILD-libc" && pwd)/kat
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== generate $LINES lines per mode, seed $SEED"
for mode in forward inverse lb; do
    "$BUILD"/kat_generate "$mode" "$LINES" "$SEED" "$tmp/$mode.txt"
done
# Data lines: the points of each mode's data-line test.
data_lines() {
    case "$1" in
        forward) awk 'substr($0,27,1)=="." && substr($0,33,1)=="." && substr($0,42,1)=="."' "$tmp/forward.txt" | wc -l ;;
        inverse) awk 'NR>1 && substr($0,51,1)=="." && substr($0,57,1)=="." && substr($0,65,1)=="." && substr($0,71,1)=="." && substr($0,77,1)=="."' "$tmp/inverse.txt" | wc -l ;;
        lb) awk 'substr($0,65,1)=="." && substr($0,71,1)=="." && substr($0,77,1)=="."' "$tmp/lb.txt" | wc -l ;;
    esac
}
declare -A DATA TOTAL
for mode in forward inverse lb; do
    DATA[$mode]=$(data_lines "$mode")
    TOTAL[$mode]=$(wc -l <"$tmp/$mode.txt")
done

# One whole run with $JOBS threads: prints "wall_s cpu_s maxrss_kb".
JOBS=1
whole_run() {
    local file=$1
    if [ -x /usr/bin/time ]; then
        # Exit status 1 (a data line without a result) is a normal end here;
        # time then writes a line on it before its figures.
        (cd "$tmp" && /usr/bin/time -f '%e %U %S %M' -o "$tmp/time.out" "$KAT" --jobs "$JOBS" "$(basename "$file")" >/dev/null 2>&1) || true
        tail -n 1 "$tmp/time.out" | awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }'
    else
        # bash's own timing: wall, user and system time; no peak memory.
        local TIMEFORMAT='%R %U %S'
        { time (cd "$tmp" && "$KAT" --jobs "$JOBS" "$(basename "$file")" >/dev/null 2>&1 || true); } 2>"$tmp/time.out"
        awk '{ printf "%s %.3f n/a\n", $1, $2 + $3 }' "$tmp/time.out"
    fi
}

# Micro-benchmarks of the computation: CSV rows "name,cpu_ns".
micro() {
    KAT_BENCH_LINES=$LINES KAT_BENCH_SEED=$SEED "$BUILD"/kat_bench --benchmark_format=csv \
        --benchmark_filter="$1" 2>/dev/null |
        awk -F, '/^"BM_/ { gsub(/"/, "", $1); u = $5; t = $4; if (u == "ms") t *= 1e6; else if (u == "us") t *= 1e3; print $1 "," t }'
}

# median [min-max] of a list of numbers
stats() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s %s\n", m, v[1], v[NR] }'; }

# The program against the same tree with the C library's functions: CPU time
# of whole runs, --jobs 1, the two programs back to back in each round.
math_comparison() {
    echo "== the core's functions against the C library's: $RUNS interleaved rounds, --jobs 1"
    : >"$tmp/math"
    local keep=$KAT
    for run in $(seq 1 "$RUNS"); do
        for mode in forward inverse lb; do
            KAT=$keep; read -r _ cpu_ours _ < <(whole_run "$tmp/$mode.txt")
            KAT=$KAT_LIBC; read -r _ cpu_libc _ < <(whole_run "$tmp/$mode.txt")
            echo "$mode $cpu_ours $cpu_libc" >>"$tmp/math"
        done
    done
    KAT=$keep
    printf '%-8s %22s %22s %22s\n' mode "ours s [min-max]" "C library s [min-max]" "ratio [min-max]"
    for mode in forward inverse lb; do
        read -r o omin omax < <(awk -v m="$mode" '$1 == m { print $2 }' "$tmp/math" | stats)
        read -r l lmin lmax < <(awk -v m="$mode" '$1 == m { print $3 }' "$tmp/math" | stats)
        read -r r rmin rmax < <(awk -v m="$mode" '$1 == m && $3 > 0 { print $2 / $3 }' "$tmp/math" | stats)
        printf '%-8s %22s %22s %22s\n' "$mode" "$(printf '%.2f [%.2f-%.2f]' "$o" "$omin" "$omax")" \
            "$(printf '%.2f [%.2f-%.2f]' "$l" "$lmin" "$lmax")" "$(printf '%.3f [%.3f-%.3f]' "$r" "$rmin" "$rmax")"
    done
    echo "(CPU time, user + system, of whole runs on $LINES lines; ratio per round = ours / C library's;"
    echo " load: $(uptime | sed 's/.*load average: //'))"
    echo
}
if [ "$ONLY" = math ]; then
    math_comparison
    exit 0
fi

echo "== $RUNS interleaved runs"
: >"$tmp/results"
for run in $(seq 1 "$RUNS"); do
    micro 'BM_predict_inverse_line/form' | while IFS=, read -r name ns; do
        echo "micro $name $ns" >>"$tmp/results"
    done
    # The computation of each mode, then at once the whole runs, the last
    # computed first: the machine's speed drifts over seconds, so each pair
    # of a ratio is measured as close together in time as it can be.
    micro 'BM_pass_' | while IFS=, read -r name ns; do
        echo "micro $name $ns" >>"$tmp/results"
    done
    for mode in lb inverse forward; do
        read -r wall cpu rss < <(whole_run "$tmp/$mode.txt")
        echo "whole $mode $wall $cpu $rss" >>"$tmp/results"
    done
    echo "   run $run done"
done

echo
printf '%-8s %10s %12s %14s %14s %8s %16s %10s\n' mode lines "lines/s" "pass us/line" "comp us/line" ratio "ratio [min-max]" "peak MB"
for mode in forward inverse lb; do
    n=${DATA[$mode]}
    total=${TOTAL[$mode]}
    read -r wall _ _ < <(awk -v m="$mode" '$1 == "whole" && $2 == m { print $3 }' "$tmp/results" | stats)
    read -r cpu _ _ < <(awk -v m="$mode" '$1 == "whole" && $2 == m { print $4 }' "$tmp/results" | stats)
    read -r rss _ rssmax < <(awk -v m="$mode" '$1 == "whole" && $2 == m { print $5 }' "$tmp/results" | stats)
    read -r comp _ _ < <(awk -v m="BM_pass_$mode/iterations:1" '$1 == "micro" && $2 == m { print $3 }' "$tmp/results" | stats)
    # ratio of each run (same run, same load), then median and spread
    read -r ratio rmin rmax < <(paste <(awk -v m="$mode" '$1 == "whole" && $2 == m { print $4 }' "$tmp/results") \
        <(awk -v m="BM_pass_$mode/iterations:1" '$1 == "micro" && $2 == m { print $3 }' "$tmp/results") |
        awk -v n="$n" '{ print ($1 * 1e9 / n) / ($2 / n) }' | stats)
    awk -v mode="$mode" -v total="$total" -v n="$n" -v wall="$wall" -v cpu="$cpu" -v comp="$comp" \
        -v ratio="$ratio" -v rmin="$rmin" -v rmax="$rmax" -v rss="$rss" -v rssmax="$rssmax" 'BEGIN {
        peak = (rss == "n/a") ? "n/a" : sprintf("%.1f", rssmax / 1024)
        printf "%-8s %10d %12.0f %14.3f %14.3f %8.2f %16s %10s\n", mode, total, total / wall,
               cpu * 1e6 / n, comp / n / 1e3, ratio, sprintf("[%.2f-%.2f]", rmin, rmax), peak }'
done
echo "(lines/s: all lines of the file over the wall time of the whole run; pass: CPU time of the"
echo " whole run per data line; comp: CPU time of the same data lines through forward_data_line, predict_inverse_line or"
echo " perihelion_line alone; ratio = pass / comp, per run; peak: largest maximum resident set)"

echo
printf '%-14s %14s %16s\n' "inverse form" "us/line" "/ form 3 [min-max]"
for form in 1 2 3 4 5; do
    name="BM_predict_inverse_line/form:$form"
    read -r ns _ _ < <(awk -v m="$name" '$1 == "micro" && index($2, m "/") == 1 { print $3 }' "$tmp/results" | stats)
    read -r r rmin rmax < <(paste <(awk -v m="$name" '$1 == "micro" && index($2, m "/") == 1 { print $3 }' "$tmp/results") \
        <(awk '$1 == "micro" && index($2, "BM_predict_inverse_line/form:3/") == 1 { print $3 }' "$tmp/results") |
        awk '{ print $1 / $2 }' | stats)
    printf '%-14s %14.3f %16s\n' "form $form" "$(awk -v v="$ns" 'BEGIN { print v / 1e3 }')" \
        "$(printf '%.2f [%.2f-%.2f]' "$r" "$rmin" "$rmax")"
done

echo
echo "== parallel pass: --jobs 2 against --jobs 1, $RUNS interleaved rounds (load before: $(uptime | sed 's/.*load average: //'))"
: >"$tmp/jobs"
# The output of a mode (deleted before the runs that write a new one).
outputs() { echo "$tmp/$1.kat" "$tmp/$1.tka" "$tmp/$1.lb"*; }
for run in $(seq 1 "$RUNS"); do
    for mode in forward inverse lb; do
        # Replacing the previous run's output, as a rerun does; then writing
        # a new one (no older output), as a first run does.
        JOBS=1; read -r wall1 _ _ < <(whole_run "$tmp/$mode.txt")
        JOBS=2; read -r wall2 _ rss2 < <(whole_run "$tmp/$mode.txt")
        rm -f $(outputs "$mode"); JOBS=1; read -r new1 _ _ < <(whole_run "$tmp/$mode.txt")
        rm -f $(outputs "$mode"); JOBS=2; read -r new2 _ _ < <(whole_run "$tmp/$mode.txt")
        echo "$mode $wall1 $wall2 $rss2 $new1 $new2" >>"$tmp/jobs"
    done
done
printf '%-8s %10s %10s %22s %22s %10s\n' mode "jobs 1 s" "jobs 2 s" "speed-up [min-max]" "new output [min-max]" "peak MB"
for mode in forward inverse lb; do
    read -r w1 _ _ < <(awk -v m="$mode" '$1 == m { print $2 }' "$tmp/jobs" | stats)
    read -r w2 _ _ < <(awk -v m="$mode" '$1 == m { print $3 }' "$tmp/jobs" | stats)
    read -r s smin smax < <(awk -v m="$mode" '$1 == m && $3 > 0 { print $2 / $3 }' "$tmp/jobs" | stats)
    read -r n nmin nmax < <(awk -v m="$mode" '$1 == m && $6 > 0 { print $5 / $6 }' "$tmp/jobs" | stats)
    read -r _ _ rssmax < <(awk -v m="$mode" '$1 == m { print $4 }' "$tmp/jobs" | stats)
    peak=$( [ "$rssmax" = "n/a" ] && echo n/a || awk -v r="$rssmax" 'BEGIN { printf "%.1f", r / 1024 }')
    printf '%-8s %10.2f %10.2f %22s %22s %10s\n' "$mode" "$w1" "$w2" "$(printf '%.2f [%.2f-%.2f]' "$s" "$smin" "$smax")" \
        "$(printf '%.2f [%.2f-%.2f]' "$n" "$nmin" "$nmax")" "$peak"
done
echo "(wall times of the whole run on $LINES lines replacing the previous run's output, medians;"
echo " speed-up per round = jobs 1 / jobs 2; new output: the same with no older output to replace;"
echo " load after: $(uptime | sed 's/.*load average: //'))"

echo
echo "== peak memory of --jobs 2 (largest maximum resident set, MB)"
JOBS=2
for n in ${KAT_BENCH_MEMORY_LINES:-100000 5000000}; do
    line="$(printf '%9d lines' "$n")"
    for mode in forward inverse lb; do
        "$BUILD"/kat_generate "$mode" "$n" "$SEED" "$tmp/mem_$mode.txt"
        read -r wall _ rss < <(whole_run "$tmp/mem_$mode.txt")
        rm -f "$tmp/mem_$mode.txt" "$tmp"/mem_$mode.kat "$tmp"/mem_$mode.tka "$tmp"/mem_$mode.lb*
        line="$line  $mode $( [ "$rss" = "n/a" ] && echo n/a || awk -v r="$rss" 'BEGIN { printf "%.1f", r / 1024 }') (${wall} s)"
    done
    echo "$line"
done

echo
echo "== micro-benchmarks"
KAT_BENCH_LINES=$LINES KAT_BENCH_SEED=$SEED "$BUILD"/kat_bench --benchmark_filter='-BM_pass_|BM_predict_inverse_line' 2>/dev/null |
    grep -E '^(BM_|-|Benchmark)' || true

echo
math_comparison
