// The window's own looks, drawn into pictures at design scales 1 and 2 and
// checked by pixel probes: knob pointers and arcs at their angles, the range
// span, the sync disc, the slider thumb, the click areas that draw nothing,
// the drop-down boxes and their lists; then the whole window on the display.
// Every picture is also written out as a PNG for a look by eye.

#include "controls/RangeKnobSlider.h"
#include "controls/lookandfeel/BurgerMenuButtonLookAndFeel.h"
#include "controls/lookandfeel/FreezeButtonLookAndFeel.h"
#include "controls/lookandfeel/GearButtonLookAndFeel.h"
#include "controls/lookandfeel/HorizontalSliderLookAndFeel.h"
#include "controls/lookandfeel/LargeKnobLookAndFeel.h"
#include "controls/lookandfeel/PageNumButtonLookAndFeel.h"
#include "controls/lookandfeel/PopupDropdownLookAndFeel.h"
#include "controls/lookandfeel/PresetDropdownLookAndFeel.h"
#include "controls/lookandfeel/PresetNavButtonLookAndFeel.h"
#include "controls/lookandfeel/PresetSaveButtonLookAndFeel.h"
#include "controls/lookandfeel/SmallKnobLookAndFeel.h"
#include "controls/lookandfeel/SyncButtonLookAndFeel.h"
#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"
#include "support/WindowPixelProbes.h"

#include <cmath>

using namespace tamborel::test;

namespace
{
// Both scales go through the same probes, which are written in design units and multiplied by the
// scale. The preset list test expects exactly two entries and compares the second text height with
// twice the first, so changing this table means changing that test too.
constexpr float designScales[] { 1.0f, 2.0f };
const juce::Colour discGround { 0xff101010 }; // the artwork's black discs, tracks and bars
// Its brightness is about 0.5, below the 0.6 at which darkColumns starts to count ink. A list that
// left its own background undrawn would therefore show up as ink across whole rows.
const juce::Colour greyGround { 0xff7f7f7f };
const juce::Colour white { 0xffffffff };

// Rounds to the nearest whole pixel after scaling, not before: 42.2 units give 42 pixels at scale
// 1 and 84 at scale 2, while 147.9 give 148 and then 296. Sizes at scale 2 can thus differ by a
// pixel from twice those at scale 1.
int pixels (float designUnits, float scale) { return juce::roundToInt (designUnits * scale); }

// Writing is a side effect for the eye and takes no part in a test's verdict: when the stream
// can't be opened, the picture is skipped without a failure. Two pictures given the same name
// leave just the later one on disk.
void savePicture (const juce::Image& image, const juce::String& name)
{
    // The old file has to go first, because a JUCE file stream opened on an existing file starts
    // writing at its end. The new PNG would otherwise be appended behind the old one, and viewers
    // would go on showing the old picture.
    auto file = screenshotFolder().getChildFile ("lnf-" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** The control painted over a plain ground, as over its artwork. */
juce::Image pictureOf (juce::Component& control, juce::Colour ground, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    {
        // The drawing context lives in its own block so that it is destroyed, and its drawing
        // finished, before the image is saved, copied out and probed.
        juce::Graphics g (image);
        g.fillAll (ground);
        // Paints the control together with its children, which a bare paint call would not do; a
        // combo box's text, for one, is drawn by a child label. The true argument makes the
        // component's own alpha level be ignored.
        control.paintEntireComponent (g, true);
    }
    savePicture (image, name);
    return image;
}

/** A picture drawn straight by a look-and-feel call. */
template <typename Draw>
juce::Image drawnPicture (int width, int height, juce::Colour ground, const juce::String& name, Draw&& draw)
{
    // Unlike pictureOf, this needs no component with a size, so a look can be called with bounds
    // that a real control would never get painted at, such as a width of zero.
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (ground);
        draw (g);
    }
    savePicture (image, name);
    return image;
}

// Angles follow JUCE's rotary convention: zero points straight up and they grow clockwise. Image y
// grows downwards, hence the minus before the cosine. Angle 0 gives (centre x, centre y - radius),
// and a quarter turn gives (centre x + radius, centre y).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}

/** The brightest pixel of the 3 x 3 block around a point: a thin stroke's
    centre line always passes close to one pixel's centre. */
float brightestNear (const juce::Image& image, juce::Point<float> point)
{
    // Starting from zero makes black the result for a block that lies wholly outside the picture.
    // Pixels beyond the edge are skipped one by one, so a point near the border is judged by its
    // neighbours inside.
    float brightest = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            // Flooring rather than casting keeps the block centred for slightly negative points:
            // -0.5 belongs to pixel -1, where a plain cast would give 0.
            const int x = (int) std::floor (point.x) + dx, y = (int) std::floor (point.y) + dy;
            if (image.getBounds().contains (x, y))
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getPerceivedBrightness());
        }
    return brightest;
}

/** The whitest pixel of the 3 x 3 block around a point, by its weakest channel:
    white counts, green or red does not. */
float whitestNear (const juce::Image& image, juce::Point<float> point)
{
    float whitest = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int x = (int) std::floor (point.x) + dx, y = (int) std::floor (point.y) + dy;
            if (image.getBounds().contains (x, y))
            {
                const auto c = image.getPixelAt (x, y);
                // The smallest of the three channels decides. Pure red and the range span's
                // 0x00fe01 both score 0, a grey of 0x7f scores about 0.5 and white scores 1, so a
                // pointer can be told from a coloured span lying right beside it.
                whitest = juce::jmax (whitest, (float) juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) / 255.0f);
            }
        }
    return whitest;
}

// Reads the one pixel that contains the point, with no search around it, so (7.9, 2.0) reads pixel
// (7, 2). A point outside the image reads as transparent black, which would pass a darkness check;
// probes have to stay inside.
juce::Colour colourAt (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
}

