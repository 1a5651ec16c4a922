// The main window's actions in a real window on the display: the preset bar
// (list, previous and next), user preset files through the window's chooser
// path, the burger menu, reset and the freeze button. The file chooser and
// the menu are answered by the test in place of the user; everything after
// the answer runs as it does for a user.

#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"
#include "support/WindowPixelProbes.h"

#include <TamborelFactoryPresetList.h>
#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamborel::test;

namespace
{
constexpr int numFactoryPresets = TamborelPresetData::numFactoryPresets;

/** Stands in for the user at the file chooser and the menu: records what the
    window asked and keeps the answer callbacks for the test to call. */
struct ScriptedUser
{
    struct ChooserRequest
    {
        int flags;
        PresetBar::UserQuestions::FileAnswer answer;
    };
    std::vector<ChooserRequest> choosers;

    struct MenuRequest
    {
        std::vector<std::tuple<int, juce::String, bool>> items; // id, text, enabled
        PresetBar::UserQuestions::MenuAnswer answer;
    };
    std::vector<MenuRequest> menus;

    void answerFor (TamborelAudioProcessorEditor& editor)
    {
        editor.getPresetBar().getUserQuestions().chooseFile = [this] (juce::FileChooser&, int flags, auto answer) { choosers.push_back ({ flags, std::move (answer) }); };
        editor.getPresetBar().getUserQuestions().pickFromMenu = [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options&, auto answer)
        {
            MenuRequest request { {}, std::move (answer) };
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (! it.getItem().isSeparator)
                    request.items.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isEnabled);
            menus.push_back (std::move (request));
        };
    }

    /** Answers the newest chooser and lets the posted result run. */
    void choose (const juce::File& file)
    {
        ASSERT_FALSE (choosers.empty());
        choosers.back().answer (file);
        pumpPostedMessages();
    }

    void pick (int itemId)
    {
        ASSERT_FALSE (menus.empty());
        menus.back().answer (itemId);
        pumpPostedMessages();
    }
};

struct ActionsFixture : testing::Test
{
    static void SetUpTestSuite() { ensureDisplay(); }

    ActionsFixture()
    {
        // As a host does: the rate first, then preparation.
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
    }

    float plain (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    std::vector<float> defaults() const
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values.push_back (ranged->convertFrom0to1 (ranged->getDefaultValue()));
        return values;
    }

    TamborelAudioProcessor processor;
    juce::TemporaryFile scratch { "presets" };
    juce::File folder = [this] { scratch.getFile().createDirectory(); return scratch.getFile(); }();

    ~ActionsFixture() override { folder.deleteRecursively(); }
};

using EditorPresetBar = ActionsFixture;
using EditorPresetFiles = ActionsFixture;
using EditorBurgerMenu = ActionsFixture;

/** The burger menu's items as the user is offered them: id, text, enabled.
    Manual and Help can be picked only where their page was found. */
std::vector<std::tuple<int, juce::String, bool>> burgerMenuItems (bool pagesFound)
{
    return { { 1, "Reset", true }, { 2, "Save Preset", true }, { 3, "Load Preset", true },
             { 4, "Manual", pagesFound }, { 5, "Help", pagesFound } };
}
using EditorFreeze = ActionsFixture;

/** A plug-in binary in a folder laid out as a format's bundle, with the
    manual at `manualPath` when that is given, and beside it the page that
    forwards to its "Getting help" unless `withHelpPage` is false. */
juce::File layOutBundle (const juce::File& root, const juce::String& binaryPath, const juce::String& manualPath, bool withHelpPage = true)
{
    const auto binary = root.getChildFile (binaryPath);
    binary.getParentDirectory().createDirectory();
    binary.replaceWithText ("a plug-in");
    if (manualPath.isNotEmpty())
    {
        const auto manual = root.getChildFile (manualPath);
        manual.getParentDirectory().createDirectory();
        manual.replaceWithText ("<!DOCTYPE html><title>Manual</title>");
        if (withHelpPage)
            manual.getSiblingFile (tamborel::manual::helpPageName).replaceWithText ("<!DOCTYPE html><title>Help</title>");
    }
    return binary;
}

constexpr const char* vst3Binary = "Tamborel.vst3/Contents/x86_64-linux/Tamborel.so";
constexpr const char* vst3Manual = "Tamborel.vst3/Contents/Resources/Tamborel-Manual.html";

/** The open pop-up menu: the one showing desktop window that is not the editor. */
juce::Component* openMenuWindow (juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &editor && window->isShowing())
            return window;
    return nullptr;
}

