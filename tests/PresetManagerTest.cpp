// PresetManager over a processor: the saved document's exact bytes, save and
// load round trips, the extension and load rules, documents that must be
// refused, failed saves, and which operation sets the preset name, the member
// index and the parameter currentPresetIndex.

#include "editor/PresetManager.h"
#include "support/AudioChecks.h"

#include <TamborelFactoryPresetList.h>

#include <algorithm>

#if JUCE_LINUX || JUCE_MAC
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
// The tests drive a PresetManager over a real processor and judge it by the bytes of its files, by
// parameter values read back in plain units, and by its public name, index and folder. One pair of
// text helpers builds both the documents expected from a save and those fed to a load. The fixture
// makes a new temporary folder, processor and manager for each test, fills the factory list and
// sets the folder before the body runs. Tests of refused or failed operations take a snapshot
// first, run the operation, then compare.
const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// Nothing is escaped, so neither argument may hold quotes, angle brackets or ampersands. The value
// is text rather than a number, which lets a test write "16.0" exactly or pass something
// unreadable such as "nan".
juce::String paramLine (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\r\n";
}

// The root name goes into both tags, so a test that passes another name still gets a well-formed
// document. The children are inserted as they are and must bring their own CR LF.
juce::String document (const juce::String& children, const juce::String& root = "PARAMETERS")
{
    return declaration + "<" + root + ">\r\n" + children + "</" + root + ">\r\n";
}

// A parameter keeps its value normalised from 0 to 1; the conversion gives it back in the units
// the presets use. The ID must exist, since the pointer is used unchecked.
float plainValue (TamborelAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Goes through the same conversion as plainValue, so a parameter at its default compares equal
// without a tolerance.
float defaultValue (TamborelAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

// The value is normalised on the way in, so it is limited to the parameter's range and may come
// back slightly rounded. Setting it this way also tells the listeners and the tree, as a move of a
// control would.
void setPlain (TamborelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// copyState first brings the tree up to date with the parameters, so the text holds edits made
// just before the call.
juce::String stateText (TamborelAudioProcessor& processor)
{
    return processor.apvts.copyState().toXmlString();
}

/** Counts parameter changes the tree reports. */
struct ChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { ++changes; }
    int changes = 0;
};

class PresetManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The random suffix keeps test runs that share the temporary directory out of each other's
        // files.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("TamborelPresetManagerTest-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        // A fatal failure here makes GoogleTest skip the test body, so no test works in a folder
        // that was not made.
        ASSERT_TRUE (folder.createDirectory());
        manager.initializeFactoryPresets();
        manager.usePresetFolder (folder);
    }

    // Runs after a failed ASSERT as well, so a test that stops early leaves no folder behind.
    void TearDown() override { folder.deleteRecursively(); }

    // The null line-ending argument keeps the text's own line ends, and no byte order mark is
    // added, so the file holds exactly what the test composed.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    struct Snapshot
    {
        // The whole tree as text, not just the known parameters, so an added or lost child shows
        // up too.
        juce::String state, name;
        int index;
        juce::File folder;
        float presetIndexParameter;
    };

    Snapshot snapshot()
    {
        return { stateText (processor), manager.currentPresetName, manager.currentPresetIndex, manager.presetFolder, plainValue (processor, "currentPresetIndex") };
    }

    // Uses EXPECT rather than ASSERT so that one run reports each part that changed.
    void expectUnchanged (const Snapshot& before)
    {
        const auto after = snapshot();
        EXPECT_EQ (after.state, before.state);
        EXPECT_EQ (after.name, before.name);
        EXPECT_EQ (after.index, before.index);
        EXPECT_EQ (after.folder, before.folder);
        EXPECT_EQ (after.presetIndexParameter, before.presetIndexParameter);
    }

    juce::File folder;
    // Must stay above the manager: members are built in this order and destroyed in reverse, so
    // the processor outlives the manager that works on it.
    TamborelAudioProcessor processor;
    PresetManager manager { processor };
};
} // namespace

