// The embedded editor artwork and label font: every image decodes at four
// times the design size, the font loads and draws, and each page puts a dark
// disc, track or slot under every control that draws light marks over it (knob
// pointers and arcs, progress bars, meter segments, slider thumbs) with light
// panel ground around them. The probes read the editor's own layout table.

#include "editor/EditorLayout.h"

#include "TamborelArtwork.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace
{
namespace Layout = EditorLayout;
using Layout::DesignRect;

// Design units times this give image pixels. A point at (400, 300) in the layout table lies at
// pixel (1600, 1200) of a 3200 by 2400 image.
constexpr int artworkScale = 4;

// Holds only pointers into the data compiled into the binary, so copying one is cheap and nothing
// is freed. The size has to travel with the pointer, because image bytes may contain zeros and
// carry no terminator.
struct EmbeddedImage
{
    const char* name;
    const char* data;
    int size;
    // Whether the decoded image is expected to have an alpha channel; the decode test checks it
    // both ways.
    bool transparent;
};

// The order matters: the page tests use one index for this table and for the decoded pages, and
// entry 0 is the reference the other pages are compared with.
const EmbeddedImage pageImages[] = {
    { "pageBackground1", TamborelArtworkData::pageBackground1_png, TamborelArtworkData::pageBackground1_pngSize, false },
    { "pageBackground2", TamborelArtworkData::pageBackground2_png, TamborelArtworkData::pageBackground2_pngSize, false },
    { "pageBackground3", TamborelArtworkData::pageBackground3_png, TamborelArtworkData::pageBackground3_pngSize, false },
    { "pageBackground4", TamborelArtworkData::pageBackground4_png, TamborelArtworkData::pageBackground4_pngSize, false },
    { "pageBackground5", TamborelArtworkData::pageBackground5_png, TamborelArtworkData::pageBackground5_pngSize, false },
    { "pageBackground6", TamborelArtworkData::pageBackground6_png, TamborelArtworkData::pageBackground6_pngSize, false },
    { "pageBackground7", TamborelArtworkData::pageBackground7_png, TamborelArtworkData::pageBackground7_pngSize, false },
    { "pageBackground8", TamborelArtworkData::pageBackground8_png, TamborelArtworkData::pageBackground8_pngSize, false },
};

const EmbeddedImage modulePopupImage { "fxModulePopupBackground", TamborelArtworkData::fxModulePopupBackground_png,
                                       TamborelArtworkData::fxModulePopupBackground_pngSize, true };
const EmbeddedImage generatorPopupImage { "aiGenPopupBackground", TamborelArtworkData::aiGenPopupBackground_png,
                                          TamborelArtworkData::aiGenPopupBackground_pngSize, true };

// Data that can't be decoded gives an invalid image rather than an exception, so a caller has to
// check isValid() before it relies on the size.
juce::Image decode (const EmbeddedImage& image) { return juce::ImageFileFormat::loadFrom (image.data, (size_t) image.size); }

/** The pixel under a design-unit point. */
juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    // The casts drop the fraction, so x = 612.5 reads column 2450 exactly and x = 9.4 reads column
    // 37. Outside the image JUCE returns transparent black, which hasTone would take for dark, so
    // points must stay within 800 by 600 design units.
    return image.getPixelAt ((int) (x * artworkScale), (int) (y * artworkScale));
}

enum class Tone
{
    dark,
    light
};

bool hasTone (juce::Colour colour, Tone tone)
{
    // Perceived brightness weighs red, green and blue and leaves alpha out. The two limits are far
    // apart on purpose of the test: a mid grey of about 0.5 is neither dark nor light and fails
    // whichever tone is expected.
    const float brightness = colour.getPerceivedBrightness();
    return tone == Tone::dark ? brightness < 0.25f : brightness > 0.85f;
}

// One point to sample, in design units, with the tone it must have. The text serves only to name
// the point when an expectation fails.
struct Probe
{
    std::string what;
    float x, y;
    Tone expected;
};

