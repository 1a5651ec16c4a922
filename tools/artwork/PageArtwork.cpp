/*
 * Draws the static window and popup backgrounds, plus outlines that show where the layout expects
 * controls. A page is built back to front: the ground fill, the preset bar, the main panel, the
 * module row and the bottom bar. One TypeScale made from the fonts is handed down so captions
 * share their styles. Panels are filled before their contents, so a panel drawn late would cover
 * them. Most positions derive from EditorLayout or ArtworkTables and therefore follow the controls
 * when those rectangles move. Coordinates are design units, and any scaling must come from the
 * Graphics transform.
 */
#include "PageArtwork.h"

#include "ArtworkIcons.h"
#include "ArtworkStyle.h"
#include "ArtworkTables.h"

#include <cmath>

namespace
{
using namespace ArtworkStyle;
using EditorLayout::DesignRect;
namespace Layout = EditorLayout;

juce::Rectangle<float> toRect (const DesignRect& r) { return { r.x, r.y, r.width, r.height }; }

// The text styles of the artwork, built once per drawing call. Changing one changes every caption
// that uses it, across panels.
struct TypeScale
{
    TextStyle wordmark, tagline, section, moduleTitle, caption, figure;
};

TypeScale typeScale (const ArtworkFonts& fonts)
{
    // The entries are positional and must keep the order of TypeScale's fields; swapping two of
    // the same kind would still compile but restyle the wrong captions.
    return {
        { fonts.display, 15.0f, 0.16f, ink },
        { fonts.caption, 5.0f, 0.26f, inkSoft },
        { fonts.label, 7.6f, 0.20f, ink },
        { fonts.label, 6.6f, 0.14f, ink },
        { fonts.caption, 5.2f, 0.14f, ink },
        { fonts.caption, 4.6f, 0.06f, inkSoft },
    };
}

void outlinePanel (juce::Graphics& g, juce::Rectangle<float> panel, float radius = panelRadius)
{
    // The fill comes first so it cannot cover the inner half of the outline. The stroke is centred
    // on the edge, so half of outlineWidth lies outside the given rectangle.
    g.setColour (ground);
    g.fillRoundedRectangle (panel, radius);
    g.setColour (ink);
    g.drawRoundedRectangle (panel, radius, outlineWidth);
}

void hairlineAcross (juce::Graphics& g, float x1, float x2, float y)
{
    g.setColour (hairline);
    // y is the middle of the line, not its top, so callers can pass a plain centre coordinate.
    g.fillRect (juce::Rectangle<float> (x1, y - hairlineWidth * 0.5f, x2 - x1, hairlineWidth));
}

/** Short radial ticks outside a disc, evenly over the knobs' sweep. */
void scaleTicks (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float length, int count, float width)
{
    juce::Path ticks;
    for (int i = 0; i < count; ++i)
    {
        // Both ends of the sweep get a tick, hence count - 1 steps: 11 ticks divide the sweep into
        // tenths, and 2 mark just its ends. count must be at least 2, because 1 would divide zero
        // by zero.
        const float a = rotaryStart + (rotaryEnd - rotaryStart) * (float) i / (float) (count - 1);
        ticks.startNewSubPath (centre.getPointOnCircumference (innerRadius, a));
        ticks.lineTo (centre.getPointOnCircumference (innerRadius + length, a));
    }
    g.setColour (ink);
    g.strokePath (ticks, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// ---------------------------------------------------------------------------
// Preset bar
// ---------------------------------------------------------------------------
void drawPresetBar (juce::Graphics& g)
{
    const auto burger = toRect (Layout::burgerMenuButton);
    const auto next = toRect (Layout::nextPresetButton);
    // The bar spans from the burger button to the next button, so these two must remain the
    // outermost ones for the bar to enclose the rest. Half its height as corner radius makes it a
    // pill.
    const auto bar = burger.getUnion (next).expanded (2.0f, 1.5f);
    outlinePanel (g, bar, bar.getHeight() * 0.5f);

    // Dividers set the name field apart from the buttons on either side.
    g.setColour (ink);
    // The dividers take their height from the bar rather than the name field, so they meet its
    // outline at top and bottom.
    for (float x : { Layout::presetComboBox.x, Layout::presetComboBox.right() })
        g.fillRect (juce::Rectangle<float> (x - hairlineWidth * 0.5f, bar.getY(), hairlineWidth, bar.getHeight()));

    // The two outer icons are moved 1 unit inward, away from the pill's round ends; the inner
    // icons stay centred on their buttons.
    ArtworkIcons::burger (g, burger.translated (1.0f, 0.0f));
    ArtworkIcons::save (g, toRect (Layout::presetSaveButton));
    ArtworkIcons::chevron (g, toRect (Layout::prevPresetButton), false);
    ArtworkIcons::chevron (g, next.translated (-1.0f, 0.0f), true);

    // The list opens from the name field: a small caret at its right end.
    const auto field = toRect (Layout::presetComboBox);
    juce::Path caret;
    const float cx = field.getRight() - 10.0f, cy = field.getCentreY();
    caret.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);
    g.setColour (inkSoft);
    g.fillPath (caret);
}

// ---------------------------------------------------------------------------
// Main panel: meters, time knobs, sync, progress, title, AI GEN and FREEZE
// ---------------------------------------------------------------------------
constexpr float mainPanelTop = 42.0f;
// The gap from here to modulePanelTop holds the page dots: drawPageIndicator centres them between
// the two, at (412 + 426) / 2 = 419. Moving either edge moves the dots too.
constexpr float mainPanelBottom = 412.0f;
constexpr float sideMargin = 16.0f;

// The layout gives only the left channel's meter, so the pair is that width twice plus meterGap,
// at the same top and height.
juce::Rectangle<float> meterPairArea (const DesignRect& left)
{
    return { left.x, left.y, left.width * 2.0f + Layout::meterGap, left.height };
}

void drawMeterSlot (juce::Graphics& g, const TypeScale& type, const DesignRect& leftMeter, bool scaleOnRight, const char* caption)
{
    const auto meters = meterPairArea (leftMeter);
    // The well reaches 2.5 units past the meters on each side, leaving a dark rim around the
    // segments.
    const auto slot = meters.expanded (2.5f);
    g.setColour (well);
    g.fillRoundedRectangle (slot, 3.0f);

    // dB marks on the inner side: the meter lights 21 segments over 60 dB.
    constexpr float marks[] = { 0.0f, -12.0f, -24.0f, -36.0f, -48.0f, -60.0f };
    for (float dB : marks)
    {
        // Maps dB linearly to height, with -60 at the bottom edge and 0 at the top. For -12 the
        // tick lies 48 / 60 = 0.8 of the way up. These marks follow the meter's 60 dB range and
        // must change with it.
        const float y = meters.getBottom() - meters.getHeight() * (dB + 60.0f) / 60.0f;
        // Ticks are 3 units long and stop 2 units short of the slot on either side. tickX is their
        // left end, which is why the left-hand case subtracts 5; in both cases the figures start
        // 2.5 units beyond the tick.
        const float tickX = scaleOnRight ? slot.getRight() + 2.0f : slot.getX() - 5.0f;
        g.setColour (ink);
        g.fillRect (juce::Rectangle<float> (tickX, y - hairlineWidth * 0.5f, 3.0f, hairlineWidth));
        // A true minus sign: the hyphen sits too low and too short beside the ticks.
        const auto text = dB < 0.0f ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String ((int) -dB) : juce::String ("0");
        if (scaleOnRight)
            drawCaption (g, text, type.figure, tickX + 5.5f, y, juce::Justification::left);
        else
            drawCaption (g, text, type.figure, tickX - 2.5f, y, juce::Justification::right);
    }

    // The right column's centre lies one meter width plus meterGap from the left one, matching the
    // area from meterPairArea.
    const float columnCentres[] = { leftMeter.centreX(), leftMeter.centreX() + leftMeter.width + Layout::meterGap };
    const char* channels[] = { "L", "R" };
    for (int channel = 0; channel < 2; ++channel)
        drawCaption (g, channels[channel], type.figure, columnCentres[channel], slot.getY() - 6.0f, juce::Justification::horizontallyCentred);

    drawCaption (g, caption, type.caption, slot.getCentreX(), slot.getBottom() + 9.0f, juce::Justification::horizontallyCentred);
}

void drawTimeKnob (juce::Graphics& g, const TypeScale& type, const DesignRect& knob, const char* caption)
{
    const auto centre = toRect (knob).getCentre();
    const float radius = knob.width * 0.5f;
    g.setColour (well);
    g.fillEllipse (toRect (knob).reduced (0.5f));

    // The value arc of the knob runs over 0.9 r .. r of its 0.95 radius; a
    // dim track under it shows the whole sweep while the arc is short.
    const float arcOuter = radius * 0.95f;
    juce::Path track;
    // Same sweep and same 0.9 inner proportion as the value arc, so the arc covers the track as it
    // grows. At position 1 nearly none of the track remains visible.
    track.addPieSegment (toRect (knob).withSizeKeepingCentre (arcOuter * 2.0f, arcOuter * 2.0f), rotaryStart, rotaryEnd, 0.9f);
    g.setColour (wellRaised);
    g.fillPath (track);

    // A raised centre where the value text sits, clear of the arc.
    const auto cap = toRect (knob).withSizeKeepingCentre (radius * 1.62f, radius * 1.62f);
    g.setColour (wellCap);
    g.fillEllipse (cap);
    g.setColour (wellRaised);
    g.drawEllipse (cap, hairlineWidth);

    // Eleven thin ticks mark tenths of the sweep, then two longer, heavier ones are drawn over the
    // first and last to stress the ends.
    scaleTicks (g, centre, radius + 3.0f, 3.5f, 11, hairlineWidth);
    scaleTicks (g, centre, radius + 3.0f, 5.0f, 2, outlineWidth);

    drawCaption (g, caption, type.section, centre.x, knob.bottom() + 21.0f, juce::Justification::horizontallyCentred);
}

void drawSyncSwitch (juce::Graphics& g, const TypeScale& type, const DesignRect& button)
{
    // The switch draws its LED 8 units in from its top-left corner; the bar is
    // a pill whose left end is concentric with that LED.
    const juce::Point<float> led { button.x + 8.0f, button.y + 8.0f };
    const float barRadius = 9.0f;
    // The width is measured from the bar's shifted left end, so its right end stays on the
    // button's right edge. The left end lies 1 unit outside the button, since the radius is 9 and
    // the LED's centre is 8 in.
    const juce::Rectangle<float> bar { led.x - barRadius, led.y - barRadius, button.right() - (led.x - barRadius), barRadius * 2.0f };
    g.setColour (well);
    g.fillRoundedRectangle (bar, barRadius);
    g.setColour (wellEdge);
    // The ring is 16 across, a little wider than the LED with its border, so it remains visible
    // around the lit or unlit LED.
    g.drawEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (led), 1.0f);

    drawCaption (g, "SYNC", type.caption, bar.getCentreX(), bar.getY() - 8.0f, juce::Justification::horizontallyCentred);
}

void drawProgressTrack (juce::Graphics& g, const DesignRect& progressBar)
{
    // The progress bars are white: their track must be dark to show them.
    g.setColour (well);
    // The extra 0.75 units on each side leave a dark edge even when the bar is full.
    g.fillRoundedRectangle (toRect (progressBar).expanded (0.75f), 1.5f);
}

// Draws a disc with an icon and a caption below it. The icon is passed as a plain function
// pointer, so it must be a free function taking the Graphics and an area; captures are not
// possible.
void drawRoundButton (juce::Graphics& g, const TypeScale& type, const DesignRect& button, const char* caption,
                      void (*icon) (juce::Graphics&, juce::Rectangle<float>))
{
    // The disc hangs from the button's top edge by a layout constant, and the caption is placed
    // from its bottom edge. A change in button height therefore moves the caption but not the
    // disc.
    const juce::Point<float> centre { button.centreX(), button.y + Layout::roundButtonDiscDrop };
    const auto circle = juce::Rectangle<float> (Layout::roundButtonDiscDiameter, Layout::roundButtonDiscDiameter).withCentre (centre);
    g.setColour (ground);
    g.fillEllipse (circle);
    g.setColour (ink);
    g.drawEllipse (circle, outlineWidth);
    icon (g, circle.reduced (5.0f));
    drawCaption (g, caption, type.caption, centre.x, button.bottom() - 4.0f, juce::Justification::horizontallyCentred);
}

void drawTitleBlock (juce::Graphics& g, const TypeScale& type)
{
    // The band above the knobs: the product's mark and name, centred.
    const float centreX = Layout::designWidth * 0.5f;
    const float centreY = mainPanelTop + 30.0f;
    // The name's width is measured with the same style it is drawn in; otherwise mark and name
    // would no longer be centred as a group.
    const float nameWidth = captionWidth ("TAMBOREL", type.wordmark);

    // The mark: three slices of one sound, the last one playing.
    const float barWidth = 2.6f, barGap = 2.2f, barHeight = type.wordmark.capHeight;
    const float markWidth = 3.0f * barWidth + 2.0f * barGap, markGap = 9.0f;
    // Mark, gap and name are centred as one block. The mark is 3 * 2.6 + 2 * 2.2 = 12.2 wide, so
    // with a name of 100 the block is 121.2 wide, starts 60.6 left of centre, and the name begins
    // 21.2 further on.
    const float left = centreX - (markWidth + markGap + nameWidth) * 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == 2 ? accent : ink);
        g.fillRect (juce::Rectangle<float> (left + (float) i * (barWidth + barGap), centreY - barHeight * 0.5f, barWidth, barHeight));
    }
    drawCaption (g, "TAMBOREL", type.wordmark, left + markWidth + markGap, centreY, juce::Justification::left);
    drawCaption (g, "SLICE REPEAT ENGINE", type.tagline, centreX, centreY + 19.0f, juce::Justification::horizontallyCentred);
}

