// The plug-in's own editor as hosts show it: the render host opens the built
// VST3 and LV2 editors in a window on the X server (a private Xvfb when the
// run has no display) and writes pictures of them, which are checked by pixel
// probes; and the Standalone application starts with a null audio device and
// shows its window.

#include "HostTestSupport.h"
#include "WindowCapture.h"
#include "controls/DesignSpace.h"
#include "editor/EditorLayout.h"
#include "support/WindowPixelProbes.h"

#include <TamborelFactoryPresetList.h>
#include <gtest/gtest.h>

#include <set>

using namespace tamborel::hosttest;

namespace
{
/** Host cases that open the plug-in's editor on the display. */
template <typename Case>
class OnDisplay : public testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (tamborel::x11::ensureServer()) << "no X server and no Xvfb to start"; }
};
} // namespace

namespace
{
struct ScreenshotCase
{
    Format format;
    int width, height, page;
};

void PrintTo (const ScreenshotCase& c, std::ostream* out)
{
    *out << c.format.name << ' ' << c.width << 'x' << c.height << " page " << c.page;
}

std::vector<ScreenshotCase> screenshotCases()
{
    std::vector<ScreenshotCase> cases;
    for (const auto& format : builtFormats())
    {
        cases.push_back ({ format, 400, 300, 2 });
        cases.push_back ({ format, 800, 600, 1 });
        cases.push_back ({ format, 1600, 1200, 3 });
    }
    return cases;
}

class EditorScreenshot : public OnDisplay<ScreenshotCase> {};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, EditorScreenshot, testing::ValuesIn (screenshotCases()),
                          [] (const testing::TestParamInfo<ScreenshotCase>& info)
                          {
                              const auto& c = info.param;
                              return std::string (c.format.name) + "_" + std::to_string (c.width) + "x" + std::to_string (c.height);
                          });
} // namespace

TEST_P (EditorScreenshot, ShowsEveryControlOverItsArtwork)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    const auto picture = scratch.file ("editor.png");

    const auto run = runRender ({ "--plugin", c.format.bundle, "--screenshot", picture.getFullPathName(),
                                  "--size", juce::String (c.width) + "x" + juce::String (c.height), "--page", juce::String (c.page) });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);

    const auto faults = tamborel::test::windowPixelFaults (image);
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

namespace
{
class EditorGesturesScreenshot : public OnDisplay<Format> {};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, EditorGesturesScreenshot, testing::ValuesIn (builtFormats()),
                          [] (const testing::TestParamInfo<Format>& info) { return std::string (info.param.name); });

juce::String listedValue (const std::vector<ListedParameter>& listing, const juce::String& id)
{
    for (const auto& parameter : listing)
        if (parameter.id == id)
            return parameter.value;
    return "(missing)";
}

/** Share of the pixels in `area` that differ clearly between two pictures. */
float changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0, total = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++total)
            if (std::abs (a.getPixelAt (x, y).getPerceivedBrightness() - b.getPixelAt (x, y).getPerceivedBrightness()) > 0.25f)
                ++changed;
    return total > 0 ? (float) changed / (float) total : 0.0f;
}
} // namespace

