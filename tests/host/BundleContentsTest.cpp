// What the built bundles carry for a host and a musician: the manual that the
// window's "Manual" and "Help" open, found from each format's binary as the
// loaded plug-in finds it, the licences, the build's version, and the one
// program a host lists.

#include "HostTestSupport.h"
#include "RenderHost.h"
#include "editor/ShippedManual.h"

#include <gtest/gtest.h>

#include <regex>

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
        // "Help" opens the page beside the manual that forwards to its section,
        // by a plain address that no opener can cut short.
        EXPECT_EQ (helpPage.getLocalFile().getFullPathName(), manual.getSiblingFile (tamborel::manual::helpPageName).getFullPathName());
        EXPECT_FALSE (pages.help.containsChar ('#')) << pages.help;
        const auto home = juce::String (artefact.bundle).isEmpty() ? binary.getParentDirectory() : juce::File (artefact.bundle);
        EXPECT_TRUE (manual.isAChildOf (home)) << "the manual travels inside the bundle: " << manual.getFullPathName();

        // The section "Help" reaches is there, and the pages need nothing from outside.
        EXPECT_TRUE (manual.loadFileAsString().contains ("id=\"getting-help\""));
        for (const auto& page : { manual, helpPage.getLocalFile() })
        {
            const auto text = page.loadFileAsString();
            EXPECT_TRUE (text.isNotEmpty()) << page.getFullPathName();
            for (const char* outsideFetch : { "<script", "<link", "src=\"http", "url(http", "@import" })
                EXPECT_FALSE (text.containsIgnoreCase (outsideFetch)) << page.getFileName() << ": " << outsideFetch;
        }
    }
}

namespace
{
juce::File onPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (program); candidate.existsAsFile())
            return candidate;
    return {};
}

juce::String shellWord (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

void writeScratchFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n")) << file.getFullPathName();
}
} // namespace

// "Help" reaches the manual's "Getting help" section whatever opens it. The
// framework hands the address to xdg-open, whose generic path (every desktop
// it does not pass to gio, kde-open or exo-open) gives the browser a local
// file's path alone: the #section of an address is lost on the way. Here a
// stand-in browser, the default for HTML in a scratch home, records what it is
// given, and the page it gets must lead to that section.
TEST (BuiltBundles, HelpReachesGettingHelpThroughXdgOpensGenericPath)
{
    const auto xdgOpen = onPath ("xdg-open");
    ASSERT_TRUE (xdgOpen.existsAsFile()) << "xdg-open (Debian package xdg-utils) is missing";
    ASSERT_TRUE (onPath ("file").existsAsFile()) << "file, which xdg-open's generic path asks for a file's type, is missing";

    const tamborel::hosttest::ScratchFolder scratch;
    const auto home = scratch.file ("home");
    const auto received = scratch.file ("received");
    const auto browser = scratch.file ("browser");
    writeScratchFile (browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" >" + shellWord (received.getFullPathName()) + "\n");
    ASSERT_TRUE (browser.setExecutePermission (true));
    writeScratchFile (home.getChildFile (".local/share/applications/stand-in-browser.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=" + browser.getFullPathName() + " %U\nMimeType=text/html;\n");
    writeScratchFile (home.getChildFile (".config/mimeapps.list"), "[Default Applications]\ntext/html=stand-in-browser.desktop\n");

    // A session of no desktop xdg-open knows, on a display (the generic path
    // asks a file's type only then; it never connects to it), with the scratch
    // home's registration and none of the system's. Should the registration
    // not be found, the last resort is $BROWSER: the same stand-in, marked.
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    const juce::StringArray session {
        "PATH=" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"),
        "HOME=" + home.getFullPathName(),
        "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
        "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
        "XDG_CONFIG_DIRS=" + scratch.file ("no-system-config").getFullPathName(),
        "XDG_DATA_DIRS=" + scratch.file ("no-system-data").getFullPathName(),
        "XDG_CURRENT_DESKTOP=X-Generic",
        "DISPLAY=" + (display.isNotEmpty() ? display : juce::String (":0")),
        "BROWSER=" + browser.getFullPathName() + " --reached-through-BROWSER %s",
    };
    juce::String inSession = "env -i";
    for (const auto& variable : session)
        inSession << ' ' << shellWord (variable);
    inSession << ' ';

    for (const auto& artefact : artefacts)
    {
        SCOPED_TRACE (artefact.name);
        const auto pages = tamborel::manual::pagesFor (artefact.binary(), {}, {});
        const auto manual = juce::URL (pages.manual).getLocalFile();
        ASSERT_TRUE (manual.existsAsFile()) << pages.manual;

        // The framework's launchInDefaultBrowser() runs xdg-open on the address
        // (and, should that fail, real browsers, which a test must not start).
        received.deleteFile();
        const auto run = tamborel::hosttest::runProgram (xdgOpen.getFullPathName(), { pages.help }, inSession);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        juce::StringArray given;
        received.readLines (given);
        given.removeEmptyStrings();
        ASSERT_EQ (given.size(), 1) << "the stand-in browser was given: " << given.joinIntoString (" | ");

        // What the browser opens: a page of the bundle, by its path.
        const auto opened = juce::File::createFileWithoutCheckingPath (given[0]);
        ASSERT_TRUE (juce::File::isAbsolutePath (given[0]) && opened.existsAsFile()) << given[0];
        EXPECT_EQ (opened.getParentDirectory().getFullPathName(), manual.getParentDirectory().getFullPathName());

        // It forwards at once to the manual beside it, at the section on reporting a problem.
        const auto text = opened.loadFileAsString().toStdString();
        static const std::regex refresh (R"re(<meta\s+http-equiv="refresh"\s+content="0;\s*url=([^"#]+)#([^"]+)")re", std::regex::icase);
        std::smatch target;
        ASSERT_TRUE (std::regex_search (text, target, refresh)) << opened.getFullPathName() << " forwards nowhere";
        EXPECT_EQ (opened.getSiblingFile (target[1].str()).getFullPathName(), manual.getFullPathName());
        EXPECT_EQ (target[2].str(), tamborel::manual::gettingHelpAnchor);
        EXPECT_TRUE (manual.loadFileAsString().contains ("id=\"" + juce::String (target[2].str()) + "\""));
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
