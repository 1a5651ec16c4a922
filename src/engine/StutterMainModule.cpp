#include "StutterMainModule.h"

#include "parameters/Parameters.h"

#include <thread>

namespace tamborel
{
namespace
{
    constexpr double captureSeconds = 12.0;

    // Quarter-note beats of the 23 divisions "1/128 T" .. "2 BARS", and two longer lengths.
    constexpr std::array<float, 25> syncNoteBeats {
        1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f,
        1.0f / 12.0f, 1.0f / 8.0f, 3.0f / 16.0f, 1.0f / 6.0f, 1.0f / 4.0f, 3.0f / 8.0f,
        1.0f / 3.0f, 1.0f / 2.0f, 3.0f / 4.0f, 2.0f / 3.0f, 1.0f, 3.0f / 2.0f,
        4.0f / 3.0f, 2.0f, 3.0f, 4.0f, 8.0f, 16.0f, 32.0f
    };

    /** Settings besides the main value, mix, input and output that switch a module on. */
    juce::StringArray extraDefaultsTestWords (int moduleIndex)
    {
        switch (moduleIndex)
        {
            case gateModule: return { "Attack", "Release" };
            case lopassModule:
            case hipassModule: return { "Q" };
            default: return {};
        }
    }

    /** Main value (the first setting of the block), mix, extras, input and output. */
    juce::StringArray defaultsTestIDs (int moduleIndex)
    {
        const auto& table = parameterTable();
        const auto word = moduleWords()[moduleIndex];
        const auto& mainValue = table[(size_t) moduleBlockStarts()[(size_t) moduleIndex] + 1];
        juce::StringArray ids { mainValue.id, word + "Mix" };
        for (const auto& extra : extraDefaultsTestWords (moduleIndex))
            ids.add (word + extra);
        ids.add (word + "Input");
        ids.add (word + "Output");
        return ids;
    }

    bool parametersAtDefaults (const juce::Array<juce::RangedAudioParameter*>& parameters)
    {
        for (auto* parameter : parameters)
        {
            if (parameter == nullptr)
                return false;
            // A NaN from a host reaches the module as the default, so it switches nothing on.
            if (holdsNonFiniteValue (*parameter))
                continue;
            if (std::abs (parameter->getValue() - parameter->getDefaultValue()) >= 0.001f)
                return false;
        }
        return true;
    }

    juce::Array<juce::RangedAudioParameter*> lookUp (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& ids)
    {
        juce::Array<juce::RangedAudioParameter*> parameters;
        for (const auto& id : ids)
            parameters.add (tree.getParameter (id));
        return parameters;
    }

    /** Which of a chunk's channels a module of the chain runs on. */
    enum class ChainChannels
    {
        all,
        firstTwo,
        prepared,           // those it was prepared for
        preparedAtARate,    // those it was prepared for, none before a sample rate
        wherePositionsKnown // all, but only on samples that have a slice and a period
    };

    /** Each chain module's channels, by module index. */
    constexpr std::array<ChainChannels, limiterModule> chainChannels {
        ChainChannels::firstTwo,            // gate
        ChainChannels::all,                 // sidechain
        ChainChannels::wherePositionsKnown, // fade
        ChainChannels::all,                 // low-pass
        ChainChannels::all,                 // high-pass
        ChainChannels::firstTwo,            // telephone
        ChainChannels::firstTwo,            // saturation
        ChainChannels::firstTwo,            // distortion
        ChainChannels::prepared,            // exciter
        ChainChannels::all,                 // bitcrusher
        ChainChannels::preparedAtARate,     // lo-fi
        ChainChannels::wherePositionsKnown, // vinyl
        ChainChannels::all,                 // vibrato
        ChainChannels::all,                 // tremolo
        ChainChannels::firstTwo,            // tape simulation
        ChainChannels::all,                 // chorus
        ChainChannels::all,                 // flanger
        ChainChannels::all,                 // phaser
        ChainChannels::all,                 // de-esser
        ChainChannels::firstTwo,            // delay
        ChainChannels::all,                 // reverb
        ChainChannels::all,                 // spread
        ChainChannels::all                  // compressor
    };