// Compares channel by channel and leaves alpha out. The tolerance absorbs the rounding of blended
// colours: with 3, a channel of 200 matches 197 to 203. Where a flat opaque colour is expected,
// the tests compare exactly instead.
bool nearlyEqual (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Columns of `area` holding ink (a pixel darker than `threshold`), as the first and one past the last; empty when none. */
juce::Range<int> darkColumns (const juce::Image& image, juce::Rectangle<int> area, float threshold = 0.6f)
{
    // The result spans from the first inked column to the last, gaps included: ink in columns 12,
    // 13 and 20 gives 12 up to but not including 21. The area must lie within the image, since
    // pixels outside read as transparent black and would count as ink.
    int first = -1, last = -1;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < threshold)
            {
                first = first < 0 ? x : first;
                last = x;
                // One dark pixel settles the column, so the scan moves on to the next. The break
                // leaves just the inner loop.
                break;
            }
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

// An exact comparison, alpha included, so the ground passed in has to be the very colour the
// picture was filled with. One faint anti-aliased pixel is enough to fail it.
bool everyPixelIs (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;
    return true;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // The size check comes first because the loops below run over the first picture's size and use
    // the same coordinates in the second.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Without a text box the whole square belongs to the knob, so the centre of its bounds is also the
// centre of the pointer's circle, which the probes rely on. The slider does not own the look,
// which has to outlive it.
void styleAsWindowKnob (juce::Slider& knob, juce::LookAndFeel& lookAndFeel, int size)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setBounds (0, 0, size, size);
}

// Serves as both the failure trace and the picture's name, so a failing case can be matched to its
// PNG. The position keeps two decimals: 0.5 ends in "-p0.50".
juce::String caseName (const char* what, float scale, float position)
{
    return juce::String (what) + "-s" + juce::String (scale, 0) + "-p" + juce::String (position, 2);
}

// Painting a control can open the framework's display connection: the display
// gets its atoms first, as for the window tests in the same run.
struct LookAndFeel : testing::Test
{
    // Runs once before the first test of a suite. The alias below makes a second suite out of the
    // same fixture, so the window tests get a name of their own to filter by and still go through
    // this set-up.
    static void SetUpTestSuite() { ensureDisplay(); }
};
using LookAndFeelWindow = LookAndFeel;

/** The scale of the look a control draws with; -1 when it draws with another. */
template <typename Look>
float scaleOfLook (juce::Component& control)
{
    // A control without a look of its own answers with the one it inherits from its parent or the
    // default, so the cast also tells whether the expected look was set at all. Comparing the -1
    // with a real scale then fails like any wrong scale.
    const auto* look = dynamic_cast<const Look*> (&control.getLookAndFeel());
    return look != nullptr ? look->scale : -1.0f;
}
} // namespace

// Every look-and-feel below is declared before the controls that use it, so
// the controls always go first.

// ---------------------------------------------------------------------------

TEST_F (LookAndFeel, ModuleKnobPointsItsWhiteBarAtTheValue)
{
    // The look's own scale is left alone here and just the knob's size changes. That matches the
    // window, where the last checks of the whole-window test expect this look to stay at scale 1
    // at all sizes.
    SmallKnobLookAndFeel looks;
    for (const float scale : designScales)
        for (const float position : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (caseName ("small-knob", scale, position));
            juce::Slider knob;
            styleAsWindowKnob (knob, looks, pixels (42.2f, scale));
            knob.setRange (0.0, 1.0);
            knob.setValue (position, juce::dontSendNotification);
            const auto image = pictureOf (knob, discGround, caseName ("small-knob", scale, position));

            const auto rotary = knob.getRotaryParameters();
            // The value's share of the sweep, added to the start angle. With JUCE's default sweep
            // of 1.2 pi to 2.8 pi, position 0.5 gives 2 pi, which points straight up, and the two
            // ends lie to the left and right of the gap at the bottom.
            const auto angle = rotary.startAngleRadians + position * (rotary.endAngleRadians - rotary.startAngleRadians);
            const auto centre = knob.getLocalBounds().toFloat().getCentre();
            // The probes measure from 95 % of half the width: a 42-pixel knob gives 19.95 pixels.
            // The pointer is then looked for at about 18 and 14 pixels from the centre and the
            // dark hub at about 8.
            const auto radius = (float) knob.getWidth() * 0.5f * 0.95f;

            EXPECT_GT (whitestNear (image, onCircle (centre, 0.9f * radius, angle)), 0.7f) << "pointer near its tip";
            EXPECT_GT (whitestNear (image, onCircle (centre, 0.7f * radius, angle)), 0.6f) << "pointer near its root";
            EXPECT_LT (brightestNear (image, onCircle (centre, 0.4f * radius, angle)), 0.2f) << "the hub stays dark";
            // Half a radian to either side of the tip is roughly 9 pixels away on the 42-pixel
            // knob, well clear of the pointer. Light there would mean a bar that is too wide or a
            // second mark, such as an arc.
            for (const float away : { -0.5f, 0.5f })
                EXPECT_LT (brightestNear (image, onCircle (centre, 0.9f * radius, angle + away)), 0.2f) << away;
        }
}

TEST_F (LookAndFeel, TimeKnobArcRunsFromTheStartToTheValueWithASliverAtTheLowest)
{
    LargeKnobLookAndFeel looks;
    for (const float scale : designScales)
        for (const float position : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (caseName ("large-knob", scale, position));
            // One look serves all the cases, so its scale has to be set before the knob is
            // painted; otherwise the knob would be drawn with the scale of the case before.
            looks.scale = scale;
            juce::Slider knob;
            styleAsWindowKnob (knob, looks, pixels (147.9f, scale));
            knob.setRange (0.0, 1.0);
            knob.setValue (position, juce::dontSendNotification);
            const auto image = pictureOf (knob, discGround, caseName ("large-knob", scale, position));

            const auto rotary = knob.getRotaryParameters();
            const auto start = rotary.startAngleRadians, end = rotary.endAngleRadians;
            const auto angle = start + position * (end - start);
            // Halves the width as an integer before scaling, so an odd width loses half a pixel
            // here. The two widths used are even: 148 gives 74 and a radius of 70.3, and 296 gives
            // 148 and 140.6.
            const auto radius = (float) (knob.getWidth() / 2) * 0.95f;
            // The arc's square is one pixel wider than its radius: its centre lies half a pixel in.
            const auto centre = knob.getLocalBounds().toFloat().getCentre() + juce::Point<float> (0.5f, 0.5f);
            // The radius of the stroke's middle line, where the arc is brightest. For the
            // 148-pixel knob it is 0.95 * 70.8, about 67.3 pixels.
            const auto ring = 0.95f * (radius + 0.5f);

            // A drawn arc is probed halfway between its start and the value. At the lowest value
            // that span has no length, so the probe goes half a pixel along the circle from the
            // start, into the sliver that is still drawn.
            const auto litAngle = position == 0.0f ? start + 0.5f / radius : start + 0.5f * (angle - start);
            EXPECT_GT (whitestNear (image, onCircle (centre, ring, litAngle)), 0.5f) << "arc";
            // The dark side is probed 0.3 radians past the value, about 20 pixels along the ring
            // on the smaller knob. At the highest value the probe moves to just before the start,
            // in the gap at the bottom that the arc must leave open.
            EXPECT_LT (brightestNear (image, onCircle (centre, ring, position < 1.0f ? angle + 0.3f : start - 0.3f)), 0.2f)
                << "beyond the arc";
            // Three quarters of the way out, at the same angle as the lit probe, it must be dark.
            // This tells a ring from a filled wedge.
            EXPECT_LT (brightestNear (image, onCircle (centre, 0.75f * radius, litAngle)), 0.2f) << "inside the ring";
        }
}