// A factory preset applied through the editor's preset bar shows its name and
// changes the plug-in's parameters; the hovered knob (on another page, reached
// with the page buttons) shows its value label.
TEST_P (EditorGesturesScreenshot, PresetFromThePresetBarAndAHoveredValueLabel)
{
    const auto& format = GetParam();
    ScratchFolder scratch;
    const auto plain = scratch.file ("plain.png");
    const auto worked = scratch.file ("worked.png");

    const auto before = runRender ({ "--plugin", format.bundle, "--screenshot", plain.getFullPathName(), "--page", "7", "--list-parameters" });
    ASSERT_EQ (before.exitCode, 0) << before.err;
    const auto after = runRender ({ "--plugin", format.bundle, "--screenshot", worked.getFullPathName(), "--preset", "12",
                                    "--hover", "delayTime", "--list-parameters" });
    ASSERT_EQ (after.exitCode, 0) << after.err;

    const auto listedBefore = parseListing (before.out);
    const auto listedAfter = parseListing (after.out);
    ASSERT_EQ (listedBefore.size(), listedAfter.size());
    EXPECT_EQ (listedAfter.size(), 278u);
    EXPECT_EQ (listedValue (listedAfter, "currentPresetIndex").getIntValue(), 11);
    EXPECT_EQ (listedValue (listedAfter, "pageNum").getIntValue(), 7);
    int changed = 0;
    for (size_t i = 0; i < listedAfter.size(); ++i)
        if (listedAfter[i].value != listedBefore[i].value)
            ++changed;
    EXPECT_GE (changed, 5) << "the preset changed too few parameters";

    const auto a = juce::ImageFileFormat::loadFrom (plain);
    const auto b = juce::ImageFileFormat::loadFrom (worked);
    ASSERT_TRUE (a.isValid() && b.isValid());
    ASSERT_EQ (a.getBounds(), b.getBounds());
    const auto space = DesignSpace::forWindow (a.getWidth(), a.getHeight());

    // The name field shows the preset's name in place of "Default".
    EXPECT_GT (changedShare (a, b, space.place (EditorLayout::presetComboBox).reduced (4)), 0.03f);

    // The value label of the delay time: a box below the knob, left of it.
    const auto knob = EditorLayout::moduleMainKnobs[1];
    const auto label = space.place ({ knob.x - knob.width, knob.y + 1.2f * knob.height, 2.0f * knob.width, 20.0f });
    EXPECT_GT (changedShare (a, b, label), 0.1f);
    // Nothing else in the module row moved but the six knobs.
    EXPECT_LT (changedShare (a, b, space.place ({ 0.0f, 420.0f, 100.0f, 40.0f })), 0.01f);
}

// Freeze switched on with the editor's button shows on the button.
TEST_P (EditorGesturesScreenshot, FreezeButtonShowsItsOnState)
{
    const auto& format = GetParam();
    ScratchFolder scratch;
    const auto plain = scratch.file ("plain.png");
    const auto frozen = scratch.file ("frozen.png");

    const auto before = runRender ({ "--plugin", format.bundle, "--screenshot", plain.getFullPathName() });
    ASSERT_EQ (before.exitCode, 0) << before.err;
    const auto after = runRender ({ "--plugin", format.bundle, "--screenshot", frozen.getFullPathName(), "--freeze" });
    ASSERT_EQ (after.exitCode, 0) << after.err;

    const auto a = juce::ImageFileFormat::loadFrom (plain);
    const auto b = juce::ImageFileFormat::loadFrom (frozen);
    ASSERT_TRUE (a.isValid() && b.isValid());
    ASSERT_EQ (a.getBounds(), b.getBounds());
    const auto space = DesignSpace::forWindow (a.getWidth(), a.getHeight());
    EXPECT_GT (changedShare (a, b, space.place (EditorLayout::freezeButton)), 0.2f);
    // The robot's button beside it stays as it was.
    EXPECT_LT (changedShare (a, b, space.place (EditorLayout::aiGenButton)), 0.001f);
}

namespace
{
/** Where the window shows a short message, on the line under the pattern
    view between the two big knobs. */
constexpr EditorLayout::DesignRect statusLine { 300.0f, 250.0f, 200.0f, 30.0f };
} // namespace