    /** How many of the first channels a module runs on under its rule. */
    int channelLimitOf (ChainChannels rule, const ModuleBase& module) noexcept
    {
        switch (rule)
        {
            case ChainChannels::firstTwo: return 2;
            case ChainChannels::prepared: return module.getPreparedChannels();
            case ChainChannels::preparedAtARate: return module.getSampleRate() > 0.0f ? module.getPreparedChannels() : 0;
            case ChainChannels::all:
            case ChainChannels::wherePositionsKnown: break;
        }
        return std::numeric_limits<int>::max();
    }

    /** Truncated hundredths of a tempo, in 64 bits so absurd tempos cannot overflow. */
    int64_t tempoHundredths (float tempo) noexcept
    {
        const auto product = (double) (tempo * 100.0f);
        constexpr double limit = 9.0e18;
        return (int64_t) juce::jlimit (-limit, limit, std::isfinite (product) ? product : limit);
    }
} // namespace

StutterMainModule::StutterMainModule (juce::AudioProcessorValueTreeState& parameters)
    : apvts (parameters),
      stutterSyncValue (parameters, stutterSyncID),
      stutterDivisionValue (parameters, stutterTimeBpmID),
      stutterFreeValue (parameters, stutterTimeFreeID),
      refreshSyncValue (parameters, refreshSyncID),
      refreshDivisionValue (parameters, refreshTimeBpmID),
      refreshFreeValue (parameters, refreshTimeFreeID)
{
    for (int index = 0; index < numModules; ++index)
        defaultsTestParameters[(size_t) index] = lookUp (apvts, defaultsTestIDs (index));

    for (auto& flag : moduleActive)
        flag.store (false);
    for (auto& flag : activationClaimed)
        flag.store (false);
    for (auto& count : preparationCounts)
        count.store (0);
    for (auto& count : switchOnCounts)
        count.store (0);
    for (auto& ready : memoryReady)
        ready.store (false);
}

float StutterMainModule::syncNoteBeatsAt (int index) noexcept
{
    return syncNoteBeats[(size_t) juce::jlimit (0, (int) syncNoteBeats.size() - 1, index)];
}

// ---------------------------------------------------------------------------
// Preparation and activation
// ---------------------------------------------------------------------------

juce::dsp::ProcessSpec StutterMainModule::currentSpec() const noexcept
{
    return { sampleRate.load(), (juce::uint32) blockSize.load(), (juce::uint32) numChannels.load() };
}

bool StutterMainModule::prepareModule (int moduleIndex, const juce::dsp::ProcessSpec& spec)
{
    try
    {
        forEachModule ([&] (int index, auto& module) {
            if (index == moduleIndex)
                module.prepare (spec);
        });
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    preparationCounts[(size_t) moduleIndex].fetch_add (1);
    return true;
}

void StutterMainModule::resetModule (int moduleIndex) noexcept
{
    forEachModule ([moduleIndex] (int index, auto& module) {
        if (index == moduleIndex)
            module.reset();
    });
}

void StutterMainModule::switchOn (int moduleIndex) noexcept
{
    switchOnCounts[(size_t) moduleIndex].fetch_add (1);
    moduleActive[(size_t) moduleIndex].store (true, std::memory_order_release);
}

void StutterMainModule::prepare (double newSampleRate, int newBlockSize, int newNumChannels)
{
    preparing.store (true);
    while (activationsInFlight.load() > 0)
        std::this_thread::yield();

    prepared.store (false, std::memory_order_release);

    const auto rate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? (float) newSampleRate : 0.0f;
    sampleRate.store ((double) rate);
    processSampleRate = rate;
    blockSize.store (juce::jmax (1, newBlockSize));
    numChannels.store (juce::jmax (0, newNumChannels));

    const auto capacity = (int) (captureSeconds * (double) rate);
    if (captureBuffer.getNumChannels() != numChannels.load() || captureBuffer.getNumSamples() != capacity)
        captureBuffer.setSize (numChannels.load(), capacity);
    captureBuffer.clear();

    edgeFadeLength = juce::jmax (1, (int) ((double) rate * 0.015));

    // Every module gets its memory here, on the host's thread, whether or not it
    // is in use yet: a parameter change may switch it on later from the render
    // thread (a host's automation), where nothing may be allocated.
    const auto spec = currentSpec();
    for (int index = 0; index < numModules; ++index)
    {
        moduleActive[(size_t) index].store (false, std::memory_order_release);
        const bool ready = rate > 0.0f && prepareModule (index, spec);
        memoryReady[(size_t) index].store (ready);

        const bool on = ! isModuleAtDefaultsCached (index) && (ready || rate <= 0.0f);
        if (on)
            switchOn (index);
        activationClaimed[(size_t) index].store (on);
    }

    wasPlaying = false;
    reinitRequested = false;

    if (rate > 0.0f)
    {
        _ensureBufferSize();
        _resetRefreshCounter();
        _resetAllFXModules();
        prepared.store (true, std::memory_order_release);
    }

    preparing.store (false);
}

bool StutterMainModule::isModuleAtDefaults (juce::AudioProcessorValueTreeState& tree, int moduleIndex)
{
    return parametersAtDefaults (lookUp (tree, defaultsTestIDs (moduleIndex)));
}

bool StutterMainModule::isModuleAtDefaultsCached (int moduleIndex) const
{
    return parametersAtDefaults (defaultsTestParameters[(size_t) moduleIndex]);
}

void StutterMainModule::shouldActivateModule (const juce::String& parameterID)
{
    const auto moduleIndex = moduleIndexOwning (parameterID);
    if (moduleIndex >= 0)
        shouldActivateModule (moduleIndex);
}

void StutterMainModule::shouldActivateModule (int moduleIndex)
{
    if (moduleIndex < 0 || moduleIndex >= numModules || isModuleActive (moduleIndex))
        return;
    if (! isModuleAtDefaultsCached (moduleIndex))
        activateModule (moduleIndex);
}

void StutterMainModule::activateModuleIfNeeded (const juce::String& followID, std::atomic<bool>& flag)
{
    const auto moduleIndex = moduleWords().indexOf (followID.dropLastCharacters (juce::String ("Follow").length()));
    if (moduleIndex >= 0 && &flag == &moduleActive[(size_t) moduleIndex])
        activateModule (moduleIndex);
}

void StutterMainModule::activateModule (int moduleIndex) noexcept
{
    auto& flag = moduleActive[(size_t) moduleIndex];
    auto& claim = activationClaimed[(size_t) moduleIndex];
    if (flag.load (std::memory_order_acquire))
        return;

    // A preparation in progress re-tests every module and is followed by a full transfer.
    activationsInFlight.fetch_add (1);
    if (preparing.load())
    {
        activationsInFlight.fetch_sub (1);
        return;
    }

    if (! claim.exchange (true))
    {
        if (whileSwitchingOn)
            whileSwitchingOn (moduleIndex);

        if (! prepared.load (std::memory_order_acquire))
        {
            switchOn (moduleIndex); // preparation re-tests and prepares it
        }
        else if (memoryReady[(size_t) moduleIndex].load())
        {
            // Prepared by the engine's preparation and untouched since; a reset
            // brings its state to the settings of now. Nothing is allocated, so
            // this is safe on the render thread too.
            resetModule (moduleIndex);
            switchOn (moduleIndex);
        }
        else
        {
            claim.store (false); // its memory could not be had; off until the next preparation
        }
    }
    activationsInFlight.fetch_sub (1);
}

// ---------------------------------------------------------------------------
// Slice and period lengths
// ---------------------------------------------------------------------------

int StutterMainModule::lengthInSamples (const EngineValue& sync, const EngineValue& division, const EngineValue& freeMilliseconds) const noexcept
{
    float seconds = 0.0f;
    if (sync.load() > 0.5f)
    {
        const auto beatSeconds = currentBpm > 1.0f ? 60.0f / currentBpm : 60.0f;
        const auto index = (int) juce::jlimit (0.0f, 24.0f, division.load());
        seconds = beatSeconds * syncNoteBeatsAt (index);
    }
    else
    {
        seconds = freeMilliseconds.load() / 1000.0f;
    }

    const auto samples = seconds * processSampleRate;
    if (! (samples >= 1.0f))
        return 1;
    return samples >= (float) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int) samples;
}

void StutterMainModule::_ensureBufferSize() noexcept
{
    if (! (processSampleRate > 0.0f) || captureBuffer.getNumChannels() <= 0)
        return;

    sliceLength = lengthInSamples (stutterSyncValue, stutterDivisionValue, stutterFreeValue);
    writePosition = 0;
    readPosition = 0;
}

void StutterMainModule::_resetRefreshCounter() noexcept
{
    if (! (processSampleRate > 0.0f))
        return;
    refreshLength = lengthInSamples (refreshSyncValue, refreshDivisionValue, refreshFreeValue);
    refreshCounter = 0;
}

void StutterMainModule::_resetAllFXModules() noexcept
{
    forEachModule ([this] (int index, auto& module) {
        if (isModuleActive (index))
            module.reset();
    });
}

void StutterMainModule::startNewSliceAndPeriod() noexcept
{
    _ensureBufferSize();
    _resetRefreshCounter();

    // The capture buffer is sized once in prepare. A slice that lasts the whole
    // period is never replayed and passes through at any length; only a replayed
    // slice longer than the buffer (below 40 bpm a "2 BARS" slice exceeds 12 s)
    // is cut to what it holds rather than re-sized on the audio thread.
    if (sliceLength < refreshLength)
        sliceLength = juce::jmin (sliceLength, juce::jmax (1, captureBuffer.getNumSamples()));
}

void StutterMainModule::startOver() noexcept
{
    startNewSliceAndPeriod();
    _resetAllFXModules();
}

// ---------------------------------------------------------------------------
// Edge fades
// ---------------------------------------------------------------------------

float StutterMainModule::sliceEdgeGain (int position) const noexcept
{
    const auto fadeLength = (float) edgeFadeLength;
    if (position < edgeFadeLength)
        return std::sin (juce::jlimit (0.0f, 1.0f, (float) position / fadeLength) * juce::MathConstants<float>::halfPi);
    if (position > sliceLength - edgeFadeLength)
        return std::cos (juce::jlimit (0.0f, 1.0f, (float) (position - (sliceLength - edgeFadeLength)) / fadeLength) * juce::MathConstants<float>::halfPi);
    return 1.0f;
}

float StutterMainModule::refreshEndGain() const noexcept
{
    return refreshEndGainAt (refreshCounter);
}

float StutterMainModule::refreshEndGainAt (int counter) const noexcept
{
    if (counter > refreshLength - edgeFadeLength)
        return std::cos (juce::jlimit (0.0f, 1.0f, (float) (counter - (refreshLength - edgeFadeLength)) / (float) edgeFadeLength) * juce::MathConstants<float>::halfPi);
    return 1.0f;
}

// ---------------------------------------------------------------------------
// Block processing
// ---------------------------------------------------------------------------

void StutterMainModule::process (juce::AudioBuffer<float>& block, float tempo, bool isPlaying) noexcept
{
    // An unprepared engine, or one prepared for fewer channels, has nothing to
    // record into: the block passes untouched.
    if (! isPrepared() || block.getNumChannels() > captureBuffer.getNumChannels())
        return;

    if (! isPlaying)
    {
        if (wasPlaying)
        {
            startOver();
            stutterProgress.store (0.0f, std::memory_order_relaxed);
            refreshProgress.store (0.0f, std::memory_order_relaxed);
            reinitRequested = false;
        }
        wasPlaying = false;
        return;
    }

    if (! wasPlaying || reinitRequested)
    {
        startOver();
        reinitRequested = false;
    }
    wasPlaying = true;

    if (tempo > 0.0f && tempoHundredths (tempo) != tempoHundredths (currentBpm))
    {
        currentBpm = tempo;
        reinitRequested = true;
        return;
    }

    const auto numSamples = block.getNumSamples();
    const auto channels = block.getNumChannels();
    auto* const* samples = block.getArrayOfWritePointers();
    auto* const* capture = captureBuffer.getArrayOfWritePointers();
    const auto captureCapacity = captureBuffer.getNumSamples();

    // The limiter closes the block with its settings at the position after the
    // last sample. Settings that sweep with the progress would then step at the
    // host's block boundaries, so such a limiter closes every sample instead:
    // the same result as blocks of one sample, whatever the host's block size.
    juce::dsp::AudioBlock<float> limiterBlock (block);
    const bool limiterRuns = limiterRunsOn (block);
    const bool limiterEverySample = limiterRuns && limiter.followsProgress();

    ChainPosition lastPosition {};
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - start);

