// The module popup: its row table, its layout, the value texts, the range
// slider with its attachment, and the popup opened in the main window as a
// user opens it, with automation arriving from other threads.

#include "controls/FXModulePopup.h"
#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"
#include "support/WindowPixelProbes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tamborel::test;

namespace
{
/** Sets a plain value with host notification on a thread of its own, as host
    automation or the generator's worker does, and waits for it. */
void setFromAnotherThread (juce::AudioProcessorValueTreeState& tree, std::initializer_list<std::pair<const char*, float>> values)
{
    // The worker captures the initializer list by reference, which holds only because the join
    // below keeps the caller's list alive until the thread ends. The calling thread is blocked
    // meanwhile, so a message posted by these writes stays undelivered until the test pumps. Tests
    // rely on that to look at the state between the write and its delivery.
    std::thread worker ([&] {
        for (const auto& [id, value] : values)
            setPlain (tree, id, value);
    });
    worker.join();
}

/** Counts host notifications per parameter index, as a host's automation lane sees them. */
struct HostNotifications : private juce::AudioProcessorListener
{
    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }

    // Gives -1 for an ID the processor does not have, 0 for a parameter that was not notified and
    // otherwise the count. A misspelt ID therefore fails a check for 0 instead of passing it by
    // accident.
    int of (const juce::String& id) const
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (findParameter (id));
        return parameter != nullptr ? counts.count (parameter->getParameterIndex()) > 0 ? counts.at (parameter->getParameterIndex()) : 0 : -1;
    }

private:
    // Searches the processor's own list for the ID, because the listener callback reports an index
    // while the tests speak in IDs. Parameters without an ID are passed over.
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withID != nullptr && withID->paramID == id)
                return parameter;
        return nullptr;
    }
    // The callback runs on the thread that set the parameter, and the map has no lock. Create the
    // counter after automation from a worker has been joined, as the tests here do, so that one
    // thread both fills and reads it. The first notification for an index creates its entry at
    // zero and raises it to one.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++counts[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::map<int, int> counts;
};

/** A popup that counts the Follow calls the parameter tree makes to it. */
struct CountingPopup : FxModulePopup
{
    using FxModulePopup::FxModulePopup;
    // Counts first and then hands the call on, so the popup still reacts as the plain class does
    // and a test can check the count and the resulting list text together.
    void parameterChanged (const juce::String& id, float value) override
    {
        ++calls;
        FxModulePopup::parameterChanged (id, value);
    }
    // Atomic because the tree calls the listener on the writing thread, which is a worker in the
    // test below, while the test reads the count on its own thread.
    std::atomic<int> calls { 0 };
};

juce::StringArray captionsOf (const std::vector<FxModulePopup::PopupParameterInfo>& rows)
{
    juce::StringArray captions;
    for (const auto& row : rows)
        captions.add (row.displayName);
    return captions;
}

/** The display is made ready before anything reaches the window system:
    the framework reads the server's atoms once, at its first connection. */
struct DisplayReady : testing::Test
{
    // Runs once before the first test of a suite. The aliases below share this fixture but give
    // separate suite names, so ensureDisplay() is called for each of them and has to bear repeated
    // calls.
    static void SetUpTestSuite() { ensureDisplay(); }
};

using ModulePopupTable = DisplayReady;
using ModulePopupLayout = DisplayReady;
using PopupValueFormat = DisplayReady;

} // namespace

// ---------------------------------------------------------------------------
// The row table

TEST_F (ModulePopupTable, EveryModuleHasFollowItsOwnRowsAndBothGains)
{
    // The rows between "Follow" and "Input Gain", written out independently.
    const std::vector<std::vector<std::pair<const char*, const char*>>> ownRows {
        { { "Attack", "gateAttack" }, { "Release", "gateRelease" } },
        { { "Shape", "sidechainShape" } },
        { { "Curve", "fadeCurve" } },
        { { "Q", "lopassQ" }, { "Slope", "lopassSlope" } },
        { { "Q", "hipassQ" }, { "Slope", "hipassSlope" } },
        {},
        { { "Warmth", "saturationWarmth" } },
        { { "Tone", "distortionTone" } },
        {}, {}, {}, {},
        { { "Depth", "vibratoDepth" } },
        { { "Depth", "tremoloDepth" } },
        { { "Flutter", "tapesimFlutter" } },
        { { "Rate", "chorusRate" } },
        { { "Rate", "flangerRate" }, { "Feedback", "flangerFeedback" } },
        { { "Rate", "phaserRate" } },
        { { "Threshold", "deesserThreshold" } },
        { { "Feedback", "delayFeedback" }, { "Ping Pong", "delayPingPong" }, { "PP Direction", "delayPingPongDirection" } },
        { { "Pre-Delay", "reverbPreDelay" }, { "Diffuse", "reverbDiffuse" } },
        {},
        { { "Ratio", "compressorRatio" }, { "Attack", "compressorAttack" }, { "Release", "compressorRelease" } },
        { { "Release", "limiterRelease" } },
    };
    // The loop below indexes this table with 0 to 23, so a wrong length has to stop the test here
    // rather than read past the end. An empty entry is a module with just the three common rows.
    ASSERT_EQ (ownRows.size(), 24u);

    TamborelAudioProcessor processor;
    auto& tree = processor.apvts;
    size_t total = 0, common = 0, own = 0;

    for (int module = 0; module < 24; ++module)
    {
        SCOPED_TRACE (tamborel::moduleWords()[module]);
        const juce::String word (tamborel::moduleWords()[module]);
        const auto rows = FxModulePopup::rowsForModule (module);
        const auto& expected = ownRows[(size_t) module];
        // Three rows are common to the modules: Follow in front and the two gains at the end. The
        // assertion stops the test on a wrong count, which keeps the indexing from both ends below
        // within the vector.
        ASSERT_EQ (rows.size(), expected.size() + 3);

        EXPECT_EQ (rows.front().displayName, "Follow");
        EXPECT_EQ (rows.front().parameterID, word + "Follow");
        EXPECT_EQ (rows.front().controlType, FxModulePopup::choiceRow);
        EXPECT_EQ (rows.front().choices, juce::StringArray ({ "Stutter", "Refresh", "Inactive" }));
        EXPECT_EQ (rows[rows.size() - 2].displayName, "Input Gain");
        EXPECT_EQ (rows[rows.size() - 2].parameterID, word + "Input");
        EXPECT_EQ (rows.back().displayName, "Output Gain");
        EXPECT_EQ (rows.back().parameterID, word + "Output");

        // The module's own rows start at index 1, after Follow. For the delay, expected[2] is "PP
        // Direction" and is found at rows[3], with the gains following at 4 and 5.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (rows[i + 1].displayName, expected[i].first);
            EXPECT_EQ (rows[i + 1].parameterID, expected[i].second);
        }

        for (const auto& row : rows)
        {
            EXPECT_NE (tree.getParameter (row.parameterID), nullptr) << row.parameterID;
            // No row in the table is a toggle: even the two-way "Ping Pong" is a choice row with
            // the texts "Off" and "On".
            EXPECT_NE (row.controlType, FxModulePopup::toggleRow) << row.parameterID;
            if (row.controlType == FxModulePopup::sliderRow)
            {
                // The range companion's ID is the row's own ID plus "Range", and both must exist
                // in the tree, since the slider's attachment binds nothing when either is missing.
                // Slider rows carry no choices, and choice rows carry no companion.
                EXPECT_EQ (row.rangeParameterID, row.parameterID + "Range");
                EXPECT_NE (tree.getParameter (row.rangeParameterID), nullptr) << row.rangeParameterID;
                EXPECT_TRUE (row.choices.isEmpty());
            }
            else
            {
                EXPECT_TRUE (row.rangeParameterID.isEmpty()) << row.parameterID;
                EXPECT_GE (row.choices.size(), 2) << row.parameterID;
            }
        }
        total += rows.size();
        common += 3;
        own += expected.size();
    }
    // The totals guard against a table and an expectation that drift together: 24 modules with 3
    // common rows give 72, the own rows add 27, and the sum is 99.
    EXPECT_EQ (total, 99u);
    EXPECT_EQ (common, 72u);
    EXPECT_EQ (own, 27u);

    // An index just below or just above the 24 modules yields an empty table rather than a
    // neighbour's rows. The popup depends on this for a slot that leads outside the modules.
    EXPECT_TRUE (FxModulePopup::rowsForModule (-1).empty());
    EXPECT_TRUE (FxModulePopup::rowsForModule (24).empty());
}

