// Every listened parameter reaches its module copy, limited as each module
// accepts it.

#include "support/AssertionMessage.h"
#include "support/AudioChecks.h"
#include "support/FrameworkAssertions.h"

using namespace tamborel;
using namespace tamborel::test;

namespace
{
// A test sets a parameter through the host's own entry point and straight away reads the copy held
// by the engine module or the processor, so it relies on the whole transfer finishing inside that
// call. The tables pair a parameter with a small reader for its copy and the value expected there.
// Later tests run a pass by hand, start a newer change in the middle of an older one, and send NaN
// to see the defaults arrive. The last test leaves the fixture aside and compares slice and
// refresh lengths between two fresh players.
class ParameterTransferTest : public testing::Test
{
protected:
    // Takes the value in the parameter's own units and converts it to the 0 to 1 form a host
    // sends, so range conversion and listeners both take part. The ID must exist, since the lookup
    // result is used directly.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    TamborelAudioProcessor processor;
    // Bound to a member of `processor`, so it has to stay declared after it.
    StutterMainModule& engine = processor.stutterModule;
};
} // namespace

TEST_F (ParameterTransferTest, ModuleLimitsNarrowerThanTheParameters)
{
    struct Case
    {
        const juce::String& id;
        float value;
        // Each reader returns a float, so switches, whole numbers and plain values share one table
        // and one comparison.
        std::function<float (StutterMainModule&)> stored;
        float expected;
    };
    // The rows run in order on one engine. Pre-delay takes 250 and stores 100, then takes 60 and
    // stores 60, which shows a limit and not a fixed value. Phaser order 0 is lifted to 1 while 5
    // passes. Ping-pong goes on and later off again, so storing false is tested against a stored
    // true.
    const Case cases[] = {
        { reverbTailID, 20.0f, [] (auto& e) { return e.reverb.getTail().get(); }, 10.0f },
        { reverbTailRangeID, 15.0f, [] (auto& e) { return e.reverb.getTail().getRange(); }, 10.0f },
        { reverbPreDelayID, 250.0f, [] (auto& e) { return e.reverb.getPreDelay().get(); }, 100.0f },
        { reverbPreDelayID, 60.0f, [] (auto& e) { return e.reverb.getPreDelay().get(); }, 60.0f },
        { phaserOrderID, 0.0f, [] (auto& e) { return e.phaser.getOrder(); }, 1.0f },
        { phaserOrderID, 5.0f, [] (auto& e) { return e.phaser.getOrder(); }, 5.0f },
        { compressorThresholdID, -20.0f, [] (auto& e) { return e.compressor.getThreshold().get(); }, -20.0f },
        { compressorRatioID, 4.0f, [] (auto& e) { return e.compressor.getRatio().get(); }, 4.0f },
        { delayPingPongID, 1.0f, [] (auto& e) { return e.delay.getPingPong() ? 1.0f : 0.0f; }, 1.0f },
        { delayPingPongDirectionID, 1.0f, [] (auto& e) { return e.delay.getPingPongDirection() ? 1.0f : 0.0f; }, 1.0f },
        { delayPingPongID, 0.0f, [] (auto& e) { return e.delay.getPingPong() ? 1.0f : 0.0f; }, 0.0f },
        { lopassFreqID, 18000.0f, [] (auto& e) { return e.lopass.getFreq().get(); }, 18000.0f },
        { gateThresholdRangeID, -55.5f, [] (auto& e) { return e.gate.getThreshold().getRange(); }, -55.5f },
        { sidechainShapeID, 6.0f, [] (auto& e) { return e.sidechain.getShape(); }, 6.0f },
        { fadeCurveID, 1.0f, [] (auto& e) { return e.fade.getCurve(); }, 1.0f },
        { vinylOutputRangeID, -24.0f, [] (auto& e) { return e.vinyl.getOutput().getRange(); }, -24.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " = " + juce::String (c.value));
        set (c.id, c.value);
        EXPECT_FLOAT_EQ (c.stored (engine), c.expected);
    }
}

TEST_F (ParameterTransferTest, FollowChoicesAreStoredAsWholeNumbers)
{
    // Counting down makes each round differ from the one before, so the closing 0 has to overwrite
    // a stored 1 and cannot pass merely because nothing arrived.
    for (const int choice : { 2, 1, 0 })
    {
        // The IDs are built from the module word, for example "gate" + "Follow". All modules are
        // set before the four samples below are read.
        for (const auto& word : moduleWords())
            set (word + "Follow", (float) choice);
        EXPECT_EQ (engine.gate.getFollow(), choice);
        EXPECT_EQ (engine.sidechain.getFollow(), choice);
        EXPECT_EQ (engine.reverb.getFollow(), choice);
        EXPECT_EQ (engine.limiter.getFollow(), choice);
    }
}

