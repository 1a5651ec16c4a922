#include "PluginEditor.h"

#include "ValueDisplay.h"
#include "controls/EmbeddedArtwork.h"

#include <algorithm>

namespace
{
constexpr float timeLabelFontHeight = 18.0f;
constexpr float timeLabelKerning = 0.15f;
constexpr float valueLabelFontHeight = 12.0f;
constexpr float statusFontHeight = 12.0f;
constexpr int statusWidth = 200, statusHeight = 30, statusTop = 250;
constexpr float valueLabelHeight = 20.0f;
constexpr float sliderLabelLift = 25.0f;
constexpr float knobLabelDrop = 1.2f;
constexpr juce::uint8 valueLabelBackgroundAlpha = 0xb2;
// Square tiles of the scaled artwork, in pixels: small enough that a meter's
// repaint touches few pixels beyond its own, large enough that a whole-window
// paint stays a few hundred blits.
constexpr int artworkTileSize = 64;

const std::array<const juce::String*, 7> listenedParameterIDs()
{
    return { &stutterTimeFreeID, &stutterTimeBpmID, &refreshTimeFreeID, &refreshTimeBpmID,
             &stutterSyncID, &refreshSyncID, &pageNumID };
}

void styleValueLabel (HoverableLabel& label, EditorServices* editor, juce::Slider& target)
{
    label.editor = editor;
    label.targetSlider = &target;
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (true, true, false);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha (valueLabelBackgroundAlpha));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
}

void styleRotary (juce::Slider& knob, juce::LookAndFeel& lookAndFeel)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white.withAlpha (0.0f));
}
} // namespace

const std::array<TamborelAudioProcessorEditor::ModuleKnobRow, tamborel::numModules>& TamborelAudioProcessorEditor::moduleKnobTable()
{
#define TAMBOREL_PAGE_KNOB_ROW(main, mix, suffix) ModuleKnobRow { main##ID, main##RangeID, mix##ID, mix##RangeID, suffix },
    static const std::array table { TAMBOREL_PAGE_KNOB_LIST (TAMBOREL_PAGE_KNOB_ROW) };
#undef TAMBOREL_PAGE_KNOB_ROW
    static_assert (std::tuple_size_v<decltype (table)> == tamborel::numModules);
    return table;
}

TamborelAudioProcessorEditor::TamborelAudioProcessorEditor (TamborelAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& tree)
    : juce::AudioProcessorEditor (processorToUse),
      EditorServices (tree),
      audioProcessor (processorToUse),
      stutterModule (&processorToUse.stutterModule)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto& row = moduleKnobTable()[(size_t) slot];
        moduleMainKnobs[(size_t) slot] = std::make_unique<RangeKnobSlider> (this, &moduleMainLabels[(size_t) slot], apvts, row.mainID, row.mainRangeID);
        moduleMixKnobs[(size_t) slot] = std::make_unique<RangeKnobSlider> (this, &moduleMixLabels[(size_t) slot], apvts, row.mixID, row.mixRangeID);
    }

    largeKnobLookAndFeel = std::make_unique<LargeKnobLookAndFeel>();
    smallKnobLookAndFeel = std::make_unique<SmallKnobLookAndFeel>();
    gearButtonLookAndFeel = std::make_unique<GearButtonLookAndFeel>();
    syncButtonLookAndFeel = std::make_unique<SyncButtonLookAndFeel>();
    horizontalSliderLookAndFeel = std::make_unique<HorizontalSliderLookAndFeel>();
    burgerMenuButtonLookAndFeel = std::make_unique<BurgerMenuButtonLookAndFeel>();
    presetSaveButtonLookAndFeel = std::make_unique<PresetSaveButtonLookAndFeel>();
    presetDropdownLookAndFeel = std::make_unique<PresetDropdownLookAndFeel>();
    presetNavButtonLookAndFeel = std::make_unique<PresetNavButtonLookAndFeel>();
    freezeButtonLookAndFeel = std::make_unique<FreezeButtonLookAndFeel>();

    presetManager = std::make_unique<PresetManager> (processorToUse);
    presetManager->initializeFactoryPresets();
    presetManager->usePresetFolder (PresetManager::defaultPresetFolder());
    presetManager->adoptFactoryPresetFromParameter();
    presetComboBox.setText (presetManager->currentPresetName, juce::dontSendNotification);

    labelTypeface = EmbeddedArtwork::makeLabelTypeface();

    for (auto* label : { &stutterTimeFreeLabel, &stutterTimeBpmLabel, &refreshTimeFreeLabel, &refreshTimeBpmLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setWantsKeyboardFocus (false);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // pageNum is listened to as well, so the page knobs follow automation and
    // state restores of the page while the window is open.
    for (const auto* id : listenedParameterIDs())
        apvts.addParameterListener (*id, this);

    applySyncVisibility();
    updateLabelText();
    initializeControls();

    startTimer (timerPeriodMs);

    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (800, 600);

    fxModulePopup = std::make_unique<FxModulePopup> (this, apvts);
    fxModulePopup->setVisible (false);
    addChildComponent (*fxModulePopup);

    aiGenPopup = std::make_unique<AiGenPopup> (this);
    aiGenPopup->setVisible (false);
    addChildComponent (*aiGenPopup);

    progressIndicator = std::make_unique<ProgressIndicator>();
    progressIndicator->setSize (800, 600);
    progressIndicator->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*progressIndicator);

    resized();
}