TEST_F (LookAndFeel, RangeSpanIsGreenAboveAndRedBelowBesideTheModuleKnobPointer)
{
    TamborelAudioProcessor processor;
    SmallKnobLookAndFeel looks;
    struct Case { float value, range; juce::uint32 spanColour; const char* name; };
    // The same two values are used in both orders, so the span covers the same angles and just its
    // direction differs. Swapping value and range has to swap the colour.
    const Case cases[] { { 20.0f, 70.0f, 0xff00fe01, "above" }, { 70.0f, 20.0f, 0xffff0000, "below" } };

    for (const float scale : designScales)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at scale " + juce::String (scale));
            RangeKnobSlider knob (nullptr, nullptr, processor.apvts, "gateMix", "gateMixRange");
            styleAsWindowKnob (knob, looks, pixels (42.2f, scale));
            // Declared after the knob so that it is destroyed first, since it refers to the
            // slider. It is in place before the plain values are set, so the knob takes its
            // position from the parameter and not from a direct setValue.
            juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.apvts, "gateMix", knob);
            setPlain (processor.apvts, "gateMix", c.value);
            setPlain (processor.apvts, "gateMixRange", c.range);
            knob.setParameterIDs ("gateMix", "gateMixRange");
            const auto image = pictureOf (knob, discGround, "range-knob-" + juce::String (c.name) + "-s" + juce::String (scale, 0));

            const auto rotary = knob.getRotaryParameters();
            const auto angleOf = [&] (float plain) {
                // Takes both parameters as running evenly from 0 to 100. The value 20 lies a fifth
                // of the way round the sweep and 70 lies seven tenths round, so the middle of the
                // span comes out at 45 hundredths.
                return rotary.startAngleRadians + plain / 100.0f * (rotary.endAngleRadians - rotary.startAngleRadians);
            };
            const auto centre = knob.getLocalBounds().toFloat().getCentre();
            const auto radius = (float) knob.getWidth() * 0.5f * 0.95f;
            const auto middle = 0.5f * (angleOf (c.value) + angleOf (c.range));

            // An exact colour match, which works because the middle of the span is far from both
            // white bars and from any blended edge.
            EXPECT_EQ (colourAt (image, onCircle (centre, 0.8f * radius, middle).x, onCircle (centre, 0.8f * radius, middle).y).getARGB(),
                       c.spanColour);
            // The pointer's outer half lies outside the span, the marker at the range's end.
            const auto towardsRange = c.range > c.value ? 1.0f : -1.0f;
            EXPECT_GT (whitestNear (image, onCircle (centre, 0.8f * radius, angleOf (c.value) - towardsRange * 0.6f / radius)), 0.7f)
                << "pointer";
            EXPECT_GT (whitestNear (image, onCircle (centre, 0.8f * radius, angleOf (c.range) + towardsRange * 0.6f / radius)), 0.7f)
                << "range marker";
        }
}

TEST_F (LookAndFeel, SyncDiscShowsTheStateAndNothingElseChangesIt)
{
    SyncButtonLookAndFeel looks;
    struct Case { bool on; juce::Button::ButtonState state; const char* name; };
    // The order matters: for on and for off, the normal state comes before hover and pressed,
    // because its picture is stored and the two after it are compared with it.
    const Case cases[] { { true, juce::Button::buttonNormal, "on" }, { true, juce::Button::buttonOver, "on-hover" },
                         { true, juce::Button::buttonDown, "on-pressed" }, { false, juce::Button::buttonNormal, "off" },
                         { false, juce::Button::buttonOver, "off-hover" }, { false, juce::Button::buttonDown, "off-pressed" } };

    for (const float scale : designScales)
    {
        looks.scale = scale;
        // Index 1 holds the picture for on and index 0 the one for off. The pair is made afresh at
        // each scale, since pictures of different sizes would never compare as equal.
        juce::Image plainPicture[2];
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at scale " + juce::String (scale));
            juce::TextButton button;
            button.setLookAndFeel (&looks);
            button.setBounds (0, 0, pixels (86.2f, scale), pixels (18.0f, scale));
            button.setToggleState (c.on, juce::dontSendNotification);
            button.setState (c.state);
            const auto image = pictureOf (button, greyGround, "sync-" + juce::String (c.name) + "-s" + juce::String (scale, 0));

            const auto s = scale;
            EXPECT_EQ (colourAt (image, 8.0f * s, 8.0f * s).getARGB(), c.on ? SyncButtonLookAndFeel::onColour : SyncButtonLookAndFeel::offColour);
            // Four points on the black ring: top, left, bottom and right. The disc spans 2 to 14
            // design units, and the far edge is exclusive, so its last pixel is one less: 13 at
            // scale 1 and 27 at scale 2.
            for (const auto& ring : { juce::Point<float> (8.0f * s, 2.0f * s), juce::Point<float> (2.0f * s, 8.0f * s),
                                      juce::Point<float> (8.0f * s, 14.0f * s - 1.0f), juce::Point<float> (14.0f * s - 1.0f, 8.0f * s) })
                EXPECT_EQ (colourAt (image, ring.x, ring.y).getARGB(), 0xff000000u) << "ring at " << ring.toString();
            // The rest of the button has to keep the ground's exact colour, though it belongs to
            // the click area. A caption, frame or hover tint drawn by the look would change one of
            // these points.
            for (const auto& ground : { juce::Point<float> (16.0f * s, 8.0f * s), juce::Point<float> (40.0f * s, 8.0f * s),
                                        juce::Point<float> (8.0f * s, 16.0f * s) })
                EXPECT_EQ (colourAt (image, ground.x, ground.y), greyGround) << "beside the disc at " << ground.toString();

            auto& plain = plainPicture[c.on ? 1 : 0];
            if (c.state == juce::Button::buttonNormal)
                plain = image;
            else
                EXPECT_TRUE (samePixels (image, plain)) << "hovering or pressing changed the picture";
        }
    }
}

TEST_F (LookAndFeel, ClickAreasOverTheArtworkDrawNothingInAnyState)
{
    BurgerMenuButtonLookAndFeel burger;
    PresetSaveButtonLookAndFeel save;
    PresetNavButtonLookAndFeel nav;
    PageNumButtonLookAndFeel page;
    GearButtonLookAndFeel gear;
    const std::pair<juce::LookAndFeel*, const char*> looks[] { { &burger, "burger" }, { &save, "save" }, { &nav, "preset-nav" },
                                                               { &page, "page" }, { &gear, "gear" } };
    // Red, green and blue all differ, so an overlay of white, black or grey, however faint, shifts
    // the colour and is caught. The button also carries a text, so a look that drew its label
    // would be found out as well.
    const juce::Colour ground { 0xffc04080 };

    for (const auto& [lookAndFeel, name] : looks)
        for (const bool toggled : { false, true })
            for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
            {
                SCOPED_TRACE (juce::String (name) + (toggled ? " toggled" : "") + " state " + juce::String ((int) state));
                juce::TextButton button ("Label");
                button.setLookAndFeel (lookAndFeel);
                button.setBounds (0, 0, 30, 30);
                button.setToggleState (toggled, juce::dontSendNotification);
                button.setState (state);
                // The name leaves out the toggle and the state, so the six pictures of one look
                // overwrite each other and the file shows the last, toggled and pressed.
                const auto image = pictureOf (button, ground, juce::String ("click-area-") + name);
                EXPECT_TRUE (everyPixelIs (image, ground));
            }
}