TEST_F (PresetManagerTest, NewInstanceSavesTheExactDocument)
{
    // 278 lines in character-code order of the IDs, each holding the value the
    // tree keeps (the float widened to double) in the tree's number format,
    // CR LF everywhere.
    std::vector<std::string> ids;
    for (const auto& spec : tamborel::parameterTable())
        ids.push_back (spec.id.toStdString());
    // std::string compares by character code, which puts capitals before small letters; this is
    // the order the saved lines are checked against.
    std::sort (ids.begin(), ids.end());
    juce::String lines;
    for (const auto& id : ids)
        lines << paramLine (id, juce::var ((double) processor.apvts.getRawParameterValue (id)->load()).toString());

    ASSERT_TRUE (manager.savePresetToFile (folder.getChildFile ("Fresh")));
    const auto saved = folder.getChildFile ("Fresh.tmbp");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_EQ (text, document (lines));
    EXPECT_EQ (text.length(), (int) bytes.getSize()); // plain ASCII, no byte order mark
    // The expected document above is built from the live values, so it would follow a changed
    // default. These literal lines pin some defaults and their number format independently.
    EXPECT_TRUE (text.startsWith (declaration + "<PARAMETERS>\r\n" + paramLine ("bitcrusherBit", "16.0")));
    EXPECT_TRUE (text.contains (paramLine ("compressorThresholdRange", "-12.0") + paramLine ("currentPresetIndex", "-1.0") + paramLine ("deesserFollow", "0.0")));
    for (const auto& line : { paramLine ("gateThreshold", "-30.0"), paramLine ("mix", "100.0"), paramLine ("gateMix", "0.0"), paramLine ("stutterTimeBpm", "14.0") })
        EXPECT_TRUE (text.contains (line)) << line;
    // Two lines for the declaration and the blank line after it, one for the opening tag, 278
    // parameters, one for the closing tag, and the empty line that fromLines adds after the final
    // CR LF: 283 in all.
    EXPECT_EQ (juce::StringArray::fromLines (text).size(), 2 + 1 + 278 + 1 + 1);

    EXPECT_EQ (manager.currentPresetName, "Fresh");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ (manager.presetFolder, folder);
}

TEST_F (PresetManagerTest, SavedFileLoadsBackToTheSameValues)
{
    struct Change
    {
        const char* id;
        float value;
    };
    const Change changes[] = { { "gateMix", 37.25f }, { "gateThresholdRange", -41.5f }, { "lopassFreq", 1234.5f }, { "exciterFreqRange", 15000.0f },
                               { "stutterSync", 0.0f }, { "stutterTimeFree", 42.0f }, { "refreshTimeBpm", 21.0f }, { "pageNum", 6.0f },
                               { "reverbFollow", 1.0f }, { "phaserOrder", 5.0f }, { "sidechainVol", -60.1f }, { "flangerFeedback", -0.95f },
                               { "compressorAttack", 0.1f }, { "mix", 63.0f } };
    for (const auto& change : changes)
        setPlain (processor, change.id, change.value);
    ASSERT_TRUE (manager.savePresetToFile (folder.getChildFile ("Round Trip")));

    // A second processor starts from the defaults, so the changed values can only reach it through
    // the file.
    TamborelAudioProcessor other;
    PresetManager otherManager (other);
    otherManager.loadPresetFromFile (folder.getChildFile ("Round Trip.tmbp"));

    EXPECT_EQ (otherManager.currentPresetName, "Round Trip");
    // Compares the whole table, not just the changed IDs, so a value that lands on the wrong
    // parameter is noticed.
    for (const auto& spec : tamborel::parameterTable())
        EXPECT_EQ (plainValue (other, spec.id), plainValue (processor, spec.id)) << spec.id;
    // Reads the processor's own atomic copy, to show that a load reaches it and not just the
    // parameter tree.
    EXPECT_EQ (other.mixPercent.load(), 63.0f);
}