TamborelAudioProcessorEditor::~TamborelAudioProcessorEditor()
{
    // First of all: a running generation writes parameters whose listeners
    // reach into this window. It finishes its writes (milliseconds) and is
    // waited for, so the plug-in keeps the whole result.
    if (aiGenPopup != nullptr)
        aiGenPopup->waitForGeneration();

    stopTimer();

    // No listener call may start once the controls begin to go; removing a
    // listener waits for a call that is running on another thread.
    for (const auto* id : listenedParameterIDs())
        apvts.removeParameterListener (*id, this);

    // Menus (the preset list's, the burger menu), a file chooser and the
    // overwrite question reach into members: end them while every member is
    // still whole. Their late results find the window gone and do nothing.
    juce::PopupMenu::dismissAllActiveMenus();
    overwriteQuestion.reset();
    activeChooser.reset();

    for (auto* knob : { &stutterTimeFreeKnob, &stutterTimeBpmKnob, &refreshTimeFreeKnob, &refreshTimeBpmKnob })
        knob->setLookAndFeel (nullptr);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        moduleMainKnobs[slot]->setLookAndFeel (nullptr);
        moduleMixKnobs[slot]->setLookAndFeel (nullptr);
    }
    for (auto* button : { &stutterSyncButton, &refreshSyncButton, &prevPageButton, &nextPageButton,
                          &gearButtons[0], &gearButtons[1], &gearButtons[2], &freezeButton,
                          &burgerMenuButton, &presetSaveButton, &prevPresetButton, &nextPresetButton })
        button->setLookAndFeel (nullptr);
    presetComboBox.setLookAndFeel (nullptr);
    for (auto* slider : { &inputSlider, &mixSlider, &outputSlider })
        slider->setLookAndFeel (nullptr);

    for (auto* slider : { &inputSlider, &mixSlider, &outputSlider })
        slider->removeListener (this);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        moduleMainKnobs[slot]->removeListener (this);
        moduleMixKnobs[slot]->removeListener (this);
    }

    if (progressIndicator != nullptr)
        removeChildComponent (progressIndicator.get());
    progressIndicator.reset();
    for (auto* meter : { &inputMeters[0], &outputMeters[0], &inputMeters[1], &outputMeters[1] })
    {
        if (*meter != nullptr)
            removeChildComponent (meter->get());
        meter->reset();
    }

    // The popups go before the controls and attachments they sit over.
    aiGenPopup.reset();
    fxModulePopup.reset();
}

