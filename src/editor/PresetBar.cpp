/*
 * Turns clicks on the preset list, the arrows, the save button and the burger menu into preset
 * loads, saves and parameter resets, then shows the resulting name or the reason for a failure.
 * The preset manager does the loading and writing, and the bar reads the outcome back from its
 * current name and index. Choosers, menus and the browser are reached through userQuestions.
 * Chooser and menu answers arrive after the asking method has returned, so they hold a SafePointer
 * and are posted once more to the message queue before they touch the bar. The owning window
 * refreshes itself through two callbacks, which are also called from the queue.
 */
#include "PresetBar.h"

#include "EditorLayout.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int burgerMenuItemHeight = 25;

// Numbering starts at 1 because a popup menu reports 0 when it is dismissed without a choice.
enum BurgerMenuItem
{
    resetItem = 1,
    savePresetItem,
    loadPresetItem,
    manualItem,
    helpItem
};

// Item IDs of the combo box, where 0 is reserved for "nothing selected". Factory presets are
// numbered from 2 upwards, so the preset at index 0 has ID 2 and the one at index 5 has ID 7;
// filling the list and reading a selection must use the same offset.
enum PresetListItem
{
    loadCustomPresetItem = 1,
    firstFactoryPresetItem
};

constexpr const char* presetFilePattern = "*.tmbp";

using SafeBar = juce::Component::SafePointer<PresetBar>;

#ifndef TAMBOREL_MANUAL_URL
  #define TAMBOREL_MANUAL_URL ""
#endif
#ifndef TAMBOREL_SUPPORT_URL
  #define TAMBOREL_SUPPORT_URL ""
#endif
} // namespace

// Builds the set of questions that uses the real dialogs, menus and browser. Each entry is a
// callable, and the bar asks through these entries alone, so what answers a question can be
// exchanged without touching the preset logic.
PresetBar::UserQuestions PresetBar::UserQuestions::framework()
{
    UserQuestions questions;
    questions.chooseFile = [] (juce::FileChooser& chooser, int flags, FileAnswer answer)
    {
        // Returns at once, so the caller must keep the chooser alive until the answer comes. A
        // cancelled chooser answers with an empty File, which the finishing methods test for.
        chooser.launchAsync (flags, [answer = std::move (answer)] (const juce::FileChooser& closed) { answer (closed.getResult()); });
    };
    questions.pickFromMenu = [] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuAnswer answer)
    {
        // The menu is a local variable of the caller and is gone before the user picks, so the
        // reference may be used only during this call.
        menu.showMenuAsync (options, std::move (answer));
    };
    questions.openInBrowser = [] (const juce::URL& page) { page.launchInDefaultBrowser(); };
    return questions;
}

tamborel::manual::Pages PresetBar::locateHelpPages()
{
    // Inside a plug-in this is the loaded library in its bundle, not the host.
    const auto loadedBinary = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return tamborel::manual::pagesFor (loadedBinary, TAMBOREL_MANUAL_URL, TAMBOREL_SUPPORT_URL);
}

PresetBar::PresetBar (TamborelAudioProcessor& processor, StatusMessage& statusMessage)
    : audioProcessor (processor), statusLabel (statusMessage), presetManager (processor)
{
    // The factory presets have to exist before fillPresetList runs below, because the list takes
    // its names from them.
    presetManager.initializeFactoryPresets();
    presetManager.usePresetFolder (PresetManager::defaultPresetFolder());
    presetManager.adoptFactoryPresetFromParameter();

    burgerMenuButton.setLookAndFeel (&burgerMenuButtonLookAndFeel);
    presetSaveButton.setLookAndFeel (&presetSaveButtonLookAndFeel);
    presetComboBox.setLookAndFeel (&presetDropdownLookAndFeel);
    prevPresetButton.setLookAndFeel (&presetNavButtonLookAndFeel);
    nextPresetButton.setLookAndFeel (&presetNavButtonLookAndFeel);
    fillPresetList();

    presetComboBox.onChange = [this] { onPresetDropdownChanged(); };
    prevPresetButton.onClick = [this] { showPreviousPreset(); };
    nextPresetButton.onClick = [this] { showNextPreset(); };
    presetSaveButton.onClick = [this] { onPresetSaveClicked(); };
    burgerMenuButton.onClick = [this] { showBurgerMenuDropdown(); };

    for (auto* control : controls())
    {
        control->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (control);
    }

    // Sent without notification: firing onChange here would load the named factory preset over the
    // current parameter values just because a window was opened.
    presetComboBox.setText (presetManager.currentPresetName, juce::dontSendNotification);
}

