#pragma once

#include "ModuleKit.h"
#include "parameters/Parameters.h"
#include "modules/Bitcrush.h"
#include "modules/Chorus.h"
#include "modules/Compressor.h"
#include "modules/Deess.h"
#include "modules/Delay.h"
#include "modules/Distort.h"
#include "modules/Excite.h"
#include "modules/Fade.h"
#include "modules/Flanger.h"
#include "modules/Gate.h"
#include "modules/HighPass.h"
#include "modules/Limiter.h"
#include "modules/Lofi.h"
#include "modules/LowPass.h"
#include "modules/Phaser.h"
#include "modules/Phone.h"
#include "modules/Reverb.h"
#include "modules/Saturate.h"
#include "modules/Sidechain.h"
#include "modules/Spreader.h"
#include "modules/Tapesim.h"
#include "modules/Tremolo.h"
#include "modules/Vibrato.h"
#include "modules/Vinyl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <tuple>
#include <utility>

namespace tamborel
{
/** Number of the module in the fixed chain order. */
enum ModuleIndex
{
    gateModule, sidechainModule, fadeModule, lopassModule, hipassModule, telephoneModule,
    saturationModule, distortionModule, exciterModule, bitcrusherModule, lofiModule, vinylModule,
    vibratoModule, tremoloModule, tapesimModule, chorusModule, flangerModule, phaserModule,
    deesserModule, delayModule, reverbModule, spreadModule, compressorModule, limiterModule
};

/** The slice-repeat engine: records a slice at the start of every refresh
    period, loops it until the period ends, runs every sample through the
    effect chain and closes each block with the limiter. */
class StutterMainModule
{
public:
    explicit StutterMainModule (juce::AudioProcessorValueTreeState& parameters);

    /** Host thread, while no block runs. */
    void prepare (double newSampleRate, int newBlockSize, int newNumChannels);

    /** Audio thread. Leaves the block untouched while stopped, on a tempo change
        and when the engine is not prepared for the block's channels. */
    void process (juce::AudioBuffer<float>& block, float tempo, bool isPlaying) noexcept;

    /** Called by the parameter transfer for every module value: switches the
        owning module on once it has left its defaults. Any thread. */
    void shouldActivateModule (const juce::String& parameterID);
    void shouldActivateModule (int moduleIndex);

    /** Prepares the module that the Follow ID names and raises its flag, once. */
    void activateModuleIfNeeded (const juce::String& followID, std::atomic<bool>& flag);

    bool isModuleActive (int moduleIndex) const noexcept { return moduleActive[(size_t) moduleIndex].load (std::memory_order_acquire); }

    /** Runs on the activating thread once a module is claimed and before its
        flag is raised, the moment a slow switch-on would leave a pass hanging
        between reading a value and storing it; tests land other changes here. */
    std::function<void (int moduleIndex)> whileSwitchingOn;

    /** How often a module has been prepared since construction (diagnostics and tests). */
    int getPreparationCount (int moduleIndex) const noexcept { return preparationCounts[(size_t) moduleIndex].load(); }

    /** How often a module's flag has gone up, by preparation or by activation (diagnostics and tests). */
    int getSwitchOnCount (int moduleIndex) const noexcept { return switchOnCounts[(size_t) moduleIndex].load(); }