void TamborelAudioProcessorEditor::initializeControls()
{
    for (auto* knob : { &stutterTimeFreeKnob, &stutterTimeBpmKnob, &refreshTimeFreeKnob, &refreshTimeBpmKnob })
    {
        styleRotary (*knob, *largeKnobLookAndFeel);
        addAndMakeVisible (*knob);
    }
    stutterTimeFreeKnob.setTextValueSuffix (" ms");
    refreshTimeFreeKnob.setTextValueSuffix (" ms");

    for (auto [slider, label] : { std::pair { &inputSlider, &inputValueLabel },
                                  std::pair { &outputSlider, &outputValueLabel },
                                  std::pair { &mixSlider, &mixValueLabel } })
    {
        slider->editor = this;
        slider->valueLabel = label;
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (horizontalSliderLookAndFeel.get());
        addAndMakeVisible (*slider);
    }

    for (size_t slot = 0; slot < 3; ++slot)
    {
        auto& mainKnob = *moduleMainKnobs[slot];
        auto& mixKnob = *moduleMixKnobs[slot];
        mainKnob.editor = this;
        mainKnob.valueLabel = &moduleMainLabels[slot];
        styleRotary (mainKnob, *smallKnobLookAndFeel);
        addAndMakeVisible (mainKnob);

        mixKnob.editor = this;
        mixKnob.valueLabel = &moduleMixLabels[slot];
        styleRotary (mixKnob, *smallKnobLookAndFeel);
        mixKnob.setTextValueSuffix (" %");
        addAndMakeVisible (mixKnob);

        styleValueLabel (moduleMainLabels[slot], this, mainKnob);
        addChildComponent (moduleMainLabels[slot]);
        styleValueLabel (moduleMixLabels[slot], this, mixKnob);
        addChildComponent (moduleMixLabels[slot]);
    }

    styleValueLabel (inputValueLabel, this, inputSlider);
    inputValueLabel.setText ("Input", juce::dontSendNotification);
    styleValueLabel (mixValueLabel, this, mixSlider);
    mixValueLabel.setText ("Mix", juce::dontSendNotification);
    styleValueLabel (outputValueLabel, this, outputSlider);
    outputValueLabel.setText ("Output", juce::dontSendNotification);
    for (auto* label : { &inputValueLabel, &mixValueLabel, &outputValueLabel })
        addChildComponent (*label);

    const auto bindings = valueLabelBindings();
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        labelHoverAreas[i].editor = this;
        labelHoverAreas[i].label = &bindings[i].label;
        addAndMakeVisible (labelHoverAreas[i]);
    }

    for (auto* slider : { &inputSlider, &mixSlider, &outputSlider })
        slider->addListener (this);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        moduleMainKnobs[slot]->addListener (this);
        moduleMixKnobs[slot]->addListener (this);
    }

    for (auto* meter : { &inputMeters[0], &outputMeters[0], &inputMeters[1], &outputMeters[1] })
    {
        *meter = std::make_unique<VUMeter>();
        addAndMakeVisible (meter->get());
    }

    if (pageNumButtonLookAndFeel == nullptr)
        pageNumButtonLookAndFeel = std::make_unique<PageNumButtonLookAndFeel>();

    stutterSyncButton.setClickingTogglesState (true);
    refreshSyncButton.setClickingTogglesState (true);
    for (auto* sync : { &stutterSyncButton, &refreshSyncButton })
        sync->setLookAndFeel (syncButtonLookAndFeel.get());
    for (auto* page : { &prevPageButton, &nextPageButton })
        page->setLookAndFeel (pageNumButtonLookAndFeel.get());
    for (auto& gear : gearButtons)
    {
        gear.setLookAndFeel (gearButtonLookAndFeel.get());
        gear.setWantsKeyboardFocus (false);
    }
    // An invisible click area over the artwork's robot icon. The freeze
    // switch draws its on state over the snowflake; freeze belongs to the
    // processor, so a window opened over a frozen plug-in shows it on.
    aiGenButton.setAlpha (0.0f);
    freezeButton.setLookAndFeel (freezeButtonLookAndFeel.get());
    freezeButton.setClickingTogglesState (true);
    freezeButton.setToggleState (audioProcessor.freezeEnabled.load(), juce::dontSendNotification);
    setupButtons();

    statusLabel.setVisible (false);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    addChildComponent (statusLabel);

    burgerMenuButton.setLookAndFeel (burgerMenuButtonLookAndFeel.get());
    presetSaveButton.setLookAndFeel (presetSaveButtonLookAndFeel.get());
    presetComboBox.setLookAndFeel (presetDropdownLookAndFeel.get());
    prevPresetButton.setLookAndFeel (presetNavButtonLookAndFeel.get());
    nextPresetButton.setLookAndFeel (presetNavButtonLookAndFeel.get());
    setupTaskbar();

    for (juce::Component* control : { (juce::Component*) &stutterSyncButton, (juce::Component*) &refreshSyncButton,
                                      (juce::Component*) &prevPageButton, (juce::Component*) &nextPageButton,
                                      (juce::Component*) &gearButtons[0], (juce::Component*) &gearButtons[1],
                                      (juce::Component*) &gearButtons[2], (juce::Component*) &aiGenButton,
                                      (juce::Component*) &freezeButton, (juce::Component*) &burgerMenuButton,
                                      (juce::Component*) &presetSaveButton, (juce::Component*) &presetComboBox,
                                      (juce::Component*) &prevPresetButton, (juce::Component*) &nextPresetButton })
    {
        control->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (control);
    }

    timeKnobAttachments[0] = std::make_unique<SliderAttachment> (apvts, stutterTimeFreeID, stutterTimeFreeKnob);
    timeKnobAttachments[1] = std::make_unique<SliderAttachment> (apvts, stutterTimeBpmID, stutterTimeBpmKnob);
    timeKnobAttachments[2] = std::make_unique<SliderAttachment> (apvts, refreshTimeFreeID, refreshTimeFreeKnob);
    timeKnobAttachments[3] = std::make_unique<SliderAttachment> (apvts, refreshTimeBpmID, refreshTimeBpmKnob);
    inputAttachment = std::make_unique<SliderAttachment> (apvts, inputID, inputSlider);
    mixAttachment = std::make_unique<SliderAttachment> (apvts, mixID, mixSlider);
    outputAttachment = std::make_unique<SliderAttachment> (apvts, outputID, outputSlider);
    stutterSyncAttachment = std::make_unique<ButtonAttachment> (apvts, stutterSyncID, stutterSyncButton);
    refreshSyncAttachment = std::make_unique<ButtonAttachment> (apvts, refreshSyncID, refreshSyncButton);

    applySyncVisibility();
    setupAttachments();
    updateModuleVisibility();
    presetComboBox.setText (presetManager->currentPresetName, juce::dontSendNotification);
}

