#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The freeze switch over the artwork's round snowflake button. Off, it draws
// nothing and the artwork's outline icon shows; on, the disc turns solid with
// the snowflake cut out in white and a red rim, so a frozen
// plug-in reads at a glance at every window size.
class FreezeButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 discColour = 0xff111111;
    static constexpr juce::uint32 flakeColour = 0xffffffff;
    static constexpr juce::uint32 ringColour = 0xffff0021;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool pressed) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool pressed) override;

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
