#!/bin/bash
# Takes the same pictures of the window of an older revision's plug-in and of
# this tree's, and compares them pixel for pixel: every page, the module popup
# of one module on each page, the description popup asking for a
# description, the window after a description was applied, value labels under
# the pointer, the freeze switch on and a factory preset applied, each at
# 400x300, 800x600 and 1600x1200. Every picture must be identical. This tree's
# render host loads both plug-ins, so the plug-in is all that differs, and it
# redraws the window whole before each picture, so no picture depends on the
# small redraws that happened to come last.
# Not part of the test run: it builds two revisions and opens ~140 windows.
#
#   scripts/compare-screens.sh <old-revision>
#
# Environment: COMPARE_OLD_DIR (where the old revision is checked out and
# built, default /tmp/tamborel-screens-old), COMPARE_NEW_BUILD (this tree's
# build directory, default build-test), COMPARE_FORMAT (vst3 or lv2, default vst3),
# COMPARE_JOBS (windows at once, default 3; compilers, default 4),
# COMPARE_OUT (pictures and report, default /tmp/tamborel-screens).
set -euo pipefail
cd "$(dirname "$0")/.."

old_revision=${1:?usage: scripts/compare-screens.sh <old-revision>}
old_dir=${COMPARE_OLD_DIR:-/tmp/tamborel-screens-old}
new_build=${COMPARE_NEW_BUILD:-build-test}
format=${COMPARE_FORMAT:-vst3}
jobs=${COMPARE_JOBS:-3}
out=${COMPARE_OUT:-/tmp/tamborel-screens}

case $format in
    vst3) target=Tamborel_VST3 bundle=VST3/Tamborel.vst3 ;;
    lv2) target=Tamborel_LV2 bundle=LV2/Tamborel.lv2 ;;
    *) echo "COMPARE_FORMAT must be vst3 or lv2" >&2; exit 2 ;;
esac

# With the flags of the Release stage of scripts/test.sh, so the compiler
# cache built for the tests serves these builds too. A build directory that is
# already configured keeps its own options.
# build <source> <build directory> <targets...>
build () {
    local source=$1 directory=$2
    shift 2
    if [ ! -f "$directory/build.ninja" ]; then
        cmake -S "$source" -B "$directory" -G Ninja -DTAMBOREL_LTO=OFF -DCMAKE_BUILD_TYPE=Release -DTAMBOREL_BUILD_PLUGIN=ON \
            -DTAMBOREL_TEST_GLOB='*.cpp' -DCMAKE_CXX_FLAGS_RELEASE='-O1 -DNDEBUG' -DCMAKE_C_FLAGS_RELEASE='-O1 -DNDEBUG' \
            -DTAMBOREL_QUICK_FRAMEWORK=ON -DTAMBOREL_BUILD_TOOLS_FROM= >/dev/null
    fi
    (cd "$source" && CCACHE_BASEDIR=$(pwd) ninja -C "$directory" -j "${COMPARE_BUILD_JOBS:-4}" "$@" >/dev/null)
}

# The old revision in a worktree of its own.
. scripts/old-revision.sh
check_out_old_revision "$old_revision" "$old_dir"
echo "building $old_revision ($old_commit) in $old_dir/build"
build "$old_dir" "$old_dir/build" "$target"
echo "building this tree in $new_build"
case $new_build in
    /*) ;;
    *) new_build=$(pwd)/$new_build ;;
esac
build . "$new_build" tamborel-render "$target"

export host="$new_build/tools/render/tamborel-render"
export old_plugin="$old_dir/build/Tamborel_artefacts/Release/$bundle"
export new_plugin="$new_build/Tamborel_artefacts/Release/$bundle"

rm -rf "$out"
mkdir -p "$out/old" "$out/new"

# One line per picture: a name, a tab, then the render host's gestures. The
# description popup asked for a description stays open with its prompt; a
# description of the reverb alone (page 7) leaves page 1 as it was, whatever
# values the generator draws, so that picture is as certain as the others.
shots () {
    local page module
    for page in 1 2 3 4 5 6 7 8; do
        printf 'page-%d\t--page\t%d\n' "$page" "$page"
    done
    for page in 1 2 3 4 5 6 7 8; do
        module=$(( (page - 1) * 3 + (page - 1) % 3 ))
        printf 'module-%02d\t--module\t%d\n' "$module" "$module"
    done
    printf 'describe-prompt\t--describe\tEnter your sound description...\n'
    printf 'describe-applied\t--describe\tchurch\n'
    printf 'hover-input\t--hover\tinput\n'
    printf 'hover-gateThreshold\t--hover\tgateThreshold\n'
    printf 'hover-fadeMix\t--hover\tfadeMix\n'
    printf 'freeze\t--freeze\n'
    printf 'preset-5\t--preset\t5\n'
}

: > "$out/pictures.txt"
while IFS=$'\t' read -r name _; do
    for size in 400x300 800x600 1600x1200; do
        for side in old new; do
            echo "$side $name $size" >> "$out/pictures.txt"
        done
    done
done < <(shots)
shots > "$out/shots.txt"

take_one () {
    local side=$1 name=$2 size=$3
    local plugin=$new_plugin
    if [ "$side" = old ]; then plugin=$old_plugin; fi
    local gestures=()
    IFS=$'\t' read -r -a gestures <<< "$(grep -P "^$name\t" "$out/shots.txt" | cut -f2-)"
    # A few tries: on a shared machine a display may go away under a window.
    local attempt
    for attempt in 1 2 3; do
        if xvfb-run -a -s "-screen 0 2048x1536x24" "$host" --plugin "$plugin" --size "$size" "${gestures[@]}" \
            --screenshot "$out/$side/$name-$size.png" >/dev/null 2>>"$out/$side/errors.txt"; then
            return 0
        fi
    done
    echo "picture failed: $side $name $size" >&2
}
export -f take_one
export out

echo "taking $(wc -l < "$out/pictures.txt") pictures, $jobs at once"
xargs -P "$jobs" -L 1 bash -c 'take_one "$@"' _ < "$out/pictures.txt"

python3 scripts/screen_compare.py compare "$out/old" "$out/new" | tee "$out/report.txt" | grep -v "^same" || status=$?
exit "${status:-0}"
