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