/** The framework's menu takes no release in its window's first quarter
    second (a user's click cannot come sooner): its age is part of its state. */
constexpr juce::uint32 menuIgnoresReleasesForMs = 250;

/** Clicks the burger button as a user does and returns the menu once it is
    old enough to take a click. The display's focus may move as the menu's
    window maps and close the menu at once, as a menu closes when its
    application loses the focus; the user then clicks again. */
juce::Component* openBurgerMenuAsAUser (TamborelAudioProcessorEditor& editor)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        UserPointer pointer (editor);
        pointer.click (editor.getPresetBar().getBurgerMenuButton(), editor.getPresetBar().getBurgerMenuButton().getLocalBounds().getCentre().toFloat());
        if (! pumpMessagesUntil ([&] { return openMenuWindow (editor) != nullptr; }))
            return nullptr;
        const auto takesClicksFrom = juce::Time::getMillisecondCounter() + menuIgnoresReleasesForMs + 1;
        pumpMessagesUntil ([&] { return openMenuWindow (editor) == nullptr || juce::Time::getMillisecondCounter() > takesClicksFrom; });
        if (auto* menu = openMenuWindow (editor))
            return menu;
    }
    return nullptr;
}
/** The freeze button's area and the square inside its round disc, in the
    window's pixels at its current size. */
juce::Rectangle<int> freezeButtonArea (const juce::Component& window)
{
    return DesignSpace::forWindow (window.getWidth(), window.getHeight()).place (EditorLayout::freezeButton);
}

/** Share of dark pixels on a circle inside the freeze button's round disc,
    between the snowflake's tips and the disc's outline. */
float freezeDiscDarkShare (const juce::Component& window, const juce::Image& picture)
{
    using namespace EditorLayout;
    constexpr int points = 48;
    constexpr float radius = 11.5f;
    const auto space = DesignSpace::forWindow (window.getWidth(), window.getHeight());
    const juce::Point<float> centre { freezeButton.centreX(), freezeButton.y + roundButtonDiscDrop };
    int dark = 0;
    for (int i = 0; i < points; ++i)
    {
        const auto onCircle = centre.getPointOnCircumference (radius, juce::MathConstants<float>::twoPi * (float) i / (float) points);
        const juce::Point<int> pixel { space.offsetX + space.length (onCircle.x), space.offsetY + space.length (onCircle.y) };
        if (brightnessOf (picture, pixel) < 0.35f)
            ++dark;
    }
    return (float) dark / (float) points;
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;
    return differing;
}

/** Off, the disc is the artwork's white ground with a line icon; on, it
    reads solid around the snowflake cut out of it. */
constexpr float frozenDiscDarkShare = 0.6f;

void expectShows (TamborelAudioProcessorEditor& editor, const juce::String& name, int selectedId)
{
    EXPECT_EQ (editor.getPresetBar().getPresetComboBox().getText(), name);
    EXPECT_EQ (editor.getPresetBar().getPresetComboBox().getSelectedId(), selectedId);
    EXPECT_EQ (editor.getPresetBar().getPresetManager().currentPresetName, name);
}
} // namespace

// ---------------------------------------------------------------------------

TEST_F (EditorPresetBar, NextRunsThroughEveryFactoryPresetAndDefaultAndPreviousStopsAtDefault)
{
    OpenEditor editor (processor);
    const auto names = editor->getPresetBar().getPresetManager().getFactoryPresetNames();
    ASSERT_EQ (names.size(), numFactoryPresets);
    expectShows (*editor, "Default", 0);

    std::vector<float> lastValues;
    for (int index = 0; index < numFactoryPresets; ++index)
    {
        SCOPED_TRACE (names[index]);
        clickOn (editor->getPresetBar().getNextPresetButton());
        pumpPostedMessages();
        expectShows (*editor, names[index], index + 2);
        EXPECT_EQ ((int) plain ("currentPresetIndex"), index);
        // The refresh posted after the load binds the page the preset names.
        EXPECT_EQ (editor->getBoundPage(), (int) plain ("pageNum"));
        EXPECT_EQ (editor->getModuleRow().getMainKnob (0).getValue(),
                   plain (ModuleRow::moduleKnobTable()[(size_t) (editor->getBoundPage() - 1) * 3].mainID));
        const auto values = allParameterValues (processor);
        EXPECT_NE (values, lastValues);
        lastValues = values;
    }

    // After the last preset comes "Default", which changes no value.
    clickOn (editor->getPresetBar().getNextPresetButton());
    expectShows (*editor, "Default", 0);
    EXPECT_EQ (allParameterValues (processor), lastValues);

    clickOn (editor->getPresetBar().getNextPresetButton());
    expectShows (*editor, names[0], 2);

    // Previous from the first preset gives "Default" and stays there.
    const auto firstValues = allParameterValues (processor);
    for (int click = 0; click < 2; ++click)
    {
        clickOn (editor->getPresetBar().getPrevPresetButton());
        expectShows (*editor, "Default", 0);
        EXPECT_EQ (allParameterValues (processor), firstValues);
    }

    // From a picked preset, previous steps down one by one.
    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 5, juce::sendNotificationSync);
    for (int index = 4; index >= 0; --index)
    {
        clickOn (editor->getPresetBar().getPrevPresetButton());
        expectShows (*editor, names[index], index + 2);
    }
}

