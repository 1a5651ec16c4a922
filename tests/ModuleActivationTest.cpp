// Switching modules on as their parameters leave the defaults, and the
// hand-over of activation between threads.

#include "support/AudioChecks.h"

#include <thread>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
// Every test starts with a new processor that has been prepared once, so a preparation count of 1
// means "not prepared again" and 2 means one more call to prepareToPlay.
class ModuleActivation : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayConfigDetails (2, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
    }

    // Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
    // expects 0 .. 1. The listeners run inside the call, on the calling thread, so a test may
    // check the engine on its next line. The ID must exist: getParameter gives null for an unknown
    // one.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    int activeCount() const
    {
        int count = 0;
        for (int i = 0; i < numModules; ++i)
            count += engine.isModuleActive (i) ? 1 : 0;
        return count;
    }

    TamborelAudioProcessor processor;
    // Refers into the processor, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    StutterMainModule& engine = processor.stutterModule;
};

/** A change as a VST3 host delivers automation: set on its render thread and
    passed to the listeners there, without a notification back to the host. */
void automate (TamborelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    const auto normalised = parameter->convertTo0to1 (plainValue);
    // setValue only stores the value. The listeners hear of it through the second call, which has
    // to come after the store and carry the same normalised number.
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

// Reads the value a module holds for itself, as opposed to the one in the parameter tree, by
// looking the ID up in a table of readers. An ID without a reader records a failure, so the 0
// returned for it cannot pass as a match with a tree value of 0. A test that compares another
// parameter needs a row here.
float copyOf (const StutterMainModule& engine, const juce::String& id)
{
    struct Copy
    {
        const juce::String& id;
        std::function<float (const StutterMainModule&)> read;
    };
    const Copy copies[] = {
        { gateMixID, [] (auto& e) { return e.gate.getMix().get(); } },
        { delayTimeID, [] (auto& e) { return e.delay.getTime().get(); } },
        { delayMixID, [] (auto& e) { return e.delay.getMix().get(); } },
        { reverbMixID, [] (auto& e) { return e.reverb.getMix().get(); } },
        { flangerFeedbackID, [] (auto& e) { return e.flanger.getFeedback().get(); } },
        { compressorMixID, [] (auto& e) { return e.compressor.getMix().get(); } },
        { chorusRateID, [] (auto& e) { return e.chorus.getRate().get(); } },
        { limiterMixID, [] (auto& e) { return e.limiter.getMix().get(); } },
        { sidechainFollowID, [] (auto& e) { return (float) e.sidechain.getFollow(); } },
    };
    for (const auto& copy : copies)
        if (copy.id == id)
            return copy.read (engine);
    ADD_FAILURE() << "no copy reader for " << id;
    return 0.0f;
}
} // namespace

TEST_F (ModuleActivation, DefaultsLeaveEveryModuleOff)
{
    // The first check reads the engine's flags and the loop asks the rule about the tree itself,
    // so a disagreement between the two shows up.
    EXPECT_EQ (activeCount(), 0);
    for (int i = 0; i < numModules; ++i)
        EXPECT_TRUE (StutterMainModule::isModuleAtDefaults (processor.apvts, i)) << moduleWords()[i];
}

