#pragma once

#include "controls/DesignSpace.h"
#include "controls/EditorComponents.h"

#include <span>

/** A floating value label with the control whose value it shows, and the
    unit it words that value in. The window's sliders and page knobs each
    have one; the label appears while the pointer is on the control. */
struct ValueLabelBinding
{
    enum class Unit
    {
        decibels,
        percent,
        knobSuffix // the suffix of the module the knob is bound to now
    };

    HoverableLabel& label;
    juce::Slider& control;
    Unit unit;

    /** `infAtLimit`: the label as it appears, which shows "-inf" at the
        lowest gain already, rather than as it follows a moving control. */
    juce::String text (bool infAtLimit) const;

    /** Makes `label` the value label of `target`: white text on a dark box,
        editable so that a value can be typed in. Added hidden to `owner`. */
    static void style (HoverableLabel& label, EditorServices& window, juce::Slider& target, juce::Component& owner);

    /** Writes the text of `label` as it appears, when one of `bindings` is
        its binding; returns whether one is. */
    static bool writeAppearingText (std::span<const ValueLabelBinding> bindings, juce::Label& label);

    /** Rewrites the visible labels of `bindings` from their controls, as
        they follow a moving control. */
    static void followControls (std::span<const ValueLabelBinding> bindings);

    /** The labels' text height at the window's scale. */
    static void applyFont (HoverableLabel& label, const DesignSpace& space);

    static constexpr float labelHeight = 20.0f;
};
