// What the built bundles carry for a host and a musician: the manual that the
// window's "Manual" and "Help" open, found from each format's binary as the
// loaded plug-in finds it, the licences, the build's version, and the one
// program a host lists.

#include "HostTestSupport.h"
#include "RenderHost.h"
#include "editor/ShippedManual.h"

#include <gtest/gtest.h>

namespace
{
struct BuiltArtefact
{
    const char* name;
    const char* bundle; // the folder the manual must stay inside
    juce::File (*binary)(); // what the format loads, as the running plug-in sees itself
};

juce::File onlySharedLibraryIn (const juce::File& folder)
{
    const auto libraries = folder.findChildFiles (juce::File::findFiles, true, "*.so");
    EXPECT_EQ (libraries.size(), 1) << folder.getFullPathName();
    return libraries.isEmpty() ? juce::File() : libraries.getFirst();
}

const BuiltArtefact artefacts[] {
    { "VST3", TAMBOREL_VST3_BUNDLE, [] { return onlySharedLibraryIn (juce::File (TAMBOREL_VST3_BUNDLE).getChildFile ("Contents")); } },
    { "LV2", TAMBOREL_LV2_BUNDLE, [] { return onlySharedLibraryIn (juce::File (TAMBOREL_LV2_BUNDLE)); } },
    { "Standalone", "", [] { return juce::File (TAMBOREL_STANDALONE_BINARY); } },
};
} // namespace

TEST (BuiltBundles, EachFormatOpensItsOwnShippedManualFromManualAndHelp)
{
    for (const auto& artefact : artefacts)
    {
        SCOPED_TRACE (artefact.name);
        const auto binary = artefact.binary();
        ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();

        const auto pages = tamborel::manual::pagesFor (binary, {}, {});
        const juce::URL manualPage (pages.manual), helpPage (pages.help);
        ASSERT_TRUE (manualPage.isLocalFile()) << pages.manual;
        ASSERT_TRUE (helpPage.isLocalFile()) << pages.help;

        const auto manual = manualPage.getLocalFile();
        EXPECT_TRUE (manual.existsAsFile()) << manual.getFullPathName();
        EXPECT_EQ (helpPage.getLocalFile(), manual);
        EXPECT_TRUE (pages.help.endsWith ("#getting-help")) << pages.help;
        const auto home = juce::String (artefact.bundle).isEmpty() ? binary.getParentDirectory() : juce::File (artefact.bundle);
        EXPECT_TRUE (manual.isAChildOf (home)) << "the manual travels inside the bundle: " << manual.getFullPathName();

        // The section "Help" opens is there, and the page needs nothing from outside.
        const auto text = manual.loadFileAsString();
        EXPECT_TRUE (text.contains ("id=\"getting-help\""));
        for (const char* outsideFetch : { "<script", "<link", "src=\"http", "url(http", "@import" })
            EXPECT_FALSE (text.containsIgnoreCase (outsideFetch)) << outsideFetch;
    }
}

// Whoever is handed only a bundle (or the Standalone) gets the licences with
// it: Tamborel's, and that of the font its binary embeds, as in the source.
TEST (BuiltBundles, EachFormatCarriesTheLicences)
{
    const juce::File source (TAMBOREL_SOURCE_DIR);
    const juce::File licences[] { source.getChildFile ("LICENSE"), source.getChildFile ("resources/fonts/LICENSE-Inter.txt") };
    for (const auto& artefact : artefacts)
    {
        SCOPED_TRACE (artefact.name);
        const auto binary = artefact.binary();
        const auto home = juce::String (artefact.bundle).isEmpty() ? binary.getParentDirectory() : juce::File (artefact.bundle);
        for (const auto& licence : licences)
        {
            SCOPED_TRACE (licence.getFileName());
            ASSERT_TRUE (licence.existsAsFile());
            const auto copies = home.findChildFiles (juce::File::findFiles, true, licence.getFileName());
            ASSERT_EQ (copies.size(), 1) << "in " << home.getFullPathName();
            EXPECT_TRUE (copies.getFirst().hasIdenticalContentTo (licence)) << copies.getFirst().getFullPathName();
        }
    }
}

// The build's version: the project's, then the commit when built from a clone
// (cmake/TamborelVersion.cmake). The VST3's factory gives it to hosts, which
// show it as the plug-in's version, and the render host prints it. (The LV2
// description's revision: Lv2DescriptionTest.)
TEST (BuiltBundles, TheVst3AndTheRenderHostReportTheBuildsVersion)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto version = juce::File (TAMBOREL_VERSION_FILE).loadFileAsString().trim();
    const juce::String projectVersion (TAMBOREL_PROJECT_VERSION);
    // Built from a clone whenever git reads the source as the top of one (its
    // folder within the clone is then empty); when git cannot, the build says so.
    const juce::File source (TAMBOREL_SOURCE_DIR);
    const auto clone = tamborel::hosttest::runProgram ("git", { "-C", source.getFullPathName(), "rev-parse", "--show-prefix" });
    if (clone.exitCode == 0 && clone.out.trim().isEmpty())
    {
        const auto commit = version.fromFirstOccurrenceOf (projectVersion + "+g", false, false).upToFirstOccurrenceOf (".", false, false);
        EXPECT_TRUE (version.startsWith (projectVersion + "+g")) << version;
        EXPECT_EQ (commit.length(), 12) << version;
        EXPECT_TRUE (commit.containsOnly ("0123456789abcdef")) << version;
        EXPECT_TRUE (version.endsWith (commit) || version.endsWith (commit + ".dirty")) << version;
    }
    else
    {
        EXPECT_EQ (version, projectVersion) << "built without git";
    }

    const auto run = tamborel::hosttest::runRender ({ "--version" });
    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.out, "Tamborel " + version + "\n");

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> types;
    vst3.findAllTypesForFile (types, TAMBOREL_VST3_BUNDLE);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->version, version);
}

// The LV2 publishes its programs as presets in the bundle, which the
// framework's LV2 hosting lists as programs. (Its VST3 hosting reads a program
// list only through a program-change parameter, which a plug-in of one program
// does not publish; the VST3's list takes its name from the same processor
// call that the unit tests check.)
TEST (BuiltBundles, TheLv2ListsOneProgramNamedDefault)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::String error;
    auto session = tamborel::render::PluginSession::load (juce::File (TAMBOREL_LV2_BUNDLE), 48000.0, 512, 2, error);
    ASSERT_NE (session, nullptr) << error;
    auto& plugin = session->getInstance();
    EXPECT_EQ (plugin.getNumPrograms(), 1);
    EXPECT_EQ (plugin.getProgramName (0), "Default");
}
