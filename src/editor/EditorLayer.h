#pragma once

#include "controls/DesignSpace.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One part of the main window. Its controls sit all over the artwork (the
    meters at the edges, their sliders at the bottom), so each part covers
    the whole window and places its controls in the window's own design
    space. It draws nothing itself and takes no click that misses its
    controls: the parts stack over the artwork without hiding one another.
    Nor is it an element of its own to assistive technology: its controls
    are the window's. */
class EditorLayer : public juce::Component
{
public:
    EditorLayer() { setInterceptsMouseClicks (false, true); }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return createIgnoredAccessibilityHandler (*this); }

protected:
    DesignSpace designSpace() const { return DesignSpace::forWindow (getWidth(), getHeight()); }
};
