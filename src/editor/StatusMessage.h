#pragma once

#include "controls/DesignSpace.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The window's transient message (a failed preset load or save, the freeze
    position): black bold text under the preset bar, shown for a number of
    the window's refresh ticks and then hidden again. */
class StatusMessage : public juce::Label
{
public:
    StatusMessage();

    /** Shows `message` until `ticks` more ticks have passed. */
    void show (const juce::String& message, int ticks);

    /** One refresh tick: counts the message down and hides it at zero. */
    void tick();

    /** Ticks left before the message goes (0: none is counting down). */
    int ticksLeft() const noexcept { return statusMessageTicks; }

    /** Centred across the window, below the title. */
    void layOut (juce::Rectangle<int> window, const DesignSpace& space);

private:
    int statusMessageTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusMessage)
};
