#!/bin/sh
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on the project's code, the framework compiled
# plainly) in build-fuzz, and runs them:
#   scripts/fuzz.sh                     every target, 1,000,000 executions each
#   scripts/fuzz.sh <target>            one target, 1,000,000 executions
#   scripts/fuzz.sh <target|all> <s>    for <s> seconds each instead
# Targets: stateBlob presetFile typedValue description parameterStorm.
#
# TAMBOREL_FUZZ_WORKERS=<n> runs each target as n fuzzing processes at once on
# the same corpus, each doing its share of the executions (each picks up what
# the others add); the script prints every process's count and the sum. Each
# process's output is build-fuzz/logs/<target>-<i>.log. Default 1, in the
# foreground. TAMBOREL_FUZZ_RUNS=<n> sets the executions per target (default
# 1,000,000): a run resumed from build-fuzz/corpus/<target>/ goes on from
# where the last one stopped.
#
# The seed corpus tests/fuzz/corpus/<target>/ is read and never written; the
# inputs a run adds go to build-fuzz/corpus/<target>/. A crash or a broken
# property leaves build-fuzz/findings/<target>/crash-*: once fixed, add the
# file to the seed corpus (the test build replays it) and write a unit test.
# Not part of scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh --fuzz

all_targets="stateBlob presetFile typedValue description parameterStorm"
targets=${1:-all}
[ "$targets" = all ] && targets=$all_targets
seconds=${2:-}
build=${TAMBOREL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${TAMBOREL_JOBS:-$(nproc 2>/dev/null || echo 2)}

if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi

flags='-O2 -g1 -DNDEBUG'
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    -DTAMBOREL_FUZZ=ON -DTAMBOREL_BUILD_TESTS=OFF -DTAMBOREL_BUILD_PLUGIN=OFF -DTAMBOREL_LTO=OFF >/dev/null
ninja -C "$build" -j "$jobs" tamborel_fuzz_targets

workers=${TAMBOREL_FUZZ_WORKERS:-1}
if [ -n "$seconds" ]; then
    limit="-max_total_time=$seconds"
else
    runs=${TAMBOREL_FUZZ_RUNS:-1000000}
    limit="-runs=$(( (runs + workers - 1) / workers ))"
fi

for target in $targets; do
    echo "== $target"
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    # The document targets work on short documents: a whole state parses,
    # restores and writes back far more slowly than a few PARAM elements;
    # the dictionary gives them the documents' words.
    options=
    case $target in
        stateBlob | presetFile) options="-max_len=4096 -dict=tests/fuzz/parameterDocument.dict" ;;
        # A few sentences: every keyword is looked for in the whole text, so
        # the cost grows with its length, and a longer one reaches no new code.
        description) options="-max_len=256" ;;
    esac
    # Short allocation stacks and a small quarantine: the document targets
    # allocate a great deal, and a finding replays with full stacks anyway.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:malloc_context_size=4:quarantine_size_mb=16}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    run="$build/tests/fuzz/tamborel_fuzz_$target $limit $options -timeout=60 -print_final_stats=1
        -artifact_prefix=$build/findings/$target/ $build/corpus/$target tests/fuzz/corpus/$target"
    if [ "$workers" -le 1 ]; then
        # shellcheck disable=SC2086
        $run
        continue
    fi
    mkdir -p "$build/logs"
    pids=
    for worker in $(seq 1 "$workers"); do
        # shellcheck disable=SC2086
        $run >"$build/logs/$target-$worker.log" 2>&1 &
        pids="$pids $!"
    done
    # 72 is libFuzzer's code for a run interrupted (Ctrl-C, kill -INT): its
    # count so far is still printed and summed.
    failed=0
    for pid in $pids; do
        status=0
        wait "$pid" || status=$?
        [ "$status" = 0 ] || [ "$status" = 72 ] || failed=1
    done
    total=0
    for worker in $(seq 1 "$workers"); do
        log="$build/logs/$target-$worker.log"
        grep -E '^#[0-9]+ +DONE' "$log" || tail -n 20 "$log"
        count=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "process $worker: ${count:-?} executions"
        total=$((total + ${count:-0}))
    done
    echo "$target: $total executions in $workers processes"
    [ "$failed" = 0 ] || { echo "$target: a process stopped on a finding, see $build/logs/" >&2; exit 1; }
done
