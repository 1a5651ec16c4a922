/*
 * Runs the overlay that edits one chain module. showPopupWindow turns a slot of the current page
 * into a module index, builds a caption, a control and a value label for each parameter in the
 * module's row list, and ties the controls to the parameter tree through attachments;
 * hidePopupWindow takes it all down again. Captions, controls and value labels sit in parallel
 * lists, and the attachments must go before the controls they bind. Follow changes can arrive on
 * any thread, so parameterChanged only queues an update and handleAsyncUpdate moves the box on the
 * message thread. Row positions come from RowLayout both when rows are built and when the window
 * is resized.
 */
#include "FXModulePopup.h"

#include "DesignSpace.h"
#include "EmbeddedArtwork.h"
#include "parameters/Parameters.h"

#include <array>
#include <cmath>

namespace
{
// Design units of the 800 x 600 popup.
constexpr DesignSpace::Rect closeArea { 600.0f, 150.0f, 25.0f, 25.0f };
// Centred on the design width: 275 + 250 / 2 = 400.
constexpr DesignSpace::Rect titleArea { 275.0f, 150.0f, 250.0f, 24.0f };
constexpr float titleFontHeight = 25.0f;
constexpr float titleKerning = 0.12f;
constexpr float rowFontHeight = 14.0f;
// A step of 35 leaves 5 units between rows 30 high. Delay and compressor have the most rows, six,
// and the last of these ends at 190 + 5 * 35 + 30 = 395.
constexpr float rowsTop = 190.0f, rowStep = 35.0f, designRowHeight = 30.0f;
constexpr float captionWidth = 120.0f, designControlWidth = 180.0f;
constexpr int columnGap = 10; // pixels, not scaled

// The Q sliders put this value at their middle, where the musical choices lie.
constexpr double qSliderMiddle = 3.0;

// Indexed by module, in the same order as the names in getModuleNameForIndex and the table in
// moduleOwnRows, so the three have to change together. A missing entry would be a null pointer
// here, and rowsForModule dereferences it unchecked.
const std::array<const juce::String*, tamborel::numModules>& followParamIDs()
{
    static const std::array<const juce::String*, tamborel::numModules> ids {
        &gateFollowID,       &sidechainFollowID,  &fadeFollowID,     &lopassFollowID,     &hipassFollowID,  &telephoneFollowID,
        &saturationFollowID, &distortionFollowID, &exciterFollowID,  &bitcrusherFollowID, &lofiFollowID,    &vinylFollowID,
        &vibratoFollowID,    &tremoloFollowID,    &tapesimFollowID,  &chorusFollowID,     &flangerFollowID, &phaserFollowID,
        &deesserFollowID,    &delayFollowID,      &reverbFollowID,   &spreadFollowID,     &compressorFollowID, &limiterFollowID
    };
    return ids;
}

bool isModuleIndex (int moduleIndex)
{
    return moduleIndex >= 0 && moduleIndex < tamborel::numModules;
}

using Row = FxModulePopup::PopupParameterInfo;

// The range ID is the parameter's own ID with "Range" appended. Being non-empty, it makes addRow
// choose the slider with two thumbs.
Row makeSliderRow (const juce::String& id, const char* caption)
{
    return { id, id + "Range", caption, FxModulePopup::sliderRow, {} };
}

// The attachment spreads the items evenly over the parameter's range, so both the number and the
// order of the names decide which value each one sets.
Row makeChoiceRow (const juce::String& id, const char* caption, const juce::StringArray& choices)
{
    return { id, {}, caption, FxModulePopup::choiceRow, choices };
}

/** The rows between "Follow" and "Input Gain", by module index. */
const std::array<std::vector<Row>, tamborel::numModules>& moduleOwnRows()
{
    static const auto rows = []
    {
        const juce::StringArray slopes { "12 dB/oct", "18 dB/oct", "24 dB/oct", "30 dB/oct", "36 dB/oct" };
        // Modules 5, 8, 9, 10, 11 and 21 get no entry below. Their lists stay empty, and their
        // popups show only Follow and the two gains.
        std::array<std::vector<Row>, tamborel::numModules> table;
        table[0] = { makeSliderRow (gateAttackID, "Attack"), makeSliderRow (gateReleaseID, "Release") };
        // Five names for the seven stored shapes, kept as the list has always
        // read: shapes 1 and 4 are reached through automation and presets only.
        table[1] = { makeChoiceRow (sidechainShapeID, "Shape", { "Classic", "Punch", "Quick", "Short", "Shorter" }) };
        table[2] = { makeChoiceRow (fadeCurveID, "Curve", { "Linear", "Quadratic", "S-Curve" }) };
        table[3] = { makeSliderRow (lopassQID, "Q"), makeChoiceRow (lopassSlopeID, "Slope", slopes) };
        table[4] = { makeSliderRow (hipassQID, "Q"), makeChoiceRow (hipassSlopeID, "Slope", slopes) };
        table[6] = { makeSliderRow (saturationWarmthID, "Warmth") };
        table[7] = { makeSliderRow (distortionToneID, "Tone") };
        table[12] = { makeSliderRow (vibratoDepthID, "Depth") };
        table[13] = { makeSliderRow (tremoloDepthID, "Depth") };
        table[14] = { makeSliderRow (tapesimFlutterID, "Flutter") };
        table[15] = { makeSliderRow (chorusRateID, "Rate") };
        table[16] = { makeSliderRow (flangerRateID, "Rate"), makeSliderRow (flangerFeedbackID, "Feedback") };
        table[17] = { makeSliderRow (phaserRateID, "Rate") };
        table[18] = { makeSliderRow (deesserThresholdID, "Threshold") };
        table[19] = { makeSliderRow (delayFeedbackID, "Feedback"), makeChoiceRow (delayPingPongID, "Ping Pong", { "Off", "On" }),
                      makeChoiceRow (delayPingPongDirectionID, "PP Direction", { "Left", "Right" }) };
        table[20] = { makeSliderRow (reverbPreDelayID, "Pre-Delay"), makeSliderRow (reverbDiffuseID, "Diffuse") };
        table[22] = { makeSliderRow (compressorRatioID, "Ratio"), makeSliderRow (compressorAttackID, "Attack"),
                      makeSliderRow (compressorReleaseID, "Release") };
        table[23] = { makeSliderRow (limiterReleaseID, "Release") };
        return table;
    }();
    return rows;
}

// True as soon as one name differs from the first, so a list of identical names is unusable. An
// empty list gives false without touching choices[0], because the loop body never runs.
bool choicesAreUsable (const juce::StringArray& choices)
{
    for (const auto& choice : choices)
        if (choice != choices[0])
            return true;
    return false;
}

// Only start, end and interval are copied. The skew stays at its default of 1, which makes the
// range linear whatever the parameter itself uses.
juce::NormalisableRange<double> sliderRangeFor (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return { (double) range.start, (double) range.end, (double) range.interval };
}
} // namespace

