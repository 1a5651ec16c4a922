#!/bin/sh
# Builds and runs every test:
#   1. the host-level tests against the Release plug-in (VST3 and LV2 loaded
#      through the render host, their editors on a virtual display, the
#      Standalone, lv2info, jalv on a dummy JACK server);
#   2. the unit and editor tests (TamborelTests, ctest label "unit") under
#      AddressSanitizer + UndefinedBehaviorSanitizer, on a virtual display;
#   3. the module-activation and generator tests (an audio thread and
#      parameter threads at once) under ThreadSanitizer.
#
# TAMBOREL_JOBS sets how many compilers and tests run at once (default: the
# number of cores). The test builds leave out link-time optimisation, which only
# the shipping build (scripts/build-and-demo.sh) uses, and compile the project's
# sources in batches: each compile loads the framework's precompiled headers,
# which costs more than most of the sources themselves.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh

jobs=${TAMBOREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Folders of their own: build/ is the shipping build of build-and-demo.sh,
# which these test builds must never overwrite.
build=${TAMBOREL_BUILD_DIR:-build-test}
sanitize_build=${TAMBOREL_SANITIZE_BUILD_DIR:-build-test-sanitize}
tsan_build=${TAMBOREL_TSAN_BUILD_DIR:-build-test-tsan}
start=$(date +%s)

# ccache (installed by setup.sh) keeps compiled objects between runs. Paths
# below the clone count relative to it, so a fresh clone elsewhere still finds
# them; without a usable home the cache lives beside the build directories.
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    if [ -z "${CCACHE_DIR:-}" ]; then
        cache_home=${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}
        if mkdir -p "$cache_home/ccache" 2>/dev/null && [ -w "$cache_home/ccache" ]; then
            export CCACHE_DIR="$cache_home/ccache"
        else
            export CCACHE_DIR="$root/.ccache"
        fi
    fi
    ccache --zero-stats >/dev/null 2>&1 || true
fi

# CPU time of everything run so far (user, then sys), after each stage.
cpu_times=$(mktemp)
trap 'rm -f "$cpu_times"' EXIT
cpu_so_far() {
    times >"$cpu_times" # in this shell: a pipe would ask a subshell
    echo "   CPU so far (user sys): $(tail -n 1 "$cpu_times")"
}

# The unit and editor tests may open real windows: give them a display.
on_display() {
    xvfb-run -a -s "-screen 0 2048x1536x24" "$@"
}

# Every test build compiles the framework's and the project's assertions in
# (NDEBUG would leave them out); a test fails on one it did not expect.
configure() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DTAMBOREL_LTO=OFF -DTAMBOREL_UNITY_BUILD=ON -DTAMBOREL_ASSERTIONS=ON "$@"
}

# The unit and editor tests run once, in the sanitizer build below: compiling
# them a second time here would cost more than a quarter of the whole run.
echo "== Release build: plug-in, render host, host-level tests"
# The plug-in's own code at -O1: the tests need it correct, not fast.
configure "$build" -DCMAKE_BUILD_TYPE=Release -DTAMBOREL_BUILD_PLUGIN=ON -DTAMBOREL_TEST_GLOB='*.cpp' \
    -DCMAKE_CXX_FLAGS_RELEASE='-O1 -DNDEBUG' -DCMAKE_C_FLAGS_RELEASE='-O1 -DNDEBUG' \
    -DTAMBOREL_QUICK_FRAMEWORK=ON -DTAMBOREL_BUILD_TOOLS_FROM=
ninja -C "$build" -j "$jobs" TamborelHostTests tamborel-render Tamborel_VST3 Tamborel_LV2 Tamborel_Standalone
cpu_so_far

echo "== Host-level tests"
# On a display of their own: the framework opens ":0.0" when DISPLAY is empty,
# which may be a private server another test is about to close.
on_display ctest --test-dir "$build" -L '^host$' --output-on-failure -j "$jobs"
cpu_so_far

# The sanitizer builds compile the shared code and the tests only, and run the
# generators of the Release build instead of their own. -O1 with line tables
# keeps them quick to build and still gives readable stack traces. They check
# the project's code over the framework of the Release build (compiled plainly,
# as they would compile it again; the ThreadSanitizer build instruments the
# modules that threads meet in itself), and are configured with the same
# plug-in formats for that reason, though they build none of them.
sanitizer_flags='-O1 -g1 -DNDEBUG'
case $build in
    /*) release_tools=$build ;;
    *) release_tools=$root/$build ;;
esac

echo "== Unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBOREL_SANITIZE=ON -DTAMBOREL_BUILD_PLUGIN=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizer_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizer_flags" \
    -DTAMBOREL_TEST_GLOB='*.cpp' -DTAMBOREL_BUILD_TOOLS_FROM="$release_tools" -DTAMBOREL_FRAMEWORK_FROM="$release_tools"
ninja -C "$sanitize_build" -j "$jobs" TamborelTests TamborelFuzzReplay
cpu_so_far
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    on_display ctest --test-dir "$sanitize_build" -L '^unit$' --output-on-failure -j "$jobs"
cpu_so_far

echo "== Parameter changes racing the audio thread (host automation, the generator's worker), under ThreadSanitizer"
configure "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBOREL_TSAN=ON -DTAMBOREL_BUILD_PLUGIN=ON -DTAMBOREL_FRAMEWORK_FROM="$release_tools" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizer_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizer_flags" \
    -DTAMBOREL_TEST_GLOB='ModuleActivationTest.cpp;DescriptionGeneratorTest.cpp' -DTAMBOREL_BUILD_TOOLS_FROM="$release_tools"
ninja -C "$tsan_build" -j "$jobs" TamborelTests
cpu_so_far
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    "$tsan_build/tests/TamborelTests" --gtest_filter='ModuleActivation.*:DescriptionGeneratorTest.*'
cpu_so_far

if command -v ccache >/dev/null 2>&1; then
    ccache --show-stats 2>/dev/null | grep -iE 'hits|misses|cache directory' || true
fi
echo "== All tests passed in $(( $(date +%s) - start )) s"
