// What the main window does when the user works the preset bar, the burger
// menu and the freeze button.
//
// Results that arrive later (a file chooser, the menu, a question) never act
// inside the arriving callback: it posts a call that holds a safe pointer to
// the window and does nothing once the window is gone.

#include "PluginEditor.h"
#include "ValueDisplay.h"

namespace
{
constexpr int burgerMenuItemHeight = 25;
constexpr int freezeMessageTicks = 50;

enum BurgerMenuItem
{
    resetItem = 1,
    savePresetItem,
    loadPresetItem,
    manualItem,
    helpItem
};

enum PresetListItem
{
    loadCustomPresetItem = 1,
    firstFactoryPresetItem
};

constexpr const char* presetFilePattern = "*.tmbp";

using SafeEditor = juce::Component::SafePointer<TamborelAudioProcessorEditor>;

#ifndef TAMBOREL_MANUAL_URL
  #define TAMBOREL_MANUAL_URL ""
#endif
#ifndef TAMBOREL_HELP_URL
  #define TAMBOREL_HELP_URL ""
#endif
} // namespace

TamborelAudioProcessorEditor::UserQuestions TamborelAudioProcessorEditor::UserQuestions::framework()
{
    UserQuestions questions;
    questions.chooseFile = [] (juce::FileChooser& chooser, int flags, FileAnswer answer)
    {
        chooser.launchAsync (flags, [answer = std::move (answer)] (const juce::FileChooser& closed) { answer (closed.getResult()); });
    };
    questions.pickFromMenu = [] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuAnswer answer)
    {
        menu.showMenuAsync (options, std::move (answer));
    };
    questions.openInBrowser = [] (const juce::URL& page) { page.launchInDefaultBrowser(); };
    return questions;
}

tamborel::manual::Pages TamborelAudioProcessorEditor::locateHelpPages()
{
    // Inside a plug-in this is the loaded library in its bundle, not the host.
    const auto loadedBinary = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return tamborel::manual::pagesFor (loadedBinary, TAMBOREL_MANUAL_URL, TAMBOREL_HELP_URL);
}

// ---------------------------------------------------------------------------
// Preset bar

void TamborelAudioProcessorEditor::showPresetName (const juce::String& name)
{
    // Showing a name never applies a preset: the list selects the item of that
    // name when it has one, else shows the text alone.
    presetComboBox.setText (name, juce::dontSendNotification);
}

void TamborelAudioProcessorEditor::postPresetRefresh (bool onlyWhileShowing)
{
    juce::MessageManager::callAsync ([safe = SafeEditor (this), onlyWhileShowing]
    {
        if (safe == nullptr || (onlyWhileShowing && ! safe->isShowing()))
            return;
        safe->updateModuleVisibility();
        safe->updateLabelText();
        safe->resized();
    });
}

void TamborelAudioProcessorEditor::onPresetDropdownChanged()
{
    const auto id = presetComboBox.getSelectedId();
    if (id == loadCustomPresetItem)
    {
        loadCustomPreset();
        return;
    }
    if (id < firstFactoryPresetItem || presetManager == nullptr)
        return;

    presetManager->loadFactoryPreset (id - firstFactoryPresetItem);
    showPresetName (presetManager->currentPresetName);
    postPresetRefresh (false);
}

void TamborelAudioProcessorEditor::showPreviousPreset()
{
    if (presetManager == nullptr)
        return;

    const auto index = presetManager->currentPresetIndex;
    if (index <= 0)
        presetManager->loadDefaultPreset();
    else
        presetManager->loadFactoryPreset (index - 1);

    showPresetName (presetManager->currentPresetName);
    postPresetRefresh (false);
}

void TamborelAudioProcessorEditor::showNextPreset()
{
    if (presetManager == nullptr)
        return;

    const auto index = presetManager->currentPresetIndex;
    const auto count = (int) presetManager->factoryPresets.size();
    if (index == -1)
    {
        if (count > 0)
            presetManager->loadFactoryPreset (0);
    }
    else if (index < count - 1)
        presetManager->loadFactoryPreset (index + 1);
    else
        presetManager->loadDefaultPreset();

    showPresetName (presetManager->currentPresetName);
    postPresetRefresh (false);
}

