#!/usr/bin/env bash
# The Windows program, built and tested on Linux:
#   1. cross-compiles kat.exe and the GoogleTest suites with MinGW-w64
#      (cmake/toolchain-mingw64.cmake; GoogleTest itself from the sources of
#      Debian's libgtest-dev; ERFA from the release in third_party/erfa,
#      cmake/erfa.cmake), statically linked: kat.exe may need no DLL but
#      those of Windows, takes no mathematical function from them nor from
#      MinGW's own libraries, and holds no fused multiply-add;
#   2. runs the suites under Wine (headless, a private prefix in build-win),
#      among them tests/modern_platform_test.cpp, whose digests of the
#      modern model were recorded on Linux;
#   3. runs kat.exe under Wine and the Linux program side by side on the
#      examples, on generated files of every mode, on generated files in the
#      modern model (MODEL=MODERN), on a dust-trail study (TRAIL: two trails
#      of 55P/Tempel-Tuttle followed for a century, about 10 s) and on
#      dialogues (a typed file name,
#      manual entry in both modes), and compares every byte of the result
#      files, the exit statuses and the console text (line ends apart: the
#      Windows console's lines end in CR LF);
#   4. packs build-win/kat-VERSION-windows-x86_64.zip: kat.exe, the examples,
#      the shower list (share/kat/iau_mdc_showers.psv, read by --showers),
#      a short English and Japanese README (packaging/windows) and ERFA's
#      licence (ERFA-LICENSE.txt).
#
#   scripts/windows.sh
#
# Needs the packages of `scripts/setup.sh windows tests` (MinGW-w64, Wine,
# the GoogleTest sources, cmake, g++). Lines per generated file:
# KAT_WINDOWS_LINES (1000000), for each of two seeds; of them the first
# KAT_WINDOWS_MODERN_LINES (50000) of seed 1's forward file again in the
# modern model (about 0.2 ms a line: every line computes the IAU 2006/2000A
# precession-nutation), and a fiftieth of that many of its inverse file as
# METHOD=MOID lines against the Earth's osculating orbit (about 7 ms a line).
# Build trees: build-win (Windows), build-winref (the Linux program compared
# with).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=$root/build-win
ref=$root/build-winref
lines=${KAT_WINDOWS_LINES:-1000000}
modern_lines=${KAT_WINDOWS_MODERN_LINES:-50000}
[ "$modern_lines" -le "$lines" ] || modern_lines=$lines
me=scripts/windows.sh
started=$SECONDS

step() { echo "== $* ($((SECONDS - started)) s)"; }
fail() { echo "$me: $*" >&2; exit 1; }
trap 'echo "$me: failed at line $LINENO" >&2' ERR

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump \
    x86_64-w64-mingw32-strip wine cmake g++ iconv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh windows tests installs it)"
done
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "the GoogleTest sources are missing (scripts/setup.sh tests installs libgtest-dev)"

# Wine without a display, without its own messages, in a prefix of its own;
# the first start creates the prefix (wineboot), once.
export WINEPREFIX=$win/wineprefix WINEARCH=win64 WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$win"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "creating the Wine prefix"
    wineboot -i >"$win/wineboot.log" 2>&1 || { cat "$win/wineboot.log"; fail "wineboot failed"; }
fi
# One server and one set of Wine's own background processes (started here,
# away from the outputs compared) for all the runs below; stopped at the end.
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true

step "GoogleTest for Windows"
if [ ! -f "$win/googletest/lib/libgtest.a" ]; then
    cmake -S /usr/src/googletest -B "$win/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$win/googletest" >/dev/null
    cmake --build "$win/googletest-build" -j2 >/dev/null
    cmake --install "$win/googletest-build" >/dev/null
fi

step "kat.exe and the test suites (MinGW-w64)"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DGTest_DIR="$win/googletest/lib/cmake/GTest" -DKAT_PYTHON=OFF >/dev/null
cmake --build "$win" -j2
exe=$win/kat.exe

# Only the DLLs of Windows itself, and no mathematical function taken from
# the C runtime's DLL (core/portable_math.cpp computes them).
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "kat.exe needs: $(echo $dlls)"
for dll in $dlls; do
    case "${dll,,}" in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-* | advapi32.dll | user32.dll | shell32.dll | ntdll.dll | bcrypt.dll) ;;
        *) fail "kat.exe needs $dll, which Windows does not have: link it statically" ;;
    esac
done
# Those of core/portable_math.cpp, and the other transcendental functions,
# which msvcrt.dll (cosh, sinh...) computes as differently.
math=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/DLL Name:/,/^$/p' | awk 'NF >= 3 {print $NF}' |
    grep -xE '(sin|cos|tan|sincos|asin|acos|atan|atan2|hypot|exp|exp2|expm1|log|log10|log2|log1p|pow|cbrt|sinh|cosh|tanh|asinh|acosh|atanh|erf|erfc|lgamma|tgamma)[fl]?' || true)