// ---------------------------------------------------------------------------

FxModulePopup::RowLayout FxModulePopup::RowLayout::forSize (int width, int height)
{
    const auto space = DesignSpace::forWindow (width, height);
    RowLayout layout {};
    layout.top = space.offsetY + space.length (rowsTop);
    layout.step = space.length (rowStep);
    layout.rowHeight = space.length (designRowHeight);
    layout.labelWidth = space.length (captionWidth);
    layout.controlWidth = space.length (designControlWidth);
    // Centres the two label columns, the control and two gaps in the design rectangle. At 800 x
    // 600 that is 180 + 2 * 120 + 2 * 10 = 440 wide, so the caption starts at (800 - 440) / 2 =
    // 180, the control at 310 and the value at 500, which ends at 620 and leaves 180 on the right
    // too.
    layout.captionX = space.offsetX + (space.width - (layout.controlWidth + 2 * layout.labelWidth) - 2 * columnGap) / 2;
    layout.controlX = layout.captionX + layout.labelWidth + columnGap;
    layout.valueX = layout.captionX + layout.labelWidth + layout.controlWidth + 2 * columnGap;
    return layout;
}

// ---------------------------------------------------------------------------

FxModulePopup::FxModulePopup (EditorServices* editorToUse, juce::AudioProcessorValueTreeState& tree)
    : editor (editorToUse), apvts (tree), safeThis (this)
{
    closeButton.setClickingTogglesState (false);
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] { hidePopupWindow(); };
    // Only the artwork's cross shows.
    closeButton.setAlpha (0.0f);
    // A button with zero alpha still counts as visible and takes clicks, so it works as a hot area
    // over the drawn cross.
    addAndMakeVisible (closeButton);

    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setInterceptsMouseClicks (false, false);
    titleTypeface = EmbeddedArtwork::makeLabelTypeface();
    addAndMakeVisible (titleLabel);

    backgroundComponent = std::make_unique<juce::ImageComponent>();
    // Clicks on the artwork fall through to the blocker that showPopupWindow lays beneath it.
    backgroundComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*backgroundComponent);

    // resized writes the scale into this object without a null check, and the choice boxes point
    // to it without owning it. It must exist before the first resize and outlast the boxes.
    dropdownLookAndFeel = std::make_unique<PopupDropdownLookAndFeel>();
}

