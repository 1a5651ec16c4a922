#pragma once

// The one list of every parameter but `currentPresetIndex`, in creation order.
// Everything that needs to know the parameters (the ID and name constants, the
// layout, the tests) expands this list; nothing else spells the 277 IDs out.
//
//   GLOBAL_INT(id, name, "Display", min, max, default)
//   GLOBAL_FLOAT(id, name, "Display", min, max, step, default)
//   GLOBAL_SWITCH(id, name, "Display", default)
//   MODULE(word, "Display word")        starts a module block with its Follow choice
//   PARAM(id, name, "Display", min, max, step, default)      float with a range companion
//   LOG_PARAM(id, name, "Display", min, max, default)        logarithmic float with a companion
//   SELECTOR(id, name, "Display", min, max, default)         whole-number float, no companion
//   GAINS(word, "Display word")         the module's Input, InputRange, Output, OutputRange
//
// `name` is the C++ name of the display-name constant: `lofidegradeName` is the
// one that does not follow the `<id>Name` rule.

#define TAMBOREL_PARAMETER_LIST(GLOBAL_INT, GLOBAL_FLOAT, GLOBAL_SWITCH, MODULE, PARAM, LOG_PARAM, SELECTOR, GAINS) \
    GLOBAL_INT (pageNum, pageNumName, "Page Num", 1, 8, 1)                                                        \
    GLOBAL_FLOAT (input, inputName, "Input", -24.0f, 24.0f, 0.01f, 0.0f)                                          \
    GLOBAL_FLOAT (mix, mixName, "Mix", 0.0f, 100.0f, 0.01f, 100.0f)                                               \
    GLOBAL_FLOAT (output, outputName, "Output", -24.0f, 24.0f, 0.01f, 0.0f)                                       \
    GLOBAL_SWITCH (stutterSync, stutterSyncName, "Stutter Sync", true)                                            \
    GLOBAL_FLOAT (stutterTimeFree, stutterTimeFreeName, "Stutter Time Free", 5.0f, 10000.0f, 1.0f, 375.0f)        \
    GLOBAL_FLOAT (stutterTimeBpm, stutterTimeBpmName, "Stutter Time BPM", 0.0f, 22.0f, 1.0f, 14.0f)               \
    GLOBAL_SWITCH (refreshSync, refreshSyncName, "Refresh Sync", true)                                            \
    GLOBAL_FLOAT (refreshTimeFree, refreshTimeFreeName, "Refresh Time Free", 5.0f, 10000.0f, 1.0f, 500.0f)        \
    GLOBAL_FLOAT (refreshTimeBpm, refreshTimeBpmName, "Refresh Time BPM", 0.0f, 22.0f, 1.0f, 16.0f)               \
                                                                                                                  \
    MODULE (gate, "Gate")                                                                                         \
    PARAM (gateThreshold, gateThresholdName, "Gate Threshold", -60.0f, 0.0f, 0.01f, -30.0f)                       \
    PARAM (gateMix, gateMixName, "Gate Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                           \
    PARAM (gateAttack, gateAttackName, "Gate Attack", 1.0f, 100.0f, 0.1f, 1.0f)                                   \
    PARAM (gateRelease, gateReleaseName, "Gate Release", 10.0f, 500.0f, 1.0f, 50.0f)                              \
    GAINS (gate, "Gate")                                                                                          \
                                                                                                                  \
    MODULE (sidechain, "Sidechain")                                                                               \
    PARAM (sidechainVol, sidechainVolName, "Sidechain Volume", -60.1f, 0.0f, 0.01f, 0.0f)                         \
    PARAM (sidechainMix, sidechainMixName, "Sidechain Mix", 0.0f, 100.0f, 0.01f, 0.0f)                            \
    SELECTOR (sidechainShape, sidechainShapeName, "Sidechain Shape", 0.0f, 6.0f, 0.0f)                            \
    GAINS (sidechain, "Sidechain")                                                                                \
                                                                                                                  \
    MODULE (fade, "Fade")                                                                                         \
    PARAM (fadeVol, fadeVolName, "Fade Volume", -60.1f, 0.0f, 0.01f, 0.0f)                                        \
    PARAM (fadeMix, fadeMixName, "Fade Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                           \
    SELECTOR (fadeCurve, fadeCurveName, "Fade Curve", 0.0f, 2.0f, 2.0f)                                           \
    GAINS (fade, "Fade")                                                                                          \
                                                                                                                  \
    MODULE (lopass, "Lopass")                                                                                     \
    LOG_PARAM (lopassFreq, lopassFreqName, "Lopass Frequency", 20.0f, 18000.0f, 8000.0f)                          \
    PARAM (lopassMix, lopassMixName, "Lopass Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    PARAM (lopassQ, lopassQName, "Lopass Q", 0.1f, 18.0f, 0.01f, 0.707f)                                          \
    SELECTOR (lopassSlope, lopassSlopeName, "Lopass Slope", 0.0f, 4.0f, 0.0f)                                     \
    GAINS (lopass, "Lopass")                                                                                      \
                                                                                                                  \
    MODULE (hipass, "Hipass")                                                                                     \
    LOG_PARAM (hipassFreq, hipassFreqName, "Hipass Frequency", 20.0f, 18000.0f, 80.0f)                            \
    PARAM (hipassMix, hipassMixName, "Hipass Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    PARAM (hipassQ, hipassQName, "Hipass Q", 0.1f, 18.0f, 0.01f, 0.707f)                                          \
    SELECTOR (hipassSlope, hipassSlopeName, "Hipass Slope", 0.0f, 4.0f, 0.0f)                                     \
    GAINS (hipass, "Hipass")                                                                                      \
                                                                                                                  \
    MODULE (telephone, "Telephone")                                                                               \
    PARAM (telephonePeak, telephonePeakName, "Telephone Peak", 0.0f, 100.0f, 0.01f, 50.0f)                        \
    PARAM (telephoneMix, telephoneMixName, "Telephone Mix", 0.0f, 100.0f, 0.01f, 0.0f)                            \
    GAINS (telephone, "Telephone")                                                                                \
                                                                                                                  \
    MODULE (saturation, "Saturation")                                                                             \
    PARAM (saturationDrive, saturationDriveName, "Saturation Drive", 0.0f, 100.0f, 0.01f, 0.0f)                   \
    PARAM (saturationWarmth, saturationWarmthName, "Saturation Warmth", 0.0f, 100.0f, 0.01f, 50.0f)               \
    PARAM (saturationMix, saturationMixName, "Saturation Mix", 0.0f, 100.0f, 0.01f, 0.0f)                         \
    GAINS (saturation, "Saturation")                                                                              \
                                                                                                                  \
    MODULE (distortion, "Distortion")                                                                             \
    PARAM (distortionDrive, distortionDriveName, "Distortion Drive", 0.0f, 100.0f, 0.01f, 0.0f)                   \
    PARAM (distortionTone, distortionToneName, "Distortion Tone", 0.0f, 100.0f, 0.01f, 50.0f)                     \
    PARAM (distortionMix, distortionMixName, "Distortion Mix", 0.0f, 100.0f, 0.01f, 0.0f)                         \
    GAINS (distortion, "Distortion")                                                                              \
                                                                                                                  \
    MODULE (exciter, "Exciter")                                                                                   \
    LOG_PARAM (exciterFreq, exciterFreqName, "Exciter Frequency", 1000.0f, 20000.0f, 5000.0f)                     \
    PARAM (exciterMix, exciterMixName, "Exciter Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (exciterAmt, exciterAmtName, "Exciter Amount", 0.0f, 100.0f, 0.01f, 50.0f)                              \
    GAINS (exciter, "Exciter")                                                                                    \
                                                                                                                  \
    MODULE (bitcrusher, "Bitcrusher")                                                                             \
    PARAM (bitcrusherBit, bitcrusherBitName, "Bitcrusher Bit", 1.0f, 16.0f, 1.0f, 16.0f)                          \
    PARAM (bitcrusherMix, bitcrusherMixName, "Bitcrusher Mix", 0.0f, 100.0f, 0.01f, 0.0f)                         \
    GAINS (bitcrusher, "Bitcrusher")                                                                              \
                                                                                                                  \
    MODULE (lofi, "Lofi")                                                                                         \
    PARAM (lofiDegrade, lofidegradeName, "Lofi Degrade", 0.0f, 100.0f, 0.01f, 0.0f)                               \
    PARAM (lofiMix, lofiMixName, "Lofi Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                           \
    GAINS (lofi, "Lofi")                                                                                          \
                                                                                                                  \
    MODULE (vinyl, "Vinyl")                                                                                       \
    PARAM (vinylAge, vinylAgeName, "Vinyl Age", 0.0f, 100.0f, 0.01f, 50.0f)                                       \
    PARAM (vinylMix, vinylMixName, "Vinyl Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                        \
    GAINS (vinyl, "Vinyl")                                                                                        \
                                                                                                                  \
    MODULE (vibrato, "Vibrato")                                                                                   \
    PARAM (vibratoRate, vibratoRateName, "Vibrato Rate", 0.1f, 10.0f, 0.01f, 1.0f)                                \
    PARAM (vibratoMix, vibratoMixName, "Vibrato Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (vibratoDepth, vibratoDepthName, "Vibrato Depth", 0.0f, 100.0f, 0.01f, 50.0f)                           \
    GAINS (vibrato, "Vibrato")                                                                                    \
                                                                                                                  \
    MODULE (tremolo, "Tremolo")                                                                                   \
    PARAM (tremoloSpeed, tremoloSpeedName, "Tremolo Speed", 0.1f, 20.0f, 0.01f, 4.0f)                             \
    PARAM (tremoloMix, tremoloMixName, "Tremolo Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (tremoloDepth, tremoloDepthName, "Tremolo Depth", 0.0f, 100.0f, 0.01f, 50.0f)                           \
    GAINS (tremolo, "Tremolo")                                                                                    \
                                                                                                                  \
    MODULE (tapesim, "Tapesim")                                                                                   \
    PARAM (tapesimWow, tapesimWowName, "Tapesim Wow", 0.0f, 100.0f, 0.01f, 25.0f)                                 \
    PARAM (tapesimMix, tapesimMixName, "Tapesim Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (tapesimFlutter, tapesimFlutterName, "Tapesim Flutter", 0.0f, 100.0f, 0.01f, 25.0f)                     \
    GAINS (tapesim, "Tapesim")                                                                                    \
                                                                                                                  \
    MODULE (chorus, "Chorus")                                                                                     \
    PARAM (chorusDepth, chorusDepthName, "Chorus Depth", 0.0f, 100.0f, 0.01f, 30.0f)                              \
    PARAM (chorusMix, chorusMixName, "Chorus Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    PARAM (chorusRate, chorusRateName, "Chorus Rate", 0.1f, 5.0f, 0.01f, 0.6f)                                    \
    GAINS (chorus, "Chorus")                                                                                      \
                                                                                                                  \
    MODULE (flanger, "Flanger")                                                                                   \
    PARAM (flangerDepth, flangerDepthName, "Flanger Depth", 0.0f, 100.0f, 0.01f, 25.0f)                           \
    PARAM (flangerMix, flangerMixName, "Flanger Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (flangerRate, flangerRateName, "Flanger Rate", 0.1f, 10.0f, 0.01f, 1.0f)                                \
    PARAM (flangerFeedback, flangerFeedbackName, "Flanger Feedback", -0.95f, 0.95f, 0.01f, 0.0f)                  \
    GAINS (flanger, "Flanger")                                                                                    \
                                                                                                                  \
    MODULE (phaser, "Phaser")                                                                                     \
    PARAM (phaserDepth, phaserDepthName, "Phaser Depth", 0.0f, 100.0f, 0.01f, 25.0f)                              \
    PARAM (phaserMix, phaserMixName, "Phaser Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    PARAM (phaserRate, phaserRateName, "Phaser Rate", 0.1f, 10.0f, 0.01f, 1.0f)                                   \
    SELECTOR (phaserOrder, phaserOrderName, "Phaser Order", 0.0f, 5.0f, 2.0f)                                     \
    GAINS (phaser, "Phaser")                                                                                      \
                                                                                                                  \
    MODULE (deesser, "Deesser")                                                                                   \
    LOG_PARAM (deesserFreq, deesserFreqName, "Deesser Frequency", 1000.0f, 10000.0f, 5000.0f)                     \
    PARAM (deesserMix, deesserMixName, "Deesser Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (deesserThreshold, deesserThresholdName, "Deesser Threshold", -50.0f, 0.0f, 0.01f, -20.0f)              \
    GAINS (deesser, "Deesser")                                                                                    \
                                                                                                                  \
    MODULE (delay, "Delay")                                                                                       \
    PARAM (delayTime, delayTimeName, "Delay Time", 10.0f, 2000.0f, 1.0f, 250.0f)                                  \
    PARAM (delayMix, delayMixName, "Delay Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                        \
    PARAM (delayFeedback, delayFeedbackName, "Delay Feedback", 0.0f, 0.95f, 0.01f, 0.3f)                          \
    SELECTOR (delayPingPong, delayPingPongName, "Delay Ping Pong", 0.0f, 1.0f, 0.0f)                              \
    SELECTOR (delayPingPongDirection, delayPingPongDirectionName, "Delay Ping Pong Direction", 0.0f, 1.0f, 0.0f)  \
    GAINS (delay, "Delay")                                                                                        \
                                                                                                                  \
    MODULE (reverb, "Reverb")                                                                                     \
    PARAM (reverbTail, reverbTailName, "Reverb Tail", 0.1f, 20.0f, 0.01f, 2.0f)                                   \
    PARAM (reverbMix, reverbMixName, "Reverb Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    PARAM (reverbPreDelay, reverbPreDelayName, "Reverb Pre-Delay", 0.0f, 250.0f, 1.0f, 0.0f)                      \
    PARAM (reverbDiffuse, reverbDiffuseName, "Reverb Diffuse", 0.0f, 100.0f, 0.01f, 70.0f)                        \
    GAINS (reverb, "Reverb")                                                                                      \
                                                                                                                  \
    MODULE (spread, "Spread")                                                                                     \
    PARAM (spreadWidth, spreadWidthName, "Spread Width", 0.0f, 100.0f, 0.01f, 100.0f)                             \
    PARAM (spreadMix, spreadMixName, "Spread Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                     \
    GAINS (spread, "Spread")                                                                                      \
                                                                                                                  \
    MODULE (compressor, "Compressor")                                                                             \
    PARAM (compressorThreshold, compressorThresholdName, "Compressor Threshold", -60.0f, 0.0f, 0.01f, -12.0f)     \
    PARAM (compressorMix, compressorMixName, "Compressor Mix", 0.0f, 100.0f, 0.01f, 0.0f)                         \
    PARAM (compressorRatio, compressorRatioName, "Compressor Ratio", 1.0f, 20.0f, 0.1f, 4.0f)                     \
    PARAM (compressorAttack, compressorAttackName, "Compressor Attack", 0.1f, 100.0f, 0.1f, 1.0f)                 \
    PARAM (compressorRelease, compressorReleaseName, "Compressor Release", 1.0f, 1000.0f, 1.0f, 100.0f)           \
    GAINS (compressor, "Compressor")                                                                              \
                                                                                                                  \
    MODULE (limiter, "Limiter")                                                                                   \
    PARAM (limiterThreshold, limiterThresholdName, "Limiter Threshold", -24.0f, 0.0f, 0.01f, -3.0f)               \
    PARAM (limiterMix, limiterMixName, "Limiter Mix", 0.0f, 100.0f, 0.01f, 0.0f)                                  \
    PARAM (limiterRelease, limiterReleaseName, "Limiter Release", 1.0f, 100.0f, 1.0f, 10.0f)                      \
    GAINS (limiter, "Limiter")