/** A little waveform: the same slice every time, so repeats look like repeats. */
void drawSliceWave (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    constexpr int lines = 15;
    // Each line owns one pitch of the area and fills the middle 60 percent of it, so neighbouring
    // lines never touch.
    const float pitch = area.getWidth() / (float) lines;
    g.setColour (colour);
    for (int i = 0; i < lines; ++i)
    {
        const float t = ((float) i + 0.5f) / (float) lines;
        // The envelope falls from nearly 1 to about 0.15, and the wobble stays within 0.55..1, so
        // the product never exceeds 1 and no line leaves the area. Both depend on the line index
        // alone, with no random source, which is what makes every slice alike.
        const float envelope = std::pow (1.0f - t, 1.6f) * 0.85f + 0.15f;
        const float wobble = 0.55f + 0.45f * std::abs (std::sin ((float) i * 2.3f + 0.7f));
        const float height = area.getHeight() * envelope * wobble;
        g.fillRoundedRectangle (juce::Rectangle<float> (area.getX() + (float) i * pitch + pitch * 0.2f, area.getCentreY() - height * 0.5f,
                                                        pitch * 0.6f, height),
                                pitch * 0.3f);
    }
}

// Draws a three-sided bracket with its open side at y. direction is 1 for a bracket that extends
// downwards and -1 for one that extends upwards, so the feet point at the slices from either side.
void bracket (juce::Graphics& g, float x1, float x2, float y, float direction)
{
    juce::Path path;
    path.startNewSubPath (x1, y);
    path.lineTo (x1, y + 3.0f * direction);
    path.lineTo (x2, y + 3.0f * direction);
    path.lineTo (x2, y);
    g.setColour (inkSoft);
    g.strokePath (path, juce::PathStrokeType (hairlineWidth));
}