TEST_F (LookAndFeel, SliderThumbTravelsInsideTheTrackWithTwoGripLines)
{
    HorizontalSliderLookAndFeel looks;
    for (const float scale : designScales)
        for (const float proportion : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (caseName ("slider", scale, proportion));
            looks.scale = scale;
            const int width = pixels (129.4f, scale), height = pixels (8.45f, scale);
            // Through a slider, so the layout that places the thumb's travel takes part.
            juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            slider.setLookAndFeel (&looks);
            slider.setBounds (0, 0, width, height);
            slider.setRange (0.0, 1.0);
            slider.setValue (proportion, juce::dontSendNotification);
            const auto image = pictureOf (slider, discGround, caseName ("slider", scale, proportion));
            slider.setLookAndFeel (nullptr);

            const auto s = scale;
            const auto thumbWidth = HorizontalSliderLookAndFeel::thumbWidth * s;
            // The thumb's centre travels from half a thumb inside the left edge to half a thumb
            // inside the right one, so the thumb never sticks out of the track. The middle value
            // lands on the middle of the width.
            const auto centreX = thumbWidth * 0.5f + proportion * ((float) width - thumbWidth);
            const auto centreY = (float) height * 0.5f;
            EXPECT_GT (whitestNear (image, { centreX, centreY }), 0.8f) << "between the grip lines";
            EXPECT_LT (colourAt (image, centreX - 2.0f * s, centreY).getPerceivedBrightness(), 0.2f) << "left grip line";
            EXPECT_LT (colourAt (image, centreX + 2.0f * s, centreY).getPerceivedBrightness(), 0.2f) << "right grip line";
            for (const float side : { -6.0f, 6.0f })
                EXPECT_GT (colourAt (image, centreX + side * s, centreY).getPerceivedBrightness(), 0.8f) << "thumb at " << side;
            for (const float beyond : { -thumbWidth * 0.5f - 2.0f, thumbWidth * 0.5f + 2.0f })
            {
                // At the ends one of the two probes leaves the picture: at proportion 0 the left
                // one falls on x = -2, and at 1 the right one falls 2 pixels past the width. Those
                // are skipped, since a read outside gives transparent black and not the ground.
                if (centreX + beyond >= 0.0f && centreX + beyond < (float) width)
                {
                    EXPECT_EQ (colourAt (image, centreX + beyond, centreY), discGround) << "the track stays the artwork's";
                }
            }
        }
}

TEST_F (LookAndFeel, SliderColoursComeFromTheLookAndFeelAndOnlyHorizontalSlidersAreDrawn)
{
    HorizontalSliderLookAndFeel looks;
    struct Case { juce::Slider::SliderStyle style; bool sliderRed; bool looksYellow; juce::uint32 thumb; const char* name; };
    // A thumb colour of 0 marks the styles for which nothing may be drawn. The red slider expects
    // white: a colour set on the slider itself has no effect, while one set on the look has.
    const Case cases[] { { juce::Slider::LinearHorizontal, false, false, 0xffffffff, "plain" },
                         { juce::Slider::LinearHorizontal, true, false, 0xffffffff, "own colour ignored" },
                         { juce::Slider::LinearHorizontal, false, true, 0xffffff00, "look-and-feel colour" },
                         { juce::Slider::LinearVertical, false, false, 0, "vertical" },
                         { juce::Slider::LinearBar, false, false, 0, "bar" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set in each round, also back to white, because the look is shared and would otherwise
        // carry the yellow over into the cases that follow.
        looks.setColour (juce::Slider::thumbColourId, c.looksYellow ? juce::Colours::yellow : juce::Colours::white);
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&looks);
        if (c.sliderRed)
            slider.setColour (juce::Slider::thumbColourId, juce::Colours::red);
        slider.setBounds (0, 0, 129, 40);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        const auto image = pictureOf (slider, discGround, "slider-colours-" + juce::String (c.name).replaceCharacter (' ', '-'));

        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        if (c.thumb == 0)
        {
            EXPECT_EQ (lightPixelsIn (image, image.getBounds()), 0) << "nothing drawn";
        }
        else
            EXPECT_EQ (colourAt (image, centre.x + 6.0f, centre.y).getARGB(), c.thumb);
    }
}