FxModulePopup::~FxModulePopup()
{
    // No Follow call may start once the rows begin to go; removing a
    // listener waits for a call running on another thread.
    if (registeredFollowID.isNotEmpty())
        apvts.removeParameterListener (registeredFollowID, this);
    registeredFollowID.clear();
    // With the listener removed no new update can be queued, so cancelling at this point is final.
    cancelPendingUpdate();
    clearPopupParameters();
}

juce::String FxModulePopup::getModuleNameForIndex (int moduleIndex)
{
    static const std::array<const char*, tamborel::numModules> moduleNames {
        "GATE", "SIDECHAIN", "FADE", "LO PASS", "HI PASS", "PHONE", "SATURATE", "DISTORT",
        "EXCITE", "BITCRUSH", "LOFI", "VINYL", "VIBRATO", "TREMOLO", "TAPESIM", "CHORUS",
        "FLANGER", "PHASER", "DEESS", "DELAY", "REVERB", "SPREAD", "COMP", "LIMITER"
    };
    if (! isModuleIndex (moduleIndex))
        return "UNKNOWN";
    return moduleNames[(size_t) moduleIndex];
}

int FxModulePopup::moduleIndexForSlot (int pageSlot) const
{
    const auto* page = apvts.getRawParameterValue (pageNumID);
    const auto pageNumber = page != nullptr ? (int) page->load() : 1;
    // Pages count from 1 and hold three slots counted from 0: page 1, slot 0 gives 3 + 0 - 3 = 0,
    // and page 8, slot 2 gives 24 + 2 - 3 = 23. The result is not range-checked here; its users
    // test it with isModuleIndex.
    return pageNumber * 3 + pageSlot - 3;
}

juce::String FxModulePopup::getCurrentFollowParameterID() const
{
    // parameterChanged calls this from other threads, so it works from the two atomics and the
    // fixed ID table alone. A closed popup has slot and module at -1 and gets an empty ID.
    const auto module = openModule.load();
    if (currentSlot.load() < 0 || ! isModuleIndex (module))
        return {};
    return *followParamIDs()[(size_t) module];
}