[ -z "$math" ] || fail "kat.exe takes $(echo $math) from a DLL: the results would depend on the Windows version"
# Nor from MinGW's static libraries (libmingwex has sin, cos, sincos and
# atan2 of its own, on the x87): the core calls core/portable_math.cpp by
# name and ERFA is compiled to call it too (core/erfa_math.h), so no
# instruction of kat.exe refers to a function of those names or to an import
# of one. (The test programs may: some compare with the C library's
# functions on purpose.)
calls=$(x86_64-w64-mingw32-objdump -d "$exe" |
    grep -oE '[[:space:]]<(__imp_)?(sin|cos|tan|sincos|asin|acos|atan|atan2|hypot)>$' | sort | uniq -c || true)
[ -z "$calls" ] || fail "kat.exe calls the C libraries' $(echo $calls): a call of the core or of ERFA escaped core/portable_math.cpp"
# No fused multiply-add (-ffp-contract=off for C and C++, no -march that
# has it): a fused product rounds once where the Linux program rounds twice.
# Only the fused kernels of core/portable_math_fused.cpp (namespace
# kat::portable_math::fused) hold some: their fused operations give the exact
# error of a product, the same number as the plain kernels compute.
fma=$(x86_64-w64-mingw32-objdump -d "$exe" |
    awk '/^[0-9a-f]+ <.*>:$/ { fn = $2 } /[[:space:]]v?fn?m(add|sub)[0-9][0-9][0-9]|vfmaddsub|vfmsubadd/ && fn !~ /portable_math5fused/ { n++ } END { print n + 0 }')
[ "$fma" = 0 ] || fail "kat.exe holds $fma fused multiply-add instructions outside the fused kernels"

step "test suites under Wine"
# Not here: consumer_of_the_installed_package builds a program against the
# installed package and starts it directly, which a cross build cannot.
# A hang fails the run after 10 minutes.
echo "not run under Wine: consumer_of_the_installed_package (see $me)"
ctest --test-dir "$win" -j2 --timeout 600 --output-on-failure -E '^consumer_of_the_installed_package$'

step "the Linux program and the generator"
cmake -S . -B "$ref" -DKAT_TESTS=OFF -DKAT_PYTHON=OFF >/dev/null
cmake --build "$ref" -j2 --target kat >/dev/null
g++ -std=c++20 -O2 -ffp-contract=off -I tools tools/generate.cpp -o "$ref/kat_generate"