TEST_F (EditorPresetBar, ListPickAppliesAPresetOnlyWhenTheShownTextChanges)
{
    OpenEditor editor (processor);
    const auto names = editor->getPresetBar().getPresetManager().getFactoryPresetNames();

    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 13, juce::sendNotificationSync);
    pumpPostedMessages();
    expectShows (*editor, names[13], 15);
    EXPECT_EQ ((int) plain ("currentPresetIndex"), 13);
    EXPECT_EQ (editor->getBoundPage(), (int) plain ("pageNum"));

    // Picking what the list already shows does nothing, even after a change.
    setPlainValue (processor, "mix", 12.0f);
    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 13, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("mix"), 12.0f);

    // "Load Custom Preset..." opens the load chooser; a cancel leaves the item
    // showing and the values as they were.
    ScriptedUser user;
    user.answerFor (*editor);
    editor->getPresetBar().getPresetComboBox().setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (user.choosers.size(), 1u);
    user.choose ({});
    EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Load Custom Preset...");
    EXPECT_FLOAT_EQ (plain ("mix"), 12.0f);
    EXPECT_FALSE (editor->getPresetBar().isWaitingForAFile());

    // Picked again after the cancelled load, the same preset applies anew.
    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 13, juce::sendNotificationSync);
    EXPECT_NE (plain ("mix"), 12.0f);
}

TEST_F (EditorPresetBar, ResetSetsEveryDefaultShowsDefaultAndNextCarriesOn)
{
    OpenEditor editor (processor);
    ScriptedUser user;
    user.answerFor (*editor);
    const auto names = editor->getPresetBar().getPresetManager().getFactoryPresetNames();

    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 40, juce::sendNotificationSync);
    setPlainValue (processor, "pageNum", 6.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 6; }));

    clickOn (editor->getPresetBar().getBurgerMenuButton());
    user.pick (1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 1; }));
    EXPECT_EQ (allParameterValues (processor), defaults());
    EXPECT_EQ ((int) plain ("currentPresetIndex"), -1);
    expectShows (*editor, "Default", 0);
    EXPECT_EQ (editor->getBoundPage(), 1);

    clickOn (editor->getPresetBar().getNextPresetButton());
    expectShows (*editor, names[41], 43);
}

// ---------------------------------------------------------------------------

TEST_F (EditorPresetFiles, SaveAndLoadGoThroughTheChooserAndTheExtensionIsAdded)
{
    OpenEditor editor (processor);
    ScriptedUser user;
    user.answerFor (*editor);

    setPlainValue (processor, "mix", 33.0f);
    setPlainValue (processor, "pageNum", 5.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 5; }));
    const auto saved = allParameterValues (processor);

    clickOn (editor->getPresetBar().getPresetSaveButton());
    ASSERT_EQ (user.choosers.size(), 1u);
    const auto flags = user.choosers.back().flags;
    EXPECT_TRUE (flags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE (flags & juce::FileBrowserComponent::warnAboutOverwriting);
    user.choose (folder.getChildFile ("Bass"));

    const auto written = folder.getChildFile ("Bass.tmbp");
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Bass").exists());
    EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Bass");
    EXPECT_EQ (allParameterValues (processor), saved);
    EXPECT_FALSE (editor->getPresetBar().isWaitingForAFile());

    // Another state, then the file loads back through the list's item.
    editor->getPresetBar().getPresetComboBox().setSelectedId (2 + 7, juce::sendNotificationSync);
    pumpPostedMessages();
    ASSERT_NE (allParameterValues (processor), saved);

    editor->getPresetBar().getPresetComboBox().setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (user.choosers.size(), 2u);
    EXPECT_TRUE (user.choosers.back().flags & juce::FileBrowserComponent::openMode);
    user.choose (written);
    auto loaded = allParameterValues (processor);
    EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Bass");
    EXPECT_EQ (editor->getBoundPage(), 5);
    EXPECT_FALSE (editor->getPresetBar().isWaitingForAFile());
    // The loaded document never restores its preset index.
    const auto presetIndex = (size_t) processor.getParameters().indexOf (processor.apvts.getParameter ("currentPresetIndex"));
    loaded[presetIndex] = saved[presetIndex];
    EXPECT_EQ (loaded, saved);
}