TEST_F (ModulePopupTable, ChoiceRowsListTheirTexts)
{
    const juce::StringArray slopes { "12 dB/oct", "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct" };
    struct Case
    {
        int module;
        const char* id;
        juce::StringArray choices;
    };
    const Case cases[] {
        { 1, "sidechainShape", { "Classic", "Punch", "Quick", "Short", "Shorter" } },
        { 2, "fadeCurve", { "Linear", "Quadratic", "S-Curve" } },
        { 3, "lopassSlope", slopes },
        { 4, "hipassSlope", slopes },
        { 19, "delayPingPong", { "Off", "On" } },
        { 19, "delayPingPongDirection", { "Left", "Right" } },
    };
    for (const auto& c : cases)
    {
        const auto rows = FxModulePopup::rowsForModule (c.module);
        // The row is looked up by parameter ID, not by position, so this test stays valid when
        // rows are reordered. The assertion on end() has to come before the iterator is
        // dereferenced.
        const auto row = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.parameterID == c.id; });
        ASSERT_NE (row, rows.end()) << c.id;
        EXPECT_EQ (row->controlType, FxModulePopup::choiceRow) << c.id;
        EXPECT_EQ (row->choices, c.choices) << c.id;
    }
}

TEST_F (ModulePopupTable, PageAndSlotChooseTheModule)
{
    TamborelAudioProcessor processor;
    // The popup is built without a main window here, because looking up a module needs just the
    // parameter tree.
    FxModulePopup popup (nullptr, processor.apvts);
    struct Case
    {
        float page;
        int slot;
        const char* title;
        juce::StringArray captions;
    };
    // Three modules sit on a page, so the index is (page - 1) * 3 + slot: page 7, slot 1 gives 19,
    // the delay. Page 8, slot 3 gives 24 and page 1, slot -1 gives -1; both fall outside the table
    // and must come back as "UNKNOWN" with no rows.
    const Case cases[] {
        { 1, 0, "GATE", { "Follow", "Attack", "Release", "Input Gain", "Output Gain" } },
        { 4, 0, "BITCRUSH", { "Follow", "Input Gain", "Output Gain" } },
        { 7, 1, "DELAY", { "Follow", "Feedback", "Ping Pong", "PP Direction", "Input Gain", "Output Gain" } },
        { 8, 2, "LIMITER", { "Follow", "Release", "Input Gain", "Output Gain" } },
        { 8, 3, "UNKNOWN", {} },
        { 1, -1, "UNKNOWN", {} },
    };
    for (const auto& c : cases)
    {
        // The popup is not opened at any point. It has to read the page from the tree at each
        // query, so a page set just before the call already decides the module.
        setPlain (processor.apvts, "pageNum", c.page);
        EXPECT_EQ (FxModulePopup::getModuleNameForIndex (popup.moduleIndexForSlot (c.slot)), c.title);
        const auto rows = popup.getPopupParametersForModule (c.slot);
        EXPECT_EQ (captionsOf (rows), c.captions) << c.title;
    }
}

// ---------------------------------------------------------------------------
// Layout

TEST_F (ModulePopupLayout, RowsTitleAndCloseMarkAtTheWorkedSizes)
{
    struct Case
    {
        int width, height;
        int captionX, controlX, valueX, top, step, rowHeight;
        juce::Rectangle<int> title, close;
    };
    // The columns scale with the window, but the gaps of ten pixels between them do not. At twice
    // the size the control column moves from 310 to 620, while the caption column goes from 180 to
    // 2 * 190 - 10 = 370 and the value column from 500 to 2 * 490 + 10 = 990. At 1600 by 900 the
    // scale is 1.5 and the design rectangle starts 200 pixels in, so the control column lies at
    // 200 + 465 = 665.
    const Case cases[] {
        { 800, 600, 180, 310, 500, 190, 35, 30, { 275, 150, 250, 24 }, { 600, 150, 25, 25 } },
        { 1600, 1200, 370, 620, 990, 380, 70, 60, { 550, 300, 500, 48 }, { 1200, 300, 50, 50 } },
        // Halves round to even, as in the main window: 17.5 -> 18, 137.5 -> 138, 12.5 -> 12.
        { 400, 300, 85, 155, 255, 95, 18, 15, { 138, 75, 125, 12 }, { 300, 75, 12, 12 } },
        // Other shapes: everything moves with the centred design rectangle.
        { 1000, 600, 280, 410, 600, 190, 35, 30, { 375, 150, 250, 24 }, { 700, 150, 25, 25 } },
        { 800, 800, 180, 310, 500, 290, 35, 30, { 275, 250, 250, 24 }, { 600, 250, 25, 25 } },
        { 1600, 900, 475, 665, 945, 285, 52, 45, { 612, 225, 375, 36 }, { 1100, 225, 38, 38 } },
    };

    TamborelAudioProcessor processor;
    FxModulePopup popup (nullptr, processor.apvts);
    popup.showPopupWindow (0); // page 1: the gate, five rows; built at zero size
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        // The rows already exist when the size changes, so each case checks that a resize lays out
        // the open popup again, including the first one from zero size.
        popup.setBounds (0, 0, c.width, c.height);

        const auto layout = FxModulePopup::RowLayout::forSize (c.width, c.height);
        EXPECT_EQ (layout.captionX, c.captionX);
        EXPECT_EQ (layout.controlX, c.controlX);
        EXPECT_EQ (layout.valueX, c.valueX);

        ASSERT_EQ (popup.parameterLabels.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            // Rows are stacked by the step after rounding, so the error adds up evenly instead of
            // varying between rows. At 400 by 300 the step is 18 for an exact 17.5, which puts the
            // fifth row at 95 + 4 * 18 = 167.
            const auto y = c.top + i * c.step;
            EXPECT_EQ (popup.parameterLabels[(size_t) i]->getBounds(), juce::Rectangle<int> (c.captionX, y, c.controlX - c.captionX - 10, c.rowHeight));
            // Width is taken out of this comparison and checked through the right edge on the next
            // line: the control ends ten pixels before the value column. At 800 by 600 that makes
            // it 500 - 310 - 10 = 180 pixels wide.
            EXPECT_EQ (popup.parameterControls[(size_t) i]->getBounds().withWidth (0), juce::Rectangle<int> (c.controlX, y, 0, c.rowHeight));
            EXPECT_EQ (popup.parameterControls[(size_t) i]->getRight() + 10, c.valueX);
            EXPECT_EQ (popup.valueLabels[(size_t) i]->getBounds(), juce::Rectangle<int> (c.valueX, y, c.controlX - c.captionX - 10, c.rowHeight));
            EXPECT_FLOAT_EQ (popup.valueLabels[(size_t) i]->getFont().getHeight(), 14.0f * DesignSpace::forWindow (c.width, c.height).scale);
        }
        EXPECT_EQ (popup.titleLabel.getBounds(), c.title);
        EXPECT_EQ (popup.closeButton.getBounds(), c.close);
    }
    // Hiding destroys the rows rather than just making them invisible. The attachments must go as
    // well, since they refer to the sliders among the controls.
    popup.hidePopupWindow();
    EXPECT_TRUE (popup.parameterControls.empty());
    EXPECT_TRUE (popup.parameterLabels.empty());
    EXPECT_TRUE (popup.valueLabels.empty());
    EXPECT_TRUE (popup.rangeAttachments.empty());
}

TEST_F (ModulePopupLayout, QSlidersPutThreeAtTheMiddleOthersAreLinear)
{
    TamborelAudioProcessor processor;
    FxModulePopup popup (nullptr, processor.apvts);
    popup.setSize (800, 600);
    struct Case
    {
        float page;
        int slot;
        size_t row;
        double middle;
    };
    // The rows count from Follow at 0, so row 3 of the compressor is its release, after ratio and
    // attack. A linear range has its midpoint at half the length, (1 + 1000) / 2 = 500.5, whereas
    // a Q slider is skewed so that 3.0 lands there.
    const Case cases[] {
        { 2, 0, 1, 3.0 },   // lopass Q
        { 2, 1, 1, 3.0 },   // hipass Q
        { 2, 0, 3, 0.0 },   // lopass input gain, -24..24
        { 8, 1, 3, 500.5 }, // compressor release, 1..1000
    };
    for (const auto& c : cases)
    {
        // The page must be set before the popup opens, because the slot alone does not name a
        // module: slot 1 is the highpass on page 2 and the compressor on page 8.
        setPlain (processor.apvts, "pageNum", c.page);
        popup.showPopupWindow (c.slot);
        auto* slider = dynamic_cast<PopupRangeSlider*> (popup.parameterControls.at (c.row).get());
        ASSERT_NE (slider, nullptr);
        // The middle of the release range lies between two steps, so the tolerance of 0.51 accepts
        // 500 as well as 501. The inverse check on the next line is the strict one and pins the
        // skew.
        EXPECT_NEAR (slider->proportionOfLengthToValue (0.5), c.middle, 0.51);
        EXPECT_NEAR (slider->valueToProportionOfLength (c.middle), 0.5, 1.0e-3);
        popup.hidePopupWindow();
    }
}