# ---- Byte comparison --------------------------------------------------------------
cmp_dir=$win/compare
rm -rf "$cmp_dir"
mkdir -p "$cmp_dir/inputs"
cp examples/*.txt "$cmp_dir/inputs/"
for seed in 1 2; do
    for mode in forward inverse lb; do
        "$ref/kat_generate" "$mode" "$lines" "$seed" "$cmp_dir/inputs/$mode-$seed.txt"
    done
done
# The modern model: the first lines of seed 1's forward file below a
# MODEL=MODERN line, and of its inverse file below MODEL=MODERN and
# METHOD=MOID (the closest approach to the Earth's osculating orbit at the
# epoch of each DATE= line).
modern_input() {  # modern_input MODE LINES KEYWORDS...
    local mode=$1 count=$2
    shift 2
    { head -n 1 "$cmp_dir/inputs/$mode-1.txt"
      printf '%s\r\n' "$@"
      head -n "$((count + 1))" "$cmp_dir/inputs/$mode-1.txt" | tail -n +2; } >"$cmp_dir/inputs/$mode-modern.txt"
}
modern_input forward "$modern_lines" MODEL=MODERN
modern_input inverse "$((modern_lines / 50))" MODEL=MODERN METHOD=MOID
# A dust-trail study: 55P/Tempel-Tuttle's 1998 orbit (JPL, with A1 and A2)
# integrated back to its returns of 1866 and 1899, and 16 meteoroids of each
# trail followed to 2002 among the planets (the dynamics' exp, log, pow and
# their kin from core/elementary.h, the same bits on both systems).
printf '%s\r\n' "TRAIL 55P/Tempel-Tuttle, the trails of 1866 and 1899 in 1999-2002" "EJECT= 1865 1900" \
    "YEARS= 1999 2002" "DA0= -0.05 0.35" "PARTICLES= 16" "A1= 0.1580981463194" "A2= 0.0091864159331" \
    "55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866" >"$cmp_dir/inputs/trail.txt"

files=0 result_lines=0 bytes=0 differing=0 failures=0

# run NAME STDIN FILES -- ARGS...: the same run of both programs, each in a
# folder of its own holding the input FILES; then every file the run made is
# compared byte by byte, and the exit statuses and the console text.
run() {
    local name=$1 input=$2 side f
    shift 2
    local inputs=()
    while [ "$1" != "--" ]; do
        inputs+=("$1")
        shift
    done
    shift
    for side in linux windows; do
        rm -rf "${cmp_dir:?}/$side"
        mkdir "$cmp_dir/$side"
        for f in "${inputs[@]}"; do cp "$cmp_dir/inputs/$f" "$cmp_dir/$side/"; done
    done
    set +e
    (cd "$cmp_dir/linux" && printf '%b' "$input" | "$ref/kat" "$@" >../linux.out 2>../linux.err; echo $? >../linux.status)
    (cd "$cmp_dir/windows" && printf '%b' "$input" | timeout 600 wine "$exe" "$@" >../windows.out 2>../windows.err; echo $? >../windows.status)
    set -e
    local made=0 base other size_l size_w diff_bytes
    for f in "$cmp_dir/linux"/*; do
        base=${f##*/}
        [ -f "$cmp_dir/inputs/$base" ] && continue
        made=$((made + 1))
        other=$cmp_dir/windows/$base
        if [ ! -f "$other" ]; then
            echo "$name: $base made by the Linux program only"
            failures=$((failures + 1))
            continue
        fi
        size_l=$(stat -c %s "$f")
        size_w=$(stat -c %s "$other")
        diff_bytes=$(cmp -l "$f" "$other" 2>/dev/null | wc -l || true)
        diff_bytes=$((diff_bytes + (size_l > size_w ? size_l - size_w : size_w - size_l)))
        files=$((files + 1))
        bytes=$((bytes + size_l))
        result_lines=$((result_lines + $(tr -cd '\n' <"$f" | wc -c)))
        differing=$((differing + diff_bytes))
        if [ "$diff_bytes" -ne 0 ]; then
            echo "$name: $base differs in $diff_bytes bytes"
            cmp "$f" "$other" || true
            failures=$((failures + 1))
        fi
    done
    for f in "$cmp_dir/windows"/*; do
        base=${f##*/}
        [ -f "$cmp_dir/inputs/$base" ] || [ -f "$cmp_dir/linux/$base" ] ||
            { echo "$name: $base made by kat.exe only"; failures=$((failures + 1)); }
    done
    if [ "$(cat "$cmp_dir/linux.status")" != "$(cat "$cmp_dir/windows.status")" ]; then
        echo "$name: exit status $(cat "$cmp_dir/linux.status") on Linux, $(cat "$cmp_dir/windows.status") on Windows"
        failures=$((failures + 1))
    fi
    local stream
    for stream in out err; do
        if ! cmp -s "$cmp_dir/linux.$stream" <(tr -d '\r' <"$cmp_dir/windows.$stream"); then
            echo "$name: the console text (std$stream) differs"
            diff "$cmp_dir/linux.$stream" <(tr -d '\r' <"$cmp_dir/windows.$stream") | head -20 || true
            failures=$((failures + 1))
        fi
    done
    echo "  $name: $made result files, exit status $(cat "$cmp_dir/linux.status")"
}

step "byte comparison with the Linux program"
# The examples and the files of seed 1 with the sequential pass (--jobs 1),
# those of seed 2 with the parallel pass on more threads than cores
# (--jobs 8), on both sides.
examples=(forward.txt inverse.txt perihelion.txt)
run examples "" "${examples[@]}" -- --jobs 1 --console-encoding=utf-8 "${examples[@]}"
for seed in 1 2; do
    generated=(forward-$seed.txt inverse-$seed.txt lb-$seed.txt)
    jobs=$([ "$seed" = 1 ] && echo 1 || echo 8)
    run "generated files, seed $seed, --jobs $jobs" "" "${generated[@]}" -- --jobs "$jobs" --console-encoding=utf-8 "${generated[@]}"
done
modern=(forward-modern.txt inverse-modern.txt)
run "the modern model, $modern_lines forward and $((modern_lines / 50)) METHOD=MOID lines, --jobs 2" "" "${modern[@]}" -- --jobs 2 --console-encoding=utf-8 "${modern[@]}"
run "a dust-trail study, --jobs 2" "" trail.txt -- --jobs 2 --console-encoding=utf-8 trail.txt
run "a typed file name" "forward.txt\n" forward.txt -- --jobs 1 --console-encoding=sjis
run "manual entry, forward" "0\n1\n139.7 36.8 100\n1\n1983 1 3 17 21 35\n227.8 48.2 46.5\n" -- --jobs 1 --console-encoding=sjis
run "manual entry, inverse" "0\n2\n1989\n0.971 0.589 98.9 45.4 164.2\n" -- --jobs 1 --console-encoding=utf-8
echo "compared: $files result files, $result_lines lines, $bytes bytes; differing bytes: $differing"
[ "$failures" -eq 0 ] || fail "kat.exe and the Linux program differ ($failures differences above)"