void TamborelAudioProcessorEditor::setupButtons()
{
    for (size_t slot = 0; slot < gearButtons.size(); ++slot)
    {
        gearButtons[slot].onClick = [this, slot]
        {
            if (fxModulePopup == nullptr)
                return;
            fxModulePopup->showPopupWindow ((int) slot);
            fxModulePopup->setBounds (getLocalBounds());
            fxModulePopup->setVisible (true);
            fxModulePopup->toFront (false);
            repaint();
        };
    }

    aiGenButton.onClick = [this]
    {
        if (aiGenPopup == nullptr)
            return;
        aiGenPopup->showPopupWindow();
        aiGenPopup->setBounds (getLocalBounds());
        aiGenPopup->setVisible (true);
        aiGenPopup->toFront (false);
        repaint();
    };

    freezeButton.onClick = [this] { toggleFreeze(); };
}

void TamborelAudioProcessorEditor::setupAttachments()
{
    prevPageButton.onClick = [this] { changePage (-1); };
    nextPageButton.onClick = [this] { changePage (+1); };
}

void TamborelAudioProcessorEditor::setupTaskbar()
{
    presetComboBox.clear (juce::dontSendNotification);
    presetComboBox.addItem ("Load Custom Preset...", 1);
    presetComboBox.addSeparator();
    const auto names = presetManager->getFactoryPresetNames();
    for (int index = 0; index < names.size(); ++index)
        presetComboBox.addItem (names[index], index + 2);

    presetComboBox.onChange = [this] { onPresetDropdownChanged(); };
    prevPresetButton.onClick = [this] { showPreviousPreset(); };
    nextPresetButton.onClick = [this] { showNextPreset(); };
    presetSaveButton.onClick = [this] { onPresetSaveClicked(); };
    burgerMenuButton.onClick = [this] { showBurgerMenuDropdown(); };
}

void TamborelAudioProcessorEditor::changePage (int step)
{
    const auto page = currentPage();
    const auto newPage = step < 0 ? (page >= 2 ? page - 1 : 8) : (page >= 8 ? 1 : page + 1);

    if (auto* parameter = apvts.getParameter (pageNumID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) newPage));

    updateModuleVisibility();
    repaint();
}

int TamborelAudioProcessorEditor::currentPage() const
{
    const auto* page = apvts.getRawParameterValue (pageNumID);
    return page != nullptr ? juce::roundToInt (page->load()) : 1;
}

bool TamborelAudioProcessorEditor::readSwitch (const juce::String& parameterID) const
{
    const auto* value = apvts.getRawParameterValue (parameterID);
    return value != nullptr && value->load() > 0.5f;
}

void TamborelAudioProcessorEditor::updateModuleVisibility()
{
    const auto page = currentPage();
    if (page < 1 || page > 8)
        return;

    for (size_t slot = 0; slot < 3; ++slot)
    {
        const auto& row = moduleKnobTable()[(size_t) (page - 1) * 3 + slot];
        auto& mainKnob = *moduleMainKnobs[slot];
        auto& mixKnob = *moduleMixKnobs[slot];

        moduleMainAttachments[slot].reset();
        moduleMixAttachments[slot].reset();
        moduleMainAttachments[slot] = std::make_unique<SliderAttachment> (apvts, row.mainID, mainKnob);
        moduleMixAttachments[slot] = std::make_unique<SliderAttachment> (apvts, row.mixID, mixKnob);
        mainKnob.setParameterIDs (row.mainID, row.mainRangeID);
        mixKnob.setParameterIDs (row.mixID, row.mixRangeID);
        mainKnob.setTextValueSuffix (row.mainSuffix);
    }

    boundPage = page;
    rebuildBackgroundIfNeeded();
    repaint();
}