TEST_F (ModuleActivation, OnlyMainSettingsSwitchAModuleOn)
{
    struct Case
    {
        const juce::String& id;
        float value;
        int module;
        bool switchesOn;
    };
    // The processor is not reset between rows, so changes add up and the order matters: for one
    // module, the rows expecting no switch-on must precede the row that switches it on. With
    // gateAttackID ahead of gateThresholdRangeID, the gate would already be active and the range
    // row would fail.
    const Case cases[] = {
        { gateThresholdRangeID, -40.0f, gateModule, false }, // range companions never count
        { delayFeedbackID, 0.8f, delayModule, false },       // secondary setting
        { saturationWarmthID, 10.0f, saturationModule, false },
        { compressorRatioID, 10.0f, compressorModule, false },
        { limiterReleaseID, 50.0f, limiterModule, false },
        { sidechainShapeID, 5.0f, sidechainModule, false }, // selector
        { phaserOrderID, 4.0f, phaserModule, false },
        { reverbFollowID, 2.0f, reverbModule, false }, // Follow choice
        { gateAttackID, 20.0f, gateModule, true },    // the gate also tests attack and release
        { lopassQID, 2.0f, lopassModule, true },      // the filters also test Q
        { hipassMixID, 0.2f, hipassModule, true },    // 0.2 % is above the 0.001 tolerance
        { vinylInputID, 1.0f, vinylModule, true },
        { limiterOutputID, -1.0f, limiterModule, true },
        { exciterFreqID, 6000.0f, exciterModule, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        set (c.id, c.value);
        EXPECT_EQ (engine.isModuleActive (c.module), c.switchesOn);
        // The count separates a single switch-on from a repeated one, which the flag alone cannot
        // show.
        EXPECT_EQ (engine.getSwitchOnCount (c.module), c.switchesOn ? 1 : 0);
    }
}

TEST_F (ModuleActivation, WithinToleranceCountsAsDefault)
{
    set (gateMixID, 0.09f); // below 0.001 of 0..100
    EXPECT_FALSE (engine.isModuleActive (gateModule));
    // 0.11 of 100 is 0.0011 of the range, just over the tolerance, where 0.09 gave 0.0009.
    set (gateMixID, 0.11f);
    EXPECT_TRUE (engine.isModuleActive (gateModule));
}

TEST_F (ModuleActivation, OnlyPreparationSwitchesAModuleOff)
{
    set (gateMixID, 50.0f);
    EXPECT_TRUE (engine.isModuleActive (gateModule));
    // Going back to the default leaves the module on. Only the next prepareToPlay decides again
    // from the current parameter values, finds the mix at its default and clears the flag.
    set (gateMixID, 0.0f);
    EXPECT_TRUE (engine.isModuleActive (gateModule));
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FALSE (engine.isModuleActive (gateModule));
}

TEST_F (ModuleActivation, PreparationPreparesEveryModuleAndSwitchesOnThoseAwayFromDefaults)
{
    set (delayMixID, 30.0f);
    set (reverbMixID, 30.0f);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (engine.isModuleActive (delayModule));
    EXPECT_TRUE (engine.isModuleActive (reverbModule));
    EXPECT_EQ (activeCount(), 2);
    // One preparation comes from the fixture and one from this test. The gate is still at its
    // defaults and inactive, yet it is counted as well: preparation does not depend on activation.
    for (const int module : { delayModule, gateModule })
        EXPECT_EQ (engine.getPreparationCount (module), 2) << moduleWords()[module];
    EXPECT_EQ (engine.delay.getSampleRate(), 48000.0f);
    EXPECT_EQ (engine.delay.getPreparedBlockSize(), 256);
    EXPECT_EQ (engine.gate.getSampleRate(), 48000.0f); // ready for a switch-on that must not allocate
}

TEST_F (ModuleActivation, ChangeBeforePreparationRaisesTheFlagAndPreparationPrepares)
{
    TamborelAudioProcessor fresh;
    auto* mix = fresh.apvts.getParameter (chorusMixID);
    mix->setValueNotifyingHost (mix->convertTo0to1 (40.0f));
    EXPECT_TRUE (fresh.stutterModule.isModuleActive (chorusModule));
    // The change alone raises the flag and counts as a switch-on, but prepares nothing, as no
    // sample rate or block size has been given yet. The later prepareToPlay makes the count 1.
    EXPECT_EQ (fresh.stutterModule.getPreparationCount (chorusModule), 0);
    EXPECT_EQ (fresh.stutterModule.getSwitchOnCount (chorusModule), 1);
    EXPECT_FLOAT_EQ (fresh.stutterModule.chorus.getMix().get(), 40.0f); // the copy is already there

    fresh.setPlayConfigDetails (2, 2, 44100.0, 512);
    fresh.prepareToPlay (44100.0, 512);
    EXPECT_EQ (fresh.stutterModule.getPreparationCount (chorusModule), 1);
}

TEST_F (ModuleActivation, ActivationNamedByFollowID)
{
    auto* mix = processor.apvts.getParameter (tremoloMixID);
    mix->setValueNotifyingHost (mix->convertTo0to1 (40.0f));
    // The transfer already switched it on; a second request changes nothing.
    std::atomic<bool> unrelatedFlag { false };
    // The module is found from the ID of its Follow parameter, although it was the Mix that
    // switched it on. Both counts stay at 1, the preparation being the fixture's.
    engine.activateModuleIfNeeded (tremoloFollowID, unrelatedFlag);
    EXPECT_EQ (engine.getSwitchOnCount (tremoloModule), 1);
    EXPECT_EQ (engine.getPreparationCount (tremoloModule), 1);
}

TEST_F (ModuleActivation, TwoThreadsActivatingOneModuleSwitchItOnOnce)
{
    // How the two threads interleave differs from run to run, so the race is repeated, each time
    // on a new processor whose flanger is still off.
    for (int round = 0; round < 20; ++round)
    {
        TamborelAudioProcessor fresh;
        fresh.setPlayConfigDetails (2, 2, 44100.0, 512);
        fresh.prepareToPlay (44100.0, 512);
        std::atomic<bool> go { false };
        auto change = [&] (float value) {
            // Both threads wait here until the flag is set, so their changes come as close
            // together as possible instead of one finishing while the other is still being
            // created.
            while (! go.load())
                std::this_thread::yield();
            auto* mix = fresh.apvts.getParameter (flangerMixID);
            mix->setValueNotifyingHost (mix->convertTo0to1 (value));
        };
        std::thread first (change, 30.0f), second (change, 60.0f);
        go.store (true);
        // Both joins come before the first ASSERT, which leaves the function when it fails:
        // destroying a std::thread that is still joinable ends the whole program.
        first.join();
        second.join();
        ASSERT_TRUE (fresh.stutterModule.isModuleActive (flangerModule));
        ASSERT_EQ (fresh.stutterModule.getSwitchOnCount (flangerModule), 1);
        ASSERT_EQ (fresh.stutterModule.getPreparationCount (flangerModule), 1);
    }
}

TEST_F (ModuleActivation, AutomationOnTheAudioThreadSwitchesModulesOnWithoutAllocating)
{
    // Every module's memory at the highest rate, so a switch-on that still
    // sized a delay line or a buffer would show here.
    PlayingProcessor playing (192000.0, 512);
    auto& audio = *playing.processor;
    const auto noise = makeSignal (Signal::fullScaleNoise, 2, 512, 192000.0);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // processBlock works in place, so the noise is copied in again before each block; otherwise
    // the modules would be fed their own output.
    auto nextBlock = [&] {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise, c, 0, 512);
        audio.processBlock (block, midi);
    };
    // One block runs before counting starts, which keeps work done only on a first block out of
    // the result.
    nextBlock();
    juce::StringArray mixIDs;
    // The IDs are joined up front because building a juce::String allocates, which would be
    // counted inside the guard.
    for (const auto& word : moduleWords())
        mixIDs.add (word + "Mix");

    long allocations = 0;
    {
        AllocationGuard guard;
        for (const auto& id : mixIDs)
        {
            // Each module is switched on and then runs for a block before the next one follows, so
            // the count covers both the switch-on and the first processing after it.
            automate (audio, id, 50.0f);
            nextBlock();
        }
        // The number is taken out of the guarded scope before it is tested, so nothing the test
        // macros allocate can be counted.
        allocations = guard.count();
    }
    EXPECT_EQ (allocations, 0);
    for (int i = 0; i < numModules; ++i)
        EXPECT_TRUE (audio.stutterModule.isModuleActive (i)) << moduleWords()[i];
    EXPECT_TRUE (allFinite (block));
}