step "the parallel pass, started again and again"
# A lost wake-up of a worker thread would hang a run now and then, not every
# time: KAT_WINDOWS_RESTARTS (20) runs of --jobs 8 on 20 000 lines of each
# mode, each given 2 minutes.
many=$cmp_dir/many
mkdir -p "$many"
for mode in forward inverse lb; do head -n 20000 "$cmp_dir/inputs/$mode-1.txt" >"$many/$mode.txt"; done
# Every run must end as the first (status 1: the generated files hold data
# lines without a result) with the same result files.
restarts=${KAT_WINDOWS_RESTARTS:-20}
for i in $(seq "$restarts"); do
    s=0
    (cd "$many" && timeout 120 wine "$exe" --jobs 8 forward.txt inverse.txt lb.txt >/dev/null 2>&1) || s=$?
    [ "$s" = 124 ] && fail "kat.exe --jobs 8 hung (run $i of $restarts)"
    [ "$s" = 1 ] || fail "kat.exe --jobs 8 ended with status $s (run $i of $restarts)"
    sums=$(cd "$many" && cat forward.kat inverse.tka lb.lb | md5sum)
    [ "$i" = 1 ] && first=$sums
    [ "$sums" = "$first" ] || fail "kat.exe --jobs 8 wrote other results in run $i than in run 1"
done
echo "  $restarts runs of kat.exe --jobs 8 on three files: none hung, all the same results"

step "an interrupted run"
# Ctrl-C while kat.exe writes a result (Wine passes SIGINT on as Ctrl-C): the
# unfinished file is deleted, the older result stays as it was, and the
# status is that of a run ended by Ctrl-C (0xC000013A; 0x3A = 58 in Unix).
stop_dir=$cmp_dir/interrupted
mkdir -p "$stop_dir"
cp "$cmp_dir/inputs/forward-1.txt" "$stop_dir/"
echo "older result" >"$stop_dir/forward-1.kat"
(cd "$stop_dir" && s=0 && { timeout 600 wine "$exe" --jobs 1 --console-encoding=utf-8 forward-1.txt >/dev/null 2>&1 ||
    s=$?; } && echo $s >status) &
for _ in $(seq 600); do
    compgen -G "$stop_dir/.forward-1.kat.*" >/dev/null && break
    sleep 0.1
done
compgen -G "$stop_dir/.forward-1.kat.*" >/dev/null || fail "kat.exe made no temporary file"
pkill -INT -f "kat.exe --jobs 1 --console-encoding=utf-8 forward-1.txt"
wait
left=$(cd "$stop_dir" && ls -A)
[ "$(cat "$stop_dir/status")" = 58 ] || fail "interrupted: exit status $(cat "$stop_dir/status"), not 58"
[ "$(cat "$stop_dir/forward-1.kat")" = "older result" ] || fail "interrupted: the older result was changed"
[ "$(echo $left)" = "forward-1.kat forward-1.txt status" ] || fail "interrupted: left behind: $(echo $left)"
echo "  interrupted: status 58, the older result kept, no temporary file"

step "the zip"
version=$(sed -n 's/^project(kat VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=kat-$version-windows-x86_64
stage=$win/package/$name
rm -rf "$win/package"
mkdir -p "$stage/examples"
cp "$exe" "$stage/kat.exe"
x86_64-w64-mingw32-strip "$stage/kat.exe"
cp examples/*.txt "$stage/examples/"
# The shower list of kat --showers, in share\kat beside kat.exe where it looks.
mkdir -p "$stage/share/kat"
cp data/iau_mdc_showers.psv "$stage/share/kat/"
# The READMEs as Windows editors read them: CR LF, the Japanese in Shift-JIS.
sed 's/$/\r/' packaging/windows/README_en.txt >"$stage/README_en.txt"
iconv -f UTF-8 -t CP932 packaging/windows/README_ja.txt | sed 's/$/\r/' >"$stage/README_ja.txt"
# ERFA's licence (3-clause BSD) asks that its notice go with the binary.
sed 's/$/\r/' third_party/erfa/LICENSE >"$stage/ERFA-LICENSE.txt"
rm -f "$win/$name.zip"
(cd "$win/package" && cmake -E tar cf "$win/$name.zip" --format=zip "$name")
echo "packed: build-win/$name.zip ($(stat -c %s "$win/$name.zip") bytes)"
step "done"