TEST_F (EditorPresetFiles, FilesThatAreNoPresetLoadNothingAndSayWhy)
{
    OpenEditor editor (processor);
    ScriptedUser user;
    user.answerFor (*editor);

    const auto good = folder.getChildFile ("Good.tmbp");
    ASSERT_TRUE (editor->getPresetBar().getPresetManager().savePresetToFile (good));
    struct Case
    {
        const char* name;
        const char* content; // nullptr: leave the path as made below
        const char* message;
        bool refusedToRoot;  // only a user other than root is refused by permissions
    };
    const Case cases[] {
        { "Text.txt", nullptr, "Text.txt is not a Tamborel preset", false },
        { "Empty.tmbp", "", "Empty.tmbp is not a Tamborel preset", false },
        { "Garbage.tmbp", "not xml at all <", "Garbage.tmbp is not a Tamborel preset", false },
        { "OtherRoot.tmbp", "<?xml version=\"1.0\"?><SETTINGS><PARAM id=\"mix\" value=\"1\"/></SETTINGS>",
          "OtherRoot.tmbp is not a Tamborel preset", false },
        { "Folder.tmbp", nullptr, "Folder.tmbp could not be read", false },
        { "Missing.tmbp", nullptr, "Missing.tmbp could not be read", false },
        { "Locked.tmbp", nullptr, "Locked.tmbp could not be read", true },
    };
    good.copyFileTo (folder.getChildFile ("Text.txt"));
    folder.getChildFile ("Folder.tmbp").createDirectory();
    good.copyFileTo (folder.getChildFile ("Locked.tmbp"));
    ASSERT_EQ (chmod (folder.getChildFile ("Locked.tmbp").getFullPathName().toRawUTF8(), 0), 0);

    setPlainValue (processor, "mix", 44.0f);
    const auto before = allParameterValues (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.refusedToRoot && geteuid() == 0)
            continue;
        const auto file = folder.getChildFile (c.name);
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }
        editor->getStatusLabel().setVisible (false);
        editor->getPresetBar().getPresetComboBox().setText ("Kept", juce::dontSendNotification);
        editor->getPresetBar().loadCustomPreset();
        user.choose (file);
        EXPECT_EQ (allParameterValues (processor), before);
        EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Kept");
        EXPECT_FALSE (editor->getPresetBar().isWaitingForAFile());
        EXPECT_TRUE (editor->getStatusLabel().isVisible());
        EXPECT_EQ (editor->getStatusLabel().getText(), c.message);
    }

    // About two seconds on the window's timer, far longer than the freeze
    // message, then it goes by itself.
    EXPECT_GT (editor->getStatusLabel().ticksLeft(), PresetBar::presetMessageTicks - 10);
    EXPECT_GT (editor->getStatusLabel().ticksLeft(), 100);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! editor->getStatusLabel().isVisible(); }));
    EXPECT_EQ (editor->getStatusLabel().ticksLeft(), 0);
    EXPECT_EQ (allParameterValues (processor), before);

    // A good file after a bad one loads and shows its name.
    editor->getPresetBar().loadCustomPreset();
    user.choose (good);
    EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Good");
    EXPECT_FALSE (editor->getStatusLabel().isVisible());
}

