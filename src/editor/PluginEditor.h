#pragma once

#include "ModuleRow.h"
#include "PresetBar.h"
#include "SlidersAndMeters.h"
#include "StatusMessage.h"
#include "TimePanel.h"
#include "WindowTick.h"
#include "controls/EditorServices.h"
#include "controls/FXModulePopup.h"
#include "controls/ProgressIndicator.h"
#include "controls/lookandfeel/FreezeButtonLookAndFeel.h"
#include "generator/AiGenPopup.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The plug-in's main window: eight pages of three modules over full-window
    artwork. It draws the page's artwork and the progress bars, and composes
    the parts that hold the controls: the time panel, the module row, the
    sliders and meters and the preset bar, with the status message, the
    generator and freeze buttons and the two popups over them. Its 16 ms
    timer ticks every part that follows the audio thread or the parameters. */
class TamborelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public EditorServices,
                                     private juce::Timer
{
public:
    static constexpr int minimumWidth = 400, minimumHeight = 300;
    static constexpr int maximumWidth = 1600, maximumHeight = 1200;
    static constexpr int timerPeriodMs = WindowTick::periodMs;

    TamborelAudioProcessorEditor (TamborelAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& tree);
    ~TamborelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void hideMainInterfaceElements() override;
    void showMainInterfaceElements() override;
    void showLabel (juce::Label* label) override;

    /** Rewrites every visible value label from its control. */
    void updateSliderLabelText();

    static juce::String formatZeroValueToString (float value) { return ::formatZeroValueToString (value); }

    /** The note-division name of a division index, limited to 0..22. */
    static juce::String formatBpmValue (float value);

    /** The page the knobs are bound to now (1..8). */
    int getBoundPage() const noexcept { return moduleRow.getBoundPage(); }

    /** How many ticks the window has run: what waits for the changes a tick
        applies (pages, sync switches, the status message) watches. */
    juce::uint64 getTickCount() const noexcept { return tickCount; }

    PresetBar& getPresetBar() noexcept { return presetBar; }
    TimePanel& getTimePanel() noexcept { return timePanel; }
    ModuleRow& getModuleRow() noexcept { return moduleRow; }
    SlidersAndMeters& getSlidersAndMeters() noexcept { return slidersAndMeters; }
    StatusMessage& getStatusLabel() noexcept { return statusLabel; }
    juce::TextButton& getAiGenButton() noexcept { return aiGenButton; }
    juce::TextButton& getFreezeButton() noexcept { return freezeButton; }
    FxModulePopup& getFxModulePopup() noexcept { return *fxModulePopup; }
    AiGenPopup& getAiGenPopup() noexcept { return *aiGenPopup; }
    ProgressIndicator& getProgressIndicator() noexcept { return *progressIndicator; }

private:
    void timerCallback() override;

    void connectParts();
    void setUpCentreButtons();
    void orderKeyboardFocus();
    void openPopup (juce::Component& popup);
    void toggleFreeze();
    void refreshAfterPreset();
    void redrawPage();

    /** The editor's own controls that a popup hides and its closing shows
        again (the overlay comes back as null before it exists). */
    std::vector<juce::Component*> controlsShownWithTheWindow();

    void rebuildBackgroundIfNeeded();
    void drawBackground (juce::Graphics& g, juce::Point<int> origin) const;

    TamborelAudioProcessor& audioProcessor;
    tamborel::StutterMainModule& stutterModule;

    // Before the button that draws with it, so that it outlives it.
    FreezeButtonLookAndFeel freezeButtonLookAndFeel;

    TimePanel timePanel;
    SlidersAndMeters slidersAndMeters;
    ModuleRow moduleRow;
    StatusMessage statusLabel;
    // An invisible click area over the artwork's robot icon, and the freeze
    // switch over its snowflake.
    juce::TextButton aiGenButton, freezeButton;
    PresetBar presetBar;

    std::unique_ptr<FxModulePopup> fxModulePopup;
    std::unique_ptr<AiGenPopup> aiGenPopup;
    std::unique_ptr<ProgressIndicator> progressIndicator;

    juce::uint64 tickCount = 0;

    // The page artwork scaled to the design rectangle, redrawn only when the
    // size or the page changes: paint never scales the large source image.
    juce::Image scaledBackground;
    int scaledBackgroundPage = 0;
    // The page's artwork as decoded, kept for resizing until the page changes.
    juce::Image pageArtwork;
    int pageArtworkPage = 0;

    // The scaled artwork cut into tiles that share its pixels, placed from
    // the design rectangle's corner. The renderer walks every line of an
    // image within the clip's outer bounds, and a tick's clip is a few small
    // areas far apart (meters at both edges, the bars between), so a small
    // repaint draws only the tiles it touches.
    struct ArtworkTile
    {
        juce::Image pixels;
        juce::Rectangle<int> area;
    };
    std::vector<ArtworkTile> backgroundTiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamborelAudioProcessorEditor)
};