PresetBar::~PresetBar()
{
    // Menus (the preset list's, the burger menu), a file chooser and the
    // overwrite question reach into the bar: end them while it is still
    // whole. Their late results find it gone and do nothing.
    juce::PopupMenu::dismissAllActiveMenus();
    overwriteQuestion.reset();
    activeChooser.reset();
}

void PresetBar::fillPresetList()
{
    presetComboBox.clear (juce::dontSendNotification);
    presetComboBox.addItem ("Load Custom Preset...", loadCustomPresetItem);
    presetComboBox.addSeparator();
    const auto names = presetManager.getFactoryPresetNames();
    for (int index = 0; index < names.size(); ++index)
        presetComboBox.addItem (names[index], index + firstFactoryPresetItem);
}

// The one list behind mouse cursor, adding, hiding and showing. A new control belongs here, with
// the array size raised to match, and also needs its bounds in resized().
std::array<juce::Component*, 5> PresetBar::controls()
{
    return { &burgerMenuButton, &presetSaveButton, &presetComboBox, &prevPresetButton, &nextPresetButton };
}

void PresetBar::resized()
{
    const auto space = designSpace();
    // The scales are set before the bounds because the combo box asks its look-and-feel to place
    // its text as soon as its size changes. Four scales serve five controls, since the two arrows
    // share one look-and-feel.
    for (auto* scaled : { &burgerMenuButtonLookAndFeel.scale, &presetSaveButtonLookAndFeel.scale,
                          &presetDropdownLookAndFeel.scale, &presetNavButtonLookAndFeel.scale })
        *scaled = space.scale;

    burgerMenuButton.setBounds (space.place (EditorLayout::burgerMenuButton));
    presetSaveButton.setBounds (space.place (EditorLayout::presetSaveButton));
    presetComboBox.setBounds (space.place (EditorLayout::presetComboBox));
    prevPresetButton.setBounds (space.place (EditorLayout::prevPresetButton));
    nextPresetButton.setBounds (space.place (EditorLayout::nextPresetButton));
}

// Hides the controls but not the bar itself, so isShowing() does not turn false through this call
// and a chooser answer that arrives meanwhile is still carried out.
void PresetBar::hideControls()
{
    for (auto* control : controls())
        control->setVisible (false);
}

void PresetBar::showControls()
{
    for (auto* control : controls())
        control->setVisible (true);
}

// ---------------------------------------------------------------------------
// Preset list, previous and next

void PresetBar::showPresetName (const juce::String& name)
{
    // Showing a name never applies a preset: the list selects the item of that
    // name when it has one, else shows the text alone.
    presetComboBox.setText (name, juce::dontSendNotification);
}

// Asks the window to refresh once the current click or selection handler has returned. With
// onlyWhileShowing set, the request is dropped if the bar is no longer on screen by then; a bar
// that has been deleted drops it in either case.
void PresetBar::postPresetRefresh (bool onlyWhileShowing)
{
    juce::MessageManager::callAsync ([safe = SafeBar (this), onlyWhileShowing]
    {
        if (safe == nullptr || (onlyWhileShowing && ! safe->isShowing()))
            return;
        if (safe->onPresetApplied)
            safe->onPresetApplied();
    });
}

void PresetBar::onPresetDropdownChanged()
{
    const auto id = presetComboBox.getSelectedId();
    if (id == loadCustomPresetItem)
    {
        loadCustomPreset();
        return;
    }
    // ID 0 means that the text matches no item. Without this check it would reach the manager as
    // index 0 - 2 = -2.
    if (id < firstFactoryPresetItem)
        return;

    presetManager.loadFactoryPreset (id - firstFactoryPresetItem);
    showPresetName (presetManager.currentPresetName);
    postPresetRefresh (false);
}