std::vector<FxModulePopup::PopupParameterInfo> FxModulePopup::rowsForModule (int moduleIndex)
{
    if (! isModuleIndex (moduleIndex))
        return {};

    const auto& followID = *followParamIDs()[(size_t) moduleIndex];
    // The other IDs are built from the Follow ID: one of the form xFollow loses its last six
    // characters, and x then gives xInput and xOutput. Nothing checks the ending, so a Follow ID
    // has to end in that word.
    const auto moduleWord = followID.dropLastCharacters (juce::String ("Follow").length());

    std::vector<PopupParameterInfo> rows;
    // Follow has to stay the first row, because handleAsyncUpdate takes the front control to be
    // its choice box.
    rows.push_back (makeChoiceRow (followID, "Follow", tamborel::followModeNames()));
    for (const auto& row : moduleOwnRows()[(size_t) moduleIndex])
        rows.push_back (row);
    rows.push_back (makeSliderRow (moduleWord + "Input", "Input Gain"));
    rows.push_back (makeSliderRow (moduleWord + "Output", "Output Gain"));
    return rows;
}

std::vector<FxModulePopup::PopupParameterInfo> FxModulePopup::getPopupParametersForModule (int pageSlot) const
{
    return rowsForModule (moduleIndexForSlot (pageSlot));
}

// ---------------------------------------------------------------------------