void drawSliceDiagram (juce::Graphics& g, const TypeScale& type)
{
    // Between the two time knobs, what they set: the first slice of every
    // refresh period is recorded (STUTTER long) and then repeated until the
    // period (REFRESH long) ends.
    constexpr int slices = 4;
    // Centred on the space between the knobs' facing edges, not between their centres, so the
    // diagram stays balanced if the knobs differ in size. The stutter knob must be the left one.
    const float centreX = (Layout::stutterTimeKnob.right() + Layout::refreshTimeKnob.x) * 0.5f;
    const float centreY = Layout::stutterTimeKnob.centreY();
    const float sliceWidth = 34.0f, gap = 3.0f, height = 26.0f;
    // Four slices and three gaps give 4 * 34 + 3 * 3 = 145 units. The space between the knobs has
    // to hold this, as the sizes do not adapt.
    const float totalWidth = (float) slices * sliceWidth + (float) (slices - 1) * gap;
    const float left = centreX - totalWidth * 0.5f;
    for (int i = 0; i < slices; ++i)
    {
        const juce::Rectangle<float> slice { left + (float) i * (sliceWidth + gap), centreY - height * 0.5f, sliceWidth, height };
        // The first slice is inked as the recorded one and the repeats are paler. The wave is
        // inset 2 units at the sides but uses the full slice height.
        drawSliceWave (g, slice.reduced (2.0f, 0.0f), i == 0 ? ink : hairline.darker (0.25f));
    }
    bracket (g, left, left + sliceWidth, centreY - height * 0.5f - 4.0f, -1.0f);
    drawCaption (g, "STUTTER", type.figure, left + sliceWidth * 0.5f, centreY - height * 0.5f - 13.0f, juce::Justification::horizontallyCentred);
    bracket (g, left, left + totalWidth, centreY + height * 0.5f + 4.0f, 1.0f);
    drawCaption (g, "REFRESH", type.figure, centreX, centreY + height * 0.5f + 13.0f, juce::Justification::horizontallyCentred);
}