void TamborelAudioProcessorEditor::applySyncVisibility()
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

void TamborelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float)
{
    // Any thread, the audio thread included: no component, no allocation, no
    // lock. The timer reads the flags on the message thread and reads the
    // parameters' current values there, so a burst of changes costs one update.
    if (parameterID == stutterSyncID)
        stutterSyncPending.store (true);
    else if (parameterID == refreshSyncID)
        refreshSyncPending.store (true);
    else if (parameterID == pageNumID)
        pagePending.store (true);
    else
        timeLabelsPending.store (true);
}

void TamborelAudioProcessorEditor::handlePendingParameterChanges()
{
    if (timeLabelsPending.exchange (false))
        updateLabelText();

    const auto stutterSyncChanged = stutterSyncPending.exchange (false);
    const auto refreshSyncChanged = refreshSyncPending.exchange (false);
    if (stutterSyncChanged || refreshSyncChanged)
    {
        // While a popup has the controls hidden they stay hidden: showing
        // them again applies the sync rule with the values of that moment.
        if (! mainControlsHidden)
            applySyncVisibility();
        repaint();
    }

    if (pagePending.exchange (false) && currentPage() != boundPage)
        updateModuleVisibility();
}

std::vector<juce::Component*> TamborelAudioProcessorEditor::controlsShownWithTheWindow()
{
    std::vector<juce::Component*> controls;
    for (size_t slot = 0; slot < 3; ++slot)
        controls.insert (controls.end(), { moduleMainKnobs[slot].get(), moduleMixKnobs[slot].get(), &gearButtons[slot],
                                           &labelHoverAreas[3 + slot], &labelHoverAreas[6 + slot] });

    controls.insert (controls.end(), { &inputSlider, &mixSlider, &outputSlider,
                                       &labelHoverAreas[0], &labelHoverAreas[1], &labelHoverAreas[2],
                                       &stutterSyncButton, &refreshSyncButton,
                                       &prevPageButton, inputMeters[0].get(), outputMeters[0].get(),
                                       &nextPageButton, inputMeters[1].get(), outputMeters[1].get(),
                                       &aiGenButton, &freezeButton,
                                       &burgerMenuButton, &presetSaveButton, &presetComboBox,
                                       &prevPresetButton, &nextPresetButton,
                                       progressIndicator.get() });
    return controls;
}

void TamborelAudioProcessorEditor::hideMainInterfaceElements()
{
    mainControlsHidden = true;

    // Value labels and time controls come back by their own rules (a hover,
    // the sync switches), so only hiding touches them.
    auto controls = controlsShownWithTheWindow();
    for (size_t slot = 0; slot < 3; ++slot)
        controls.insert (controls.end(), { &moduleMainLabels[slot], &moduleMixLabels[slot] });
    controls.insert (controls.end(), { &inputValueLabel, &mixValueLabel, &outputValueLabel,
                                       &stutterTimeFreeKnob, &stutterTimeBpmKnob, &refreshTimeFreeKnob, &refreshTimeBpmKnob,
                                       &stutterTimeFreeLabel, &stutterTimeBpmLabel, &refreshTimeFreeLabel, &refreshTimeBpmLabel });

    for (auto* control : controls)
        if (control != nullptr)
            control->setVisible (false);
}

void TamborelAudioProcessorEditor::showMainInterfaceElements()
{
    mainControlsHidden = false;
    for (auto* control : controlsShownWithTheWindow())
        if (control != nullptr)
            control->setVisible (true);

    applySyncVisibility();
}

std::array<TamborelAudioProcessorEditor::ValueLabelBinding, 9> TamborelAudioProcessorEditor::valueLabelBindings()
{
    using Unit = ValueLabelBinding::Unit;
    return { {
        { inputValueLabel, inputSlider, Unit::decibels },
        { mixValueLabel, mixSlider, Unit::percent },
        { outputValueLabel, outputSlider, Unit::decibels },
        { moduleMainLabels[0], *moduleMainKnobs[0], Unit::knobSuffix },
        { moduleMainLabels[1], *moduleMainKnobs[1], Unit::knobSuffix },
        { moduleMainLabels[2], *moduleMainKnobs[2], Unit::knobSuffix },
        { moduleMixLabels[0], *moduleMixKnobs[0], Unit::knobSuffix },
        { moduleMixLabels[1], *moduleMixKnobs[1], Unit::knobSuffix },
        { moduleMixLabels[2], *moduleMixKnobs[2], Unit::knobSuffix },
    } };
}

