#pragma once

#include <array>

// The two knobs of each module slot on the main window, by module index
// (page = index / 3 + 1, slot = index % 3): the parameter of the main knob
// with the unit its label shows, and the mix parameter. Plain data, so the
// render host can find a control without the editor's code.
namespace PageKnobTable
{
struct Row
{
    const char* mainID;
    const char* mixID;
    const char* mainSuffix;
};

inline constexpr std::array<Row, 24> rows { {
    { "gateThreshold", "gateMix", " dB" },
    { "sidechainVol", "sidechainMix", " dB" },
    { "fadeVol", "fadeMix", " dB" },
    { "lopassFreq", "lopassMix", " Hz" },
    { "hipassFreq", "hipassMix", " Hz" },
    { "telephonePeak", "telephoneMix", " %" },
    { "saturationDrive", "saturationMix", " %" },
    { "distortionDrive", "distortionMix", " %" },
    { "exciterFreq", "exciterMix", " Hz" },
    { "bitcrusherBit", "bitcrusherMix", "" },
    { "lofiDegrade", "lofiMix", " %" },
    { "vinylAge", "vinylMix", " %" },
    { "vibratoRate", "vibratoMix", " Hz" },
    { "tremoloSpeed", "tremoloMix", " Hz" },
    { "tapesimWow", "tapesimMix", " %" },
    { "chorusDepth", "chorusMix", " %" },
    { "flangerDepth", "flangerMix", " %" },
    { "phaserDepth", "phaserMix", " %" },
    { "deesserFreq", "deesserMix", " Hz" },
    { "delayTime", "delayMix", " ms" },
    { "reverbTail", "reverbMix", " s" },
    { "spreadWidth", "spreadMix", " %" },
    { "compressorThreshold", "compressorMix", " dB" },
    { "limiterThreshold", "limiterMix", " dB" },
} };
} // namespace PageKnobTable
