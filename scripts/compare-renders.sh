#!/bin/bash
# Renders the same cases through an older revision and through this tree and
# compares them sample by sample (the older revision must know the
# TAMBOREL_RANDOM_SEED variable, or renders with the vinyl on differ anyway): every module alone and all of them together,
# each steady and swept, on noise, the built-in drum loop and a sine sweep at
# 44.1, 48 and 96 kHz, in blocks of 7 and 512. A render passes when it differs
# from the older one by no more than the tolerance (default 1e-5) anywhere.
#
#   scripts/compare-renders.sh <old-revision> [tolerance]
#
# Environment: COMPARE_OLD_DIR (where the old revision is checked out and
# built, default /tmp/tamborel-compare-old), COMPARE_NEW_BUILD (this tree's
# build directory, default build-compare), COMPARE_JOBS (renders at once and
# compilers, default 3), COMPARE_OUT (renders and report, default
# /tmp/tamborel-compare), COMPARE_FILTER (a grep pattern for case names).
set -euo pipefail
cd "$(dirname "$0")/.."

old_revision=${1:?usage: scripts/compare-renders.sh <old-revision> [tolerance]}
tolerance=${2:-1e-5}
old_dir=${COMPARE_OLD_DIR:-/tmp/tamborel-compare-old}
new_build=${COMPARE_NEW_BUILD:-build-compare}
jobs=${COMPARE_JOBS:-3}
out=${COMPARE_OUT:-/tmp/tamborel-compare}
filter=${COMPARE_FILTER:-.}

# A build directory that is already configured keeps its own options.
build_render_host () {
    if [ ! -f "$2/build.ninja" ]; then
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMBOREL_BUILD_TESTS=OFF >/dev/null
    fi
    ninja -C "$2" -j "$jobs" Tamborel_VST3 tamborel-render >/dev/null
}

# The old revision in a worktree of its own.
. scripts/old-revision.sh
check_out_old_revision "$old_revision" "$old_dir"
echo "building $old_revision ($old_commit) in $old_dir/build"
build_render_host "$old_dir" "$old_dir/build"
echo "building this tree in $new_build"
build_render_host . "$new_build"

old_host="$old_dir/build/tools/render/tamborel-render"
old_plugin="$old_dir/build/Tamborel_artefacts/Release/VST3/Tamborel.vst3"
new_host="$new_build/tools/render/tamborel-render"
new_plugin="$new_build/Tamborel_artefacts/Release/VST3/Tamborel.vst3"

rm -rf "$out"
mkdir -p "$out/inputs" "$out/old" "$out/new"
python3 scripts/render_compare.py inputs "$out/inputs"
python3 scripts/render_compare.py cases "$new_host" "$new_plugin" | grep -E "^[^	]*($filter)" > "$out/cases.txt" || true

# One line per render: side, case, input, rate, block size.
: > "$out/renders.txt"
while IFS=$'\t' read -r name _; do
    for input in noise drums sweep; do
        for rate in 44100 48000 96000; do
            for block in 7 512; do
                for side in old new; do
                    echo "$side $name $input $rate $block" >> "$out/renders.txt"
                done
            done
        done
    done
done < "$out/cases.txt"

render_one () {
    local side=$1 name=$2 input=$3 rate=$4 block=$5
    local host=$new_host plugin=$new_plugin
    if [ "$side" = old ]; then host=$old_host; plugin=$old_plugin; fi
    local settings
    settings=$(grep -P "^$name\t" "$out/cases.txt" | cut -f2-)
    local source=(--sample-rate "$rate" --seconds 2)
    if [ "$input" != drums ]; then source=(--input "$out/inputs/$input-$rate.wav"); fi
    local arguments=()
    IFS=$'\t' read -r -a arguments <<< "$settings"
    # A few tries: on a shared machine the display the host reaches for may go away under it.
    local attempt
    for attempt in 1 2 3; do
        if "$host" --plugin "$plugin" "${source[@]}" --block-size "$block" --tempo 120 \
            --output "$out/$side/$name-$input-$rate-$block.wav" "${arguments[@]}" >/dev/null 2>>"$out/$side/errors.txt"; then
            return 0
        fi
    done
    echo "render failed: $side $name $input $rate $block" >&2
}
export -f render_one
# The vinyl's noise is seeded from the system unless this fixes it.
export TAMBOREL_RANDOM_SEED=20240601
export out old_host old_plugin new_host new_plugin

echo "rendering $(wc -l < "$out/renders.txt") files, $jobs at once"
xargs -P "$jobs" -L 1 bash -c 'render_one "$@"' _ < "$out/renders.txt"

python3 scripts/render_compare.py compare "$out/old" "$out/new" "$tolerance" | tee "$out/report.txt" | grep -v "^same" || status=$?
exit "${status:-0}"