TEST_F (ParameterTransferTest, EveryModuleParameterIsReadOncePerPass)
{
    // The setter lists in the transfer walk the parameter table; a missing or
    // extra setter would shift every later module.
    tamborel::ParameterTransfer transfer (processor.apvts, engine, { processor.inputGainDb, processor.mixPercent, processor.outputGainDb });
    // The coverage answer describes the latest pass, so a pass has to run before it is asked for.
    transfer.run();
    EXPECT_TRUE (transfer.lastPassCoveredEveryParameter());
}

TEST_F (ParameterTransferTest, EveryValueReachesItsModuleInOrder)
{
    // Distinct values in every pair: a setter wired to the wrong parameter shows.
    set (flangerDepthID, 11.0f);
    set (flangerDepthRangeID, 12.0f);
    set (flangerMixID, 13.0f);
    set (flangerMixRangeID, 14.0f);
    set (flangerRateID, 1.5f);
    set (flangerRateRangeID, 1.6f);
    // The two feedback values differ in sign alone, so a swapped value and range, or a lost sign,
    // shows up below.
    set (flangerFeedbackID, -0.5f);
    set (flangerFeedbackRangeID, 0.5f);
    set (flangerInputID, -3.0f);
    set (flangerInputRangeID, -4.0f);
    set (flangerOutputID, 5.0f);
    set (flangerOutputRangeID, 6.0f);
    const auto& f = engine.flanger;
    // Reading starts after all twelve values are set, so a later set that disturbed an earlier
    // field is caught too.
    EXPECT_FLOAT_EQ (f.getDepth().get(), 11.0f);
    EXPECT_FLOAT_EQ (f.getDepth().getRange(), 12.0f);
    EXPECT_FLOAT_EQ (f.getMix().get(), 13.0f);
    EXPECT_FLOAT_EQ (f.getMix().getRange(), 14.0f);
    EXPECT_FLOAT_EQ (f.getRate().get(), 1.5f);
    EXPECT_FLOAT_EQ (f.getRate().getRange(), 1.6f);
    EXPECT_FLOAT_EQ (f.getFeedback().get(), -0.5f);
    EXPECT_FLOAT_EQ (f.getFeedback().getRange(), 0.5f);
    EXPECT_FLOAT_EQ (f.getInput().get(), -3.0f);
    EXPECT_FLOAT_EQ (f.getInput().getRange(), -4.0f);
    EXPECT_FLOAT_EQ (f.getOutput().get(), 5.0f);
    EXPECT_FLOAT_EQ (f.getOutput().getRange(), 6.0f);
}

TEST_F (ParameterTransferTest, GlobalsAndPageChanges)
{
    // These three land in atomics of the processor, not in an engine module.
    set (inputID, -6.0f);
    set (mixID, 50.0f);
    set (outputID, 3.0f);
    EXPECT_FLOAT_EQ (processor.inputGainDb.load(), -6.0f);
    EXPECT_FLOAT_EQ (processor.mixPercent.load(), 50.0f);
    EXPECT_FLOAT_EQ (processor.outputGainDb.load(), 3.0f);

    set (pageNumID, 5.0f); // a full pass that changes no copy
    // Nothing in this test sets the gate threshold, so -30 is what it held before the page change.
    // The mix of 50 was set above and has to survive the same pass.
    EXPECT_FLOAT_EQ (engine.gate.getThreshold().get(), -30.0f);
    EXPECT_FLOAT_EQ (processor.mixPercent.load(), 50.0f);
}

TEST_F (ParameterTransferTest, AChangeLandingMidPassIsNotUndoneByTheOlderPass)
{
    // Switching the delay on holds the outer pass between reading the delay's
    // first value and storing it; a newer change completes right then, as a
    // change made on another thread would.
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    bool changedMidPass = false;
    // For other modules the test stops at the first condition and leaves the flag alone. The first
    // call for the delay sets the flag and goes on; further calls return at once, so the changes
    // made inside the hook cannot start it over again.
    engine.whileSwitchingOn = [&] (int module) {
        if (module != delayModule || std::exchange (changedMidPass, true))
            return;
        // One change hits the module being switched on and the other a processor value, so both
        // kinds of destination are checked against the older pass.
        set (delayTimeID, 500.0f);
        set (outputID, -6.0f);
    };
    set (delayMixID, 30.0f);
    // The hook captures a local by reference and the processor outlives this function, so it is
    // removed before the local goes away.
    engine.whileSwitchingOn = nullptr;

    // If the hook did not run, the checks below would say nothing about overlapping passes.
    ASSERT_TRUE (changedMidPass);
    EXPECT_FLOAT_EQ (engine.delay.getTime().get(), 500.0f);
    EXPECT_FLOAT_EQ (engine.delay.getMix().get(), 30.0f);
    EXPECT_FLOAT_EQ (processor.outputGainDb.load(), -6.0f);
}

