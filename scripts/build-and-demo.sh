#!/bin/sh
# Builds the plug-in (VST3, LV2, Standalone) in Release with link-time
# optimisation and renders the built-in demo loop through the built VST3 to
# out/demo.wav.
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh

# The shipping build: Release with link-time optimisation (the test builds of
# scripts/test.sh leave it out). TAMBOREL_JOBS compilers at once (default: the
# number of cores).
jobs=${TAMBOREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${TAMBOREL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE='-O3 -DNDEBUG' -DCMAKE_C_FLAGS_RELEASE='-O3 -DNDEBUG' -DTAMBOREL_LTO=ON -DTAMBOREL_QUICK_FRAMEWORK=OFF -DTAMBOREL_BUILD_PLUGIN=ON
ninja -C "$build" -j "$jobs" Tamborel_VST3 Tamborel_LV2 Tamborel_Standalone tamborel-render make_factory_presets tamborel-describe

artefacts="$build/Tamborel_artefacts/Release"
mkdir -p out
"$build/tools/render/tamborel-render" --plugin "$artefacts/VST3/Tamborel.vst3" --output out/demo.wav --tempo 120 --seconds 8

# The same loop through a few factory presets, one file each; the preset
# generator lists each preset's settings as id=value for the render host.
for preset in 1:classic-eighths 22:classic-sidechain 41:lp-sweep 64:phone-triplet-sweeps 88:dirt-to-clean 101:classic-bitcrush; do
    number=${preset%%:*}
    name=${preset#*:}
    # shellcheck disable=SC2046 # one argument per id=value line
    "$build/tools/render/tamborel-render" --plugin "$artefacts/VST3/Tamborel.vst3" --output "out/demo-$name.wav" --tempo 120 --seconds 8 \
        $("$build/make_factory_presets" resources/factory_presets.txt --settings "$number")
done

# And through two typed descriptions: the generator prints the settings it
# drew (seeded, so the demo repeats) as id=value lines, and what it applied on
# standard error.
for described in "dark-lofi:dark lo-fi half-time tape wobble" "underwater:dreamy underwater chorus, wide"; do
    name=${described%%:*}
    text=${described#*:}
    echo "Description: $text"
    # shellcheck disable=SC2046 # one argument per id=value line
    "$build/tools/render/tamborel-render" --plugin "$artefacts/VST3/Tamborel.vst3" --output "out/demo-described-$name.wav" --tempo 120 --seconds 8 \
        $("$build/tools/tamborel-describe" "$text" --seed 7)
done

echo
echo "Built:"
echo "  VST3        $artefacts/VST3/Tamborel.vst3"
echo "  LV2         $artefacts/LV2/Tamborel.lv2"
echo "  Standalone  $artefacts/Standalone/Tamborel"
echo "Demo render:  out/demo.wav"
echo "Presets:      out/demo-<preset>.wav"
echo "Described:    out/demo-described-<name>.wav"