        // Slicing first, the chain after: every module reads only its own state
        // and its input, so running each over the chunk in turn gives what
        // running the whole chain sample by sample gives.
        const bool positionsKnown = sliceChunk (samples, capture, captureCapacity, channels, start, length, limiterEverySample);
        lastPosition = chunkPositions[(size_t) length - 1];
        // Each sample's progress is worked out when the first chunk loop asks;
        // the editor reads only the last sample's.
        chunkProgressFilled = false;

        runChainOver ({ samples, start, length, channels, chunkPositions.data(), chunkSliceProgress.data(), chunkRefreshProgress.data(),
                        chunkNoProgress.data() },
                      positionsKnown);

        if (limiterEverySample)
            limiter.closeEverySample (samples, channels, start, length, chunkPositionsAfter.data());
    }

    if (numSamples > 0)
    {
        const auto& p = lastPosition;
        stutterProgress.store (moduleProgress (0, p.slicePosition, p.sliceLength, p.refreshCounter, p.refreshLength), std::memory_order_relaxed);
        refreshProgress.store (moduleProgress (1, p.slicePosition, p.sliceLength, p.refreshCounter, p.refreshLength), std::memory_order_relaxed);
    }

    if (limiterRuns && ! limiterEverySample)
        limiter.process (limiterBlock, positionAfterSample());
}