namespace
{
// Gives the default exactly as the table states it, without snapping it to the parameter's grid.
// The ID must be in that table.
float defaultOf (const juce::String& id)
{
    return findParameterSpec (id)->defaultValue;
}

/** What a host can send: the framework's clamp keeps a NaN as it is, and
    asserts on it each time the value passes through the parameter's range on
    its way to the plug-in: `rangeChecks` times in all. */
void sendNaN (juce::AudioProcessorValueTreeState& tree, const juce::String& id, int rangeChecks = 3)
{
    // Created before the NaN is sent and alive until the function ends, so the assertions raised
    // by the call fall inside its scope.
    const ExpectAssertions brokenHost ({ { normalisedValueCheck, rangeChecks } });
    tree.getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
}
} // namespace

TEST_F (ParameterTransferTest, NonFiniteHostValuesReachTheEngineAsDefaults)
{
    struct Case
    {
        const juce::String& id;
        float otherValue;
        // Takes the whole processor because input, mix and output are stored there and not in the
        // engine.
        std::function<float (TamborelAudioProcessor&)> stored;
        int rangeChecks = 3; // fewer where the range converts with functions of its own
    };
    const Case cases[] = {
        { delayTimeID, 900.0f, [] (auto& p) { return p.stutterModule.delay.getTime().get(); } },
        { delayTimeRangeID, 900.0f, [] (auto& p) { return p.stutterModule.delay.getTime().getRange(); } },
        { lopassQID, 4.0f, [] (auto& p) { return p.stutterModule.lopass.getQ().get(); } }, // default 0.707, off the grid
        { lopassFreqID, 900.0f, [] (auto& p) { return p.stutterModule.lopass.getFreq().get(); }, 1 },
        { sidechainShapeID, 4.0f, [] (auto& p) { return p.stutterModule.sidechain.getShape(); } },
        { phaserOrderID, 4.0f, [] (auto& p) { return p.stutterModule.phaser.getOrder(); } },
        { bitcrusherBitID, 4.0f, [] (auto& p) { return p.stutterModule.bitcrusher.getBit().get(); } },
        { reverbTailID, 4.0f, [] (auto& p) { return p.stutterModule.reverb.getTail().get(); } },
        { gateFollowID, 1.0f, [] (auto& p) { return (float) p.stutterModule.gate.getFollow(); }, 1 },
        { inputID, -6.0f, [] (auto& p) { return p.inputGainDb.load(); } },
        { mixID, 30.0f, [] (auto& p) { return p.mixPercent.load(); } },
        { outputID, 6.0f, [] (auto& p) { return p.outputGainDb.load(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        set (c.id, c.otherValue);
        // Proves the copy has left its default first; otherwise the final check would pass even if
        // the NaN were ignored.
        ASSERT_NE (c.stored (processor), defaultOf (c.id));
        sendNaN (processor.apvts, c.id, c.rangeChecks);
        // The comparison is exact: for lopassQ the stored copy has to be 0.707, and the grid value
        // 0.71 would fail.
        EXPECT_EQ (c.stored (processor), defaultOf (c.id));
    }
}

TEST (NonFiniteTiming, SliceAndRefreshLengthsFallBackToTheirDefaults)
{
    struct Case
    {
        const juce::String& id;
        bool synced;
        // A pointer to the getter lets one table cover both slice and refresh length.
        int (StutterMainModule::*length)() const noexcept;
    };
    const Case cases[] = {
        { stutterTimeBpmID, true, &StutterMainModule::getSliceLength },
        { refreshTimeBpmID, true, &StutterMainModule::getRefreshLength },
        { stutterTimeFreeID, false, &StutterMainModule::getSliceLength },
        { refreshTimeFreeID, false, &StutterMainModule::getRefreshLength },
    };
    // Builds a new player for each call, so the run with NaN and the run without share no state.
    // The NaN goes in before the first block, and the length is read after that block is rendered.
    auto lengthAfterFirstBlock = [] (const Case& c, bool withNaN) {
        PlayingProcessor playing (48000.0, 512);
        playing.set (stutterSyncID, c.synced ? 1.0f : 0.0f);
        playing.set (refreshSyncID, c.synced ? 1.0f : 0.0f);
        if (withNaN)
            sendNaN (playing.processor->apvts, c.id);
        auto block = makeSignal (Signal::sine440, 2, 512, 48000.0);
        playing.render (block, 512);
        return (playing.processor->stutterModule.*c.length)();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The expected length comes from an untouched run with the same sync setting, so no sample
        // count is written down here.
        EXPECT_EQ (lengthAfterFirstBlock (c, true), lengthAfterFirstBlock (c, false));
    }
}