void drawMainPanel (juce::Graphics& g, const TypeScale& type)
{
    // The panel goes down before anything else here, since its fill would erase whatever already
    // lies inside it.
    outlinePanel (g, { sideMargin, mainPanelTop, Layout::designWidth - 2.0f * sideMargin, mainPanelBottom - mainPanelTop });

    // The third argument puts the scale right of the input meters and left of the output meters,
    // so both face the middle of the panel.
    drawMeterSlot (g, type, Layout::inputMeterLeft, true, "IN");
    drawMeterSlot (g, type, Layout::outputMeterLeft, false, "OUT");

    drawTimeKnob (g, type, Layout::stutterTimeKnob, "STUTTER");
    drawTimeKnob (g, type, Layout::refreshTimeKnob, "REFRESH");

    drawSyncSwitch (g, type, Layout::stutterSyncButton);
    drawSyncSwitch (g, type, Layout::refreshSyncButton);

    drawProgressTrack (g, Layout::stutterProgressBar);
    drawProgressTrack (g, Layout::refreshProgressBar);

    drawRoundButton (g, type, Layout::aiGenButton, "AI GEN", ArtworkIcons::robotFace);
    drawRoundButton (g, type, Layout::freezeButton, "FREEZE", ArtworkIcons::snowflake);

    drawTitleBlock (g, type);
    drawSliceDiagram (g, type);
}

