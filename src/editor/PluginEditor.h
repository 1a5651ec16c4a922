#pragma once

#include "controls/DesignSpace.h"
#include "EditorLayout.h"
#include "PageKnobTable.h"
#include "PresetManager.h"
#include "ShippedManual.h"
#include "controls/EditorComponents.h"
#include "controls/EditorServices.h"
#include "controls/FXModulePopup.h"
#include "controls/ProgressIndicator.h"
#include "controls/RangeKnobSlider.h"
#include "controls/VUMeterLookAndFeel.h"
#include "controls/lookandfeel/BurgerMenuButtonLookAndFeel.h"
#include "controls/lookandfeel/FreezeButtonLookAndFeel.h"
#include "controls/lookandfeel/GearButtonLookAndFeel.h"
#include "controls/lookandfeel/HorizontalSliderLookAndFeel.h"
#include "controls/lookandfeel/LargeKnobLookAndFeel.h"
#include "controls/lookandfeel/PageNumButtonLookAndFeel.h"
#include "controls/lookandfeel/PresetDropdownLookAndFeel.h"
#include "controls/lookandfeel/PresetNavButtonLookAndFeel.h"
#include "controls/lookandfeel/PresetSaveButtonLookAndFeel.h"
#include "controls/lookandfeel/SmallKnobLookAndFeel.h"
#include "controls/lookandfeel/SyncButtonLookAndFeel.h"
#include "generator/AiGenPopup.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The plug-in's main window: eight pages of three modules over full-window
    artwork, the time knobs and sync switches, the input, mix and output
    sliders, the level meters, the preset bar and the two popups.

    Everything runs on the message thread except parameterChanged, which the
    parameter tree calls on whatever thread made a change (the audio thread
    included): it only raises atomic flags that the 16 ms timer acts on. */
class TamborelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public EditorServices,
                                     private juce::Timer,
                                     private juce::AudioProcessorValueTreeState::Listener,
                                     public juce::Slider::Listener
{
public:
    /** One page slot's parameters and the main knob's unit, by module index. */
    struct ModuleKnobRow
    {
        juce::String mainID, mainRangeID, mixID, mixRangeID;
        const char* mainSuffix;
    };

    static const std::array<ModuleKnobRow, tamborel::numModules>& moduleKnobTable();

    static constexpr int minimumWidth = 400, minimumHeight = 300;
    static constexpr int maximumWidth = 1600, maximumHeight = 1200;
    static constexpr int timerPeriodMs = 16;
    static constexpr int meterPeakHoldTicks = 30;

    TamborelAudioProcessorEditor (TamborelAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& tree);
    ~TamborelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Re-binds the six page knobs to the modules of the page `pageNum` names. */
    void updateModuleVisibility();

    void hideMainInterfaceElements() override;
    void showMainInterfaceElements() override;
    void showLabel (juce::Label* label) override;

    /** Rewrites every visible value label from its control. */
    void updateSliderLabelText();

    /** Rewrites the four time labels from their parameters. */
    void updateLabelText();

    static juce::String formatZeroValueToString (float value) { return ::formatZeroValueToString (value); }

    /** The note-division name of a division index, limited to 0..22. */
    static juce::String formatBpmValue (float value);

    void sliderValueChanged (juce::Slider* slider) override;

    // Preset bar, burger menu and freeze button (message thread).
    void onPresetDropdownChanged();
    void showPreviousPreset();
    void showNextPreset();
    void loadCustomPreset();
    void onPresetSaveClicked();
    void showBurgerMenuDropdown();
    void resetAllParameters();
    void toggleFreeze();

    /** How the window waits on the user for a file or a menu pick, and how
        it hands a page to the web browser. The framework's dialogs and the
        system's browser by default; window tests stand in for them. */
    struct UserQuestions
    {
        using FileAnswer = std::function<void (const juce::File&)>;
        using MenuAnswer = std::function<void (int)>;
        std::function<void (juce::FileChooser&, int flags, FileAnswer)> chooseFile;
        std::function<void (juce::PopupMenu&, const juce::PopupMenu::Options&, MenuAnswer)> pickFromMenu;
        std::function<void (const juce::URL&)> openInBrowser;

        static UserQuestions framework();
    };
    UserQuestions userQuestions = UserQuestions::framework();

    /** What the burger menu's "Manual" and "Help" open: the addresses the
        build sets, else the manual shipped beside the loaded plug-in binary.
        An item with no address is disabled. */
    static tamborel::manual::Pages locateHelpPages();
    tamborel::manual::Pages helpPages = locateHelpPages();

    /** The chooser of a load or save still waiting on the user, and the
        question asked before a save replaces a file the chooser did not see. */
    std::unique_ptr<juce::FileChooser> activeChooser;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion;

    /** The page the knobs are bound to now (1..8). */
    int getBoundPage() const noexcept { return boundPage; }

    TamborelAudioProcessor& audioProcessor;

    std::unique_ptr<ProgressIndicator> progressIndicator;

    std::unique_ptr<HorizontalSliderLookAndFeel> horizontalSliderLookAndFeel;
    std::unique_ptr<LargeKnobLookAndFeel> largeKnobLookAndFeel;
    std::unique_ptr<SmallKnobLookAndFeel> smallKnobLookAndFeel;
    std::unique_ptr<SyncButtonLookAndFeel> syncButtonLookAndFeel;
    std::unique_ptr<PageNumButtonLookAndFeel> pageNumButtonLookAndFeel;
    std::unique_ptr<GearButtonLookAndFeel> gearButtonLookAndFeel;
    std::unique_ptr<BurgerMenuButtonLookAndFeel> burgerMenuButtonLookAndFeel;
    std::unique_ptr<PresetSaveButtonLookAndFeel> presetSaveButtonLookAndFeel;
    std::unique_ptr<PresetDropdownLookAndFeel> presetDropdownLookAndFeel;
    std::unique_ptr<PresetNavButtonLookAndFeel> presetNavButtonLookAndFeel;
    std::unique_ptr<FreezeButtonLookAndFeel> freezeButtonLookAndFeel;

    std::array<std::unique_ptr<VUMeter>, 2> inputMeters;
    std::array<std::unique_ptr<VUMeter>, 2> outputMeters;

    juce::Slider stutterTimeFreeKnob, stutterTimeBpmKnob, refreshTimeFreeKnob, refreshTimeBpmKnob;
    juce::TextButton stutterSyncButton, refreshSyncButton;
    juce::TextButton prevPageButton, nextPageButton;
    std::array<juce::TextButton, 3> gearButtons;
    juce::TextButton aiGenButton, freezeButton;
    juce::Label stutterTimeFreeLabel, stutterTimeBpmLabel, refreshTimeFreeLabel, refreshTimeBpmLabel;

    HoverableLabel inputValueLabel, mixValueLabel, outputValueLabel;
    std::array<HoverableLabel, 3> moduleMainLabels, moduleMixLabels;
    std::array<LabelHoverArea, 9> labelHoverAreas;

    HoverableSlider inputSlider, mixSlider, outputSlider;
    std::array<std::unique_ptr<RangeKnobSlider>, 3> moduleMainKnobs, moduleMixKnobs;

    juce::TextButton burgerMenuButton, presetSaveButton;
    juce::ComboBox presetComboBox;
    juce::TextButton prevPresetButton, nextPresetButton;

    std::unique_ptr<PresetManager> presetManager;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::array<std::unique_ptr<SliderAttachment>, 4> timeKnobAttachments;
    std::unique_ptr<SliderAttachment> inputAttachment, mixAttachment, outputAttachment;
    std::array<std::unique_ptr<SliderAttachment>, 3> moduleMainAttachments, moduleMixAttachments;
    std::unique_ptr<ButtonAttachment> stutterSyncAttachment, refreshSyncAttachment;

    juce::Label statusLabel;
    int statusMessageTicks = 0;

    /** How long a failed preset load or save keeps its message up: about
        two seconds of the window's timer. */
    static constexpr int presetMessageTicks = 2000 / timerPeriodMs;

    std::unique_ptr<FxModulePopup> fxModulePopup;
    std::unique_ptr<AiGenPopup> aiGenPopup;

    tamborel::StutterMainModule* stutterModule;

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void initializeControls();
    void setupButtons();
    void setupAttachments();
    void setupTaskbar();

    /** Acts on the parameter changes flagged since the last tick. */
    void handlePendingParameterChanges();
    void applySyncVisibility();
    void feedMeters();
    void changePage (int step);

    void showPresetName (const juce::String& name);
    void showStatusMessage (const juce::String& message, int ticks);
    void postPresetRefresh (bool onlyWhileShowing);
    void finishLoadingPreset (juce::FileChooser* chooser, const juce::File& file);
    void finishSavingPreset (juce::FileChooser* chooser, const juce::File& file);
    void writePresetFile (const juce::File& target);
    void askBeforeReplacing (const juce::File& target);
    void releaseChooser (juce::FileChooser* chooser);
    void actOnBurgerMenu (int resultId);

    void layOutValueLabels (const DesignSpace& space);
    void layOutMeters (const DesignSpace& space);
    void rebuildBackgroundIfNeeded();
    void drawBackground (juce::Graphics& g, juce::Point<int> origin) const;

    /** The nine value labels with their controls, in hover-area order. */
    struct ValueLabelBinding
    {
        HoverableLabel& label;
        juce::Slider& control;
        enum class Unit { decibels, percent, knobSuffix } unit;
    };
    std::array<ValueLabelBinding, 9> valueLabelBindings();
    juce::String valueLabelText (const ValueLabelBinding& binding, bool infAtLimit) const;

    /** What a popup hides and its closing shows again (missing meters or
        overlay come back as null). */
    std::vector<juce::Component*> controlsShownWithTheWindow();

    bool readSwitch (const juce::String& parameterID) const;
    int currentPage() const;

    // Raised by parameterChanged on any thread, cleared by the timer.
    std::atomic<bool> timeLabelsPending { false }, stutterSyncPending { false },
                      refreshSyncPending { false }, pagePending { false };

    int boundPage = 0;
    bool mainControlsHidden = false;
    juce::Typeface::Ptr labelTypeface;

    // The page artwork scaled to the design rectangle, redrawn only when the
    // size or the page changes: paint never scales the large source image.
    juce::Image scaledBackground;
    int scaledBackgroundPage = 0;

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