TEST_F (EditorPresetFiles, FailedSavesKeepTheNameAndSayWhy)
{
    OpenEditor editor (processor);
    ScriptedUser user;
    user.answerFor (*editor);

    const auto notAFolder = folder.getChildFile ("NotAFolder");
    ASSERT_TRUE (notAFolder.replaceWithText ("plain file"));
    // A folder under the target's name, with something in it to keep.
    const auto taken = folder.getChildFile ("Taken.tmbp");
    ASSERT_TRUE (taken.createDirectory());
    ASSERT_TRUE (taken.getChildFile ("inside").replaceWithText ("x"));
    const auto locked = folder.getChildFile ("Locked");
    locked.createDirectory();
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    struct Case
    {
        juce::File chosen;
        const char* message;
        bool refusedToRoot;
    };
    const Case cases[] {
        { notAFolder.getChildFile ("Bass"), "Bass.tmbp could not be written: Not a directory", false },
        { taken, "Taken.tmbp could not be written: the file there could not be replaced", false },
        { locked.getChildFile ("Lead"), "Lead.tmbp could not be written: Permission denied", true },
    };

    setPlainValue (processor, "mix", 44.0f);
    const auto before = allParameterValues (processor);
    const auto folderBefore = editor->getPresetBar().getPresetManager().presetFolder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        if (c.refusedToRoot && geteuid() == 0)
            continue;
        editor->getStatusLabel().setVisible (false);
        editor->getPresetBar().getPresetManager().currentPresetName = "Kept";
        editor->getPresetBar().getPresetComboBox().setText ("Kept", juce::dontSendNotification);
        editor->getPresetBar().onPresetSaveClicked();
        user.choose (c.chosen);
        EXPECT_EQ (editor->getPresetBar().getPresetComboBox().getText(), "Kept");
        EXPECT_EQ (editor->getPresetBar().getPresetManager().currentPresetName, "Kept");
        EXPECT_EQ (editor->getPresetBar().getPresetManager().presetFolder, folderBefore);
        EXPECT_EQ (allParameterValues (processor), before);
        EXPECT_TRUE (editor->getStatusLabel().isVisible());
        EXPECT_EQ (editor->getStatusLabel().getText(), c.message);
        EXPECT_GT (editor->getStatusLabel().ticksLeft(), PresetBar::presetMessageTicks - 10);
    }
    chmod (locked.getFullPathName().toRawUTF8(), 0755);
    EXPECT_TRUE (taken.getChildFile ("inside").existsAsFile());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! editor->getStatusLabel().isVisible(); }));
}

TEST_F (EditorPresetFiles, ReplacingAFileTheChooserDidNotSeeIsAskedFirst)
{
    OpenEditor editor (processor);
    ScriptedUser user;
    user.answerFor (*editor);

    const auto target = folder.getChildFile ("Bass.tmbp");
    ASSERT_TRUE (target.replaceWithText ("the user's own"));

    struct Case
    {
        const char* button;   // the answer to the question
        const char* contentAfter;
    };
    for (const auto& c : { Case { "Cancel", "the user's own" }, Case { "Replace", nullptr } })
    {
        SCOPED_TRACE (c.button);
        clickOn (editor->getPresetBar().getPresetSaveButton());
        user.choose (folder.getChildFile ("Bass"));
        ASSERT_NE (editor->getPresetBar().getOverwriteQuestion(), nullptr);
        EXPECT_TRUE (editor->getPresetBar().getOverwriteQuestion()->isShowing());
        EXPECT_EQ (target.loadFileAsString(), "the user's own");

        juce::Button* answer = nullptr;
        for (auto* child : editor->getPresetBar().getOverwriteQuestion()->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == c.button)
                answer = button;
        ASSERT_NE (answer, nullptr);
        clickOn (*answer);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getPresetBar().getOverwriteQuestion() == nullptr; }));

        if (c.contentAfter != nullptr)
        {
            EXPECT_EQ (target.loadFileAsString(), c.contentAfter);
        }
        else
            EXPECT_NE (PresetManager::readPresetDocument (target), nullptr);
    }

    // A name typed with its extension was the chooser's to ask about, and a
    // new name needs no question.
    for (const char* typed : { "Bass.tmbp", "Lead" })
    {
        SCOPED_TRACE (typed);
        ASSERT_TRUE (target.replaceWithText ("the user's own"));
        clickOn (editor->getPresetBar().getPresetSaveButton());
        user.choose (folder.getChildFile (typed));
        EXPECT_EQ (editor->getPresetBar().getOverwriteQuestion(), nullptr);
        EXPECT_NE (PresetManager::readPresetDocument (folder.getChildFile (typed).withFileExtension (".tmbp")), nullptr);
    }
}

TEST_F (EditorPresetFiles, AnswersArrivingAfterTheWindowClosedDoNothing)
{
    setPlainValue (processor, "mix", 21.0f);
    const auto preset = folder.getChildFile ("Saved.tmbp");
    ScriptedUser user;
    {
        OpenEditor editor (processor);
        user.answerFor (*editor);
        ASSERT_TRUE (editor->getPresetBar().getPresetManager().savePresetToFile (preset));
        editor->getPresetBar().loadCustomPreset();
        editor->getPresetBar().onPresetSaveClicked();
        clickOn (editor->getPresetBar().getBurgerMenuButton());
    }
    setPlainValue (processor, "mix", 77.0f);
    const auto before = allParameterValues (processor);
    ASSERT_EQ (user.choosers.size(), 2u);
    user.choosers[0].answer (preset);
    user.choosers[1].answer (folder.getChildFile ("Late"));
    user.pick (1);
    pumpPostedMessages();
    EXPECT_EQ (allParameterValues (processor), before);
    EXPECT_FALSE (folder.getChildFile ("Late.tmbp").exists());

    // A question still open when the window closes goes with it.
    {
        OpenEditor editor (processor);
        user.answerFor (*editor);
        editor->getPresetBar().onPresetSaveClicked();
        user.choose (folder.getChildFile ("Saved"));
        ASSERT_NE (editor->getPresetBar().getOverwriteQuestion(), nullptr);
        const auto text = preset.loadFileAsString();
        setPlainValue (processor, "mix", 5.0f);
        editor.close();
        pumpPostedMessages();
        EXPECT_EQ (preset.loadFileAsString(), text);
    }
}