juce::String TamborelAudioProcessorEditor::valueLabelText (const ValueLabelBinding& binding, bool infAtLimit) const
{
    using Unit = ValueLabelBinding::Unit;
    const auto value = binding.control.getValue();

    switch (binding.unit)
    {
        case Unit::decibels:
            return ValueDisplay::decibelLabelText (value);
        case Unit::percent:
            return ValueDisplay::knobLabelText (value, " %", infAtLimit);
        case Unit::knobSuffix:
            break;
    }
    // The suffix follows the page the knob is bound to.
    return ValueDisplay::knobLabelText (value, binding.control.getTextValueSuffix(), infAtLimit);
}

void TamborelAudioProcessorEditor::showLabel (juce::Label* label)
{
    if (label == nullptr || label->isVisible())
        return;

    for (const auto& binding : valueLabelBindings())
        if (&binding.label == label)
            label->setText (valueLabelText (binding, true), juce::dontSendNotification);

    label->setVisible (true);
    label->toFront (false);
}

void TamborelAudioProcessorEditor::updateSliderLabelText()
{
    // Input, mix, output, then main and mix per slot, as the labels are read.
    const auto bindings = valueLabelBindings();
    for (size_t index : { 0u, 1u, 2u, 3u, 6u, 4u, 7u, 5u, 8u })
        if (bindings[index].label.isVisible())
            bindings[index].label.setText (valueLabelText (bindings[index], false), juce::dontSendNotification);
}

void TamborelAudioProcessorEditor::sliderValueChanged (juce::Slider*)
{
    updateSliderLabelText();
}

juce::String TamborelAudioProcessorEditor::formatBpmValue (float value)
{
    return ValueDisplay::noteDivisionName (value);
}

void TamborelAudioProcessorEditor::updateLabelText()
{
    const auto freeTimeText = [this] (const juce::String& id) { return ValueDisplay::freeTimeText (apvts.getRawParameterValue (id)->load()); };
    const auto noteText = [this] (const juce::String& id) { return formatBpmValue (apvts.getRawParameterValue (id)->load()); };

    stutterTimeFreeLabel.setText (freeTimeText (stutterTimeFreeID), juce::dontSendNotification);
    stutterTimeBpmLabel.setText (noteText (stutterTimeBpmID), juce::dontSendNotification);
    refreshTimeFreeLabel.setText (freeTimeText (refreshTimeFreeID), juce::dontSendNotification);
    refreshTimeBpmLabel.setText (noteText (refreshTimeBpmID), juce::dontSendNotification);
}

void TamborelAudioProcessorEditor::resized()
{
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());
    const auto s = space.scale;

    for (auto* scaled : { &largeKnobLookAndFeel->scale, &syncButtonLookAndFeel->scale, &horizontalSliderLookAndFeel->scale,
                          &burgerMenuButtonLookAndFeel->scale, &presetSaveButtonLookAndFeel->scale,
                          &presetDropdownLookAndFeel->scale, &presetNavButtonLookAndFeel->scale,
                          &freezeButtonLookAndFeel->scale })
        *scaled = s;

    using namespace EditorLayout;
    burgerMenuButton.setBounds (space.place (EditorLayout::burgerMenuButton));
    presetSaveButton.setBounds (space.place (EditorLayout::presetSaveButton));
    presetComboBox.setBounds (space.place (EditorLayout::presetComboBox));
    prevPresetButton.setBounds (space.place (EditorLayout::prevPresetButton));
    nextPresetButton.setBounds (space.place (EditorLayout::nextPresetButton));
    aiGenButton.setBounds (space.place (EditorLayout::aiGenButton));
    freezeButton.setBounds (space.place (EditorLayout::freezeButton));
    stutterTimeFreeKnob.setBounds (space.place (stutterTimeKnob));
    stutterTimeBpmKnob.setBounds (space.place (stutterTimeKnob));
    refreshTimeFreeKnob.setBounds (space.place (refreshTimeKnob));
    refreshTimeBpmKnob.setBounds (space.place (refreshTimeKnob));
    stutterTimeFreeLabel.setBounds (space.place (stutterTimeLabel));
    stutterTimeBpmLabel.setBounds (space.place (stutterTimeLabel));
    refreshTimeFreeLabel.setBounds (space.place (refreshTimeLabel));
    refreshTimeBpmLabel.setBounds (space.place (refreshTimeLabel));
    stutterSyncButton.setBounds (space.place (EditorLayout::stutterSyncButton));
    refreshSyncButton.setBounds (space.place (EditorLayout::refreshSyncButton));
    prevPageButton.setBounds (space.place (EditorLayout::prevPageButton));
    nextPageButton.setBounds (space.place (EditorLayout::nextPageButton));
    inputSlider.setBounds (space.place (EditorLayout::inputSlider));
    mixSlider.setBounds (space.place (EditorLayout::mixSlider));
    outputSlider.setBounds (space.place (EditorLayout::outputSlider));
    for (size_t slot = 0; slot < 3; ++slot)
    {
        gearButtons[slot].setBounds (space.place (EditorLayout::gearButtons[slot]));
        moduleMainKnobs[slot]->setBounds (space.place (EditorLayout::moduleMainKnobs[slot]));
        moduleMixKnobs[slot]->setBounds (space.place (EditorLayout::moduleMixKnobs[slot]));
    }

    const auto timeFont = (labelTypeface != nullptr ? juce::Font (labelTypeface) : juce::Font())
                              .withHeight (timeLabelFontHeight * s)
                              .withExtraKerningFactor (timeLabelKerning * s);
    for (auto* label : { &stutterTimeFreeLabel, &stutterTimeBpmLabel, &refreshTimeFreeLabel, &refreshTimeBpmLabel })
        if (label->getFont() != timeFont)
            label->setFont (timeFont);

    layOutValueLabels (space);
    layOutMeters (space);

    statusLabel.setBounds (getWidth() / 2 - space.length ((float) statusWidth) / 2,
                           space.offsetY + space.length ((float) statusTop),
                           space.length ((float) statusWidth),
                           space.length ((float) statusHeight));
    statusLabel.setFont (juce::Font (statusFontHeight * s, juce::Font::bold));

    for (juce::Component* popup : { (juce::Component*) fxModulePopup.get(), (juce::Component*) aiGenPopup.get() })
        if (popup != nullptr)
            popup->setBounds (getLocalBounds());

    if (progressIndicator != nullptr)
    {
        progressIndicator->setBounds (space.bounds());
        progressIndicator->scale = s;
    }

    rebuildBackgroundIfNeeded();
}

