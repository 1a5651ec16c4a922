// The range knob as a user drives it: Alt-drags that edit the range
// companion, the follow link, change gestures a host would count, double-click,
// re-binding, the range text, typed values on its label and the span it draws.

#include "controls/RangeKnobSlider.h"
#include "support/ControlsHarness.h"

#include <cmath>
#include <thread>
#include <vector>

using namespace tamborel::test;
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

namespace
{
// Drag distances below are multiples of this size, so above (0.5f) lies 21 pixels over the centre.
constexpr float knobSize = 42.0f;

/** One main knob of the window with its value label, styled, attached and
    re-bound the way the window binds a page. */
class RangeKnob : public testing::Test
{
protected:
    void SetUp() override
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The sweep covers 1.6 pi and its middle, 2 pi, points straight up. ringColourBetween()
        // reads these angles back from the knob, so changing them here needs no change there.
        knob.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);

        // The knob got its pointers to window and label in its constructor; the label's pointers
        // back are set by hand here.
        label.editor = &window;
        label.targetSlider = &knob;
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (true, true, false);

        window.addAndMakeVisible (knob);
        // Added without being made visible, so a label seen in a test was shown by the controls.
        // Its bounds start 8 pixels below the knob, so the two never overlap under the pointer.
        window.addChildComponent (label);
        knob.setBounds (100, 100, (int) knobSize, (int) knobSize);
        label.setBounds (90, 150, 70, 20);

        bind (gateMixID, gateMixRangeID, " %");
    }

    void bind (const juce::String& parameterID, const juce::String& rangeID, const juce::String& suffix)
    {
        // The old attachment must go before the new one is built. A new attachment sets the knob
        // to its parameter's value, and an old one still listening would write that value into the
        // old parameter.
        attachment.reset();
        attachment = std::make_unique<SliderAttachment> (processor.apvts, parameterID, knob);
        // value() and range() look up these IDs on each call, so after a bind they read the new
        // pair.
        knob.setParameterIDs (parameterID, rangeID);
        knob.setTextValueSuffix (suffix);
    }

    // Normalised, from 0 to 1. The tests use plainValue() where they mean percent, decibels or
    // milliseconds.
    float value() { return normalisedValue (processor.apvts, knob.parameterID); }
    float range() { return normalisedValue (processor.apvts, knob.rangeParameterID); }

    juce::Point<float> centre() const { return { knobSize * 0.5f, knobSize * 0.5f }; }
    // y grows downwards, hence the minus sign. A negative height gives a point below the centre,
    // which is how dragUp (-5.0f) drags down.
    juce::Point<float> above (float knobHeights) const { return centre().translated (0.0f, -knobHeights * knobSize); }

    /** A drag from the centre up by the given knob heights, in small steps. */
    void dragUp (float knobHeights, juce::ModifierKeys mods = {})
    {
        pointer.press (knob, centre(), mods);
        // The step count matters to the Alt-drag results, because the range is snapped after each
        // event. One knob height makes six moves of 7 pixels.
        constexpr int steps = 6;
        for (int step = 1; step <= steps; ++step)
            pointer.dragTo (knob, above (knobHeights * (float) step / steps), mods);
        pointer.release (knob, above (knobHeights), mods);
        // Each call presses at the same centre, and JUCE counts presses close in time and place as
        // multiple clicks, so a pause separates one drag from the next.
        pointer.pause();
    }

    /** The colour painted on the knob's ring half-way between two normalised positions. */
    juce::Colour ringColourBetween (float from, float to)
    {
        // The running number gives each image of a test its own name.
        const auto image = snapshot (knob, "range-knob-" + juce::String (snapshotCount++));
        const auto rotary = knob.getRotaryParameters();
        // Maps the midpoint of the two positions onto the sweep: from 0.2 to 0.6 the midpoint is
        // 0.4, which gives 1.2 pi + 0.4 * 1.6 pi = 1.84 pi.
        const float angle = rotary.startAngleRadians + 0.5f * (from + to) * (rotary.endAngleRadians - rotary.startAngleRadians);
        // 21 * 0.95 * 0.8 puts the sampled point 15.96 pixels from the centre. It has to match the
        // radius at which the knob paints its ring, or the colour checks sample beside it.
        const float radius = knobSize * 0.5f * 0.95f * 0.8f;
        // Rotary angles run clockwise from the top, so x takes the sine and y the negated cosine.
        const auto point = centre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
        return image.getPixelAt ((int) point.x, (int) point.y);
    }

    // Members are destroyed in reverse order: the attachment goes before the knob it listens to,
    // the knob before the label and window it points to, and the processor last. Keep that order
    // when adding members.
    TamborelAudioProcessor processor;
    GestureCounter gestures { processor };
    FakeWindow window { processor.apvts };
    HoverableLabel label;
    RangeKnobSlider knob { &window, &label, processor.apvts, gateMixID, gateMixRangeID };
    std::unique_ptr<SliderAttachment> attachment;
    UserPointer pointer { window };
    int snapshotCount = 0;
};
} // namespace