// Steps back one factory preset, or to the default preset from index 0 and from -1. It does not
// wrap round to the last factory preset: index 3 loads 2, index 0 loads the default.
void PresetBar::showPreviousPreset()
{
    const auto index = presetManager.currentPresetIndex;
    if (index <= 0)
        presetManager.loadDefaultPreset();
    else
        presetManager.loadFactoryPreset (index - 1);

    showPresetName (presetManager.currentPresetName);
    postPresetRefresh (false);
}

void PresetBar::showNextPreset()
{
    const auto index = presetManager.currentPresetIndex;
    // The cast keeps the comparison below signed. With an empty list count - 1 is then -1, where
    // an unsigned size would wrap to a huge number and let any index through.
    const auto count = (int) presetManager.factoryPresets.size();
    // From -1 the next preset is the first one, if there is one; with no factory presets nothing
    // is loaded. With three presets, indices 0 and 1 move on to 1 and 2, and index 2 goes to the
    // default preset.
    if (index == -1)
    {
        if (count > 0)
            presetManager.loadFactoryPreset (0);
    }
    else if (index < count - 1)
        presetManager.loadFactoryPreset (index + 1);
    else
        presetManager.loadDefaultPreset();

    showPresetName (presetManager.currentPresetName);
    postPresetRefresh (false);
}

// ---------------------------------------------------------------------------
// User preset files

void PresetBar::releaseChooser (juce::FileChooser* chooser)
{
    // A later load or save may have started its own chooser meanwhile.
    if (activeChooser.get() == chooser)
        activeChooser.reset();
}

void PresetBar::loadCustomPreset()
{
    // The member keeps the chooser alive while it is open. Starting another load or save replaces
    // it, which destroys the earlier chooser.
    activeChooser = std::make_unique<juce::FileChooser> ("Load Preset", presetManager.presetFolder, presetFilePattern);
    auto* chooser = activeChooser.get();
    userQuestions.chooseFile (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = SafeBar (this), chooser] (const juce::File& file)
                              {
                                  // Posted instead of called directly, because finishing destroys
                                  // the chooser and that must not happen inside the chooser's own
                                  // callback. The file is captured by value, so it outlasts the
                                  // callback's reference.
                                  juce::MessageManager::callAsync ([safe, chooser, file]
                                  {
                                      if (safe != nullptr)
                                          safe->finishLoadingPreset (chooser, file);
                                  });
                              });
}

// The chooser pointer serves only to be compared with the active one and is never dereferenced, as
// the object may already have been replaced. It is released on every path, including cancel and
// failure.
void PresetBar::finishLoadingPreset (juce::FileChooser* chooser, const juce::File& file)
{
    // A cancelled chooser changes nothing. A file that is no preset changes
    // no parameter either, and the list keeps showing what it showed, but the
    // user learns why nothing happened.
    if (isShowing() && file != juce::File())
    {
        const auto result = presetManager.loadPresetFromFile (file);
        if (result)
        {
            showPresetName (presetManager.currentPresetName);
            postPresetRefresh (true);
        }
        else
        {
            statusLabel.show (result.message(), presetMessageTicks);
        }
    }
    releaseChooser (chooser);
}

void PresetBar::onPresetSaveClicked()
{
    activeChooser = std::make_unique<juce::FileChooser> ("Save Preset", presetManager.presetFolder, presetFilePattern);
    auto* chooser = activeChooser.get();
    // The chooser asks before replacing the name as typed; the bar asks
    // itself when the extension it adds leads to another existing file.
    userQuestions.chooseFile (*chooser,
                              juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = SafeBar (this), chooser] (const juce::File& file)
                              {
                                  juce::MessageManager::callAsync ([safe, chooser, file]
                                  {
                                      if (safe != nullptr)
                                          safe->finishSavingPreset (chooser, file);
                                  });
                              });
}