// A preset file loaded with the burger menu's "Load Preset", its file chooser
// answered by the render host, takes over the parameters and puts its name in
// the preset box; a file that is no preset changes nothing, and the window
// says why on its message line.
TEST_P (EditorGesturesScreenshot, LoadPresetFromTheBurgerMenu)
{
    const auto& format = GetParam();
    ScratchFolder scratch;
    const auto plain = scratch.file ("plain.png");
    const auto before = runRender ({ "--plugin", format.bundle, "--screenshot", plain.getFullPathName(), "--size", "800x600",
                                     "--list-parameters" });
    ASSERT_EQ (before.exitCode, 0) << before.err;
    const auto a = juce::ImageFileFormat::loadFrom (plain);
    ASSERT_TRUE (a.isValid());
    const auto space = DesignSpace::forWindow (a.getWidth(), a.getHeight());
    const auto presetBox = space.place (EditorLayout::presetComboBox).reduced (4);
    const auto messageLine = space.place (statusLine);

    struct Case
    {
        const char* fileName;
        const char* content;
        const char* printed; // after the file's path
        bool loads;
    };
    const Case cases[] {
        { "bright room.tmbp",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>\n  <PARAM id=\"mix\" value=\"25\"/>\n"
          "  <PARAM id=\"input\" value=\"-6\"/>\n  <PARAM id=\"gateFollow\" value=\"1\"/>\n</PARAMETERS>\n",
          ": the plug-in now holds its settings", true },
        { "bad.tmbp", "hello, not a preset\n", " was not loaded: the settings are unchanged", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto preset = scratch.file (c.fileName);
        ASSERT_TRUE (preset.replaceWithText (c.content));
        const auto picture = scratch.file (preset.getFileNameWithoutExtension() + ".png");

        const auto after = runRender ({ "--plugin", format.bundle, "--screenshot", picture.getFullPathName(), "--size", "800x600",
                                        "--load-preset", preset.getFullPathName(), "--list-parameters" });
        ASSERT_EQ (after.exitCode, 0) << after.err;
        const auto expectedLine = (c.loads ? "loaded " : "") + preset.getFullPathName() + c.printed;
        EXPECT_TRUE (after.out.contains (expectedLine)) << after.out.substring (0, 300);

        const auto listedBefore = parseListing (before.out);
        const auto listedAfter = parseListing (after.out);
        ASSERT_EQ (listedAfter.size(), listedBefore.size());
        if (c.loads)
        {
            EXPECT_NEAR (listedValue (listedAfter, "mix").getDoubleValue(), 25.0, 0.01);
            EXPECT_NEAR (listedValue (listedAfter, "input").getDoubleValue(), -6.0, 0.01);
            EXPECT_EQ (listedValue (listedAfter, "gateFollow"), "Refresh");
        }
        else
        {
            for (size_t i = 0; i < listedAfter.size(); ++i)
                EXPECT_EQ (listedAfter[i].value, listedBefore[i].value) << listedAfter[i].name;
        }

        const auto b = juce::ImageFileFormat::loadFrom (picture);
        ASSERT_TRUE (b.isValid());
        ASSERT_EQ (a.getBounds(), b.getBounds());
        // The file's name in place of "Default", or the reason on the message line.
        EXPECT_EQ (changedShare (a, b, presetBox) > 0.03f, c.loads) << changedShare (a, b, presetBox);
        EXPECT_EQ (changedShare (a, b, messageLine) > 0.03f, ! c.loads) << changedShare (a, b, messageLine);
    }
}

namespace
{
struct ModulePopupCase
{
    Format format;
    int module;
    int width, height;
};

void PrintTo (const ModulePopupCase& c, std::ostream* out)
{
    *out << c.format.name << " module " << c.module << ' ' << c.width << 'x' << c.height;
}

std::vector<ModulePopupCase> modulePopupCases()
{
    std::vector<ModulePopupCase> cases;
    for (const auto& format : builtFormats())
        cases.push_back ({ format, cases.empty() ? 19 : 23, cases.empty() ? 800 : 1200, cases.empty() ? 600 : 900 });
    return cases;
}

class ModulePopupScreenshot : public OnDisplay<ModulePopupCase> {};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, ModulePopupScreenshot, testing::ValuesIn (modulePopupCases()),
                          [] (const testing::TestParamInfo<ModulePopupCase>& info)
                          { return std::string (info.param.format.name) + "_module" + std::to_string (info.param.module); });
} // namespace

