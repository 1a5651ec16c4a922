#pragma once

#include "EditorLayer.h"
#include "PageKnobTable.h"
#include "ValueLabelBinding.h"
#include "controls/RangeKnobSlider.h"
#include "controls/lookandfeel/GearButtonLookAndFeel.h"
#include "controls/lookandfeel/PageNumButtonLookAndFeel.h"
#include "controls/lookandfeel/SmallKnobLookAndFeel.h"
#include "parameters/Parameters.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The three modules of the page the window shows: each slot's main and mix
    knob with their value labels and its gear button, and the page buttons
    at both ends. The knobs follow `pageNum`, whoever changes it.

    parameterChanged runs on whatever thread changed the page (the audio
    thread included): it only raises a flag that the window's tick acts on. */
class ModuleRow : public EditorLayer, private juce::Slider::Listener, private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numSlots = 3;

    /** One page slot's parameters and the main knob's unit, by module index. */
    struct ModuleKnobRow
    {
        juce::String mainID, mainRangeID, mixID, mixRangeID;
        const char* mainSuffix;
    };

    static const std::array<ModuleKnobRow, tamborel::numModules>& moduleKnobTable();

    /** The page `pageNum` names now, rounded (1 when the tree has none). */
    static int currentPage (const juce::AudioProcessorValueTreeState& tree);

    explicit ModuleRow (EditorServices& window);
    ~ModuleRow() override;

    /** A gear button was clicked: the slot whose module to open. */
    std::function<void (int slot)> onGearClicked;
    /** The knobs have been bound to another page (or the same one again). */
    std::function<void()> onPageBound;
    /** A knob moved, so the visible value labels follow. */
    std::function<void()> onKnobMoved;

    void resized() override;

    /** Re-binds the six knobs to the modules of the page `pageNum` names. */
    void updateModuleVisibility();

    /** The page the knobs are bound to now (1..8). */
    int getBoundPage() const noexcept { return boundPage; }

    /** The window's tick: follows a page change flagged since the last one. */
    void applyPendingPageChange();

    /** Writes a label of this row's as it appears; false for another's. */
    bool writeAppearingLabel (juce::Label& label);
    /** Rewrites the visible labels as their knobs move. */
    void followKnobs();

    /** A popup hides the row while it is open; showing it again leaves the
        value labels hidden until they are hovered. */
    void hideControls();
    void showControls();

    RangeKnobSlider& getMainKnob (size_t slot) noexcept { return *moduleMainKnobs[slot]; }
    RangeKnobSlider& getMixKnob (size_t slot) noexcept { return *moduleMixKnobs[slot]; }
    HoverableLabel& getMainLabel (size_t slot) noexcept { return moduleMainLabels[slot]; }
    HoverableLabel& getMixLabel (size_t slot) noexcept { return moduleMixLabels[slot]; }
    LabelHoverArea& getMainLabelHoverArea (size_t slot) noexcept { return labelHoverAreas[slot]; }
    LabelHoverArea& getMixLabelHoverArea (size_t slot) noexcept { return labelHoverAreas[numSlots + slot]; }
    juce::TextButton& getGearButton (size_t slot) noexcept { return gearButtons[slot]; }
    juce::TextButton& getPrevPageButton() noexcept { return prevPageButton; }
    juce::TextButton& getNextPageButton() noexcept { return nextPageButton; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void changePage (int step);
    void layOutValueLabels (const DesignSpace& space);

    /** The six labels, main 0..2 then mix 0..2, as their hover areas are. */
    std::array<ValueLabelBinding, 2 * numSlots> valueLabelBindings();
    /** The controls a popup hides and its closing shows again. */
    std::vector<juce::Component*> controlsShownWithTheWindow();

    juce::AudioProcessorValueTreeState& apvts;

    // Before the controls that draw with them, so that they outlive them.
    SmallKnobLookAndFeel smallKnobLookAndFeel;
    GearButtonLookAndFeel gearButtonLookAndFeel;
    PageNumButtonLookAndFeel pageNumButtonLookAndFeel;

    std::array<HoverableLabel, numSlots> moduleMainLabels, moduleMixLabels;
    std::array<LabelHoverArea, 2 * numSlots> labelHoverAreas;
    std::array<std::unique_ptr<RangeKnobSlider>, numSlots> moduleMainKnobs, moduleMixKnobs;
    juce::TextButton prevPageButton, nextPageButton;
    std::array<juce::TextButton, numSlots> gearButtons;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::array<std::unique_ptr<SliderAttachment>, numSlots> moduleMainAttachments, moduleMixAttachments;

    // Raised by parameterChanged on any thread, cleared by the tick.
    std::atomic<bool> pagePending { false };
    int boundPage = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleRow)
};