// ---------------------------------------------------------------------------

TEST_F (EditorBurgerMenu, OffersItsItemsAndActsOnThePick)
{
    OpenEditor editor (processor);
    editor->getPresetBar().setHelpPages (tamborel::manual::pagesFor (layOutBundle (folder, vst3Binary, vst3Manual), {}, {}));
    ScriptedUser user;
    user.answerFor (*editor);

    clickOn (editor->getPresetBar().getBurgerMenuButton());
    ASSERT_EQ (user.menus.size(), 1u);
    EXPECT_EQ (user.menus.back().items, burgerMenuItems (/* pagesFound */ true));

    // A dismissed menu, or an id it never offered, does nothing.
    setPlainValue (processor, "mix", 61.0f);
    const auto before = allParameterValues (processor);
    for (int id : { 0, 6, -1 })
    {
        user.pick (id);
        EXPECT_EQ (allParameterValues (processor), before);
        EXPECT_TRUE (user.choosers.empty());
    }

    struct Case
    {
        int item;
        int chooserMode;
    };
    for (const auto& c : { Case { 2, juce::FileBrowserComponent::saveMode }, Case { 3, juce::FileBrowserComponent::openMode } })
    {
        clickOn (editor->getPresetBar().getBurgerMenuButton());
        user.pick (c.item);
        ASSERT_FALSE (user.choosers.empty());
        EXPECT_TRUE (user.choosers.back().flags & c.chooserMode) << c.item;
        user.choose ({});
    }
    EXPECT_EQ (allParameterValues (processor), before);
}

TEST_F (EditorBurgerMenu, ManualAndHelpCloseTheMenuAndOpenTheManualShippedBesideThePlugin)
{
    const auto manual = folder.getChildFile (vst3Manual);
    const auto helpPage = manual.getSiblingFile (tamborel::manual::helpPageName);
    OpenEditor editor (processor);
    editor->getPresetBar().setHelpPages (tamborel::manual::pagesFor (layOutBundle (folder, vst3Binary, vst3Manual), {}, {}));
    std::vector<juce::URL> opened;
    editor->getPresetBar().getUserQuestions().openInBrowser = [&opened] (const juce::URL& page) { opened.push_back (page); };
    // A menu stays open only while its application has the focus, which no window manager gives here.
    editor->toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::Process::isForegroundProcess() && editor->getPeer()->isFocused(); }));

    struct Case
    {
        int entry; // child of the menu window: Reset, separator, Save, Load, separator, Manual, Help
        const char* text;
        juce::File page;
    };
    // Both by a plain address: "Help" opens the page that forwards to the manual's section.
    for (const auto& c : { Case { 5, "Manual", manual }, Case { 6, "Help", helpPage } })
    {
        SCOPED_TRACE (c.text);
        const auto openedBefore = opened.size();
        auto* menu = openBurgerMenuAsAUser (*editor);
        ASSERT_NE (menu, nullptr);
        ASSERT_EQ (menu->getNumChildComponents(), 7);
        auto& entry = *menu->getChildComponent (c.entry);

        UserPointer pointer (*menu);
        const auto centre = entry.getLocalBounds().getCentre().toFloat();
        pointer.moveTo (entry, centre);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return openMenuWindow (*editor) == menu && isMenuEntryHighlighted (entry); })) << "the entry under the pointer is highlighted";
        pointer.click (entry, centre);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return opened.size() > openedBefore; })) << "a click opens the page";
        EXPECT_TRUE (pumpMessagesUntil ([&] { return openMenuWindow (*editor) == nullptr; })) << "and closes the menu";
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPostedMessages();

        ASSERT_EQ (opened.size(), openedBefore + 1);
        const auto& page = opened.back();
        EXPECT_TRUE (page.isLocalFile()) << page.toString (true);
        EXPECT_EQ (page.getLocalFile(), c.page);
        EXPECT_TRUE (page.getLocalFile().existsAsFile());
        EXPECT_FALSE (page.toString (true).containsChar ('#')) << page.toString (true);
    }
}