void FxModulePopup::showPopupWindow (int pageSlot)
{
    // Opening over an open popup must not leave the first registration behind.
    if (registeredFollowID.isNotEmpty())
        apvts.removeParameterListener (registeredFollowID, this);
    registeredFollowID.clear();

    const auto module = moduleIndexForSlot (pageSlot);
    currentSlot = pageSlot;
    // Kept while the popup is open, so that a later page change does not make Follow refer to
    // another module.
    openModule = module;
    // Must be set before updateBackground runs below, since that does nothing for a closed popup.
    isOpen = true;

    if (popupBlocker == nullptr)
        popupBlocker = std::make_unique<PopupBlocker>();
    addAndMakeVisible (*popupBlocker);
    popupBlocker->setBounds (getLocalBounds());

    // The artwork above the blocker, the rows above the artwork.
    removeChildComponent (backgroundComponent.get());
    // Adding a component that is already a child leaves its place in the stack alone. Removing it
    // first is what brings it above the blocker, and the title and close button below are treated
    // the same way.
    addAndMakeVisible (*backgroundComponent);
    backgroundComponent->setBounds (DesignSpace::forWindow (getWidth(), getHeight()).bounds());
    // Uses the bounds set just before, because the picture is scaled to the component's current
    // size.
    updateBackground();

    titleLabel.setText (getModuleNameForIndex (module), juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    removeChildComponent (&closeButton);
    removeChildComponent (&titleLabel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (closeButton);

    createPopupParameters (pageSlot);

    const auto followID = getCurrentFollowParameterID();
    if (followID.isNotEmpty())
    {
        // Remembered separately so that removal uses the very ID that was registered, even after
        // openModule has changed.
        registeredFollowID = followID;
        apvts.addParameterListener (registeredFollowID, this);
    }

    // createPopupParameters has just raised the rows to the front, so the close button and title
    // have to be raised over them again.
    closeButton.toFront (false);
    titleLabel.toFront (false);

    if (editor != nullptr)
        editor->hideMainInterfaceElements();

    setVisible (true);
    toFront (false);
    // Called directly because the window's size may not have changed since the last opening, in
    // which case no resize would follow. The new captions and value labels get their scaled font
    // only there.
    resized();
    repaint();
}

void FxModulePopup::hidePopupWindow()
{
    // Cleared first: a Follow change arriving during the teardown then queues nothing, and an
    // update already queued returns at its own check.
    isOpen = false;
    if (registeredFollowID.isNotEmpty())
        apvts.removeParameterListener (registeredFollowID, this);
    registeredFollowID.clear();
    currentSlot = -1;
    openModule = -1;

    clearPopupParameters();

    // These four are hidden rather than destroyed, and the next opening reuses them. The blocker
    // is null if the popup has never been opened.
    for (juce::Component* child : { (juce::Component*) popupBlocker.get(), (juce::Component*) backgroundComponent.get(),
                                    (juce::Component*) &closeButton, (juce::Component*) &titleLabel })
        if (child != nullptr)
            child->setVisible (false);

    if (editor != nullptr)
        editor->showMainInterfaceElements();

    setVisible (false);
    repaint();
}

// ---------------------------------------------------------------------------

void FxModulePopup::createPopupParameters (int pageSlot)
{
    clearPopupParameters();

    const auto rows = getPopupParametersForModule (pageSlot);
    // An index outside the module table yields no rows, and the popup then opens with only its
    // artwork, title and close button.
    if (rows.empty())
        return;

    const auto layout = RowLayout::forSize (getWidth(), getHeight());
    for (size_t i = 0; i < rows.size(); ++i)
        addRow (rows[i], layout, (int) i);

    // Three passes leave the value labels on top, then the captions, then the controls. Captions
    // and value labels let clicks through, so an overlap does not block a control.
    for (auto& control : parameterControls)
        control->toFront (false);
    for (auto& caption : parameterLabels)
        caption->toFront (false);
    for (auto& value : valueLabels)
        value->toFront (false);

    postRangeResync();
}

// Appends one entry to each of the three row lists, so that index i means the same row in all of
// them; layOutRows depends on that.
void FxModulePopup::addRow (const PopupParameterInfo& row, const RowLayout& layout, int rowIndex)
{
    auto caption = std::make_unique<juce::Label>();
    caption->setText (row.displayName, juce::dontSendNotification);
    caption->setBounds (layout.caption (rowIndex));
    caption->setJustificationType (juce::Justification::centred);
    caption->setColour (juce::Label::textColourId, juce::Colours::black);
    caption->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*caption);
    parameterLabels.push_back (std::move (caption));

    auto value = std::make_unique<PopupValueLabel>();
    value->setBounds (layout.value (rowIndex));
    value->parameterID = row.parameterID;
    value->rangeParameterID = row.rangeParameterID;
    value->setJustificationType (juce::Justification::centred);
    value->setInterceptsMouseClicks (false, false);
    value->apvts = &apvts;
    addAndMakeVisible (*value);

    std::unique_ptr<juce::Component> control;
    if (row.controlType == sliderRow && row.rangeParameterID.isNotEmpty())
        control = makeRangeSlider (row);
    else if (row.controlType == sliderRow)
        control = makeParameterSlider (row);
    else if (row.controlType == toggleRow)
        control = makeCheckbox (row);
    else
        control = makeChoiceBox (row);

    control->setBounds (layout.control (rowIndex));
    addAndMakeVisible (*control);
    // Filled now, not at its first poll: the popup's first frame shows every value.
    value->control = control.get();
    value->updateValue();
    valueLabels.push_back (std::move (value));
    parameterControls.push_back (std::move (control));
}

std::unique_ptr<juce::Component> FxModulePopup::makeRangeSlider (const PopupParameterInfo& row)
{
    auto slider = std::make_unique<PopupRangeSlider>();
    slider->setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setChangeNotificationOnlyOnRelease (false);
    if (auto* parameter = apvts.getParameter (row.parameterID))
    {
        // Linear, not the parameter's own skew: the popup's tracks read evenly.
        auto range = sliderRangeFor (*parameter);
        // NormalisableRange raises the proportion along the track to the power of the skew, so
        // this skew sends the middle value to 0.5. In a range of 0 to 12, for example, 3 lies at
        // 0.25, the skew is log 0.5 / log 0.25 = 0.5, and 0.25 to the power 0.5 is 0.5. The middle
        // value has to lie strictly between start and end.
        if (row.rangeParameterID == lopassQRangeID || row.rangeParameterID == hipassQRangeID)
            range.skew = std::log (0.5) / std::log ((qSliderMiddle - range.start) / (range.end - range.start));
        slider->setNormalisableRange (range);
    }
    // Made after the range is set, because a slider clamps the values it is given to the range it
    // has at that moment.
    rangeAttachments.push_back (std::make_unique<RangeSliderParameterAttachment> (apvts, row.parameterID, row.rangeParameterID, *slider));
    return slider;
}

std::unique_ptr<juce::Component> FxModulePopup::makeParameterSlider (const PopupParameterInfo& row)
{
    auto slider = std::make_unique<PopupParameterSlider>();
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setChangeNotificationOnlyOnRelease (false);
    // If the parameter does not exist, the row still gets its slider, but with the default range
    // and bound to nothing.
    if (auto* parameter = apvts.getParameter (row.parameterID))
    {
        slider->setNormalisableRange (sliderRangeFor (*parameter));
        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, row.parameterID, *slider));
    }
    return slider;
}

