#pragma once

#include <array>

// The two knobs of each module slot on the main window, by module index
// (page = index / 3 + 1, slot = index % 3): the parameter of the main knob
// with the unit its label shows, and the mix parameter. Each entry names the
// parameter as the parameter list does, so the editor expands it into the ID
// constants and their range companions (a name the list lacks does not
// compile), and the render host, which links none of the plug-in's code,
// into plain strings.
//
//   KNOB(mainParameter, mixParameter, " unit")
#define TAMBOREL_PAGE_KNOB_LIST(KNOB)                  \
    KNOB (gateThreshold, gateMix, " dB")               \
    KNOB (sidechainVol, sidechainMix, " dB")           \
    KNOB (fadeVol, fadeMix, " dB")                     \
    KNOB (lopassFreq, lopassMix, " Hz")                \
    KNOB (hipassFreq, hipassMix, " Hz")                \
    KNOB (telephonePeak, telephoneMix, " %")           \
    KNOB (saturationDrive, saturationMix, " %")        \
    KNOB (distortionDrive, distortionMix, " %")        \
    KNOB (exciterFreq, exciterMix, " Hz")              \
    KNOB (bitcrusherBit, bitcrusherMix, "")            \
    KNOB (lofiDegrade, lofiMix, " %")                  \
    KNOB (vinylAge, vinylMix, " %")                    \
    KNOB (vibratoRate, vibratoMix, " Hz")              \
    KNOB (tremoloSpeed, tremoloMix, " Hz")             \
    KNOB (tapesimWow, tapesimMix, " %")                \
    KNOB (chorusDepth, chorusMix, " %")                \
    KNOB (flangerDepth, flangerMix, " %")              \
    KNOB (phaserDepth, phaserMix, " %")                \
    KNOB (deesserFreq, deesserMix, " Hz")              \
    KNOB (delayTime, delayMix, " ms")                  \
    KNOB (reverbTail, reverbMix, " s")                 \
    KNOB (spreadWidth, spreadMix, " %")                \
    KNOB (compressorThreshold, compressorMix, " dB")   \
    KNOB (limiterThreshold, limiterMix, " dB")

namespace PageKnobTable
{
struct Row
{
    const char* mainID;
    const char* mixID;
    const char* mainSuffix;
};

#define TAMBOREL_PAGE_KNOB_NAMES(main, mix, suffix) Row { #main, #mix, suffix },
inline constexpr std::array rows { TAMBOREL_PAGE_KNOB_LIST (TAMBOREL_PAGE_KNOB_NAMES) };
#undef TAMBOREL_PAGE_KNOB_NAMES
} // namespace PageKnobTable
