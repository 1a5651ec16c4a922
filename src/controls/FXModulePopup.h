#pragma once

#include "EditorComponents.h"
#include "EditorServices.h"
#include "PopupRowControls.h"
#include "PopupValueLabel.h"
#include "RangeSliderParameterAttachment.h"
#include "lookandfeel/PopupDropdownLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

/** The popup editor of one effect module, opened from a gear button of the
    main window and covering the whole window while open: the module's
    Follow choice, its secondary settings with their range companions and its
    input and output gains, one row each (caption, control, value).

    The rows are built anew from the row table at every opening and destroyed
    at closing. While open, the popup listens to the module's Follow
    parameter so the first row follows automation from any thread. */
class FxModulePopup : public juce::Component,
                      private juce::AudioProcessorValueTreeState::Listener,
                      private juce::AsyncUpdater
{
public:
    /** One row: its parameter, range companion (empty when none), caption,
        kind of control and the texts of a choice row's items. */
    struct PopupParameterInfo
    {
        juce::String parameterID;
        juce::String rangeParameterID;
        juce::String displayName;
        int controlType = sliderRow;
        juce::StringArray choices;
    };

    static constexpr int sliderRow = 0, toggleRow = 1, choiceRow = 2;

    /** Where the rows go for a popup of the given size: design units placed
        in the window's centred design rectangle, the three columns centred
        in it, the two 10-pixel gaps unscaled. */
    struct RowLayout
    {
        int top, step, rowHeight, labelWidth, controlWidth;
        int captionX, controlX, valueX;

        static RowLayout forSize (int width, int height);
        juce::Rectangle<int> caption (int row) const { return { captionX, top + row * step, labelWidth, rowHeight }; }
        juce::Rectangle<int> control (int row) const { return { controlX, top + row * step, controlWidth, rowHeight }; }
        juce::Rectangle<int> value (int row) const { return { valueX, top + row * step, labelWidth, rowHeight }; }
    };

    FxModulePopup (EditorServices* editor, juce::AudioProcessorValueTreeState& apvts);
    ~FxModulePopup() override;

    /** Opens the popup for the module in `pageSlot` (0..2) of the current page
        and hides the window's controls. The caller sizes, shows and raises it. */
    void showPopupWindow (int pageSlot);

    /** Closes the popup and shows the window's controls again. */
    void hidePopupWindow();

    /** The module's title, "UNKNOWN" outside 0..23. */
    static juce::String getModuleNameForIndex (int moduleIndex);

    /** The module index of `pageSlot` on the page `pageNum` names now. */
    int moduleIndexForSlot (int pageSlot) const;

    /** The Follow parameter of the open module, empty while closed. The
        module is the one opened, whatever `pageNum` has become since. */
    juce::String getCurrentFollowParameterID() const;

    /** The rows of the module in `pageSlot` of the current page. */
    std::vector<PopupParameterInfo> getPopupParametersForModule (int pageSlot) const;

    /** The rows of module 0..23; none for any other index. */
    static std::vector<PopupParameterInfo> rowsForModule (int moduleIndex);

    void createPopupParameters (int pageSlot);
    void clearPopupParameters();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Read by the Follow listener on other threads, hence atomic.
    std::atomic<bool> isOpen { false };
    std::atomic<int> currentSlot { -1 };

    // The open module's rows, in row order; empty while closed.
    std::vector<std::unique_ptr<juce::Component>> parameterControls;
    std::vector<std::unique_ptr<juce::Label>> parameterLabels;
    std::vector<std::unique_ptr<PopupValueLabel>> valueLabels;
    std::vector<std::unique_ptr<RangeSliderParameterAttachment>> rangeAttachments;

    juce::TextButton closeButton;
    juce::Label titleLabel;

protected:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

private:

    void addRow (const PopupParameterInfo& row, const RowLayout& layout, int rowIndex);
    std::unique_ptr<juce::Component> makeRangeSlider (const PopupParameterInfo& row);
    std::unique_ptr<juce::Component> makeParameterSlider (const PopupParameterInfo& row);
    std::unique_ptr<juce::Component> makeCheckbox (const PopupParameterInfo& row);
    std::unique_ptr<juce::Component> makeChoiceBox (const PopupParameterInfo& row);
    void layOutRows();
    void updateBackground();
    void postRangeResync();

    EditorServices* editor;
    juce::AudioProcessorValueTreeState& apvts;

    // The module opened, fixed from opening to closing; -1 while closed.
    std::atomic<int> openModule { -1 };
    // The Follow parameter the opening registered for, so closing removes
    // exactly that registration.
    juce::String registeredFollowID;

    std::unique_ptr<PopupDropdownLookAndFeel> dropdownLookAndFeel;
    juce::Image backgroundImage;
    std::unique_ptr<juce::ImageComponent> backgroundComponent;
    std::unique_ptr<PopupBlocker> popupBlocker;
    juce::Typeface::Ptr titleTypeface;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboBoxAttachments;

    // Made here on the message thread for the calls the popup posts to itself.
    juce::Component::SafePointer<FxModulePopup> safeThis;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModulePopup)
};
