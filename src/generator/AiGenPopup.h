#pragma once

#include "controls/EditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The popup in which the user describes a sound, covering the whole main
    window while open.

    This is the popup's frame: opening and closing, hiding and showing the
    window's controls, the artwork, and the wait the window needs before it
    destroys the popup. The description box and the generation are not built
    yet, so a click anywhere on the open popup closes it. */
class AiGenPopup : public juce::Component
{
public:
    explicit AiGenPopup (EditorServices* editor);
    ~AiGenPopup() override;

    /** Opens the popup and hides the window's controls. The caller sizes,
        shows and raises it. */
    void showPopupWindow();

    /** Closes the popup and shows the window's controls again. */
    void hidePopupWindow();

    /** Returns once no generation is running, so the window can destroy the
        popup without a worker still writing into it. */
    void waitForGeneration();

    bool isOpen = false;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void updateBackground();

    EditorServices* editor;
    juce::Image backgroundImage;
    juce::Image scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AiGenPopup)
};