std::unique_ptr<juce::Component> FxModulePopup::makeCheckbox (const PopupParameterInfo& row)
{
    auto checkbox = std::make_unique<PopupCheckbox>();
    checkbox->setButtonText ({});
    checkbox->setClickingTogglesState (true);
    if (apvts.getParameter (row.parameterID) != nullptr)
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, row.parameterID, *checkbox));
    return checkbox;
}

std::unique_ptr<juce::Component> FxModulePopup::makeChoiceBox (const PopupParameterInfo& row)
{
    auto box = std::make_unique<juce::ComboBox>();
    // Item IDs start at 1 because a ComboBox keeps 0 for "nothing selected".
    for (int i = 0; i < row.choices.size(); ++i)
        box->addItem (row.choices[i], i + 1);
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    box->setColour (juce::ComboBox::textColourId, juce::Colours::black);
    box->setLookAndFeel (dropdownLookAndFeel.get());
    box->setWantsKeyboardFocus (false);

    // With nothing to choose between, the box is dimmed and disabled on its first item instead of
    // being left out, so the row keeps its place.
    if (row.choices.size() < 2 || ! choicesAreUsable (row.choices))
    {
        box->setEnabled (false);
        box->setAlpha (0.5f);
        box->setSelectedItemIndex (0, juce::dontSendNotification);
    }
    // The items have to be in the box by now: the attachment selects one from the parameter's
    // value as soon as it is made.
    if (apvts.getParameter (row.parameterID) != nullptr)
        comboBoxAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, row.parameterID, *box));
    return box;
}

void FxModulePopup::postRangeResync()
{
    // The thumbs are set once more after the rows are in place, from the
    // values the parameters hold by then.
    juce::MessageManager::callAsync ([popup = safeThis]
    {
        // The message can run after the popup has been destroyed, which the copied pointer shows
        // as null. If the popup was merely closed, both lists are empty and the loops do nothing;
        // if it was reopened, the new rows are synced.
        if (popup == nullptr)
            return;
        for (auto& attachment : popup->rangeAttachments)
            attachment->updateSliderFromParameters();
        // The labels read the thumbs: they show the re-synced values at once.
        for (auto& value : popup->valueLabels)
            value->updateValue();
    });
}

// Called before each build, on closing and from the destructor, so it has to cope with nothing
// being built. The lists are then empty and only the repaint remains.
void FxModulePopup::clearPopupParameters()
{
    for (auto& control : parameterControls)
        removeChildComponent (control.get());
    for (auto& caption : parameterLabels)
        removeChildComponent (caption.get());
    for (auto& value : valueLabels)
        removeChildComponent (value.get());

    // Attachments before the controls they bind, each list from its end.
    const auto clearBackwards = [] (auto& list)
    {
        while (! list.empty())
            list.pop_back();
    };
    clearBackwards (sliderAttachments);
    clearBackwards (buttonAttachments);
    clearBackwards (comboBoxAttachments);
    clearBackwards (rangeAttachments);
    // Detaches the choice boxes from dropdownLookAndFeel before they are destroyed; for the other
    // controls this changes nothing.
    for (auto& control : parameterControls)
        control->setLookAndFeel (nullptr);
    clearBackwards (parameterControls);
    clearBackwards (parameterLabels);
    clearBackwards (valueLabels);
    repaint();
}

// ---------------------------------------------------------------------------

void FxModulePopup::parameterChanged (const juce::String& parameterID, float)
{
    // Any thread, the audio thread included: no component is touched here
    // and nothing is allocated; the message thread picks the value up.
    if (isOpen.load() && parameterID == getCurrentFollowParameterID())
        triggerAsyncUpdate();
}