TEST_F (PresetManagerTest, SaveTargetsFollowTheExtensionRules)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // A missing extension is added, a foreign one is replaced, and the right one is kept in the
    // case the user typed.
    for (const auto& c : { Case { "Bass", "Bass.tmbp" }, Case { "Bass.txt", "Bass.tmbp" }, Case { "Bass.TMBP", "Bass.TMBP" }, Case { "Lead.tmbp", "Lead.tmbp" } })
    {
        SCOPED_TRACE (c.chosen);
        // Each case starts with an empty folder, so the count of one below proves that no second
        // file, such as a plain "Bass" or a temporary one, was written beside the target.
        folder.deleteRecursively();
        folder.createDirectory();
        ASSERT_TRUE (manager.savePresetToFile (folder.getChildFile (c.chosen)));
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (manager.currentPresetName, folder.getChildFile (c.written).getFileNameWithoutExtension());
    }

    // Loading takes ".tmbp" in any case and nothing else, however valid the document.
    const auto text = document (paramLine ("gateMix", "50.0"));
    const auto before = snapshot();
    manager.loadPresetFromFile (write ("Valid.xml", text));
    expectUnchanged (before);
    manager.loadPresetFromFile (write ("Loud.TMBP", text));
    EXPECT_EQ (plainValue (processor, "gateMix"), 50.0f);
    EXPECT_EQ (manager.currentPresetName, "Loud");
}

TEST_F (PresetManagerTest, LoadingFollowsTheLoadRules)
{
    setPlain (processor, "reverbMix", 80.0f);
    // Without this check, the later comparison with the default could pass even if the load never
    // touched the parameter.
    ASSERT_NE (plainValue (processor, "reverbMix"), defaultValue (processor, "reverbMix"));
    // The parameter holds 12, the document says 42 and the load must end at -1, so the result
    // tells apart a value that was kept, one that was read and one that was set.
    setPlain (processor, "currentPresetIndex", 12.0f);

    const auto text = document ("  <NOTE text=\"kept\"/>\r\n" + paramLine ("gateMix", "150.0") + paramLine ("lopassFreq", "5.0") + paramLine ("mysteryKnob", "3.0")
                                    + paramLine ("pageNum", "not a number") + paramLine ("currentPresetIndex", "42.0"),
                                "parameters");
    manager.loadPresetFromFile (write ("Rules.tmbp", text));

    EXPECT_EQ (plainValue (processor, "gateMix"), 100.0f);    // limited to its range
    EXPECT_EQ (plainValue (processor, "lopassFreq"), 20.0f);  // limited to its range
    EXPECT_EQ (plainValue (processor, "reverbMix"), defaultValue (processor, "reverbMix")); // missing: back to its default
    EXPECT_EQ (plainValue (processor, "pageNum"), 1.0f);      // no number reads as 0, limited to 1
    EXPECT_EQ (plainValue (processor, "currentPresetIndex"), -1.0f);
    EXPECT_EQ (manager.currentPresetName, "Rules");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ (manager.presetFolder, folder);

    // The lower-case root is accepted but the tree keeps its own type, and the
    // children no parameter claims are written again on the next save.
    ASSERT_TRUE (manager.savePresetToFile (folder.getChildFile ("Again")));
    const auto saved = folder.getChildFile ("Again.tmbp").loadFileAsString();
    EXPECT_TRUE (saved.contains ("\r\n<PARAMETERS>\r\n"));
    EXPECT_TRUE (saved.endsWith ("</PARAMETERS>\r\n"));
    EXPECT_TRUE (saved.contains ("  <NOTE text=\"kept\"/>\r\n"));
    EXPECT_TRUE (saved.contains (paramLine ("mysteryKnob", "3.0")));
}