TEST_F (LookAndFeel, ControlsSqueezedToNothingDrawNothing)
{
    // A knob's pointer width divides by its radius: a zero radius must not
    // become an endless or non-finite path.
    SmallKnobLookAndFeel small;
    LargeKnobLookAndFeel large;
    HorizontalSliderLookAndFeel horizontal;
    juce::Slider slider;
    for (const int size : { 0, 1 })
    {
        SCOPED_TRACE (size);
        // Calls the looks directly, on a canvas larger than the knob, so stray drawing outside the
        // tiny bounds shows too. The small knob is drawn at its middle and the large one at 0,
        // where it would normally show its sliver.
        const auto image = drawnPicture (4, 4, discGround, "squeezed-" + juce::String (size), [&] (juce::Graphics& g) {
            small.drawRotarySlider (g, 0, 0, size, size, 0.5f, 1.2f * juce::MathConstants<float>::pi,
                                    2.8f * juce::MathConstants<float>::pi, slider);
            large.drawRotarySlider (g, 0, 0, size, size, 0.0f, 1.2f * juce::MathConstants<float>::pi,
                                    2.8f * juce::MathConstants<float>::pi, slider);
        });
        EXPECT_TRUE (everyPixelIs (image, discGround));
    }
    // A track of no width still shows its thumb, at the track's start.
    const auto image = drawnPicture (40, 8, discGround, "squeezed-slider", [&] (juce::Graphics& g) {
        // The track starts at x = 10 with a width of 0, and the position and both limits are 10 as
        // well. The probe at x = 16 lies inside the thumb, which extends to the right from the
        // track's start.
        horizontal.drawLinearSlider (g, 10, 0, 0, 8, 10.0f, 10.0f, 10.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_GT (whitestNear (image, { 10.0f + 6.0f, 4.0f }), 0.8f);
}

// ---------------------------------------------------------------------------

namespace
{
// Rows are filled in by position, so the order of the flags counts. It is not the order in which
// drawPopupMenuItem takes them, where active comes straight after separator.
struct MenuRow { const char* text; bool separator, highlighted, ticked, active; };

/** A list as the framework lays it out: background, then one row per item inside a 1-pixel border. */
juce::Image menuPicture (juce::LookAndFeel& looks, const std::vector<MenuRow>& rows, int width, int rowHeight, const juce::String& name)
{
    // The frame adds one pixel on each side: five rows of 22 pixels make a picture 112 high, and
    // the second row starts at y = 23. rowArea repeats this arithmetic, so the two have to change
    // together.
    const int border = 1;
    return drawnPicture (width, rowHeight * (int) rows.size() + 2 * border, greyGround, name, [&] (juce::Graphics& g) {
        looks.drawPopupMenuBackground (g, width, rowHeight * (int) rows.size() + 2 * border);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            const juce::Rectangle<int> area { border, border + (int) i * rowHeight, width - 2 * border, rowHeight };
            // Gives each row a fresh drawing state, so a colour, font or clip left behind by one
            // row can't affect the next.
            juce::Graphics::ScopedSaveState state (g);
            looks.drawPopupMenuItem (g, area, row.separator, row.active, row.highlighted, row.ticked, false, row.text, {}, nullptr, nullptr);
        }
    });
}

juce::Rectangle<int> rowArea (int index, int width, int rowHeight)
{
    return { 1, 1 + index * rowHeight, width - 2, rowHeight };
}
} // namespace

TEST_F (LookAndFeel, ModulePopupListIsBlackOnWhiteWithAGreyHighlightAndATickBeforeTheChoice)
{
    PopupDropdownLookAndFeel looks;
    const std::vector<MenuRow> rows { { "Stutter", false, false, true, true },
                                      { "Refresh", false, true, false, true },
                                      { "", true, false, false, true },
                                      { "Inactive", false, false, false, false },
                                      { "A choice far too long to fit in its row", false, false, false, true } };
    for (const float scale : designScales)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        looks.scale = scale;
        EXPECT_FLOAT_EQ (looks.getPopupMenuFont().getHeight(), 14.0f * scale);
        const int width = pixels (150.0f, scale), h = pixels (22.0f, scale);
        const auto image = menuPicture (looks, rows, width, h, "popup-list-s" + juce::String (scale, 0));

        EXPECT_EQ (colourAt (image, 0.0f, (float) h), juce::Colours::black) << "border";
        EXPECT_EQ (colourAt (image, (float) width - 1.0f, (float) h), juce::Colours::black) << "border";
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            SCOPED_TRACE (rows[(size_t) i].text);
            const auto area = rowArea (i, width, h);
            const auto cy = (float) (area.getY() + h / 2);
            const auto ground = rows[(size_t) i].highlighted ? juce::Colour (PopupDropdownLookAndFeel::highlightColour) : white;
            // The ground is read near the row's top right corner, where neither text nor tick
            // reaches.
            EXPECT_EQ (colourAt (image, (float) area.getRight() - 2.0f, (float) area.getY() + 1.0f), ground);
            if (rows[(size_t) i].separator)
            {
                EXPECT_TRUE (nearlyEqual (colourAt (image, (float) area.getCentreX(), cy), juce::Colour (0xff7f7f7f), 2));
                EXPECT_EQ (colourAt (image, (float) area.getX() + 2.0f, cy), white) << "the line starts 4 in";
                continue;
            }
            // The text starts one row height plus 4 pixels in, and the space before it is the
            // tick's. With 22-pixel rows that is column 27, and the tick has to lie between
            // columns 11 and 20. The split also needs a highlight brighter than 0.6, or the whole
            // lit row would count as ink.
            const auto textStart = area.getX() + h + 4;
            const auto tick = darkColumns (image, area.withRight (textStart));
            const auto text = darkColumns (image, area.withLeft (textStart));
            if (rows[(size_t) i].ticked)
            {
                EXPECT_GE (tick.getStart(), area.getX() + (int) (0.5f * (float) h) - 1);
                EXPECT_LE (tick.getEnd(), area.getX() + (int) std::ceil (0.8f * (float) h) + 1);
            }
            else
                EXPECT_TRUE (tick.isEmpty()) << "no mark before an unticked choice";
            EXPECT_FALSE (text.isEmpty());
            // The right side keeps the same margin as the left. In the 150-pixel list the row ends
            // at 149, so text has to stop by column 123; the overlong entry puts this to the test.
            EXPECT_LE (text.getEnd(), area.getRight() - h - 4) << "long text ends in an ellipsis inside its box";
        }
    }

    // This list draws an entry that can't be picked just like one that can, which sets it apart
    // from the preset list's look. The scale is still the last one from the loop, and that doesn't
    // matter here since both pictures share it.
    const std::vector<MenuRow> active { { "Inactive", false, false, false, true } }, inactive { { "Inactive", false, false, false, false } };
    EXPECT_TRUE (samePixels (menuPicture (looks, active, 150, 22, "popup-active"), menuPicture (looks, inactive, 150, 22, "popup-inactive")))
        << "inactive entries look like active ones";
}