    // The at-defaults tests, one per module, reading only the tree.
    static bool isModuleAtDefaults (juce::AudioProcessorValueTreeState& tree, int moduleIndex);
    static bool isGateAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, gateModule); }
    static bool isSidechainAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, sidechainModule); }
    static bool isFadeAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, fadeModule); }
    static bool isLopassAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, lopassModule); }
    static bool isHipassAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, hipassModule); }
    static bool isTelephoneAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, telephoneModule); }
    static bool isSaturationAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, saturationModule); }
    static bool isDistortionAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, distortionModule); }
    static bool isExciterAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, exciterModule); }
    static bool isBitcrusherAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, bitcrusherModule); }
    static bool isLofiAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, lofiModule); }
    static bool isVinylAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, vinylModule); }
    static bool isVibratoAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, vibratoModule); }
    static bool isTremoloAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, tremoloModule); }
    static bool isTapesimAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, tapesimModule); }
    static bool isChorusAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, chorusModule); }
    static bool isFlangerAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, flangerModule); }
    static bool isPhaserAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, phaserModule); }
    static bool isDeesserAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, deesserModule); }
    static bool isDelayAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, delayModule); }
    static bool isReverbAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, reverbModule); }
    static bool isSpreadAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, spreadModule); }
    static bool isCompressorAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, compressorModule); }
    static bool isLimiterAtDefaults (juce::AudioProcessorValueTreeState& t) { return isModuleAtDefaults (t, limiterModule); }

    /** Length in quarter-note beats of note division `index` (clamped to 0..24). */
    static float syncNoteBeatsAt (int index) noexcept;

    /** Tests only, set before processing: every module runs sample by sample
        through its process(), never through its chunk loop, so tests can hold
        each chunk loop to the sample-by-sample result. */
    bool chainRunsSampleBySample = false;

    float _processFXChain (int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength, int sampleIndex, float sample) noexcept;

    // Read by the editor.
    std::atomic<float> stutterProgress { 0.0f };
    std::atomic<float> refreshProgress { 0.0f };

    // The modules, in chain order, written by the parameter transfer.
    GateModule gate;
    SidechainModule sidechain;
    FadeModule fade;
    LowPassModule lopass;
    HighPassModule hipass;
    PhoneModule telephone;
    SaturateModule saturation;
    DistortModule distortion;
    ExciteModule exciter;
    BitcrushModule bitcrusher;
    LofiModule lofi;
    VinylModule vinyl;
    VibratoModule vibrato;
    TremoloModule tremolo;
    TapesimModule tapesim;
    ChorusModule chorus;
    FlangerModule flanger;
    PhaserModule phaser;
    DeessModule deesser;
    DelayModule delay;
    ReverbModule reverb;
    SpreaderModule spread;
    CompressorModule compressor;
    LimiterModule limiter;

    // Playback state, for tests and the editor (audio thread writes).
    int getSliceLength() const noexcept { return sliceLength; }
    int getRefreshLength() const noexcept { return refreshLength; }
    int getRefreshCounter() const noexcept { return refreshCounter; }
    int getEdgeFadeLength() const noexcept { return edgeFadeLength; }
    int getCaptureCapacity() const noexcept { return captureBuffer.getNumSamples(); }
    float getCurrentBpm() const noexcept { return currentBpm; }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }

    /** Slice-edge gain at a recording or replay position. */
    float sliceEdgeGain (int position) const noexcept;
    /** Fade-out over the last 15 ms of a period, for replayed samples. */
    float refreshEndGain() const noexcept;

    void _ensureBufferSize() noexcept;
    void _resetRefreshCounter() noexcept;
    void _resetAllFXModules() noexcept;