TEST_F (EditorBurgerMenu, WithNoManualAndNoAddressManualAndHelpAreDisabledAndOpenNothing)
{
    OpenEditor editor (processor);
    editor->getPresetBar().setHelpPages (tamborel::manual::pagesFor (layOutBundle (folder, "Tamborel.lv2/Tamborel.so", {}), {}, {}));
    std::vector<juce::URL> opened;
    editor->getPresetBar().getUserQuestions().openInBrowser = [&opened] (const juce::URL& page) { opened.push_back (page); };
    ScriptedUser user;
    user.answerFor (*editor);

    clickOn (editor->getPresetBar().getBurgerMenuButton());
    ASSERT_EQ (user.menus.size(), 1u);
    EXPECT_EQ (user.menus.back().items, burgerMenuItems (/* pagesFound */ false));
    for (int id : { 4, 5 })
        user.pick (id);
    EXPECT_TRUE (opened.empty());
}

// ---------------------------------------------------------------------------

TEST (ShippedManual, IsFoundInEachFormatsBundleAndAnAddressOfTheBuildWins)
{
    juce::TemporaryFile scratch { "bundles" };
    const auto root = scratch.getFile();
    constexpr const char* built = "https://example.org/manual";
    constexpr const char* builtHelp = "https://example.org/contact";

    // What "Help" opens of a shipped manual: the page beside it that forwards
    // to its section, or, where that page is missing, the section's address.
    enum class Help
    {
        forwardingPage,
        section,
        builtAddress
    };
    struct Case
    {
        const char* layout;
        const char* binary;
        const char* manual; // empty: the bundle holds none
        bool withHelpPage;
        const char* builtManual;
        const char* builtHelp;
        bool shippedManualOpens;
        Help help;
    };
    const Case cases[] {
        { "VST3", vst3Binary, vst3Manual, true, "", "", true, Help::forwardingPage },
        { "LV2", "Tamborel.lv2/Tamborel.so", "Tamborel.lv2/Tamborel-Manual.html", true, "", "", true, Help::forwardingPage },
        { "Standalone", "Standalone/Tamborel", "Standalone/Tamborel-Manual.html", true, "", "", true, Help::forwardingPage },
        { "macOS bundle", "Tamborel.vst3/Contents/MacOS/Tamborel", "Tamborel.vst3/Contents/Resources/Tamborel-Manual.html", true, "", "", true, Help::forwardingPage },
        { "manual alone", "D.lv2/Tamborel.so", "D.lv2/Tamborel-Manual.html", false, "", "", true, Help::section },
        { "no manual", "Bare.lv2/Tamborel.so", "", false, "", "", false, Help::builtAddress },
        { "manual address", "A.lv2/Tamborel.so", "A.lv2/Tamborel-Manual.html", true, built, "", false, Help::forwardingPage },
        { "both addresses", "B.lv2/Tamborel.so", "B.lv2/Tamborel-Manual.html", true, built, builtHelp, false, Help::builtAddress },
        { "addresses, no manual", "C.lv2/Tamborel.so", "", false, built, builtHelp, false, Help::builtAddress },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        const auto binary = layOutBundle (root, c.binary, c.manual, c.withHelpPage);
        const auto pages = tamborel::manual::pagesFor (binary, c.builtManual, c.builtHelp);
        const auto manual = root.getChildFile (c.manual);
        const juce::URL shipped (manual);

        EXPECT_EQ (pages.manual, c.shippedManualOpens ? shipped.toString (false) : juce::String (c.builtManual));
        switch (c.help)
        {
            case Help::forwardingPage: EXPECT_EQ (pages.help, juce::URL (manual.getSiblingFile ("Tamborel-Help.html")).toString (false)); break;
            case Help::section: EXPECT_EQ (pages.help, shipped.toString (false) + "#getting-help"); break;
            case Help::builtAddress: EXPECT_EQ (pages.help, juce::String (c.builtHelp)); break;
        }
    }

    // An address that needs escaping stays one the browser opens.
    const auto binary = layOutBundle (root, "My Plugins/Tamborel.lv2/Tamborel.so", "My Plugins/Tamborel.lv2/Tamborel-Manual.html");
    const juce::URL opened (tamborel::manual::pagesFor (binary, {}, {}).help);
    EXPECT_EQ (opened.getLocalFile(), root.getChildFile ("My Plugins/Tamborel.lv2/Tamborel-Help.html"));
    EXPECT_TRUE (opened.toString (true).contains ("My%20Plugins")) << opened.toString (true);
    root.deleteRecursively();
}