TEST_F (LookAndFeel, PresetListIsBlackOnWhiteWithAPaleBlueHighlightAndNoTick)
{
    PresetDropdownLookAndFeel looks;
    const std::vector<MenuRow> rows { { "1-Classic Eighths", false, false, false, true },
                                      { "2-Current Preset", false, false, true, true },
                                      { "3-Highlighted", false, true, false, true },
                                      { "", true, false, false, true } };
    // The expected colour is worked out the way it is painted, the highlight at its own alpha over
    // white, so a change to either constant in the look carries over to the test.
    const auto highlight = white.overlaidWith (juce::Colour (PresetDropdownLookAndFeel::highlightColour)
                                                   .withAlpha (PresetDropdownLookAndFeel::highlightAlpha));
    std::vector<int> inkHeights;
    for (const float scale : designScales)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        looks.scale = scale;
        const int width = pixels (200.0f, scale), h = pixels (25.0f, scale);
        const auto image = menuPicture (looks, rows, width, h, "preset-list-s" + juce::String (scale, 0));

        for (int i = 0; i < (int) rows.size(); ++i)
        {
            SCOPED_TRACE (i);
            const auto area = rowArea (i, width, h);
            const auto cy = (float) (area.getY() + h / 2);
            if (rows[(size_t) i].separator)
            {
                EXPECT_EQ (colourAt (image, (float) area.getCentreX(), cy), juce::Colour (0xff808080));
                EXPECT_EQ (colourAt (image, (float) area.getX() + 1.0f, cy), white) << "the line starts 2 in";
                continue;
            }
            const auto ground = rows[(size_t) i].highlighted ? highlight : white;
            EXPECT_TRUE (nearlyEqual (colourAt (image, (float) area.getRight() - 2.0f, (float) area.getY() + 1.0f), ground));
            const auto text = darkColumns (image, area);
            // The inset of 5 pixels doesn't grow with the scale, just the slack for the first
            // letter's own margin does: ink has to begin in columns 6 to 8 at scale 1 and 6 to 11
            // at scale 2. The ticked row has to pass the same check.
            EXPECT_GE (text.getStart(), area.getX() + 5) << "no tick and no mark before the name";
            EXPECT_LT (text.getStart(), area.getX() + 5 + pixels (3.0f, scale));
        }

        // Text height follows the scale: the inked rows of one name.
        int top = -1, bottom = -1;
        // Goes through the first row of the list one pixel line at a time and notes the topmost
        // and lowest with ink. It covers y = 1 up to h, which is the first row inside the frame.
        for (int y = 1; y < 1 + h; ++y)
            if (! darkColumns (image, { 1, y, width - 2, 1 }).isEmpty())
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        inkHeights.push_back (bottom - top + 1);
    }
    // Stops the test here if a scale is missing or added, because the lines below read the two
    // entries by index.
    ASSERT_EQ (inkHeights.size(), 2u);
    EXPECT_GE (inkHeights[0], 8) << "12-pixel text at scale 1";
    EXPECT_LE (inkHeights[0], 12);
    EXPECT_NEAR (inkHeights[1], 2 * inkHeights[0], 2) << "twice as tall at scale 2";

    // A separator narrower than 5 pixels is not drawn.
    const auto narrow = drawnPicture (4, 10, white, "preset-narrow-separator", [&] (juce::Graphics& g) {
        looks.drawPopupMenuItem (g, { 0, 0, 4, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    // The canvas holds 4 * 10 = 40 pixels, so a count of 40 light ones means that the white ground
    // is untouched.
    EXPECT_EQ (lightPixelsIn (narrow, narrow.getBounds()), 40);
}

TEST_F (LookAndFeel, AMenuEntryThatCannotBePickedIsGreyAndNeverLit)
{
    PresetDropdownLookAndFeel looks;
    struct Case { MenuRow row; bool black; };
    const std::vector<Case> cases { { { "Reset", false, false, false, true }, true },
                                    { { "Manual", false, true, false, false }, false },
                                    { { "Help", false, false, false, false }, false } };
    std::vector<MenuRow> rows;
    for (const auto& c : cases)
        rows.push_back (c.row);
    const int width = 200, h = 25;
    const auto image = menuPicture (looks, rows, width, h, "burger-menu-disabled-entries");
    for (int i = 0; i < (int) cases.size(); ++i)
    {
        SCOPED_TRACE (cases[(size_t) i].row.text);
        const auto area = rowArea (i, width, h);
        // Two thresholds sort the text: ink below 0.75 takes in grey and black, ink below 0.35
        // just black. "Reset" has to pass both, while the two inactive entries pass the first and
        // must have nothing under the second.
        EXPECT_FALSE (darkColumns (image, area, 0.75f).isEmpty()) << "the text is there";
        EXPECT_EQ (darkColumns (image, area, 0.35f).isEmpty(), ! cases[(size_t) i].black) << "black only when it can be picked";
        // This matters most for "Manual", which is passed in as highlighted but not active: its
        // ground has to stay white all the same.
        EXPECT_EQ (colourAt (image, (float) area.getRight() - 2.0f, (float) area.getY() + 1.0f), white) << "no highlight";
    }
}

TEST_F (LookAndFeel, PresetBoxShowsOnlyItsTextAndThePopupBoxAFramedBoxWithAnArrow)
{
    PresetDropdownLookAndFeel presetLooks;
    PopupDropdownLookAndFeel popupLooks;
    for (const float scale : designScales)
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        presetLooks.scale = scale;
        popupLooks.scale = scale;

        juce::ComboBox presetBox;
        presetBox.setLookAndFeel (&presetLooks);
        presetBox.addItem ("1-Classic Eighths", 1);
        presetBox.setSelectedId (1, juce::dontSendNotification);
        presetBox.setBounds (0, 0, pixels (200.0f, scale), pixels (25.0f, scale));
        // The combo box keeps its text in a label that is its first child. The look places and
        // styles that label, so its bounds, font and colour can be read without looking at pixels.
        auto* presetLabel = dynamic_cast<juce::Label*> (presetBox.getChildComponent (0));
        ASSERT_NE (presetLabel, nullptr);
        EXPECT_EQ (presetLabel->getBounds(), juce::Rectangle<int> (5, 0, presetBox.getWidth() - 10, presetBox.getHeight()));
        EXPECT_FLOAT_EQ (presetLabel->getFont().getHeight(), 12.0f * scale);
        EXPECT_EQ (presetLabel->findColour (juce::Label::textColourId), juce::Colours::black);

        const auto preset = pictureOf (presetBox, white, "preset-box-s" + juce::String (scale, 0));
        const auto text = darkColumns (preset, preset.getBounds());
        EXPECT_GE (text.getStart(), 5);
        // The range reaches to the last inked column, so an arrow anywhere near the right edge
        // would push its end past the middle, however short the text is.
        EXPECT_LT (text.getEnd(), preset.getWidth() / 2) << "no arrow at the right";
        EXPECT_EQ (darkColumns (preset, preset.getBounds().withHeight (2)), juce::Range<int>()) << "no frame";

        juce::ComboBox choiceBox;
        choiceBox.setLookAndFeel (&popupLooks);
        choiceBox.addItem ("Stutter", 1);
        choiceBox.setSelectedId (1, juce::dontSendNotification);
        choiceBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffffffc0)); // the box's own colour wins
        choiceBox.setBounds (0, 0, pixels (150.0f, scale), pixels (20.0f, scale));
        auto* choiceLabel = dynamic_cast<juce::Label*> (choiceBox.getChildComponent (0));
        ASSERT_NE (choiceLabel, nullptr);
        EXPECT_FLOAT_EQ (choiceLabel->getFont().getHeight(), 14.0f * scale);

        const auto choice = pictureOf (choiceBox, white, "choice-box-s" + juce::String (scale, 0));
        const auto w = (float) choice.getWidth(), h = (float) choice.getHeight();
        EXPECT_EQ (colourAt (choice, w * 0.7f, h * 0.5f).getARGB(), 0xffffffc0u) << "inside the box";
        // The strip is one pixel wide and three deep, so the frame is found wherever it lies
        // within the outer three pixels, and its thickness is left open.
        EXPECT_FALSE (darkColumns (choice, { (int) (w * 0.5f), 0, 1, 3 }).isEmpty()) << "frame at the top";
        EXPECT_FALSE (darkColumns (choice, { 0, (int) (h * 0.5f), 3, 1 }).isEmpty()) << "frame at the left";
        // Two points on one vertical line show that the arrow points down: dark at 0.45 of the
        // height, light again at 0.65. In the 150 x 20 box these are (144, 9) and (144, 13).
        EXPECT_LT (colourAt (choice, w - 0.3f * h, 0.45f * h).getPerceivedBrightness(), 0.2f) << "arrow";
        EXPECT_GT (colourAt (choice, w - 0.3f * h, 0.65f * h).getPerceivedBrightness(), 0.8f) << "below the arrow's tip";
    }
}

// ---------------------------------------------------------------------------