// ---------------------------------------------------------------------------
// Value texts

TEST_F (PopupValueFormat, UnitsByParameter)
{
    struct Case
    {
        double value;
        const char* id;
        const char* text;
    };
    // The parameter ID decides the unit and the value can change it: times turn from ms to s at
    // 1000, and gains read "-inf dB" at -60 but keep their number at -59.99. A small negative such
    // as -0.004 must round to "0.00" without a minus sign.
    const Case cases[] {
        { -0.004, "gateThreshold", "0.00" },
        { 0.004, "compressorRatio", "0.00" },
        { 4.0, "compressorRatio", "4.00" },
        { 0.707, "lopassQ", "0.71" },
        { 999.0, "compressorRelease", "999.00 ms" },
        { 1000.0, "compressorRelease", "1.00 s" },
        { 50.0, "gateAttack", "50.00 ms" },
        { 250.0, "reverbPreDelay", "250.00 ms" },
        { 0.5, "delayFeedback", "0.50" },
        { 0.95, "delayFeedbackRange", "0.95" },
        { 1.0, "delayPingPong", "On" },
        { 0.0, "delayPingPongDirection", "Off" },
        { -60.0, "delayInput", "-inf dB" },
        { -12.5, "delayOutput", "-12.50 dB" },
        { 2.0, "reverbTail", "2.00 s" },
        { 8000.0, "lopassFreq", "8.00 kHz" },
        { 440.0, "hipassFreq", "440.00 Hz" },
        { -60.0, "gateInput", "-inf dB" },
        { -59.99, "gateOutput", "-59.99 dB" },
        { -24.0, "limiterInputRange", "-24.00 dB" },
        { 0.0, "fadeVol", "0.00 dB" },
        { 50.0, "saturationWarmth", "50.00 %" },
        { 33.333, "distortionTone", "33.33 %" },
        { 12.0, "reverbDiffuse", "12.00 %" },
        { -30.0, "deesserThreshold", "-30.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PopupValueLabel::formatValue (c.value, c.id), c.text) << c.id << " " << c.value;
}

TEST_F (PopupValueFormat, LabelShowsItsControlAndSetsOnlyChangedText)
{
    TamborelAudioProcessor processor;
    PopupValueLabel label;
    // The ID alone does not bind the label. With no control and no tree yet, updateValue() has to
    // return quietly, because there is nothing to read from.
    label.parameterID = "gateAttack";

    // Unbound: nothing happens.
    label.updateValue();
    EXPECT_TRUE (label.getText().isEmpty());

    PopupRangeSlider slider;
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider.setRange (1.0, 100.0, 0.1);
    // A slider with two thumbs shows its lower one, which carries the parameter's value, so the
    // expected text below is 20 and not 80.
    slider.setThumbs (20.0, 80.0);
    PopupCheckbox checkbox;
    juce::ComboBox box;
    box.addItem ("One", 1);

    struct Case
    {
        juce::Component* control;
        const char* text;
    };
    const Case cases[] { { &slider, "20.00 ms" }, { &checkbox, "Off" }, { &box, "" } };
    // The same label is pointed at three kinds of control in turn. The text comes from the
    // control's state and not from the tree, where gateAttack was never changed. A list with
    // nothing selected gives an empty text.
    label.apvts = &processor.apvts;
    for (const auto& c : cases)
    {
        label.control = c.control;
        label.updateValue();
        EXPECT_EQ (label.getText(), c.text);
    }
    // No notification is sent, so the label can learn of the new state only by reading the control
    // in updateValue().
    checkbox.setToggleState (true, juce::dontSendNotification);
    label.control = &checkbox;
    label.updateValue();
    EXPECT_EQ (label.getText(), "On");

    // A tick that finds the same text sets nothing: setting even the same
    // text closes an editor open on the label, so one must stay open.
    struct TextChanges : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++count; }
        int count = 0;
    } changes;
    label.addListener (&changes);
    label.setEditable (true);
    // A text box opens on a label on screen only.
    FakeWindow window (processor.apvts);
    window.addAndMakeVisible (label);
    label.setBounds (0, 0, 120, 24);
    label.showEditor();
    // Without this the next check would mean nothing: an editor that did not open cannot show
    // whether the update closed it.
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.updateValue();
    EXPECT_NE (label.getCurrentTextEditor(), nullptr) << "the unchanged text was set again";
    EXPECT_EQ (label.getText(), "On");

    // The opposite case: now the text differs, so the update must go through even with the editor
    // open, and setting it closes that editor. The listener count stays at zero because a display
    // update must not look like an edit by the user.
    checkbox.setToggleState (false, juce::dontSendNotification);
    label.updateValue();
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr) << "a changed text is set";
    EXPECT_EQ (label.getText(), "Off");
    EXPECT_EQ (changes.count, 0) << "set without notification";
    // The listener was declared after the label and is destroyed before it, so it has to be taken
    // off first or the label would be left with a dangling pointer.
    label.removeListener (&changes);
}

// ---------------------------------------------------------------------------
// The range slider's attachment

namespace
{
/** Where the track drawn on a slider `width` pixels wide puts a value of the
    compressor's release (1..1000 ms, linear): 5 % of the width in from
    each end, worked out by hand. */
float drawnX (double value, float width)
{
    // For a width of 220 the track runs from 11 to 209. The value 1 lies at 11, 1000 at 209, and
    // 500 at 11 + 499 / 999 * 198, about 109.9.
    return 0.05f * width + (float) ((value - 1.0) / 999.0) * 0.9f * width;
}

/** The value for a pointer at x: the drawn track read backwards, step 1,
    pinned at the track's ends. */
double valueAtDrawnX (float x, float width)
{
    // On a width of 220, x = 60 gives (60 - 11) / 198 * 999, about 247.2, which rounds to 247
    // steps above 1 and so to 248. An x of 4 lies before the track and gives 1; an x of 216 lies
    // past it and gives 1000.
    return 1.0 + std::round (juce::jlimit (0.0, 1.0, (double) (x - 0.05f * width) / (0.9 * width)) * 999.0);
}

/** A range slider set up as the popup sets up a row's, bound to the
    compressor's release (1..1000 ms, step 1). */
struct RangeAttachmentFixture : testing::Test
{
    static void SetUpTestSuite() { ensureDisplay(); }

    RangeAttachmentFixture()
    {
        slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setNormalisableRange ({ 1.0, 1000.0, 1.0 });
        slider.setBounds (50, 50, sliderWidth, 30);
    }

    // Attaching is a separate step, so that a test can set up the slider first or check what
    // happens without a working attachment. The attachment takes over the slider's callbacks and
    // loads both parameters into the thumbs.
    void attach() { attachment = std::make_unique<RangeSliderParameterAttachment> (processor.apvts, id, rangeID, slider); }
    float value() { return plainValue (processor.apvts, id); }
    float range() { return plainValue (processor.apvts, rangeID); }

    // Declared wide enough that a pixel is worth about five steps: 999 steps over a drawn track of
    // 198 pixels. Tests that hit an exact value therefore compute it from the pixel instead of
    // choosing a round number.
    static constexpr int sliderWidth = 220;
    /** The value a pointer at x means on this slider. */
    static double valueAt (float x) { return valueAtDrawnX (x, (float) sliderWidth); }

    const juce::String id { "compressorRelease" }, rangeID { "compressorReleaseRange" };
    TamborelAudioProcessor processor;
    PopupRangeSlider slider;
    // Declared last so that it is destroyed first. It refers to the slider and to the processor's
    // tree, and it has to unhook itself from both while they still exist.
    std::unique_ptr<RangeSliderParameterAttachment> attachment;
};

using RangeAttachment = RangeAttachmentFixture;
} // namespace

