#pragma once

#include "EditorLayer.h"
#include "PresetManager.h"
#include "ShippedManual.h"
#include "StatusMessage.h"
#include "WindowTick.h"
#include "controls/lookandfeel/BurgerMenuButtonLookAndFeel.h"
#include "controls/lookandfeel/PresetDropdownLookAndFeel.h"
#include "controls/lookandfeel/PresetNavButtonLookAndFeel.h"
#include "controls/lookandfeel/PresetSaveButtonLookAndFeel.h"

#include <functional>
#include <memory>

class TamborelAudioProcessor;

/** The bar at the top of the window: the preset list with previous and
    next, the save button and the burger menu (reset, save, load, manual,
    help), with the file choosers and questions these open. Failures are
    told in the window's status message.

    Results that arrive later (a file chooser, the menu, a question) never act
    inside the arriving callback: it posts a call that holds a safe pointer to
    the bar and does nothing once the window is gone. */
class PresetBar : public EditorLayer
{
public:
    /** How the bar waits on the user for a file or a menu pick, and how it
        hands a page to the web browser. The framework's dialogs and the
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

    /** How long a failed preset load or save keeps its message up: about
        two seconds of the window's ticks. */
    static constexpr int presetMessageTicks = 2000 / WindowTick::periodMs;

    PresetBar (TamborelAudioProcessor& processor, StatusMessage& statusMessage);
    ~PresetBar() override;

    /** What the window refreshes once a preset has replaced the parameters,
        and once a reset has put them back to their defaults. */
    std::function<void()> onPresetApplied, onParametersReset;

    void resized() override;

    /** A popup hides the bar while it is open. */
    void hideControls();
    void showControls();

    void onPresetDropdownChanged();
    void showPreviousPreset();
    void showNextPreset();
    void loadCustomPreset();
    void onPresetSaveClicked();
    void showBurgerMenuDropdown();
    void resetAllParameters();

    /** What the burger menu's "Manual" and "Help" open: the addresses the
        build sets, else the manual shipped beside the loaded plug-in binary.
        An item with no address is disabled. */
    static tamborel::manual::Pages locateHelpPages();
    void setHelpPages (const tamborel::manual::Pages& pages) { helpPages = pages; }

    UserQuestions& getUserQuestions() noexcept { return userQuestions; }
    PresetManager& getPresetManager() noexcept { return presetManager; }

    /** Whether a load or save is still waiting on its file chooser. */
    bool isWaitingForAFile() const noexcept { return activeChooser != nullptr; }

    /** The question asked before a save replaces a file the chooser did not
        see, while it is open. */
    juce::AlertWindow* getOverwriteQuestion() const noexcept { return overwriteQuestion.get(); }

    juce::TextButton& getBurgerMenuButton() noexcept { return burgerMenuButton; }
    juce::TextButton& getPresetSaveButton() noexcept { return presetSaveButton; }
    juce::ComboBox& getPresetComboBox() noexcept { return presetComboBox; }
    juce::TextButton& getPrevPresetButton() noexcept { return prevPresetButton; }
    juce::TextButton& getNextPresetButton() noexcept { return nextPresetButton; }

private:
    void fillPresetList();
    std::array<juce::Component*, 5> controls();

    void showPresetName (const juce::String& name);
    void postPresetRefresh (bool onlyWhileShowing);
    void finishLoadingPreset (juce::FileChooser* chooser, const juce::File& file);
    void finishSavingPreset (juce::FileChooser* chooser, const juce::File& file);
    void writePresetFile (const juce::File& target);
    void askBeforeReplacing (const juce::File& target);
    void releaseChooser (juce::FileChooser* chooser);
    void actOnBurgerMenu (int resultId);

    TamborelAudioProcessor& audioProcessor;
    StatusMessage& statusLabel;

    // Before the controls that draw with them, so that they outlive them.
    BurgerMenuButtonLookAndFeel burgerMenuButtonLookAndFeel;
    PresetSaveButtonLookAndFeel presetSaveButtonLookAndFeel;
    PresetDropdownLookAndFeel presetDropdownLookAndFeel;
    PresetNavButtonLookAndFeel presetNavButtonLookAndFeel;

    juce::TextButton burgerMenuButton, presetSaveButton;
    juce::ComboBox presetComboBox;
    juce::TextButton prevPresetButton, nextPresetButton;

    PresetManager presetManager;
    UserQuestions userQuestions = UserQuestions::framework();
    tamborel::manual::Pages helpPages = locateHelpPages();

    // The chooser of a load or save still waiting on the user, and the
    // question asked before a save replaces a file.
    std::unique_ptr<juce::FileChooser> activeChooser;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