TEST_F (LookAndFeelWindow, WholeWindowShowsTheLooksOverTheArtwork)
{
    TamborelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    for (const auto& [width, height] : { std::pair { 400, 300 }, std::pair { 800, 600 }, std::pair { 1600, 1200 } })
    {
        const auto sizeName = juce::String (width) + "x" + juce::String (height);
        SCOPED_TRACE (sizeName);
        // One sync is on and the other off, so both disc colours can be checked in the same
        // picture. They are set again for each size and before the window opens.
        setPlainValue (processor, "stutterSync", 1.0f);
        setPlainValue (processor, "refreshSync", 0.0f);
        OpenEditor editor (processor, width, height);
        clickAt (*editor, { 0, 0 });
        waitForTick (*editor);
        const auto image = snapshotOf (*editor);
        savePicture (image, "window-" + sizeName);

        const auto faults = windowPixelFaults (image);
        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");

        const auto s = DesignSpace::forWindow (width, height).scale;
        auto& time = editor->getTimePanel();
        auto& bar = editor->getPresetBar();
        // The comparison is exact: the looks have to hold the very number the layout worked out,
        // not one derived again from a rounded size. A control that lost its look gives -1 and
        // fails here too.
        for (const auto scaled : { scaleOfLook<LargeKnobLookAndFeel> (time.getStutterTimeBpmKnob()),
                                   scaleOfLook<SyncButtonLookAndFeel> (time.getRefreshSyncButton()),
                                   scaleOfLook<HorizontalSliderLookAndFeel> (editor->getSlidersAndMeters().getOutputSlider()),
                                   scaleOfLook<BurgerMenuButtonLookAndFeel> (bar.getBurgerMenuButton()),
                                   scaleOfLook<PresetSaveButtonLookAndFeel> (bar.getPresetSaveButton()),
                                   scaleOfLook<PresetDropdownLookAndFeel> (bar.getPresetComboBox()),
                                   scaleOfLook<PresetNavButtonLookAndFeel> (bar.getPrevPresetButton()),
                                   scaleOfLook<FreezeButtonLookAndFeel> (editor->getFreezeButton()) })
            EXPECT_EQ (scaled, s) << "the layout hands its scale on";
        EXPECT_EQ (scaleOfLook<SmallKnobLookAndFeel> (editor->getModuleRow().getMainKnob (2)), 1.0f) << "the pointer keeps its pixel width";

        // The disc's centre lies 8 design units in from the button's corner, as in the disc's own
        // test. getBounds counts from the parent, so this and the probes below fit the window's
        // picture just as long as the parents' top left corner is the window's.
        const auto discCentre = [s] (juce::Component& button) {
            return button.getBounds().getTopLeft().toFloat() + juce::Point<float> (8.0f * s, 8.0f * s);
        };
        const auto on = discCentre (editor->getTimePanel().getStutterSyncButton()), off = discCentre (editor->getTimePanel().getRefreshSyncButton());
        EXPECT_EQ (colourAt (image, on.x, on.y).getARGB(), SyncButtonLookAndFeel::onColour) << "slice sync on";
        EXPECT_EQ (colourAt (image, off.x, off.y).getARGB(), SyncButtonLookAndFeel::offColour) << "refresh sync off";

        for (size_t slot = 0; slot < 3; ++slot)
        {
            auto& knob = editor->getModuleRow().getMixKnob (slot);
            const auto rotary = knob.getRotaryParameters();
            // Converts the value through the knob's own range, so the expected angle holds
            // whatever the parameter's default, limits or skew may be.
            const auto proportion = (float) knob.valueToProportionOfLength (knob.getValue());
            const auto angle = rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
            const auto bounds = knob.getBounds().toFloat();
            // In the window a knob's bounds may not be square after rounding, so the shorter side
            // sets the circle.
            const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f * 0.95f;
            EXPECT_GT (whitestNear (image, onCircle (bounds.getCentre(), 0.85f * radius, angle)), 0.7f) << "mix knob pointer " << slot;
        }

        auto& slider = editor->getSlidersAndMeters().getMixSlider();
        const auto trackArea = slider.getBounds();
        // The thumb's centre where the slider itself puts it (its look lays out the track).
        const auto thumbCentre = (float) trackArea.getX() + slider.getPositionOfValue (slider.getValue());
        const auto trackCentre = (float) trackArea.getY() + (float) trackArea.getHeight() * 0.5f;
        EXPECT_GT (colourAt (image, thumbCentre + 6.0f * s, trackCentre).getPerceivedBrightness(), 0.8f) << "mix thumb";
        // The grip's bars are 2 design units wide: at half size one pixel, which
        // a fractional position spreads over two half-covered pixels.
        auto darkestOfGrip = 1.0f;
        for (float dx = -1.0f; dx <= 1.0f; dx += 1.0f)
            darkestOfGrip = juce::jmin (darkestOfGrip, colourAt (image, thumbCentre - 2.0f * s + dx, trackCentre).getPerceivedBrightness());
        // A black bar covering half a pixel over white gives a brightness near 0.5, so below scale
        // 1 the limit is 0.6. From scale 1 on, the bar is at least 2 pixels wide and fills a whole
        // pixel, and 0.2 can be asked for.
        EXPECT_LT (darkestOfGrip, s < 1.0f ? 0.6f : 0.2f) << "mix thumb grip";
    }
}

namespace
{
/** The open pop-up list: the one showing desktop window that is not the editor. */
juce::Component* openListWindow (juce::Component& editor)
{
    // Any other showing top-level window would be taken for the list, so it works while the editor
    // and one list are open. The pointer is not owned and ends with the list's window.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &editor && window->isShowing())
            return window;
    return nullptr;
}

/** Rows of `area` where black text starts after a row without it: one per line of text. */
std::vector<int> textRowStarts (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<int> starts;
    bool inText = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Looks at a slice one pixel high. The limit of 0.35 leaves out grey and pale edges. A gap
        // inside a letter, as under the dot of an i, doesn't split the line as long as another
        // letter has ink at that height.
        const bool ink = ! darkColumns (image, area.withY (y).withHeight (1), 0.35f).isEmpty();
        // Records a row just when ink begins: ink in rows 30 to 39 and 45 to 54 gives 30 and 45.
        if (ink && ! inText)
            starts.push_back (y);
        inText = ink;
    }
    return starts;
}
} // namespace

namespace
{
/** The horizontal centre of the white thumb drawn on a slider, found in the
    window's picture along the slider's middle row; -1 when none shows. */
float drawnThumbCentre (juce::Component& window, juce::Slider& slider)
{
    // Takes the window's picture and not the slider's, so the artwork behind is in it as the user
    // sees it. Being cut to the slider's bounds, its x positions are the slider's own and can be
    // handed straight to the pointer.
    const auto picture = window.createComponentSnapshot (slider.getBounds());
    const auto row = picture.getHeight() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < picture.getWidth(); ++x)
        if (picture.getPixelAt (x, row).getPerceivedBrightness() > 0.8f)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    // Just the outermost light pixels count, so the dark grip lines in between do no harm. One is
    // added because the last column is included: light from 100 to 115 covers 100 up to 116, with
    // its centre at 108.
    return first < 0 ? -1.0f : 0.5f * (float) (first + last + 1);
}
} // namespace