// ---------------------------------------------------------------------------
// User preset files

void TamborelAudioProcessorEditor::releaseChooser (juce::FileChooser* chooser)
{
    // A later load or save may have started its own chooser meanwhile.
    if (activeChooser.get() == chooser)
        activeChooser.reset();
}

void TamborelAudioProcessorEditor::loadCustomPreset()
{
    if (presetManager == nullptr)
        return;

    activeChooser = std::make_unique<juce::FileChooser> ("Load Preset", presetManager->presetFolder, presetFilePattern);
    auto* chooser = activeChooser.get();
    userQuestions.chooseFile (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = SafeEditor (this), chooser] (const juce::File& file)
                              {
                                  juce::MessageManager::callAsync ([safe, chooser, file]
                                  {
                                      if (safe != nullptr)
                                          safe->finishLoadingPreset (chooser, file);
                                  });
                              });
}

void TamborelAudioProcessorEditor::finishLoadingPreset (juce::FileChooser* chooser, const juce::File& file)
{
    // A cancelled chooser changes nothing. A file that is no preset changes
    // no parameter either, and the list keeps showing what it showed, but the
    // user learns why nothing happened.
    if (isShowing() && presetManager != nullptr && file != juce::File())
    {
        const auto result = presetManager->loadPresetFromFile (file);
        if (result)
        {
            showPresetName (presetManager->currentPresetName);
            postPresetRefresh (true);
        }
        else
        {
            showStatusMessage (result.message(), presetMessageTicks);
        }
    }
    releaseChooser (chooser);
}

void TamborelAudioProcessorEditor::onPresetSaveClicked()
{
    if (presetManager == nullptr)
        return;

    activeChooser = std::make_unique<juce::FileChooser> ("Save Preset", presetManager->presetFolder, presetFilePattern);
    auto* chooser = activeChooser.get();
    // The chooser asks before replacing the name as typed; the window asks
    // itself when the extension it adds leads to another existing file.
    userQuestions.chooseFile (*chooser,
                              juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = SafeEditor (this), chooser] (const juce::File& file)
                              {
                                  juce::MessageManager::callAsync ([safe, chooser, file]
                                  {
                                      if (safe != nullptr)
                                          safe->finishSavingPreset (chooser, file);
                                  });
                              });
}

void TamborelAudioProcessorEditor::finishSavingPreset (juce::FileChooser* chooser, const juce::File& file)
{
    if (isShowing() && presetManager != nullptr && file != juce::File())
    {
        const auto target = PresetManager::presetFileFor (file);
        if (target != file && target.existsAsFile())
            askBeforeReplacing (target);
        else
            writePresetFile (target);
    }
    releaseChooser (chooser);
}

void TamborelAudioProcessorEditor::writePresetFile (const juce::File& target)
{
    if (presetManager == nullptr)
        return;
    // No parameter changed, so nothing is refreshed. A failed write keeps
    // the name shown before and says why.
    const auto result = presetManager->savePresetToFile (target);
    if (result)
        showPresetName (presetManager->currentPresetName);
    else
        showStatusMessage (result.message(), presetMessageTicks);
}

void TamborelAudioProcessorEditor::askBeforeReplacing (const juce::File& target)
{
    enum { cancel = 0, replace = 1 };
    overwriteQuestion = std::make_unique<juce::AlertWindow> ("Save Preset",
                                                             "\"" + target.getFileName() + "\" already exists. Do you want to replace it?",
                                                             juce::MessageBoxIconType::QuestionIcon, this);
    overwriteQuestion->addButton ("Replace", replace, juce::KeyPress (juce::KeyPress::returnKey));
    overwriteQuestion->addButton ("Cancel", cancel, juce::KeyPress (juce::KeyPress::escapeKey));

    auto* question = overwriteQuestion.get();
    overwriteQuestion->enterModalState (true, juce::ModalCallbackFunction::create ([safe = SafeEditor (this), question, target] (int result)
    {
        // The window may close the question itself on its way out.
        juce::MessageManager::callAsync ([safe, question, target, result]
        {
            if (safe == nullptr || safe->overwriteQuestion.get() != question)
                return;
            safe->overwriteQuestion.reset();
            if (result == replace && safe->isShowing())
                safe->writePresetFile (target);
        });
    }), false);
}

