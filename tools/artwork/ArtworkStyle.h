#pragma once

#include <juce_graphics/juce_graphics.h>

// The visual vocabulary every drawing in the artwork shares, in design units
// (the 800 x 600 space of the window). One place for colours, stroke widths
// and type sizes keeps the pages, the popups and the icons consistent.
namespace ArtworkStyle
{
// Artwork is rendered at four times the design size so it stays sharp when
// the window is scaled up to 1600 x 1200.
constexpr int renderScale = 4;
constexpr int imageWidth = 800 * renderScale;
constexpr int imageHeight = 600 * renderScale;

// Colours. Near-black rather than pure black for the discs and tracks, so
// the controls' pure-black details (grip lines, unlit meter segments) still
// read against them.
inline const juce::Colour ground { 0xffffffff };
inline const juce::Colour ink { 0xff111111 };
inline const juce::Colour inkSoft { 0xff5c5c5c };
inline const juce::Colour hairline { 0xffd9d9d9 };
inline const juce::Colour well { 0xff0d0d0d };        // knob discs, slots, tracks, bars
inline const juce::Colour wellRaised { 0xff262626 };  // small-knob caps and value tracks on a disc
inline const juce::Colour wellCap { 0xff161616 };     // the time knobs' centres, under their value text
inline const juce::Colour wellEdge { 0xff3a3a3a };    // LED sockets and inner rims
// The single accent: the same red as the sync LEDs and the meters' top
// segment, so the artwork and the controls speak one colour.
inline const juce::Colour accent { 0xffff0021 };
inline const juce::Colour popupShade { 0xcc000000 };

// Strokes.
constexpr float outlineWidth = 1.5f;  // panels, icons, round buttons
constexpr float hairlineWidth = 0.75f; // separators and scale ticks
constexpr float panelRadius = 10.0f;
constexpr float popupRadius = 14.0f; // the popups float over the window: a softer corner

// The rotary sweep of the framework's knobs (radians clockwise from twelve
// o'clock), which the scale ticks around the discs follow.
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;
} // namespace ArtworkStyle