void addAlong (std::vector<Probe>& probes, const std::string& what, const DesignRect& r, float inset, Tone tone)
{
    for (float fraction : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        probes.push_back ({ what + " at " + std::to_string (fraction), r.x + inset + fraction * (r.width - 2.0f * inset), r.centreY(), tone });
}

/** Points that must be dark because a control draws white marks there, and
    points of panel ground next to them that must stay light. */
std::vector<Probe> pageProbes()
{
    std::vector<Probe> probes;

    const std::pair<const char*, DesignRect> timeKnobs[] = { { "stutter knob", Layout::stutterTimeKnob },
                                                             { "refresh knob", Layout::refreshTimeKnob } };
    for (const auto& [name, knob] : timeKnobs)
    {
        // The value arc runs just inside 0.95 of the radius, all round the sweep.
        const float arcRadius = knob.width * 0.5f * 0.93f;
        // The centre and three points on the arc stand for the whole disc. For a knob 60 wide the
        // arc points lie 27.9 from the centre, so a disc drawn too small or off centre leaves at
        // least one of them on light ground.
        probes.push_back ({ std::string (name) + " centre", knob.centreX(), knob.centreY(), Tone::dark });
        probes.push_back ({ std::string (name) + " arc at 9 o'clock", knob.centreX() - arcRadius, knob.centreY(), Tone::dark });
        probes.push_back ({ std::string (name) + " arc at 12 o'clock", knob.centreX(), knob.centreY() - arcRadius, Tone::dark });
        probes.push_back ({ std::string (name) + " arc at 3 o'clock", knob.centreX() + arcRadius, knob.centreY(), Tone::dark });
        probes.push_back ({ std::string (name) + " ground to the left", knob.x - 12.0f, knob.centreY(), Tone::light });
    }

    // The slots have the same rectangles on every page, which is why one list of probes serves all
    // eight backgrounds.
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto slotName = "slot " + std::to_string (slot);
        for (const auto& [name, knob] : { std::pair { "main knob", Layout::moduleMainKnobs[slot] }, std::pair { "mix knob", Layout::moduleMixKnobs[slot] } })
        {
            // The farthest point probed on a pointer, at nine tenths of the radius: 22.5 from the
            // centre for a knob 50 wide.
            const float pointerTip = knob.width * 0.5f * 0.9f;
            probes.push_back ({ slotName + " " + name + " centre", knob.centreX(), knob.centreY(), Tone::dark });
            probes.push_back ({ slotName + " " + name + " pointer at 12 o'clock", knob.centreX(), knob.centreY() - pointerTip, Tone::dark });
            probes.push_back ({ slotName + " " + name + " pointer at 3 o'clock", knob.centreX() + pointerTip, knob.centreY(), Tone::dark });
            probes.push_back ({ slotName + " " + name + " ground above", knob.centreX(), knob.y - 5.0f, Tone::light });
        }
        const auto& main = Layout::moduleMainKnobs[slot];
        const auto& mix = Layout::moduleMixKnobs[slot];
        // Halfway between the main knob's right edge and the mix knob's left edge, so it fails if
        // either dark disc spreads far into the gap.
        probes.push_back ({ slotName + " ground between the knobs", (main.right() + mix.x) * 0.5f, main.centreY(), Tone::light });
    }

    for (const auto& [name, bar] : { std::pair { "stutter progress", Layout::stutterProgressBar }, std::pair { "refresh progress", Layout::refreshProgressBar } })
    {
        // The inset of half a unit is two image pixels. Without it the last point would fall on
        // the bar's right edge, which is already the first pixel beyond the bar.
        addAlong (probes, name, bar, 0.5f, Tone::dark);
        probes.push_back ({ std::string (name) + " ground before", bar.x - 5.0f, bar.centreY(), Tone::light });
        probes.push_back ({ std::string (name) + " ground after", bar.right() + 5.0f, bar.centreY(), Tone::light });
        probes.push_back ({ std::string (name) + " ground below", bar.centreX(), bar.bottom() + 5.0f, Tone::light });
    }

    for (const auto& [name, left] : { std::pair { "input meter", Layout::inputMeterLeft }, std::pair { "output meter", Layout::outputMeterLeft } })
    {
        // The table gives only the left channel's slot; the right one is the same size, one width
        // and one gap further on. With a width of 6 and a gap of 2 it starts 8 units to the right.
        const DesignRect right { left.x + left.width + Layout::meterGap, left.y, left.width, left.height };
        for (const auto& meter : { left, right })
            for (float fraction : { 0.01f, 0.5f, 0.99f })
                probes.push_back ({ std::string (name) + " slot", meter.centreX(), meter.y + fraction * meter.height, Tone::dark });
        // The left slot's right edge is where the gap between the two channels begins, so one
        // point above and one below check the ground for the pair.
        probes.push_back ({ std::string (name) + " ground above", left.right(), left.y - 14.0f, Tone::light });
        probes.push_back ({ std::string (name) + " ground below", left.right(), left.bottom() + 5.0f, Tone::light });
    }

    // Slider thumbs travel between half a thumb width from either end.
    constexpr float halfThumb = 9.375f;
    for (const auto& [name, slider] : { std::pair { "input slider", Layout::inputSlider }, std::pair { "mix slider", Layout::mixSlider },
                                        std::pair { "output slider", Layout::outputSlider } })
    {
        addAlong (probes, name, slider, halfThumb, Tone::dark);
        probes.push_back ({ std::string (name) + " ground after", slider.right() + 5.0f, slider.centreY(), Tone::light });
    }

    for (const auto& [name, button] : { std::pair { "stutter sync", Layout::stutterSyncButton }, std::pair { "refresh sync", Layout::refreshSyncButton } })
    {
        probes.push_back ({ std::string (name) + " bar under the LED", button.x + 8.0f, button.y + 8.0f, Tone::dark });
        probes.push_back ({ std::string (name) + " bar", button.centreX(), button.y + 8.0f, Tone::dark });
    }

    // The preset bar's name field lies under the list's black text, and the
    // status message (black, centred at 300..500 x 250..280) needs clear ground.
    probes.push_back ({ "preset name field", Layout::presetComboBox.x + 60.0f, Layout::presetComboBox.centreY(), Tone::light });
    // A grid of fifteen points, kept 10 units inside the area's sides and 2 inside its top and
    // bottom.
    for (float x : { 310.0f, 350.0f, 400.0f, 450.0f, 490.0f })
        for (float y : { 252.0f, 265.0f, 278.0f })
            probes.push_back ({ "status message area", x, y, Tone::light });
    return probes;
}