void TamborelAudioProcessorEditor::layOutValueLabels (const DesignSpace& space)
{
    const juce::Font valueFont (valueLabelFontHeight * space.scale);
    const auto bindings = valueLabelBindings();
    for (const auto& binding : bindings)
        if (binding.label.getFont() != valueFont)
            binding.label.setFont (valueFont);

    const auto labelHeight = space.length (valueLabelHeight);

    // Slider labels float centred above their slider, half its width.
    for (size_t i = 0; i < 3; ++i)
    {
        const auto slider = bindings[i].control.getBounds();
        bindings[i].label.setBounds (slider.getX() + slider.getWidth() / 4, slider.getY() - space.length (sliderLabelLift),
                                     slider.getWidth() / 2, labelHeight);
    }

    // Knob labels sit just below their knob: the main label reaches out to
    // the left, the mix label to the right.
    const auto knobHeight = space.length (EditorLayout::moduleMainKnobs[0].height);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        const auto main = moduleMainKnobs[slot]->getBounds();
        const auto mix = moduleMixKnobs[slot]->getBounds();
        moduleMainLabels[slot].setBounds (main.getX() - main.getWidth(), (int) ((float) main.getY() + knobLabelDrop * (float) knobHeight),
                                          2 * main.getWidth(), labelHeight);
        moduleMixLabels[slot].setBounds (mix.getX(), (int) ((float) mix.getY() + knobLabelDrop * (float) knobHeight),
                                         2 * mix.getWidth(), labelHeight);
    }

    for (size_t i = 0; i < bindings.size(); ++i)
        labelHoverAreas[i].setBounds (bindings[i].label.getBounds());
}

void TamborelAudioProcessorEditor::layOutMeters (const DesignSpace& space)
{
    using EditorLayout::inputMeterLeft;
    using EditorLayout::outputMeterLeft;
    const auto width = space.length (inputMeterLeft.width);
    const auto height = space.length (inputMeterLeft.height);
    const auto y = space.offsetY + space.length (inputMeterLeft.y);
    const auto inputX = space.offsetX + space.length (inputMeterLeft.x);
    const auto outputX = space.offsetX + space.length (outputMeterLeft.x);
    const auto step = space.length (EditorLayout::meterGap) + width;

    const std::array<std::pair<VUMeter*, int>, 4> placements { { { inputMeters[0].get(), inputX },
                                                                 { outputMeters[0].get(), outputX },
                                                                 { inputMeters[1].get(), inputX + step },
                                                                 { outputMeters[1].get(), outputX + step } } };
    for (const auto& [meter, x] : placements)
    {
        if (meter == nullptr || meter->getParentComponent() != this)
            continue;
        meter->setBounds (x, y, width, height);
        meter->scale = space.scale;
        meter->repaint();
    }
}

