#!/usr/bin/env bash
# Installs the Debian packages that parts of kat need: only those missing,
# nothing when everything is there. This is the one list of the project's
# Debian packages; the README's commands and .ci/run call it.
#
#   scripts/setup.sh PURPOSE...
#
#   build    the program: cmake, make, g++ (and gcc, which it brings, for ERFA's C: the
#            modern model's IAU routines, compiled from third_party/erfa; iconv's
#            Shift-JIS tables come with libc6) and Boost.Odeint (libboost-dev,
#            header-only: the orbit integrator's steppers)
#   tests    the program and its GoogleTest suites
#   bench    scripts/bench.sh: Google Benchmark, and `time` for the peak memory
#   fuzz     the libFuzzer targets run by .ci/run: clang with its fuzzer runtime
#   python   the Python module (python/), its tests, scripts/bench_python.py and
#            scripts/accuracy.py (matplotlib; python3-erfa for the independent
#            checks of the modern model; pandas for the tests of the tables;
#            pip, setuptools and wheel for `pip install .`) (optional)
#   windows  the Windows cross-build, its tests run under Wine (optional; scripts/windows.sh)
#
# Installs with apt-get when run as root, with sudo apt-get otherwise. When a
# package of a required purpose is missing and cannot be installed, the
# packages are named and the status is 1. An optional purpose whose packages
# cannot be installed is skipped with a one-line notice, status 0: a missing
# optional part never stops the rest.
set -euo pipefail

build_packages="cmake make g++ libboost-dev"
declare -A packages=(
    [build]="$build_packages"
    [tests]="$build_packages libgtest-dev"
    [bench]="$build_packages libbenchmark-dev time"
    [fuzz]="$build_packages clang libclang-rt-dev"
    [python]="pybind11-dev python3-pybind11 python3-numpy python3-dev python3-pytest python3-matplotlib python3-erfa python3-distributed python3-pandas python3-pip python3-setuptools python3-wheel"
    [windows]="g++-mingw-w64-x86-64-posix wine"
)
declare -A optional=([python]=1 [windows]=1)

me="scripts/setup.sh"
usage() {
    echo "usage: $me PURPOSE...   (PURPOSE: build tests bench fuzz python windows)" >&2
    exit 2
}
[ $# -gt 0 ] || usage
for purpose in "$@"; do
    [ -n "${packages[$purpose]+set}" ] || usage
done

# Outside Debian nothing can be checked: say what to look for and let the
# build report what is really missing.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    for purpose in "$@"; do
        echo "$me: no dpkg-query/apt-get here, not checked; $purpose needs (Debian names): ${packages[$purpose]}" >&2
    done
    exit 0
fi

# The packages of the list that are not installed.
missing_of() {
    local p out=()
    for p in $1; do
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || out+=("$p")
    done
    echo "${out[*]}"
}

# Required and optional purposes apart: the required packages go in one
# transaction, each optional purpose in one of its own, so that an optional
# package that cannot be had never stops the required ones.
required=()
optional_purposes=()
declare -A optional_missing=()
for purpose in "$@"; do
    m=$(missing_of "${packages[$purpose]}")
    [ -n "$m" ] || continue
    if [ -n "${optional[$purpose]+set}" ]; then
        [ -n "${optional_missing[$purpose]+set}" ] || optional_purposes+=("$purpose")
        optional_missing[$purpose]=$m
    else
        for p in $m; do
            [[ " ${required[*]} " == *" $p "* ]] || required+=("$p")
        done
    fi
done
[ ${#required[@]} -gt 0 ] || [ ${#optional_purposes[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
    apt=(env DEBIAN_FRONTEND=noninteractive apt-get) how="apt-get"
elif command -v sudo >/dev/null 2>&1; then
    apt=(sudo DEBIAN_FRONTEND=noninteractive apt-get) how="sudo apt-get"
else
    apt=() how=""
fi

updated=
# Installs the packages given (names as arguments) with apt-get as root or
# through sudo; status 0 when every one of them is installed afterwards. The
# package lists are fetched once per run.
install_packages() {
    [ -n "$how" ] || return 1
    if [ -z "$updated" ]; then
        "${apt[@]}" update -qq || true
        updated=1
    fi
    "${apt[@]}" -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$@" || true
    [ -z "$(missing_of "$*")" ]
}

if [ ${#required[@]} -gt 0 ]; then
    [ -z "$how" ] || echo "$me: installing ${required[*]}"
    if ! install_packages "${required[@]}"; then
        echo "$me: missing Debian packages that could not be installed (${how:-not root and no sudo}${how:+ failed}): ${required[*]}" >&2
        echo "$me: install them as root (apt-get install ${required[*]}), then run the command again" >&2
        exit 1
    fi
fi
# An optional part is installed quietly: when that fails, one line says so.
for purpose in "${optional_purposes[@]}"; do
    m=${optional_missing[$purpose]}
    [ -z "$how" ] || echo "$me: installing the $purpose part's $m"
    # shellcheck disable=SC2086  # a list of package names
    install_packages $m >/dev/null 2>&1 ||
        echo "$me: $purpose part skipped, missing Debian packages that could not be installed (${how:-not root and no sudo}${how:+ failed}): $m" >&2
done
exit 0