TEST_F (RangeAttachment, ThumbsLandExactlyOnBothValuesWhicheverLiesHigher)
{
    attach();
    struct Case
    {
        float value, range;
        bool spanShown;
    };
    // In sequence: each case starts from the thumbs the last one left.
    const Case cases[] {
        { 100.0f, 100.0f, false },
        { 800.0f, 200.0f, true },  // value above the old upper value, range below it
        { 50.0f, 900.0f, true },
        { 999.0f, 999.0f, false },
        { 1.0f, 1000.0f, true },
    };
    for (const auto& c : cases)
    {
        setPlain (processor.apvts, id, c.value);
        setPlain (processor.apvts, rangeID, c.range);
        // Called directly instead of waiting for the posted update, so that the check covers the
        // placing of the thumbs alone.
        attachment->updateSliderFromParameters();
        EXPECT_EQ (slider.getMinValue(), (double) c.value);
        EXPECT_EQ (slider.rangeValue, (double) c.range);
        // The upper thumb cannot show a range that lies below the value, so the slider keeps the
        // true range in rangeValue and holds the upper thumb at the larger of the two. For 800 and
        // 200 that is 800, with rangeValue at 200.
        EXPECT_EQ (slider.getMaxValue(), (double) std::max (c.value, c.range));
        EXPECT_EQ (slider.showRange, c.spanShown) << c.value << " " << c.range;
    }
}

