// The plug-in's own editor as hosts show it: the render host opens the built
// VST3 and LV2 editors in a window on the X server (a private Xvfb when the
// run has no display) and writes pictures of them, which are checked by pixel
// probes; and the Standalone application starts with a null audio device and
// shows its window.

#include "HostTestSupport.h"
#include "WindowCapture.h"
#include "editor/DesignSpace.h"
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
class EditorGestures : public testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (tamborel::x11::ensureServer()) << "no X server and no Xvfb to start"; }
};

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, EditorGestures, testing::ValuesIn (builtFormats()),
                          [] (const testing::TestParamInfo<Format>& info) { return std::string (info.param.name); });

juce::String listedValue (const std::vector<ListedParameter>& listing, const juce::String& id)
{
    for (const auto& parameter : listing)
        if (hostIdMatches (parameter.id, id))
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
TEST_P (EditorGestures, PresetFromThePresetBarAndAHoveredValueLabel)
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

TEST (EditorScreenshotErrors, SizeWithoutScreenshotIsRefused)
{
    const auto run = runRender ({ "--plugin", builtFormats().front().bundle, "--list-parameters", "--size", "800x600" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.err.contains ("--size")) << run.err;

    const auto malformed = runRender ({ "--plugin", builtFormats().front().bundle, "--screenshot", "x.png", "--size", "800by600" });
    EXPECT_NE (malformed.exitCode, 0);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());

    // The editor gestures are refused before anything loads when they name
    // no factory preset or no control with a value label.
    struct Case
    {
        juce::StringArray arguments;
        const char* named;
    };
    const Case cases[] {
        { { "--list-parameters", "--preset", "3" }, "--preset" },
        { { "--screenshot", "x.png", "--preset", "0" }, "--preset" },
        { { "--screenshot", "x.png", "--preset", "111" }, "--preset" },
        { { "--screenshot", "x.png", "--preset", "2.5" }, "--preset" },
        { { "--screenshot", "x.png", "--hover", "gateAttack" }, "--hover" },
        { { "--screenshot", "x.png", "--hover", "stutterTimeFree" }, "--hover" },
        { { "--list-parameters", "--hover", "mix" }, "--hover" },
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
