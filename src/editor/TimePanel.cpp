/*
 * Shows two time settings, each as a free knob and a note-division knob stacked in one place, with
 * a sync parameter deciding which of the two is visible. Attachments tie knobs and buttons to the
 * parameter tree. Labels and visibility follow by another path: parameterChanged raises atomic
 * flags, and applyPendingParameterChanges clears them on the message thread and rereads the tree.
 * While the controls are hidden the visibility rule is suspended, until showControls applies it
 * again.
 */
#include "TimePanel.h"

#include "EditorLayout.h"
#include "ValueDisplay.h"
#include "controls/EmbeddedArtwork.h"
#include "parameters/Parameters.h"

namespace
{
constexpr float timeLabelFontHeight = 18.0f;
constexpr float timeLabelKerning = 0.15f;

// The constructor and destructor both walk this list, so the listeners added are exactly the ones
// removed.
std::array<const juce::String*, 6> timeParameterIDs()
{
    return { &stutterTimeFreeID, &stutterTimeBpmID, &refreshTimeFreeID, &refreshTimeBpmID, &stutterSyncID, &refreshSyncID };
}

void styleTimeKnob (juce::Slider& knob, juce::LookAndFeel& lookAndFeel)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white.withAlpha (0.0f));
}
} // namespace

TimePanel::TimePanel (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree), labelTypeface (EmbeddedArtwork::makeLabelTypeface())
{
    // Added before the knobs, which puts the labels behind them in z-order.
    for (auto* label : labels())
    {
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setWantsKeyboardFocus (false);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    for (auto* knob : knobs())
    {
        styleTimeKnob (*knob, largeKnobLookAndFeel);
        addAndMakeVisible (*knob);
    }
    stutterTimeFreeKnob.setTextValueSuffix (" ms");
    refreshTimeFreeKnob.setTextValueSuffix (" ms");

    for (auto* sync : { &stutterSyncButton, &refreshSyncButton })
    {
        sync->setClickingTogglesState (true);
        sync->setLookAndFeel (&syncButtonLookAndFeel);
        sync->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*sync);
    }

    // The slots follow the order of knobs(). Creating an attachment also sets its control to the
    // parameter's current value.
    timeKnobAttachments[0] = std::make_unique<SliderAttachment> (apvts, stutterTimeFreeID, stutterTimeFreeKnob);
    timeKnobAttachments[1] = std::make_unique<SliderAttachment> (apvts, stutterTimeBpmID, stutterTimeBpmKnob);
    timeKnobAttachments[2] = std::make_unique<SliderAttachment> (apvts, refreshTimeFreeID, refreshTimeFreeKnob);
    timeKnobAttachments[3] = std::make_unique<SliderAttachment> (apvts, refreshTimeBpmID, refreshTimeBpmKnob);
    stutterSyncAttachment = std::make_unique<ButtonAttachment> (apvts, stutterSyncID, stutterSyncButton);
    refreshSyncAttachment = std::make_unique<ButtonAttachment> (apvts, refreshSyncID, refreshSyncButton);

    for (const auto* id : timeParameterIDs())
        apvts.addParameterListener (*id, this);

    // Listeners report later changes only, so the starting state is applied here; without it both
    // knobs of a pair would stay visible on top of each other.
    applySyncVisibility();
    updateLabelText();
}

TimePanel::~TimePanel()
{
    // No listener call may start once the controls begin to go; removing a
    // listener waits for a call that is running on another thread.
    for (const auto* id : timeParameterIDs())
        apvts.removeParameterListener (*id, this);
}

std::array<juce::Label*, 4> TimePanel::labels()
{
    return { &stutterTimeFreeLabel, &stutterTimeBpmLabel, &refreshTimeFreeLabel, &refreshTimeBpmLabel };
}

std::array<juce::Slider*, 4> TimePanel::knobs()
{
    return { &stutterTimeFreeKnob, &stutterTimeBpmKnob, &refreshTimeFreeKnob, &refreshTimeBpmKnob };
}

void TimePanel::resized()
{
    using namespace EditorLayout;
    const auto space = designSpace();
    largeKnobLookAndFeel.scale = space.scale;
    syncButtonLookAndFeel.scale = space.scale;

    // The two knobs of a pair get the same rectangle, as do their labels, which works because
    // applySyncVisibility shows one of each pair at a time.
    stutterTimeFreeKnob.setBounds (space.place (stutterTimeKnob));
    stutterTimeBpmKnob.setBounds (space.place (stutterTimeKnob));
    refreshTimeFreeKnob.setBounds (space.place (refreshTimeKnob));
    refreshTimeBpmKnob.setBounds (space.place (refreshTimeKnob));
    stutterTimeFreeLabel.setBounds (space.place (stutterTimeLabel));
    stutterTimeBpmLabel.setBounds (space.place (stutterTimeLabel));
    refreshTimeFreeLabel.setBounds (space.place (refreshTimeLabel));
    refreshTimeBpmLabel.setBounds (space.place (refreshTimeLabel));
    // The qualifier is needed: inside this class the plain name means the button member, which
    // hides the layout's rectangle of the same name.
    stutterSyncButton.setBounds (space.place (EditorLayout::stutterSyncButton));
    refreshSyncButton.setBounds (space.place (EditorLayout::refreshSyncButton));

    // Without an embedded typeface the default font is used. The height follows the window: 18 at
    // a scale of 1.5 gives 27.
    const auto timeFont = (labelTypeface != nullptr ? juce::Font (labelTypeface) : juce::Font())
                              .withHeight (timeLabelFontHeight * space.scale)
                              .withExtraKerningFactor (timeLabelKerning * space.scale);
    for (auto* label : labels())
        if (label->getFont() != timeFont)
            label->setFont (timeFont);
}