TEST_F (RangeAttachment, WritesWhatChangedWithHostNotificationEachInAWholeGesture)
{
    attach();
    HostNotifications notifications (processor);
    GestureCounter gestures (processor);

    // The callbacks are invoked by hand, so each write can be counted without a pointer. The
    // thumbs move first because the callbacks read the slider's state and take no arguments.
    slider.setThumbs (300.0, 700.0);
    slider.onValueChange();
    EXPECT_EQ (value(), 300.0f);
    EXPECT_EQ (range(), 100.0f); // the value change leaves the range companion alone
    EXPECT_EQ (notifications.of (id), 1);
    EXPECT_EQ (gestures.begins (id), 1);

    // The end of a drag writes both parameters, but the value is already 300 from the change
    // before. Only the range companion moves, from its default of 100 to 700, which leaves one
    // notification for each ID.
    slider.onDragEnd();
    EXPECT_EQ (value(), 300.0f);
    EXPECT_EQ (range(), 700.0f);
    EXPECT_EQ (notifications.of (id), 1) << "a value the parameter already holds is not sent again";
    EXPECT_EQ (notifications.of (rangeID), 1);
    EXPECT_EQ (gestures.begins (rangeID), 1);

    // A double click takes both parameters to their defaults. It is the second write to each of
    // them, the range after 700 and the value after 300, hence the count of two gestures for the
    // range.
    slider.onDoubleClick();
    EXPECT_EQ (value(), 100.0f);
    EXPECT_EQ (range(), 100.0f);
    EXPECT_EQ (gestures.begins (rangeID), 2);
    EXPECT_TRUE (gestures.balanced());

    // The posted updates follow the tree; nothing is written back.
    pumpPostedMessages();
    // The slider is moved by the updates the parameter changes posted. Had that movement been
    // written back, the value would show a third notification; it stays at two, from 300 and 100.
    EXPECT_EQ (slider.getMinValue(), 100.0);
    EXPECT_EQ (slider.rangeValue, 100.0);
    EXPECT_FALSE (slider.showRange);
    EXPECT_EQ (notifications.of (id), 2);
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (RangeAttachment, AutomationFromAnotherThreadMovesTheThumbs)
{
    attach();
    setFromAnotherThread (processor.apvts, { { "compressorRelease", 400.0f }, { "compressorReleaseRange", 150.0f } });
    // Not on the calling thread: the slider waits for the message thread.
    EXPECT_EQ (slider.getMinValue(), 100.0);
    // Delivery happens here, on the message thread. The two parameters changed separately, yet the
    // thumbs must end with both new values, the range of 150 below the value of 400.
    pumpPostedMessages();
    EXPECT_EQ (slider.getMinValue(), 400.0);
    EXPECT_EQ (slider.rangeValue, 150.0);
    EXPECT_TRUE (slider.showRange);
}

TEST_F (RangeAttachment, GoesWithItsCallbacksAndDropsAPendingUpdate)
{
    attach();
    setFromAnotherThread (processor.apvts, { { "compressorRelease", 600.0f } });
    // The update for 600 has been posted but not delivered. Destroying the attachment has to
    // cancel it and clear the three callbacks, which would otherwise reach into a destroyed object
    // at the next pump or drag. The slider staying at its old 100 shows the update was dropped.
    attachment.reset();
    EXPECT_TRUE (slider.onValueChange == nullptr);
    EXPECT_TRUE (slider.onDragEnd == nullptr);
    EXPECT_TRUE (slider.onDoubleClick == nullptr);
    pumpPostedMessages();
    EXPECT_EQ (slider.getMinValue(), 100.0);

    // And the tree calls it no more.
    setFromAnotherThread (processor.apvts, { { "compressorRelease", 700.0f }, { "compressorReleaseRange", 10.0f } });
    pumpPostedMessages();
    EXPECT_EQ (slider.getMinValue(), 100.0);
}

TEST_F (RangeAttachment, MissingParameterBindsNothing)
{
    slider.setThumbs (5.0, 5.0);
    // Both parameters are needed, so one unknown ID leaves the whole attachment inert. The thumb
    // keeps 5 instead of jumping to the default of 100, which shows that the valid half was not
    // bound on its own.
    RangeSliderParameterAttachment inert (processor.apvts, "compressorRelease", "noSuchRange", slider);
    EXPECT_FALSE (inert.isBound());
    EXPECT_TRUE (slider.onValueChange == nullptr);
    EXPECT_TRUE (slider.onDragEnd == nullptr);
    EXPECT_EQ (slider.getMinValue(), 5.0);
}

// ---------------------------------------------------------------------------
// The range slider under a real pointer

namespace
{
struct RangeSliderFixture : RangeAttachmentFixture
{
    // The slider becomes a child of the window before any pointer event is sent, as the pointer
    // works through the window. By the time this body runs, the members of the fixture are
    // complete and attach() can use the processor and the slider.
    RangeSliderFixture()
    {
        window.addAndMakeVisible (slider);
        attach();
    }

    juce::Point<float> at (float x) const { return { x, 15.0f }; }

    // The pointer travels in five equal steps and the last one lands exactly on toX, so the
    // release itself adds no movement. The modifiers are held through press, steps and release
    // alike; a test that changes them midway drives the pointer itself.
    void drag (float fromX, float toX, juce::ModifierKeys mods = {})
    {
        pointer.press (slider, at (fromX), mods);
        for (int step = 1; step <= 5; ++step)
            pointer.dragTo (slider, at (fromX + (toX - fromX) * (float) step / 5.0f), mods);
        pointer.release (slider, at (toX), mods);
        pointer.pause();
    }

    // Channel limits are used instead of an exact colour, so that smoothing at the edges or a
    // small change of shade does not fail the test, while white, black and the other span colour
    // still do.
    static bool isRed (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
    static bool isGreen (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60; }

    // The window is declared before the pointer, which is constructed from it.
    FakeWindow window { processor.apvts };
    UserPointer pointer { window };
};

using ModulePopupRangeSlider = RangeSliderFixture;

float pixelOf (double value) { return drawnX (value, 220.0f); }
} // namespace

TEST_F (ModulePopupRangeSlider, PlainDragMovesTheValueAndCollapsesTheRange)
{
    // Starts with an open span, value 100 and range 900, so that the first drag has something to
    // collapse. After a plain drag the range equals the value.
    setPlain (processor.apvts, rangeID, 900.0f);
    pumpPostedMessages();
    struct Case
    {
        float fromX, toX;
    };
    // Each press lands beside the value thumb, which then jumps to the
    // pointer. The last two run past the track's ends to the limits.
    const Case cases[] { { 45.0f, 60.0f }, { 80.0f, 170.0f }, { 150.0f, 4.0f }, { 20.0f, 216.0f } };
    for (const auto& c : cases)
    {
        drag (c.fromX, c.toX);
        EXPECT_FALSE (slider.showRange);
        EXPECT_EQ (value(), (float) valueAt (c.toX)) << c.toX;
        EXPECT_EQ (range(), value()) << c.toX;
    }
}

TEST_F (ModulePopupRangeSlider, AltDragMovesOnlyTheRangeAndShowsTheSpanColoured)
{
    setPlain (processor.apvts, id, 500.0f);
    pumpPostedMessages();
    const auto valueX = 10.0f + 100.0f * 499.0f / 999.0f;

    struct Case
    {
        float toX;
        bool above;
    };
    // With the value fixed at 500, the drag to 40 puts the range at 147, below it, and the drag to
    // 190 puts it at 904, above it. The two cases cover both span colours: red below, green above.
    const Case cases[] { { 40.0f, false }, { 190.0f, true } };
    for (const auto& c : cases)
    {
        drag (valueX, c.toX, alt);
        EXPECT_EQ (value(), 500.0f);
        EXPECT_EQ (range(), (float) valueAt (c.toX));
        // The drag writes the parameters, and the updates that follow are delivered before the
        // picture is taken, so the colours are checked on the settled state and not on the one
        // during the drag.
        pumpPostedMessages();
        EXPECT_TRUE (slider.showRange);

        const auto picture = snapshot (slider, juce::String ("popup-range-") + (c.above ? "above" : "below"));
        // The probe goes halfway between the two thumbs, clear of both of them. For 500 and 147
        // the thumbs lie near 109.9 and 39.9, so the pixel checked is 75.
        const auto spanX = (int) std::round (0.5f * (pixelOf (500.0) + pixelOf (range())));
        const auto colour = picture.getPixelAt (spanX, 15);
        EXPECT_TRUE (c.above ? isGreen (colour) : isRed (colour)) << colour.toDisplayString (true).toStdString();
        // Both thumbs white, the track black beyond the span.
        EXPECT_GT (picture.getPixelAt ((int) pixelOf (500.0), 15).getPerceivedBrightness(), 0.9f);
        EXPECT_GT (picture.getPixelAt ((int) pixelOf (range()), 15).getPerceivedBrightness(), 0.9f);
    }

    // An Alt press and release without movement writes both unchanged.
    const auto before = std::pair { value(), range() };
    pointer.click (slider, at (100.0f), alt);
    EXPECT_EQ (std::pair (value(), range()), before);
}

TEST_F (ModulePopupRangeSlider, AltDuringADragDecidesEachStepExceptForADragBegunWithAlt)
{
    struct Step
    {
        float x;
        bool alt;
        double value, range; // thumbs after the step
    };
    struct Case
    {
        const char* name;
        bool altAtPress;
        std::vector<Step> steps;
    };
    // Without Alt at the press, each step looks at the key anew: 60 sets both to 248, Alt at 150
    // moves just the range to 702, and 90 without Alt closes the span at 400. With Alt at the
    // press, the drag belongs to the range to its end: letting the key go at 180 still leaves the
    // value at 100 and takes the range to 854.
    const Case cases[] {
        { "Alt pressed and let go during a plain drag", false,
          { { 60.0f, false, valueAt (60.0f), valueAt (60.0f) },
            { 150.0f, true, valueAt (60.0f), valueAt (150.0f) },
            { 90.0f, false, valueAt (90.0f), valueAt (90.0f) } } },
        { "Alt let go during a drag begun with it", true,
          { { 60.0f, true, 100.0, valueAt (60.0f) }, { 180.0f, false, 100.0, valueAt (180.0f) } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setPlain (processor.apvts, id, 100.0f);
        setPlain (processor.apvts, rangeID, 100.0f);
        pumpPostedMessages();

        // The press goes to the exact centre of the thumb, so no grab offset enters the sums, and
        // the value after each step is the one under the pointer.
        const auto pressX = drawnX (100.0, (float) sliderWidth); // on the thumb
        pointer.press (slider, at (pressX), c.altAtPress ? alt : juce::ModifierKeys());
        for (const auto& step : c.steps)
        {
            pointer.dragTo (slider, at (step.x), step.alt ? alt : juce::ModifierKeys());
            // The thumbs are read straight after the event, without pumping: a drag moves them
            // directly and does not wait for the parameters to report back.
            EXPECT_EQ (slider.getMinValue(), step.value) << step.x;
            EXPECT_EQ (slider.rangeValue, step.range) << step.x;
        }
        const auto& last = c.steps.back();
        pointer.release (slider, at (last.x), last.alt ? alt : juce::ModifierKeys());
        pointer.pause();
        EXPECT_EQ (value(), (float) last.value);
        EXPECT_EQ (range(), (float) last.range);
        // Lets the updates posted by this drag arrive before the next case resets both parameters
        // to 100.
        pumpPostedMessages();
    }
}

TEST_F (ModulePopupRangeSlider, DoubleClickReturnsBothToTheDefault)
{
    setPlain (processor.apvts, id, 700.0f);
    setPlain (processor.apvts, rangeID, 20.0f);
    pumpPostedMessages();
    // A user's two clicks are apart long enough for the first one's posted
    // change to arrive before the second.
    pointer.click (slider, at (100.0f));
    pumpPostedMessages();
    pointer.click (slider, at (100.0f));
    pointer.pause();
    pumpPostedMessages();
    EXPECT_EQ (value(), 100.0f);
    EXPECT_EQ (range(), 100.0f);
    EXPECT_FALSE (slider.showRange);
}

// ---------------------------------------------------------------------------
// One mapping between values and pixels, for the drawn thumbs, the presses
// and the drags, at the control column's sizes from the smallest window to
// the largest

namespace
{
struct SliderSize
{
    int width, height;
};
// These match the control column in the layout test: at 400 by 300 it is 255 - 155 - 10 = 90 wide
// and 15 high, at 800 by 600 it is 180 by 30, and at 1600 by 1200 it is 360 by 60.
const SliderSize columnSizes[] { { 90, 15 }, { 180, 30 }, { 360, 60 } };

juce::String sizeName (SliderSize size) { return juce::String (size.width) + "x" + juce::String (size.height); }
} // namespace

TEST_F (ModulePopupRangeSlider, ClickOnEitherThumbChangesNothing)
{
    struct Thumbs
    {
        float value, range;
    };
    // The settings cover both ends of the range, closed spans with the thumbs on top of each
    // other, and open spans with the range above and below the value.
    const Thumbs settings[] { { 1.0f, 1.0f }, { 100.0f, 100.0f }, { 500.0f, 500.0f }, { 1000.0f, 1000.0f },
                              { 100.0f, 850.0f }, { 900.0f, 30.0f } };
    for (const auto size : columnSizes)
        for (const auto& thumbs : settings)
            for (const bool onRangeThumb : { false, true })
                for (const bool withAlt : { false, true })
                    for (const float offCentre : { -0.5f, 0.0f, 0.5f }) // of the thumb's radius
                    {
                        SCOPED_TRACE (sizeName (size) + " value " + juce::String (thumbs.value) + " range " + juce::String (thumbs.range)
                                      + (onRangeThumb ? " on the range thumb" : " on the value thumb") + (withAlt ? " with Alt" : "")
                                      + " off centre " + juce::String (offCentre));
                        // Size and parameters are set up again for each combination and pumped
                        // through before the counter is made, so it sees nothing but what the
                        // click writes.
                        slider.setBounds (20, 50, size.width, size.height);
                        setPlain (processor.apvts, id, thumbs.value);
                        setPlain (processor.apvts, rangeID, thumbs.range);
                        pumpPostedMessages();
                        HostNotifications writes (processor);

                        const auto thumbX = drawnX (onRangeThumb ? thumbs.range : thumbs.value, (float) size.width);
                        // The thumb's radius is a fifth of the height: 3, 6 and 12 pixels for the
                        // three sizes. A click half a radius off centre is still on the thumb. At
                        // 90 by 15 that is 1.5 pixels, worth about 18 ms, which would show up as a
                        // change if the press pulled the thumb to the pointer.
                        const auto radius = 0.2f * (float) size.height;
                        pointer.click (slider, { thumbX + offCentre * radius, 0.5f * (float) size.height }, withAlt ? alt : juce::ModifierKeys());
                        pointer.pause();
                        pumpPostedMessages();

                        EXPECT_EQ (value(), thumbs.value);
                        EXPECT_EQ (range(), thumbs.range);
                        EXPECT_EQ (writes.of (id), 0);
                        EXPECT_EQ (writes.of (rangeID), 0);
                        EXPECT_EQ (slider.showRange, thumbs.value != thumbs.range) << "no span the user never made";
                    }
}

TEST_F (ModulePopupRangeSlider, ClickBesideTheThumbSetsNothingOnEitherSide)
{
    for (const auto size : columnSizes)
        for (const float thumbValue : { 300.0f, 500.0f, 700.0f })
            for (const float distance : { 0.4f * (float) size.height, 0.2f * (float) size.width })
            {
                SCOPED_TRACE (sizeName (size) + " value " + juce::String (thumbValue) + " distance " + juce::String (distance));
                slider.setBounds (20, 50, size.width, size.height);
                const auto thumbX = drawnX (thumbValue, (float) size.width);

                // Index 0 holds the change after a click on the left and index 1 the one on the
                // right. Comparing them with opposite signs catches a mapping that is shifted to
                // one side, before the next line requires that there be no change at all.
                float change[2] {};
                for (const int side : { -1, 1 })
                {
                    // Both parameters are put back for the second side, so the right-hand click
                    // starts from the same state as the left-hand one.
                    setPlain (processor.apvts, id, thumbValue);
                    setPlain (processor.apvts, rangeID, thumbValue);
                    pumpPostedMessages();
                    pointer.click (slider, { thumbX + (float) side * distance, 0.5f * (float) size.height });
                    pointer.pause();
                    pumpPostedMessages();
                    change[side > 0] = value() - thumbValue;
                    EXPECT_EQ (range(), value()) << "side " << side;
                }
                EXPECT_EQ (change[0], -change[1]) << "left and right alike";
                EXPECT_EQ (change[0], 0.0f);
            }
}

TEST_F (ModulePopupRangeSlider, DragFromAThumbMovesItAsFarAsThePointer)
{
    struct Case
    {
        const char* name;
        float value, range;
        bool withAlt;
        float travel; // of the slider's width
    };
    // Travel is a share of the width, so the expected value is the same at each size. Starting at
    // 500, a travel of 0.2 of the width covers 0.2 / 0.9 of the track, or 222 steps, and ends at
    // 722. A whole width from 600 runs past the track and is pinned at 1000.
    const Case cases[] {
        { "value right", 300.0f, 300.0f, false, 0.25f },
        { "value left", 700.0f, 700.0f, false, -0.15f },
        { "value from an open span, which closes", 300.0f, 800.0f, false, 0.25f },
        { "value past the end", 600.0f, 600.0f, false, 1.0f },
        { "range left below the value", 300.0f, 800.0f, true, -0.25f },
        { "range out of a closed span", 500.0f, 500.0f, true, 0.2f },
    };
    for (const auto size : columnSizes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (sizeName (size) + " " + c.name);
            slider.setBounds (20, 50, size.width, size.height);
            setPlain (processor.apvts, id, c.value);
            setPlain (processor.apvts, rangeID, c.range);
            pumpPostedMessages();

            const auto width = (float) size.width, middle = 0.5f * (float) size.height;
            const auto thumbX = drawnX (c.withAlt ? c.range : c.value, width);
            // Grabbing off centre is the point of the test: the thumb has to keep its distance to
            // the pointer for the whole drag. The expected value is therefore worked out from the
            // thumb's position plus the travel, not from where the pointer ends.
            const auto grabX = thumbX + 0.1f * (float) size.height; // off the thumb's centre, on it
            const auto travel = c.travel * width;
            const auto mods = c.withAlt ? alt : juce::ModifierKeys();
            pointer.press (slider, { grabX, middle }, mods);
            for (int step = 1; step <= 4; ++step)
                pointer.dragTo (slider, { grabX + travel * (float) step / 4.0f, middle }, mods);
            pointer.release (slider, { grabX + travel, middle }, mods);
            pointer.pause();
            pumpPostedMessages();

            const auto moved = (float) valueAtDrawnX (thumbX + travel, width);
            // A plain drag takes the range along, even out of an open span, so both parameters end
            // at the new value. An Alt drag moves the range alone and leaves the value as it was
            // set.
            EXPECT_EQ (value(), c.withAlt ? c.value : moved);
            EXPECT_EQ (range(), moved);
        }
}

// ---------------------------------------------------------------------------
// A host's change arriving while the user drags

TEST_F (ModulePopupRangeSlider, HostChangeDuringADragLeavesTheThumbsAndTheReleaseWritesTheDragOnce)
{
    // The three switches give eight combinations. The last matters because a pointer that moves on
    // passes the host's values a second time before the release, while one released at once leaves
    // the whole rewrite to the release.
    for (const bool withAlt : { false, true })
        for (const bool fromAnotherThread : { false, true })
            for (const bool movesOn : { false, true })
            {
                SCOPED_TRACE (juce::String (withAlt ? "Alt drag" : "plain drag") + (fromAnotherThread ? ", automation thread" : ", message thread")
                              + (movesOn ? ", pointer moves on" : ", released at once"));
                setPlain (processor.apvts, id, 300.0f);
                setPlain (processor.apvts, rangeID, 600.0f);
                pumpPostedMessages();
                GestureCounter gestures (processor);

                // Whole pixels: the display's own pointer, which follows every
                // event, reports itself in whole pixels while messages run.
                const auto thumbX = drawnX (withAlt ? 600.0 : 300.0, (float) sliderWidth);
                const auto startX = std::round (thumbX);
                const auto mods = withAlt ? alt : juce::ModifierKeys();
                pointer.press (slider, at (startX), mods);
                pointer.dragTo (slider, at (startX + 20.0f), mods);
                pointer.dragTo (slider, at (startX + 40.0f), mods);

                if (fromAnotherThread)
                    setFromAnotherThread (processor.apvts, { { "compressorRelease", 700.0f }, { "compressorReleaseRange", 50.0f } });
                else
                {
                    setPlain (processor.apvts, id, 700.0f);
                    setPlain (processor.apvts, rangeID, 50.0f);
                }
                pumpPostedMessages();
                // The host's values have been delivered by now but must not move the slider while
                // the button is down. After 40 pixels the plain drag stands at 502 and not at the
                // host's 700; an Alt drag keeps its value of 300 and has its range at 802.
                EXPECT_EQ (slider.getMinValue(), withAlt ? 300.0 : valueAt (thumbX + 40.0f)) << "the thumbs stay under the pointer";
                EXPECT_EQ (slider.rangeValue, valueAt (thumbX + 40.0f));

                // Made after the host's change so that its notifications are not counted. What
                // remains is what the rest of the drag writes: one notification for each
                // parameter, whether or not the pointer moves on.
                HostNotifications writes (processor);
                const auto endX = startX + (movesOn ? 60.0f : 40.0f);
                if (movesOn)
                    pointer.dragTo (slider, at (endX), mods);
                pointer.release (slider, at (endX), mods);
                pointer.pause();
                pumpPostedMessages();

                const auto dragged = (float) valueAt (thumbX + endX - startX);
                // The drag wins over the host for both parameters. In an Alt drag the value did
                // not move, yet the host had set it to 700, so it has to be written back to the
                // 300 the user saw during the drag.
                EXPECT_EQ (value(), withAlt ? 300.0f : dragged);
                EXPECT_EQ (range(), dragged);
                EXPECT_EQ (writes.of (id), 1);
                EXPECT_EQ (writes.of (rangeID), 1);
                for (const auto& parameter : { id, rangeID })
                {
                    // The gesture counter was made before the press, so this covers the whole
                    // drag: one begin and one end for each parameter, with no second gesture
                    // opened for the release.
                    EXPECT_EQ (gestures.begins (parameter), 1) << parameter;
                    EXPECT_EQ (gestures.ends (parameter), 1) << parameter;
                }
                EXPECT_TRUE (gestures.balanced());
                // After the release the slider and the tree agree again, so the host update held
                // back during the drag has not been applied late.
                EXPECT_EQ (slider.getMinValue(), (double) value());
                EXPECT_EQ (slider.rangeValue, (double) range());
            }
}

TEST_F (ModulePopupRangeSlider, PressThatMovesNothingLeavesAHostChangeStandingAndWritesNothing)
{
    setPlain (processor.apvts, id, 300.0f);
    setPlain (processor.apvts, rangeID, 600.0f);
    pumpPostedMessages();
    GestureCounter gestures (processor);

    // The press is rounded to a whole pixel but still lies on the thumb, whose radius is 6 pixels
    // at this height.
    const auto thumbX = std::round (drawnX (300.0, (float) sliderWidth));
    pointer.press (slider, at (thumbX));
    setFromAnotherThread (processor.apvts, { { "compressorRelease", 700.0f }, { "compressorReleaseRange", 50.0f } });
    pumpPostedMessages();
    // The worker has been joined and its updates pumped, so any notification counted from here on
    // comes from the release.
    HostNotifications writes (processor);
    pointer.release (slider, at (thumbX));
    pointer.pause();
    pumpPostedMessages();

    // Since the pointer did not move, there is no drag to defend and the host's values stand.
    // Writing the 300 and 600 seen at the press would silently undo the automation.
    EXPECT_EQ (value(), 700.0f);
    EXPECT_EQ (range(), 50.0f);
    EXPECT_EQ (writes.of (id), 0);
    EXPECT_EQ (writes.of (rangeID), 0);
    EXPECT_EQ (slider.getMinValue(), 700.0) << "the release brings the slider up to date";
    EXPECT_EQ (slider.rangeValue, 50.0);
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (ModulePopupRangeSlider, ClosedMidDragLeavesNoGestureOpen)
{
    GestureCounter gestures (processor);
    pointer.press (slider, at (100.0f));
    pointer.dragTo (slider, at (140.0f));
    // Proves the drag has opened a gesture on the value; otherwise the balance below would hold
    // with nothing to close.
    ASSERT_EQ (gestures.begins (id), 1);

    // Destroying the attachment has to end the gesture it began, as a host would otherwise keep
    // the parameter marked as touched. The release that follows finds the callbacks gone and must
    // neither end the gesture again nor open a new one.
    attachment.reset();
    EXPECT_TRUE (gestures.balanced());
    pointer.release (slider, at (140.0f));
    EXPECT_TRUE (gestures.balanced());
}

// ---------------------------------------------------------------------------
// The popup in the main window

namespace
{
struct PopupInEditor : testing::Test
{
    static void SetUpTestSuite() { ensureDisplay(); }
    // The processor is prepared before the editor opens in a test, at 48 kHz and with blocks of up
    // to 512 samples.
    PopupInEditor() { processor.prepareToPlay (48000.0, 512); }

    TamborelAudioProcessor processor;
};

using ModulePopupWindow = PopupInEditor;

/** Ink in the middle of the area: a caption's letters or a control's track. */
bool hasDarkInk (const juce::Image& picture, juce::Rectangle<int> area)
{
    // One hundredth of the area is enough: a few thin letters or a narrow track darken a small
    // share of it, while an empty white panel stays below the limit.
    return tamborel::test::darkShareOf (picture, area) > 0.01f;
}
} // namespace

TEST_F (ModulePopupWindow, EveryModuleOpensFromItsGearAndClosesThroughTheCross)
{
    OpenEditor editor (processor);
    auto& popup = editor->getFxModulePopup();
    const auto layout = FxModulePopup::RowLayout::forSize (800, 600);
    const juce::Rectangle<int> panel (160, 130, 480, 282);

    for (int module = 0; module < 24; ++module)
    {
        // Turns the flat index into a page counted from 1 and a slot counted from 0: module 19 is
        // page 7, slot 1. The modules come in ascending order, so the loop below needs to click
        // forward only.
        const auto page = module / 3 + 1, slot = module % 3;
        SCOPED_TRACE (FxModulePopup::getModuleNameForIndex (module));
        // Forward through the pages as a user would, one click a page.
        while ((int) processor.apvts.getRawParameterValue ("pageNum")->load() < page)
            clickOn (editor->getModuleRow().getNextPageButton());

        clickOn (editor->getModuleRow().getGearButton ((size_t) slot));
        ASSERT_TRUE (popup.isVisible());
        EXPECT_EQ (popup.titleLabel.getText(), FxModulePopup::getModuleNameForIndex (module));
        EXPECT_EQ (popup.getCurrentFollowParameterID(), juce::String (tamborel::moduleWords()[module]) + "Follow");
        const auto rows = FxModulePopup::rowsForModule (module);
        ASSERT_EQ (popup.parameterLabels.size(), rows.size());
        EXPECT_EQ (popup.parameterControls.size(), rows.size());
        // One attachment for each row with a range companion. Choice rows have none, so the count
        // is usually below the number of rows.
        EXPECT_EQ (popup.rangeAttachments.size(), (size_t) std::count_if (rows.begin(), rows.end(), [] (auto& r) { return r.rangeParameterID.isNotEmpty(); }));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ (popup.parameterControls[i]->getBounds(), layout.control ((int) i));

        // Two whole windows kept for a look by eye; the others only where the
        // panel lies, which is all the row probes need.
        const auto whole = module == 0 || module == 19;
        // The area records which part of the window the picture shows, so that the probes below
        // can be written in window coordinates for both kinds of picture.
        const auto area = whole ? editor->getLocalBounds() : panel;
        const auto picture = whole ? snapshot (*editor, "module-popup-" + juce::String (tamborel::moduleWords()[module]))
                                   : editor->createComponentSnapshot (panel);
        // Shifts a window rectangle into the picture's own coordinates. In a picture of the panel
        // alone, the point (400, 182) becomes (240, 52); in a whole window it stays as it is.
        const auto inPicture = [&] (juce::Rectangle<int> r) { return r - area.getPosition(); };
        for (size_t i = 0; i < rows.size(); ++i)
        {
            // Trimming 20 pixels from the sides and 8 from top and bottom keeps the probe to the
            // inside of the 120 by 30 caption, so that neighbouring edges cannot count as ink.
            EXPECT_TRUE (hasDarkInk (picture, inPicture (layout.caption ((int) i).reduced (20, 8)))) << "caption " << i;
            EXPECT_TRUE (hasDarkInk (picture, inPicture (layout.control ((int) i)))) << "control " << i;
        }
        // The white panel between the title and the rows.
        EXPECT_GT (brightnessAt (picture, inPicture ({ 400, 182, 1, 1 }).getPosition()), 0.9f);
        if (whole)
        {
            // The point lies to the left of and above the panel, which starts at (160, 130). It
            // exists only in the pictures of the whole window.
            EXPECT_LT (brightnessAt (picture, { 80, 80 }), 0.3f); // the shaded window around the panel
        }

        clickOn (popup.closeButton);
        EXPECT_FALSE (popup.isVisible());
        EXPECT_TRUE (popup.parameterControls.empty());
        // The gear has to be usable again after closing, since the next module of the page opens
        // from the same row.
        EXPECT_TRUE (editor->getModuleRow().getGearButton ((size_t) slot).isVisible());
    }
}

TEST_F (ModulePopupWindow, ValueLabelsHoldTheirValuesInTheFirstFrame)
{
    OpenEditor editor (processor);
    auto& popup = editor->getFxModulePopup();
    const auto layout = FxModulePopup::RowLayout::forSize (800, 600);
    UserPointer pointer (*editor);
    // A click followed by pause() and no pumping in the helper, so the test decides when messages
    // run: after a page turn, but not between opening the popup and taking its picture.
    const auto clickOnce = [&pointer] (juce::Component& target) {
        pointer.click (target, target.getLocalBounds().getCentre().toFloat());
        pointer.pause();
    };

    for (int module = 0; module < 24; ++module)
    {
        const auto page = module / 3 + 1, slot = module % 3;
        SCOPED_TRACE (FxModulePopup::getModuleNameForIndex (module));
        while ((int) processor.apvts.getRawParameterValue ("pageNum")->load() < page)
        {
            clickOnce (editor->getModuleRow().getNextPageButton());
            pumpPostedMessages();
        }

        // Opened and photographed with no message loop in between: what the
        // first frame shows, before any timer of the popup has run.
        clickOnce (editor->getModuleRow().getGearButton ((size_t) slot));
        ASSERT_TRUE (popup.isVisible());
        // The picture is taken before the labels' texts are compared, so a label filled later by a
        // timer would show here as an empty area even if its text had arrived by then.
        const auto firstFrame = snapshotOf (*editor);

        const auto rows = FxModulePopup::rowsForModule (module);
        ASSERT_EQ (popup.valueLabels.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            // A choice row shows its value in its list; the others in the value column.
            if (rows[i].controlType == FxModulePopup::choiceRow)
                continue;
            const auto value = plainValue (processor.apvts, rows[i].parameterID);
            // The expected text is built from the parameter and not from the control, so this also
            // shows that the controls had taken over their parameters' values when the labels
            // first read them.
            const auto expected = rows[i].controlType == FxModulePopup::toggleRow ? juce::String (value > 0.5f ? "On" : "Off")
                                                                                  : PopupValueLabel::formatValue (value, rows[i].parameterID);
            EXPECT_EQ (popup.valueLabels[i]->getText(), expected) << rows[i].parameterID;
            EXPECT_TRUE (hasDarkInk (firstFrame, layout.value ((int) i).reduced (10, 8))) << "value of " << rows[i].parameterID;
        }
        clickOnce (popup.closeButton);
        ASSERT_FALSE (popup.isVisible());
    }
}

TEST_F (ModulePopupWindow, RowsEditTheirParametersAndValueLabelsFollow)
{
    OpenEditor editor (processor);
    auto& popup = editor->getFxModulePopup();
    setPlainValue (processor, "pageNum", 7.0f);
    // The gear buttons belong to the page the editor has bound, and that follows the parameter
    // with a delay. Clicking before page 7 is bound could open a module of the old page.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 7; }));
    clickOn (editor->getModuleRow().getGearButton (1)); // DELAY
    ASSERT_EQ (popup.parameterControls.size(), 6u);
    pumpPostedMessages();
    // The indices count rows from Follow at 0: 1 is the feedback, 4 the input gain. The Follow
    // row's label stays empty because its list already shows the choice.
    EXPECT_EQ (popup.valueLabels[1]->getText(), "0.30"); // feedback: a bare number
    EXPECT_EQ (popup.valueLabels[4]->getText(), "0.00 dB");
    EXPECT_EQ (popup.valueLabels[0]->getText(), "");

    // A choice row sets its parameter through the list.
    auto* pingPong = dynamic_cast<juce::ComboBox*> (popup.parameterControls[2].get());
    ASSERT_NE (pingPong, nullptr);
    EXPECT_EQ (pingPong->getText(), "Off");
    // JUCE's ComboBox reports this selection asynchronously by default, so the parameter changes
    // only once the messages are pumped.
    pingPong->setSelectedItemIndex (1);
    pumpPostedMessages();
    EXPECT_EQ (processor.apvts.getRawParameterValue ("delayPingPong")->load(), 1.0f);

    // The range slider of the input gain, dragged as a user does.
    auto& inputGain = *popup.parameterControls[4];
    UserPointer pointer (*editor);
    // At 180 pixels wide the track starts at 9, and a gain of 0 dB lies at 90, so the press at 12
    // is far from the thumb. The drag to 8 passes the start of the track and is pinned at -24.
    // Being a plain drag, it takes the range companion along.
    pointer.press (inputGain, { 12.0f, 15.0f });
    pointer.dragTo (inputGain, { 8.0f, 15.0f });
    pointer.release (inputGain, { 8.0f, 15.0f });
    pumpPostedMessages();
    EXPECT_EQ (processor.apvts.getRawParameterValue ("delayInput")->load(), -24.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("delayInputRange")->load(), -24.0f);
    // The label reads its control at its next poll.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return popup.valueLabels[4]->getText() == "-24.00 dB"; })) << popup.valueLabels[4]->getText();
    clickOn (popup.closeButton);
}

TEST_F (ModulePopupWindow, ShapeListReachesFiveOfTheSevenShapes)
{
    OpenEditor editor (processor);
    auto& popup = editor->getFxModulePopup();
    clickOn (editor->getModuleRow().getGearButton (1)); // SIDECHAIN
    auto* shape = dynamic_cast<juce::ComboBox*> (popup.parameterControls[1].get());
    ASSERT_NE (shape, nullptr);

    // The list has five items for seven stored values, so an item's position is not the
    // parameter's value: the third item, "Quick", stores 3. The values 1 and 4 cannot be chosen
    // from the list.
    const float shapeForItem[] { 0, 2, 3, 5, 6 };
    for (int item = 0; item < 5; ++item)
    {
        shape->setSelectedItemIndex (item);
        pumpPostedMessages();
        EXPECT_EQ (processor.apvts.getRawParameterValue ("sidechainShape")->load(), shapeForItem[item]) << item;
    }
    // The way back has to cope with all seven values. The two without an item of their own show
    // the next one up: 1 reads "Punch" like 2, and 4 reads "Short" like 5.
    const char* const shownForShape[] { "Classic", "Punch", "Punch", "Quick", "Short", "Short", "Shorter" };
    for (int stored = 0; stored < 7; ++stored)
    {
        setPlainValue (processor, "sidechainShape", (float) stored);
        pumpPostedMessages();
        EXPECT_EQ (shape->getText(), shownForShape[stored]) << stored;
    }
    clickOn (popup.closeButton);
}

TEST_F (ModulePopupWindow, FollowChoiceFollowsAutomationFromAnotherThread)
{
    OpenEditor editor (processor);
    auto& popup = editor->getFxModulePopup();
    clickOn (editor->getModuleRow().getGearButton (0)); // GATE
    auto* follow = dynamic_cast<juce::ComboBox*> (popup.parameterControls[0].get());
    ASSERT_NE (follow, nullptr);
    EXPECT_EQ (follow->getText(), "Stutter");

    struct Case
    {
        const char* id;
        float value;
        const char* shown;
    };
    // The cases run in sequence. The sidechain's value of 1 would read "Refresh" if it reached
    // this list, so the text staying at "Inactive" from the first case shows that it was ignored.
    const Case cases[] {
        { "gateFollow", 2.0f, "Inactive" },
        { "sidechainFollow", 1.0f, "Inactive" }, // another module's: ignored
        { "gateFollow", 1.0f, "Refresh" },
    };
    for (const auto& c : cases)
    {
        setFromAnotherThread (processor.apvts, { { c.id, c.value } });
        pumpPostedMessages();
        EXPECT_EQ (follow->getText(), c.shown) << c.id;
    }
    clickOn (popup.closeButton);
}

TEST_F (ModulePopupWindow, NoFollowListenerOutlivesTheOpeningAfterAPageChange)
{
    FakeWindow window (processor.apvts, 800, 600);
    CountingPopup popup (&window, processor.apvts);
    window.addAndMakeVisible (popup);
    popup.setBounds (window.getLocalBounds());
    // Writes the Follow parameter of each module from a worker, so a listener left on any of them
    // would raise the popup's count. The calls below pass 1 and then 2, so each round really
    // changes the values; the tree does not report a write that changes nothing.
    const auto touchEveryFollow = [&] (float value) {
        std::thread worker ([&] {
            for (const auto& word : tamborel::moduleWords())
                setPlain (processor.apvts, juce::String (word) + "Follow", value);
        });
        worker.join();
    };

    popup.showPopupWindow (0); // GATE on page 1
    // The page changes while the popup is open, so page and slot now name another module than the
    // one on show. The popup must remember the ID it registered with: taking it from the page
    // again at closing would remove the vibrato's listener and leave the gate's behind.
    setPlainValue (processor, "pageNum", 5.0f);
    touchEveryFollow (1.0f);
    EXPECT_EQ (popup.calls.load(), 1); // still the gate's, the one registered
    EXPECT_EQ (popup.getCurrentFollowParameterID(), "gateFollow");
    pumpPostedMessages();
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (*popup.parameterControls[0]).getText(), "Refresh");

    // Opened again over itself (on page 5 now: the vibrato), then closed.
    popup.showPopupWindow (0);
    EXPECT_EQ (popup.getCurrentFollowParameterID(), "vibratoFollow");
    popup.hidePopupWindow();
    // The window was told to hide at each of the two openings and to show once, at the closing:
    // opening over an open popup does not count as a closing in between.
    EXPECT_EQ (window.hideCalls, 2);
    EXPECT_EQ (window.showCalls, 1);
    touchEveryFollow (2.0f);
    // The count is still the single call from the first round, so neither the gate's nor the
    // vibrato's registration survived the closing.
    EXPECT_EQ (popup.calls.load(), 1);
    EXPECT_TRUE (popup.getCurrentFollowParameterID().isEmpty());
    pumpPostedMessages();
}

TEST_F (ModulePopupWindow, EditorGoesWithThePopupOpenAndUpdatesPosted)
{
    {
        OpenEditor editor (processor);
        clickOn (editor->getModuleRow().getGearButton (0)); // GATE
        // Moves the page away from the open module first, so the teardown cannot rely on page and
        // slot to find what the popup had registered.
        setPlainValue (processor, "pageNum", 2.0f);
        // A Follow update and a slider update posted, neither delivered yet.
        setFromAnotherThread (processor.apvts, { { "gateFollow", 2.0f }, { "gateAttack", 40.0f }, { "gateInputRange", -3.0f } });
    }
    // The editor is gone and its messages are still in the queue. Pumping delivers them now, and
    // each one has to notice that its target no longer exists.
    pumpPostedMessages();

    // With the window gone the tree reaches no popup, row or attachment.
    std::thread worker ([&] {
        // Four parameters for each of the 24 modules, plus the gate's attack. The writes come from
        // a worker, the path on which listeners post updates, and the pump afterwards would run
        // any that a leftover listener had posted.
        for (const auto& word : tamborel::moduleWords())
            for (const auto* suffix : { "Follow", "Input", "InputRange", "Output" })
                setPlain (processor.apvts, juce::String (word) + suffix, 1.0f);
        setPlain (processor.apvts, "gateAttack", 10.0f);
    });
    worker.join();
    pumpPostedMessages();

    // Every write landed in the tree as the parameter holds it; nothing was
    // undone by a control or attachment that outlived the window.
    const auto held = [&] (const juce::String& id, float value) {
        // A parameter stores a normalised value and may snap to its steps, so a plain 1.0 need not
        // come back exactly. Sending the expected value through the same conversion both ways
        // gives the number the tree really holds.
        auto* parameter = processor.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    };
    for (const auto& word : tamborel::moduleWords())
        for (const auto* suffix : { "Follow", "Input", "InputRange", "Output" })
        {
            const auto id = juce::String (word) + suffix;
            EXPECT_EQ (plainValue (processor.apvts, id), held (id, 1.0f)) << id;
        }
    EXPECT_EQ (plainValue (processor.apvts, "gateAttack"), held ("gateAttack", 10.0f));
    // The page written while the editor was open is kept, so closing the editor did not set it
    // back.
    EXPECT_EQ (plainValue (processor.apvts, "pageNum"), 2.0f);
}