void PresetBar::finishSavingPreset (juce::FileChooser* chooser, const juce::File& file)
{
    if (isShowing() && file != juce::File())
    {
        // If "Warm" is typed and becomes "Warm.tmbp", the chooser has only checked "Warm", so an
        // existing "Warm.tmbp" needs the bar's own question. When the name comes back unchanged,
        // the chooser has already asked and a second question would be a repeat.
        const auto target = PresetManager::presetFileFor (file);
        if (target != file && target.existsAsFile())
            askBeforeReplacing (target);
        else
            writePresetFile (target);
    }
    releaseChooser (chooser);
}

void PresetBar::writePresetFile (const juce::File& target)
{
    // No parameter changed, so nothing is refreshed. A failed write keeps
    // the name shown before and says why.
    const auto result = presetManager.savePresetToFile (target);
    if (result)
        showPresetName (presetManager.currentPresetName);
    else
        statusLabel.show (result.message(), presetMessageTicks);
}

void PresetBar::askBeforeReplacing (const juce::File& target)
{
    // Cancel is 0, the result a modal window also gives when it is closed without a button, so
    // only an explicit Replace leads to a write.
    enum { cancel = 0, replace = 1 };
    overwriteQuestion = std::make_unique<juce::AlertWindow> ("Save Preset",
                                                             "\"" + target.getFileName() + "\" already exists. Do you want to replace it?",
                                                             juce::MessageBoxIconType::QuestionIcon, this);
    overwriteQuestion->addButton ("Replace", replace, juce::KeyPress (juce::KeyPress::returnKey));
    overwriteQuestion->addButton ("Cancel", cancel, juce::KeyPress (juce::KeyPress::escapeKey));

    auto* question = overwriteQuestion.get();
    // The final false leaves deletion to the overwriteQuestion member; passing true would delete
    // the window twice. The target is copied into the callback because the caller's file is gone
    // by the time the user answers.
    overwriteQuestion->enterModalState (true, juce::ModalCallbackFunction::create ([safe = SafeBar (this), question, target] (int result)
    {
        // The window may close the question itself on its way out.
        juce::MessageManager::callAsync ([safe, question, target, result]
        {
            // An answer counts only for the question that is still current. One that was replaced
            // by a later question is ignored, so it can neither close the newer window nor write
            // its own file.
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

void PresetBar::showBurgerMenuDropdown()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&presetDropdownLookAndFeel);
    menu.addItem (resetItem, "Reset");
    menu.addSeparator();
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (loadPresetItem, "Load Preset");
    menu.addSeparator();
    // A page without an address keeps its menu item, but greyed out.
    menu.addItem (manualItem, "Manual", helpPages.manual.isNotEmpty());
    menu.addItem (helpItem, "Help", helpPages.help.isNotEmpty());

    const auto options = juce::PopupMenu::Options().withTargetComponent (&burgerMenuButton).withStandardItemHeight (burgerMenuItemHeight);
    // The menu's answer is posted once more, so the chosen action, which may open a chooser,
    // starts after the menu's callback has finished.
    userQuestions.pickFromMenu (menu, options, [safe = SafeBar (this)] (int resultId)
    {
        juce::MessageManager::callAsync ([safe, resultId]
        {
            if (safe != nullptr)
                safe->actOnBurgerMenu (resultId);
        });
    });
}

// Carries out the chosen item. A dismissed menu arrives as 0 and falls through to the default
// case.
void PresetBar::actOnBurgerMenu (int resultId)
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

// Sets the parameters back to their defaults through the host, then updates the window and the
// shown name in a later message.
void PresetBar::resetAllParameters()
{
    if (! isShowing())
        return;

    auto& tree = audioProcessor.apvts;
    for (auto* parameter : audioProcessor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* target = tree.getParameter (ranged->paramID))
                target->setValueNotifyingHost (ranged->getDefaultValue());

    // The manager's index stays, so previous and next carry on from the
    // factory preset applied last.
    juce::MessageManager::callAsync ([safe = SafeBar (this)]
    {
        if (safe == nullptr || ! safe->isShowing())
            return;
        if (safe->onParametersReset)
            safe->onParametersReset();
        // The manager's name is changed together with the list's text, because later code shows
        // whatever name the manager holds.
        safe->presetManager.currentPresetName = TamborelAudioProcessor::programName;
        safe->showPresetName (TamborelAudioProcessor::programName);
    });
}