void FxModulePopup::handleAsyncUpdate()
{
    // The update runs some time after it was queued, and the popup may have closed in between.
    // Several changes in quick succession can end in a single call, which is why the value is read
    // afresh below.
    if (! isOpen.load() || parameterControls.empty())
        return;

    const auto followID = getCurrentFollowParameterID();
    auto* parameter = followID.isNotEmpty() ? apvts.getParameter (followID) : nullptr;
    auto* box = dynamic_cast<juce::ComboBox*> (parameterControls.front().get());
    if (parameter == nullptr || box == nullptr)
        return;

    // getValue is normalised to 0..1, and converting it back gives the choice index. Index 2
    // selects the third item, whose ID is 3. No notification is sent, so the box does not write
    // the value back to the parameter.
    const auto choice = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    box->setSelectedId (box->getItemId (choice), juce::dontSendNotification);
}

// ---------------------------------------------------------------------------

void FxModulePopup::updateBackground()
{
    // Decoded and scaled only for an open popup: most windows never open it.
    const auto area = backgroundComponent->getLocalBounds();
    if (! isOpen.load() || area.isEmpty())
        return;
    // Decoded at the first opening and kept at full size. Each new size is scaled from this
    // original, so repeated resizing does not blur the picture further.
    if (! backgroundImage.isValid())
        backgroundImage = EmbeddedArtwork::fxModulePopupBackground();
    // Both rectangles start at 0, 0, so they differ only in size. Reopening or laying out again at
    // the same size skips the scaling.
    if (backgroundComponent->getImage().getBounds() != area)
        backgroundComponent->setImage (EmbeddedArtwork::scaleArtwork (backgroundImage, area.getWidth(), area.getHeight()));
}

// Nothing is drawn here because the artwork, title and rows are child components that paint
// themselves.
void FxModulePopup::paint (juce::Graphics&) {}

void FxModulePopup::resized()
{
    // Everything but the blocker keeps to the window's centred design
    // rectangle, where the main window draws the artwork it covers.
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());
    const auto s = space.scale;
    dropdownLookAndFeel->scale = s;

    const auto rowFont = juce::Font (rowFontHeight * s);
    for (auto& caption : parameterLabels)
        if (caption->getFont() != rowFont)
            caption->setFont (rowFont);
    for (auto& value : valueLabels)
        if (value->getFont() != rowFont)
            value->setFont (rowFont);

    closeButton.setBounds (space.place (closeArea));

    // The typeface is null when the embedded font could not be read, and the title then uses the
    // default font.
    auto titleFont = titleTypeface != nullptr ? juce::Font (titleTypeface) : juce::Font();
    titleLabel.setFont (titleFont.withHeight (titleFontHeight * s).withExtraKerningFactor (titleKerning * s));
    titleLabel.setBounds (space.place (titleArea));

    backgroundComponent->setBounds (space.bounds());
    // The blocker does not exist until the first opening, while a resize can come earlier.
    if (popupBlocker != nullptr)
        popupBlocker->setBounds (getLocalBounds());
    updateBackground();

    if (isOpen.load() && currentSlot.load() >= 0 && ! parameterLabels.empty())
        layOutRows();
}

void FxModulePopup::layOutRows()
{
    // Uses the same calculation as createPopupParameters, so a row laid out again at an unchanged
    // size stays on the same pixels.
    const auto layout = RowLayout::forSize (getWidth(), getHeight());
    for (size_t i = 0; i < parameterLabels.size(); ++i)
    {
        const auto row = (int) i;
        parameterLabels[i]->setBounds (layout.caption (row));
        // The captions drive the loop; these checks keep a shorter list from being read past its
        // end.
        if (i < parameterControls.size())
            parameterControls[i]->setBounds (layout.control (row));
        if (i < valueLabels.size())
            valueLabels[i]->setBounds (layout.value (row));
    }
}