// Alt and a press are enough to break the link. Nothing is written and no gesture opens, yet the
// next plain drag leaves the range behind at 40 %.
TEST_F (RangeKnob, AltPressWithoutMovementShowsTheRangeAndEndsTheFollowLink)
{
    setPlain (processor.apvts, gateMixRangeID, 40.0f);
    setPlain (processor.apvts, gateMixID, 40.0f);

    pointer.press (knob, centre(), alt);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "40.00 %");
    pointer.release (knob, centre(), alt);
    pointer.pause();

    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixID), 40.0f);
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixRangeID), 40.0f);
    // Covers the two setPlain() calls as well: they change parameters without opening a gesture.
    EXPECT_EQ (gestures.totalBegins(), 0);
    EXPECT_FALSE (knob.rangeFollowsValue);

    dragUp (0.5f);
    EXPECT_GT (plainValue (processor.apvts, gateMixID), 40.0f);
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixRangeID), 40.0f) << "the value moves alone";
}

TEST_F (RangeKnob, AltDragMovesTheRangeByHalfItsSpanPerKnobHeightAndStopsAtTheEnds)
{
    // One knob height is worth half the range, so each of the six events adds 8.333 %. Snapping to
    // 0.01 makes that 8.33 every time and the drag ends at 49.98 %, which is 0.4998 and within the
    // tolerance.
    dragUp (1.0f, alt);
    EXPECT_NEAR (range(), 0.5f, 5.0e-4f) << "each of the six steps snaps to the 0.01 step";
    // Compared exactly, because an Alt-drag must not write the value at all.
    EXPECT_EQ (value(), 0.0f);
    EXPECT_EQ (gestures.begins (gateMixRangeID), 1);
    EXPECT_EQ (gestures.begins (gateMixID), 0);

    // Three knob heights ask for 1.5 more on top of about 0.5, so the range has to stop at exactly
    // 1. The drag down by five asks for 2.5 less and has to stop at exactly 0.
    dragUp (3.0f, alt);
    EXPECT_EQ (range(), 1.0f);

    dragUp (-5.0f, alt);
    EXPECT_EQ (range(), 0.0f);
    EXPECT_EQ (value(), 0.0f);
    EXPECT_EQ (gestures.begins (gateMixRangeID), 3) << "one gesture per press";
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (RangeKnob, RangeStepsSnapToACoarseParameterStep)
{
    bind (bitcrusherBitID, bitcrusherBitRangeID, {});
    setPlain (processor.apvts, bitcrusherBitRangeID, 8.0f);

    // 15 steps over the range: moving under half a step per event never moves it.
    pointer.press (knob, centre(), alt);
    // Each event moves half a pixel, 0.5 * 0.5 / 42 = 0.006 of the range, while half a step is
    // 0.033, so each one rounds back to 8. Measured from the press instead, the full 5 pixels
    // would be 0.89 of a step and would round up to 9.
    for (int event = 1; event <= 10; ++event)
        pointer.dragTo (knob, centre().translated (0.0f, -0.5f * (float) event), alt);
    pointer.release (knob, centre().translated (0.0f, -5.0f), alt);

    EXPECT_FLOAT_EQ (plainValue (processor.apvts, bitcrusherBitRangeID), 8.0f);
}

// The first half knob height, with Alt, brings the range to 0.25; the second, without it, adds the
// other 0.25. If letting go of Alt switched the drag over, the range would stay at 0.25 and the
// value would rise.
TEST_F (RangeKnob, AltReleasedMidDragStaysARangeDrag)
{
    pointer.press (knob, centre(), alt);
    pointer.dragTo (knob, above (0.5f), alt);
    pointer.dragTo (knob, above (1.0f));
    pointer.release (knob, above (1.0f));

    EXPECT_NEAR (range(), 0.5f, 5.0e-4f);
    EXPECT_EQ (value(), 0.0f);
    EXPECT_TRUE (gestures.balanced());
}

// A drag that begins plain and gains Alt switches to the range, and the distance already covered
// must not be counted again.
TEST_F (RangeKnob, AltPressedMidDragMeasuresFromWhereThePointerWas)
{
    setPlain (processor.apvts, gateMixID, 20.0f);
    setPlain (processor.apvts, gateMixRangeID, 20.0f);

    pointer.press (knob, centre());
    pointer.dragTo (knob, centre().translated (0.0f, -10.0f));
    const float valueBeforeAlt = value();
    const float rangeBeforeAlt = range();
    EXPECT_NEAR (rangeBeforeAlt, valueBeforeAlt, 1.0e-6f) << "the follow link carries the range along";

    // 4.2 pixels are a tenth of the knob height and so 0.05 of the range. Measured from the press,
    // the 14.2 pixels would add about 0.17 and the range would jump.
    pointer.dragTo (knob, centre().translated (0.0f, -14.2f), alt);
    pointer.release (knob, centre().translated (0.0f, -14.2f), alt);

    // The tolerance leaves room for snapping to the 0.01 step, which is 0.0001 in normalised
    // terms.
    EXPECT_NEAR (range(), rangeBeforeAlt + 0.5f * 4.2f / knobSize, 2.0e-4f) << "only the 4.2 pixels moved with Alt count";
    EXPECT_EQ (value(), valueBeforeAlt) << "the value stays while Alt is held";
    // One press opens two gestures here: the plain part begins one on the value, the Alt part one
    // on the range, and both have to be closed by the release.
    EXPECT_EQ (gestures.begins (gateMixID), 1);
    EXPECT_EQ (gestures.begins (gateMixRangeID), 1);
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (RangeKnob, FollowLinkKeepsTheRangeOnTheValueAfterEveryPlainDragEvent)
{
    pointer.press (knob, centre());
    for (int event = 1; event <= 8; ++event)
    {
        pointer.dragTo (knob, centre().translated (0.0f, -4.0f * (float) event));
        // Checked inside the loop, because a range that lags one event behind and catches up on
        // release would pass a check made only at the end.
        EXPECT_NEAR (range(), value(), 1.0e-6f) << "event " << event;
    }
    pointer.release (knob, centre().translated (0.0f, -32.0f));

    EXPECT_GT (value(), 0.0f);
    EXPECT_EQ (gestures.begins (gateMixRangeID), 0) << "following writes no gesture";
    EXPECT_TRUE (gestures.balanced());
}

// Each case makes the same drag twice, with and without the host's change, and asks for the same
// final pair. No expected numbers are written down, so the test does not depend on how far a plain
// drag moves the value.
TEST_F (RangeKnob, HostChangeDuringADragGivesWayToTheDragOnRelease)
{
    struct Case
    {
        const char* name;
        bool withAlt;
        // Plain values, set in the order listed.
        std::vector<std::pair<juce::String, float>> hostSets;
    };
    const Case cases[] {
        { "plain drag, value set", false, { { gateMixID, 80.0f } } },
        { "plain drag, range set", false, { { gateMixRangeID, 90.0f } } },
        { "plain drag, both set", false, { { gateMixID, 80.0f }, { gateMixRangeID, 5.0f } } },
        { "Alt drag, range set", true, { { gateMixRangeID, 90.0f } } },
    };

    const auto hostChange = [this] (const Case& c, bool fromAnotherThread) {
        const auto setAll = [&] {
            for (const auto& [id, plain] : c.hostSets)
                setPlain (processor.apvts, id, plain);
        };
        // Joined at once, so the host's writes are over before the drag goes on. The two variants
        // differ only in the thread on which listeners hear the change.
        if (fromAnotherThread)
            std::thread (setAll).join();
        else
            setAll();
    };

    /** Value and range after a drag up, with or without the host's change half-way. */
    const auto dragWith = [&] (const Case& c, bool changed, bool fromAnotherThread, bool movesOn) {
        setPlain (processor.apvts, gateMixID, 20.0f);
        setPlain (processor.apvts, gateMixRangeID, 20.0f);
        // An Alt run ends the follow link. Binding again with both parameters at 20 restores it,
        // so each run starts from the same state.
        knob.setParameterIDs (gateMixID, gateMixRangeID);
        pumpPostedMessages();

        // Messages run mid-drag in both runs, so the runs differ by the
        // host's change alone.
        const auto up = [this] (float pixels) { return centre().translated (0.0f, -pixels); };
        const auto mods = c.withAlt ? alt : juce::ModifierKeys();
        pointer.press (knob, centre(), mods);
        pointer.dragTo (knob, up (8.0f), mods);
        // The second event makes sure the drag is well under way when the host steps in.
        pointer.dragTo (knob, up (17.0f), mods);
        if (changed)
            hostChange (c, fromAnotherThread);
        // A change from another thread reaches a JUCE slider attachment through a posted message,
        // so this is where the knob hears of it, still mid-drag.
        pumpPostedMessages();
        // Without a further move the release comes at the 17 pixels already reached, so the
        // release alone has to bring the dragged values back.
        const auto end = up (movesOn ? 25.0f : 17.0f);
        if (movesOn)
            pointer.dragTo (knob, end, mods);
        pointer.release (knob, end, mods);
        pointer.pause();
        pumpPostedMessages();
        return std::pair (value(), range());
    };

    for (const auto& c : cases)
        for (const bool fromAnotherThread : { false, true })
            for (const bool movesOn : { false, true })
            {
                SCOPED_TRACE (juce::String (c.name) + (fromAnotherThread ? ", automation thread" : ", message thread")
                              + (movesOn ? ", pointer moves on" : ", released at once"));
                // Both runs reset value, range and link first, so their order does not matter and
                // the pairs can be compared exactly.
                const auto undisturbed = dragWith (c, false, fromAnotherThread, movesOn);
                const auto disturbed = dragWith (c, true, fromAnotherThread, movesOn);
                EXPECT_EQ (disturbed, undisturbed);
                EXPECT_EQ (knob.getValue(), (double) plainValue (processor.apvts, gateMixID)) << "the knob shows what was kept";
                EXPECT_TRUE (gestures.balanced());
            }
}

TEST_F (RangeKnob, SpanIsGreenWhileTheRangeLiesAboveAndRedOnceTheValuePassesIt)
{
    setPlain (processor.apvts, gateMixID, 20.0f);
    setPlain (processor.apvts, gateMixRangeID, 20.0f);
    // Both parameters stand at 20, so this binding sets the follow link from equal values.
    knob.setParameterIDs (gateMixID, gateMixRangeID);

    dragUp (0.8f, alt); // range about 60
    ASSERT_GT (range(), 0.5f);
    // The value is 0.2 and the range about 0.6, so the sample is taken near 0.4, clear of both
    // ends of the span where an exact colour match could fail.
    EXPECT_EQ (ringColourBetween (value(), range()).getARGB(), 0xff00fe01u);

    const float rangeAfterAlt = range();
    // The Alt-drag has ended the link, so the range stays at about 60 while the value climbs past
    // it.
    dragUp (3.0f); // the value passes the range
    ASSERT_GT (value(), rangeAfterAlt);
    EXPECT_EQ (range(), rangeAfterAlt);
    EXPECT_EQ (ringColourBetween (value(), range()).getARGB(), 0xffff0000u);

    setPlain (processor.apvts, gateMixRangeID, plainValue (processor.apvts, gateMixID));
    EXPECT_NE (ringColourBetween (0.2f, 0.21f).getARGB(), 0xffff0000u) << "a closed span draws nothing";
}

// A double-click resets the pair and also brings back the link that the Alt-drag ended. Typing a
// value closes the span too, but leaves the link off.
TEST_F (RangeKnob, DoubleClickReturnsValueAndRangeToTheDefaultAndRestoresTheLink)
{
    setPlain (processor.apvts, gateMixID, 30.0f);
    dragUp (0.5f, alt);
    ASSERT_FALSE (knob.rangeFollowsValue);

    pointer.doubleClick (knob, centre());

    EXPECT_EQ (plainValue (processor.apvts, gateMixID), 0.0f);
    EXPECT_EQ (plainValue (processor.apvts, gateMixRangeID), 0.0f);
    EXPECT_TRUE (knob.rangeFollowsValue);
    EXPECT_TRUE (gestures.balanced());

    // Drags once more to show that the link works and that more than the flag was restored.
    dragUp (0.5f);
    EXPECT_NEAR (range(), value(), 1.0e-6f) << "the link is back";
}

TEST_F (RangeKnob, RebindingMidGestureEndsTheGestureOnTheParameterItBeganOn)
{
    pointer.press (knob, centre(), alt);
    pointer.dragTo (knob, above (0.3f), alt);
    ASSERT_EQ (gestures.begins (gateMixRangeID), 1);

    // The button is still down and a gesture is open on the gate's range when both IDs change.
    bind (sidechainMixID, sidechainMixRangeID, " %");
    pointer.dragTo (knob, above (0.6f), alt);
    pointer.release (knob, above (0.6f), alt);

    // Exactly one end on the old parameter: the release that follows must neither end it a second
    // time nor close a gesture the new parameter never began.
    EXPECT_EQ (gestures.ends (gateMixRangeID), 1);
    EXPECT_TRUE (gestures.balanced());
}

// The button is never released, so the knob's destruction is the only thing left to close the
// gesture. A host would otherwise see a begin without an end.
TEST_F (RangeKnob, DestroyingTheKnobMidGestureEndsTheGesture)
{
    {
        auto temporary = std::make_unique<RangeKnobSlider> (&window, &label, processor.apvts, gateMixID, gateMixRangeID);
        window.addAndMakeVisible (*temporary);
        // Placed to the right of the fixture's knob and label, so the pointer hits this one.
        temporary->setBounds (200, 100, (int) knobSize, (int) knobSize);
        pointer.press (*temporary, centre(), alt);
        pointer.dragTo (*temporary, above (0.3f), alt);
        ASSERT_EQ (gestures.begins (gateMixRangeID), 1);
    }
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (RangeKnob, BindingOpensOrClosesTheFollowLinkFromTheParametersItFinds)
{
    struct Case
    {
        const char* name;
        float mainValue, rangeValue;
        const char* rangeID;
        bool follows;
    };
    // The link opens on equal values and closes on a difference as small as one 0.01 step. Without
    // a usable companion it is open, even though gateMixRange itself stands at 75.
    const Case cases[] {
        { "equal", 25.0f, 25.0f, "gateMixRange", true },
        { "apart", 25.0f, 75.0f, "gateMixRange", false },
        { "one step apart", 25.0f, 25.01f, "gateMixRange", false },
        { "no range companion", 25.0f, 75.0f, "", true },
        { "unknown range companion", 25.0f, 75.0f, "gateMixRangeNoSuchThing", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts from the opposite answer, so a binding that leaves the flag alone fails.
        knob.rangeFollowsValue = ! c.follows;
        setPlain (processor.apvts, gateMixID, c.mainValue);
        setPlain (processor.apvts, gateMixRangeID, c.rangeValue);

        knob.setParameterIDs (gateMixID, c.rangeID);

        EXPECT_EQ (knob.rangeFollowsValue, c.follows);
        EXPECT_FLOAT_EQ ((float) knob.getValue(), c.mainValue);
    }
}

// By default a JUCE slider with a double-click return value also goes back to it on an Alt-click.
// Here that would turn 60 into the default 0, so the press must be kept from doing so even when
// there is no range to edit.
TEST_F (RangeKnob, AltPressWithoutARangeCompanionNeverResetsTheValue)
{
    for (const char* rangeID : { "", "gateMixRangeNoSuchThing" })
    {
        SCOPED_TRACE (rangeID);
        bind (gateMixID, rangeID, " %");
        setPlain (processor.apvts, gateMixID, 60.0f);

        pointer.click (knob, centre(), alt);
        pointer.pause();

        EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixID), 60.0f);
        EXPECT_TRUE (gestures.balanced());
    }
}

TEST_F (RangeKnob, RangeTextFollowsTheKnobsUnit)
{
    struct Case
    {
        // References to the ID strings, which are declared outside this test and outlive the
        // table.
        const juce::String& parameterID;
        const juce::String& rangeID;
        const char* suffix;
        float rangeValue;
        const char* expected;
    };
    // The lowest threshold reads as "-inf" while one step above it is still a number. Milliseconds
    // and hertz change unit from 1000 upwards, and two decimals are kept even for the bit depth
    // with its whole steps.
    const Case cases[] {
        { gateThresholdID, gateThresholdRangeID, " dB", -60.0f, "-inf dB" },
        { gateThresholdID, gateThresholdRangeID, " dB", -59.99f, "-59.99 dB" },
        { delayTimeID, delayTimeRangeID, " ms", 1500.0f, "1.50 s" },
        { delayTimeID, delayTimeRangeID, " ms", 999.0f, "999.00 ms" },
        { lopassFreqID, lopassFreqRangeID, " Hz", 2500.0f, "2.50 kHz" },
        { gateMixID, gateMixRangeID, " %", 0.004f, "0.00 %" },
        { bitcrusherBitID, bitcrusherBitRangeID, "", 12.0f, "12.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        bind (c.parameterID, c.rangeID, c.suffix);
        setPlain (processor.apvts, c.rangeID, c.rangeValue);

        // The pointer entering with Alt held shows the range, even over a shown label.
        pointer.moveTo (knob, centre(), alt);
        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getText(), juce::String (c.expected));
        // Leaves the knob so that the next case enters it afresh.
        pointer.moveAway();
    }
}

TEST_F (RangeKnob, AKnobInAPartOfTheWindowShowsItsRangeAsOneInTheWindowDoes)
{
    // The window holds its page knobs in one of its parts, which covers it
    // and lets the pointer through to them.
    juce::Component part;
    part.setInterceptsMouseClicks (false, true);
    window.addAndMakeVisible (part);
    part.setBounds (window.getLocalBounds());
    // Moves the knob out of the window into the part. The part has the window's origin, so the
    // knob stays in place, but it no longer shares a parent with the label.
    part.addAndMakeVisible (knob);
    setPlain (processor.apvts, gateMixRangeID, 40.0f);

    pointer.moveTo (knob, centre(), alt);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "40.00 %");
}

// Typing writes both parameters. They end up equal, as they would be with the link, yet the link
// stays off, so the next plain drag moves the value alone.
TEST_F (RangeKnob, TypedValueSetsValueAndRangeAndClosesTheSpanWithoutRestoringTheLink)
{
    dragUp (0.5f, alt);
    ASSERT_GT (range(), value());

    pointer.moveTo (knob, centre());
    // The label opens its text box on a single click, but it must be showing first, hence the move
    // onto the knob before.
    pointer.click (label, label.getLocalBounds().getCentre().toFloat());
    typeIntoOpenTextBox (label, "42.5", juce::KeyPress (juce::KeyPress::returnKey));
    pointer.pause();

    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixID), 42.5f);
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixRangeID), 42.5f);
    EXPECT_FALSE (knob.rangeFollowsValue);

    dragUp (0.5f);
    EXPECT_GT (plainValue (processor.apvts, gateMixID), 42.5f);
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixRangeID), 42.5f) << "a span opens again";
}