// The render host turns to the module's page and clicks its gear through the
// X server, as a user's mouse would; the picture must show the open popup.
TEST_P (ModulePopupScreenshot, GearOpensTheModulesPopup)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    const auto picture = scratch.file ("popup.png");

    const auto run = runRender ({ "--plugin", c.format.bundle, "--screenshot", picture.getFullPathName(), "--size",
                                  juce::String (c.width) + "x" + juce::String (c.height), "--module", juce::String (c.module) });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());

    const auto s = (float) c.width / 800.0f;
    const auto at = [&] (float x, float y) { return juce::Point<int> ((int) (x * s), (int) (y * s)); };
    const auto area = [&] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h).transformedBy (juce::AffineTransform::scale (s)).toNearestInt(); };

    // The white panel over a shaded window, the main window's controls gone.
    EXPECT_GT (tamborel::test::brightnessOf (image, at (170.0f, 300.0f)), 0.9f);
    EXPECT_LT (tamborel::test::brightnessOf (image, at (80.0f, 80.0f)), 0.35f);
    EXPECT_LT (tamborel::test::brightnessOf (image, at (700.0f, 520.0f)), 0.35f);
    // The title's letters, and the track of the first slider row (row 1).
    EXPECT_GT (tamborel::test::darkShareOf (image, area (275.0f, 150.0f, 250.0f, 24.0f)), 0.05f);
    EXPECT_GT (tamborel::test::darkShareOf (image, area (320.0f, 225.0f, 160.0f, 30.0f)), 0.01f);
    // No row below the module's last one.
    EXPECT_EQ (tamborel::test::darkShareOf (image, area (180.0f, 400.0f, 440.0f, 5.0f)), 0.0f);
}

// Every editor gesture in one run, each in its turn: the preset from the
// preset bar, a description generated from, then the module popup over the
// page the host asked for.
TEST (CombinedGesturesScreenshot, PresetDescriptionAndModulePopupInOneRun)
{
    ScratchFolder scratch;
    const auto picture = scratch.file ("all.png");
    const auto run = runRender ({ "--plugin", builtFormats().front().bundle, "--screenshot", picture.getFullPathName(), "--size", "1200x900",
                                  "--page", "2", "--preset", "12", "--describe", "a bright plate", "--module", "23", "--list-parameters" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    // The description's changes come first, then the whole listing.
    const auto listed = parseListing (run.out);
    EXPECT_GT (listed.size(), 278u + 3u) << run.out;
    EXPECT_EQ (listedValue (listed, "currentPresetIndex").getIntValue(), 11);
    EXPECT_EQ (listedValue (listed, "pageNum").getIntValue(), 8);

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (tamborel::test::brightnessOf (image, { 255, 450 }), 0.9f) << "no module popup";
    EXPECT_LT (tamborel::test::brightnessOf (image, { 120, 120 }), 0.35f);
}

TEST (EditorScreenshotErrors, SizeWithoutScreenshotIsRefused)
{
    const auto run = runRender ({ "--plugin", builtFormats().front().bundle, "--list-parameters", "--size", "800x600" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.err.contains ("--size")) << run.err;

    const auto malformed = runRender ({ "--plugin", builtFormats().front().bundle, "--screenshot", "x.png", "--size", "800by600" });
    EXPECT_NE (malformed.exitCode, 0);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());

    // The editor gestures are refused before anything loads when they name
    // no factory preset (the one after the table's last among them), no
    // control with a value label, no module or no description, or cannot
    // show together.
    struct Case
    {
        juce::StringArray arguments;
        const char* named;
    };
    const Case cases[] {
        { { "--list-parameters", "--preset", "3" }, "--preset" },
        { { "--screenshot", "x.png", "--preset", "0" }, "--preset" },
        { { "--screenshot", "x.png", "--preset", juce::String (TamborelPresetData::numFactoryPresets + 1) }, "--preset" },
        { { "--screenshot", "x.png", "--preset", "2.5" }, "--preset" },
        { { "--screenshot", "x.png", "--hover", "gateAttack" }, "--hover" },
        { { "--screenshot", "x.png", "--hover", "stutterTimeFree" }, "--hover" },
        { { "--list-parameters", "--hover", "mix" }, "--hover" },
        { { "--list-parameters", "--module", "3" }, "--module" },
        { { "--screenshot", "x.png", "--module", "24" }, "--module" },
        { { "--screenshot", "x.png", "--module", "-1" }, "--module" },
        { { "--screenshot", "x.png", "--module", "3", "--hover", "mix" }, "--module" },
        { { "--list-parameters", "--describe", "plate" }, "--describe apply to --screenshot only" },
        { { "--screenshot", "x.png", "--describe", "  " }, "--describe needs a description" },
        { { "--screenshot", "x.png", "--describe" }, "--describe needs a value" },
        { { "--screenshot", "x.png", "--load-preset", "no such preset.tmbp" }, "--load-preset needs an existing file" },
        { { "--screenshot", "x.png", "--load-preset" }, "--load-preset needs a value" },
    };
    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        arguments.insert (0, builtFormats().front().bundle);
        arguments.insert (0, "--plugin");
        const auto refused = runRender (arguments);
        EXPECT_EQ (refused.exitCode, 2) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (refused.err.contains (c.named)) << refused.err;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());
    }
}