TEST_F (PresetManagerTest, RefusedDocumentsChangeNothing)
{
    setPlain (processor, "gateMix", 25.0f);
    // A factory preset gives the manager a name and an index other than its starting ones, so a
    // refused load that reset them would be seen.
    manager.loadFactoryPreset (4);
    setPlain (processor, "delayMix", 33.0f);

    const auto valid = paramLine ("gateMix", "50.0");
    juce::String oversized = document (valid);
    // The padding sits in a comment, so the document stays well formed and size is its only fault.
    // The padding alone reaches the maximum, and the tags around it carry the file over.
    oversized = oversized.replace ("<PARAMETERS>", "<PARAMETERS><!--" + juce::String::repeatedString ("x", (int) PresetManager::maximumPresetFileBytes) + "-->");

    struct Case
    {
        const char* name;
        juce::String fileName;
        std::optional<juce::String> text; // nothing: the file is not there
    };
    const Case cases[] = {
        { "malformed text", "Malformed.tmbp", juce::String (declaration + "<PARAMETERS>\r\n  <PARAM id=\"gateMix\" value=\"50.0\"\r\n") },
        { "empty file", "Empty.tmbp", juce::String() },
        { "another root", "Other.tmbp", document (valid, "STATE") },
        { "a DOCTYPE with an external entity", "External.tmbp",
          declaration + "<!DOCTYPE PARAMETERS [<!ENTITY leak SYSTEM \"file:///etc/hostname\">]>\r\n<PARAMETERS>\r\n  <PARAM id=\"gateMix\" value=\"50.0\" note=\"&leak;\"/>\r\n</PARAMETERS>\r\n" },
        { "a DOCTYPE with nested entities", "Laughs.tmbp",
          declaration + "<!DOCTYPE PARAMETERS [<!ENTITY a \"50\"><!ENTITY b \"&a;&a;&a;&a;\">]>\r\n<PARAMETERS>\r\n  <PARAM id=\"gateMix\" value=\"&a;\" note=\"&b;\"/>\r\n</PARAMETERS>\r\n" },
        { "an oversized file", "Huge.tmbp", oversized },
        { "a file that is not there", "Missing.tmbp", std::nullopt },
        { "a folder", "Folder.tmbp", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = folder.getChildFile (c.fileName);
        if (c.text)
            write (c.fileName, *c.text);
        // The folder bears the preset extension, so the extension rule alone would let it through.
        if (juce::String (c.name) == "a folder")
            file.createDirectory();

        const auto before = snapshot();
        EXPECT_FALSE (PresetManager::isPresetFile (file));
        manager.loadPresetFromFile (file);
        expectUnchanged (before);
    }
    // Menu names count from 1 while indices count from 0, so index 4 is the preset whose name
    // starts with 5.
    EXPECT_EQ (manager.currentPresetName, "5-Long Chops");
}

TEST_F (PresetManagerTest, NonFiniteValuesFallBackToTheirDefaults)
{
    // Starting away from the default shows that "inf" brings back -30, rather than leaving -10 in
    // place or stopping at an end of the range.
    setPlain (processor, "gateThreshold", -10.0f);
    const auto text = document (paramLine ("gateMix", "nan") + paramLine ("gateThreshold", "inf") + paramLine ("gateRelease", "-inf")
                                + paramLine ("input", "NaN") + paramLine ("mix", "50.0"));
    const auto file = write ("NotANumber.tmbp", text);
    // Such values do not make the document invalid: it loads, its finite values apply, and just
    // the unusable ones fall back.
    EXPECT_TRUE (PresetManager::isPresetFile (file));
    manager.loadPresetFromFile (file);

    EXPECT_EQ (manager.currentPresetName, "NotANumber");
    EXPECT_EQ (plainValue (processor, "gateMix"), 0.0f);
    EXPECT_EQ (plainValue (processor, "gateThreshold"), -30.0f);
    EXPECT_EQ (plainValue (processor, "gateRelease"), 50.0f);
    EXPECT_EQ (plainValue (processor, "input"), 0.0f);
    EXPECT_EQ (plainValue (processor, "mix"), 50.0f);
    EXPECT_EQ (processor.inputGainDb.load(), 0.0f);
    for (const auto& spec : tamborel::parameterTable())
        EXPECT_TRUE (std::isfinite (plainValue (processor, spec.id))) << spec.id;
}

TEST_F (PresetManagerTest, FailedSavesLeaveEverythingAsItWas)
{
    const auto existing = write ("Keep.tmbp", "the user's earlier preset");
    const auto regularFile = write ("NotAFolder", "plain file");
    const auto before = snapshot();

    // The target's folder is a regular file: no stream opens.
    EXPECT_FALSE (manager.savePresetToFile (regularFile.getChildFile ("Bass")));

    // The target is a folder: the temporary file is written but cannot replace it.
    auto folderTarget = folder.getChildFile ("Taken.tmbp");
    folderTarget.createDirectory();
    // The file inside keeps the folder from being empty, since an empty one could be removed by a
    // plain delete and then replaced.
    folderTarget.getChildFile ("inside").replaceWithText ("x");
    EXPECT_FALSE (manager.savePresetToFile (folderTarget));
    EXPECT_TRUE (folderTarget.getChildFile ("inside").existsAsFile());

#if JUCE_LINUX || JUCE_MAC
    // A full disk, as a file size limit (which binds root too): the write
    // stops short and the existing file must survive whole.
    rlimit original {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &original), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and the manager has to handle it.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    // The document cannot fit: each of the 278 lines takes 27 bytes before its ID and value, over
    // 7,500 in all. Just the soft limit is lowered, so it can be raised again without special
    // rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    const auto saved = manager.savePresetToFile (existing);
    // The limit holds for the whole process, so it is lifted before any check can report a failure
    // to a file.
    setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);
    EXPECT_FALSE (saved);
#endif

    EXPECT_EQ (existing.loadFileAsString(), "the user's earlier preset");
    expectUnchanged (before);
    // No temporary file is left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST_F (PresetManagerTest, FactoryPresetsApplyByIndex)
{
    struct Case
    {
        int index;
        bool applies;
        const char* name;
        float presetIndexParameter;
    };
    // Document 93 holds 90 for currentPresetIndex and document 1 holds none:
    // applying either leaves the parameter at the preset's own index. The
    // last preset is whichever the table holds last.
    constexpr auto last = TamborelPresetData::numFactoryPresets - 1;
    // The refused indices are the direct neighbours of the valid range, which runs from 0 to last.
    // Their name and parameter fields are placeholders that are never compared.
    for (const auto& c : { Case { -1, false, "", 0 }, Case { last + 1, false, "", 0 }, Case { 92, true, "93-Presence Bliss", 92.0f },
                           Case { 0, true, "1-Classic Eighths", 0.0f },
                           Case { last, true, TamborelPresetData::factoryPresetMenuNames[last], (float) last } })
    {
        SCOPED_TRACE (c.index);
        // Set again for each case: a refused index must leave the 20 alone, while an applied
        // preset must bring it to 0.
        setPlain (processor, "delayMix", 20.0f);
        const auto before = snapshot();
        manager.loadFactoryPreset (c.index);
        if (! c.applies)
        {
            expectUnchanged (before);
            continue;
        }
        EXPECT_EQ (manager.currentPresetName, c.name);
        EXPECT_EQ (manager.currentPresetIndex, c.index);
        EXPECT_EQ (plainValue (processor, "currentPresetIndex"), c.presetIndexParameter);
        EXPECT_EQ (plainValue (processor, "delayMix"), 0.0f); // nothing of the earlier state stays
        EXPECT_EQ (manager.presetFolder, folder);
    }
}

TEST_F (PresetManagerTest, DefaultAndReopeningKeepTheParameterIndex)
{
    manager.loadFactoryPreset (5);
    setPlain (processor, "gateMix", 12.0f); // an edit after the preset

    ChangeCounter counter;
    // The counter is attached after the preset and the edit, so it counts only what the calls
    // below cause. It would also catch a value that was changed and put back, which comparing the
    // state text cannot.
    for (const auto& spec : tamborel::parameterTable())
        processor.apvts.addParameterListener (spec.id, &counter);
    const auto before = stateText (processor);
    manager.loadDefaultPreset();
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (stateText (processor), before);
    EXPECT_EQ (manager.currentPresetName, "Default");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ (plainValue (processor, "currentPresetIndex"), 5.0f);

    // A new editor's manager shows the preset again and changes nothing.
    PresetManager reopened (processor);
    reopened.initializeFactoryPresets();
    // The index parameter lives in the processor, so it outlasts a manager. From its value 5 the
    // new manager recovers the name and index without loading the preset, which would undo the
    // edit to gateMix.
    reopened.adoptFactoryPresetFromParameter();
    EXPECT_EQ (reopened.currentPresetName, "6-Triple Threat");
    EXPECT_EQ (reopened.currentPresetIndex, 5);
    EXPECT_EQ (stateText (processor), before);
    EXPECT_EQ (counter.changes, 0);

    // A saved user file leaves the parameter alone; loading it sets -1.
    ASSERT_TRUE (manager.savePresetToFile (folder.getChildFile ("Mine")));
    EXPECT_EQ (plainValue (processor, "currentPresetIndex"), 5.0f);
    manager.loadPresetFromFile (folder.getChildFile ("Mine.tmbp"));
    // The file was saved while the parameter stood at 5, so the -1 comes from the load itself and
    // not from the document.
    EXPECT_EQ (plainValue (processor, "currentPresetIndex"), -1.0f);
    EXPECT_EQ (plainValue (processor, "gateMix"), 12.0f);

    PresetManager afterUserPreset (processor);
    afterUserPreset.initializeFactoryPresets();
    afterUserPreset.adoptFactoryPresetFromParameter();
    EXPECT_EQ (afterUserPreset.currentPresetName, "Default");
    EXPECT_EQ (afterUserPreset.currentPresetIndex, -1);

    // The counter is local while the processor belongs to the fixture and outlives it, so each
    // registration must be undone before the body ends.
    for (const auto& spec : tamborel::parameterTable())
        processor.apvts.removeParameterListener (spec.id, &counter);
}

TEST_F (PresetManagerTest, PresetFolderIsCreatedWhenMissing)
{
    PresetManager fresh (processor);
    EXPECT_EQ (fresh.currentPresetName, "Default");
    EXPECT_EQ (fresh.currentPresetIndex, -1);
    EXPECT_TRUE (fresh.factoryPresets.empty());
    // Construction alone neither fills the factory list nor picks a folder; both take a separate
    // call, as in SetUp.
    EXPECT_EQ (fresh.presetFolder, juce::File());
    EXPECT_EQ (PresetManager::defaultPresetFolder().getFileName(), "RERovuvaz Presets");

    // Neither parent folder exists yet, so this also checks that the whole chain is created.
    const auto nested = folder.getChildFile ("a/b/RERovuvaz Presets");
    fresh.usePresetFolder (nested);
    EXPECT_TRUE (nested.isDirectory());
    EXPECT_EQ (fresh.presetFolder, nested);

    // A folder that cannot be made is ignored; its path still serves.
    const auto blocked = write ("blocker", "x").getChildFile ("RERovuvaz Presets");
    // The parent is a regular file, so no folder can be created under it.
    fresh.usePresetFolder (blocked);
    EXPECT_EQ (fresh.presetFolder, blocked);
    EXPECT_FALSE (blocked.exists());
}