bool StutterMainModule::sliceChunk (float* const* samples, float* const* capture, int captureCapacity, int channels, int start, int length,
                                    bool keepPositionsAfter) noexcept
{
    bool positionsKnown = true;
    for (int k = 0; k < length;)
    {
        if (refreshCounter >= refreshLength)
            startNewSliceAndPeriod();
        if (readPosition >= sliceLength)
            readPosition = 0;
        recording = writePosition < sliceLength;

        // Up to the next event (the slice recorded, the replay wrapping, the
        // period over) every position only counts up by one a sample.
        const auto slicePosition = recording ? writePosition : readPosition;
        const auto run = juce::jmax (1, juce::jmin (length - k, juce::jmin (sliceLength - slicePosition, refreshLength - refreshCounter)));
        const SliceRun plan { start + k, run, slicePosition, refreshCounter };

        if (recording)
            recordRun (samples, capture, captureCapacity, channels, plan);
        else
            replayRun (samples, capture, channels, plan);

        for (int j = 0; j < run; ++j)
            chunkPositions[(size_t) (k + j)] = { slicePosition + j, sliceLength, refreshCounter + j, refreshLength };
        if (keepPositionsAfter)
            for (int j = 0; j < run; ++j)
                chunkPositionsAfter[(size_t) (k + j)] = { slicePosition + j + 1, sliceLength, refreshCounter + j + 1, refreshLength };
        positionsKnown = positionsKnown && sliceLength > 0 && refreshLength > 0;

        if (recording)
            writePosition += run;
        else
            readPosition += run;
        refreshCounter += run;
        k += run;
    }
    return positionsKnown;
}

