#!/bin/sh
# Builds and runs every test:
#   1. the unit tests (TamborelTests) under ctest, in the Release build;
#   2. the host-level tests against the Release plug-in (VST3 and LV2 loaded
#      through the render host, lv2info, jalv on a dummy JACK server);
#   3. the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer;
#   4. the module-activation tests (an audio thread and parameter threads at
#      once) under ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)
build=${TAMBOREL_BUILD_DIR:-build}
sanitize_build=${TAMBOREL_SANITIZE_BUILD_DIR:-build-sanitize}
start=$(date +%s)

echo "== Release build: plug-in, render host, tests"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" TamborelTests TamborelHostTests tamborel-render Tamborel_VST3 Tamborel_LV2 Tamborel_Standalone

echo "== Unit tests"
ctest --test-dir "$build" -L unit --output-on-failure -j "$jobs"

echo "== Host-level tests"
ctest --test-dir "$build" -L host --output-on-failure -j "$jobs"

echo "== Unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBOREL_SANITIZE=ON -DTAMBOREL_BUILD_PLUGIN=OFF
ninja -C "$sanitize_build" TamborelTests
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ctest --test-dir "$sanitize_build" -L unit --output-on-failure -j "$jobs"

echo "== Parameter changes racing the audio thread, under ThreadSanitizer"
tsan_build=${TAMBOREL_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBOREL_TSAN=ON -DTAMBOREL_BUILD_PLUGIN=OFF \
    -DTAMBOREL_TEST_GLOB=ModuleActivationTest.cpp
ninja -C "$tsan_build" TamborelTests
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    "$tsan_build/tests/TamborelTests" --gtest_filter='ModuleActivation.*'

echo "== All tests passed in $(( $(date +%s) - start )) s"