TEST_F (ModuleActivation, AudioThreadRunsWhileOtherThreadsChangeParameters)
{
    // The data-race part of this test is checked by the ThreadSanitizer build.
    PlayingProcessor playing (44100.0, 256);
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            block.clear();
            block.setSample (0, 0, 0.5f);
            playing.processor->processBlock (block, midi);
        }
    });
    auto changer = [&] (const std::vector<juce::String>& ids) {
        // The lists hold six and five IDs, so the two threads draw from different seeds, and each
        // draws the same numbers on every run.
        juce::Random random ((juce::int64) ids.size());
        for (int i = 0; i < 300; ++i)
            for (const auto& id : ids)
            {
                auto* parameter = playing.processor->apvts.getParameter (id);
                // nextFloat already lies in 0 .. 1, so no conversion from plain units is needed.
                parameter->setValueNotifyingHost (random.nextFloat());
            }
    };
    // delayMixID is in both lists on purpose of the check below: two threads write the same
    // parameter, and its copy must still end at the value the tree ends with.
    const std::vector<juce::String> firstIDs { gateMixID, delayTimeID, reverbMixID, flangerFeedbackID, sidechainFollowID, delayMixID };
    const std::vector<juce::String> secondIDs { compressorMixID, delayMixID, chorusRateID, limiterMixID, stutterTimeBpmID };
    std::thread first (changer, firstIDs), second (changer, secondIDs);
    first.join();
    second.join();
    // Cleared only after both changing threads are done, so audio runs during all their changes.
    // The audio thread is joined before the copies are read.
    running.store (false);
    audio.join();

    // Whatever order the passes ran in, the copies end equal to the tree.
    for (const auto& ids : { firstIDs, secondIDs })
        for (const auto& id : ids)
        {
            if (id == stutterTimeBpmID) // read from the tree by the engine itself
                continue;
            const auto treeValue = playing.processor->apvts.getRawParameterValue (id)->load();
            // A tolerance of 0 asks for exact equality, so a copy left behind by an overtaken
            // change fails even when it is close.
            const auto tolerance = id == reverbMixID ? 0.001f : 0.0f; // the reverb ignores smaller moves
            EXPECT_NEAR (copyOf (playing.processor->stutterModule, id), treeValue, tolerance) << id;
        }
}

TEST_F (ModuleActivation, InactiveModulesAreSkippedWithoutTouchingTheirState)
{
    // A module set to Follow "Inactive" stays active (prepared) but the chain
    // passes the sample on; switching back needs no preparation.
    set (gateMixID, 100.0f);
    set (gateFollowID, 2.0f);
    EXPECT_TRUE (engine.isModuleActive (gateModule));
    EXPECT_EQ (engine.gate.getFollow(), followInactive);
    // The mix is at 100, yet 0.5 has to come back exactly, which shows that the gate was passed
    // over and not merely run with little effect.
    EXPECT_EQ (engine._processFXChain (0, 10, 100, 10, 200, 0, 0.5f), 0.5f);
    set (gateFollowID, 0.0f);
    EXPECT_EQ (engine.getSwitchOnCount (gateModule), 1);
    EXPECT_EQ (engine.getPreparationCount (gateModule), 1);
}