bool StutterMainModule::fillRunGains (const SliceRun& run) noexcept
{
    // A slice as long as the period is never replayed and keeps its edges.
    if (! (sliceLength < refreshLength))
        return false;
    for (int j = 0; j < run.length; ++j)
        runEdgeGains[(size_t) j] = sliceEdgeGain (run.slicePosition + j);
    if (! recording)
        for (int j = 0; j < run.length; ++j)
            runEndGains[(size_t) j] = refreshEndGainAt (run.refreshCounter + j);
    return true;
}

void StutterMainModule::recordRun (float* const* samples, float* const* capture, int captureCapacity, int channels, const SliceRun& run) noexcept
{
    const bool fades = fillRunGains (run);
    const auto captured = juce::jlimit (0, run.length, captureCapacity - run.slicePosition);
    for (int c = 0; c < channels; ++c)
    {
        auto* x = samples[c] + run.blockStart;
        if (captured > 0)
            std::copy (x, x + captured, capture[c] + run.slicePosition);
        if (fades)
            for (int j = 0; j < run.length; ++j)
                x[j] = x[j] * runEdgeGains[(size_t) j];
    }
}

void StutterMainModule::replayRun (float* const* samples, const float* const* capture, int channels, const SliceRun& run) noexcept
{
    const bool fades = fillRunGains (run);
    for (int c = 0; c < channels; ++c)
    {
        auto* x = samples[c] + run.blockStart;
        const auto* replayed = capture[c] + run.slicePosition;
        if (fades)
            for (int j = 0; j < run.length; ++j)
                x[j] = replayed[j] * runEdgeGains[(size_t) j] * runEndGains[(size_t) j];
        else
            std::copy (replayed, replayed + run.length, x);
    }
}