// ---------------------------------------------------------------------------
// Module row
// ---------------------------------------------------------------------------
constexpr float modulePanelTop = 426.0f;
constexpr float modulePanelBottom = 538.0f;
constexpr float modulePanelWidth = 208.0f;

void drawSmallKnob (juce::Graphics& g, const TypeScale& type, const DesignRect& knob, const char* caption)
{
    // The layout's rectangle sets every size here: the well, cap, ticks and caption all scale or
    // move with it.
    const auto area = toRect (knob);
    const auto centre = area.getCentre();
    g.setColour (well);
    g.fillEllipse (area.reduced (0.3f));
    // A cap inside the pointer's reach (the pointer runs from 0.6 r outward).
    g.setColour (wellRaised);
    // Half the knob's width gives a cap radius of 0.5 r, which stays clear of the pointer's inner
    // end.
    g.fillEllipse (area.withSizeKeepingCentre (knob.width * 0.5f, knob.height * 0.5f));
    scaleTicks (g, centre, knob.width * 0.5f + 1.5f, 3.0f, 2, outlineWidth * 0.75f);
    drawCaption (g, caption, type.caption, centre.x, knob.bottom() + 10.0f, juce::Justification::horizontallyCentred);
}

// Draws one module's panel. slot is the place on the page, 0 to 2, and picks the controls'
// rectangles; moduleIndex is the place in the whole chain, 0 to 23, and picks the texts. Both are
// used as array indices directly.
void drawModulePanel (juce::Graphics& g, const TypeScale& type, int slot, int moduleIndex)
{
    const auto& main = Layout::moduleMainKnobs[slot];
    const auto& mix = Layout::moduleMixKnobs[slot];
    // The panel has a fixed width and is centred on its two knobs, so moving a knob pair in the
    // layout carries the panel along.
    const float centreX = (main.centreX() + mix.centreX()) * 0.5f;
    const juce::Rectangle<float> panel { centreX - modulePanelWidth * 0.5f, modulePanelTop, modulePanelWidth, modulePanelBottom - modulePanelTop };
    outlinePanel (g, panel);

    const auto& gear = Layout::gearButtons[slot];
    ArtworkIcons::gear (g, toRect (gear));
    // Titles share one line across the three panels.
    const float titleY = Layout::gearButtons[0].centreY();
    const auto& module = ArtworkTables::modules[moduleIndex];
    drawCaption (g, module.title, type.moduleTitle, gear.right() + 7.0f, titleY, juce::Justification::left);
    // Its place in the chain, as a channel number on a desk.
    drawCaption (g, juce::String (moduleIndex + 1).paddedLeft ('0', 2), type.figure, panel.getRight() - 12.0f, titleY,
                 juce::Justification::right);
    // The rule stops one outline width short of each side so it does not run over the panel's
    // border.
    hairlineAcross (g, panel.getX() + outlineWidth, panel.getRight() - outlineWidth, titleY + 13.0f);

    drawSmallKnob (g, type, main, module.mainCaption);
    drawSmallKnob (g, type, mix, "MIX");
}