TEST (StandaloneHost, StartsWithANullAudioDeviceAndShowsItsWindow)
{
    expectWindowLabel();
    ASSERT_TRUE (tamborel::x11::ensureServer());
    ASSERT_TRUE (tamborel::x11::prepareServer());

    // A scratch home whose ALSA default is a null device: no sound card needed,
    // and the application's settings file lands there too.
    ScratchFolder home;
    ASSERT_TRUE (home.file (".asoundrc").replaceWithText ("pcm.!default { type null }\nctl.!default { type hw card 0 }\n"));

    juce::ChildProcess application;
    ASSERT_TRUE (application.start (juce::StringArray { "/usr/bin/env", "HOME=" + home.folder.getFullPathName(), TAMBOREL_STANDALONE_BINARY }, 0));

    const auto running = [&] { return application.isRunning(); };
    const auto window = tamborel::x11::waitForWindowNamed ("Tamborel", 15000, running);
    ASSERT_NE (window, 0u) << "no window named Tamborel appeared; "
                           << (application.isRunning() ? "still running" : "exited with " + juce::String (application.getExitCode()));

    const auto drawn = [] (const tamborel::x11::Picture& picture) {
        return ! picture.empty() && std::any_of (picture.argb.begin(), picture.argb.end(), [&] (auto p) { return p != picture.argb.front(); });
    };
    const auto picture = tamborel::x11::waitForPicture ("Tamborel", 6000, drawn, running);
    EXPECT_TRUE (application.isRunning());
    ASSERT_FALSE (picture.empty());
    EXPECT_GE (picture.width, 400);
    EXPECT_GE (picture.height, 300);
    EXPECT_TRUE (std::any_of (picture.argb.begin(), picture.argb.end(), [&] (auto p) { return p != picture.argb.front(); }))
        << "the window shows one flat colour";

    application.kill();
}

// The description popup driven in the hosted editor with the display's own
// pointer and keyboard: the text typed, Generate pressed, the result applied.
class DescribedInEditorScreenshot : public OnDisplay<Format> {};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, DescribedInEditorScreenshot, testing::ValuesIn (builtFormats()),
                          [] (const testing::TestParamInfo<Format>& info) { return std::string (info.param.name); });

TEST_P (DescribedInEditorScreenshot, TypedDescriptionSetsItsParametersAndTheWindowShowsAgain)
{
    const auto& format = GetParam();
    ScratchFolder scratch;
    const auto picture = scratch.file ("described.png");

    // Quotes and an apostrophe reach the plug-in as typed: no shell in between.
    const auto run = runRender ({ "--plugin", format.bundle, "--screenshot", picture.getFullPathName(), "--describe", "a \"plate\" that's bright" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    // The popup closed itself after the result: the main window's controls are back.
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (tamborel::test::windowPixelFaults (image).joinIntoString ("\n"), "");

    const auto changed = parseListing (run.out);
    std::set<juce::String> names;
    for (const auto& parameter : changed)
        names.insert (parameter.name);
    // The values are drawn at random, and a draw can land on a default:
    // Reverb Tail's 2.00 about once in 200 runs. These three mixes start at
    // 0, and "plate" and "bright" always set each to at least 15.
    for (const auto* expected : { "Reverb Mix", "Lopass Mix", "Exciter Mix" })
        EXPECT_EQ (names.count (expected), 1u) << expected << " not among the changes:\n" << run.out;
    EXPECT_GE (changed.size(), 4u) << run.out;
}
