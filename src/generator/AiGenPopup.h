#pragma once

#include "DescriptionGenerator.h"
#include "controls/EditorComponents.h"
#include "controls/EditorServices.h"
#include "controls/lookandfeel/ScaledTextButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

/** The popup in which the user describes a sound and asks for matching
    settings, covering the whole main window while open.

    Generate hands the description to the generator, which works on its own
    thread while the window stays responsive; a 16 ms timer watches for the
    completion, shows the result and closes the popup. Everything here runs
    on the message thread; only the generator's worker runs elsewhere, and
    it touches no widget. */
class AiGenPopup : public juce::Component, public juce::Timer
{
public:
    explicit AiGenPopup (EditorServices* editor);
    ~AiGenPopup() override;

    inline static const juce::String startingDescription { "Enter your sound description..." };
    inline static const juce::String emptyDescriptionText { "Please enter a description" };
    inline static const juce::String generateText { "Generate" };
    inline static const juce::String generatingText { "Generating..." };
    inline static const juce::String analyzingText { "Analyzing your description..." };
    inline static const juce::String completeText { "Generation complete!" };
    inline static const juce::String appliedSettingsHeading { "Applied Settings:\n" };
    inline static const juce::String startFailedText { "Could not start generating. Please try again." };

    /** Opens the popup, hides the window's controls and puts the keyboard
        focus in the description box. The caller sizes, shows and raises it. */
    void showPopupWindow();

    /** Closes the popup and shows the window's controls again; a running
        generation goes on. */
    void hidePopupWindow();

    /** The Generate click: starts a generation on the trimmed description, or
        asks for one when the box is empty or untouched. */
    void onAiGenSubmitClicked();

    /** Returns once a running generation has written all its settings and
        its worker has ended (milliseconds), so the window can destroy what
        the worker's parameter listeners reach. */
    void waitForGeneration();

    bool generating() const noexcept { return isGenerating.load(); }
    DescriptionGenerator& getGenerator() noexcept { return *generator; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void timerCallback() override;

    // The widgets, reachable for the window tests.
    juce::TextButton closeButton;
    juce::TextEditor descriptionEditor;
    juce::TextButton generateButton;
    juce::Label resultLabel;
    juce::Label statusLabel;

private:
    void setUpWidgets();
    void startWorkerOrReportFailure (const juce::String& description);
    void updateBackground();

    EditorServices* editor;
    ScaledTextButtonLookAndFeel generateButtonLookAndFeel; // let go by the destructor
    juce::Image backgroundImage;
    juce::ImageComponent backgroundComponent;
    std::unique_ptr<PopupBlocker> popupBlocker;
    std::atomic<bool> isGenerating { false };
    // The keyword table, the random engine, the result text and the worker.
    std::unique_ptr<DescriptionGenerator> generator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AiGenPopup)
};