void drawPageArrow (juce::Graphics& g, const DesignRect& button, bool pointsRight)
{
    const auto circle = toRect (button).reduced (1.5f);
    g.setColour (ink);
    g.drawEllipse (circle, outlineWidth);
    // The chevron is moved 0.75 units in the direction it points, because a chevron centred by its
    // box looks off-centre in a circle.
    ArtworkIcons::chevron (g, circle.translated (pointsRight ? 0.75f : -0.75f, 0.0f), pointsRight);
}

void drawPageIndicator (juce::Graphics& g, int page)
{
    const float spacing = 7.0f, y = (mainPanelBottom + modulePanelTop) * 0.5f;
    for (int i = 0; i < ArtworkTables::pageCount; ++i)
    {
        // The dots are spread evenly about the window's centre. With eight pages the offsets run
        // from -3.5 * 7 = -24.5 to +24.5 units, so another page count stays centred.
        const float x = Layout::designWidth * 0.5f + ((float) i - (ArtworkTables::pageCount - 1) * 0.5f) * spacing;
        const auto dot = juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ x, y });
        // page counts from 1 and the loop from 0, hence i + 1.
        g.setColour (i + 1 == page ? ink : hairline);
        g.fillEllipse (dot);
    }
}

void drawModuleRow (juce::Graphics& g, const TypeScale& type, int page)
{
    for (int slot = 0; slot < ArtworkTables::modulesPerPage; ++slot)
        drawModulePanel (g, type, slot, (page - 1) * ArtworkTables::modulesPerPage + slot);
    drawPageArrow (g, Layout::prevPageButton, false);
    drawPageArrow (g, Layout::nextPageButton, true);
    drawPageIndicator (g, page);
}

