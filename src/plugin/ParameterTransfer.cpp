/*
 * Copies the plain parameter values into the engine's modules and three global values into
 * `globalTargets`. run() repeats runPass() for as long as passes have overlapped. runPass() builds
 * one short-lived ModuleWriter per module, whose chained calls step a cursor through that module's
 * block of the parameter table. Values are taken by position and not by ID, so the order of calls
 * in a chain has to equal the creation order of the parameters. Each writer's destructor compares
 * where its cursor stopped with the start of the next block and clears `coveredEveryParameter` on
 * a mismatch.
 */
#include "ParameterTransfer.h"

namespace tamborel
{
/** Writes one module's parameters in creation order, from its Follow choice on. */
template <typename Module>
class ParameterTransfer::ModuleWriter
{
public:
    using Setter = void (Module::*) (float);

    ModuleWriter (ParameterTransfer& owner, Module& target, int index)
        : transfer (owner), module (target), moduleIndex (index), cursor (moduleBlockStarts()[(size_t) index])
    {
    }

    // Runs at the semicolon that ends a chain, once all its calls are done. It compares positions
    // only: a forgotten toggle leaves the cursor one short and is noticed, while two swapped pairs
    // end in the right place and are not. The extra last element of moduleBlockStarts() serves as
    // the end of the final module.
    ~ModuleWriter()
    {
        if (cursor != moduleBlockStarts()[(size_t) moduleIndex + 1])
            transfer.coveredEveryParameter.store (false);
    }

    /** Follow: truncated toward zero and limited to Stutter..Inactive. */
    ModuleWriter& follow (void (Module::*setFollow) (int) = &Module::setFollow)
    {
        // Reads directly and not through next(), so the Follow choice alone does not ask the
        // engine to activate the module. The limit comes before the conversion, which then only
        // sees 0..2: 1.9 becomes 1 and 7 becomes 2.
        const auto value = juce::jlimit (0.0f, 2.0f, transfer.readValue (cursor++));
        (module.*setFollow) ((int) value);
        return *this;
    }

    /** A value and its range companion, both limited to lowest..highest. */
    ModuleWriter& pair (Setter set, Setter setRange, float lowest, float highest)
    {
        // The first call finishes before the second starts, so the value takes the lower slot and
        // its companion the one after it. Each is limited on its own, not their sum.
        return value (set, lowest, highest).value (setRange, lowest, highest);
    }