void StutterMainModule::fillChunkProgress (int length) noexcept
{
    if (chunkProgressFilled)
        return;
    chunkProgressFilled = true;

    for (int k = 0; k < length; ++k)
    {
        const auto& p = chunkPositions[(size_t) k];
        chunkSliceProgress[(size_t) k] = moduleProgress (0, p.slicePosition, p.sliceLength, p.refreshCounter, p.refreshLength);
        chunkRefreshProgress[(size_t) k] = moduleProgress (1, p.slicePosition, p.sliceLength, p.refreshCounter, p.refreshLength);
    }
}

template <typename Module>
void StutterMainModule::runModuleOver (Module& module, int moduleIndex, const ChainChunk& chunk, int channelLimit, bool positionsKnown) noexcept
{
    if (! runs (moduleIndex, module.getFollow()))
        return;

    auto own = chunk;
    own.numChannels = juce::jmin (chunk.numChannels, channelLimit);
    if (own.numChannels <= 0)
        return;

    if (positionsKnown && ! chainRunsSampleBySample)
    {
        fillChunkProgress (chunk.length);
        module.processChunk (own);
        return;
    }

    // Sample by sample, channel by channel within each sample; where some
    // samples lack a slice or a period, the module passes over those.
    for (int k = 0; k < own.length; ++k)
    {
        const auto& position = own.positions[k];
        if (! positionsKnown && ! (position.sliceLength > 0 && position.refreshLength > 0))
            continue;
        for (int c = 0; c < own.numChannels; ++c)
        {
            auto& x = own.channel (c)[k];
            x = module.process (x, c, position.slicePosition, position.sliceLength, position.refreshCounter, position.refreshLength);
        }
    }
}

void StutterMainModule::runChainOver (const ChainChunk& chunk, bool positionsKnown) noexcept
{
    forEachChainModule ([&] (auto index, auto& module) {
        constexpr auto rule = chainChannels[index];
        runModuleOver (module, index, chunk, channelLimitOf (rule, module), rule != ChainChannels::wherePositionsKnown || positionsKnown);
    });
}

bool StutterMainModule::limiterRunsOn (const juce::AudioBuffer<float>& block) const noexcept
{
    return runs (limiterModule, limiter.getFollow()) && block.getNumChannels() >= 1 && block.getNumSamples() >= 1
           && block.getNumChannels() <= limiter.getPreparedChannels();
}

ChainPosition StutterMainModule::positionAfterSample() const noexcept
{
    return { recording ? writePosition : readPosition, sliceLength, refreshCounter, refreshLength };
}

bool StutterMainModule::runs (int moduleIndex, int follow) const noexcept
{
    return follow != followInactive && moduleActive[(size_t) moduleIndex].load (std::memory_order_acquire);
}

float StutterMainModule::_processFXChain (int channel, int slicePosition, int sliceLength_, int refreshCounter_, int refreshLength_, int, float x) noexcept
{
    const bool positionsKnown = sliceLength_ > 0 && refreshLength_ > 0;
    forEachChainModule ([&] (auto index, auto& module) {
        constexpr auto rule = chainChannels[index];
        if (runs (index, module.getFollow()) && channel < channelLimitOf (rule, module) && (rule != ChainChannels::wherePositionsKnown || positionsKnown))
            x = module.process (x, channel, slicePosition, sliceLength_, refreshCounter_, refreshLength_);
    });
    return x;
}
} // namespace tamborel