void TamborelAudioProcessorEditor::rebuildBackgroundIfNeeded()
{
    const auto area = DesignSpace::forWindow (getWidth(), getHeight()).bounds();
    const auto page = juce::jlimit (1, 8, currentPage());
    if (scaledBackground.isValid() && scaledBackground.getBounds() == area.withZeroOrigin() && scaledBackgroundPage == page)
        return;

    scaledBackground = EmbeddedArtwork::scaleArtwork (EmbeddedArtwork::pageBackground (page), area.getWidth(), area.getHeight());
    scaledBackgroundPage = page;

    backgroundTiles.clear();
    for (int y = 0; y < scaledBackground.getHeight(); y += artworkTileSize)
        for (int x = 0; x < scaledBackground.getWidth(); x += artworkTileSize)
        {
            const auto tile = juce::Rectangle<int> (x, y, artworkTileSize, artworkTileSize).getIntersection (scaledBackground.getBounds());
            backgroundTiles.push_back ({ scaledBackground.getClippedImage (tile), tile });
        }
}

void TamborelAudioProcessorEditor::drawBackground (juce::Graphics& g, juce::Point<int> origin) const
{
    if (backgroundTiles.empty())
        return;

    const auto touches = [&g, origin] (const ArtworkTile& tile) { return g.clipRegionIntersects (tile.area + origin); };

    // A repaint that reaches every tile draws the image in one blit.
    if (std::all_of (backgroundTiles.begin(), backgroundTiles.end(), touches))
    {
        g.drawImageAt (scaledBackground, origin.x, origin.y);
        return;
    }

    for (const auto& tile : backgroundTiles)
        if (touches (tile))
            g.drawImageAt (tile.pixels, tile.area.getX() + origin.x, tile.area.getY() + origin.y);
}

void TamborelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto space = DesignSpace::forWindow (getWidth(), getHeight());

    drawBackground (g, { space.offsetX, space.offsetY });

    if (progressIndicator == nullptr || ! progressIndicator->isVisible())
        return;

    const auto bar = [&space] (const EditorLayout::DesignRect& r, float progress)
    {
        const auto s = space.scale;
        const auto p = std::isnan (progress) ? 0.0f : juce::jlimit (0.0f, 1.0f, progress);
        return juce::Rectangle<float> ((float) space.offsetX + r.x * s, (float) space.offsetY + r.y * s, r.width * s * p, r.height * s);
    };
    g.setColour (juce::Colours::white);
    g.fillRect (bar (EditorLayout::stutterProgressBar, stutterModule->stutterProgress.load (std::memory_order_relaxed)));
    g.fillRect (bar (EditorLayout::refreshProgressBar, stutterModule->refreshProgress.load (std::memory_order_relaxed)));
}

void TamborelAudioProcessorEditor::feedMeters()
{
    const std::array<std::pair<VUMeter*, const std::atomic<float>*>, 4> feeds { {
        { inputMeters[0].get(), &audioProcessor.inputLevelLeft },
        { inputMeters[1].get(), &audioProcessor.inputLevelRight },
        { outputMeters[0].get(), &audioProcessor.outputLevelLeft },
        { outputMeters[1].get(), &audioProcessor.outputLevelRight },
    } };
    for (const auto& [meter, source] : feeds)
    {
        if (meter == nullptr)
            continue;
        const auto level = source->load (std::memory_order_relaxed);
        meter->level.store (level);
        if (level > meter->peakLevel.load())
        {
            meter->peakLevel.store (level);
            meter->peakHoldTicks.store (meterPeakHoldTicks);
        }
        meter->repaintIfReadingChanged();
    }
}

void TamborelAudioProcessorEditor::timerCallback()
{
    handlePendingParameterChanges();

    if (statusMessageTicks > 0 && --statusMessageTicks == 0)
        statusLabel.setVisible (false);

    if (progressIndicator != nullptr)
    {
        if (! progressIndicator->isVisible())
            progressIndicator->setVisible (true);
        const auto clampProgress = [] (float p) { return std::isnan (p) ? 0.0f : juce::jlimit (0.0f, 1.0f, p); };
        progressIndicator->stutterProgress.store (clampProgress (stutterModule->stutterProgress.load (std::memory_order_relaxed)));
        progressIndicator->refreshProgress.store (clampProgress (stutterModule->refreshProgress.load (std::memory_order_relaxed)));
        progressIndicator->repaintChangedBars();
    }

    // Only what moved is repainted: the meters and bars ask for their own
    // small areas, the status label for its own when it goes. Everything
    // else repaints on the events that change it.
    feedMeters();
}
