#!/bin/sh
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on the project's code, the framework compiled
# plainly) in build-fuzz, and runs them:
#   scripts/fuzz.sh                     every target, 1,000,000 executions each
#   scripts/fuzz.sh <target>            one target, 1,000,000 executions
#   scripts/fuzz.sh <target|all> <s>    for <s> seconds each instead
# Targets: stateBlob presetFile typedValue description parameterStorm.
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

if [ -n "$seconds" ]; then
    limit="-max_total_time=$seconds"
else
    limit="-runs=1000000"
fi

for target in $targets; do
    echo "== $target"
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    # The document targets work on short documents: a whole state parses,
    # restores and writes back at some 60 inputs a second, a few PARAM
    # elements at hundreds; the dictionary gives them the documents' words.
    options=
    case $target in
        stateBlob | presetFile) options="-max_len=4096 -dict=tests/fuzz/parameterDocument.dict" ;;
    esac
    # shellcheck disable=SC2086
    # Short allocation stacks and a small quarantine: the document targets
    # allocate a great deal, and a finding replays with full stacks anyway.
    ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:malloc_context_size=4:quarantine_size_mb=16} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        "$build/tests/fuzz/tamborel_fuzz_$target" $limit $options -timeout=60 -print_final_stats=1 \
            -artifact_prefix="$build/findings/$target/" "$build/corpus/$target" "tests/fuzz/corpus/$target"
done