    /** A value and its range companion stored as they are. */
    ModuleWriter& pair (Setter set, Setter setRange)
    {
        return pair (set, setRange, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    }

    ModuleWriter& value (Setter set, float lowest, float highest)
    {
        (module.*set) (limitTo (next(), lowest, highest));
        return *this;
    }

    // Takes one slot, with no range companion. Exactly 0.5 counts as off.
    ModuleWriter& toggle (void (Module::*set) (bool))
    {
        (module.*set) (next() > 0.5f);
        return *this;
    }

    /** Input, input range, output, output range. */
    ModuleWriter& gains (float lowest, float highest)
    {
        // Consumes four slots. As the gains close each module's block, this has to be the last
        // call of a chain.
        return pair (&Module::setInput, &Module::setInputRange, lowest, highest)
            .pair (&Module::setOutput, &Module::setOutputRange, lowest, highest);
    }

private:
    // Reads the value before asking for activation, and the caller stores it only afterwards. That
    // gap is why an overlapping pass can store an outdated value, which run() makes up for. The
    // request is repeated for each value read, not made once per module.
    float next()
    {
        const auto value = transfer.readValue (cursor++);
        transfer.engine.shouldActivateModule (moduleIndex);
        return value;
    }

    // Both references are borrowed; the writer lives only for one statement of runPass().
    ParameterTransfer& transfer;
    Module& module;
    const int moduleIndex;
    // Index into parameterTable() of the next parameter to read; every read moves it on by one.
    int cursor;
};

// Returns a temporary built directly in the caller's statement, so just one destructor runs per
// chain. A copy destroyed early, its cursor still at the block's start, would clear
// `coveredEveryParameter`.
template <typename Module>
ParameterTransfer::ModuleWriter<Module> ParameterTransfer::writer (Module& module, int moduleIndex)
{
    return ModuleWriter<Module> (*this, module, moduleIndex);
}

ParameterTransfer::ParameterTransfer (juce::AudioProcessorValueTreeState& tree, StutterMainModule& engineToFeed, GlobalTargets globals)
    : engine (engineToFeed),
      globalTargets (globals),
      inputValue (tree, inputID),
      mixValue (tree, mixID),
      outputValue (tree, outputID)
{
    // One entry per table row, in table order and with the globals included, so the indices from
    // moduleBlockStarts() fit `values` without an offset.
    for (const auto& spec : parameterTable())
        values.emplace_back (tree, spec);
}

void ParameterTransfer::run()
{
    // A pass that overlapped another may end by storing a value older than the
    // one the other pass read (it read, then spent time switching a module on,
    // then stored). So whichever pass ends last among overlapping ones runs
    // once more, reading the tree after all of them have stored. A new
    // overlap during that run repeats this; without new changes it ends.
    for (;;)
    {
        // fetch_add returns the count before this pass joined, so anything above 0 means another
        // is still running. The later of two passes sets the flag, whichever of them ends first.
        if (passesInFlight.fetch_add (1, std::memory_order_acq_rel) > 0)
            passesOverlapped.store (true, std::memory_order_relaxed);

        runPass();

        // Example: A joins at 0, B joins at 1 and sets the flag. A leaves with 2 and returns; B
        // leaves with 1, finds the flag set and runs again. If that run meets no other pass, the
        // flag is clear and B returns.
        const bool endedLast = passesInFlight.fetch_sub (1, std::memory_order_acq_rel) == 1;
        // The exchange is reached only by the pass that ended last, so an earlier one cannot use
        // up the request for a repeat. It also clears the flag before the extra run, which can
        // then record new overlaps.
        if (! endedLast || ! passesOverlapped.exchange (false, std::memory_order_acq_rel))
            return;
    }
}

void ParameterTransfer::runPass()
{
    // Has to precede the first writer, since the writers only ever store false.
    coveredEveryParameter.store (true);
    auto& e = engine;
    constexpr float anyValue = std::numeric_limits<float>::max();

    using Gate = GateModule;
    // The block is Follow, four pairs and the gains: 1 + 8 + 4 = 13 slots. Adding a parameter to a
    // module needs a call at the same place in its chain, or every later setter receives its
    // neighbour's value.
    writer (e.gate, gateModule).follow()
        .pair (&Gate::setThreshold, &Gate::setThresholdRange, -80.0f, 0.0f)
        .pair (&Gate::setMix, &Gate::setMixRange, 0.0f, 100.0f)
        .pair (&Gate::setAttack, &Gate::setAttackRange, 0.1f, 10000.0f)
        .pair (&Gate::setRelease, &Gate::setReleaseRange, 0.1f, 10000.0f)
        .gains (-60.0f, 24.0f);

    using Sidechain = SidechainModule;
    // Names its Follow setter explicitly. The default argument of follow() is instantiated only
    // when a call omits it, so a module handled this way needs no setFollow. The shape has no
    // companion and must stay a single value(): a pair here would swallow the input gain's slot.
    writer (e.sidechain, sidechainModule).follow (&Sidechain::setFollowMode)
        .pair (&Sidechain::setVol, &Sidechain::setVolRange, -60.1f, 0.0f)
        .pair (&Sidechain::setMix, &Sidechain::setMixRange, 0.0f, 100.0f)
        .value (&Sidechain::setShape, 0.0f, 6.0f)
        .gains (-24.0f, 24.0f);

    using Fade = FadeModule;
    writer (e.fade, fadeModule).follow()
        .pair (&Fade::setVol, &Fade::setVolRange, -60.1f, 0.0f)
        .pair (&Fade::setMix, &Fade::setMixRange, 0.0f, 100.0f)
        .value (&Fade::setCurve, 0.0f, 2.0f)
        .gains (-24.0f, 24.0f);

    using LowPass = LowPassModule;
    writer (e.lopass, lopassModule).follow()
        .pair (&LowPass::setFreq, &LowPass::setFreqRange, 20.0f, 20000.0f)
        .pair (&LowPass::setMix, &LowPass::setMixRange, 0.0f, 100.0f)
        .pair (&LowPass::setQ, &LowPass::setQRange, 0.1f, 18.0f)
        .value (&LowPass::setSlope, 0.0f, 4.0f)
        .gains (-24.0f, 24.0f);

    using HighPass = HighPassModule;
    writer (e.hipass, hipassModule).follow()
        .pair (&HighPass::setFreq, &HighPass::setFreqRange, 20.0f, 20000.0f)
        .pair (&HighPass::setMix, &HighPass::setMixRange, 0.0f, 100.0f)
        .pair (&HighPass::setQ, &HighPass::setQRange, 0.1f, 18.0f)
        .value (&HighPass::setSlope, 0.0f, 4.0f)
        .gains (-24.0f, 24.0f);

    using Phone = PhoneModule;
    // The pairs use the overload without limits. gains() has no such overload, so the whole finite
    // float range is passed in its place.
    writer (e.telephone, telephoneModule).follow()
        .pair (&Phone::setPeak, &Phone::setPeakRange)
        .pair (&Phone::setMix, &Phone::setMixRange)
        .gains (-anyValue, anyValue);

    using Saturate = SaturateModule;
    writer (e.saturation, saturationModule).follow()
        .pair (&Saturate::setDrive, &Saturate::setDriveRange)
        .pair (&Saturate::setWarmth, &Saturate::setWarmthRange)
        .pair (&Saturate::setMix, &Saturate::setMixRange)
        .gains (-anyValue, anyValue);

    using Distort = DistortModule;
    writer (e.distortion, distortionModule).follow()
        .pair (&Distort::setDrive, &Distort::setDriveRange)
        .pair (&Distort::setTone, &Distort::setToneRange)
        .pair (&Distort::setMix, &Distort::setMixRange)
        .gains (-anyValue, anyValue);

    using Excite = ExciteModule;
    writer (e.exciter, exciterModule).follow()
        .pair (&Excite::setFreq, &Excite::setFreqRange)
        .pair (&Excite::setMix, &Excite::setMixRange)
        .pair (&Excite::setAmt, &Excite::setAmtRange)
        .gains (-anyValue, anyValue);

    using Bitcrush = BitcrushModule;
    writer (e.bitcrusher, bitcrusherModule).follow()
        .pair (&Bitcrush::setBit, &Bitcrush::setBitRange, 1.0f, 16.0f)
        .pair (&Bitcrush::setMix, &Bitcrush::setMixRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Lofi = LofiModule;
    writer (e.lofi, lofiModule).follow()
        .pair (&Lofi::setDegrade, &Lofi::setDegradeRange)
        .pair (&Lofi::setMix, &Lofi::setMixRange)
        .gains (-anyValue, anyValue);

    using Vinyl = VinylModule;
    // Mixes both forms: age and gains are limited here, the mix is passed on as it is.
    writer (e.vinyl, vinylModule).follow()
        .pair (&Vinyl::setAge, &Vinyl::setAgeRange, 0.0f, 100.0f)
        .pair (&Vinyl::setMix, &Vinyl::setMixRange)
        .gains (-60.0f, 60.0f);

    using Vibrato = VibratoModule;
    writer (e.vibrato, vibratoModule).follow()
        .pair (&Vibrato::setRate, &Vibrato::setRateRange, 0.1f, 10.0f)
        .pair (&Vibrato::setMix, &Vibrato::setMixRange, 0.0f, 100.0f)
        .pair (&Vibrato::setDepth, &Vibrato::setDepthRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Tremolo = TremoloModule;
    writer (e.tremolo, tremoloModule).follow()
        .pair (&Tremolo::setSpeed, &Tremolo::setSpeedRange, 0.1f, 20.0f)
        .pair (&Tremolo::setMix, &Tremolo::setMixRange, 0.0f, 100.0f)
        .pair (&Tremolo::setDepth, &Tremolo::setDepthRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Tapesim = TapesimModule;
    writer (e.tapesim, tapesimModule).follow()
        .pair (&Tapesim::setWow, &Tapesim::setWowRange, 0.0f, 100.0f)
        .pair (&Tapesim::setMix, &Tapesim::setMixRange, 0.0f, 100.0f)
        .pair (&Tapesim::setFlutter, &Tapesim::setFlutterRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Chorus = ChorusModule;
    writer (e.chorus, chorusModule).follow()
        .pair (&Chorus::setDepth, &Chorus::setDepthRange, 0.0f, 100.0f)
        .pair (&Chorus::setMix, &Chorus::setMixRange, 0.0f, 100.0f)
        .pair (&Chorus::setRate, &Chorus::setRateRange, 0.1f, 10.0f)
        .gains (-24.0f, 24.0f);

    using Flanger = FlangerModule;
    // Feedback may be negative here, from -0.95 to 0.95, while the delay below takes 0 to 0.95.
    writer (e.flanger, flangerModule).follow()
        .pair (&Flanger::setDepth, &Flanger::setDepthRange, 0.0f, 100.0f)
        .pair (&Flanger::setMix, &Flanger::setMixRange, 0.0f, 100.0f)
        .pair (&Flanger::setRate, &Flanger::setRateRange, 0.1f, 20.0f)
        .pair (&Flanger::setFeedback, &Flanger::setFeedbackRange, -0.95f, 0.95f)
        .gains (-24.0f, 24.0f);

    using Phaser = PhaserModule;
    writer (e.phaser, phaserModule).follow()
        .pair (&Phaser::setDepth, &Phaser::setDepthRange, 0.0f, 100.0f)
        .pair (&Phaser::setMix, &Phaser::setMixRange, 0.0f, 100.0f)
        .pair (&Phaser::setRate, &Phaser::setRateRange, 0.1f, 10.0f)
        .value (&Phaser::setOrder, 1.0f, 6.0f)
        .gains (-24.0f, 24.0f);

    using Deess = DeessModule;
    writer (e.deesser, deesserModule).follow()
        .pair (&Deess::setFreq, &Deess::setFreqRange, 1000.0f, 10000.0f)
        .pair (&Deess::setMix, &Deess::setMixRange, 0.0f, 100.0f)
        .pair (&Deess::setThreshold, &Deess::setThresholdRange, -50.0f, 0.0f)
        .gains (-24.0f, 24.0f);

    using Delay = DelayModule;
    // The two toggles take one slot each between the feedback pair and the gains, so the block is
    // 1 + 6 + 2 + 4 = 13 slots.
    writer (e.delay, delayModule).follow()
        .pair (&Delay::setTime, &Delay::setTimeRange, 10.0f, 2000.0f)
        .pair (&Delay::setMix, &Delay::setMixRange, 0.0f, 100.0f)
        .pair (&Delay::setFeedback, &Delay::setFeedbackRange, 0.0f, 0.95f)
        .toggle (&Delay::setPingPong)
        .toggle (&Delay::setPingPongDirection)
        .gains (-24.0f, 24.0f);

    using Reverb = ReverbModule;
    writer (e.reverb, reverbModule).follow()
        .pair (&Reverb::setTail, &Reverb::setTailRange, 0.1f, 10.0f)
        .pair (&Reverb::setMix, &Reverb::setMixRange, 0.0f, 100.0f)
        .pair (&Reverb::setPreDelay, &Reverb::setPreDelayRange, 0.0f, 100.0f)
        .pair (&Reverb::setDiffuse, &Reverb::setDiffuseRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Spreader = SpreaderModule;
    writer (e.spread, spreadModule).follow()
        .pair (&Spreader::setWidth, &Spreader::setWidthRange, 0.0f, 100.0f)
        .pair (&Spreader::setMix, &Spreader::setMixRange, 0.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    using Compressor = CompressorModule;
    // The longest chain, with five pairs: 1 + 10 + 4 = 15 slots.
    writer (e.compressor, compressorModule).follow()
        .pair (&Compressor::setThreshold, &Compressor::setThresholdRange, -60.0f, 0.0f)
        .pair (&Compressor::setMix, &Compressor::setMixRange, 0.0f, 100.0f)
        .pair (&Compressor::setRatio, &Compressor::setRatioRange, 1.0f, 20.0f)
        .pair (&Compressor::setAttack, &Compressor::setAttackRange, 0.1f, 100.0f)
        .pair (&Compressor::setRelease, &Compressor::setReleaseRange, 1.0f, 1000.0f)
        .gains (-24.0f, 24.0f);

    using Limiter = LimiterModule;
    writer (e.limiter, limiterModule).follow()
        .pair (&Limiter::setThreshold, &Limiter::setThresholdRange, -24.0f, 0.0f)
        .pair (&Limiter::setMix, &Limiter::setMixRange, 0.0f, 100.0f)
        .pair (&Limiter::setRelease, &Limiter::setReleaseRange, 1.0f, 100.0f)
        .gains (-24.0f, 24.0f);

    // The globals lie outside the module blocks, so they have their own readers and the coverage
    // check does not include them. They are stored without limits, in three separate stores: a
    // concurrent reader can see a new input gain beside the old mix.
    globalTargets.inputDb.store (inputValue.load());
    globalTargets.mixPercent.store (mixValue.load());
    globalTargets.outputDb.store (outputValue.load());
}
} // namespace tamborel