// ---------------------------------------------------------------------------
// Burger menu

void TamborelAudioProcessorEditor::showBurgerMenuDropdown()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (presetDropdownLookAndFeel.get());
    menu.addItem (resetItem, "Reset");
    menu.addSeparator();
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (loadPresetItem, "Load Preset");
    menu.addSeparator();
    menu.addItem (manualItem, "Manual", helpPages.manual.isNotEmpty());
    menu.addItem (helpItem, "Help", helpPages.help.isNotEmpty());

    const auto options = juce::PopupMenu::Options().withTargetComponent (&burgerMenuButton).withStandardItemHeight (burgerMenuItemHeight);
    userQuestions.pickFromMenu (menu, options, [safe = SafeEditor (this)] (int resultId)
    {
        juce::MessageManager::callAsync ([safe, resultId]
        {
            if (safe != nullptr)
                safe->actOnBurgerMenu (resultId);
        });
    });
}

void TamborelAudioProcessorEditor::actOnBurgerMenu (int resultId)
{
    if (! isShowing())
        return;

    const auto openPage = [this] (const juce::String& address)
    {
        if (address.isNotEmpty())
            userQuestions.openInBrowser (juce::URL (address));
    };

    switch (resultId)
    {
        case resetItem: resetAllParameters(); break;
        case savePresetItem: onPresetSaveClicked(); break;
        case loadPresetItem: loadCustomPreset(); break;
        case manualItem: openPage (helpPages.manual); break;
        case helpItem: openPage (helpPages.help); break;
        default: break;
    }
}

void TamborelAudioProcessorEditor::resetAllParameters()
{
    if (! isShowing())
        return;

    for (auto* parameter : audioProcessor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* target = apvts.getParameter (ranged->paramID))
                target->setValueNotifyingHost (ranged->getDefaultValue());

    // The manager's index stays, so previous and next carry on from the
    // factory preset applied last.
    juce::MessageManager::callAsync ([safe = SafeEditor (this)]
    {
        if (safe == nullptr || ! safe->isShowing())
            return;
        safe->updateModuleVisibility();
        safe->updateLabelText();
        if (safe->presetManager != nullptr)
            safe->presetManager->currentPresetName = TamborelAudioProcessor::programName;
        safe->showPresetName (TamborelAudioProcessor::programName);
    });
}

// ---------------------------------------------------------------------------
// Freeze

void TamborelAudioProcessorEditor::toggleFreeze()
{
    const auto wasOn = audioProcessor.freezeEnabled.load();
    audioProcessor.freezeEnabled.store (! wasOn);

    if (wasOn)
    {
        audioProcessor.freezeStartSample.store (std::numeric_limits<double>::quiet_NaN());
        freezeButton.setToggleState (false, juce::dontSendNotification);
        return;
    }

    // The position the audio thread published last; the host's play head
    // belongs to the audio thread alone.
    const auto position = audioProcessor.publishedHostSample.load();
    const auto message = ValueDisplay::freezeMessage (position, audioProcessor.getSampleRate());
    audioProcessor.freezeStartSample.store (message.isNotEmpty() ? position : std::numeric_limits<double>::quiet_NaN());
    freezeButton.setToggleState (true, juce::dontSendNotification);

    if (message.isEmpty())
        return;

    showStatusMessage (message, freezeMessageTicks);
}

void TamborelAudioProcessorEditor::showStatusMessage (const juce::String& message, int ticks)
{
    // The window's timer counts the message down and hides it.
    statusLabel.setText (message, juce::dontSendNotification);
    statusLabel.setVisible (true);
    statusMessageTicks = ticks;
    if (! isTimerRunning())
        startTimer (timerPeriodMs);
}