private:
    /** The chain's modules in the order a sample meets them; the module index
        is the place in this list. The limiter closes the block after them. */
    auto chainModules() noexcept
    {
        return std::tie (gate, sidechain, fade, lopass, hipass, telephone, saturation, distortion, exciter, bitcrusher, lofi, vinyl,
                         vibrato, tremolo, tapesim, chorus, flanger, phaser, deesser, delay, reverb, spread, compressor);
    }

    /** Calls function (index, module) for each module of the chain in order,
        the index a compile-time constant. */
    template <typename Function>
    void forEachChainModule (Function&& function)
    {
        std::apply ([&function] (auto&... modules) {
            [&]<int... indices> (std::integer_sequence<int, indices...>) {
                (function (std::integral_constant<int, indices> {}, modules), ...);
            }(std::make_integer_sequence<int, sizeof...(modules)> {});
        },
                    chainModules());
    }

    template <typename Function>
    void forEachModule (Function&& function)
    {
        forEachChainModule ([&function] (int index, auto& module) { function (index, module); });
        function ((int) limiterModule, limiter);
    }

    juce::dsp::ProcessSpec currentSpec() const noexcept;
    bool prepareModule (int moduleIndex, const juce::dsp::ProcessSpec& spec);
    void resetModule (int moduleIndex) noexcept;
    void switchOn (int moduleIndex) noexcept;
    void activateModule (int moduleIndex) noexcept;
    bool isModuleAtDefaultsCached (int moduleIndex) const;
    int lengthInSamples (const EngineValue& sync, const EngineValue& division, const EngineValue& freeMilliseconds) const noexcept;
    bool runs (int moduleIndex, int follow) const noexcept;
    void startNewSliceAndPeriod() noexcept;
    void startOver() noexcept;
    bool limiterRunsOn (const juce::AudioBuffer<float>& block) const noexcept;
    /** Positions after the current sample's advance, as the limiter's progress reads them. */
    ChainPosition positionAfterSample() const noexcept;

    /** Records or replays one chunk of the block with the slice's edge fades,
        noting each sample's positions (and those after it, when asked);
        tells whether every sample in it has a slice and a period. */
    bool sliceChunk (float* const* samples, float* const* capture, int captureCapacity, int channels, int start, int length,
                     bool keepPositionsAfter) noexcept;

    /** A stretch of a chunk over which the slice and period positions only count up. */
    struct SliceRun
    {
        int blockStart, length, slicePosition, refreshCounter;
    };
    /** The run's edge fades, when the slice is shorter than the period (false otherwise). */
    bool fillRunGains (const SliceRun& run) noexcept;
    void recordRun (float* const* samples, float* const* capture, int captureCapacity, int channels, const SliceRun& run) noexcept;
    void replayRun (float* const* samples, const float* const* capture, int channels, const SliceRun& run) noexcept;
    float refreshEndGainAt (int counter) const noexcept;

    /** Works out each sample's progress through the slice and the period over
        the chunk, once per chunk, for the chunk loops that read it. */
    void fillChunkProgress (int length) noexcept;

    /** Runs the chain, module after module, over a chunk of the block;
        positionsKnown tells whether every sample in it has a slice and a period. */
    void runChainOver (const ChainChunk& chunk, bool positionsKnown) noexcept;

    /** Runs one module over its first channelLimit channels of the chunk:
        through its chunk loop, or sample by sample when a module that needs a
        slice and a period is told some samples lack them (positionsKnown false). */
    template <typename Module>
    void runModuleOver (Module& module, int moduleIndex, const ChainChunk& chunk, int channelLimit, bool positionsKnown = true) noexcept;

    juce::AudioProcessorValueTreeState& apvts;

    std::array<std::atomic<bool>, 24> moduleActive {};
    std::array<std::atomic<bool>, 24> activationClaimed {};
    std::array<std::atomic<int>, 24> preparationCounts {};
    std::array<std::atomic<int>, 24> switchOnCounts {};

    // Set by preparation for each module whose memory it could allocate; a
    // module without it stays off until the next preparation.
    std::array<std::atomic<bool>, 24> memoryReady {};

    // Written by prepare on a host thread, read by activations on any thread.
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 0 };
    std::atomic<int> numChannels { 0 };
    std::atomic<bool> prepared { false };

    // Keeps preparation and activations from preparing one module at once;
    // only the preparing host thread ever waits on it.
    std::atomic<bool> preparing { false };
    std::atomic<int> activationsInFlight { 0 };

    // Cached once: the timing parameters and each module's at-defaults list.
    EngineValue stutterSyncValue, stutterDivisionValue, stutterFreeValue;
    EngineValue refreshSyncValue, refreshDivisionValue, refreshFreeValue;
    std::array<juce::Array<juce::RangedAudioParameter*>, 24> defaultsTestParameters;

    // Audio-thread playback state.
    float processSampleRate = 44100.0f;
    float currentBpm = 120.0f;
    juce::AudioBuffer<float> captureBuffer;
    int sliceLength = 0;
    int writePosition = 0;
    int readPosition = 0;
    int refreshLength = 0;
    int refreshCounter = 0;
    bool recording = true;
    bool wasPlaying = false;
    bool reinitRequested = false;
    int edgeFadeLength = 0;

    // Each sample's positions within the chunk the chain runs over, and those
    // after its advance that a limiter closing every sample reads.
    static constexpr int chunkLength = ChainChunk::maxLength;
    std::array<ChainPosition, chunkLength> chunkPositions {};
    std::array<ChainPosition, chunkLength> chunkPositionsAfter {};
    std::array<float, chunkLength> chunkSliceProgress {};
    std::array<float, chunkLength> chunkRefreshProgress {};
    bool chunkProgressFilled = false;
    std::array<float, chunkLength> runEdgeGains {};
    std::array<float, chunkLength> runEndGains {};
    const std::array<float, chunkLength> chunkNoProgress {};
};
} // namespace tamborel