// Reads the parameters rather than the knobs, so hidden labels are kept current too. The four IDs
// must exist in the tree, as their values are dereferenced unchecked. A free time of 1500 reads
// "1.50 s", and division index 16 reads "1/4".
void TimePanel::updateLabelText()
{
    const auto freeTimeText = [this] (const juce::String& id) { return ValueDisplay::freeTimeText (apvts.getRawParameterValue (id)->load()); };
    const auto noteText = [this] (const juce::String& id) { return ValueDisplay::noteDivisionName (apvts.getRawParameterValue (id)->load()); };

    stutterTimeFreeLabel.setText (freeTimeText (stutterTimeFreeID), juce::dontSendNotification);
    stutterTimeBpmLabel.setText (noteText (stutterTimeBpmID), juce::dontSendNotification);
    refreshTimeFreeLabel.setText (freeTimeText (refreshTimeFreeID), juce::dontSendNotification);
    refreshTimeBpmLabel.setText (noteText (refreshTimeBpmID), juce::dontSendNotification);
}

// The switch is stored as a float, so 0.5 divides off from on; an ID the tree does not know reads
// as off.
bool TimePanel::readSwitch (const juce::String& parameterID) const
{
    const auto* value = apvts.getRawParameterValue (parameterID);
    return value != nullptr && value->load() > 0.5f;
}

// Sets visibility without looking at controlsHidden, so a caller must check that first or have
// just cleared it.
void TimePanel::applySyncVisibility()
{
    const auto stutterSynced = readSwitch (stutterSyncID);
    const auto refreshSynced = readSwitch (refreshSyncID);
    stutterTimeFreeKnob.setVisible (! stutterSynced);
    stutterTimeFreeLabel.setVisible (! stutterSynced);
    stutterTimeBpmKnob.setVisible (stutterSynced);
    stutterTimeBpmLabel.setVisible (stutterSynced);
    refreshTimeFreeKnob.setVisible (! refreshSynced);
    refreshTimeFreeLabel.setVisible (! refreshSynced);
    refreshTimeBpmKnob.setVisible (refreshSynced);
    refreshTimeBpmLabel.setVisible (refreshSynced);
}

// The listener is registered for six IDs, so what is neither sync switch must be one of the four
// time values.
void TimePanel::parameterChanged (const juce::String& parameterID, float)
{
    // Any thread, the audio thread included: no component, no allocation, no
    // lock. The tick reads the flags on the message thread and reads the
    // parameters' current values there, so a burst of changes costs one update.
    if (parameterID == stutterSyncID)
        stutterSyncPending.store (true);
    else if (parameterID == refreshSyncID)
        refreshSyncPending.store (true);
    else
        timeLabelsPending.store (true);
}

void TimePanel::applyPendingParameterChanges()
{
    // The flag is cleared before the values are read: a change arriving in between raises it again
    // and is picked up next tick, whereas clearing afterwards could lose it.
    if (timeLabelsPending.exchange (false))
        updateLabelText();

    // Both flags are taken before the test, since || would skip the second exchange when the first
    // is true and leave that flag raised for another tick.
    const auto stutterSyncChanged = stutterSyncPending.exchange (false);
    const auto refreshSyncChanged = refreshSyncPending.exchange (false);
    if (stutterSyncChanged || refreshSyncChanged)
    {
        // While a popup has the controls hidden they stay hidden: showing
        // them again applies the sync rule with the values of that moment.
        if (! controlsHidden)
            applySyncVisibility();
        repaint();
    }
}

void TimePanel::hideControls()
{
    // Tells the tick not to bring knobs and labels back if a sync parameter changes in the
    // meantime.
    controlsHidden = true;
    for (auto* knob : knobs())
        knob->setVisible (false);
    for (auto* label : labels())
        label->setVisible (false);
    stutterSyncButton.setVisible (false);
    refreshSyncButton.setVisible (false);
}

void TimePanel::showControls()
{
    controlsHidden = false;
    // applySyncVisibility covers knobs and labels but not the buttons, so these are shown here. It
    // rereads both switches, which picks up sync changes whose flags the tick already cleared
    // while the controls were hidden.
    stutterSyncButton.setVisible (true);
    refreshSyncButton.setVisible (true);
    applySyncVisibility();
}