// Decodes the eight large pages once for the whole suite instead of once for each test. Tests
// share the images and must only read them.
class PageArtwork : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const auto& page : pageImages)
            pages().push_back (decode (page));
    }
    // Releases the pixel memory when the suite ends; the static vector would otherwise hold it
    // until the program exits.
    static void TearDownTestSuite() { pages().clear(); }

    static std::vector<juce::Image>& pages()
    {
        static std::vector<juce::Image> decoded;
        return decoded;
    }
};
} // namespace

TEST (EmbeddedArtwork, EveryImageDecodesAtFourTimesTheDesignSize)
{
    std::vector<EmbeddedImage> all (std::begin (pageImages), std::end (pageImages));
    all.push_back (modulePopupImage);
    all.push_back (generatorPopupImage);
    for (const auto& embedded : all)
    {
        SCOPED_TRACE (embedded.name);
        const auto image = decode (embedded);
        // An assertion rather than an expectation: it leaves the whole test, since the size and
        // alpha of an invalid image would tell nothing. The trace above names the image that
        // stopped it.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 3200);
        EXPECT_EQ (image.getHeight(), 2400);
        EXPECT_EQ (image.hasAlphaChannel(), embedded.transparent);
    }
}

TEST (EmbeddedArtwork, PagesDifferOnlyInTheModuleRow)
{
    // Everything above the module panels is shared; the module titles and
    // captions differ, so no two pages are the same image.
    const auto first = decode (pageImages[0]);
    for (int page = 1; page < 8; ++page)
    {
        SCOPED_TRACE (pageImages[page].name);
        const auto other = decode (pageImages[page]);
        // The sizes are compared first, so memcmp runs only when both arrays are equally long and
        // never reads past the shorter one. It compares the encoded files, not their pixels.
        const bool sameBytes = pageImages[page].size == pageImages[0].size
                               && std::memcmp (pageImages[page].data, pageImages[0].data, (size_t) pageImages[0].size) == 0;
        EXPECT_FALSE (sameBytes);
        // The probes serve here only as sample positions and their expected tone is ignored.
        // Points less than 20 units above the first gear button, or lower, are skipped because the
        // module row may differ; the rest must match in exact colour.
        for (const auto& probe : pageProbes())
        {
            if (probe.y < Layout::gearButtons[0].y - 20.0f)
            {
                EXPECT_EQ (pixelAt (other, probe.x, probe.y), pixelAt (first, probe.x, probe.y)) << probe.what;
            }
        }
    }
}