TEST_F (RangeKnob, TypedValuesOnADecibelKnobReachTheRangeClampedAndNotANumberNeither)
{
    struct Case
    {
        const juce::String& parameterID;
        const juce::String& rangeID;
        const char* typed;
        float expected;
    };
    // "-inf" goes to the bottom of each parameter's own range, -60.1 for one and -60 for the
    // other, and "inf" to the top. A not-a-number text leaves both at the -17 they started from.
    const Case cases[] {
        { sidechainVolID, sidechainVolRangeID, "-inf", -60.1f },
        { gateThresholdID, gateThresholdRangeID, "-inf", -60.0f },
        { gateThresholdID, gateThresholdRangeID, "inf", 0.0f },
        { gateThresholdID, gateThresholdRangeID, "-100 dB", -60.0f },
        { gateThresholdID, gateThresholdRangeID, "nan", -17.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        bind (c.parameterID, c.rangeID, " dB");
        // No other case expects -17, so a typed text that was ignored cannot pass for one that was
        // applied.
        setPlain (processor.apvts, c.parameterID, -17.0f);
        setPlain (processor.apvts, c.rangeID, -17.0f);

        pointer.moveTo (knob, centre());
        pointer.click (label, label.getLocalBounds().getCentre().toFloat());
        typeIntoOpenTextBox (label, c.typed, juce::KeyPress (juce::KeyPress::returnKey));
        pointer.pause();
        pointer.moveAway();

        EXPECT_NEAR (plainValue (processor.apvts, c.parameterID), c.expected, 1.0e-4f);
        EXPECT_NEAR (plainValue (processor.apvts, c.rangeID), c.expected, 1.0e-4f);
    }
}

TEST_F (RangeKnob, ZeroSizedKnobTakesRangeStepsAndPaintsWithoutNonFiniteValues)
{
    setPlain (processor.apvts, gateMixRangeID, 50.0f);
    setPlain (processor.apvts, gateMixID, 10.0f);
    knob.setBounds (100, 100, 0, 0);

    // No pointer can reach a zero-sized knob; its handlers still must not divide by zero.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds the event by hand with Alt held. The last argument tells whether the mouse was
    // dragged, which is true for any y other than 0.
    const auto event = [&] (float y) {
        return juce::MouseEvent (source, { 0.0f, y }, alt, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob,
                                 juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, y != 0.0f);
    };
    knob.mouseDown (event (0.0f));
    knob.mouseDrag (event (-20.0f));
    knob.mouseUp (event (-20.0f));

    // Dividing 20 pixels by a height of 0 has no finite result, so the range must stay at 50.
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixRangeID), 50.0f);
    EXPECT_TRUE (gestures.balanced());

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // Sizes at which margins and radii shrink to nothing. No pixel is compared; painting just has
    // to get through.
    for (int size : { 0, 1, 2 })
    {
        knob.setSize (size, size);
        knob.paint (g);
    }
}