// ---------------------------------------------------------------------------

TEST_F (EditorFreeze, SavesThePublishedPositionAndShowsWhenItWas)
{
    constexpr auto none = std::numeric_limits<double>::quiet_NaN();
    OpenEditor editor (processor);

    struct Case
    {
        double published;
        const char* message; // empty: freeze goes on with no position and no message
    };
    for (const auto& c : { Case { 2877525.0, "Frozen! Start Time Saved: 1:05.25" },
                           Case { 59.996 * 44100.0, "Frozen! Start Time Saved: 1:00.00" },
                           Case { none, "" },
                           Case { -4410.0, "" } })
    {
        SCOPED_TRACE (c.published);
        editor->getStatusLabel().setVisible (false);
        processor.publishedHostSample.store (c.published);

        clickOn (editor->getFreezeButton());
        EXPECT_TRUE (processor.freezeEnabled.load());
        EXPECT_TRUE (editor->getFreezeButton().getToggleState());
        if (juce::String (c.message).isEmpty())
        {
            EXPECT_TRUE (std::isnan (processor.freezeStartSample.load()));
            EXPECT_FALSE (editor->getStatusLabel().isVisible());
        }
        else
        {
            EXPECT_EQ (processor.freezeStartSample.load(), c.published);
            EXPECT_TRUE (editor->getStatusLabel().isVisible());
            EXPECT_EQ (editor->getStatusLabel().getText(), c.message);
            EXPECT_GT (editor->getStatusLabel().ticksLeft(), 40); // 50, less the ticks of the click
        }

        // Off clears the position and leaves the message to its countdown.
        const auto shown = editor->getStatusLabel().isVisible();
        clickOn (editor->getFreezeButton());
        EXPECT_FALSE (processor.freezeEnabled.load());
        EXPECT_FALSE (editor->getFreezeButton().getToggleState());
        EXPECT_TRUE (std::isnan (processor.freezeStartSample.load()));
        EXPECT_EQ (editor->getStatusLabel().isVisible(), shown);
    }

    // The message counts down on the window's timer and then goes.
    processor.publishedHostSample.store (44100.0);
    clickOn (editor->getFreezeButton());
    ASSERT_TRUE (editor->getStatusLabel().isVisible());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! editor->getStatusLabel().isVisible(); }));
    EXPECT_TRUE (processor.freezeEnabled.load());

    // The freeze state belongs to the processor: a new window shows the
    // switch on, in its toggle and in its picture, without the old message.
    editor.close();
    OpenEditor reopened (processor);
    EXPECT_FALSE (reopened->getStatusLabel().isVisible());
    EXPECT_EQ (processor.freezeStartSample.load(), 44100.0);
    EXPECT_TRUE (reopened->getFreezeButton().getToggleState());
    EXPECT_GT (freezeDiscDarkShare (*reopened, snapshotOf (*reopened)), frozenDiscDarkShare);
}

TEST_F (EditorFreeze, TheSwitchShowsItsStateAtEverySize)
{
    for (const auto& [width, height] : { std::pair { 400, 300 }, std::pair { 800, 600 }, std::pair { 1600, 1200 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        // Without a position the switch itself is the only sign of freeze.
        processor.publishedHostSample.store (std::numeric_limits<double>::quiet_NaN());
        OpenEditor editor (processor, width, height);
        const auto button = freezeButtonArea (*editor);

        const auto off = snapshotOf (*editor);
        clickOn (editor->getFreezeButton());
        ASSERT_TRUE (processor.freezeEnabled.load());
        const auto on = snapshotOf (*editor);
        EXPECT_GT (differingPixels (off, on, button), button.getWidth() * button.getHeight() / 4);
        EXPECT_EQ (freezeDiscDarkShare (*editor, off), 0.0f);
        EXPECT_GT (freezeDiscDarkShare (*editor, on), frozenDiscDarkShare);

        // Closed and opened again over the frozen processor: still on.
        editor.close();
        OpenEditor reopened (processor, width, height);
        EXPECT_TRUE (reopened->getFreezeButton().getToggleState());
        EXPECT_EQ (differingPixels (on, snapshotOf (*reopened), button), 0);

        clickOn (reopened->getFreezeButton());
        ASSERT_FALSE (processor.freezeEnabled.load());
        EXPECT_EQ (differingPixels (off, snapshotOf (*reopened), button), 0);
    }
}