// ---------------------------------------------------------------------------
// Bottom bar: IN, MIX, OUT
// ---------------------------------------------------------------------------
void drawSliderTrack (juce::Graphics& g, const TypeScale& type, const DesignRect& slider, const char* caption)
{
    // The track is half a unit larger than the slider all round, and the caption and marks are
    // measured from this larger shape.
    const auto track = toRect (slider).expanded (0.5f);
    g.setColour (well);
    g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
    drawCaption (g, caption, type.caption, track.getX() - 7.0f, track.getCentreY(), juce::Justification::right);

    // Quarter marks over the thumb's travel (it stops half a thumb from each end).
    constexpr float halfThumb = 9.375f;
    // For a slider 100 wide the travel is 81.25, so the marks fall at 9.375, 29.6875, 50, 70.3125
    // and 90.625 from its left edge. The middle one is drawn longer.
    const float travelLeft = slider.x + halfThumb, travel = slider.width - 2.0f * halfThumb;
    g.setColour (ink);
    for (int mark = 0; mark <= 4; ++mark)
    {
        const float length = mark == 2 ? 3.0f : 2.0f;
        g.fillRect (juce::Rectangle<float> (travelLeft + travel * (float) mark * 0.25f - hairlineWidth * 0.5f, track.getBottom() + 2.0f,
                                            hairlineWidth, length));
    }
}

void drawBottomBar (juce::Graphics& g, const TypeScale& type)
{
    const float centreY = Layout::inputSlider.centreY();
    // The bar ends 8 units above the window's bottom and is symmetrical about the sliders. If
    // their centre were 30 units from the bottom, the height would be 2 * (30 - 8) = 44.
    const float height = 2.0f * (Layout::designHeight - 8.0f - centreY);
    outlinePanel (g, { sideMargin, centreY - height * 0.5f, Layout::designWidth - 2.0f * sideMargin, height });
    drawSliderTrack (g, type, Layout::inputSlider, "IN");
    drawSliderTrack (g, type, Layout::mixSlider, "MIX");
    drawSliderTrack (g, type, Layout::outputSlider, "OUT");
}

// ---------------------------------------------------------------------------
// Popups
// ---------------------------------------------------------------------------
void drawPopupPanel (juce::Graphics& g, const DesignRect& panel, const DesignRect& closeButton)
{
    // The shade covers the whole drawing area and must come first, or it would tint the panel as
    // well.
    g.fillAll (popupShade);
    const auto area = toRect (panel);
    g.setColour (ground);
    g.fillRoundedRectangle (area, popupRadius);
    g.setColour (ink);
    // Unlike outlinePanel, the outline is moved in by half its width, so the stroke stays inside
    // the panel's rectangle.
    g.drawRoundedRectangle (area.reduced (outlineWidth * 0.5f), popupRadius, outlineWidth);
    ArtworkIcons::closeCross (g, toRect (closeButton));
}

// Uses whatever colour is current, so each overlay sets its colour before the first call.
void outlineRect (juce::Graphics& g, const DesignRect& r)
{
    g.drawRect (toRect (r), 0.5f);
}
} // namespace

// Draws one full page; page must lie in 1..pageCount, as it leads straight to an index into the
// module table. The opening fill replaces anything already drawn, so overlays and control previews
// belong after this call.
void drawPageArtwork (juce::Graphics& g, const ArtworkFonts& fonts, int page)
{
    const auto type = typeScale (fonts);
    g.fillAll (ground);
    drawPresetBar (g);
    drawMainPanel (g, type);
    drawModuleRow (g, type, page);
    drawBottomBar (g, type);
}

void drawModulePopupArtwork (juce::Graphics& g, const ArtworkFonts& fonts)
{
    namespace Popup = ArtworkTables::ModulePopup;
    const auto type = typeScale (fonts);
    drawPopupPanel (g, Popup::panel, Popup::closeButton);
    // The popup writes the module's title itself; a rule sets it off the rows.
    const float headY = Popup::closeButton.centreY();
    // The rule spans the three columns, from 180 to 620, at y = 150 + 24 + 6 = 180. That leaves 10
    // units before the first row at 190.
    hairlineAcross (g, Popup::captionColumn.x, Popup::valueColumn.right(), Popup::title.bottom() + 6.0f);
    // The popup writes the module's title itself, centred; the head's left
    // end says what the popup is, balancing the close mark on the right.
    const DesignRect gear { Popup::captionColumn.x, headY - 6.0f, 12.0f, 12.0f };
    ArtworkIcons::gear (g, toRect (gear));
    drawCaption (g, "SETTINGS", type.caption, gear.right() + 6.0f, headY, juce::Justification::left);
}

