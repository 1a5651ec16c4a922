#pragma once

#include "EditorServices.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The popup editor of one effect module, opened from a gear button of the
    main window and covering the whole window while open.

    This is the popup's frame: opening and closing, the module title, hiding
    and showing the window's controls, the artwork. The rows of settings are
    not built yet, so a click anywhere on the open popup closes it. */
class FxModulePopup : public juce::Component
{
public:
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

    bool isOpen = false;
    int currentSlot = -1;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void updateBackground();

    EditorServices* editor;
    juce::AudioProcessorValueTreeState& apvts;
    juce::Image backgroundImage;
    juce::Image scaledBackground;
    juce::Label titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModulePopup)
};
