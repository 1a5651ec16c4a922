// The plug-in's own editor as hosts show it: the render host opens the built
// VST3 and LV2 editors in a window on the X server (a private Xvfb when the
// run has no display) and writes pictures of them, which are checked by pixel
// probes; and the Standalone application starts with a null audio device and
// shows its window.

#include "HostTestSupport.h"
#include "WindowCapture.h"
#include "support/WindowPixelProbes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tamborel::hosttest;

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
        cases.push_back ({ format, 800, 600, 1 });
        cases.push_back ({ format, 1600, 1200, 3 });
    }
    return cases;
}

class EditorScreenshot : public testing::TestWithParam<ScreenshotCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (tamborel::x11::ensureServer()) << "no X server and no Xvfb to start"; }
};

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

class ModulePopupScreenshot : public testing::TestWithParam<ModulePopupCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (tamborel::x11::ensureServer()) << "no X server and no Xvfb to start"; }
};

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

TEST (ModulePopupScreenshotErrors, ModuleNeedsAScreenshotAndAnIndexUpTo23)
{
    const auto& plugin = builtFormats().front().bundle;
    for (const auto& arguments : { juce::StringArray { "--plugin", plugin, "--list-parameters", "--module", "3" },
                                   juce::StringArray { "--plugin", plugin, "--screenshot", "x.png", "--module", "24" },
                                   juce::StringArray { "--plugin", plugin, "--screenshot", "x.png", "--module", "-1" } })
    {
        const auto run = runRender (arguments);
        EXPECT_NE (run.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_TRUE (run.err.contains ("--module")) << run.err;
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());
}

TEST (EditorScreenshotErrors, SizeWithoutScreenshotIsRefused)
{
    const auto run = runRender ({ "--plugin", builtFormats().front().bundle, "--list-parameters", "--size", "800x600" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.err.contains ("--size")) << run.err;

    const auto malformed = runRender ({ "--plugin", builtFormats().front().bundle, "--screenshot", "x.png", "--size", "800by600" });
    EXPECT_NE (malformed.exitCode, 0);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());
}

TEST (StandaloneHost, StartsWithANullAudioDeviceAndShowsItsWindow)
{
    ASSERT_TRUE (tamborel::x11::ensureServer());
    ASSERT_TRUE (tamborel::x11::prepareServer());

    // A scratch home whose ALSA default is a null device: no sound card needed,
    // and the application's settings file lands there too.
    ScratchFolder home;
    ASSERT_TRUE (home.file (".asoundrc").replaceWithText ("pcm.!default { type null }\nctl.!default { type hw card 0 }\n"));

    juce::ChildProcess application;
    ASSERT_TRUE (application.start (juce::StringArray { "/usr/bin/env", "HOME=" + home.folder.getFullPathName(), TAMBOREL_STANDALONE_BINARY }, 0));

    unsigned long window = 0;
    for (int attempt = 0; attempt < 100 && window == 0 && application.isRunning(); ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        window = tamborel::x11::findWindowNamed ("Tamborel");
    }
    ASSERT_NE (window, 0u) << "no window named Tamborel appeared; "
                           << (application.isRunning() ? "still running" : "exited with " + juce::String (application.getExitCode()));

    // Give it time to draw, and to fail if it were going to.
    tamborel::x11::Picture picture;
    for (int attempt = 0; attempt < 30; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        picture = tamborel::x11::captureWindow (window);
        if (! picture.empty() && std::any_of (picture.argb.begin(), picture.argb.end(), [&] (auto p) { return p != picture.argb.front(); }))
            break;
    }
    EXPECT_TRUE (application.isRunning());
    ASSERT_FALSE (picture.empty());
    EXPECT_GE (picture.width, 400);
    EXPECT_GE (picture.height, 300);
    EXPECT_TRUE (std::any_of (picture.argb.begin(), picture.argb.end(), [&] (auto p) { return p != picture.argb.front(); }))
        << "the window shows one flat colour";

    application.kill();
}