void drawGeneratorPopupArtwork (juce::Graphics& g, const ArtworkFonts& fonts)
{
    namespace Popup = ArtworkTables::GeneratorPopup;
    const auto type = typeScale (fonts);
    drawPopupPanel (g, Popup::panel, Popup::closeButton);
    const TextStyle title { fonts.label, 10.0f, 0.20f, ink };
    drawCaption (g, "AI GEN", title, Popup::panel.centreX(), Popup::titleCentreY, juce::Justification::horizontallyCentred);
    // The title is centred, so its left edge has to be worked out from the measured width. The
    // face's centre lies 17 units left of that edge; with a half width of 10 this leaves a gap of
    // 7.
    const float titleLeft = Popup::panel.centreX() - captionWidth ("AI GEN", title) * 0.5f;
    ArtworkIcons::robotFace (g, juce::Rectangle<float> (20.0f, 20.0f).withCentre ({ titleLeft - 17.0f, Popup::titleCentreY }));
    hairlineAcross (g, Popup::descriptionBox.x, Popup::descriptionBox.right(), Popup::titleCentreY + 17.0f);
    drawCaption (g, "DESCRIBE A SOUND", type.caption, Popup::descriptionBox.x, Popup::descriptionBox.y - 9.0f, juce::Justification::left);
}

// Outlines the page's control rectangles over the finished artwork, to show whether drawing and
// controls line up. A control added to the layout appears here once it is added to these lists.
void drawLayoutOverlay (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff00b7ff));
    for (const auto* r : { &Layout::burgerMenuButton, &Layout::presetSaveButton, &Layout::presetComboBox, &Layout::prevPresetButton,
                           &Layout::nextPresetButton, &Layout::aiGenButton, &Layout::freezeButton, &Layout::stutterTimeKnob,
                           &Layout::refreshTimeKnob, &Layout::stutterTimeLabel, &Layout::refreshTimeLabel, &Layout::stutterSyncButton,
                           &Layout::refreshSyncButton, &Layout::stutterProgressBar, &Layout::refreshProgressBar, &Layout::prevPageButton,
                           &Layout::nextPageButton, &Layout::inputSlider, &Layout::mixSlider, &Layout::outputSlider })
        outlineRect (g, *r);
    for (int slot = 0; slot < 3; ++slot)
        for (const auto* r : { &Layout::gearButtons[slot], &Layout::moduleMainKnobs[slot], &Layout::moduleMixKnobs[slot] })
            outlineRect (g, *r);
    // The right meters are derived from the left ones as in meterPairArea, so the outlines test
    // the same geometry the wells were drawn from.
    for (const auto& left : { Layout::inputMeterLeft, Layout::outputMeterLeft })
    {
        outlineRect (g, left);
        outlineRect (g, { left.x + left.width + Layout::meterGap, left.y, left.width, left.height });
    }
}

void drawModulePopupOverlay (juce::Graphics& g)
{
    namespace Popup = ArtworkTables::ModulePopup;
    g.setColour (juce::Colour (0xff00b7ff));
    outlineRect (g, Popup::closeButton);
    outlineRect (g, Popup::title);
    // Builds each cell from a column's x and width and the row's y. The last row starts at 190 + 5
    // * 35 = 365 and ends at 395, which is also where the column rectangles end.
    for (int row = 0; row < Popup::maxRows; ++row)
        for (const auto& column : { Popup::captionColumn, Popup::controlColumn, Popup::valueColumn })
            outlineRect (g, { column.x, Popup::firstRowY + (float) row * Popup::rowStep, column.width, Popup::rowHeight });
}

void drawGeneratorPopupOverlay (juce::Graphics& g)
{
    namespace Popup = ArtworkTables::GeneratorPopup;
    g.setColour (juce::Colour (0xff00b7ff));
    // The status line's outline crosses the Generate button's because their rectangles overlap:
    // 350 to 380 against 345 to 375 in height.
    for (const auto* r : { &Popup::closeButton, &Popup::descriptionBox, &Popup::generateButton, &Popup::statusLine, &Popup::resultText })
        outlineRect (g, *r);
}
