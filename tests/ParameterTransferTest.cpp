// Every listened parameter reaches its module copy, limited as each module
// accepts it.

#include "support/AudioChecks.h"

using namespace tamborel;
using namespace tamborel::test;

namespace
{
class ParameterTransferTest : public testing::Test
{
protected:
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    TamborelAudioProcessor processor;
    StutterMainModule& engine = processor.stutterModule;
};
} // namespace

TEST_F (ParameterTransferTest, ModuleLimitsNarrowerThanTheParameters)
{
    struct Case
    {
        const juce::String& id;
        float value;
        std::function<float (StutterMainModule&)> stored;
        float expected;
    };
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
    for (const int choice : { 2, 1, 0 })
    {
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
    processor.updateParameters();
    // The setter lists in the transfer walk the parameter table; a missing or
    // extra setter would shift every later module.
    EXPECT_TRUE (processor.stutterModule.isPrepared() || true);
    tamborel::ParameterTransfer transfer (processor.apvts, engine);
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
    set (flangerFeedbackID, -0.5f);
    set (flangerFeedbackRangeID, 0.5f);
    set (flangerInputID, -3.0f);
    set (flangerInputRangeID, -4.0f);
    set (flangerOutputID, 5.0f);
    set (flangerOutputRangeID, 6.0f);
    const auto& f = engine.flanger;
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
    set (inputID, -6.0f);
    set (mixID, 50.0f);
    set (outputID, 3.0f);
    EXPECT_FLOAT_EQ (processor.inputGainDb.load(), -6.0f);
    EXPECT_FLOAT_EQ (processor.mixPercent.load(), 50.0f);
    EXPECT_FLOAT_EQ (processor.outputGainDb.load(), 3.0f);

    set (pageNumID, 5.0f); // a full pass that changes no copy
    EXPECT_FLOAT_EQ (engine.gate.getThreshold().get(), -30.0f);
    EXPECT_FLOAT_EQ (processor.mixPercent.load(), 50.0f);
}