TEST (EmbeddedArtwork, LabelFontLoadsAndDrawsCaptions)
{
    // Comes first and is fatal, so that reading the four signature bytes below stays within the
    // data.
    ASSERT_GT (TamborelArtworkData::labelFont_otfSize, 1000);
    // 'OTTO' marks an OpenType font with PostScript outlines.
    EXPECT_EQ (std::string (TamborelArtworkData::labelFont_otf, 4), "OTTO");

    auto typeface = juce::Typeface::createSystemTypefaceFor (TamborelArtworkData::labelFont_otf, (size_t) TamborelArtworkData::labelFont_otfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().containsIgnoreCase ("Inter"));

    const auto font = juce::Font (typeface).withHeight (18.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "1/16 D", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    EXPECT_FALSE (outline.isEmpty());
    // Bounds on the drawn outline: wide enough that the caption's characters were really laid out
    // side by side, and lower than the font height of 18.
    EXPECT_GT (outline.getBounds().getWidth(), 30.0f);
    EXPECT_LT (outline.getBounds().getHeight(), 18.0f);
}

TEST_F (PageArtwork, DarkUnderEveryLightMarkAndLightGroundAround)
{
    const auto probes = pageProbes();
    // The index is shared with the image table, which names the page in the trace. Expectations
    // don't stop the loop, so one run reports every point that misses, with its colour.
    for (size_t page = 0; page < pages().size(); ++page)
    {
        SCOPED_TRACE (pageImages[page].name);
        for (const auto& probe : probes)
            EXPECT_TRUE (hasTone (pixelAt (pages()[page], probe.x, probe.y), probe.expected))
                << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << pixelAt (pages()[page], probe.x, probe.y).toDisplayString (false);
    }
}

TEST (PopupArtwork, OpaqueWhitePanelUnderTheControlsOverAShadedWindow)
{
    struct Case
    {
        const EmbeddedImage* image;
        std::vector<std::pair<float, float>> panelPoints; // corners of the controls' area
        std::pair<float, float> closeMark;
    };
    const Case cases[] = {
        // Title, then up to six rows of caption, control and value.
        { &modulePopupImage, { { 180.0f, 152.0f }, { 620.0f, 152.0f }, { 180.0f, 394.0f }, { 620.0f, 394.0f }, { 400.0f, 300.0f } }, { 612.5f, 162.5f } },
        // Description box, Generate button and result text.
        { &generatorPopupImage, { { 176.0f, 181.0f }, { 624.0f, 181.0f }, { 176.0f, 484.0f }, { 624.0f, 484.0f }, { 400.0f, 360.0f } }, { 612.5f, 137.5f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.image->name);
        const auto image = decode (*c.image);
        // Two points near opposite corners and one in the left margin, all outside the white
        // panel.
        for (const auto& [x, y] : { std::pair { 2.0f, 2.0f }, std::pair { 798.0f, 598.0f }, std::pair { 40.0f, 300.0f } })
        {
            const auto shade = pixelAt (image, x, y);
            // 0xcc is 204 of 255, or 80 % opaque, so a fifth of the window behind shows through
            // the shade.
            EXPECT_EQ (shade.getAlpha(), 0xcc) << x << ", " << y;
            EXPECT_TRUE (hasTone (shade.withAlpha (1.0f), Tone::dark));
        }
        // Exact equality includes alpha, so the panel has to be fully opaque as well as pure white
        // at these points.
        for (const auto& [x, y] : c.panelPoints)
            EXPECT_EQ (pixelAt (image, x, y), juce::Colours::white) << x << ", " << y;
        // The close mark is part of the artwork, so its position is checked here: (612.5, 162.5)
        // reads pixel (2450, 650) of the module popup.
        const auto mark = pixelAt (image, c.closeMark.first, c.closeMark.second);
        EXPECT_EQ (mark.getAlpha(), 0xff);
        EXPECT_TRUE (hasTone (mark, Tone::dark));
    }
}