TEST_F (LookAndFeelWindow, MainSliderPressedOnItsThumbStaysAndDragsUnderThePointer)
{
    TamborelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    for (const auto& [width, height] : { std::pair { 800, 600 }, std::pair { 1600, 1200 } })
    {
        OpenEditor editor (processor, width, height);
        UserPointer pointer (*editor);
        auto& levels = editor->getSlidersAndMeters();
        for (auto* slider : { &levels.getInputSlider(), &levels.getMixSlider(), &levels.getOutputSlider() })
            for (const double proportion : { 0.0, 0.2, 0.5, 0.8, 1.0 })
            {
                SCOPED_TRACE (juce::String (width) + "x" + juce::String (height) + " slider at x " + juce::String (slider->getX())
                              + " proportion " + juce::String (proportion));
                // Notifies listeners before the call returns, so whatever follows the slider has
                // the new value by the time the picture is taken.
                slider->setValue (slider->proportionOfLengthToValue (proportion), juce::sendNotificationSync);
                // The press is aimed at where the thumb is drawn, not at where the slider reckons
                // its value to be. If the drawing and the mouse handling disagreed about the
                // travel, the thumb would jump on the click and the next check would fail.
                const auto thumbX = drawnThumbCentre (*editor, *slider);
                ASSERT_GE (thumbX, 0.0f);
                const auto middle = 0.5f * (float) slider->getHeight();

                pointer.click (*slider, { thumbX, middle });
                pointer.pause();
                EXPECT_NEAR (drawnThumbCentre (*editor, *slider), thumbX, 1.0f) << "a click on the thumb";

                // Carried 30 pixels towards the middle, the thumb stays under the pointer.
                const auto travel = proportion < 0.5 ? 30.0f : -30.0f;
                pointer.press (*slider, { thumbX, middle });
                // The drag arrives in two steps, 15 pixels and then 30, so an offset added anew on
                // each move would build up and show in the final position.
                pointer.dragTo (*slider, { thumbX + 0.5f * travel, middle });
                pointer.dragTo (*slider, { thumbX + travel, middle });
                pointer.release (*slider, { thumbX + travel, middle });
                pointer.pause();
                EXPECT_NEAR (drawnThumbCentre (*editor, *slider), thumbX + travel, 1.5f);
            }
    }
}

TEST_F (LookAndFeelWindow, PresetListOpensFromTheBoxInItsOwnLooks)
{
    TamborelAudioProcessor processor;
    const auto highlight = white.overlaidWith (juce::Colour (PresetDropdownLookAndFeel::highlightColour)
                                                   .withAlpha (PresetDropdownLookAndFeel::highlightAlpha));
    for (const auto& [width, height] : { std::pair { 800, 600 }, std::pair { 1600, 1200 } })
    {
        const auto sizeName = juce::String (width) + "x" + juce::String (height);
        SCOPED_TRACE (sizeName);
        const auto s = DesignSpace::forWindow (width, height).scale;
        OpenEditor editor (processor, width, height);
        // A list stays open only while its application has the focus, which no
        // window manager gives here: the window takes it once it is on the
        // screen (asked before, the server refuses), and the list opens after.
        ASSERT_TRUE (pumpMessagesUntil ([&] {
            // Asked again on each turn of the wait, since a single request may come before the
            // window is on the screen.
            editor->toFront (true);
            return editor->getPeer()->isFocused() && juce::Process::isForegroundProcess();
        })) << "the window takes the focus";
        clickOn (editor->getPresetBar().getPresetComboBox());
        // The result is not looked at here: if the wait runs out, the lookup that follows returns
        // null and the assertion reports it.
        pumpMessagesUntil ([&] { return openListWindow (*editor) != nullptr; });
        auto* list = openListWindow (*editor);
        ASSERT_NE (list, nullptr) << "a click on the preset box opens its list";

        // One child per entry: "Load Custom Preset...", a separator, then the presets.
        ASSERT_GT (list->getNumChildComponents(), 5);
        auto& loadEntry = *list->getChildComponent (0);
        // Index 2 skips the separator, which takes a child of its own at index 1. The count
        // checked above makes these lookups valid.
        auto& firstPreset = *list->getChildComponent (2);
        auto& secondPreset = *list->getChildComponent (3);
        EXPECT_EQ (firstPreset.getHeight(), pixels (25.0f, s)) << "rows as tall as the box";

        // The pointer moves down the list as a user's does, and lights the row it rests on.
        UserPointer pointer (*list);
        pointer.moveTo (firstPreset, firstPreset.getLocalBounds().getCentre().toFloat());
        // Waits until the first row is lit before moving on, so the later check that it is white
        // again proves that the highlight left it and not merely that it never came.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return isMenuEntryHighlighted (firstPreset); }));
        pointer.moveTo (secondPreset, secondPreset.getLocalBounds().getCentre().toFloat());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return isMenuEntryHighlighted (secondPreset); }));
        const auto image = list->createComponentSnapshot (list->getLocalBounds(), true, 1.0f);
        savePicture (image, "preset-list-open-" + sizeName);

        EXPECT_EQ (colourAt (image, (float) image.getWidth() * 0.5f, 0.0f), juce::Colours::black) << "frame";
        const auto rightEndOf = [&] (juce::Component& entry) {
            // Read 4 pixels in from the right end at mid height, inside the frame and away from
            // the start of the text.
            return colourAt (image, (float) entry.getRight() - 4.0f, (float) entry.getBounds().getCentreY());
        };
        EXPECT_TRUE (nearlyEqual (rightEndOf (secondPreset), highlight)) << "pale blue under the pointer, not " << rightEndOf (secondPreset).toDisplayString (true);
        EXPECT_EQ (rightEndOf (firstPreset), white);
        EXPECT_EQ (rightEndOf (loadEntry), white);

        // Inside the list's frame, which the rows span.
        const auto firstRow = firstPreset.getBounds().reduced (1, 0);
        EXPECT_EQ (textRowStarts (image, firstRow).size(), 1u) << "one line of text";
        const auto text = darkColumns (image, firstRow, 0.35f);
        EXPECT_GE (text.getStart(), firstPreset.getX() + 5) << "names start 5 pixels in, no tick before them";
        EXPECT_LT (text.getStart(), firstPreset.getX() + 5 + pixels (4.0f, s));

        // The list is closed while its editor still exists, and the posted messages are then
        // delivered so that the closing is done before the editor goes at the end of this round.
        // The list and its rows must not be used after this.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPostedMessages();
    }
}
