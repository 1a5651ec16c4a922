#!/bin/sh
# Runs test suites many times over, several at once, to find the tests that
# fail by chance: each run is its own process of the test program on its own
# virtual display, as under ctest, while the runs beside it load the machine.
# Prints a table of suite, runs and failures; the output of every failed run is
# kept. A run that runs no test fails, and a suite name that names no suite
# of the program stops the script before anything runs. Not part of
# scripts/test.sh: run it before calling a change to a window, a control, the
# render host's editor or a window test done.
#
#   scripts/soak-tests.sh [-H] [-n runs] [-j at-once] [-b build-dir] [-o out-dir] [suite ...]
#
#   -H  the host tests (tests/host/TamborelHostTests of the Release build)
#       instead of the unit tests
#   -n  runs of each suite (default 50, or TAMBOREL_SOAK_RUNS)
#   -j  runs at once (default 4, or TAMBOREL_SOAK_JOBS)
#   -b  the build directory holding the test program (default
#       TAMBOREL_SANITIZE_BUILD_DIR, else build-test-sanitize: where
#       scripts/test.sh builds and runs the unit tests; with -H
#       TAMBOREL_BUILD_DIR, else build-test)
#   -o  where the logs go (default soak/ in the build directory)
#   suite  GoogleTest suite names as the program lists them (a parameterised
#       suite with its prefix: BuiltPlugin/EditorScreenshot); default every
#       suite of the program that talks to the display (ctest label
#       "window" of the build directory)
set -eu
cd "$(dirname "$0")/.."

runs=${TAMBOREL_SOAK_RUNS:-50}
at_once=${TAMBOREL_SOAK_JOBS:-4}
build=
host=
out=

usage() {
    sed -n 's/^#   //p' "$0" >&2
    exit 2
}

while getopts Hn:j:b:o:h option; do
    case $option in
        H) host=1 ;;
        n) runs=$OPTARG ;;
        j) at_once=$OPTARG ;;
        b) build=$OPTARG ;;
        o) out=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))

if [ -n "$host" ]; then
    build=${build:-${TAMBOREL_BUILD_DIR:-build-test}}
    program=$build/tests/host/TamborelHostTests
else
    build=${build:-${TAMBOREL_SANITIZE_BUILD_DIR:-build-test-sanitize}}
    program=$build/tests/TamborelTests
fi
if [ ! -x "$program" ]; then
    echo "no test program at $program: build ${program##*/} there first" >&2
    exit 2
fi
out=${out:-$build/soak}
case $out in
    /*) ;;
    *) out=$(pwd)/$out ;;
esac
case $program in
    /*) ;;
    *) program=$(pwd)/$program ;;
esac

# The program's own suites, one a line ("BuiltPlugin/EditorScreenshot").
known=$("$program" --gtest_list_tests | sed -n 's/^\([^ #][^ ]*\)\..*/\1/p')
if [ $# -gt 0 ]; then
    suites=$*
else
    # ctest lists the tests of a label: a suite of the unit tests
    # ("  Test  #12: EditorPages"), or a case of the host tests
    # ("  Test  #3: BuiltPlugin/EditorScreenshot.ShowsEveryControlOverItsArtwork/VST3_400x300").
    # A build may hold both; the host tests that open windows carry both
    # labels, "host" and "window".
    suites_of() {
        ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p' | sed 's/\..*//' | awk '!seen[$0]++'
    }
    unit_window_suites=$(suites_of -L '^window$' -LE '^host$')
    if [ -n "$host" ]; then
        suites=$(suites_of -L '^window$' | grep -vxF -e "${unit_window_suites:-(none)}" || true)
    else
        suites=$unit_window_suites
    fi
fi
if [ -z "$suites" ]; then
    echo "no suites to run (is $build configured with tests?)" >&2
    exit 2
fi
# A name the program does not know would run nothing, and pass.
unknown=0
for suite in $suites; do
    if ! printf '%s\n' "$known" | grep -qxF "$suite"; then
        near=$(printf '%s\n' "$known" | grep -E "(^|/)$suite\$" | tr '\n' ' ' || true)
        echo "no suite $suite in $program${near:+ (did you mean: $near)}" >&2
        unknown=1
    fi
done
[ "$unknown" -eq 0 ] || exit 2

rm -rf "$out"
mkdir -p "$out/runs" "$out/failures"
results=$out/results.txt
: >"$results"

# One line per run to do; worker w of at_once takes every at_once-th line.
jobs_file=$out/jobs.txt
: >"$jobs_file"
run=1
while [ "$run" -le "$runs" ]; do
    for suite in $suites; do
        echo "$suite $run" >>"$jobs_file"
    done
    run=$((run + 1))
done

# xvfb-run -a picks the first free display number; two starting at the same
# moment (here or in another build on the machine) may pick the same one, and
# the loser's server does not start. That is no test failing: start again.
run_once() {
    suite=$1 run=$2
    name=$(printf '%s' "$suite" | tr / _)-$run
    dir=$out/runs/$name
    mkdir -p "$dir"
    attempt=1
    while :; do
        status=0
        (cd "$dir" && xvfb-run -a -s "-screen 0 2048x1536x24" \
            "$program" --gtest_filter="$suite.*" --gtest_brief=1) >"$dir/output.txt" 2>&1 || status=$?
        if [ "$status" -eq 0 ] || ! grep -q 'xvfb-run: error: Xvfb failed to start' "$dir/output.txt" || [ "$attempt" -ge 5 ]; then
            break
        fi
        attempt=$((attempt + 1))
        sleep "$attempt"
    done
    # GoogleTest passes a filter that matches nothing: a run must have run tests.
    if [ "$status" -eq 0 ] && ! grep -q '^\[==========\] [1-9][0-9]* tests\{0,1\} from .* ran\.' "$dir/output.txt"; then
        echo "tamborel-soak: the run ran no test" >>"$dir/output.txt"
        status=1
    fi
    if [ "$status" -eq 0 ]; then
        echo "$suite pass" >>"$results"
        rm -rf "$dir"
    else
        echo "$suite fail" >>"$results"
        mv "$dir" "$out/failures/$name"
        echo "FAILED: $suite (run $run), output in $out/failures/$name/output.txt" >&2
    fi
}

worker() {
    w=$1
    awk -v k="$at_once" -v w="$w" '(NR - 1) % k == w' "$jobs_file" | while read -r suite run; do
        run_once "$suite" "$run"
    done
}

# As scripts/test.sh runs the sanitizer build's tests: a report stops the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

total=$(wc -l <"$jobs_file")
echo "== $total runs ($runs of each suite), $at_once at once, logs in $out"
start=$(date +%s)
w=0
while [ "$w" -lt "$at_once" ]; do
    worker "$w" &
    w=$((w + 1))
done
wait

echo "== Done in $(($(date +%s) - start)) s"
printf '%-40s %6s %9s\n' suite runs failures
awk '{ runs[$1]++; if ($2 == "fail") failed[$1]++ }
     END { for (suite in runs) printf "%-40s %6d %9d\n", suite, runs[suite], failed[suite] }' "$results" | sort
awk '{ total++; if ($2 == "fail") fails++ } END { printf "%-40s %6d %9d\n", "all", total, fails }' "$results"
[ "$(grep -c ' fail$' "$results" || true)" -eq 0 ]
